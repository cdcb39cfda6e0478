// The further descriptor columns of a tabbed file travel with the samples an
// analysis used, on every path, and never reach the report.
#include <gtest/gtest.h>

#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/pipeline.h"
#include "analysis/run/commands.h"
#include "data/descriptor_columns.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

// Builds one small table with or without two extra descriptor columns and follows those columns
// through the analysis. Three ways of computing the result must hand them on cut to the samples in
// use, and a report written with them must equal one written without them byte for byte. The last
// test looks columns up by heading without running an analysis. Arrays are 1-based, so six samples
// take seven elements.
constexpr int kSamples = 6;
// Arrays sized beyond the samples in use, as a tabbed read sizes them.
constexpr int kSlots = 10;

DataSet Table(bool withColumns) {
  DataSet d;
  d.NumSamples = kSamples;
  d.NumVars = 3;
  SizeMatrix(d.Values, d.NumVars, kSlots);
  SizeStrVector(d.VarNames, d.NumVars);
  for (auto* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*column, kSlots);
  const double counts[kSamples][3] = {{120, 30, 5}, {100, 45, 9}, {140, 20, 4},
                                      {90, 60, 12}, {130, 35, 7}, {110, 50, 6}};
  for (int v = 1; v <= d.NumVars; ++v)
    d.VarNames[v] = std::string(1, static_cast<char>('A' + v - 1));
  for (int j = 1; j <= kSamples; ++j) {
    d.FileNames[j] = "s" + std::to_string(j) + ".ita";
    for (int v = 1; v <= d.NumVars; ++v)
      d.Values[v][j] = counts[j - 1][v - 1];
  }
  // The counts are the same with and without the columns, so a difference between two reports can
  // come from nothing else.
  if (withColumns) {
    for (const char* heading : {"Date", "Operator"}) {
      DescriptorColumn& column = d.DescriptorColumns.emplace_back();
      column.Heading = heading;
      SizeStrVector(column.Values, kSlots);
      // The values alternate with j % 2: sample 1 has "Date-1", sample 2 "Date-0". Neighbouring
      // samples differ, so a shift by one place shows up.
      for (int j = 1; j <= kSamples; ++j)
        column.Values[j] = std::string(heading) + "-" + std::to_string(j % 2);
    }
  }
  return d;
}

Method Centred() {
  Method m;
  m.scaling = Method::Scaling::Centre;
  return m;
}

// A block route of blocks of two samples keeping two factors, as a large table's
// compact run would.
PcaOptions Blocks() {
  PcaOptions options;
  options.Components = 2;
  options.KeepData = false;
  options.Tuning.blockRows = 2;
  return options;
}

TEST(DescriptorColumns, EveryAnalysisPathKeepsThemForTheSamplesUsed) {
  const DataSet data = Table(true);
  PcaOptions classic;
  PcaOptions method;
  method.Analysis = Centred();
  const struct {
    const char* path;
    PcaComputation computed;
  } cases[] = {
      {"classic", ComputePca(data, classic)},
      {"method", ComputePca(data, method)},
      {"blocks", RunBlockRoute(DataSetSource(data), Centred(), Blocks(), Progress{})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(c.computed.Outcome, PcaOutcome::Converged);
    const PcaResult& r = c.computed.Result;
    ASSERT_EQ(r.DescriptorColumns.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(r.DescriptorColumns[k].Heading, data.DescriptorColumns[k].Heading);
      // Samples 1..NumSamples, as the four descriptors: not the read's slots.
      ASSERT_EQ(r.DescriptorColumns[k].Values.size(), r.FileNames.size());
      ASSERT_EQ(r.DescriptorColumns[k].Values.size(), kSamples + 1u);
      for (int j = 0; j <= kSamples; ++j)
        EXPECT_EQ(r.DescriptorColumns[k].Values[j], data.DescriptorColumns[k].Values[j]);
    }
  }
}

TEST(DescriptorColumns, TheReportIsTheSameWithOrWithoutThem) {
  ScratchDir dir;
  for (bool method : {false, true}) {
    std::string reports[2];
    for (bool withColumns : {false, true}) {
      DataSet data = Table(withColumns);
      data.DataPath = dir.Path("table.dat");
      CalculateRequest request;
      if (method) request.Pca.Analysis = Centred();
      // The two reports go to files of different names, so they can be equal only if a report does
      // not contain its own file name. The data path is the same for both.
      request.ReportPath = dir.Path(withColumns ? "with.out" : "without.out");
      ASSERT_EQ(RunCalculate(data, request).Outcome, PcaOutcome::Converged);
      reports[withColumns] = ReadWholeFile(*request.ReportPath);
    }
    // Two empty reports would also compare equal, so one is checked for content first.
    EXPECT_FALSE(reports[0].empty());
    EXPECT_EQ(reports[0], reports[1]) << (method ? "method" : "classic");
  }
}

// The first match wins: "date" finds column 0, although column 2 is spelled exactly so. A part of
// a heading ("Dat") and an empty text find nothing, which is reported as -1.
TEST(DescriptorColumns, HeadingsMatchWithoutRegardToLetterCase) {
  std::vector<DescriptorColumn> columns(3);
  columns[0].Heading = "Date";
  columns[1].Heading = "Polarit\xC3\xA4t";  // bytes beyond ASCII compare as they are
  columns[2].Heading = "date";
  const struct {
    const char* typed;
    int found;
  } cases[] = {
      {"Date", 0}, {"DATE", 0}, {"date", 0}, {"polarit\xC3\xA4t", 1}, {"POLARIT\xC3\x84T", -1},
      {"Dat", -1}, {"", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(FindDescriptorColumn(columns, c.typed), c.found) << c.typed;
}

}  // namespace
}  // namespace vantor
