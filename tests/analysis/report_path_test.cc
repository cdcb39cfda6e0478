#include "analysis/output/report_path.h"

#include <gtest/gtest.h>

namespace vantor {

TEST(ReportPathFor, ReplacesTheFileNamesLastExtension) {
  struct Case {
    const char* data;
    const char* report;
  } cases[] = {
      {"/data/run1.dat", "/data/run1.out"},
      {"/data/run.1.dat", "/data/run.1.out"},
      // The two polarities of one measurement get two reports.
      {"RuPt.pos.dat", "RuPt.pos.out"},
      {"RuPt.neg.dat", "RuPt.neg.out"},
      {"ions.dat", "ions.out"},
      {"/my.data/run1.dat.bak", "/my.data/run1.dat.out"},
      {"/my.data/run1.dat", "/my.data/run1.out"},
      {"/home/ann.lee/run1.dat", "/home/ann.lee/run1.out"},
      {"/data/run1", "/data/run1.out"},
      {"/my.data/run1", "/my.data/run1.out"},
      {"run1.txt", "run1.out"},
      {"run1", "run1.out"},
      {"", ".out"},
      // A name that starts with its point keeps only the folder, as the rule reads.
      {"/data/.hidden", "/data/.out"},
      {"./run1", "./run1.out"},
      {"../x.y/run1", "../x.y/run1.out"},
      // A data file named like its report gives itself; CheckReportTarget refuses it.
      {"/data/.out", "/data/.out"},
      {"sample.out", "sample.out"},
      // No file name at all: the report lands in that folder as ".out".
      {"/data/", "/data/.out"},
      {"/data/run1.out", "/data/run1.out"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportPathFor(c.data), c.report) << c.data;
}

}  // namespace vantor
