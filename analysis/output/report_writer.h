// The report file and its three section writers.
//
// ReportFile gathers the report in a temporary file next to it (see AtomicFile)
// and only Close() puts it in place, replacing an older report (or a symlink) in
// one step: a failure, an exception from outside or a killed process never leaves
// a partial report, and the older one stays as it was. An existing regular file
// that may not be written is refused as before, a folder too; a FIFO, socket or
// device is refused with a message naming it. The path "-" writes to standard
// output, which has no file to replace. Every
// failure raises EInOutError with the code of the system error ("File access
// denied", "Disk full", "Invalid filename", "I/O error <n>") and the file is
// closed on every way out. Lines end with CR LF; every cell is followed by a tab.
// A progress callback (stage Writing) is asked each time the gathered bytes go
// to the file and once more before the report is put in place; a cancel there
// (ECancelled) discards the new report like any other failure. Close(outputs)
// hands the written file to an output set (output_set.h), which puts it in place
// with the run's other files; its failures are then raised by the set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/file_errors.h"
#include "data/progress.h"
#include "numeric/matrices.h"

namespace vantor {

class OutputSet;

class ReportFile {
 public:
  explicit ReportFile(const std::string& path);  // starts a new report for `path`
  // `expectedBytes`, when known, turns the bytes written into the share done.
  ReportFile(const std::string& path, Progress progress, std::uint64_t expectedBytes);
  ~ReportFile();  // without Close(): discards the new report, the old one stays
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  void Write(std::string_view bytes);
  void WriteNumberCell(double value);  // the number cell and its tab
  void EndLine();                      // CR LF
  // Flushes and puts the report in place, raising on failure; with `outputs`,
  // flushes and leaves the putting in place to them.
  void Close(OutputSet* outputs = nullptr);

 private:
  class Sink;
  void Send(std::string_view bytes);
  void Flush();
  std::unique_ptr<Sink> sink_;  // null once closed or failed
  std::string buffer_;
  Progress progress_;
  std::uint64_t expected_ = 0;
  std::uint64_t written_ = 0;
};

// An empty line, then the title, "\t \t \t \t" and one number cell per value 1..n.
void WriteVectorLine(ReportFile& file, const std::string& title, const TVector& values, int n);

// An empty line, the title, the header "Filename\tIon\tSample\tComment\t" and the
// column names, then per sample its four descriptors and matrix[1..numColumns][sample].
void WriteSampleTable(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                      const TStrVector& fileNames, const TStrVector& ions,
                      const TStrVector& samples, const TStrVector& comments, const TMatrix& matrix,
                      int numSamples, int numColumns);

// WriteSampleTable's parts, for a writer that sees the samples a row at a time:
// the empty line, the title and the header; then one sample's line (its four
// descriptors and values[0], values[stride], ... of numColumns columns).
void WriteSampleTableHead(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                          int numColumns);
void AppendSampleTableRow(std::string& out, const std::string& fileName, const std::string& ion,
                          const std::string& sample, const std::string& comment,
                          const double* values, std::ptrdiff_t stride, int numColumns);

// An empty line, the title, the header "Factor\t \t \t \t" and the column names
// 1..numColumns, then per row 1..numRows its name, "\t \t \t \t" and
// matrix[row][1..numColumns].
void WriteFactorTable(ReportFile& file, const std::string& title, const TStrVector& columnNames,
                      const TStrVector& rowNames, const TMatrix& matrix, int numRows,
                      int numColumns);

}  // namespace vantor
