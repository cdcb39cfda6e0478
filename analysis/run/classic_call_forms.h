// The classic call shapes, kept for tests only: the analysis and its report for
// callers that hold the arrays of a data set one by one rather than the data set,
// and (through data/classic_read_forms.h) the positional reader forms that fill
// them. No production code calls them: the window, the command line and the
// benchmarks run RunCalculate (commands.h) with a CalculateRequest, which is where
// new choices go.
//
// CalculatePca is ComputePca followed by WriteReport (compute_pca.h, report.h):
// nothing is written before the calculation has succeeded; non-convergence
// writes no report. It runs no preparation: the caller's arrays are analysed as
// they are.
#pragma once

#include <string>

#include "analysis/compute/compute_pca.h"
#include "data/classic_read_forms.h"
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
