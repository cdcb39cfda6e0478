// CalculatePca: the analysis and its report for callers that hold the arrays of a
// data set rather than the data set itself. It is ComputePca followed by
// WriteReport (compute_pca.h, report.h): nothing is written before the
// calculation has succeeded; non-convergence writes no report.
#pragma once

#include <string>

#include "analysis/compute/compute_pca.h"
#include "numeric/matrices.h"

namespace vantor {

// `result`, when given, receives the results of a calculation that wrote its report.
PcaOutcome CalculatePca(int numSamples, const TMatrix& values, int numVars, bool normaliseSD,
                        const TStrVector& varNames, const std::string& reportPath,
                        const TStrVector& fileNames, const TStrVector& ions,
                        const TStrVector& samples, const TStrVector& comments,
                        PcaResult* result = nullptr);

// CalculatePca with another decomposition in place of PrincipalFactors.
PcaOutcome CalculatePcaWith(PrincipalFactorsRoutine principalFactors, int numSamples,
                            const TMatrix& values, int numVars, bool normaliseSD,
                            const TStrVector& varNames, const std::string& reportPath,
                            const TStrVector& fileNames, const TStrVector& ions,
                            const TStrVector& samples, const TStrVector& comments,
                            PcaResult* result = nullptr);

}  // namespace vantor
