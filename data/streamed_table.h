// A data file, tabbed or plain, read a block of samples at a time and never
// whole, for an analysis beyond memory (analysis/compute/text_table_source.h).
//
// Opening takes one pass over the file, the index pass: it finds where each
// sample starts (a tabbed sample is a line; a plain one may spread over lines,
// so its values are read to find the next), keeps every sample's descriptors
// and line, and reads every value once with the readers' own code, so that the
// notes (values that are not numbers, short lines) and the errors (a line of
// fewer than four fields, a plain token that does not convert, with the file
// and the line) are those ReadDataFile gives, before any analysis. Read then
// parses the block's samples again from the mapped file, and gives its pages
// back. The values are those of the read in memory; a tabbed file's variables
// are the header's names (a classic-size read's room beyond them is no
// variable, as DataSetSource leaves it out), and the plain format's limits on
// samples and values, which bound memory a read in memory would take, do not
// apply. Memory: 8 bytes a sample for its start, its descriptors' strings
// (4 to 13 a sample) and its line, and one block. A file that changes while it
// is read is EInOutError kReadBeyondEnd, as for ReadDataFile; a cancel
// (ECancelled, stage Reading) is asked in the index pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/read_notes.h"
#include "data/readers.h"

namespace vantor {

class StreamedTable {
 public:
  StreamedTable(const std::string& path, const ReadOptions& options, ReadNotes& notes);
  ~StreamedTable();
  StreamedTable(const StreamedTable&) = delete;
  StreamedTable& operator=(const StreamedTable&) = delete;

  int Samples() const;
  // The variables, 0-based.
  const std::vector<std::string>& VariableNames() const;
  // Every sample's descriptors, descriptor columns and line, 1-based as a data
  // set holds them; no values.
  const DataSet& Descriptors() const;
  // The same, handed over: Descriptors() is empty afterwards.
  DataSet ReleaseDescriptors();
  // Samples first .. first + rows - 1 (0-based) into out[v * rows + i].
  void Read(int first, int rows, double* out) const;

  struct Index;  // the file, its samples' starts and descriptors: readers.cc

 private:
  std::unique_ptr<Index> index_;
};

}  // namespace vantor
