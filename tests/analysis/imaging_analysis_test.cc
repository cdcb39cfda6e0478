// A phantom image's peak table through the analysis: TIC normalisation
// against the table divided by hand, the same on both routes and when the
// table is written as a tabbed file and read back, and a saved TIC model
// applied to data with and without a TIC.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/apply_model.h"
#include "analysis/output/result_tables.h"
#include "data/imaging/peak_choice.h"
#include "data/imaging/sample_tics.h"
#include "data/imaging/tabbed_text.h"
#include "data/readers.h"
#include "tests/support/imaging_phantom.h"

namespace vantor {
namespace {

// The phantom's four peaks: their windows leave out noise the TIC holds.
DataSet PhantomTable() {
  const PhantomImage phantom(false);
  PeakTableChoices choices;
  choices.peaks = ParsePeaksText("15.0235\n27.023\n41.039\n41.15\n", "peaks.txt", Tolerance{});
  ReadNotes notes;
  return BuildPeakTable(phantom, choices, {}, notes);
}

Method Tic() {
  Method m;
  ParseNormalisation("tic", m);
  m.scaling = Method::Scaling::Pareto;
  return m;
}

PcaResult Analyse(const DataSet& data, const Method& method, const PipelineTuning& tuning = {}) {
  PcaOptions options;
  options.Analysis = method;
  options.Tuning = tuning;
  PcaComputation computed = ComputePca(data, options);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  return computed.Result;
}

void ExpectSameEigenvalues(const PcaResult& a, const PcaResult& b, double tolerance) {
  ASSERT_EQ(a.NumFactors, b.NumFactors);
  ASSERT_GT(a.NumFactors, 1);
  for (int f = 1; f <= a.NumFactors; ++f)
    EXPECT_NEAR(a.Eigenvalues[f], b.Eigenvalues[f], tolerance * std::fabs(a.Eigenvalues[1]))
        << "factor " << f;
}

TEST(ImagingAnalysis, TicNormalisationIsTheTableDividedByEachSpectrumsTic) {
  const DataSet table = PhantomTable();
  const PcaResult tic = Analyse(table, Tic());
  // By hand: every value over its pixel's TIC, then no normalisation.
  DataSet divided = table;
  const std::vector<double> tics = SampleTics(table.DescriptorColumns, table.NumSamples);
  for (int v = 1; v <= table.NumVars; ++v)
    for (int j = 1; j <= table.NumSamples; ++j)
      divided.Values[v][j] /= tics[j - 1];
  Method none = Tic();
  none.norm = Method::SampleNorm::None;
  ExpectSameEigenvalues(tic, Analyse(divided, none), 1e-12);
  // The table's own total is not the spectrum's.
  Method total = Tic();
  total.norm = Method::SampleNorm::Total;
  EXPECT_GT(std::fabs(Analyse(table, total).Eigenvalues[1] / tic.Eigenvalues[1] - 1), 1e-3);
  EXPECT_EQ(tic.MethodLines[0], "Normalisation\tfull-spectrum TIC");

  // The block route reads the TIC of each block's samples.
  PipelineTuning blocks;
  blocks.classicMaxSamples = 2;
  blocks.classicMaxVariables = 2;
  blocks.blockRows = 4;
  ExpectSameEigenvalues(tic, Analyse(table, Tic(), blocks), 1e-12);
}

TEST(ImagingAnalysis, ThePeakTablesTabbedFileGivesTheSameAnalysis) {
  const DataSet table = PhantomTable();
  DataSet back;
  back.DataPath = "table.txt";
  ReadDataText(back, TabbedText(table, '.'), back.DataPath, ReadOptions('.', 0));
  for (const Method& method : {Tic(), Method{}}) {
    const PcaResult a = Analyse(table, method), b = Analyse(back, method);
    ExpectSameEigenvalues(a, b, 1e-12);
    ASSERT_EQ(b.DescriptorColumns.size(), 3u);
    EXPECT_EQ(b.DescriptorColumns[0].Heading, "x");
    for (int j = 1; j <= a.NumSamples; ++j)
      EXPECT_NEAR(a.Scores[1][j], b.Scores[1][j], 1e-10) << a.FileNames[j];
    // The scores table puts each pixel back on the image.
    for (const PcaResult* r : {&a, &b}) {
      const std::string scores = ScoresTable(*r);
      EXPECT_TRUE(scores.starts_with("Filename\tIon\tSample\tComment\tx\ty\tF1\t")) << scores;
      EXPECT_NE(scores.find("\r\n4,3\t\t\t\t4\t3\t"), std::string::npos);
    }
  }
}

TEST(ImagingAnalysis, ASavedTicModelNeedsTheNewDatasTic) {
  const DataSet table = PhantomTable();
  const PcaResult result = Analyse(table, Tic());
  const SavedModel model = ModelFromResult(result, ResultComponents(result, 2));
  const ApplyResult applied = ApplySavedModel(model, table);
  for (int j = 1; j <= table.NumSamples; ++j)
    EXPECT_NEAR(applied.Scores(j - 1, 0), result.Scores[1][j], 1e-10);

  DataSet withoutTic = table;
  withoutTic.DescriptorColumns.pop_back();
  try {
    ApplySavedModel(model, withoutTic);
    ADD_FAILURE() << "applied without a TIC";
  } catch (const PreprocessError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Normalisation by full-spectrum TIC: the data carry no TIC; it needs a descriptor "
              "column headed \"TIC\", as an imaging peak table has");
  }
}

}  // namespace
}  // namespace vantor
