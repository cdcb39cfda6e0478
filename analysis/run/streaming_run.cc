#include "analysis/run/streaming_run.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/compute/analysis_plan.h"
#include "analysis/compute/factor_assembly.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/compute/streaming.h"
#include "analysis/output/report.h"
#include "analysis/output/report_writer.h"
#include "analysis/output/result_tables.h"
#include "data/memory_budget.h"
#include "numeric/blas_threads.h"
#include "numeric/eigen_precise.h"

namespace vantor {

namespace {

// The report, scores.tsv and t2q.tsv, each a row a sample as the last pass
// hands them on, and the samples beyond a 99 % limit for the summary.
class StreamedFiles final : public ScoreSink {
 public:
  StreamedFiles(const PcaResult& r, const StreamingRequest& request, bool outliers,
                StreamingOutcome& outcome)
      : r_(r),
        reportFactors_(CompactReportFactors(r, request.Pca.Components)),
        report_(request.ReportPath, Progress{}, CompactReportBytes(r, reportFactors_)),
        outcome_(outcome) {
    WriteCompactReportHead(report_, r, reportFactors_);
    if (request.Tables) {
      scoreRows_ = std::make_unique<ScoresTableRows>(r);
      scores_ = std::make_unique<ReportFile>(request.Tables->PathOf(kScoresTableName));
      scores_->Write(scoreRows_->Header());
      if (outliers) {
        t2q_ = std::make_unique<ReportFile>(request.Tables->PathOf(kOutlierTableName));
        t2q_->Write(kOutlierTableHeader);
      }
    }
    outcome_.BeyondNames.push_back(std::string());  // the names are 1-based
  }

  // Each sample's texts are the block's own, slot i + 1 for its row i.
  void Take(const ScoredBlock& b) override {
    const Eigen::Index rows = b.Rows();
    const double* scores = b.scores->data();
    const SampleDescriptors& d = *b.descriptors;
    text_.clear();
    for (Eigen::Index i = 0; i < rows; ++i) {
      const std::size_t slot = static_cast<std::size_t>(i) + 1;
      AppendSampleTableRow(text_, d.FileNames[slot], d.Ions[slot], d.Samples[slot],
                           d.Comments[slot], scores + i, rows, reportFactors_);
    }
    report_.Write(text_);
    if (scores_) {
      const SampleTexts texts{d.FileNames, d.Ions, d.Samples, d.Comments, d.Columns};
      text_.clear();
      for (Eigen::Index i = 0; i < rows; ++i)
        scoreRows_->Append(texts, static_cast<int>(i) + 1, scores + i, rows, text_);
      scores_->Write(text_);
    }
    if (b.flags == nullptr) return;
    text_.clear();
    for (Eigen::Index i = 0; i < rows; ++i) {
      const std::size_t slot = static_cast<std::size_t>(i) + 1;
      const SampleFlags& f = (*b.flags)[static_cast<std::size_t>(i)];
      if (t2q_)
        AppendOutlierRow(d.FileNames, d.Ions, d.Samples, d.Comments, slot, (*b.t2)(i), (*b.q)(i), f,
                         text_);
      if (f.t2Above99 || f.qAbove99)
        Keep(static_cast<std::size_t>(b.first) + slot, d.FileNames[slot], (*b.t2)(i), (*b.q)(i), f);
    }
    if (t2q_) t2q_->Write(text_);
  }

  void Finish(OutputSet* outputs) {
    WriteCompactReportTail(report_, r_, reportFactors_);
    report_.Close(outputs);
    if (scores_) scores_->Close(outputs);
    if (t2q_) t2q_->Close(outputs);
    const Eigen::Index kept = static_cast<Eigen::Index>(beyondFlags_.size());
    outcome_.Beyond.t2 = Eigen::Map<const Eigen::VectorXd>(beyondT2_.data(), kept);
    outcome_.Beyond.q = Eigen::Map<const Eigen::VectorXd>(beyondQ_.data(), kept);
    outcome_.Beyond.flags = std::move(beyondFlags_);
  }

