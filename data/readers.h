// Reading a data file, tabbed or plain, into the data set.
//
// ReadDataFile tries the tabbed reader and falls back to the plain reader when the
// first line holds no "File". A read is transactional: it fills fresh arrays and
// only a read that succeeded replaces the caller's; on any error every output is
// left exactly as it was. Errors: EInOutError (file errors, "Invalid numeric
// input" also for a negative plain count, kDataTooLarge for a file beyond the
// limits below, or for a path that is not a regular file), ECancelled (the
// progress callback asked to stop), EStringListError (a
// tabbed data line of fewer than four fields), EOverflow (a plain value beyond the
// double range), EMemoryBudget (counts whose analysis would not fit the memory
// budget; checked before anything is sized for them), EDataFormat (a variable
// name holding a TAB, CR or LF: "Cannot read "<file>": the name of variable <k> on
// line <l>, "<name>", holds a TAB; a variable name may hold no TAB or line
// break"). A mapped file cut short while it is read gives EInOutError
// kReadBeyondEnd "Cannot read "<file>": the file changed while it was read",
// whatever else its lost bytes made of the read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "data/dataset.h"
#include "data/file_errors.h"
#include "data/progress.h"
#include "data/read_notes.h"
#include "data/read_tuning.h"

namespace vantor {

// Beyond these a plain file is refused before anything is sized for it: the counts
// alone would otherwise let a few bytes of a file claim any amount of memory.
constexpr int PlainVarLimit = 1'000'000;
constexpr int PlainSampleLimit = 1'000'000;
constexpr long long PlainValueLimit = 100'000'000;  // NumVars x NumSamples

// How a read is done.
struct ReadOptions {
  ReadOptions() = default;
  ReadOptions(char separator, std::uint64_t budget, Progress steps = {})
      : decimalSeparator(separator), memoryBudget(budget), progress(std::move(steps)) {}

  char decimalSeparator = '.';     // of tabbed value fields; plain files always use "."
  std::uint64_t memoryBudget = 0;  // bytes; 0: DefaultMemoryBudget()
  Progress progress;               // stage Reading; a cancelled read changes nothing
  ReadTuning tuning;               // the sizes at which the read changes its way
};

// Reads the file at data.DataPath into the rest of `data`, and returns what the
// read had to change or found missing, so that the user can be told.
ReadNotes ReadDataFile(DataSet& data, const ReadOptions& options);

// The same readers over `text` in memory, as if it were the contents of a file
// called `name` (in messages); data.DataPath is left as it is. For tests and
// fuzzing, which need no file.
ReadNotes ReadDataText(DataSet& data, std::string_view text, const std::string& name,
                       const ReadOptions& options);

// Reads with the default memory budget and drops the notes. The classic
// positional forms, for tests only, are in data/classic_read_forms.h.
void ReadDataFile(DataSet& data, char decimalSeparator);

}  // namespace vantor
