#include "cli/name_list.h"

namespace vantor {

void NameList::Add(std::string_view item) {
  if (!Full()) {
    if (!shown_.empty()) shown_ += ", ";
    shown_ += item;
  }
  ++count_;
}

std::string NameList::Text() const {
  if (count_ <= kListedNames) return shown_;
  return shown_ + " \u2026 and " + GroupedCount(count_ - kListedNames) + " more";
}

std::string GroupedCount(long long count) {
  const std::string digits = std::to_string(count < 0 ? -count : count);
  std::string text = count < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text;
}

}  // namespace vantor
