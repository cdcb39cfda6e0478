// The row writer at several thread counts: the bytes of a run on one thread in
// every shape (fewer rows than threads, one round, several rounds with a short
// last one), and the error of the earliest failing row wherever it lies.
#include "analysis/output/row_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/scratch_dir.h"

namespace vantor {

namespace {

// Rows of different lengths, so that a piece joined out of place or twice shows.
void FormatRow(int row, std::string& out) {
  out += std::to_string(row);
  for (int k = 0; k < row % 7; ++k)
    out += "\t" + std::to_string(row * 31 + k);
  out += "\r\n";
}

std::string Expected(int first, int last) {
  std::string text = "head\r\n";
  for (int i = first; i <= last; ++i)
    FormatRow(i, text);
  return text;
}

struct Table {
  int first, last;
  long cellsPerRow;  // as declared to the writer, which splits by it
};

TEST(RowWriter, TheBytesOfOneThreadAtEveryThreadCount) {
  ScratchDir dir;
  const std::string path = dir.Path("rows.out");
  // Below the split; fewer rows than threads; one round; several rounds.
  for (const Table t : {Table{1, 1, 10}, Table{1, 40, 100}, Table{1, 5, 20000}, Table{3, 1000, 300},
                        Table{1, 4001, 1000}}) {
    for (int threads : {1, 2, 7}) {
      SCOPED_TRACE(testing::Message()
                   << "rows " << t.first << ".." << t.last << ", " << threads << " threads");
      {
        ReportFile file(path);
        file.Write("head\r\n");
        WriteRows(file, t.first, t.last, t.cellsPerRow, FormatRow, Parallelism{threads});
        file.Close();
      }
      EXPECT_EQ(ReadWholeFile(path), Expected(t.first, t.last));
    }
  }
}

TEST(RowWriter, TheEarliestFailingRowsErrorLeavesNoFile) {
  ScratchDir dir;
  const std::string path = dir.Path("rows.out");
  auto failing = [](int row, std::string& out) {
    if (row == 1500 || row == 1800) throw std::runtime_error("row " + std::to_string(row));
    FormatRow(row, out);
  };
  for (int threads : {1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    try {
      ReportFile file(path);
      WriteRows(file, 1, 4001, 1000, failing, Parallelism{threads});
      file.Close();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "row 1500");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace

}  // namespace vantor
