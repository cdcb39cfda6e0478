#include "analysis/compute/result_outliers.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "analysis/output/result_tables.h"
#include "data/text_encoding.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

// The factors whose loadings the result holds.
int HeldFactors(const PcaResult& r) {
  return std::min(r.NumFactors, r.FactorRows());
}

}  // namespace

Eigen::VectorXd ResultEigenvalues(const PcaResult& r) {
  Eigen::VectorXd values(r.NumFactors);
  for (int f = 1; f <= r.NumFactors; ++f)
    values(f - 1) = r.Eigenvalues[f];
  return values;
}

Eigen::MatrixXd ResultEigenvectors(const PcaResult& r) {
  const int held = HeldFactors(r);
  Eigen::MatrixXd vectors(r.NumVars, held);
  for (int f = 1; f <= held; ++f)
    for (int v = 1; v <= r.NumVars; ++v)
      vectors(v - 1, f - 1) = r.Eigenvectors[f][v];
  return vectors;
}

Eigen::MatrixXd ResultScaledData(const PcaResult& r) {
  Eigen::MatrixXd z(r.NumSamples, r.NumVars);
  for (int v = 1; v <= r.NumVars; ++v)
    for (int j = 1; j <= r.NumSamples; ++j)
      z(j - 1, v - 1) = r.ScaledData[v][j];
  return z;
}

std::optional<std::string> OutliersUnavailable(const PcaResult& r) {
  if (r.NormaliseSD && !(r.Preprocessing && !r.Preprocessing->method.centre) &&
      r.ScaledData.empty() && r.SampleSquares.empty())
    return "T\xC2\xB2 and Q need the scaled data or each sample's squared norm, and this "
           "result holds neither";
  return ModelOutliersUnavailable(r);
}

std::optional<std::string> ModelOutliersUnavailable(const PcaResult& r) {
  if (!r.NormaliseSD)
    return "T\xC2\xB2 and Q need scores whose variances are the eigenvalues; with \"normalise "
           "S.D\" cleared the scores are centred data on the correlation eigenvectors";
  if (r.Preprocessing && !r.Preprocessing->method.centre) return kUncentredOutliersNote;
  if (r.NumSamples < 2 || r.NumFactors < 1 || !(r.Eigenvalues[1] > 0))
    return "T\xC2\xB2 and Q need at least two samples with some variance";
  return std::nullopt;
}

ComponentChoice ResultComponents(const PcaResult& r, std::optional<int> components) {
  const Method::Scaling scaling =
      r.Preprocessing ? r.Preprocessing->method.scaling : Method::Scaling::Unit;
  const bool centred = !r.Preprocessing || r.Preprocessing->method.centre;
  return ChooseComponents(ResultEigenvalues(r), scaling, components, centred);
}

ComponentChoice OutlierComponents(const PcaResult& r, std::optional<int> components) {
  ComponentChoice choice = ResultComponents(r, components);
  const int A = choice.count;
  if (A > HeldFactors(r))
    throw EInvalidSetting("T\xC2\xB2 and Q of " + std::to_string(A) +
                          " components need their scores, and the analysis kept " +
                          std::to_string(HeldFactors(r)) + " (--components)");
  return choice;
}

OutlierReport ComputeOutliers(const PcaResult& r, std::optional<int> components) {
  if (const auto reason = OutliersUnavailable(r)) throw EInvalidSetting(*reason);
  OutlierReport report;
  const Eigen::VectorXd eigenvalues = ResultEigenvalues(r);
  report.Components = OutlierComponents(r, components);
  const int A = report.Components.count;
  if (!r.ScaledData.empty()) {
    report.Table = ScoreScaledSamples(ResultScaledData(r), ResultEigenvectors(r), eigenvalues, A,
                                      r.NumSamples, SampleOrigin::Model);
    return report;
  }
  Eigen::MatrixXd scores(r.NumSamples, A);
  Eigen::VectorXd squares(r.NumSamples);
  for (int j = 1; j <= r.NumSamples; ++j) {
    squares(j - 1) = r.SampleSquares[j];
    for (int a = 1; a <= A; ++a)
      scores(j - 1, a - 1) = r.Scores[a][j];
  }
  report.Table =
      ScoreProjectedSamples(scores, squares, eigenvalues, A, r.NumSamples, SampleOrigin::Model);
  return report;
}

SavedModel ModelFromResult(const PcaResult& r, const ComponentChoice& components) {
  if (!r.Preprocessing)
    throw EInvalidSetting(
        "A model can be saved from a method run only; choose a method (for the classic model: "
        "unit-variance scaling)");
  SavedModel model = MakeSavedModel(*r.Preprocessing, r.Decompose, r.RawNames, ResultEigenvalues(r),
                                    ResultEigenvectors(r), components);
  // The samples themselves, so that a prediction can show them beside new ones.
  if (r.NumSamples > kMaxModelSamples) return model;
  const int kept = std::min(components.count, r.FactorRows());
  std::optional<OutlierReport> own;
  if (kept > 0 && kept == components.count && !OutliersUnavailable(r))
    own = ComputeOutliers(r, kept);
  for (int j = 1; j <= r.NumSamples && kept == components.count; ++j) {
    ModelSample sample;
    sample.name = BytesAsUtf8(r.FileNames[j]);
    sample.scores.resize(kept);
    for (int a = 1; a <= kept; ++a)
      sample.scores(a - 1) = r.Scores[a][j];
    const double none = std::numeric_limits<double>::quiet_NaN();
    sample.t2 = own ? own->Table.t2(j - 1) : none;
    sample.q = own ? own->Table.q(j - 1) : none;
    model.ownSamples.push_back(std::move(sample));
  }
  return model;
}

std::string OutlierTableText(const PcaResult& r, const OutlierReport& report) {
  return OutlierTableText(r.FileNames, r.Ions, r.Samples, r.Comments, report.Table);
}

const char* const kOutlierTableHeader =
    "Filename\tIon\tSample\tComment\tT2\tQ\tT2 above 95 %\tT2 above 99 %\tQ above 95 %\tQ above "
    "99 %\r\n";

void AppendOutlierRow(const TStrVector& fileNames, const TStrVector& ions,
                      const TStrVector& samples, const TStrVector& comments, std::size_t j,
                      double t2, double q, const SampleFlags& f, std::string& out) {
  const auto yes = [](bool flag) { return flag ? "yes" : "no"; };
  out += fileNames[j] + '\t' + ions[j] + '\t' + samples[j] + '\t' + comments[j] + '\t' +
         NumberText(t2) + '\t' + NumberText(q) + '\t' + yes(f.t2Above95) + '\t' + yes(f.t2Above99) +
         '\t' + yes(f.qAbove95) + '\t' + yes(f.qAbove99) + "\r\n";
}

std::string OutlierTableText(const TStrVector& fileNames, const TStrVector& ions,
                             const TStrVector& samples, const TStrVector& comments,
                             const OutlierTable& table) {
  std::string text = kOutlierTableHeader;
  for (std::size_t j = 1; j <= table.flags.size(); ++j) {
    const Eigen::Index i = static_cast<Eigen::Index>(j - 1);
    AppendOutlierRow(fileNames, ions, samples, comments, j, table.t2(i), table.q(i),
                     table.flags[j - 1], text);
  }
  return text;
}

}  // namespace vantor
