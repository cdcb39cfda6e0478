// A method run: the analysis of a data set with a chosen normalisation,
// transform, variable filter and scaling (analysis/compute/method.h) and decomposition
// (analysis/compute/decomposition.h), in
// double precision, filled into the same result record as the classic path.
//
// The decomposed matrix is the covariance, divisor n, of the preprocessed data;
// eigenvalues come largest first, the first component of each eigenvector is not
// negative, eigenvalues beyond the rank are exactly 0, and at most
// min(samples, variables) factors carry values; all of them are computed, since
// the outlier limits need every eigenvalue beyond the components kept.
// "Input data" holds the raw values of the variables kept, "Scaled data" the
// preprocessed matrix, Means and StdDevs those of the preprocessed but unscaled
// data, so that "eigenvectors x SD" is in its units. Errors of the preprocessing
// (PreprocessError) and of the decomposition leave as exceptions; the data set is
// only read. Columns with no name and only zeros (a tabbed read's room beyond the
// header) are not variables of the run: they are neither analysed nor listed as
// dropped, and the result's RawNames leave them out. `progress` is asked
// between the copy, the preprocessing, the decomposition and every 64 variables
// of the result, and may cancel (ECancelled).
#pragma once

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/decomposition.h"
#include "analysis/compute/method.h"
#include "data/progress.h"

namespace vantor {

PcaComputation ComputeMethodPca(const DataSet& data, const Method& method,
                                const Decomposition& decomposition, const Progress& progress = {});

}  // namespace vantor
