// vantor-pca's choice of the streaming path: a table that fits the memory
// limit keeps the run in memory; beyond it, or with --streaming, the table is
// read in passes, the summary says so in one line, and the report and every
// table are the bytes of the run in memory (a tall table, whose run in memory
// takes the block route). What needs the table held is refused on that path,
// as a usage error with --streaming and before anything is written beyond the
// limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analysis/output/result_tables.h"
#include "data/memory_budget.h"
#include "tests/cli/process.h"

namespace vantor {
namespace {

void WriteTable(const std::filesystem::path& path, int samples, int variables) {
  std::mt19937_64 rng(9);
  std::normal_distribution<double> normal;
  std::ofstream text(path, std::ios::binary);
  text << "streaming path\n" << variables << "\n";
  for (int v = 1; v <= variables; ++v)
    text << "m" << v << "\n";
  text << samples << "\n";
  for (int j = 0; j < samples; ++j) {
    const double a = normal(rng), b = normal(rng);
    for (int v = 0; v < variables; ++v)
      text << (v ? " " : "")
           << std::max(1.0, 500 + 40 * a * (v % 3) + 25 * b * (v % 4) + 5 * normal(rng));
    text << "\n";
  }
}

TEST(StreamingPath, BeyondTheLimitTheTableIsStreamedToTheSameBytes) {
  ScratchProcessFolder folder;
  const int samples = 20000, variables = 30;
  WriteTable(folder.File("t.txt"), samples, variables);
  // Between what the run in memory and what the streaming run need.
  const std::uint64_t limit =
      (EstimateAnalysisBytes(samples, variables) + EstimateStreamingBytes(variables, 2048)) / 2;
  ASSERT_GT(EstimateAnalysisBytes(samples, variables), limit);
  const std::vector<std::string> method = {"--scaling", "poisson", "--sample-norm", "total"};
  const struct {
    const char* what;
    std::vector<std::string> options;
    const char* line;  // of the summary; empty: none beginning "Streaming:"
  } runs[] = {
      {"in memory", {}, ""},
      {"beyond the limit",
       {"--memory-limit", std::to_string(limit)},
       "Streaming: the table's analysis in memory would need about "},
      {"--streaming",
       {"--streaming"},
       "Streaming: --streaming asked for it; the samples were "
       "read in 3 passes and never held, and the report is the "
       "compact one"},
  };
  std::vector<std::string> bytes[3];
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(runs[r].what);
    const std::string dir = "out" + std::to_string(r);
    std::filesystem::create_directory(folder.File(dir));
    std::vector<std::string> args = method;
    args.insert(args.end(), runs[r].options.begin(), runs[r].options.end());
    for (const std::string& a :
         {std::string("--report"), std::string("compact"), std::string("--tables"), dir,
          std::string("-o"), dir + "/r.out", std::string("t.txt")})
      args.push_back(a);
    const ProcessOutcome o = folder.Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::size_t at = o.out.find("Streaming:");
    if (*runs[r].line == 0) {
      EXPECT_EQ(at, std::string::npos) << o.out;
    } else {
      ASSERT_NE(at, std::string::npos) << o.out;
      EXPECT_EQ(o.out.compare(at, std::string(runs[r].line).size(), runs[r].line), 0) << o.out;
    }
    for (const char* name :
         {"r.out", kEigenvaluesTableName, kLoadingsTableName, kScoresTableName, kOutlierTableName})
      bytes[r].push_back(ReadBytes(folder.File(dir + "/" + name)));
  }
  for (int r = 1; r < 3; ++r)
    for (std::size_t f = 0; f < bytes[0].size(); ++f) {
      EXPECT_FALSE(bytes[0][f].empty());
      EXPECT_TRUE(bytes[r][f] == bytes[0][f]) << runs[r].what << ", file " << f;
    }
}

TEST(StreamingPath, WhatNeedsTheTableHeldIsRefused) {
  ScratchProcessFolder folder;
  const int samples = 20000, variables = 12;
  WriteTable(folder.File("t.txt"), samples, variables);
  const std::string limit = std::to_string(
      (EstimateAnalysisBytes(samples, variables) + EstimateStreamingBytes(variables, 2048)) / 2);
  std::filesystem::create_directory(folder.File("plots"));
  WriteBytes(folder.File("t.regions.json"),
             R"({"format": "vantor-regions", "version": 1, "regions": [)"
             R"({"name": "a", "shape": "rectangle", "points": [[0.5, 0.5], [2.5, 2.5]]}]})");
  for (const std::vector<std::string>& held : {std::vector<std::string>{"--plots", "plots"},
                                               {"--report", "full"},
                                               {"--save-model", "m.json", "--scaling", "unit"},
                                               {"--regions", "t.regions.json"}}) {
    SCOPED_TRACE(held.front());
    std::vector<std::string> args = held;
    for (const char* a : {"--streaming", "-o", "r.out", "t.txt"})
      args.push_back(a);
    const ProcessOutcome forced = folder.Run(args);
    EXPECT_EQ(forced.status, 2);
    EXPECT_NE(forced.err.find(held.front() + (held.front() == "--report" ? " full" : "") +
                              " cannot be used with --streaming: it needs the table held"),
              std::string::npos)
        << forced.err;
    // Beyond the limit: refused before a pass, nothing written.
    args = held;
    for (const std::string& a : {std::string("--memory-limit"), limit, std::string("-o"),
                                 std::string("r.out"), std::string("t.txt")})
      args.push_back(a);
    const ProcessOutcome beyond = folder.Run(args);
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find(" needs the table held, and this run reads it in passes (the "
                              "table's analysis in memory would need about "),
              std::string::npos)
        << beyond.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("r.out")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("plots")));
  }
}

}  // namespace
}  // namespace vantor
