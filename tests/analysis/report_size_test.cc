// The size a full report is told to take before it is written, against the
// size of the report written, over narrow, wide and tall tables, with plain
// and long descriptors and input values of every width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "analysis/output/report.h"
#include "analysis/output/report_size.h"
#include "analysis/run/commands.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

struct Shape {
  const char* what;
  int samples, variables;
  double largestScale;     // variables' scales run from 10 to this
  std::string filePrefix;  // of each sample's file name
  std::string namePrefix;  // of each variable's name
};

// Spectra of counts: each variable on its own scale, each sample varying.
DataSet Made(const Shape& shape, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  DataSet d;
  d.DataPath = "made.dat";
  d.NumSamples = shape.samples;
  d.NumVars = shape.variables;
  SizeMatrix(d.Values, shape.variables, shape.samples);
  SizeStrVector(d.VarNames, shape.variables);
  for (TStrVector* c : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*c, shape.samples);
  for (int k = 1; k <= shape.variables; ++k) {
    d.VarNames[k] = shape.namePrefix + std::to_string(k);
    const double scale =
        10.0 * std::pow(shape.largestScale / 10.0, (k - 1.0) / std::max(1, shape.variables - 1));
    for (int j = 1; j <= shape.samples; ++j)
      d.Values[k][j] = std::round(scale * std::exp(0.3 * normal(rng)));
  }
  for (int j = 1; j <= shape.samples; ++j) {
    d.FileNames[j] = shape.filePrefix + std::to_string(j) + ".ita";
    d.Ions[j] = j % 2 ? "+" : "-";
    d.Samples[j] = "S" + std::to_string(j % 7);
  }
  return d;
}

TEST(ReportSize, TheEstimateIsWithinTenPerCentOfTheReportWritten) {
  ScratchDir folder;
  const Shape shapes[] = {
      {"narrow", 200, 8, 5000, "spectrum_", "m/z "},
      {"narrow, long descriptors", 300, 4, 2000, "2026-03-14_wafer-A_region-17_spectrum_", "C"},
      {"narrow, wide input values", 150, 10, 5e7, "s", "v"},
      {"classic at capacity", 1000, 300, 1e4, "f", "m"},
      {"wide", 20, 600, 1e4, "f", "mass "},
      {"tall", 4000, 6, 1e5, "run_", "Ion "},
  };
  unsigned seed = 1;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    DataSet data = Made(shape, seed++);
    CalculateRequest request;
    const std::uint64_t fromData = EstimateFullReportBytes(ReportShapeOf(data, request.Pca));
    request.ReportPath = folder.Path("size.out");
    request.Report = ReportLayout::Full;
    const PcaComputation computed = RunCalculate(data, request);
    ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);
    ASSERT_EQ(computed.Result.NumVars, shape.variables);  // none dropped
    const double written = static_cast<double>(std::filesystem::file_size(*request.ReportPath));
    const std::uint64_t fromResult = EstimateFullReportBytes(ReportShapeOf(computed.Result));
    // Ten per cent is what the note and the layout choice need; the counting
    // is closer than that, and held to it so that a section it forgets shows.
    EXPECT_NEAR(static_cast<double>(fromData) / written, 1.0, 0.03) << written;
    EXPECT_NEAR(static_cast<double>(fromResult) / written, 1.0, 0.03) << written;
  }
}

TEST(ReportSize, BareCountsAssumeTypicalTextAndSaturate) {
  // Dominated by the two n x n factor tables of eleven-byte cells.
  const double wide = static_cast<double>(EstimateFullReportBytes(1, 5000005));
  EXPECT_NEAR(wide / (2 * 11 * 5000005.0 * 5000005.0), 1.0, 0.01);
  ReportShape shape;
  shape.samples = 1000;
  shape.variables = 300;
  EXPECT_EQ(EstimateFullReportBytes(shape), EstimateFullReportBytes(1000, 300));
  EXPECT_EQ(EstimateFullReportBytes(-3, -3), EstimateFullReportBytes(0, 0));
  EXPECT_EQ(EstimateFullReportBytes(1LL << 62, 1LL << 62), UINT64_MAX);
}

}  // namespace
}  // namespace vantor