 private:
  // Sample j (1-based), named `name`.
  void Keep(std::size_t j, const std::string& name, double t2, double q, const SampleFlags& f) {
    // The rest are only counted: a record each would grow with the samples.
    if (beyondFlags_.size() >= StreamingOutcome::kBeyondKept) {
      ++outcome_.BeyondMore;
      return;
    }
    outcome_.BeyondNames.push_back(name.empty() ? "sample " + std::to_string(j) : name);
    beyondT2_.push_back(t2);
    beyondQ_.push_back(q);
    beyondFlags_.push_back(f);
  }

  const PcaResult& r_;
  int reportFactors_;
  ReportFile report_;
  std::unique_ptr<ScoresTableRows> scoreRows_;
  std::unique_ptr<ReportFile> scores_, t2q_;
  StreamingOutcome& outcome_;
  std::string text_;
  std::vector<double> beyondT2_, beyondQ_;
  std::vector<SampleFlags> beyondFlags_;
};

}  // namespace

StreamingOutcome RunStreaming(SampleSource& source, const StreamingRequest& request) {
  if (request.outputs == nullptr)
    throw std::invalid_argument("RunStreaming: the run's files need an output set");
  const Progress& progress = request.progress;
  const int s = source.Samples();
  const std::vector<std::string>& names = source.VariableNames();
  const int p = static_cast<int>(names.size());
  PcaOptions options = request.Pca;
  options.KeepData = false;
  CheckStreamingBudget(p, options.Tuning.blockRows, request.MemoryBudget);
  const AnalysisPlan plan = PlanStreaming(options, s, p);
  const Method& method = plan.method;
  CheckMethod(method);
  CheckTableSize(s, p);

  // No sample's descriptors are held: the passes read each block's with its
  // values, and the result keeps the columns' headings alone, which decide
  // the tables' columns.
  SampleDescriptors headings;
  source.ReadDescriptors(0, 0, headings);
  FactorParts parts(options, s);
  parts.perSample = false;
  parts.descriptors.Columns = std::move(headings.Columns);
  parts.rawNames = names;
  const bool poisson = NeedsPoissonPass(method);
  const PassInput input(source, method, options.Tuning.blockRows);
  const SampleRange all{0, s};
  const double dp = static_cast<double>(p);
  const BlasThreadsFor threads(static_cast<double>(s) * dp * (2 * dp) + dp * dp * dp);

  StreamingOutcome outcome;
  outcome.Passes = poisson ? 3 : 2;
  ColumnMoments moments = MomentsPass(input, all, !poisson, progress,
                                      {ProgressStage::Statistics, 0.0, poisson ? 0.5 : 1.0});
  std::shared_ptr<Preprocessed> pre = DecideColumns(moments, input);
  if (poisson)
    moments = PoissonMomentsPass(input, *pre, all, progress, {ProgressStage::Statistics, 0.5, 1.0});
  progress.Check(ProgressStage::Decomposition, 0.0);
  StreamModel model;
  try {
    model = DecomposeMoments(pre, moments, options);
  } catch (const NonConvergenceError&) {
    return outcome;  // the NonConvergence outcome, as on every route
  }
  moments = ColumnMoments();
  progress.Check(ProgressStage::Decomposition, 1.0);

  parts.eigenvalues = model.eigenvalues;
  parts.vectors = &model.loadings;
  parts.totalVariance = model.totalVariance;
  parts.pre = model.columns;
  outcome.Result = AssembleFactorModel(std::move(parts));
  PcaResult& r = outcome.Result;
  r.ReportPath = request.ReportPath;
  const std::string streamed = "Streaming: " + request.reason + "; the samples were read in " +
                               std::to_string(outcome.Passes) +
                               " passes and never held, and the report is the compact one";
  r.PathNote = plan.note.empty() ? streamed : plan.note + "\n" + streamed;

  outcome.OutliersUnavailable = ModelOutliersUnavailable(r);
  if (!outcome.OutliersUnavailable) {
    outcome.Components = OutlierComponents(r, request.OutlierComponents);
    SetOutlierComponents(model, outcome.Components->count);
    outcome.Beyond.limits = model.limits;
  }
  progress.Check(ProgressStage::Writing, 0.0);
  if (request.Tables) WriteModelTables(r, *request.Tables, request.outputs);
  StreamedFiles files(r, request, model.outliers, outcome);
  ScorePass(input, model, all, files, progress, {ProgressStage::Writing, 0.0, 1.0});
  files.Finish(request.outputs);
  outcome.Outcome = PcaOutcome::Converged;
  return outcome;
}

}  // namespace vantor
