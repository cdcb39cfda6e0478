/*
 * Exercises LoadReportBytes at its edges: paths that are not regular files, and files whose size
 * lies around kReportViewLimit. The first must end in EFOpenError; the second must give back
 * either the whole file or its first kReportViewLimit bytes followed by a note. Each test makes
 * its inputs in a QTemporaryDir, which removes them when the test ends.
 */
#include "ui/report_loading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <string>

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

TEST(LoadReportBytes, NoFilesAreRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const std::string fifo = (dir.path() + "/r.out").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would hang
  // Unlike the pipe, /dev/zero opens at once but has no end, so reading it until end of file would
  // never finish.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    try {
      LoadReportBytes(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const EFOpenError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". Not a regular file");
    }
  }
}

TEST(LoadReportBytes, ALargeReportIsShownUpToTheLimitWithANote) {
  QTemporaryDir dir;
  struct Case {
    std::size_t size;
    bool cut;
  } cases[] = {{kReportViewLimit - 1, false},
               {kReportViewLimit, false},
               {kReportViewLimit + 1, true},
               {kReportViewLimit + 4096, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = (dir.path() + "/big.out").toStdString();
    // A sparse file: the size without the writing. Its last byte marks the end.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Truncating to one byte less than the size leaves room for the 'Z'. With kReportViewLimit + 1
    // it lands at index kReportViewLimit, the first byte that must be dropped.
    ASSERT_EQ(::ftruncate(::fileno(file), static_cast<off_t>(c.size - 1)), 0);
    // ftruncate does not move the stream's position; without this seek the 'Z' would overwrite
    // byte 0 and the file would stay one byte short.
    ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
    std::fputc('Z', file);
    std::fclose(file);
    const std::string bytes = LoadReportBytes(path);
    if (c.cut) {
      const std::string note = kReportViewCutNote;
      ASSERT_EQ(bytes.size(), kReportViewLimit + note.size());
      EXPECT_EQ(bytes.substr(kReportViewLimit), note);
      EXPECT_EQ(bytes[kReportViewLimit - 1], '\0');
    } else {
      ASSERT_EQ(bytes.size(), c.size);
      EXPECT_EQ(bytes.back(), 'Z');
    }
  }
}

}  // namespace

}  // namespace vantor
