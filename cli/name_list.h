// The lists of names in the command line's summaries (variables dropped or
// ignored, samples beyond the limits): the first kListedNames in full, then how
// many more, so that a table of millions of variables gives one short line, not
// megabytes on the terminal. Items are given already escaped for the terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

inline constexpr long long kListedNames = 15;

class NameList {
 public:
  // True once the list holds all the items it shows: the caller may then
  // count further items without making their text.
  bool Full() const { return count_ >= kListedNames; }
  void Add(std::string_view item);
  void Count(long long items = 1) { count_ += items; }  // more items, not shown
  long long Items() const { return count_; }
  // "a, b, c"; beyond kListedNames items the first ones and
  // " … and 4 999 990 more"; empty for no item.
  std::string Text() const;

 private:
  std::string shown_;
  long long count_ = 0;
};

// A count with its thousands set apart by spaces: "4 999 990".
std::string GroupedCount(long long count);

}  // namespace vantor
