// The two commands that change the data set, as the window and the command line
// run them: one implementation of each sequence, so no caller repeats a step.
//
// RunPrepare: the optional log transform, then the removal of variables below
// the S.D. limit, in place; returns what it removed.
// RunCalculate: the report path, Calculate's own preparation at kCalculateSDLimit
// (in place: the data set keeps it, as a command's completed steps stay done),
// ComputePca, then the report. A decomposition that does not converge writes no
// report and is an outcome; every failure is an exception, and a failure before
// the report is complete leaves any earlier report as it was.
#pragma once

#include <string>

#include "analysis/compute_pca.h"
#include "analysis/pca_options.h"
#include "data/dataset.h"

namespace vantor {

DroppedVariables RunPrepare(DataSet& data, const PrepareChoice& choice, const std::string& step);

// The step names the summaries use.
std::string PrepareStepName(const PrepareChoice& choice);
std::string CalculateStepName();

// On success data.ReportPath and the result's ReportPath name the report written.
PcaComputation RunCalculate(DataSet& data, const CalculateRequest& request);

}  // namespace vantor
