// The sizes at which the readers change how they work, as one record with the
// sizes the programs use. Only tests and benchmarks set other values, so that a
// few kilobytes of text cross a threshold that real files cross at megabytes;
// no value changes what a file reads as, only how it is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantor {

struct ReadTuning {
  // A file larger than this is refused before it is read.
  std::int64_t maxFileBytes = std::int64_t{1} << 30;
  // From this size on a file is mapped rather than read into a buffer, so that
  // the pages passed can be given back and a large table is not held twice.
  std::int64_t mapFromBytes = std::int64_t{32} << 20;
  // A tabbed table beyond the classic sizes whose data lines take this many
  // bytes or more is converted on two threads.
  std::size_t twoThreadsFromBytes = std::size_t{4} << 20;
  // Bytes of a mapped file read between two returns of its pages to the system.
  std::size_t releaseEveryBytes = std::size_t{8} << 20;
  // An imzML XML of this size or more is parsed in pieces on several threads,
  // pieces of about xmlPieceBytes (a round of them, one a thread, held at once).
  std::int64_t xmlPiecesFromBytes = std::int64_t{64} << 20;
  std::size_t xmlPieceBytes = std::size_t{4} << 20;
  // Values read between two progress reports (and two chances to cancel).
  long long valuesPerProgress = 1 << 20;
};

}  // namespace vantor
