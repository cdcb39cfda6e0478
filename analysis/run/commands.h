// The two commands that change the data set, as the window and the command line
// run them: one implementation of each sequence, so no caller repeats a step.
//
// RunPrepare: the optional log transform, then the removal of variables below
// the S.D. limit, in place; returns what it removed. Its progress callback may
// cancel (ECancelled) up to the removal; the data set is then as it was.
// RunCalculate: the report path, Calculate's own preparation at kCalculateSDLimit
// (in place: the data set keeps it, as a command's completed steps stay done),
// ComputePca, then the report, full or compact (CalculateRequest::Report). A
// data set beyond TabbedVarCapacity variables or TabbedSampleCapacity samples
// never goes to the classic analysis: it gets the precise one with the classic
// choices through ComputeLargePca, which only reads the data set, and the
// result's PathNote says so; a method run asked for on it goes there too when
// LeanMethod takes the method, to ComputeMethodPca otherwise. The request's
// progress callback may cancel (ECancelled) at every stage up to the rename of
// the finished report; the data set, its report path and any earlier report are
// then as they were, and the report's temporary file is gone. The report is
// checked and put in place under the rules of an output set (output_set.h): a
// set of its own, or the request's `outputs`, which the caller planned and
// checked and whose Commit() puts it in place after RunCalculate has returned. A decomposition
// that does not converge writes no report and is an outcome; every failure is an
// exception, and a failure before the report is complete leaves any earlier
// report as it was.
#pragma once

#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/pca_options.h"
#include "data/dataset.h"

namespace vantor {

DroppedVariables RunPrepare(DataSet& data, const PrepareChoice& choice, const std::string& step,
                            const Progress& progress = {});

// The step names the summaries use.
std::string PrepareStepName(const PrepareChoice& choice);
std::string CalculateStepName();

// On success data.ReportPath and the result's ReportPath name the report written.
PcaComputation RunCalculate(DataSet& data, const CalculateRequest& request);

// Whether RunCalculate would change the data set beyond its ReportPath (the
// classic preparation in place); when false it only reads the values, names and
// descriptors, so others may read them meanwhile.
bool CalculateChangesData(const DataSet& data, const CalculateRequest& request);

}  // namespace vantor
