#include "analysis/compute/mass_from_name.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace vantor {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number that starts at `pos` (digits, one optional ".", digits), its end in `end`.
std::optional<double> NumberAt(std::string_view text, size_t pos, size_t& end) {
  end = pos;
  bool digits = false, point = false;
  while (end < text.size() && (IsDigit(text[end]) || (text[end] == '.' && !point))) {
    point = point || text[end] == '.';
    digits = digits || IsDigit(text[end]);
    ++end;
  }
  if (!digits) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, value);
  if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
  return value;
}

size_t SkipSpaces(std::string_view text, size_t pos) {
  while (pos < text.size() && text[pos] == ' ')
    ++pos;
  return pos;
}

// Whether a unit word starts at `pos` and ends there too (not "units", "Daltonide").
bool UnitAt(std::string_view text, size_t pos) {
  for (std::string_view unit : {"amu", "Da", "u"}) {
    if (text.substr(pos, unit.size()) != unit) continue;
    const size_t after = pos + unit.size();
    if (after == text.size() || !std::isalnum(static_cast<unsigned char>(text[after]))) return true;
  }
  return false;
}

}  // namespace

std::optional<double> MassFromName(std::string_view name) {
  std::optional<double> found;
  for (size_t pos = 0; pos < name.size(); ++pos) {
    // A number starts at a digit (or a point before one) not inside another number.
    const bool starts =
        IsDigit(name[pos]) || (name[pos] == '.' && pos + 1 < name.size() && IsDigit(name[pos + 1]));
    if (!starts || (pos > 0 && (IsDigit(name[pos - 1]) || name[pos - 1] == '.'))) continue;
    size_t end = 0;
    const std::optional<double> value = NumberAt(name, pos, end);
    if (!value) continue;
    bool mass = UnitAt(name, SkipSpaces(name, end));
    if (!mass) {
      // "m/z" before the number, with spaces or a colon between.
      size_t before = pos;
      while (before > 0 && (name[before - 1] == ' ' || name[before - 1] == ':'))
        --before;
      mass = before >= 3 && name.substr(before - 3, 3) == "m/z";
    }
    if (mass && std::isfinite(*value) && *value > 0) found = value;
    pos = end - 1;
  }
  return found;
}

std::optional<std::vector<double>> MassesOfVariables(const PcaResult& result) {
  std::vector<double> masses(static_cast<size_t>(result.NumVars) + 1, 0.0);
  for (int v = 1; v <= result.NumVars; ++v) {
    const std::optional<double> mass = MassFromName(result.VarNames[v]);
    if (!mass) return std::nullopt;
    masses[static_cast<size_t>(v)] = *mass;
  }
  return masses;
}

}  // namespace vantor
