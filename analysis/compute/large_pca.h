// The precise analysis of a table beyond the classic capacities, without a copy
// of the table: statistics, covariance and scores are taken from the data set's
// own columns in blocks of samples.
//
// Takes a centred Method with no normalisation, no transform, unit or centre
// scaling (LeanMethod tells), and decomposes precisely: a caller asking for the
// classic decomposition goes to ComputeMethodPca. The result is that of
// ComputeMethodPca for the same method to rounding (the covariance is summed in
// blocks), with these differences: Values and ScaledData are filled only when
// `keepData`, and Scores, Eigenvectors and EigenvectorsSD hold StoredFactors rows
// (the factors computed) unless `keepData`, when they hold NumVars rows like any
// result. When p > n the scaled table is built once (n x p) for the Gram route.
// The data set is only read. Errors as ComputeMethodPca's, and ECancelled.
#pragma once

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/method.h"
#include "data/progress.h"

namespace vantor {

// True when ComputeLargePca takes `method`.
bool LeanMethod(const Method& method);

PcaComputation ComputeLargePca(const DataSet& data, const Method& method, int components,
                               bool keepData, const Progress& progress);

}  // namespace vantor
