#include "analysis/output/report_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "analysis/output/number_cell.h"
#include "data/file_errors.h"
#include "numeric/errors.h"
#include "tests/support/error_checks.h"
#include "tests/support/scratch_dir.h"

namespace vantor {

namespace {

// What the writer calls in `body` leave in a fresh file.
std::string Written(const std::function<void(ReportFile&)>& body) {
  ScratchDir dir;
  std::string path = dir.File("report.out");
  ReportFile file(path);
  body(file);
  file.Close();
  return ReadWholeFile(path);
}

TEST(ReportWriters, VectorLine) {
  // The lists count from 1, so 99.0 is filler that must not appear, and a count of 3 takes
  // values[1] to values[3]. -0.00004 rounds to zero at four decimals but keeps its sign; 1e40
  // comes out with an exponent.
  TVector values = {99.0, 2.5, -0.00004, 1e40};
  EXPECT_EQ(Written([&](ReportFile& f) { WriteVectorLine(f, "Mean", values, 3); }),
            "\r\nMean\t \t \t \t    2.5000\t   -0.0000\t 1.0E+0040\t\r\n");
  // A count of 0 still writes the label and the three blank cells.
  EXPECT_EQ(Written([&](ReportFile& f) { WriteVectorLine(f, "SD", values, 0); }),
            "\r\nSD\t \t \t \t\r\n");
}

TEST(ReportWriters, SampleTableListsTheMatrixTransposed) {
  TStrVector names = {"", "Na+", ""};  // an empty name still gets its tab
  TStrVector files = {"", "a", "f2"}, ions = {"", "b", "i2"}, samples = {"", "c", "s2"},
             comments = {"", "d", "c2"};
  // Sample 1 takes one value from each column, m[1][1] = 1.5 and m[2][1] = -0.25. The last value
  // needs 12 characters and widens its cell instead of being cut.
  TMatrix m = {{0, 0, 0}, {0, 1.5, 3}, {0, -0.25, 1234567.891}};  // [column][sample]
  EXPECT_EQ(Written([&](ReportFile& f) {
              WriteSampleTable(f, "Input data", names, files, ions, samples, comments, m, 2, 2);
            }),
            "\r\nInput data\r\n"
            "Filename\tIon\tSample\tComment\tNa+\t\t\r\n"
            "a\tb\tc\td\t    1.5000\t   -0.2500\t\r\n"
            "f2\ti2\ts2\tc2\t    3.0000\t1234567.8910\t\r\n");
  TStrVector empty = {"", "", ""};
  // Counts of 1 and 1 print m[1][1] alone although the matrix holds more. The four empty
  // descriptors keep their tabs, so the number stays in the fifth column.
  EXPECT_EQ(Written([&](ReportFile& f) {
              WriteSampleTable(f, "Scaled data", names, empty, empty, empty, empty, m, 1, 1);
            }),
            "\r\nScaled data\r\nFilename\tIon\tSample\tComment\tNa+\t\r\n\t\t\t\t    1.5000\t\r\n");
}

TEST(ReportWriters, FactorTableWritesRowsAsTheyStand) {
  TStrVector vars = {"", "A", "B"}, factors = {"", "F1", "F2"};
  // Here the first index is the printed row, unlike in the sample table: m[1] becomes the F1 line.
  // Nan and -Inf are padded to the same ten characters as numbers.
  TMatrix m = {
      {0, 0, 0}, {0, 0.5, -0.0}, {0, std::nan(""), -std::numeric_limits<double>::infinity()}};
  EXPECT_EQ(
      Written([&](ReportFile& f) { WriteFactorTable(f, "Eigenvectors", vars, factors, m, 2, 2); }),
      "\r\nEigenvectors\r\n"
      "Factor\t \t \t \tA\tB\t\r\n"
      "F1\t \t \t \t    0.5000\t   -0.0000\t\r\n"
      "F2\t \t \t \t       Nan\t      -Inf\t\r\n");
}

TEST(ReportFile, ReplacesALongerOlderFile) {
  ScratchDir dir;
  std::string path = dir.File("old.out");
  // Far longer than the five bytes written below, so any old tail left behind would show.
  WriteWholeFile(path, std::string(100000, 'x'));
  ReportFile file(path);
  file.Write("new");
  file.EndLine();
  file.Close();
  EXPECT_EQ(ReadWholeFile(path), "new\r\n");
}

TEST(ReportFile, WritesLargeOutputsWhole) {
  ScratchDir dir;
  std::string path = dir.File("big.out");
  std::string expected;
  {
    ReportFile file(path);
    // Cells of ten characters and a tab make 550,000 bytes, enough to expose a piece lost or
    // repeated between writes.
    for (int i = 0; i < 50000; ++i) {
      file.WriteNumberCell(i * 0.5);
      expected += NumberCell(i * 0.5) + "\t";
    }
    file.Close();
  }
  EXPECT_EQ(ReadWholeFile(path), expected);
}

// Counts the descriptors this process has open. The iterator's own one is included in each call,
// so only the difference between two counts means something.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST(ReportFile, CreationFailures) {
  ScratchDir dir;
  std::string plain = dir.File("plain.txt");
  WriteWholeFile(plain, "data");
  ExpectInOutError([&] { ReportFile f(dir.File("missing/report.out")); }, 3, "Invalid filename");
  ExpectInOutError([&] { ReportFile f(plain + "/report.out"); }, 3, "Invalid filename");
  ExpectInOutError([&] { ReportFile f(""); }, 3, "Invalid filename");
  // A folder standing where the file should go refuses access, even to root.
  ExpectInOutError([&] { ReportFile f(dir.Path().string()); }, 5, "File access denied");
  EXPECT_EQ(ReadWholeFile(plain), "data");
}

TEST(ReportFile, ReadOnlyFolderRefusesAccess) {
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  ExpectAccessDenied([&] { ReportFile f(dir.File("report.out")); });
}

// Standard output pointed elsewhere for one test, as a shell redirection does.
class StandardOutputTo {
 public:
  explicit StandardOutputTo(const char* path) : saved_(::dup(STDOUT_FILENO)) {
    // Text still in the stdio buffer belongs to the old standard output and would otherwise go to
    // the new one.
    std::fflush(stdout);
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::close(fd);
    }
  }
  ~StandardOutputTo() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StandardOutputTo(const StandardOutputTo&) = delete;
  StandardOutputTo& operator=(const StandardOutputTo&) = delete;

