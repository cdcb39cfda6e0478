// The principal component analysis of a prepared data set, and its report.
//
// CalculatePca computes means, population standard deviations, the scaled data
// (divided by the standard deviations when normaliseSD, otherwise only centred),
// the correlation matrix of the unscaled data, its Jacobi eigen-decomposition and
// the factor scores, and then writes the eight-section report at reportPath.
// Nothing is written before the calculation has succeeded. It reads its inputs
// only. Floating-point and file errors leave it as exceptions; non-convergence of
// the eigen-decomposition is a result, not an exception, and writes no report.
#pragma once

#include <string>

#include "numeric/matrices.h"

namespace vantor {

// The message for a decomposition that did not converge.
inline constexpr const char* kNonConvergenceMessage = "Non-convergence of eigenvalue computation";

enum class PcaOutcome { ReportWritten, NonConvergence };

// Everything a calculation found, for views that show it without reading the
// report back. Indices as in the report: [factor][sample], [factor][variable], 1-based.
struct PcaResult {
  int NumSamples = 0;
  int NumVars = 0;
  bool NormaliseSD = true;
  std::string ReportPath;
  TStrVector VarNames, FactorNames;               // 1..NumVars
  TStrVector FileNames, Ions, Samples, Comments;  // 1..NumSamples
  TVector Means, StdDevs, Eigenvalues;            // 1..NumVars
  TMatrix Values;                                 // the prepared input, [variable][sample]
  TMatrix ScaledData;                             // [variable][sample]
  TMatrix Scores;                                 // [factor][sample]
  TMatrix Eigenvectors;                           // [factor][variable]
  TMatrix EigenvectorsSD;                         // [factor][variable]
};

// `result`, when given, receives the results of a calculation that wrote its report.
PcaOutcome CalculatePca(int numSamples, const TMatrix& values, int numVars, bool normaliseSD,
                        const TStrVector& varNames, const std::string& reportPath,
                        const TStrVector& fileNames, const TStrVector& ions,
                        const TStrVector& samples, const TStrVector& comments,
                        PcaResult* result = nullptr);

// The eigen-decomposition step of the calculation: PrincipalFactors' contract
// (eigenvalues largest first, eigenvectors as rows, loadings; 0 or -2).
using PrincipalFactorsRoutine = int (*)(TMatrix& R, int Lb, int Ub, TVector& Lambda, TMatrix& V,
                                        TMatrix& F);

// CalculatePca with another decomposition in place of PrincipalFactors, for
// callers that need a different iteration limit or tolerance (and for the tests
// of what a non-converged decomposition leaves behind).
PcaOutcome CalculatePcaWith(PrincipalFactorsRoutine principalFactors, int numSamples,
                            const TMatrix& values, int numVars, bool normaliseSD,
                            const TStrVector& varNames, const std::string& reportPath,
                            const TStrVector& fileNames, const TStrVector& ions,
                            const TStrVector& samples, const TStrVector& comments,
                            PcaResult* result = nullptr);

}  // namespace vantor
