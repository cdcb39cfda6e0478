// Floating-point faults read from the status flags.
#include "numeric/fpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/errors.h"

namespace vantor {

namespace {

// Runs `f` and returns the message of the EMathError it throws, of type E.
template <class E, class F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("wrong kind: ") + e.what();
  }
  return "no error";
}

volatile long double zero = 0.0L;
volatile long double one = 1.0L;
volatile long double huge = 1e300L;

TEST(FpuTest, EachFaultRaisesItsKindWithItsMessage) {
  double out = 7.0;
  EXPECT_EQ(MessageOf<EInvalidOp>([&] {
              ClearFpuFaults();
              StoreChecked(out, zero / zero);
            }),
            "Invalid floating point operation");
  EXPECT_EQ(MessageOf<EInvalidOp>([&] {
              ClearFpuFaults();
              StoreChecked(out, std::sqrt(-one));
            }),
            "Invalid floating point operation");
  EXPECT_EQ(MessageOf<EZeroDivide>([&] {
              ClearFpuFaults();
              StoreChecked(out, one / zero);
            }),
            "Floating point division by zero");
  // Huge in extended is still finite: the overflow is in the rounding to double.
  EXPECT_EQ(MessageOf<EOverflow>([&] {
              ClearFpuFaults();
              StoreChecked(out, huge * huge);
            }),
            "Floating point overflow");
  EXPECT_EQ(out, 7.0);  // a failing element is never stored
}

TEST(FpuTest, UnderflowAndInexactPassAndFlagsAreClearedAfterAFault) {
  double out = 0.0;
  ClearFpuFaults();
  StoreChecked(out, 1e-300L * 1e-300L);  // underflow
  EXPECT_EQ(out, 0.0);
  StoreChecked(out, one / 3.0L);  // inexact
  EXPECT_EQ(out, 1.0 / 3.0);

  ClearFpuFaults();
  EXPECT_THROW(StoreChecked(out, zero / zero), EInvalidOp);
  EXPECT_NO_THROW(StoreChecked(out, one + one));  // the raise cleared the flags
  EXPECT_EQ(out, 2.0);
}

TEST(FpuTest, InvalidWinsOverDivisionWhichWinsOverOverflow) {
  EXPECT_THROW(RaiseFpuFault(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), EInvalidOp);
  EXPECT_THROW(RaiseFpuFault(FE_DIVBYZERO | FE_OVERFLOW), EZeroDivide);
  EXPECT_THROW(RaiseFpuFault(FE_OVERFLOW), EOverflow);
}

}  // namespace

}  // namespace vantor
