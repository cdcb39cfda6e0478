#include "data/number_syntax.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>

namespace vantor {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactDigits = 15;  // any 15-digit integer is below 2^53, so exact in a double

// The full conversion, for many digits, large exponents and the ends of the range.
// `magnitude` is the decimal order q of the value, 10^(q-1) <= |x| < 10^q, which
// tells a value too large from one too small. Kept out of line so that the quick
// path stays small.
[[gnu::noinline]] RealConversion ConvertByLibrary(std::string_view text, char decimalSeparator,
                                                  bool negative, long long magnitude,
                                                  double& value) {
  // from_chars takes no "+" and only "." as the point: convert a copy without the
  // plus sign and with the separator replaced (on the stack for a short field).
  std::string_view body = text.substr(text[0] == '+' ? 1 : 0);
  char local[64];
  std::string heap;
  char* buffer = local;
  if (body.size() > sizeof local) {
    heap.assign(body);
    buffer = heap.data();
  } else {
    body.copy(local, body.size());
  }
  if (decimalSeparator != '.') {
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (buffer[i] == decimalSeparator) buffer[i] = '.';
    }
  }
  double converted = 0.0;
  auto [stop, error] = std::from_chars(buffer, buffer + body.size(), converted);
  if (error == std::errc::result_out_of_range) {
    if (magnitude > 0) return RealConversion::kOverflow;
    value = negative ? -0.0 : 0.0;  // underflow passes silently
    return RealConversion::kOk;
  }
  if (error != std::errc() || stop != buffer + body.size()) return RealConversion::kSyntax;
  value = converted;
  return RealConversion::kOk;
}

}  // namespace

RealConversion ConvertDecimalRealPrefix(const char* begin, const char* end, char decimalSeparator,
                                        double& value, const char*& stop) {
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // One pass checks the form and gathers the significant digits. The mantissa is
  // only used when there are at most 15 of them, so its wrapping beyond 19 digits
  // does no harm.
  std::uint64_t mantissa = 0;
  const char* const integerBegin = p;
  while (p < end && *p == '0')
    ++p;
  int leadingZeros = static_cast<int>(p - integerBegin);
  const char* significantBegin = p;
  while (p < end && IsDigit(*p)) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    ++p;
  }
  const int integerDigits = static_cast<int>(p - integerBegin);
  int significant = static_cast<int>(p - significantBegin);
  int fractionDigits = 0;
  if (p < end && *p == decimalSeparator) {
    ++p;
    const char* const fractionBegin = p;
    if (significant == 0) {
      while (p < end && *p == '0')
        ++p;
      leadingZeros += static_cast<int>(p - fractionBegin);
    }
    significantBegin = p;
    while (p < end && IsDigit(*p)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      ++p;
    }
    significant += static_cast<int>(p - significantBegin);
    fractionDigits = static_cast<int>(p - fractionBegin);
  }
  stop = p;
  if (integerDigits + fractionDigits == 0) return RealConversion::kSyntax;
  long long exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      exponentNegative = *p == '-';
      ++p;
    }
    stop = p;
    if (p == end || !IsDigit(*p)) return RealConversion::kSyntax;
    for (; p < end && IsDigit(*p); ++p) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');  // saturates
    }
    if (exponentNegative) exponent = -exponent;
    stop = p;
  }

  if (significant == 0) {
    value = negative ? -0.0 : 0.0;
    return RealConversion::kOk;
  }
  // The usual field: few digits and a small exponent. The digits and the power of
  // ten are both exact doubles, so one correctly rounded multiplication or division
  // gives the nearest double, the same result as the full conversion below.
  long long scale = exponent - fractionDigits;
  if (significant <= kExactDigits && scale >= -22 && scale <= 22) {
    double digitsValue = static_cast<double>(static_cast<std::int64_t>(mantissa));  // < 2^53
    double result = scale < 0 ? digitsValue / kExactPowersOfTen[-scale]
                              : digitsValue * kExactPowersOfTen[scale];
    value = negative ? -result : result;
    return RealConversion::kOk;
  }

  return ConvertByLibrary(std::string_view(begin, static_cast<std::size_t>(p - begin)),
                          decimalSeparator, negative, exponent + integerDigits - leadingZeros,
                          value);
}

RealConversion ConvertDecimalReal(std::string_view text, char decimalSeparator, double& value) {
  const char* end = text.data() + text.size();
  const char* stop = nullptr;
  double converted = 0.0;
  RealConversion result =
      ConvertDecimalRealPrefix(text.data(), end, decimalSeparator, converted, stop);
  if (stop != end) return RealConversion::kSyntax;
  if (result == RealConversion::kOk) value = converted;
  return result;
}

bool ConvertDecimalInteger(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  // The magnitude is accumulated in 64 bits, so that of the most negative 32-bit
  // number, one beyond the largest positive one, fits too.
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

}  // namespace vantor
