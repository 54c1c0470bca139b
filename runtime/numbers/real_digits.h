// Correctly rounded decimal digits of a double, the core of every number-to-text conversion.
#ifndef QUOR_RUNTIME_NUMBERS_REAL_DIGITS_H
#define QUOR_RUNTIME_NUMBERS_REAL_DIGITS_H

#include <string>

#include "quor/types.h"

namespace quor {

// ScientificDigits gives at most this many significant digits; every digit of a double beyond
// them is 0.
constexpr int kMaxSignificant = 767;
// FixedDigits gives at most this many digits after the point, down to the smallest subnormal.
constexpr int kMaxDecimals = 1074;

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits, no point; "0..." for zero
  int exponent = 0;    // value = 0.d1d2d3... * 10^(exponent + 1), i.e. d1 is at 10^exponent
};

// The value rounded to nearest (ties to even, on the exact binary value) to `significant`
// digits (1..kMaxSignificant). x must be finite. Zero gives all zeros and exponent 0.
DecimalDigits ScientificDigits(real x, int significant);

// The value rounded to `decimals` digits after the point (0..kMaxDecimals); digits then run from
// the first non-zero digit (or a single "0" when the rounded value is zero) down to
// 10^-decimals.
DecimalDigits FixedDigits(real x, int decimals);

}  // namespace quor

#endif
