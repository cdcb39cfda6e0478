#include "analysis/output/report_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "analysis/output/atomic_file.h"
#include "analysis/output/number_cell.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report_target.h"
#include "analysis/output/row_writer.h"
#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr std::size_t kFlushThreshold = 1 << 16;

// The code of a failed write when the file is no longer open ("File not open").
constexpr int kFileNotOpen = 103;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlankCells = "\t \t \t \t";

[[noreturn]] void RaiseCreateError(int errnum) {
  // A missing folder on the way to the file is a bad file name, not a missing
  // file: the file is about to be created.
  if (errnum == ENOENT) throw EInOutError(kInvalidFilename);
  throw InOutErrorFromErrno(errnum);
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

// Where the bytes go: a new file that replaces the old report when it is put in
// place, or standard output ("-"), which has no file to replace.
class ReportFile::Sink {
 public:
  explicit Sink(const std::string& path) {
    if (path == kStandardOutputPath) {
      output_ = ::dup(STDOUT_FILENO);
      if (output_ < 0) throw InOutErrorFromErrno(errno);
      return;
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0) {
      // A folder standing where the file should go refuses access, even to root.
      if (S_ISDIR(info.st_mode)) throw EInOutError(kFileAccessDenied);
      if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        throw ReportNotAFileError(path, info.st_mode);
      }
      if (S_ISREG(info.st_mode)) {
        // A report the user may not write stays as it is, as it did when reports
        // were written in place; the probe changes nothing.
        int probe = OpenRetrying(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) RaiseCreateError(errno);
        ::close(probe);
      }
    }
    file_ = std::make_unique<AtomicFile>(path);
  }
  ~Sink() {
    if (output_ >= 0) ::close(output_);
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void Write(std::string_view bytes) {
    if (file_) return file_->Write(bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(output_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw InOutErrorFromErrno(n < 0 ? errno : ENOSPC);
      done += static_cast<std::size_t>(n);
    }
  }

  // The written file, to be put in place by the caller; null for standard output.
  std::unique_ptr<AtomicFile> TakeFile() { return std::move(file_); }

  void Commit() {
    if (file_) return file_->Commit();
    int fd = output_;
    output_ = -1;
    // The descriptor is released even when close reports an error, so no retry.
    if (::close(fd) != 0 && errno != EINTR) throw InOutErrorFromErrno(errno);
  }

 private:
  std::unique_ptr<AtomicFile> file_;
  int output_ = -1;
};

ReportFile::ReportFile(const std::string& path) : ReportFile(path, Progress{}, 0) {}

ReportFile::ReportFile(const std::string& path, Progress progress, std::uint64_t expectedBytes)
    : sink_(std::make_unique<Sink>(path)),
      progress_(std::move(progress)),
      expected_(expectedBytes) {
  buffer_.reserve(kFlushThreshold + 4096);
}

// Destroying the sink without Commit discards the new report.
ReportFile::~ReportFile() = default;

void ReportFile::Write(std::string_view bytes) {
  if (!sink_) throw EInOutError(kFileNotOpen);
  if (bytes.size() >= kFlushThreshold) {
    // A long piece (the later half of a table) goes to the file as it is: a copy
    // would cost as much again in fresh memory as the piece itself.
    Flush();
    Send(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void ReportFile::WriteNumberCell(double value) {
  if (!sink_) throw EInOutError(kFileNotOpen);
  AppendNumberCell(buffer_, value);
  buffer_.push_back('\t');
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void ReportFile::EndLine() {
  Write(kLineEnd);
}

void ReportFile::Send(std::string_view bytes) {
  try {
    if (progress_.callback) {
      const double done =
          expected_ > 0 ? std::min(1.0, static_cast<double>(written_) / expected_) : 0.0;
      progress_.Check(ProgressStage::Writing, done);
    }
    sink_->Write(bytes);
    written_ += bytes.size();
  } catch (...) {
    buffer_.clear();
    sink_.reset();
    throw;
  }
}

void ReportFile::Flush() {
  Send(buffer_);
  buffer_.clear();
}

void ReportFile::Close(OutputSet* outputs) {
  if (!sink_) throw EInOutError(kFileNotOpen);
  Flush();
  std::unique_ptr<Sink> sink = std::move(sink_);
  if (outputs != nullptr) {
    if (std::unique_ptr<AtomicFile> file = sink->TakeFile()) return outputs->Add(std::move(file));
  }
  sink->Commit();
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

void WriteSampleTableHead(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                          int numColumns) {
  file.EndLine();
  file.Write(title);
  file.EndLine();
  file.Write("Filename\tIon\tSample\tComment\t");
  WriteNames(file, columnNames, numColumns);
  file.EndLine();
}

void AppendSampleTableRow(std::string& out, const std::string& fileName, const std::string& ion,
                          const std::string& sample, const std::string& comment,
                          const double* values, std::ptrdiff_t stride, int numColumns) {
  for (const std::string* descriptor : {&fileName, &ion, &sample, &comment}) {
    out.append(*descriptor);
    out.push_back('\t');
  }
  for (int j = 0; j < numColumns; ++j) {
    AppendNumberCell(out, values[j * stride]);
    out.push_back('\t');
  }
  out.append(kLineEnd);
}

void WriteSampleTable(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                      const TStrVector& fileNames, const TStrVector& ions,
                      const TStrVector& samples, const TStrVector& comments, const TMatrix& matrix,
                      int numSamples, int numColumns) {
  WriteSampleTableHead(file, title, columnNames, numColumns);
  WriteRows(file, 1, numSamples, numColumns, [&](int i, std::string& out) {
    for (const TStrVector* descriptor : {&fileNames, &ions, &samples, &comments}) {
      out.append((*descriptor)[i]);
      out.push_back('\t');
    }
    for (int j = 1; j <= numColumns; ++j) {
      AppendNumberCell(out, matrix[j][i]);
      out.push_back('\t');
    }
    out.append(kLineEnd);
  });
}

void WriteFactorTable(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                      const TStrVector& rowNames, const TMatrix& matrix, int numRows,
                      int numColumns) {
  file.EndLine();
  file.Write(title);
  file.EndLine();
  file.Write("Factor");
  file.Write(kBlankCells);
  WriteNames(file, columnNames, numColumns);
  file.EndLine();
  WriteRows(file, 1, numRows, numColumns, [&](int i, std::string& out) {
    out.append(rowNames[i]);
    out.append(kBlankCells);
    for (int k = 1; k <= numColumns; ++k) {
      AppendNumberCell(out, matrix[i][k]);
      out.push_back('\t');
    }
    out.append(kLineEnd);
  });
}

}  // namespace vantor
