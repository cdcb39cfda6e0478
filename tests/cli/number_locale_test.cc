// A run of the command line's steps under a locale whose decimal point is a
// comma, with no "C" setting made: the options, the read, Prepare data, a
// classic and a method Calculate, the summary, the outlier lines and a saved
// model written and read back all give the bytes of a run under the "C"
// locale, with ".".
#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/compute/result_outliers.h"
#include "analysis/models/model_file.h"
#include "analysis/run/commands.h"
#include "cli/options.h"
#include "cli/outlier_summary.h"
#include "cli/summary.h"
#include "data/readers.h"
#include "tests/support/scratch_dir.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCommaLocale = "de_DE.UTF-8";

Options Parse(std::vector<std::string> args, const std::string& dataFile) {
  args.insert(args.begin(), "vantor-pca");
  args.push_back(dataFile);
  std::vector<const char*> argv;
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// What vantor-pca prints and writes for `args` on the data file, as one text.
std::string RunCommandLine(const std::vector<std::string>& args, const std::string& dataFile,
                           const ScratchDir& dir) {
  const Options options = Parse(args, dataFile);
  DataSet data;
  data.DataPath = options.DataFile;
  ReadOptions reading;
  reading.decimalSeparator = options.DecimalSeparator.value_or('.');
  ReadDataFile(data, reading);
  std::vector<DroppedVariables> dropped;
  if (options.RunsPrepare()) {
    const PrepareChoice choice{options.SdLimit.value_or(kCalculateSDLimit), options.LogTransform};
    PreparedData prepared = RunPrepare(data, choice, PrepareStepName(choice));
    data = std::move(prepared.Data);
    dropped.push_back(std::move(prepared.Dropped));
  }
  const int varsRead = data.NumVars;
  CalculateRequest request;
  request.Pca.NormaliseSD = options.NormaliseSD;
  request.Pca.Analysis = options.Analysis;
  request.Pca.Decompose = options.Decompose;
  request.ReportPath = dir.Path("report.out");
  const PcaComputation computed = RunCalculate(data, request);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  const PcaResult& result = computed.Result;
  dropped.insert(dropped.end(), result.Dropped.begin(), result.Dropped.end());

  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  PrintSummary(out, result, varsRead, dropped);
  std::string model;
  if (!OutliersUnavailable(result)) {
    const OutlierReport outliers = ComputeOutliers(result, std::nullopt);
    PrintOutlierSummary(out, outliers.Components, result.FileNames, outliers.Table);
    // --save-model, and the model read back as --apply reads it.
    if (result.Preprocessing) {
      model = ModelToJson(ModelFromResult(result, outliers.Components));
      model += ModelToJson(ModelFromJson(model, "model.json"));
    }
  }
  std::fclose(out);
  std::string all(text, size);
  std::free(text);
  return all + ReadWholeFile(dir.Path("report.out")) + model;
}

// "" when the texts agree, else the first line where they part.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t from = 0;
  for (int line = 1;; ++line) {
    const std::size_t endA = a.find('\n', from), endB = b.find('\n', from);
    const std::string lineA = a.substr(from, endA == std::string::npos ? endA : endA - from);
    const std::string lineB = b.substr(from, endB == std::string::npos ? endB : endB - from);
    if (lineA != lineB) return "line " + std::to_string(line) + ": " + lineA + " | " + lineB;
    if (endA == std::string::npos || endB == std::string::npos)
      return endA == endB ? "" : "line " + std::to_string(line) + ": one text ends";
    from = endA + 1;
  }
}

TEST(NumberLocale, ACommaLocaleChangesNoByteOfARun) {
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "VANTOR_SOURCE_DIR is not set";
  ScratchDir dir;
  const std::string dataFile = dir.Path("ions.dat");
  fs::copy_file(fs::path(root) / "examples/ions.dat", dataFile);
  const std::vector<std::vector<std::string>> runs = {
      {"--sd-limit", "0.05", "--log"},
      {"--sample-norm", "total", "--transform", "log:0.5", "--scaling", "pareto", "--sd-limit",
       "0.0001"},
  };
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  std::vector<std::string> inC;
  for (const auto& args : runs)
    inC.push_back(RunCommandLine(args, dataFile, dir));

  if (std::setlocale(LC_ALL, kCommaLocale) == nullptr)
    GTEST_SKIP() << kCommaLocale << " is not installed";
  // The locale is in force: the C library itself now writes a comma.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%g", 0.5);
  EXPECT_STREQ(probe, "0,5");
  std::vector<std::string> inComma;
  for (const auto& args : runs)
    inComma.push_back(RunCommandLine(args, dataFile, dir));
  std::setlocale(LC_ALL, "C");

  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(runs[k][0]);
    EXPECT_EQ(FirstDifference(inComma[k], inC[k]), "");
  }
  // The texts that went through the changed conversions, as the "C" run wrote them.
  EXPECT_NE(inC[0].find("Dropped by Prepare data (S.D. limit 0.05, log transform)"),
            std::string::npos);
  EXPECT_NE(inC[0].find("F1 "), std::string::npos);
  EXPECT_NE(inC[1].find("log10(x + 0.5)"), std::string::npos);
  EXPECT_NE(inC[1].find("\"logOffset\": 0.5"), std::string::npos);
}

}  // namespace

}  // namespace vantor
