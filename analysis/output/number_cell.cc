#include "analysis/output/number_cell.h"

#include "numeric/platform.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vantor {

namespace {

constexpr std::size_t kCellWidth = 10;

// Right-aligns text[0..len) in the cell width (a longer text is kept whole).
void AppendAligned(std::string& out, const char* text, std::size_t len) {
  if (len < kCellWidth) out.append(kCellWidth - len, ' ');
  out.append(text, len);
}

// The exact decimal digits of an integer-valued double (no point, no sign).
// std::to_chars with a precision converts exactly, whatever the locale.
std::size_t IntegerDigits(double magnitude, char* buf, std::size_t size) {
  auto res = std::to_chars(buf, buf + size, magnitude, std::chars_format::fixed, 0);
  return static_cast<std::size_t>(res.ptr - buf);
}

// " 1.2E+0040": two significant digits, rounded half away from zero on the exact
// value, which from 1e36 upwards is always an integer.
void AppendScientific(std::string& out, bool negative, double magnitude) {
  char digits[320];
  std::size_t n = IntegerDigits(magnitude, digits, sizeof digits);
  int exponent = static_cast<int>(n) - 1;
  int lead = (digits[0] - '0') * 10 + (digits[1] - '0');
  // The exact expansion holds every digit, so a third digit of 5 or more means
  // the value lies at or beyond the half-way point.
  if (digits[2] >= '5') ++lead;
  if (lead == 100) {
    lead = 10;
    ++exponent;
  }
  char cell[10];
  cell[0] = negative ? '-' : ' ';
  cell[1] = static_cast<char>('0' + lead / 10);
  cell[2] = '.';
  cell[3] = static_cast<char>('0' + lead % 10);
  cell[4] = 'E';
  cell[5] = '+';
  cell[6] = static_cast<char>('0' + exponent / 1000);
  cell[7] = static_cast<char>('0' + exponent / 100 % 10);
  cell[8] = static_cast<char>('0' + exponent / 10 % 10);
  cell[9] = static_cast<char>('0' + exponent % 10);
  out.append(cell, sizeof cell);
}

// Writes the decimal digits of v backwards ending at `end`; returns the start.
char* DigitsBackwards(char* end, std::uint64_t v) {
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

// round(mantissa * 10^4 / 2^shift), half away from zero, split into the whole
// part and the four decimals. mantissa < 2^53, so mantissa * 10^4 < 2^67.
void UnitsOfTenThousandths(std::uint64_t mantissa, unsigned shift, std::uint64_t& whole,
                           unsigned& fraction) {
#if VANTOR_INT128
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 10000u;
  unsigned __int128 units = 0;
  if (shift < 68) {
    units = scaled >> shift;
    unsigned __int128 remainder = scaled - (units << shift);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (remainder >= half) ++units;  // half away from zero on the magnitude
  }
  // With a shift of 68 or more, scaled < 2^67 is below half a unit: zero.
  // Units nearly always fit 64 bits, where the division is a multiplication
  // rather than a call into the 128-bit division routine.
  if (units >> 64 == 0) {
    auto units64 = static_cast<std::uint64_t>(units);
    whole = units64 / 10000u;
    fraction = static_cast<unsigned>(units64 % 10000u);
  } else {
    whole = static_cast<std::uint64_t>(units / 10000u);
    fraction = static_cast<unsigned>(units % 10000u);
  }
#else
  // The same in two 64-bit words: scaled = high * 2^64 + low, high < 8.
  const std::uint64_t lowPart = (mantissa & 0xFFFFFFFFu) * 10000u;
  const std::uint64_t highPart = (mantissa >> 32) * 10000u;  // < 2^35
  std::uint64_t low = lowPart + (highPart << 32);
  std::uint64_t high = (highPart >> 32) + (low < lowPart ? 1 : 0);
  std::uint64_t unitsHigh = 0, unitsLow = 0;
  if (shift < 68) {
    // units = scaled >> shift; the bit below the last one kept decides the rounding.
    bool roundUp;
    if (shift >= 64) {
      unitsLow = high >> (shift - 64);
      roundUp = shift == 64 ? (low >> 63) != 0 : ((high >> (shift - 65)) & 1) != 0;
    } else {
      unitsLow = (low >> shift) | (shift == 0 ? 0 : high << (64 - shift));
      unitsHigh = high >> shift;
      roundUp = ((low >> (shift - 1)) & 1) != 0;
    }
    if (roundUp && ++unitsLow == 0) ++unitsHigh;
  }
  // Long division of (unitsHigh, unitsLow) by 10^4 in 32-bit steps.
  std::uint64_t remainder = unitsHigh % 10000u;
  const std::uint64_t quotientHigh = unitsHigh / 10000u;
  std::uint64_t part = (remainder << 32) | (unitsLow >> 32);
  const std::uint64_t q1 = part / 10000u;
  remainder = part % 10000u;
  part = (remainder << 32) | (unitsLow & 0xFFFFFFFFu);
  const std::uint64_t q0 = part / 10000u;
  remainder = part % 10000u;
  (void)quotientHigh;  // units < 2^67, so the whole part fits 64 bits
  whole = (q1 << 32) | q0;
  fraction = static_cast<unsigned>(remainder);
#endif
}

}  // namespace

void AppendNumberCell(std::string& out, double value) {
  if (std::isnan(value)) return AppendAligned(out, "Nan", 3);
  bool negative = std::signbit(value);
  if (std::isinf(value)) return AppendAligned(out, negative ? "-Inf" : "+Inf", 4);
  double magnitude = std::fabs(value);
  if (magnitude >= 1e36) return AppendScientific(out, negative, magnitude);

  std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  int biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  int exponent = (biased != 0 ? biased : 1) - 1075;  // magnitude = mantissa * 2^exponent

  char buf[64];
  char* end = buf + sizeof buf;
  char* start;
  if (exponent >= 0) {
    // An integer, possibly far beyond 64 bits: its exact digits and four zeros.
    std::size_t n = IntegerDigits(magnitude, buf + 1, 48);
    start = buf + 1;
    std::memcpy(start + n, ".0000", 5);
    end = start + n + 5;
  } else {
    // magnitude * 10^4 = mantissa * 10^4 / 2^shift, with mantissa * 10^4 < 2^67,
    // so the quotient and the remainder are exact in 128 bits.
    std::uint64_t whole;
    unsigned fraction;
    UnitsOfTenThousandths(mantissa, static_cast<unsigned>(-exponent), whole, fraction);
    char* p = end;
    for (int k = 0; k < 4; ++k) {
      *--p = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--p = '.';
    start = DigitsBackwards(p, whole);
  }
  if (negative) *--start = '-';
  AppendAligned(out, start, static_cast<std::size_t>(end - start));
}

std::string NumberCell(double value) {
  std::string text;
  AppendNumberCell(text, value);
  return text;
}

}  // namespace vantor
