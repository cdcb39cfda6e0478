#include "data/value_text.h"

#include "data/number_syntax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace vantor {

namespace {

// Magnitudes from here on leave the two patterns for the general form.
constexpr double kGeneralFormLimit = 1e18;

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
  if (v == 0) return "0";
  if (!std::isfinite(v) || std::fabs(v) >= kGeneralFormLimit)
    return GeneralText(v, decimalSeparator);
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
  const int exponent = std::atoi(std::string(sci.substr(sci.find('e') + 1)).c_str());
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;

  // Keep the digits down to the last decimal shown; the one after decides.
  const int kept = exponent + 1 + decimals;
  std::string shown;  // the rounded value times 10^decimals, as decimal digits
  if (kept < 0) {
    shown = "0";
  } else if (kept >= static_cast<int>(digits.size())) {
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

  if (shown.size() < static_cast<std::size_t>(decimals) + 1)
    shown.insert(0, decimals + 1 - shown.size(), '0');
  std::size_t leadingZeros = 0;
  while (leadingZeros + 1 + decimals < shown.size() && shown[leadingZeros] == '0')
    ++leadingZeros;
  shown.erase(0, leadingZeros);
  const bool allZero = shown.find_first_not_of('0') == std::string::npos;

  std::string text = negative && !allZero ? "-" : "";
  text += shown.substr(0, shown.size() - decimals);
  if (decimals > 0) {
    text += decimalSeparator;
    text += shown.substr(shown.size() - decimals);
  }
  return text;
}

std::optional<double> RegionalTextToReal(std::string_view text, char decimalSeparator) {
  // The S.D. limit box allows spaces around the number; the number itself follows
  // the tabbed value fields' rule, so the window reads both alike.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  double value = 0;
  if (ConvertDecimalReal(text, decimalSeparator, value) != RealConversion::kOk) return std::nullopt;
  return value;
}

}  // namespace vantor
