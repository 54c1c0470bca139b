// The operations of the exact rational Qrat (quor/value_types.h): construction, reduction,
// reciprocal, negation, sum, difference, product, quotient, means, comparison and integer
// powers. The exports of quor/qrat.h are built on them.
//
// A computed result is the exact value in lowest terms with its sign on the numerator and a
// denominator > 0, or a signed infinity 1/0 or -1/0 (a zero denominator takes the numerator's
// sign; 0/0 is 1/0). Products of the 64-bit words are formed exactly in 128 bits and reduced
// before they are narrowed, so every result that fits is exact. A result that does not fit sets
// NUM_OVERFLOW in *flags (flags may be null; the bit is only ever added) and is answered with
// the formula's words wrapped modulo 2^64, put in lowest terms by iReduceRatio; where that
// leaves the denominator word -2^63, which has no positive form, the answer is the signed
// infinity of the exact value's sign.
#ifndef QUOR_MATH_SPECIAL_QRAT_OPS_H
#define QUOR_MATH_SPECIAL_QRAT_OPS_H

#include "quor/value_types.h"

namespace quor {
namespace qrat {

// k/1.
inline Qrat FromInt(i32 k) { return Qrat{k, 1}; }

// The pair in lowest terms.
Qrat Reduce(const Qrat& q, u32* flags = nullptr);
// den/num, not reduced, but with the sign moved to the numerator; a zero numerator gives the
// signed infinity of the denominator's sign. Where a word's negation does not fit, the pair is
// reduced first.
Qrat Inverse(const Qrat& q, u32* flags = nullptr);
Qrat Negation(const Qrat& a, u32* flags = nullptr);
Qrat Sum(const Qrat& a, const Qrat& b, u32* flags = nullptr);
Qrat Difference(const Qrat& a, const Qrat& b, u32* flags = nullptr);
Qrat Product(const Qrat& a, const Qrat& b, u32* flags = nullptr);
// (a.num b.den) / (a.den b.num): a quotient by zero is a signed infinity.
Qrat Quotient(const Qrat& a, const Qrat& b, u32* flags = nullptr);
// (a + b) / 2 in one exact step, so that a mean that fits is exact even where a + b does not.
Qrat ArithmeticMean(const Qrat& a, const Qrat& b, u32* flags = nullptr);
// The reciprocal of the arithmetic mean of 1/a and 1/b in one exact step: 2 a b / (a + b), with
// the mean of the reciprocals in lowest terms first, so a zero mean gives 1/0 and an infinite
// one 0/1.
Qrat HarmonicMean(const Qrat& a, const Qrat& b, u32* flags = nullptr);

// a < b by value, whatever the signs of the denominators; an infinity lies beyond every finite
// value, and -1/0 < 1/0.
bool Less(const Qrat& a, const Qrat& b);

// a^e by squaring with Product at every step: e = 0 gives 1/1, e = 1 a copy of a.
Qrat Pow(const Qrat& a, u64 e, u32* flags = nullptr);
// a^e for a signed e: for e < 0 the power of Quotient(1/1, a) to -e.
Qrat PowSigned(const Qrat& a, i64 e, u32* flags = nullptr);

// The exact value of a pair in lowest terms: sign and magnitudes (each at most 2^63), for the
// text of any pair, also one whose value has no Qrat form (1/-2^63 is -1/2^63).
struct LowestTerms {
  bool negative;
  u64 num;
  u64 den;
};
LowestTerms ExactLowestTerms(const Qrat& q);

}  // namespace qrat
}  // namespace quor

#endif
