// Correctly rounded decimal digits of a double, the core of every number-to-text conversion.
#ifndef QUOR_RUNTIME_NUMBERS_REAL_DIGITS_H
#define QUOR_RUNTIME_NUMBERS_REAL_DIGITS_H

#include <string>

#include "quor/types.h"

namespace quor {

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits, no point; "0..." for zero
  int exponent = 0;    // value = 0.d1d2d3... * 10^(exponent + 1), i.e. d1 is at 10^exponent
};

// The value rounded to nearest (ties to even, on the exact binary value) to `significant`
// digits (1..767). x must be finite. Zero gives all zeros and exponent 0.
DecimalDigits ScientificDigits(real x, int significant);

// The value rounded to `decimals` digits after the point (0..1074); digits then run from the
// first non-zero digit (or a single "0" when the rounded value is zero) down to 10^-decimals.
DecimalDigits FixedDigits(real x, int decimals);

}  // namespace quor

#endif
