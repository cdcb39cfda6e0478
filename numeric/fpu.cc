/*
 * Turns fault flags into one exception.
 */
#include "numeric/fpu.h"

#include "numeric/errors.h"

namespace vantor {

void RaiseFpuFault(int flags) {
  // Cleared before throwing, or later checks would report it again.
  std::feclearexcept(kFpuFaultFlags);
  if (flags & FE_INVALID) throw EInvalidOp();
  if (flags & FE_DIVBYZERO) throw EZeroDivide();
  throw EOverflow();
}

}  // namespace vantor
