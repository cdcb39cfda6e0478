// The preprocessing of the precise analysis: raw ion table in, the centred and
// scaled matrix to decompose out, with everything needed to treat new samples
// the same way.
//
// Steps, in this order: sample normalisation (each row divided by its total or
// by the sum of named variables), transform (square root or log10(x + c)),
// variable filter (population S.D., divisor n, below the limit; by default only
// the constant variables), scaling of the centred variables (unit variance,
// centring only, Pareto, root mean, or Poisson after Keenan & Kotula, Surf.
// Interface Anal. 36 (2004) 203). Variables that a scaling cannot divide by
// (S.D. or mean 0) are dropped and listed like the filtered ones, never divided.
// All statistics are population ones (divisor n). Matrices are 0-based,
// samples in rows. The method is checked first (CheckMethod, analysis/compute/method.h).
// Every failure is a PreprocessError (declared with Method) whose message names the
// step, the sample (with its data line when the caller gives the lines) and the
// variable; a caller's mismatched sizes are std::invalid_argument.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/column_rule.h"
#include "analysis/compute/method.h"

namespace vantor {

struct Preprocessed {
  Method method;
  Eigen::MatrixXd data;            // n x kept: normalised, transformed, centred and scaled
  std::vector<std::string> names;  // the kept variables, in input order
  std::vector<int> keptColumns;    // their columns in the raw table
  std::vector<int> normColumns;    // raw columns summed by SumOf (empty otherwise)
  Eigen::VectorXd sampleDivisors;  // n: each row's total or sum (1 when not normalised)
  Eigen::VectorXd means;           // kept: of the normalised, transformed data
  Eigen::VectorXd sds;             // kept: population S.D. of the same
  // Without Poisson, data(i, j) = (v(i, j) - centres(j)) / scales(j), v the normalised
  // and transformed value; centres are the means and scales the S.D., sqrt(S.D.),
  // sqrt(mean) or 1. With Poisson, data(i, j) = v(i, j) / sqrt(poissonRowMeans(i) *
  // poissonColumnMeans(j)) - centres(j), and scales(j) = sqrt(poissonColumnMeans(j)).
  Eigen::VectorXd centres;             // kept
  Eigen::VectorXd scales;              // kept
  Eigen::VectorXd poissonRowMeans;     // n, Poisson only: mean of each row over the kept variables
  Eigen::VectorXd poissonColumnMeans;  // kept, Poisson only: mean of each kept variable
  std::vector<DroppedVariable> dropped;
};

// An analysis needs at least two samples and one variable; otherwise a
// PreprocessError ("No samples to analyse", ...).
void CheckTableSize(long long samples, long long variables);

// X: n samples x p variables, raw. sampleLines, when not empty, holds each
// sample's 1-based line in its data file, for the messages; sampleTics each
// sample's full-spectrum TIC, which TIC normalisation needs.
Preprocessed Preprocess(const Eigen::MatrixXd& X, const std::vector<std::string>& varNames,
                        const std::vector<std::string>& sampleNames, const Method& method,
                        const std::vector<int>& sampleLines = {},
                        const std::vector<double>& sampleTics = {});

// New samples (rows of the same raw columns as the table Preprocess saw) through
// the same steps with the saved means, S.D.s, scales and column means: the
// result lies in the space of `model.data`. Each new row's own total (or named
// sum, or Poisson row mean) is taken from that row, its TIC from sampleTics. Applied to the
// original table it reproduces model.data.
Eigen::MatrixXd ApplyPreprocessing(const Preprocessed& model, const Eigen::MatrixXd& X,
                                   const std::vector<std::string>& sampleNames,
                                   const std::vector<int>& sampleLines = {},
                                   const std::vector<double>& sampleTics = {});

}  // namespace vantor
