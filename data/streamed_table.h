// A data file, tabbed or plain, read a block of samples at a time and never
// whole, for an analysis beyond memory (analysis/compute/text_table_source.h).
//
// Opening takes one pass over the file, the index pass: it marks where every
// 64th sample starts (a tabbed sample is a line; a plain one may spread over
// lines, so its values are read to find the next) and its line, and reads every
// field once with the readers' own code, so that the notes (values that are not
// numbers, short lines) and the errors (a line of fewer than four fields, a
// plain token that does not convert, with the file and the line) are those
// ReadDataFile gives, before any analysis. Read then walks from the mark at or
// before the block, parses the block's samples again from the mapped file, with
// their descriptors and lines when asked, and gives its pages back. The values
// and descriptors are those of the read in memory; a tabbed file's variables
// are the header's names (a classic-size read's room beyond them is no
// variable, as DataSetSource leaves it out), and the plain format's limits on
// samples and values, which bound memory a read in memory would take, do not
// apply. Memory: 12 bytes for every 64 samples (a mark: a byte offset and a
// line), the variables' names, and one block with its descriptors; no
// sample's descriptors are kept. A file that changes while it is read is
// EInOutError kReadBeyondEnd, as for ReadDataFile; a cancel (ECancelled, stage
// Reading) is asked in the index pass.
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
  // Samples first .. first + rows - 1 (0-based) into out[v * rows + i] (no
  // values when null) and, with `descriptors`, their descriptors, descriptor
  // columns and lines as a data set of `rows` samples holds them, 1-based from
  // the block's first (no rows: the descriptor columns' headings); no values.
  void Read(int first, int rows, double* out, DataSet* descriptors = nullptr) const;

  struct Index;  // the file and its marks: readers.cc

 private:
  std::unique_ptr<Index> index_;
};

}  // namespace vantor
