// Divisibility: greatest common divisors and least common multiples, ratios kept as reduced
// numerator and denominator pairs, integer roots and powers, power tests and digits in a radix.
//
// The Va functions take a count n >= 1 and then n 64-bit values (u64 for the u names, i64 for
// the i names: pass them as such, a plain int literal is not read correctly).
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

// Least common multiple a b / gcd(a, b); 0 when an operand is 0; all ones when it does not fit.
QUOR_API u64 uScm(u64 a, u64 b);
// uScm of the magnitudes, negative when exactly one of a and b is; QUOR_I64_UNDEFINED (-2^63)
// marks a multiple that does not fit (its magnitude reaches 2^63).
QUOR_API i64 iScm(i64 a, i64 b);
// gcd of n values folded from the first, stopping once it is 1; uVaGcd(1, v) is v and
// iVaGcd(1, v) is |v|.
QUOR_API u64 uVaGcd(u64 n, ...);
QUOR_API u64 iVaGcd(u64 n, ...);
// lcm of n values folded with uScm (all ones once it does not fit), and with iScm (negative for
// an odd count of negative values, QUOR_I64_UNDEFINED once it does not fit).
QUOR_API u64 uVaScm(u64 n, ...);
QUOR_API i64 iVaScm(u64 n, ...);
// gcd(a, b) = 1, != 1; the same for the gcd of n values.
QUOR_API bool uAreCoprime(u64 a, u64 b);
QUOR_API bool iAreCoprime(i64 a, i64 b);
QUOR_API bool uAreNotCoprime(u64 a, u64 b);
QUOR_API bool iAreNotCoprime(i64 a, i64 b);
QUOR_API bool uVaAreCoprime(u64 n, ...);
QUOR_API bool iVaAreCoprime(u64 n, ...);
QUOR_API bool uVaAreNotCoprime(u64 n, ...);
QUOR_API bool iVaAreNotCoprime(u64 n, ...);

// The pair *num / *den replaced by its sum, difference, product or quotient with a / b, in the
// lowest terms of iReduceRatio. The products are formed in 128 bits and reduced before they are
// narrowed, so a result that fits is exact; one that does not keeps its words modulo 2^64.
// Each returns 0.
QUOR_API i64 iAddRatios(i64* num, i64* den, i64 a, i64 b);
QUOR_API i64 iSubRatios(i64* num, i64* den, i64 a, i64 b);
QUOR_API i64 iMulRatios(i64* num, i64* den, i64 a, i64 b);
QUOR_API i64 iDivRatios(i64* num, i64* den, i64 a, i64 b);
// Thomae's function at p / q: 1 / (the denominator of p / q in lowest terms); the undefined
// real for q = 0.
QUOR_API real riThomae(i64 p, i64 q);
QUOR_API real ruThomae(u64 p, u64 q);

// The integer r-th root: the largest b with b^r <= n, with b^r in *power (may be null). r = 0
// gives 0 with power 1; r = 1 gives n with power n.
QUOR_API u64 uLeRthRoot(u64 n, u64 r, u64* power);
// The exponent e of the largest power b^e <= n, with b^e in *power (may be null); 0 with power
// 1 for b < 2 and for n < b.
QUOR_API u64 uMaxLePower(u64 n, u64 b, u64* power);
// The exponent of p in n (0 for p < 2 or n = 0), with the cofactor left in *rest (may be null).
QUOR_API u64 uMaxPowerDivisor(u64 n, u64 p, u64* rest);
// n = b^e for some e >= 0 (1 = b^0 for every b), with e in *exponent, or 0 when not (may be
// null). b < 2: only n = 1 is a power.
QUOR_API bool uIsPowerOf(u64 n, u64 b, u64* exponent);
// uIsPowerOf with e >= 2; *exponent receives the e found also when e < 2 makes it false.
QUOR_API bool uIsProperPowerOf(u64 n, u64 b, u64* exponent);
// n = base^e with the largest exponent e (324 = 18^2, 64 = 2^6): returns the base with e in
// *exponent (may be null); n itself with exponent 1 when n is no proper power; 1 with exponent
// 0 for n < 2.
QUOR_API u64 uIsProperPower(u64 n, u64* exponent);
// n is a power of two; and its negation (true for 0).
QUOR_API bool uIsTwo2N(u64 n);
QUOR_API bool uIsNotTwo2N(u64 n);
// |a - b| is a power of two (never for a = b).
QUOR_API bool uDiffersByTwo2n(u64 a, u64 b);
QUOR_API bool iDiffersByTwo2n(i64 a, i64 b);
// |a - b| is a power of base (1 = base^0 always is); a = b only for base 0.
QUOR_API bool uDiffersByPowerOf(u64 a, u64 b, u64 base);

// Digits of n in a radix. The number of digits (0 for n = 0, and for a radix below 2); their sum
// (0 for a radix below 2); their product (1 for n = 0, 0 for a radix below 2).
QUOR_API u64 uNumberOfDigits(u64 n, u64 radix);
QUOR_API u64 uSumOfDigits(u64 n, u64 radix);
QUOR_API u64 uProductOfDigits(u64 n, u64 radix);
// The digits in reverse order, modulo 2^64; n for a radix below 2.
QUOR_API u64 uReverseDigits(u64 n, u64 radix);
// Each digit d up to n's highest replaced by radix - 1 - d, modulo 2^64; n for a radix below 2.
QUOR_API u64 uComplementDigits(u64 n, u64 radix);
// 1 + (n - 1) mod (radix - 1); 0 for n = 0 or a radix below 2.
QUOR_API u64 uDigitalRoot(u64 n, u64 radix);
// n reads the same in reverse (decided on the exact reversal); true for a radix below 2.
QUOR_API bool uIsPalindrome(u64 n, u64 radix);
QUOR_END_C

#endif
