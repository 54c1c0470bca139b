// Value types shared by several families: the complex scalar and the exact rational.
#ifndef QUOR_VALUE_TYPES_H
#define QUOR_VALUE_TYPES_H

#include <stddef.h>

#include "quor/types.h"

// Two IEEE doubles, real part first; arrays of it are interleaved (re, im, re, im, ...).
typedef struct Complex {
  real re;
  real im;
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
