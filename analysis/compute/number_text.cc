#include "analysis/compute/number_text.h"

#include <charconv>
#include <system_error>

namespace vantor {

namespace {

std::string Converted(double value, std::chars_format format, int precision) {
  // The longest text: a fixed one of the largest double, 309 digits before the
  // point, with its sign, the point and `precision` decimals.
  std::string text(static_cast<std::size_t>(312 + (precision > 0 ? precision : 0)), '\0');
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(error == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
  return text;
}

}  // namespace

std::string GeneralText(double value, int precision) {
  return Converted(value, std::chars_format::general, precision);
}

std::string FixedText(double value, int decimals) {
  return Converted(value, std::chars_format::fixed, decimals);
}

std::string ShortestText(double value) {
  std::string text;
  for (int precision = 1; precision <= 17; ++precision) {
    text = GeneralText(value, precision);
    double back = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    // A text beyond the double range at a low precision ("2e+308") does not
    // read back (result_out_of_range) and takes more digits.
    if (error == std::errc() && back == value) break;
  }
  return text;
}

}  // namespace vantor
