// Sequential reading of a byte-text file, or of text in memory, through five
// primitives.
//
// The whole file is read into memory once when the cursor opens; the primitives
// then work on that buffer. A file of ReadTuning::mapFromBytes or more is mapped
// instead of copied, so that a reader can give back the pages it has passed
// (Release) and a large table is never held twice, as text and as numbers. A
// file cut short by another program while it is read does not end the process:
// what it lost reads as NUL bytes, and CheckUnchanged() (which the readers call
// before they trust a read, and on their way out of a failed one) raises
// EInOutError kReadBeyondEnd "Cannot read "<name>": the file changed while it was
// read". A file that is shorter when read than when it was opened is refused the
// same way. A line ends at LF or CR LF; the line end is never part of a line's
// text. A failure to open or read raises EInOutError with the code of the system
// error (2 "File not found", 3 "Invalid filename" when a folder of the path does
// not exist, 4, 5 also for a path that names a folder, or the system's own
// number). A file larger than ReadTuning::maxFileBytes is refused before it is
// read. Only regular files are read: a FIFO, a device or a socket is refused
// with EInOutError 5 and a message naming the path and what it is, without
// waiting for a writer. The bytes read are at most the size the file had when it
// was opened, so a file that grows meanwhile is not followed. A number token
// that does not convert raises "Invalid numeric input in "<name>" at line L,
// column C" (EInOutError 106), the column counted in bytes from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "data/file_errors.h"
#include "data/read_tuning.h"

namespace vantor {

class MappedFile;

class TextCursor {
 public:
  explicit TextCursor(const std::string& path, const ReadTuning& tuning = {});
  // Over `text`, which the caller keeps alive and unchanged while the cursor
  // lives; `name` stands for the file in messages.
  TextCursor(std::string_view text, std::string name);
  ~TextCursor();
  TextCursor(const TextCursor&) = delete;
  TextCursor& operator=(const TextCursor&) = delete;

  // True when no character is left; a remaining line end alone is not the end.
  bool AtEndOfText() const;
  // The characters up to the next line end or the end of the text; the line end stays unread.
  std::string ReadRestOfLine();
  // As ReadRestOfLine, without a copy: the view lives as long as the cursor.
  std::string_view ReadRestOfLineView();
  // Moves past the next line end, whatever stands before it; nothing at the end of the text.
  void SkipPastLineEnd();
  // Passes over characters of code 32 or less, then converts the token up to the next
  // such character as a whole number; 0 at the end of the text; "Invalid numeric input"
  // (EInOutError 106) when the token does not convert or lies beyond 32 bits.
  std::int32_t ReadIntegerToken();
  // As ReadIntegerToken for a real with "." as the only decimal point; a token beyond
  // the double range raises EOverflow; one too small for a double gives 0 or a denormal.
  double ReadRealToken();
  // Back to the first character, so the same text can be read again from its start.
  void Rewind() { pos_ = 0; }
  // To byte `at` (at most Size()), a place an earlier read stood at.
  void Seek(std::size_t at) { pos_ = at < text_.size() ? at : text_.size(); }
  // Where the cursor stands, from 0 to Size(), and the bytes of the text.
  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return text_.size(); }
  // The text from the cursor to its end, for scans that do not move it.
  std::string_view Rest() const { return text_.substr(pos_); }
  std::string_view Text() const { return text_; }
  // Gives the memory of a mapped file's whole pages within bytes [from, upTo)
  // back to the system; they read the same afterwards (from the file again), and
  // views into them stay valid. Nothing for a file read into a buffer.
  void Release(std::size_t from, std::size_t upTo);

  // True when the file is mapped rather than held in a buffer.
  bool Mapped() const { return map_ != nullptr; }
  // The path, or the name given with the text.
  const std::string& Name() const { return name_; }
  // Raises the error of a file that changed while it was read (see above);
  // nothing for a file read into a buffer or text in memory.
  void CheckUnchanged() const;
  // The line (from 1) and the byte column (from 1) of byte `at` of the text.
  std::pair<int, int> PlaceOf(std::size_t at) const;
  // "in "<name>" at line L, column C" for byte `at`, for messages.
  std::string WhereIs(std::size_t at) const;
  // Where the last token read starts, and the "Invalid numeric input" error of
  // a token that starts at `at` (a number the caller refuses).
  std::size_t LastTokenStart() const { return tokenStart_; }
  [[noreturn]] void RaiseInvalidNumber(std::size_t at) const;

 private:
  std::string_view NextToken();

  std::string name_;
  std::unique_ptr<char[]> buffer_;   // not cleared before the read fills it
  std::unique_ptr<MappedFile> map_;  // a mapped file, or null
  std::string_view text_;            // the bytes read, in buffer_ or map_
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
};

}  // namespace vantor
