#include "analysis/report_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "analysis/number_cell.h"
#include "numeric/errors.h"
#include "numeric/side_thread.h"

namespace vantor {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr std::size_t kFlushThreshold = 1 << 16;

// The code of a failed write when the file is no longer open ("File not open").
constexpr int kFileNotOpen = 103;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlankCells = "\t \t \t \t";

// Sample tables of at least this many cells are formatted on two threads.
constexpr long kSplitCells = 1L << 16;

[[noreturn]] void RaiseCreateError(int errnum) {
  // A missing folder on the way to the file is a bad file name, not a missing
  // file: the file is about to be created.
  if (errnum == ENOENT) throw EInOutError(kInvalidFilename);
  throw InOutErrorFromErrno(errnum);
}

}  // namespace

ReportFile::ReportFile(const std::string& path) {
  do {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) RaiseCreateError(errno);
  buffer_.reserve(kFlushThreshold + 4096);
}

ReportFile::~ReportFile() {
  if (fd_ < 0) return;
  // Reached by an exception from outside the file: keep what was written so far,
  // as far as the system lets us, and release the descriptor.
  try {
    Flush();
  } catch (const EInOutError&) {
  }
  if (fd_ >= 0) ::close(fd_);
}

void ReportFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw EInOutError(kFileNotOpen);
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void ReportFile::WriteNumberCell(double value) {
  if (fd_ < 0) throw EInOutError(kFileNotOpen);
  AppendNumberCell(buffer_, value);
  buffer_.push_back('\t');
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void ReportFile::EndLine() {
  Write(kLineEnd);
}

void ReportFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // write() returns 0 for a regular file only when nothing more fits.
      int errnum = n < 0 ? errno : ENOSPC;
      buffer_.clear();
      ::close(fd_);
      fd_ = -1;
      throw InOutErrorFromErrno(errnum);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void ReportFile::Close() {
  if (fd_ < 0) throw EInOutError(kFileNotOpen);
  Flush();
  int fd = fd_;
  fd_ = -1;
  // The descriptor is released even when close reports an error, so no retry.
  if (::close(fd) != 0 && errno != EINTR) throw InOutErrorFromErrno(errno);
}

void WriteVectorLine(ReportFile& file, const std::string& title, const TVector& values, int n) {
  file.EndLine();
  file.Write(title);
  file.Write(kBlankCells);
  for (int i = 1; i <= n; ++i)
    file.WriteNumberCell(values[i]);
  file.EndLine();
}

namespace {

void WriteNames(ReportFile& file, const TStrVector& names, int n) {
  for (int j = 1; j <= n; ++j) {
    file.Write(names[j]);
    file.Write("\t");
  }
}

}  // namespace

void WriteSampleTable(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                      const TStrVector& fileNames, const TStrVector& ions,
                      const TStrVector& samples, const TStrVector& comments, const TMatrix& matrix,
                      int numSamples, int numColumns) {
  file.EndLine();
  file.Write(title);
  file.EndLine();
  file.Write("Filename\tIon\tSample\tComment\t");
  WriteNames(file, columnNames, numColumns);
  file.EndLine();
  auto writeRows = [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      for (const TStrVector* descriptor : {&fileNames, &ions, &samples, &comments}) {
        file.Write((*descriptor)[i]);
        file.Write("\t");
      }
      for (int j = 1; j <= numColumns; ++j)
        file.WriteNumberCell(matrix[j][i]);
      file.EndLine();
    }
  };
  if (static_cast<long>(numSamples) * numColumns < kSplitCells) {
    writeRows(1, numSamples);
    return;
  }
  // A large table: the second core formats the later half of the rows into
  // memory while this thread writes the first half; the bytes and their order
  // in the file are the same.
  const int split = numSamples / 2;
  std::string later;
  RunSideBySide(
      [&] {
        later.reserve(static_cast<std::size_t>(numSamples - split) * (numColumns + 4) * 11);
        for (int i = split + 1; i <= numSamples; ++i) {
          for (const TStrVector* descriptor : {&fileNames, &ions, &samples, &comments}) {
            later.append((*descriptor)[i]);
            later.push_back('\t');
          }
          for (int j = 1; j <= numColumns; ++j) {
            AppendNumberCell(later, matrix[j][i]);
            later.push_back('\t');
          }
          later.append(kLineEnd);
        }
      },
      [&] { writeRows(1, split); });
  file.Write(later);
}

void WriteFactorTable(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                      const TStrVector& rowNames, const TMatrix& matrix, int n) {
  file.EndLine();
  file.Write(title);
  file.EndLine();
  file.Write("Factor");
  file.Write(kBlankCells);
  WriteNames(file, columnNames, n);
  file.EndLine();
  for (int i = 1; i <= n; ++i) {
    file.Write(rowNames[i]);
    file.Write(kBlankCells);
    for (int k = 1; k <= n; ++k)
      file.WriteNumberCell(matrix[i][k]);
    file.EndLine();
  }
}

}  // namespace vantor
