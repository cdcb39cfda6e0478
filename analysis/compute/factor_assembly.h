// One assembly of a method run's result record, whatever route computed it: the
// sizes, names, descriptors, means and S.D.s, every eigenvalue, the loadings of
// the factors kept, what was dropped, the method's report lines and the
// preprocessing a saved model needs. The route then fills what only it can reach
// in its own pass over the samples: Scores, SampleSquares and, when kept, Values
// and ScaledData (sized here).
#pragma once

#include <Eigen/Core>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/compute/pca_options.h"
#include "analysis/compute/pca_result.h"
#include "analysis/compute/preprocess.h"
#include "analysis/compute/sample_source.h"

namespace vantor {

struct FactorParts {
  // The user's choices the assembly needs: the factors kept, the decomposition
  // named, whether the data are kept.
  FactorParts(const PcaOptions& options, int sampleCount)
      : samples(sampleCount),
        components(options.Components),
        decomposition(options.Decompose),
        keepData(options.KeepData) {}
  // Moves the result's descriptors (file names, ions, samples, comments and the
  // further columns) out of `d` into `descriptors`; the messages' names, lines
  // and TICs stay in `d` for the passes that still name samples.
  void TakeDescriptors(SampleDescriptors& d) {
    descriptors.FileNames = std::move(d.FileNames);
    descriptors.Ions = std::move(d.Ions);
    descriptors.Samples = std::move(d.Samples);
    descriptors.Comments = std::move(d.Comments);
    descriptors.Columns = std::move(d.Columns);
  }
  int samples = 0;
  SampleDescriptors descriptors;             // the messages' names and lines are not read
  std::vector<std::string> rawNames;         // the source's variables, in its order
  std::shared_ptr<Preprocessed> pre;         // without its data matrix
  Eigen::VectorXd eigenvalues;               // every one computed, largest first
  const Eigen::MatrixXd* vectors = nullptr;  // kept variables x at least StoredFactors
  int components = 0;                        // PcaOptions::Components
  Decomposition decomposition;
  bool keepData = true;
  // False for a run that hands its scores on as it computes them (streaming.h):
  // Scores and SampleSquares are left empty.
  bool perSample = true;
  long double totalVariance = 0;  // the trace of the decomposed matrix
};

// The factors whose loadings and scores a result keeps.
int StoredFactorCount(int computed, int components);

PcaResult AssembleFactorModel(FactorParts parts);

}  // namespace vantor
