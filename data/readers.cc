#include "data/readers.h"

#include "data/streamed_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "data/classic_read_forms.h"
#include "data/fields.h"
#include "data/file_errors.h"
#include "data/memory_budget.h"
#include "data/number_syntax.h"
#include "data/text_cursor.h"
#include "numeric/errors.h"
#include "numeric/parallel_for.h"

namespace vantor {

namespace {

// What a read builds before it may replace the caller's data set.
struct Fresh {
  int NumSamples = 0;
  int NumVars = 0;
  TMatrix Values;
  TStrVector VarNames;
  TStrVector FileNames;
  TStrVector Ions;
  TStrVector Samples;
  TStrVector Comments;
  std::vector<DescriptorColumn> DescriptorColumns;
  TIntVector SampleLines;
};

[[noreturn]] void RaiseTooLarge(const std::string& what, long long limit, const std::string& unit) {
  throw EInOutError(kDataTooLarge, "Too many " + what + ": at most " + std::to_string(limit) + " " +
                                       unit + " can be read");
}

// The field that starts at `p` (p != end): up to the next TAB or the end of the line.
// Returns where the following field starts, or `end`.
const char* NextField(const char* p, const char* end, std::string_view& field) {
  const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
  const char* fieldEnd = tab != nullptr ? static_cast<const char*>(tab) : end;
  field = std::string_view(p, static_cast<std::size_t>(fieldEnd - p));
  return fieldEnd == end ? end : fieldEnd + 1;
}

// Notes a field that became MissingValue, and whether the other decimal
// separator would have read it: a cold path, kept out of the loop.
[[gnu::noinline]] void NoteUnreadable(ReadNotes& notes, int line, int column,
                                      std::string_view field) {
  if (notes.unreadableValues++ == 0) {
    notes.firstUnreadableLine = line;
    notes.firstUnreadableColumn = column;
  }
  double value = 0.0;
  if (notes.otherSeparator != 0 && ConvertField(field, notes.otherSeparator, value))
    ++notes.readableWithOther;
}

// Lines between two progress reports: a wide table's few long lines are checked
// one by one, so that a Cancel is answered as soon on it as on a tall one.
int LinesPerProgress(int valuesPerLine, const ReadTuning& tuning) {
  return static_cast<int>(std::max(1LL, tuning.valuesPerProgress / std::max(valuesPerLine, 1)));
}

// A name goes into every table written from the data (a column heading, the
// first field of a row): one holding a TAB or a line break would shift or split
// them, so it is refused where the file holds it.
void CheckVariableName(const TextCursor& cursor, std::string_view name, int k) {
  const std::size_t bad = name.find_first_of("\t\r\n");
  if (bad == std::string_view::npos) return;
  const char* what = name[bad] == '\t' ? "a TAB" : name[bad] == '\r' ? "a CR" : "a line end";
  std::string shown;
  for (char c : name) {
    if (c == '\t')
      shown += "\\t";
    else if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else
      shown += c;
  }
  const int line =
      cursor.PlaceOf(static_cast<std::size_t>(name.data() - cursor.Text().data())).first;
  throw EDataFormat("Cannot read \"" + cursor.Name() + "\": the name of variable " +
                    std::to_string(k) + " on line " + std::to_string(line) + ", \"" + shown +
                    "\", holds " + what + "; a variable name may hold no TAB or line break");
}

// The line ends in `text`, which starts at byte `at` of the cursor's text. Scans a
// mapped file in blocks and gives each back once counted, so the count never
// holds the whole text.
long long CountLineEnds(TextCursor& cursor, std::size_t at, std::string_view text,
                        const ReadOptions& options) {
  const std::size_t block = std::max<std::size_t>(options.tuning.releaseEveryBytes, 1);
  long long ends = 0;
  for (std::size_t from = 0; from < text.size(); from += block) {
    options.progress.Check(ProgressStage::Reading, 0.0);
    const std::size_t upTo = std::min(text.size(), from + block);
    const char* p = text.data() + from;
    const char* const end = text.data() + upTo;
    while ((p = static_cast<const char*>(
                std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
      ++ends;
      ++p;
    }
    cursor.Release(at + from, at + upTo);
  }
  return ends;
}

// One data line of a tabbed file into sample j of `out`.
struct LineReader {
  Fresh& out;
  TMatrix& values;                     // out.Values, or a block's own
  const std::vector<int>& moreFields;  // descriptor fields kept beyond the first four
  int names;
  char decimalSeparator;
  int numVars;  // the value fields read

  void operator()(std::string_view line, int j, ReadNotes& notes) const {
    (*this)(line, j, j, j + 1, notes);
  }
  // Descriptors into slot j, values into slot `valueSlot` of `values`;
  // `lineNumber` is the line's in the file.
  void operator()(std::string_view line, int j, int valueSlot, int lineNumber,
                  ReadNotes& notes) const {
    const char* p = line.data();
    const char* const end = p + line.size();
    // The descriptor fields, split by the rule of SplitFields: a field follows while
    // the rest of the line is not empty.
    std::string_view leading[LeadingColumns];
    int count = 0;
    while (count < LeadingColumns && p != end) {
      p = NextField(p, end, leading[count++]);
    }
    if (count < 4) throw EStringListError(count);
    out.FileNames[j] = leading[0];
    out.Ions[j] = leading[1];
    out.Samples[j] = leading[2];
    out.Comments[j] = leading[3];
    for (std::size_t m = 0; m < moreFields.size(); ++m)
      out.DescriptorColumns[m].Values[j] = leading[moreFields[m]];
    out.SampleLines[j] = lineNumber;
    // The value fields, converted where they stand: a number that ends at a TAB or
    // at the end of the line is the whole field; anything else goes through
    // ConvertField with the field cut out. The file's line is j + 1 (the header is
    // line 1) and value k stands in its field LeadingColumns + k.
    int k = 1;
    for (; k <= numVars && p != end; ++k) {
      const char* stop = nullptr;
      double value = 0.0;
      RealConversion result = ConvertDecimalRealPrefix(p, end, decimalSeparator, value, stop);
      if (result != RealConversion::kSyntax && (stop == end || *stop == '\t')) {
        if (result != RealConversion::kOk) {
          value = MissingValue;
          NoteUnreadable(notes, lineNumber, LeadingColumns + k,
                         std::string_view(p, static_cast<std::size_t>(stop - p)));
        }
        p = stop == end ? end : stop + 1;
      } else {
        std::string_view field;
        p = NextField(p, end, field);
        if (!ConvertField(field, decimalSeparator, value)) {
          NoteUnreadable(notes, lineNumber, LeadingColumns + k, field);
        }
      }
      values[k][valueSlot] = value;
    }
    if (k <= names && notes.paddedLines++ == 0) notes.firstPaddedLine = lineNumber;
  }
};

// The lines of `text` (which starts at byte `at` of the cursor's text) into
// samples first, first + 1, ...; lines end at LF or CR LF as the cursor's do.
// `carryOn` is asked every `linesPerProgress` lines and stops the read when it says
// no. Gives the pages passed back to the system every `releaseBytes` as it goes.
// Returns the lines read.
template <class CarryOn>
int ReadLines(TextCursor& cursor, std::size_t at, std::string_view text, int first,
              const LineReader& reader, ReadNotes& notes, int linesPerProgress,
              std::size_t releaseBytes, CarryOn carryOn) {
  std::size_t pos = 0, released = 0;
  int j = first;
  while (pos < text.size()) {
    if ((j - first + 1) % linesPerProgress == 0 && !carryOn(j - first)) break;
    if (pos - released >= releaseBytes) {
      cursor.Release(at + released, at + pos);
      released = pos;
    }
    const std::size_t lf = text.find('\n', pos);
    std::size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
    reader(text.substr(pos, lineEnd - pos), j, notes);
    ++j;
    pos = next;
  }
  return j - first;
}

// The notes of the later half of a read after those of the first: counts add up,
// and a first place stays the earlier one.
void MergeLaterNotes(ReadNotes& notes, const ReadNotes& later) {
  if (notes.unreadableValues == 0 && later.unreadableValues > 0) {
    notes.firstUnreadableLine = later.firstUnreadableLine;
    notes.firstUnreadableColumn = later.firstUnreadableColumn;
  }
  notes.unreadableValues += later.unreadableValues;
  notes.readableWithOther += later.readableWithOther;
  if (notes.paddedLines == 0 && later.paddedLines > 0)
    notes.firstPaddedLine = later.firstPaddedLine;
  notes.paddedLines += later.paddedLines;
}

// The four descriptor columns and the sample lines, for `slots` samples.
void SizeSampleColumns(Fresh& out, int slots) {
  for (TStrVector* column : {&out.FileNames, &out.Ions, &out.Samples, &out.Comments})
    SizeStrVector(*column, slots);
  out.SampleLines.assign(static_cast<std::size_t>(slots) + 1, 0);
}

// The fields of a header as SplitFields gives them: a field follows while the
// rest of the line is not empty. Counted without splitting, as a wide table's
// header holds millions.
int CountFields(std::string_view line) {
  if (line.empty()) return 0;
  const long long tabs = std::count(line.begin(), line.end(), '\t');
  const long long fields = tabs + (line.back() == '\t' ? 0 : 1);
  if (fields > std::numeric_limits<std::int32_t>::max() - 1)
    RaiseTooLarge("variable names", std::numeric_limits<std::int32_t>::max() - 1, "names");
  return static_cast<int>(fields);
}

// The header's variable names into out.VarNames (sized for `vars`) and the
// descriptor columns 5..13 that it heads (sized for `slots` samples); returns
// the field each of those stands in.
std::vector<int> TakeTabbedHeader(const TextCursor& cursor, std::string_view header, Fresh& out,
                                  int vars, int slots) {
  // The descriptor headings, then the names from where they start.
  const int fieldCount = CountFields(header);
  const int names = fieldCount - LeadingColumns;
  std::string_view headings[LeadingColumns];
  const char* p = header.data();
  const char* const headerEnd = header.data() + header.size();
  for (int c = 0; c < std::min(LeadingColumns, fieldCount); ++c)
    p = NextField(p, headerEnd, headings[c]);
  SizeStrVector(out.VarNames, vars);
  for (int k = 1; k <= names; ++k) {
    std::string_view name;
    p = NextField(p, headerEnd, name);
    CheckVariableName(cursor, name, k);
    out.VarNames[k] = name;
  }
  SizeSampleColumns(out, slots);
  std::vector<int> moreFields;
  for (int c = 4; c < std::min(LeadingColumns, fieldCount); ++c) {
    if (headings[c].empty()) continue;
    moreFields.push_back(c);
    DescriptorColumn& column = out.DescriptorColumns.emplace_back();
    column.Heading = headings[c];
    SizeStrVector(column.Values, slots);
  }
  return moreFields;
}

// False, with `out` untouched, when the first line holds no "File".
//
// Within the classic capacities (TabbedVarCapacity names, TabbedSampleCapacity
// data lines) the arrays keep the classic shape, every one of the capacity's
// variables in use and value fields beyond the names read up to it, so that the
// classic analysis sees exactly what it always saw. A larger file gets arrays of
// its own size: its named variables and its data lines.
bool ReadTabbed(TextCursor& cursor, Fresh& out, const ReadOptions& options, ReadNotes& notes) {
  const Progress& progress = options.progress;
  std::string_view header = cursor.ReadRestOfLineView();
  cursor.SkipPastLineEnd();
  if (header.find("File") == std::string_view::npos) return false;

  const int names = CountFields(header) - LeadingColumns;

  progress.Check(ProgressStage::Reading, 0.0);
  const std::string_view text = cursor.Rest();
  const std::size_t at = cursor.Position();
  // A large table's lines are converted on several threads, each taking the
  // lines of one stretch of the text. Each line goes to its own sample, so the
  // values are those of a read in one piece; a classic-size table stays on one
  // thread, as always. The stretches follow from the text alone, so the one
  // count of the line ends, stretch by stretch, also gives each its first sample.
  const Parallelism parallelism;
  const std::size_t splitBytes = std::max<std::size_t>(options.tuning.twoThreadsFromBytes, 2);
  std::vector<std::size_t> bounds{0};
  if (text.size() >= splitBytes) {
    const int stretches = static_cast<int>(std::clamp<std::size_t>(
        text.size() / (splitBytes / 2), 1, static_cast<std::size_t>(parallelism.threads)));
    for (int p = 1; p < stretches; ++p) {
      const std::size_t lf = text.find('\n', text.size() / stretches * p);
      if (lf != std::string_view::npos && lf + 1 < text.size() && lf + 1 > bounds.back())
        bounds.push_back(lf + 1);
    }
  }
  bounds.push_back(text.size());
  // The data lines as the read loop below will meet them: one per line end, and
  // one more for a last line without an end. Counted in blocks given back as
  // they go.
  std::vector<long long> endsBefore{0};
  for (std::size_t p = 0; p + 1 < bounds.size(); ++p)
    endsBefore.push_back(endsBefore.back() +
                         CountLineEnds(cursor, at + bounds[p],
                                       text.substr(bounds[p], bounds[p + 1] - bounds[p]), options));
  const long long lines = endsBefore.back() + (!text.empty() && text.back() != '\n' ? 1 : 0);
  constexpr long long kMostLines = std::numeric_limits<std::int32_t>::max() - 1;
  if (lines > kMostLines) RaiseTooLarge("data lines", kMostLines, "samples");
  const bool classic = names <= TabbedVarCapacity && lines <= TabbedSampleCapacity;
  const int vars = classic ? TabbedVarCapacity : std::max(names, 0);
  const int slots = classic ? TabbedSampleCapacity : static_cast<int>(lines);
  // What the counts decide is the analysis; refused before anything is sized.
  CheckMemoryBudget(lines, vars, options.memoryBudget);

  out.NumVars = vars;
  SizeMatrix(out.Values, vars, slots);
  const std::vector<int> moreFields = TakeTabbedHeader(cursor, header, out, vars, slots);

  const LineReader reader{out, out.Values, moreFields, names, options.decimalSeparator, vars};
  const int linesPerProgress = LinesPerProgress(vars, options.tuning);
  if (classic) bounds = {0, text.size()};
  const int pieces = static_cast<int>(bounds.size()) - 1;
  auto stretch = [&](int p) { return text.substr(bounds[p], bounds[p + 1] - bounds[p]); };
  auto firstSample = [&](int p) { return static_cast<int>(endsBefore[p]) + 1; };
  const int firstLines = static_cast<int>(pieces == 1 ? lines : endsBefore[1]);
  std::vector<ReadNotes> laterNotes(static_cast<std::size_t>(pieces));
  std::vector<int> pieceSamples(static_cast<std::size_t>(pieces), 0);
  // The stretches together hold as many pages of the file as one read did.
  const std::size_t releaseBytes =
      std::max<std::size_t>(options.tuning.releaseEveryBytes / static_cast<std::size_t>(pieces), 1);
  // The first stretch, on this thread, reports the progress; a stretch stops
  // once one before it has failed, its lines being of no use any more.
  ParallelFor(pieces, parallelism, [&](int p, const PieceStop& stop) {
    pieceSamples[p] =
        ReadLines(cursor, at + bounds[p], stretch(p), firstSample(p), reader,
                  p == 0 ? notes : laterNotes[p], linesPerProgress, releaseBytes, [&](int j) {
                    if (p == 0)
                      progress.Check(ProgressStage::Reading,
                                     static_cast<double>(j) / std::max(1, firstLines));
                    return stop.Wanted(p);
                  });
  });
  int samples = 0;
  for (int p = 0; p < pieces; ++p) {
    samples += pieceSamples[p];
    if (p > 0) MergeLaterNotes(notes, laterNotes[p]);
  }
  out.NumSamples = samples;
  progress.Check(ProgressStage::Reading, 1.0);
  notes.noSamples = out.NumSamples == 0;
  return true;
}

int ReadCount(TextCursor& cursor) {
  std::int32_t count = cursor.ReadIntegerToken();
  if (count < 0) cursor.RaiseInvalidNumber(cursor.LastTokenStart());
  cursor.SkipPastLineEnd();
  return count;
}

// The line of the token the cursor stands before, where a plain sample starts:
// the line ends passed since byte `counted`, which moves to the token. Its position.
std::size_t PlainTokenLine(const TextCursor& cursor, std::size_t& counted, int& line) {
  const std::string_view rest = cursor.Rest();
  std::size_t first = 0;
  while (first < rest.size() && static_cast<unsigned char>(rest[first]) <= 32)
    ++first;
  const std::size_t tokenAt = cursor.Position() + first;
  const std::string_view passed = cursor.Text().substr(counted, tokenAt - counted);
  line += static_cast<int>(std::count(passed.begin(), passed.end(), '\n'));
  counted = tokenAt;
  return tokenAt;
}

void ReadPlain(TextCursor& cursor, Fresh& out, const ReadOptions& options, ReadNotes& notes) {
  const Progress& progress = options.progress;
  const std::uint64_t budget = options.memoryBudget;
  cursor.SkipPastLineEnd();  // the title

  int numVars = ReadCount(cursor);
  if (numVars > PlainVarLimit) RaiseTooLarge("variables", PlainVarLimit, "variable names");
  // The variable count alone decides the square matrices: refuse before the names
  // are sized, whatever the sample count turns out to be.
  CheckMemoryBudget(0, numVars, budget);
  SizeStrVector(out.VarNames, numVars);
  for (int k = 1; k <= numVars; ++k) {
    const std::string_view name = cursor.ReadRestOfLineView();
    CheckVariableName(cursor, name, k);
    out.VarNames[k] = name;
    cursor.SkipPastLineEnd();
  }

  int numSamples = ReadCount(cursor);
  if (numSamples > PlainSampleLimit) RaiseTooLarge("samples", PlainSampleLimit, "samples");
  if (static_cast<long long>(numVars) * numSamples > PlainValueLimit) {
    RaiseTooLarge("values", PlainValueLimit, "values");
  }
  CheckMemoryBudget(numSamples, numVars, budget);
  SizeMatrix(out.Values, numVars, numSamples);
  SizeSampleColumns(out, numSamples);

  // The line a sample starts on: the line ends passed since the last sample, up
  // to its first value (a sample's values may span lines).
  std::size_t counted = 0;
  int line = 1;

  // Asked before the values as the tabbed read asks: a table of fewer samples
  // than a report's worth of lines would otherwise not ask at all.
  progress.Check(ProgressStage::Reading, 0.0);
  std::size_t released = cursor.Position();
  const int linesPerProgress = LinesPerProgress(numVars, options.tuning);
  for (int j = 1; j <= numSamples; ++j) {
    if (j % linesPerProgress == 0) {
      progress.Check(ProgressStage::Reading, static_cast<double>(j) / numSamples);
      if (cursor.Position() - released >= options.tuning.releaseEveryBytes) {
        cursor.Release(released, cursor.Position());
        released = cursor.Position();
      }
    }
    PlainTokenLine(cursor, counted, line);
    out.SampleLines[j] = line;
    for (int k = 1; k <= numVars; ++k)
      out.Values[k][j] = cursor.ReadRealToken();
    if (j < numSamples) cursor.SkipPastLineEnd();
  }
  out.NumVars = numVars;
  out.NumSamples = numSamples;
  notes.noSamples = numSamples == 0;
}

// Only a read that succeeded gets here; the swap cannot fail, and the arrays of
// the data set replaced go with `fresh`.
void Commit(Fresh& fresh, TMatrix& Values, TStrVector& VarNames, int& NumSamples, int& NumVars,
            TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples, TStrVector& Comments,
            TIntVector* SampleLines = nullptr) {
  NumSamples = fresh.NumSamples;
  NumVars = fresh.NumVars;
  Values.swap(fresh.Values);
  VarNames.swap(fresh.VarNames);
  FileNames.swap(fresh.FileNames);
  Ions.swap(fresh.Ions);
  Samples.swap(fresh.Samples);
  Comments.swap(fresh.Comments);
  if (SampleLines != nullptr) SampleLines->swap(fresh.SampleLines);
}

// The other of "." and ",", whose reading of the unreadable values the notes count.
char OtherSeparator(char separator) {
  return separator == '.' ? ',' : separator == ',' ? '.' : 0;
}

// Runs a read of the cursor's text. A file cut short meanwhile is told as that,
// whatever its lost bytes made the readers do (a failure, or a read that
// succeeded on zeros); a cancel stays a cancel.
template <class Read>
auto Checked(const TextCursor& cursor, Read read) {
  try {
    auto result = read();
    cursor.CheckUnchanged();
    return result;
  } catch (const ECancelled&) {
    throw;
  } catch (...) {
    cursor.CheckUnchanged();
    throw;
  }
}

// One read of the text serves both readers: the plain reader starts again from
// the first byte of the same text, so the format decision and the read see the
// same contents.
ReadNotes ReadBoth(TextCursor& cursor, Fresh& fresh, const ReadOptions& options) {
  return Checked(cursor, [&] {
    ReadNotes notes;
    notes.separator = options.decimalSeparator;
    notes.otherSeparator = OtherSeparator(options.decimalSeparator);
    if (!ReadTabbed(cursor, fresh, options, notes)) {
      cursor.Rewind();
      ReadPlain(cursor, fresh, options, notes);
    }
    return notes;
  });
}

ReadNotes ReadInto(DataSet& data, TextCursor& cursor, const ReadOptions& options) {
  Fresh fresh;
  ReadNotes notes = ReadBoth(cursor, fresh, options);
  Commit(fresh, data.Values, data.VarNames, data.NumSamples, data.NumVars, data.FileNames,
         data.Ions, data.Samples, data.Comments, &data.SampleLines);
  data.DescriptorColumns.swap(fresh.DescriptorColumns);
  data.Image = {};  // a file states no image size, whatever the data set held before
  return notes;
}

}  // namespace

void ReadTabbedFile(std::string path, TMatrix& Values, TStrVector& VarNames, int& NumSamples,
                    int& NumVars, TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples,
                    TStrVector& Comments, char decimalSeparator) {
  TextCursor cursor(path);
  Fresh fresh;
  ReadNotes notes;
  const ReadOptions options{decimalSeparator, 0};
  if (!Checked(cursor, [&] { return ReadTabbed(cursor, fresh, options, notes); })) {
    NumSamples = 0;
    NumVars = 0;
    return;
  }
  Commit(fresh, Values, VarNames, NumSamples, NumVars, FileNames, Ions, Samples, Comments);
}

void ReadPlainFile(std::string path, TMatrix& Values, TStrVector& VarNames, int& NumSamples,
                   int& NumVars, TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples,
                   TStrVector& Comments, char /*decimalSeparator*/) {
  TextCursor cursor(path);
  Fresh fresh;
  ReadNotes notes;
  Checked(cursor, [&] {
    ReadPlain(cursor, fresh, ReadOptions{}, notes);
    return true;
  });
  Commit(fresh, Values, VarNames, NumSamples, NumVars, FileNames, Ions, Samples, Comments);
}

void ReadDataFile(const std::string& DataPath, int& NumSamples, int& NumVars, TStrVector& VarNames,
                  TMatrix& Values, TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples,
                  TStrVector& Comments, char decimalSeparator) {
  const ReadOptions options{decimalSeparator, 0};
  TextCursor cursor(DataPath, options.tuning);
  Fresh fresh;
  ReadBoth(cursor, fresh, options);
  Commit(fresh, Values, VarNames, NumSamples, NumVars, FileNames, Ions, Samples, Comments);
}

ReadNotes ReadDataFile(DataSet& data, const ReadOptions& options) {
  TextCursor cursor(data.DataPath, options.tuning);
  return ReadInto(data, cursor, options);
}

ReadNotes ReadDataText(DataSet& data, std::string_view text, const std::string& name,
                       const ReadOptions& options) {
  TextCursor cursor(text, name);
  return ReadInto(data, cursor, options);
}

void ReadDataFile(DataSet& data, char decimalSeparator) {
  ReadDataFile(data, ReadOptions{decimalSeparator, 0});
}

// The block by block read of streamed_table.h: here, beside the readers whose
// pieces it runs, so that both read every field with one code.
struct StreamedTable::Index {
  // The text is mapped, never held, whatever its size (a smaller file's read
  // into a buffer would be held whole): no limit on it but the map's.
  Index(const std::string& path, const ReadOptions& options)
      : cursor(path, Unlimited(options.tuning)) {}
  static ReadTuning Unlimited(ReadTuning tuning) {
    tuning.maxFileBytes = std::numeric_limits<std::int64_t>::max();
    tuning.mapFromBytes = 0;
    return tuning;
  }
  // A read walks from the mark at or before its first sample: the passes read
  // blocks of thousands, so a walk of fewer than kMarkEvery samples is little
  // beside them, and the marks are some 12 bytes for every kMarkEvery samples.
  static constexpr int kMarkEvery = 64;
  TextCursor cursor;
  int samples = 0;
  std::vector<std::string> names;
  std::vector<DescriptorColumn> headings;  // the further descriptor columns, no values
  // Samples 0, kMarkEvery, 2 kMarkEvery, ...: the first byte of a tabbed line,
  // the first value of a plain sample, and its line.
  std::vector<std::size_t> marks;
  std::vector<int> markLines;
  // Where the reads' pages were given back up to (ReleaseBehind).
  std::size_t releasedUpTo = 0;
  bool tabbed = true;
  std::vector<int> moreFields;
  int headerNames = 0;
  char separator = '.';
  ReadTuning tuning;
  // One block's room, reused.
  Fresh block;
};

namespace {

// The tabbed index: every kMarkEvery-th line's start, and each line's fields
// read and let go, for the notes and the errors. False when the first line
// holds no "File".
bool IndexTabbed(StreamedTable::Index& ix, const ReadOptions& options, ReadNotes& notes) {
  TextCursor& cursor = ix.cursor;
  const std::string_view header = cursor.ReadRestOfLineView();
  cursor.SkipPastLineEnd();
  if (header.find("File") == std::string_view::npos) return false;
  ix.headerNames = CountFields(header) - LeadingColumns;
  const int vars = std::max(ix.headerNames, 0);
  const std::string_view text = cursor.Rest();
  const std::size_t at = cursor.Position();
  const long long lines =
      CountLineEnds(cursor, at, text, options) + (!text.empty() && text.back() != '\n' ? 1 : 0);
  constexpr long long kMostLines = std::numeric_limits<std::int32_t>::max() - 1;
  if (lines > kMostLines) RaiseTooLarge("data lines", kMostLines, "samples");
  // One sample's room: each line is read into slot 1 and let go.
  Fresh d;
  d.NumVars = vars;
  ix.moreFields = TakeTabbedHeader(cursor, header, d, vars, 1);
  for (int k = 1; k <= vars; ++k)
    ix.names.push_back(d.VarNames[k]);
  for (const DescriptorColumn& column : d.DescriptorColumns)
    ix.headings.push_back({column.Heading, {}});
  TMatrix scratch(static_cast<std::size_t>(vars) + 1, std::vector<double>(1));
  const LineReader reader{d, scratch, ix.moreFields, ix.headerNames, ix.separator, vars};
  const int linesPerProgress = LinesPerProgress(vars, options.tuning);
  std::size_t pos = 0, released = 0;
  int j = 1;
  while (pos < text.size()) {
    if (j % linesPerProgress == 0)
      options.progress.Check(ProgressStage::Reading, static_cast<double>(j) / lines);
    if (pos - released >= options.tuning.releaseEveryBytes) {
      cursor.Release(at + released, at + pos);
      released = pos;
    }
    const std::size_t lf = text.find('\n', pos);
    std::size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
    if ((j - 1) % StreamedTable::Index::kMarkEvery == 0) {
      ix.marks.push_back(at + pos);
      ix.markLines.push_back(j + 1);
    }
    reader(text.substr(pos, lineEnd - pos), 1, 0, j + 1, notes);
    ++j;
    pos = next;
  }
  cursor.Release(at + released, at + pos);
  ix.samples = j - 1;
  return true;
}

// The plain index: every kMarkEvery-th sample's first value and line, every
// value read and let go.
void IndexPlain(StreamedTable::Index& ix, const ReadOptions& options) {
  TextCursor& cursor = ix.cursor;
  cursor.SkipPastLineEnd();  // the title
  const int numVars = ReadCount(cursor);
  if (numVars > PlainVarLimit) RaiseTooLarge("variables", PlainVarLimit, "variable names");
  for (int k = 1; k <= numVars; ++k) {
    const std::string_view name = cursor.ReadRestOfLineView();
    CheckVariableName(cursor, name, k);
    ix.names.emplace_back(name);
    cursor.SkipPastLineEnd();
  }
  const int numSamples = ReadCount(cursor);
  std::size_t counted = 0;
  int line = 1;
  options.progress.Check(ProgressStage::Reading, 0.0);
  std::size_t released = cursor.Position();
  const int linesPerProgress = LinesPerProgress(numVars, options.tuning);
  for (int j = 1; j <= numSamples; ++j) {
    if (j % linesPerProgress == 0) {
      options.progress.Check(ProgressStage::Reading, static_cast<double>(j) / numSamples);
      if (cursor.Position() - released >= options.tuning.releaseEveryBytes) {
        cursor.Release(released, cursor.Position());
        released = cursor.Position();
      }
    }
    const std::size_t tokenAt = PlainTokenLine(cursor, counted, line);
    if ((j - 1) % StreamedTable::Index::kMarkEvery == 0) {
      ix.marks.push_back(tokenAt);
      ix.markLines.push_back(line);
    }
    for (int k = 1; k <= numVars; ++k)
      cursor.ReadRealToken();
    if (j < numSamples) cursor.SkipPastLineEnd();
  }
  cursor.Release(released, cursor.Position());
  ix.samples = numSamples;
}

// Gives back the pages a read of bytes [from, end) is done with, up to the
// window of the kernel's fault-around (64 KiB) that holds `end`: a fault in
// that window maps again every page of it still cached, given back or not,
// and a page given back too near the next read would stay for good, some 60
// KiB a block (150 MB over 10^7 samples). The rest goes with the next read's.
void ReleaseBehind(StreamedTable::Index& ix, std::size_t from, std::size_t end) {
  constexpr std::size_t kFaultAround = std::size_t{64} << 10;
  const std::size_t start = std::min(ix.releasedUpTo, from);
  const std::size_t upTo = end / kFaultAround * kFaultAround;
  if (upTo > start) ix.cursor.Release(start, upTo);
  ix.releasedUpTo = upTo;
}

// A block's descriptors as a data set of `rows` samples holds them.
void SizeBlockDescriptors(const StreamedTable::Index& ix, int rows, DataSet& d) {
  d = DataSet();
  d.NumSamples = rows;
  for (TStrVector* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*column, rows);
  d.SampleLines.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (const DescriptorColumn& heading : ix.headings) {
    DescriptorColumn& column = d.DescriptorColumns.emplace_back();
    column.Heading = heading.Heading;
    SizeStrVector(column.Values, rows);
  }
  d.DataPath = ix.cursor.Name();
}

}  // namespace

StreamedTable::StreamedTable(const std::string& path, const ReadOptions& options, ReadNotes& notes)
    : index_(std::make_unique<Index>(path, options)) {
  Index& ix = *index_;
  ix.separator = options.decimalSeparator;
  ix.tuning = options.tuning;
  ReadNotes found;
  found.separator = options.decimalSeparator;
  found.otherSeparator = OtherSeparator(options.decimalSeparator);
  Checked(ix.cursor, [&] {
    if (!IndexTabbed(ix, options, found)) {
      ix.tabbed = false;
      ix.cursor.Rewind();
      ix.names.clear();
      ix.headings.clear();
      ix.marks.clear();
      ix.markLines.clear();
      IndexPlain(ix, options);
    }
    return true;
  });
  found.noSamples = ix.samples == 0;
  notes = found;
}

StreamedTable::~StreamedTable() = default;

int StreamedTable::Samples() const {
  return index_->samples;
}

const std::vector<std::string>& StreamedTable::VariableNames() const {
  return index_->names;
}

void StreamedTable::Read(int first, int rows, double* out, DataSet* descriptors) const {
  Index& ix = *index_;
  const int p = static_cast<int>(ix.names.size());
  if (first < 0 || rows < 0 || first + rows > Samples())
    throw std::invalid_argument("StreamedTable: samples beyond the file's");
  if (descriptors != nullptr) SizeBlockDescriptors(ix, rows, *descriptors);
  if (rows == 0) return;
  TextCursor& cursor = ix.cursor;
  const int mark = first / Index::kMarkEvery;
  const int walkFrom = mark * Index::kMarkEvery;
  const std::size_t from = ix.marks[static_cast<std::size_t>(mark)];
  Checked(cursor, [&] {
    if (ix.tabbed) {
      Fresh& b = ix.block;
      if (static_cast<int>(b.FileNames.size()) < rows + 1) {
        SizeSampleColumns(b, rows);
        b.DescriptorColumns.assign(ix.moreFields.size(), DescriptorColumn{});
        for (DescriptorColumn& column : b.DescriptorColumns)
          SizeStrVector(column.Values, rows);
        SizeMatrix(b.Values, p, rows);
      }
      for (int k = 1; k <= p; ++k)
        std::fill(b.Values[k].begin(), b.Values[k].end(), 0.0);
      const LineReader reader{b, b.Values, ix.moreFields, ix.headerNames, ix.separator, p};
      ReadNotes ignored;
      const std::string_view text = cursor.Text();
      std::size_t pos = from;
      for (int j = walkFrom; j < first + rows; ++j) {
        const std::size_t lf = text.find('\n', pos);
        std::size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        if (j >= first) {
          if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
          const int i = j - first;
          reader(text.substr(pos, lineEnd - pos), i + 1, i + 1, j + 2, ignored);
        }
        pos = next;
      }
      if (out != nullptr)
        for (int k = 1; k <= p; ++k)
          for (int i = 0; i < rows; ++i)
            out[static_cast<std::size_t>(k - 1) * rows + i] = b.Values[k][i + 1];
      if (descriptors != nullptr) {
        DataSet& d = *descriptors;
        for (int i = 1; i <= rows; ++i) {
          const std::size_t slot = static_cast<std::size_t>(i);
          d.FileNames[slot] = b.FileNames[slot];
          d.Ions[slot] = b.Ions[slot];
          d.Samples[slot] = b.Samples[slot];
          d.Comments[slot] = b.Comments[slot];
          d.SampleLines[slot] = b.SampleLines[slot];
          for (std::size_t m = 0; m < d.DescriptorColumns.size(); ++m)
            d.DescriptorColumns[m].Values[slot] = b.DescriptorColumns[m].Values[slot];
        }
      }
      ReleaseBehind(ix, from, pos);
    } else {
      cursor.Seek(from);
      std::size_t counted = from;
      int line = ix.markLines[static_cast<std::size_t>(mark)];
      for (int j = walkFrom; j < first + rows; ++j) {
        if (j > walkFrom) {
          cursor.SkipPastLineEnd();
          PlainTokenLine(cursor, counted, line);
        }
        const int i = j - first;
        if (j < first || out == nullptr) {
          for (int k = 0; k < p; ++k)
            cursor.ReadRealToken();
        } else {
          for (int k = 0; k < p; ++k)
            out[static_cast<std::size_t>(k) * rows + i] = cursor.ReadRealToken();
        }
        if (j >= first && descriptors != nullptr)
          descriptors->SampleLines[static_cast<std::size_t>(i) + 1] = line;
      }
      ReleaseBehind(ix, from, cursor.Position());
    }
    return true;
  });
}

}  // namespace vantor
