/*
 * Converts between doubles and the text of value fields, with the decimal separator passed in by
 * the caller. ValueText rounds on a string of decimal digits instead of scaling the double, so no
 * second binary rounding creeps in. RegionalTextToReal checks the syntax itself, rewrites the
 * number with "." and leaves the conversion to from_chars, then sorts out of range results into
 * overflow and underflow.
 */
#include "ui/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace vantor {

namespace {

// Magnitudes from here on leave the two patterns for the general form.
constexpr double kGeneralFormLimit = 1e18;

// Up to 15 significant digits, in fixed or exponent form as to_chars chooses: 1e18 becomes
// "1E+18". NaN and infinities are answered first because to_chars would spell them in lower case.
std::string GeneralText(double v, char decimalSeparator) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace

std::string ValueText(double v, char decimalSeparator) {
  // Negative zero compares equal too, so it also loses its sign and decimals.
  if (v == 0) return "0";
  if (!std::isfinite(v) || std::fabs(v) >= kGeneralFormLimit)
    return GeneralText(v, decimalSeparator);
  // The test is strict and looks at the signed value: 10.6 gives "11", 10 gives "10.00" and -25
  // gives "-25.00".
  const int decimals = v > 10 ? 0 : 2;

  // The 18 significant digits d.ddddddddddddddddd and the decimal exponent.
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 17);
  if (ec != std::errc()) return GeneralText(v, decimalSeparator);
  const std::string_view sci(buffer, end - buffer);
  const bool negative = sci.front() == '-';
  const std::string_view mantissa =
      sci.substr(negative ? 1 : 0, sci.find('e') - (negative ? 1 : 0));
  // atoi needs a terminated string, which a view into the buffer is not; it accepts the exponent's
  // sign.
  const int exponent = std::atoi(std::string(sci.substr(sci.find('e') + 1)).c_str());
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;

  // Keep the digits down to the last decimal shown; the one after decides.
  const int kept = exponent + 1 + decimals;
  // For 9.999, kept is 3: "999" is followed by a 9, the carry runs off the front and makes "1000",
  // shown as "10.00". For 0.007, kept is 0: the empty string is rounded up to "1", which the
  // padding below makes "0.01".
  std::string shown;  // the rounded value times 10^decimals, as decimal digits
  if (kept < 0) {
    shown = "0";
  } else if (kept >= static_cast<int>(digits.size())) {
    // Reached only by large magnitudes: -2e17 has 18 digits but needs 20 with its two decimals, so
    // zeros fill the rest.
    shown = digits + std::string(kept - digits.size(), '0');
  } else {
    shown = digits.substr(0, kept);
    if (digits[kept] >= '5') {
      int i = kept - 1;
      while (i >= 0 && shown[i] == '9')
        shown[i--] = '0';
      if (i >= 0)
        ++shown[i];
      else
        shown.insert(shown.begin(), '1');
    }
    if (shown.empty()) shown = "0";
  }

  // At least one digit must stand before the separator, so "1" with two decimals is padded to
  // "001".
  if (shown.size() < static_cast<std::size_t>(decimals) + 1)
    shown.insert(0, decimals + 1 - shown.size(), '0');
  std::size_t leadingZeros = 0;
  while (leadingZeros + 1 + decimals < shown.size() && shown[leadingZeros] == '0')
    ++leadingZeros;
  shown.erase(0, leadingZeros);
  // A negative value that rounds to nothing drops its sign: -0.001 gives "0.00".
  const bool allZero = shown.find_first_not_of('0') == std::string::npos;

  std::string text = negative && !allZero ? "-" : "";
  text += shown.substr(0, shown.size() - decimals);
  if (decimals > 0) {
    text += decimalSeparator;
    text += shown.substr(shown.size() - decimals);
  }
  return text;
}

// Only spaces are trimmed, and everything between them must belong to the number. With "," as
// separator "1,5" gives 1.5, while "1.5" gives no value.
std::optional<double> RegionalTextToReal(std::string_view text, char decimalSeparator) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);

  // Check the syntax and rewrite the number with "." for the conversion.
  std::string normalised;
  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') normalised += text[i++];
  int mantissaDigits = 0;
  bool separatorSeen = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++mantissaDigits;
      normalised += c;
    } else if (c == decimalSeparator && !separatorSeen) {
      separatorSeen = true;
      normalised += '.';
    } else {
      break;
    }
  }
  // Digits on one side of the separator are enough, so "5," and ",5" pass, but a separator alone
  // does not.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normalised += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normalised += text[i++];
    int exponentDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++exponentDigits)
      normalised += text[i];
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  const char* begin = normalised.data();
  const char* end = begin + normalised.size();
  // from_chars takes a leading minus but refuses a plus.
  if (*begin == '+') ++begin;
  double value = 0;
  auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec == std::errc() && stop == end) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: beyond the largest double does not convert; below the smallest
  // subnormal is a signed zero. The order of magnitude tells which it was.
  const bool negative = *begin == '-';
  const std::string_view number(negative ? begin + 1 : begin, end - begin - (negative ? 1 : 0));
  const std::size_t ePos = number.find('e');
  const std::string_view digits = number.substr(0, ePos);
  long exponentValue = 0;
  if (ePos != std::string_view::npos) {
    std::string_view e = number.substr(ePos + 1);
    const bool eNegative = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    for (char c : e)
      exponentValue = std::min(exponentValue * 10 + (c - '0'), 100000L);
    if (eNegative) exponentValue = -exponentValue;
  }
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t firstNonZero = digits.find_first_not_of("0.");
  if (firstNonZero == std::string_view::npos) return negative ? -0.0 : 0.0;
  // The power of ten of the first nonzero digit: "123" gives 2 and "0.001" gives -3. Added to the
  // exponent, "1e400" comes out positive and has no value, while "-1e-400" comes out negative and
  // becomes -0.0.
  const long order = firstNonZero < point ? static_cast<long>(point - firstNonZero) - 1
                                          : -static_cast<long>(firstNonZero - point);
  if (order + exponentValue > 0) return std::nullopt;
  return negative ? -0.0 : 0.0;
}

}  // namespace vantor
