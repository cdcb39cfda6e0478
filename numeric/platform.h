// What the fast kernels may use of the compiler and the CPU, decided once at
// build time. Each fast path has a plain C++ path beside it that computes the
// same bits where long double is the 80-bit extended type; VANTOR_PORTABLE_KERNELS
// (the CMake option of the same name, on by itself off x86-64) takes the plain
// paths everywhere, so they can be built and compared on this machine too.
#pragma once

#if !defined(VANTOR_PORTABLE_KERNELS) && defined(__x86_64__) && defined(__GNUC__)
#define VANTOR_X87_ASM 1  // hand-written x87 running sums (x87_sums.h)
#define VANTOR_CPU_PAUSE() __builtin_ia32_pause()
#else
#define VANTOR_X87_ASM 0
#define VANTOR_CPU_PAUSE() ((void)0)
#endif

#if !defined(VANTOR_PORTABLE_KERNELS) && defined(__SIZEOF_INT128__)
#define VANTOR_INT128 1  // 128-bit integers for the exact report cells
#else
#define VANTOR_INT128 0
#endif
