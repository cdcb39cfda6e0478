#include "analysis/compute/factor_assembly.h"

#include <algorithm>

namespace vantor {

int StoredFactorCount(int computed, int components) {
  return components > 0 ? std::min(components, computed) : computed;
}

PcaResult AssembleFactorModel(FactorParts parts) {
  const Preprocessed& pre = *parts.pre;
  const int s = parts.samples;
  const int n = static_cast<int>(pre.names.size());
  const int k = static_cast<int>(parts.eigenvalues.size());
  const int stored = StoredFactorCount(k, parts.components);
  PcaResult r;
  r.NumSamples = s;
  r.NumVars = n;
  r.NumFactors = k;
  r.StoredFactors = stored;
  r.NormaliseSD = true;  // the scores are those the eigenvalues describe
  SizeStrVector(r.VarNames, n);
  SizeStrVector(r.FactorNames, n);
  SizeVector(r.Means, n);
  SizeVector(r.StdDevs, n);
  SizeVector(r.Eigenvalues, n);
  r.FileNames = std::move(parts.descriptors.FileNames);
  r.Ions = std::move(parts.descriptors.Ions);
  r.Samples = std::move(parts.descriptors.Samples);
  r.Comments = std::move(parts.descriptors.Comments);
  r.DescriptorColumns = std::move(parts.descriptors.Columns);
  for (int v = 1; v <= n; ++v) {
    r.VarNames[v] = pre.names[v - 1];
    r.FactorNames[v] = "F" + std::to_string(v);
    r.Means[v] = pre.means(v - 1);
    r.StdDevs[v] = pre.sds(v - 1);
  }
  r.TotalVariance = static_cast<double>(parts.totalVariance);
  if (parts.perSample) {
    SizeMatrix(r.Scores, stored, s);
    SizeVector(r.SampleSquares, s);
  }
  SizeMatrix(r.Eigenvectors, stored, n);
  SizeMatrix(r.EigenvectorsSD, stored, n);
  if (parts.keepData && parts.perSample) {
    SizeMatrix(r.Values, n, s);
    SizeMatrix(r.ScaledData, n, s);
  }
  const Eigen::MatrixXd& vectors = *parts.vectors;
  for (int f = 1; f <= k; ++f)
    r.Eigenvalues[f] = parts.eigenvalues(f - 1);
  for (int f = 1; f <= stored; ++f)
    for (int v = 1; v <= n; ++v) {
      r.Eigenvectors[f][v] = vectors(v - 1, f - 1);
      r.EigenvectorsSD[f][v] = vectors(v - 1, f - 1) * pre.sds(v - 1);
    }
  if (!pre.dropped.empty()) {
    DroppedVariables dropped{"the method's variable filter", {}};
    for (const DroppedVariable& d : pre.dropped)
      dropped.Names.push_back(d.name);
    r.Dropped.push_back(std::move(dropped));
  }
  const Method& method = pre.method;
  r.DecomposedMatrix = !method.centre                            ? "cross-product"
                       : method.scaling == Method::Scaling::Unit ? "correlation"
                                                                 : "covariance";
  r.Decompose = parts.decomposition;
  r.MethodLines = DescribeMethod(method, parts.decomposition);
  r.MethodLines.push_back(std::string("Program version\t") + VANTOR_VERSION);
  r.RawNames = std::move(parts.rawNames);
  r.Preprocessing = std::move(parts.pre);
  return r;
}

}  // namespace vantor
