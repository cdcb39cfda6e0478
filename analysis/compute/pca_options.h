// What the user chose for one analysis, as one record that flows from the window
// or the command line through the core. A new choice is a new field with its
// default here, never a new positional argument.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/compute/decomposition.h"
#include "analysis/compute/method.h"
#include "analysis/compute/pipeline_tuning.h"
#include "data/dataset.h"
#include "data/progress.h"
#include "numeric/matrices.h"

namespace vantor {

// The S.D. limit of the preparation that Calculate runs first, and the default of
// the window's "S.D. limit" box. Below it a variable carries too little to
// correlate (a tabbed read's all-zero columns beyond the last named variable).
inline constexpr double kCalculateSDLimit = 0.01;

// The eigen-decomposition step: PrincipalFactors' contract (eigenvalues largest
// first, eigenvectors as rows, loadings; 0 or -2).
using PrincipalFactorsRoutine = int (*)(TMatrix& R, int Lb, int Ub, TVector& Lambda, TMatrix& V,
                                        TMatrix& F);

struct PcaOptions {
  // "normalise S.D": scale each centred variable by its S.D. before projecting.
  bool NormaliseSD = true;
  // The classic path's Jacobi routine; nullptr is PrincipalFactors. Another routine
  // serves callers that need a different iteration limit or tolerance, and the
  // tests of what a non-converged decomposition leaves behind.
  PrincipalFactorsRoutine ClassicRoutine = nullptr;
  // Set: a method run (normalisation, transform, filter, scaling as chosen,
  // report with a "Method" section). Unset: the classic path.
  std::optional<Method> Analysis;
  // The decomposition of a method run; the classic path has its own.
  Decomposition Decompose;
  // A method run: keep the loadings and scores of only this many factors (0:
  // all). Every eigenvalue is computed whatever it says: the outlier limits and
  // the variance shares need them all.
  int Components = 0;
  // A large table's block route fills the result's input and scaled data only
  // when asked (a full report shows them; a compact one does not).
  bool KeepData = true;
  // Where the routes part; tests cross the thresholds with small tables.
  PipelineTuning Tuning;
};

// "Prepare data": the window's S.D. limit and log transform.
struct PrepareChoice {
  double SDLimit = kCalculateSDLimit;
  bool LogTransform = false;
};

// The report's layout (analysis/output/report.h); Automatic: full unless it would be
// very large.
enum class ReportLayout { Automatic, Full, Compact };

// Everything Calculate needs beyond the data set.
class OutputSet;

struct CalculateRequest {
  PcaOptions Pca;
  // Where the report goes; unset: ReportPathFor(the data path).
  std::optional<std::string> ReportPath;
  ReportLayout Report = ReportLayout::Automatic;
  // Stages Statistics, Decomposition and Writing; a cancelled Calculate leaves
  // any earlier report as it was, and its prepared data set goes with it.
  Progress progress;
  // Set by a caller that keeps a command's completed steps when a later one
  // fails, as a command working in place would (the window): when the analysis
  // or the report fails after Calculate's own preparation, this gets the
  // prepared data set before the error goes on. A cancel hands nothing back.
  std::function<void(DataSet prepared)> keepOnFailure;
  // When set, the caller has planned and checked the report in this set, and
  // its Commit() puts the report in place with the run's other files; unset,
  // RunCalculate checks and puts the report in place alone.
  OutputSet* outputs = nullptr;
};

}  // namespace vantor
