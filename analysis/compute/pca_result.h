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
#include "data/image_geometry.h"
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
  // The declared image size and pixel size of imaging data, as the data set
  // had them (all 0 when unknown); the pixel positions are the descriptor
  // columns headed x and y (analysis/compute/image_grid.h).
  ImageGeometry Image;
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

  // The result as a factor model, the same on every route. Eigenvalues is the
  // per-factor measure (FactorMeasure names it; a later non-orthogonal
  // decomposition fills its own), NumFactors the factors it gives values for:
  // NumVars on the classic path, every one of min(samples, variables) on a
  // method run, all computed whatever --components says (later factors of a
  // NumVars-long Eigenvalues are 0). Scores, Eigenvectors and EigenvectorsSD
  // hold FactorRows() rows: NumVars on the classic path; the factors kept on a
  // method run (StoredFactors: --components, else NumFactors), never rows of
  // zeros standing for factors not kept.
  std::string FactorMeasure = "Eigenvalue";
  int NumFactors = 0;
  int StoredFactors = 0;  // 0: NumVars (the classic path)
  int FactorRows() const { return StoredFactors > 0 ? StoredFactors : NumVars; }
  // A method run's preprocessing, shared with the copies of the result (views
  // and saved models read it; nothing changes it), and the names of the
  // variables it was given, in file order: what a saved model needs. Its `data`
  // matrix is empty: the result's ScaledData holds the preprocessed table.
  std::shared_ptr<const Preprocessed> Preprocessing;
  std::vector<std::string> RawNames;
  // A method run's decomposition, which a saved model records.
  Decomposition Decompose;
  // Values and ScaledData are empty when the block route was not asked to keep
  // them (a compact report needs neither). SampleSquares (1..NumSamples) holds
  // each sample's squared norm in the scaled space on a method run, so that
  // Q = |z|^2 - |t|^2 needs no scaled data.
  TVector SampleSquares;
  // One line for the user when the analysis took another path than the one asked
  // for (a table beyond the classic capacities), or the report another layout
  // than the default; empty otherwise.
  std::string PathNote;
  std::string ReportNote;
};

}  // namespace vantor
