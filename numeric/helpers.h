// Elementary helpers of the numeric library.
#pragma once

namespace vantor {

// The smaller of two integers: a when b > a, otherwise b.
int MinInt(int a, int b);

// +1 when x >= 0 (0.0 and -0.0 included), -1 otherwise (negative numbers, NaN).
int SignOf(double x);

// Exchanges two reals.
void SwapReals(double& a, double& b);

// Base-10 logarithm of x > 0: ln(x) times log10(e) in extended precision,
// rounded to double once at the end.
double DecimalLog(double x);

}  // namespace vantor
