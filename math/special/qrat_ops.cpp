// Exact rational arithmetic: every result is formed in 128 bits, put in lowest terms there and
// only then narrowed to the two 64-bit words.
#include "math/special/qrat_ops.h"

#include <cstdint>

#include "quor/num_flags.h"
#include "quor/special_divisibility.h"
#include "runtime/numbers/power_kernels.h"

namespace quor {
namespace qrat {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr u128 kWordMax = UINT64_MAX;

u64 Magnitude(i64 x) { return x < 0 ? 0 - static_cast<u64>(x) : static_cast<u64>(x); }

// A sign and a 128-bit magnitude: holds every product of two 64-bit words (at most 2^126 in
// magnitude) and every sum of two such products, or twice one, exactly.
struct Wide {
  bool negative;
  u128 magnitude;
};

Wide Word(i64 x) { return {x < 0, Magnitude(x)}; }

Wide Times(i64 x, i64 y) {
  return {(x < 0) != (y < 0), static_cast<u128>(Magnitude(x)) * Magnitude(y)};
}

Wide Plus(Wide a, Wide b) {
  if (a.negative == b.negative) return {a.negative, a.magnitude + b.magnitude};
  if (a.magnitude >= b.magnitude) return {a.negative, a.magnitude - b.magnitude};
  return {b.negative, b.magnitude - a.magnitude};
}

Wide Minus(Wide a) { return {!a.negative, a.magnitude}; }

Wide Twice(Wide a) { return {a.negative, a.magnitude << 1}; }

// The word that 64-bit arithmetic wraps the value to (modulo 2^64, two's complement).
i64 Wrapped(Wide a) {
  const u64 low = static_cast<u64>(a.magnitude);
  return static_cast<i64>(a.negative ? 0 - low : low);
}

struct Ratio {
  Wide num;
  Wide den;
};

// The value in lowest terms, the sign on the numerator; a zero denominator gives 1/0 or -1/0
// by the numerator's sign (0/0 is 1/0), a zero numerator 0/1.
struct Lowest {
  bool negative;
  u128 num;
  u128 den;
};

// Euclid on the wide words until the smaller fits a word, then on words.
u128 Gcd(u128 a, u128 b) {
  while (b > kWordMax) {
    const u128 r = a % b;
    a = b;
    b = r;
  }
  if (b == 0) return a;
  return uGcd(static_cast<u64>(b), static_cast<u64>(a % b));
}

Lowest InLowestTerms(const Ratio& r) {
  if (r.den.magnitude == 0) return {r.num.negative && r.num.magnitude != 0, 1, 0};
  if (r.num.magnitude == 0) return {false, 0, 1};
  const u128 g = Gcd(r.num.magnitude, r.den.magnitude);
  return {r.num.negative != r.den.negative, r.num.magnitude / g, r.den.magnitude / g};
}

constexpr u128 kMostNegativeMagnitude = u128{1} << 63;

bool Fits(const Lowest& l) {
  return l.den < kMostNegativeMagnitude &&
         l.num < (l.negative ? kMostNegativeMagnitude + 1 : kMostNegativeMagnitude);
}

i64 SignedWord(bool negative, u128 magnitude) {
  const u64 m = static_cast<u64>(magnitude);
  return static_cast<i64>(negative ? 0 - m : m);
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

Ratio AsRatio(const Qrat& q) { return {Word(q.num), Word(q.den)}; }

Ratio SumRatio(const Qrat& a, const Qrat& b) {
  return {Plus(Times(a.num, b.den), Times(b.num, a.den)), Times(a.den, b.den)};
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
  return Narrow({Word(q.den), Word(q.num)}, flags);
}

Qrat Negation(const Qrat& a, u32* flags) {
  return Narrow({Minus(Word(a.num)), Word(a.den)}, flags);
}

Qrat Sum(const Qrat& a, const Qrat& b, u32* flags) { return Narrow(SumRatio(a, b), flags); }

Qrat Difference(const Qrat& a, const Qrat& b, u32* flags) {
  return Narrow({Plus(Times(a.num, b.den), Minus(Times(b.num, a.den))), Times(a.den, b.den)},
                flags);
}

Qrat Product(const Qrat& a, const Qrat& b, u32* flags) {
  return Narrow({Times(a.num, b.num), Times(a.den, b.den)}, flags);
}

Qrat Quotient(const Qrat& a, const Qrat& b, u32* flags) {
  return Narrow({Times(a.num, b.den), Times(a.den, b.num)}, flags);
}

Qrat ArithmeticMean(const Qrat& a, const Qrat& b, u32* flags) {
  const Ratio sum = SumRatio(a, b);
  return Narrow({sum.num, Twice(sum.den)}, flags);
}

Qrat HarmonicMean(const Qrat& a, const Qrat& b, u32* flags) {
  // The mean of den/num of each, in lowest terms, then turned over.
  const Lowest mean =
      InLowestTerms({Plus(Times(a.den, b.num), Times(b.den, a.num)), Twice(Times(a.num, b.num))});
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
