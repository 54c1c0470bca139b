// Value types shared by several families: the complex scalar and the exact rational.
#ifndef QUOR_VALUE_TYPES_H
#define QUOR_VALUE_TYPES_H

#include <stddef.h>

#include "quor/types.h"

// Two IEEE doubles, real part first; arrays of it are interleaved (re, im, re, im, ...).
// In C++ it has constructors from (re, im), from a real x giving (x, 0) and from a 32-bit
// integer; Complex() and Complex{} give (0, 0). The default constructor stays trivial, so the
// type still passes through variable argument lists and C-linkage interfaces, and a plain
// `Complex z;` is left unset as in C. Copies and assignments copy both parts.
typedef struct Complex {
  real re;
  real im;
#ifdef __cplusplus
  Complex() = default;
  constexpr Complex(real re_part, real im_part) : re(re_part), im(im_part) {}
  constexpr explicit Complex(real x) : re(x), im(0.0) {}
  constexpr explicit Complex(i32 i) : re(static_cast<real>(i)), im(0.0) {}
#endif
} Complex;

// Numerator (carries the sign) and denominator, both signed 64-bit.
typedef struct Qrat {
  i64 num;
  i64 den;
} Qrat;

static_assert(sizeof(Complex) == 16 && offsetof(Complex, re) == 0 && offsetof(Complex, im) == 8,
              "Complex is re then im, 16 bytes");
static_assert(sizeof(Qrat) == 16 && offsetof(Qrat, num) == 0 && offsetof(Qrat, den) == 8,
              "Qrat is numerator then denominator, 16 bytes");

#endif
