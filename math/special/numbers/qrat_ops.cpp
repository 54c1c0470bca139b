// Exact rational arithmetic: every result is formed in 128 bits, put in lowest terms there and
// only then narrowed to the two 64-bit words.
#include "math/special/numbers/qrat_ops.h"

#include <cstdint>

#include "math/special/elementary/wide_ratio.h"
#include "quor/num_flags.h"
#include "quor/special_divisibility.h"
#include "runtime/numbers/power_kernels.h"

namespace quor {
namespace qrat {

namespace {

Wide Twice(Wide a) { return {a.negative, a.magnitude << 1}; }

// The word that 64-bit arithmetic wraps the value to (modulo 2^64, two's complement).
i64 Wrapped(Wide a) { return SignedWord(a.negative, a.magnitude); }

struct Ratio {
  Wide num;
  Wide den;
};

using Lowest = quor::LowestTerms;

Lowest InLowestTerms(const Ratio& r) { return quor::InLowestTerms(r.num, r.den); }

constexpr u128 kMostNegativeMagnitude = u128{1} << 63;

bool Fits(const Lowest& l) {
  return l.den < kMostNegativeMagnitude &&
         l.num < (l.negative ? kMostNegativeMagnitude + 1 : kMostNegativeMagnitude);
}

Qrat SignedInfinity(bool negative) { return Qrat{negative ? -1 : 1, 0}; }

// What a result that does not fit answers: the formula's words as 64-bit arithmetic wraps them,
// in lowest terms.
Qrat WrappedAnswer(const Ratio& r, bool negative) {
  i64 num = Wrapped(r.num), den = Wrapped(r.den);
  iReduceRatio(&num, &den);
  return den < 0 ? SignedInfinity(negative) : Qrat{num, den};
}

Qrat Narrow(const Ratio& r, u32* flags) {
  const Lowest l = InLowestTerms(r);
  if (Fits(l)) return Qrat{SignedWord(l.negative, l.num), SignedWord(false, l.den)};
  if (flags) *flags |= NUM_OVERFLOW;
  return WrappedAnswer(r, l.negative);
}

Ratio AsRatio(const Qrat& q) { return {WideOf(q.num), WideOf(q.den)}; }

Ratio SumRatio(const Qrat& a, const Qrat& b) {
  return {quor::Sum(quor::Product(a.num, b.den), quor::Product(b.num, a.den)),
          quor::Product(a.den, b.den)};
}

constexpr i64 kMostNegativeWord = INT64_MIN;

// The value with its sign on the numerator, for comparisons: both magnitudes are at most 2^63,
// so a product of the numerator and a denominator fits a signed 128-bit word.
struct Signed {
  i128 num;
  i128 den;
};

Signed SignOnNumerator(const Qrat& q) {
  const bool negative = q.den == 0 ? q.num < 0 : (q.num < 0) != (q.den < 0);
  const i128 num = Magnitude(q.num);
  return {negative ? -num : num, static_cast<i128>(Magnitude(q.den))};
}

}  // namespace

Qrat Reduce(const Qrat& q, u32* flags) { return Narrow(AsRatio(q), flags); }

Qrat Inverse(const Qrat& q, u32* flags) {
  if (q.num == 0) return SignedInfinity(q.den < 0);
  if (q.num > 0) return Qrat{q.den, q.num};
  if (q.num != kMostNegativeWord && q.den != kMostNegativeWord) return Qrat{-q.den, -q.num};
  return Narrow({WideOf(q.den), WideOf(q.num)}, flags);
}

Qrat Negation(const Qrat& a, u32* flags) {
  return Narrow({quor::Negated(WideOf(a.num)), WideOf(a.den)}, flags);
}

Qrat Sum(const Qrat& a, const Qrat& b, u32* flags) { return Narrow(SumRatio(a, b), flags); }

Qrat Difference(const Qrat& a, const Qrat& b, u32* flags) {
  return Narrow({quor::Sum(quor::Product(a.num, b.den), quor::Negated(quor::Product(b.num, a.den))),
                 quor::Product(a.den, b.den)},
                flags);
}

Qrat Product(const Qrat& a, const Qrat& b, u32* flags) {
  return Narrow({quor::Product(a.num, b.num), quor::Product(a.den, b.den)}, flags);
}

Qrat Quotient(const Qrat& a, const Qrat& b, u32* flags) {
  return Narrow({quor::Product(a.num, b.den), quor::Product(a.den, b.num)}, flags);
}

Qrat ArithmeticMean(const Qrat& a, const Qrat& b, u32* flags) {
  const Ratio sum = SumRatio(a, b);
  return Narrow({sum.num, Twice(sum.den)}, flags);
}

Qrat HarmonicMean(const Qrat& a, const Qrat& b, u32* flags) {
  // The mean of den/num of each, in lowest terms, then turned over.
  const Lowest mean =
      InLowestTerms({quor::Sum(quor::Product(a.den, b.num), quor::Product(b.den, a.num)),
                     Twice(quor::Product(a.num, b.num))});
  return Narrow({{mean.negative, mean.den}, {false, mean.num}}, flags);
}

bool Less(const Qrat& a, const Qrat& b) {
  const Signed x = SignOnNumerator(a), y = SignOnNumerator(b);
  if (x.den == 0 && y.den == 0) return x.num < 0 && y.num > 0;
  return x.num * y.den < y.num * x.den;
}

Qrat Pow(const Qrat& a, u64 e, u32* flags) {
  return PowerBySquaring(a, e, FromInt(1),
                         [flags](const Qrat& x, const Qrat& y) { return Product(x, y, flags); });
}

Qrat PowSigned(const Qrat& a, i64 e, u32* flags) {
  if (e >= 0) return Pow(a, static_cast<u64>(e), flags);
  return Pow(Quotient(FromInt(1), a, flags), Magnitude(e), flags);
}

LowestTerms ExactLowestTerms(const Qrat& q) {
  const Lowest l = InLowestTerms(AsRatio(q));
  return {l.negative, static_cast<u64>(l.num), static_cast<u64>(l.den)};
}

}  // namespace qrat
}  // namespace quor
