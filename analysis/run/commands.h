// The two commands that change the data set, as the window and the command line
// run them: one implementation of each sequence, so no caller repeats a step.
// Neither changes the data set it is given: each returns its changes as values,
// which the caller adopts, so that a caller may show or keep the data set it
// passed while a command runs, and a cancel (ECancelled) simply drops the value.
//
// RunPrepare: the optional log transform, then the removal of variables below
// the S.D. limit, on its own copy; returns the prepared data set and what it
// removed. Its progress callback may cancel up to the removal.
// RunCalculate: the report path, Calculate's own preparation at kCalculateSDLimit
// (on a copy of the at most TabbedVarCapacity x TabbedSampleCapacity values of
// the classic path, returned beside the result for the caller to adopt, as a
// command's completed steps stay done), ComputePca, then the report, full or
// compact (CalculateRequest::Report). A method run, and a data set beyond the
// classic sizes (PcaOptions::Tuning), go through the pipeline, which only reads
// the data set and never copies a large one (analysis/compute/pipeline.h); beyond
// the classic sizes without a method it runs the classic choices and the
// result's PathNote says so. An analysis of one sample, or of fewer than two
// variables left, is a PreprocessError; a Calculate before any read keeps its
// report of the empty data set. The request's progress callback may cancel at
// every stage up to the rename of the finished report; any earlier report is
// then as it was, and the report's temporary file is gone. The report is
// checked and put in place under the rules of an output set (output_set.h): a
// set of its own, or the request's `outputs`, which the caller planned and
// checked and whose Commit() puts it in place after RunCalculate has returned. A
// decomposition that does not converge writes no report and is an outcome; every
// failure is an exception, and a failure before the report is complete leaves
// any earlier report as it was.
#pragma once

#include <optional>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/pca_options.h"
#include "data/dataset.h"

namespace vantor {

// What Prepare data leaves.
struct PreparedData {
  DataSet Data;
  DroppedVariables Dropped;
};

// Takes its own copy of the data set: a caller that keeps the one it has (the
// window, whose grid shows it) passes it as it is, and one that moves on from it
// (the command line) moves it in, so that a large table is not held twice.
PreparedData RunPrepare(DataSet data, const PrepareChoice& choice, const std::string& step,
                        const Progress& progress = {});

// The step names the summaries use.
std::string PrepareStepName(const PrepareChoice& choice);
std::string CalculateStepName();

// What Calculate leaves: ComputePca's outcome and result (on success with the
// report's path, ReportPath, and its notes), and the data set as Calculate's own
// preparation left it.
struct CalculateOutcome : PcaComputation {
  // The classic path's prepared data set, its ReportPath the report's, for the
  // caller to adopt in place of the one it passed (after a non-convergence too).
  // Unset when Calculate only read the data set (a method run, a table beyond
  // the classic sizes): the caller's data set stands, its report path then the
  // result's.
  std::optional<DataSet> Prepared;
};

CalculateOutcome RunCalculate(const DataSet& data, const CalculateRequest& request);

}  // namespace vantor
