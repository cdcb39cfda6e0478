// One step of eight running sums side by side, in 80-bit extended arithmetic
// with each sum rounded to double after its addition.
//
// Each step adds one extended term to each of eight double sums kept in memory:
// the term is formed in an x87 register, the sum loaded from memory is added in
// extended precision and the result is stored rounded to double, the exact
// sequence that `s = double(s + term)` with long double operands defines. Written
// out by hand because the compiler takes every rounded sum on a detour through an
// SSE register and one shared stack slot, which costs more than the arithmetic.
// The same instructions run in every build type, so the bits do not depend on
// optimisation. Faults raise the thread's flags as the plain expressions would.
// Without the x87 assembly (numeric/platform.h) the plain expressions themselves
// run: the same bits wherever long double is the 80-bit extended type.
#pragma once

#include <cstddef>

#include "numeric/platform.h"

namespace vantor {

// s[q] := double(s[q] + b * a[q]) for q = 0..7, b and a[q] doubles taken exactly
// into extended precision.
inline void AddProducts8(double* s, const double* b, const double* a) {
#if !VANTOR_X87_ASM
  for (int q = 0; q < 8; ++q)
    s[q] = static_cast<double>(s[q] + static_cast<long double>(*b) * a[q]);
#else
#define VANTOR_PRODUCT_STEP(off) \
  "fldl " off                    \
  "(%[a])\n\t"                   \
  "fmul %%st(1), %%st\n\t"       \
  "faddl " off                   \
  "(%[s])\n\t"                   \
  "fstpl " off "(%[s])\n\t"
  asm volatile("fldl (%[b])\n\t" VANTOR_PRODUCT_STEP("0") VANTOR_PRODUCT_STEP("8")
                   VANTOR_PRODUCT_STEP("16") VANTOR_PRODUCT_STEP("24") VANTOR_PRODUCT_STEP("32")
                       VANTOR_PRODUCT_STEP("40") VANTOR_PRODUCT_STEP("48")
                           VANTOR_PRODUCT_STEP("56") "fstp %%st(0)\n\t"
               :
               : [b] "r"(b), [a] "r"(a), [s] "r"(s)
               : "memory", "st", "st(1)");
#undef VANTOR_PRODUCT_STEP
#endif
}

// s[q] := double(s[q] + (xi[k] - m[8]) * (x[q][k] - m[q])) for q = 0..7: the
// centred cross products of one sample, every difference formed in extended
// precision from the doubles.
inline void AddCentredProducts8(double* s, const double* const* x, const double* xi,
                                const double* m, std::ptrdiff_t k) {
#if !VANTOR_X87_ASM
  const long double di = static_cast<long double>(xi[k]) - m[8];
  for (int q = 0; q < 8; ++q)
    s[q] = static_cast<double>(s[q] + di * (static_cast<long double>(x[q][k]) - m[q]));
#else
#define VANTOR_CENTRED_STEP(ptr, off) \
  "movq " ptr                         \
  "(%[x]), %%rax\n\t"                 \
  "fldl (%%rax,%[k],8)\n\t"           \
  "fsubl " off                        \
  "(%[m])\n\t"                        \
  "fmul %%st(1), %%st\n\t"            \
  "faddl " off                        \
  "(%[s])\n\t"                        \
  "fstpl " off "(%[s])\n\t"
  asm volatile(
      "fldl (%[xi],%[k],8)\n\t"
      "fsubl 64(%[m])\n\t" VANTOR_CENTRED_STEP("0", "0") VANTOR_CENTRED_STEP("8", "8")
          VANTOR_CENTRED_STEP("16", "16") VANTOR_CENTRED_STEP("24", "24")
              VANTOR_CENTRED_STEP("32", "32") VANTOR_CENTRED_STEP("40", "40")
                  VANTOR_CENTRED_STEP("48", "48") VANTOR_CENTRED_STEP("56", "56") "fstp %%st(0)\n\t"
      :
      : [x] "r"(x), [xi] "r"(xi), [m] "r"(m), [s] "r"(s), [k] "r"(k)
      : "rax", "memory", "st", "st(1)");
#undef VANTOR_CENTRED_STEP
#endif
}

}  // namespace vantor