 private:
  int saved_;
};

// "-" is standard output; a full disk behind it (/dev/full) fails as a file would.
TEST(ReportFile, FullDiskStopsTheWritingAndClosesTheFile) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const StandardOutputTo full("/dev/full");
  // Counted after the redirection, because full holds a saved descriptor until the test ends.
  int before = OpenDescriptors();
  ExpectInOutError(
      [] {
        ReportFile file("-");
        file.Write("line");
        file.EndLine();
        file.Close();
      },
      101, "Disk full");
  // A failure in the middle of a long section, raised by the buffered writer.
  ExpectInOutError(
      [] {
        ReportFile file("-");
        // One element more than the count, as index 0 is skipped. The line comes to about 2.2
        // million bytes, so the error arises during the writing, without a Close.
        TVector values(200001, 1.0);
        WriteVectorLine(file, "Mean", values, 200000);
      },
      101, "Disk full");
  EXPECT_EQ(OpenDescriptors(), before);
  // After the failure the file is closed: a further write is refused, not attempted.
  ReportFile file("-");
  // Either call may throw, since a short text can wait in the buffer until Close.
  EXPECT_THROW(
      {
        file.Write("x");
        file.Close();
      },
      EInOutError);
  // Code 103 in place of 101 tells a closed file from another attempt on the full device.
  ExpectInOutError([&] { file.Write("y"); }, 103, "I/O error 103");
}

TEST(ReportFile, AnExceptionFromOutsideLeavesNoPartialReport) {
  ScratchDir dir;
  std::string path = dir.File("partial.out");
  try {
    ReportFile file(path);
    file.Write("not kept");
    throw std::runtime_error("elsewhere");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // An empty folder also rules out a temporary file left under another name.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ReportFile, NonFilesAtTheReportPathAreRefusedByKind) {
  ScratchDir dir;
  std::string fifo = dir.File("pipe.out");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing normally waits for a reader, so a plain open would hang the test
  // here.
  ExpectInOutError([&] { ReportFile f(fifo); }, kFileAccessDenied,
                   "Cannot write the report to \"" + fifo + "\": it is a FIFO, not a regular file");
  struct stat info;
  // The refused FIFO must still stand there, neither removed nor replaced by a regular file.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace

}  // namespace vantor
