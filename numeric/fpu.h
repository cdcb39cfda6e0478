// Floating-point faults as errors, detected from the sticky status flags.
//
// Invalid operations (0/0, the root of a negative number), division of a nonzero
// number by zero and overflow are errors (EInvalidOp, EZeroDivide, EOverflow);
// underflow and inexact results pass. Rather than trapping every instruction, a
// routine clears the flags on entry, computes an output element into a local and
// checks the flags before it stores the element: so it stops at the failing
// element, and the elements stored before it keep their values. The flags are
// per thread, so a worker thread checks its own.
#pragma once

#include <cfenv>

namespace vantor {

#ifndef VANTOR_PORTABLE_KERNELS
// The classic arithmetic rounds its intermediates to a 64-bit mantissa. A
// portable build compiles elsewhere too, but its reports then follow that
// platform's long double and need not match these bytes.
static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the arithmetic needs 80-bit extended intermediates with a 64-bit mantissa");
#endif

// The flags that count as faults.
constexpr int kFpuFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Forgets faults raised before, so a later check sees only what followed.
inline void ClearFpuFaults() {
  std::feclearexcept(kFpuFaultFlags);
}

// Throws the error of the pending faults in `flags` (nonzero) and clears them.
// When several are pending the invalid operation wins over the division by
// zero, which wins over the overflow.
[[noreturn]] void RaiseFpuFault(int flags);

// The fault flags pending once `value` has been computed (0 when none). The empty asm makes the
// computation of `value` happen before the flags are read: the compiler does not
// know that arithmetic writes the status flags and could otherwise sink it past
// the check.
template <class T>
inline int PendingFpuFaults(T& value) {
  asm volatile("" : "+m"(value));
  return std::fetestexcept(kFpuFaultFlags);
}

// Throws the error of any fault raised up to the computation of `value`.
template <class T>
inline void CheckFpuFaults(T& value) {
  if (int flags = PendingFpuFaults(value)) RaiseFpuFault(flags);
}

// Checks the flags without an element to order against (after a loop whose
// results were stored through memory already).
inline void CheckFpuFaults() {
  asm volatile("" ::: "memory");
  if (int flags = std::fetestexcept(kFpuFaultFlags)) RaiseFpuFault(flags);
}

// Stores `value` rounded to double into `out` after checking for a fault: the
// usual last step of computing one output element from extended intermediates.
inline void StoreChecked(double& out, long double value) {
  double rounded = static_cast<double>(value);
  CheckFpuFaults(rounded);
  out = rounded;
}

}  // namespace vantor
