#include "analysis/run/classic_call_forms.h"

#include "analysis/output/report.h"

namespace vantor {

PcaOutcome CalculatePcaWith(PrincipalFactorsRoutine principalFactors, int numSamples,
                            const TMatrix& values, int numVars, bool normaliseSD,
                            const TStrVector& varNames, const std::string& reportPath,
                            const TStrVector& fileNames, const TStrVector& ions,
                            const TStrVector& samples, const TStrVector& comments,
                            PcaResult* result) {
  // A data set over copies of the arrays: the callers of this form keep theirs.
  DataSet data;
  data.NumSamples = numSamples;
  data.NumVars = numVars;
  data.Values = values;
  data.VarNames = varNames;
  data.FileNames = fileNames;
  data.Ions = ions;
  data.Samples = samples;
  data.Comments = comments;
  PcaOptions options;
  options.NormaliseSD = normaliseSD;
  options.ClassicRoutine = principalFactors;
  PcaComputation computed = ComputePca(data, options);
  if (computed.Outcome != PcaOutcome::Converged) return computed.Outcome;
  WriteReport(computed.Result, reportPath);
  computed.Result.ReportPath = reportPath;
  if (result != nullptr) *result = std::move(computed.Result);
  return computed.Outcome;
}

PcaOutcome CalculatePca(int numSamples, const TMatrix& values, int numVars, bool normaliseSD,
                        const TStrVector& varNames, const std::string& reportPath,
                        const TStrVector& fileNames, const TStrVector& ions,
                        const TStrVector& samples, const TStrVector& comments, PcaResult* result) {
  return CalculatePcaWith(nullptr, numSamples, values, numVars, normaliseSD, varNames, reportPath,
                          fileNames, ions, samples, comments, result);
}

}  // namespace vantor
