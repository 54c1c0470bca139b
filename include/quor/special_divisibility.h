// Divisibility: greatest common divisors and ratios kept as reduced numerator and denominator
// pairs.
#ifndef QUOR_SPECIAL_DIVISIBILITY_H
#define QUOR_SPECIAL_DIVISIBILITY_H

#include "quor/types.h"

QUOR_BEGIN_C
// gcd of two unsigned values; gcd(0, 0) = 0, gcd(0, b) = b.
QUOR_API u64 uGcd(u64 a, u64 b);
// uGcd of the magnitudes of two signed values (the magnitude of -2^63 is 2^63).
QUOR_API u64 iGcd(i64 a, i64 b);
// Divides *num and *den by their gcd when it is at least 2; true when it divided.
QUOR_API bool uReduceRatio(u64* num, u64* den);
// The signed pair in lowest terms with a denominator >= 0: a zero denominator makes the
// numerator -1 or 1 by its sign (a signed infinity) and answers true; a negative denominator
// negates both (modulo 2^64); then both are divided by their gcd when it is at least 2. True
// when the pair changed by a division or the zero-denominator rule.
QUOR_API bool iReduceRatio(i64* num, i64* den);
QUOR_END_C

#endif
