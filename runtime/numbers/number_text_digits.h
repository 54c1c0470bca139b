// The radixes and digit counts of the number formatters, and the exact digits of a double in
// any radix from 2 to 16.
#ifndef QUOR_RUNTIME_NUMBERS_NUMBER_TEXT_DIGITS_H
#define QUOR_RUNTIME_NUMBERS_NUMBER_TEXT_DIGITS_H

#include <string>

#include "quor/types.h"

namespace quor {

constexpr u32 kMinRadix = 2;
constexpr u32 kMaxRadix = 16;
constexpr u32 kDecimalRadix = 10;
inline bool RadixIsValid(u32 radix) { return radix >= kMinRadix && radix <= kMaxRadix; }

// The digit count that asks a real formatter for as many significant digits as a double holds
// in the radix (AutoRealDigits).
constexpr u32 kAllSignificantDigits = 0;

struct RadixDigits {
  std::string digits;  // digit values 0..radix-1, most significant first
  int exponent = 0;    // the first digit stands at radix^exponent
};

// |x| rounded to nearest (ties to even, on the exact binary value) to `significant` digits
// (at least 1) in `radix` (2..16). x must be finite and non-zero.
RadixDigits RoundedRadixDigits(real x, int significant, u32 radix);

// floor(log_radix |x|) computed exactly, and |x| / radix^that correctly rounded to a double
// (in [1, radix)). x must be finite and non-zero; radix 2..16.
real ExactMantissa(real x, u32 radix, int* exponent);

}  // namespace quor

#endif
