// The record of what one analysis computed: everything a report, a table, a plot
// or a summary shows, so that none of them computes anything again. Indices as in
// the report: [factor][sample] and [factor][variable], 1-based, index 0 unused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/compute/decomposition.h"
#include "analysis/compute/preprocess.h"
#include "data/descriptor_columns.h"
#include "numeric/matrices.h"

namespace vantor {

// The message for a decomposition that did not converge.
inline constexpr const char* kNonConvergenceMessage = "Non-convergence of eigenvalue computation";

// What one preparation removed, in the order the variables stood.
struct DroppedVariables {
  std::string Step;  // what ran, e.g. "Calculate (S.D. limit 0.01)"
  std::vector<std::string> Names;
};

struct PcaResult {
  int NumSamples = 0;
  int NumVars = 0;
  bool NormaliseSD = true;
  std::string ReportPath;                         // empty until a report was written
  std::string DataPath;                           // the data file read, once a report was written
  TStrVector VarNames, FactorNames;               // 1..NumVars
  TStrVector FileNames, Ions, Samples, Comments;  // 1..NumSamples
  // The further named descriptors of a tabbed file, each 1..NumSamples; for the
  // plots' grouping only (the report shows the four above).
  std::vector<DescriptorColumn> DescriptorColumns;
  TVector Means, StdDevs, Eigenvalues;  // 1..NumVars
  TMatrix Values;                       // the prepared input, [variable][sample]
  TMatrix ScaledData;                   // [variable][sample]
  TMatrix Scores;                       // [factor][sample]
  TMatrix Eigenvectors;                 // [factor][variable]
  TMatrix EigenvectorsSD;               // [factor][variable]
  // The variance the eigenvalues share out: NumVars for a correlation matrix,
  // whose trace is the number of variables.
  double TotalVariance = 0;
  // What the preparation of this calculation removed before it ran.
  std::vector<DroppedVariables> Dropped;

  // A method run: one "label\tvalue" line per choice, for the report's last
  // section; empty for the classic path, whose report gains nothing.
  std::vector<std::string> MethodLines;
  // The matrix the eigenvalues belong to, for the report's eigenvalue title.
  std::string DecomposedMatrix = "correlation";
  // Factors that carry values (min(samples, variables) on a method run); the
  // rest of the NumVars factors are zero.
  int NumFactors = 0;
  // A method run's preprocessing, shared with the copies of the result (views
  // and saved models read it; nothing changes it), and the names of the
  // variables it was given, in file order: what a saved model needs. Its `data`
  // matrix is empty: the result's ScaledData holds the preprocessed table.
  std::shared_ptr<const Preprocessed> Preprocessing;
  std::vector<std::string> RawNames;
  // A method run's decomposition, which a saved model records.
  Decomposition Decompose;

  // Rows that Scores, Eigenvectors and EigenvectorsSD hold: 0 for NumVars, as
  // every small analysis keeps them; a large table's analysis keeps only the
  // factors it computed, and then Values and ScaledData are empty (a compact
  // report, analysis/output/report.h, needs neither).
  int StoredFactors = 0;
  int FactorRows() const { return StoredFactors > 0 ? StoredFactors : NumVars; }
  // One line for the user when the analysis took another path than the one asked
  // for (a table beyond the classic capacities), or the report another layout
  // than the default; empty otherwise.
  std::string PathNote;
  std::string ReportNote;
};

}  // namespace vantor
