#include "data/number_syntax.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the parts of a decimal real stand in its text.
struct RealParts {
  bool negative = false;
  std::size_t mantissaBegin = 0;  // after the sign
  std::size_t mantissaEnd = 0;    // before the exponent letter, or the end
  std::size_t separatorAt = std::string_view::npos;
};

bool SplitReal(std::string_view s, char separator, RealParts& parts) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    parts.negative = s[i] == '-';
    ++i;
  }
  parts.mantissaBegin = i;
  std::size_t digits = 0;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++digits;
    } else if (s[i] == separator && parts.separatorAt == std::string_view::npos) {
      parts.separatorAt = i;
    } else {
      break;
    }
  }
  parts.mantissaEnd = i;
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'E' && s[i] != 'e') return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
  }
  return true;
}

// The decimal order of magnitude q of a nonzero real, with 10^(q-1) <= |x| < 10^q,
// saturated far beyond the double range; decides whether a value that from_chars
// could not represent was too large or too small.
long long OrderOfMagnitude(std::string_view s, const RealParts& parts) {
  long long position = 0;  // digits of the integer part not yet passed
  std::size_t first = parts.mantissaBegin;
  std::size_t separator =
      parts.separatorAt == std::string_view::npos ? parts.mantissaEnd : parts.separatorAt;
  for (std::size_t i = parts.mantissaBegin; i < separator; ++i)
    ++position;
  for (first = parts.mantissaBegin; first < parts.mantissaEnd; ++first) {
    if (IsDigit(s[first]) && s[first] != '0') break;
    if (IsDigit(s[first])) --position;
  }
  long long exponent = 0;
  std::size_t i = parts.mantissaEnd;
  if (i < s.size()) {
    ++i;  // the exponent letter
    bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    for (; i < s.size(); ++i) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return exponent + position;
}

}  // namespace

RealConversion ConvertDecimalReal(std::string_view text, char decimalSeparator, double& value) {
  RealParts parts;
  if (!SplitReal(text, decimalSeparator, parts)) return RealConversion::kSyntax;
  bool allZero = true;
  for (std::size_t i = parts.mantissaBegin; i < parts.mantissaEnd; ++i) {
    if (IsDigit(text[i]) && text[i] != '0') allZero = false;
  }
  if (allZero) {
    value = parts.negative ? -0.0 : 0.0;
    return RealConversion::kOk;
  }
  // from_chars takes no "+" and only "." as the point: convert a copy without the
  // plus sign and with the separator replaced (on the stack for the usual short field).
  std::string_view body = text.substr(parts.negative ? 0 : parts.mantissaBegin);
  char local[64];
  std::string heap;
  char* buffer = local;
  if (body.size() > sizeof local) {
    heap.assign(body);
    buffer = heap.data();
  } else {
    body.copy(local, body.size());
  }
  if (parts.separatorAt != std::string_view::npos) {
    buffer[parts.separatorAt - (text.size() - body.size())] = '.';
  }
  double converted = 0.0;
  auto [end, error] = std::from_chars(buffer, buffer + body.size(), converted);
  if (error == std::errc::result_out_of_range) {
    if (OrderOfMagnitude(text, parts) > 0) return RealConversion::kOverflow;
    value = parts.negative ? -0.0 : 0.0;  // underflow passes silently
    return RealConversion::kOk;
  }
  if (error != std::errc() || end != buffer + body.size()) return RealConversion::kSyntax;
  value = converted;
  return RealConversion::kOk;
}

bool ConvertDecimalInteger(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  // Accumulated negatively so that the most negative 32-bit number fits too.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) return false;
  }
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}
