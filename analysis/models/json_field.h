// Where a field of a model's JSON text lies, so that a message can name its
// line. The JSON parser keeps no positions; a field's line is found only when a
// message needs it, by reading the text again up to that field, so reading a
// good file costs nothing. TrackedText lets the parser's own callbacks see how
// far it has read, for the faults found while parsing.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// A field of a JSON text: the keys and array positions leading to it from the
// top-level value.
class JsonField {
 public:
  JsonField() = default;  // the top-level value
  // A path of keys written with points, "limits.model.t2".
  explicit JsonField(std::string_view dotted);

  JsonField Key(std::string key) const;
  JsonField Item(std::size_t index) const;  // from 0
  JsonField Parent() const;
  bool IsTop() const { return steps_.empty(); }

  // As messages name it: "kept.means", "eigenvectors[2]", "dropped[1].name"
  // (array positions counted from 1).
  std::string Text() const;

  struct Step {
    bool isKey = true;
    std::string key;
    std::size_t index = 0;
    bool operator==(const Step&) const = default;
  };
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

// The line (from 1) of `field` in the JSON `text`: for an object's member the
// line of its key, for an array's item or the top-level value the line where
// it begins (no token spans lines). 0 when the text holds no such field.
int LineOfField(std::string_view text, const JsonField& field);

// The line (from 1) of the last byte before `offset` that is not blank.
int LineBefore(std::string_view text, std::size_t offset);

// A text read through begin()/end(); Offset() tells how far the reader has got.
// A parser copies its iterators, so the position lives here, outside them.
class TrackedText {
 public:
  class Iterator {
   public:
    // The standard library's iterator protocol spells these names.
    using iterator_category = std::forward_iterator_tag;  // NOLINT(readability-identifier-naming)
    using value_type = char;                              // NOLINT(readability-identifier-naming)
    using difference_type = std::ptrdiff_t;               // NOLINT(readability-identifier-naming)
    using pointer = const char*;                          // NOLINT(readability-identifier-naming)
    using reference = const char&;                        // NOLINT(readability-identifier-naming)

    Iterator() = default;
    Iterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
    reference operator*() const { return *at_; }
    Iterator& operator++() {
      ++at_;
      if (at_ > *furthest_) *furthest_ = at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const char* at_ = nullptr;
    const char** furthest_ = nullptr;
  };

  explicit TrackedText(std::string_view text) : text_(text), furthest_(text.data()) {}
  TrackedText(const TrackedText&) = delete;
  TrackedText& operator=(const TrackedText&) = delete;

  // begin and end as a range-for and the parser's iterator overload need them.
  Iterator begin() {  // NOLINT(readability-identifier-naming)
    return Iterator(text_.data(), &furthest_);
  }
  Iterator end() {  // NOLINT(readability-identifier-naming)
    return Iterator(text_.data() + text_.size(), &furthest_);
  }
  std::size_t Offset() const { return static_cast<std::size_t>(furthest_ - text_.data()); }
  // The line of the last token read (LineBefore the offset).
  int Line() const { return LineBefore(text_, Offset()); }

 private:
  std::string_view text_;
  const char* furthest_;
};

}  // namespace vantor
