// Greatest common divisors, least common multiples and ratios in lowest terms.
#include <cstdarg>

#include "math/special/elementary/wide_ratio.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_divisibility.h"

namespace quor {

namespace {

// Reads the first of the n values of a list, then folds the others into it in order; a step
// that answers false stops the walk and the later values are not read.
template <class Value, class Word, class Start, class Step>
Word FoldValues(u64 n, va_list values, Start start, Step step) {
  Word total = start(va_arg(values, Value));
  for (u64 i = 1; i < n; ++i)
    if (!step(total, va_arg(values, Value))) break;
  return total;
}

u64 UnsignedGcdOf(u64 n, va_list values) {
  return FoldValues<u64, u64>(
      n, values, [](u64 v) { return v; },
      [](u64& g, u64 v) {
        g = uGcd(g, v);
        return g != 1;
      });
}

u64 SignedGcdOf(u64 n, va_list values) {
  return FoldValues<i64, u64>(n, values, Magnitude, [](u64& g, i64 v) {
    g = uGcd(g, Magnitude(v));
    return g != 1;
  });
}

// The least common multiple of the list, folded with scm (the overflow answers of uScm and
// iScm stay once reached, unless a later value is 0).
template <class Value>
Value MultipleOf(u64 n, va_list values, Value (*scm)(Value, Value)) {
  return FoldValues<Value, Value>(
      n, values, [](Value v) { return v; },
      [scm](Value& l, Value v) {
        l = scm(l, v);
        return true;
      });
}

// num / den in the lowest terms of iReduceRatio, the words narrowed modulo 2^64.
void StoreReduced(i64* num, i64* den, Wide n, Wide d) {
  const LowestTerms lowest = InLowestTerms(n, d);
  *num = SignedWord(lowest.negative, lowest.num);
  *den = SignedWord(false, lowest.den);
}

// num/den + a/b, or num/den - a/b with the sign of a turned.
void AddRatio(i64* num, i64* den, i64 a, i64 b, bool subtract) {
  const Wide cross = Product(a, *den);
  StoreReduced(num, den, Sum(Product(*num, b), subtract ? Negated(cross) : cross),
               Product(*den, b));
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 uGcd(u64 a, u64 b) {
  while (b != 0) {
    const u64 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

extern "C" QUOR_API u64 iGcd(i64 a, i64 b) { return uGcd(Magnitude(a), Magnitude(b)); }

extern "C" QUOR_API bool uReduceRatio(u64* num, u64* den) {
  const u64 g = uGcd(*num, *den);
  if (g < 2) return false;
  *num /= g;
  *den /= g;
  return true;
}

extern "C" QUOR_API bool iReduceRatio(i64* num, i64* den) {
  if (*den == 0) {
    *num = *num < 0 ? -1 : 1;
    return true;
  }
  // Reduced as magnitudes with the sign of the quotient, so that -2^63/-2 is +2^62; only a
  // result with no form in signed words wraps (a numerator of +2^63 reads -2^63, a denominator
  // of 2^63 keeps its word).
  const bool negative = (*num < 0) != (*den < 0);
  u64 n = Magnitude(*num), d = Magnitude(*den);
  const u64 g = uGcd(n, d);
  const bool divided = g >= 2;
  if (divided) {
    n /= g;
    d /= g;
  }
  *num = negative ? WrappingNegate(static_cast<i64>(n)) : static_cast<i64>(n);
  *den = static_cast<i64>(d);
  return divided;
}

extern "C" QUOR_API u64 uScm(u64 a, u64 b) {
  if (a == 0 || b == 0) return 0;
  return uBoundMul(a / uGcd(a, b), b);
}

extern "C" QUOR_API i64 iScm(i64 a, i64 b) {
  const u64 l = uScm(Magnitude(a), Magnitude(b));
  if (l > static_cast<u64>(INT64_MAX)) return QUOR_I64_UNDEFINED;
  const i64 multiple = static_cast<i64>(l);
  return (a < 0) != (b < 0) ? -multiple : multiple;
}

// The body of a variable-argument export: expression evaluated with `values`, the list of the
// arguments that follow n.
#define QUOR_OVER_VALUES(expression) \
  va_list values;                    \
  va_start(values, n);               \
  const auto result = (expression);  \
  va_end(values);                    \
  return result

extern "C" QUOR_API u64 uVaGcd(u64 n, ...) { QUOR_OVER_VALUES(UnsignedGcdOf(n, values)); }

extern "C" QUOR_API u64 iVaGcd(u64 n, ...) { QUOR_OVER_VALUES(SignedGcdOf(n, values)); }

extern "C" QUOR_API u64 uVaScm(u64 n, ...) { QUOR_OVER_VALUES(MultipleOf(n, values, uScm)); }

extern "C" QUOR_API i64 iVaScm(u64 n, ...) { QUOR_OVER_VALUES(MultipleOf(n, values, iScm)); }

extern "C" QUOR_API bool uAreCoprime(u64 a, u64 b) { return uGcd(a, b) == 1; }
extern "C" QUOR_API bool iAreCoprime(i64 a, i64 b) { return iGcd(a, b) == 1; }
extern "C" QUOR_API bool uAreNotCoprime(u64 a, u64 b) { return uGcd(a, b) != 1; }
extern "C" QUOR_API bool iAreNotCoprime(i64 a, i64 b) { return iGcd(a, b) != 1; }

extern "C" QUOR_API bool uVaAreCoprime(u64 n, ...) {
  QUOR_OVER_VALUES(UnsignedGcdOf(n, values) == 1);
}
extern "C" QUOR_API bool iVaAreCoprime(u64 n, ...) {
  QUOR_OVER_VALUES(SignedGcdOf(n, values) == 1);
}
extern "C" QUOR_API bool uVaAreNotCoprime(u64 n, ...) {
  QUOR_OVER_VALUES(UnsignedGcdOf(n, values) != 1);
}
extern "C" QUOR_API bool iVaAreNotCoprime(u64 n, ...) {
  QUOR_OVER_VALUES(SignedGcdOf(n, values) != 1);
}

extern "C" QUOR_API i64 iAddRatios(i64* num, i64* den, i64 a, i64 b) {
  AddRatio(num, den, a, b, false);
  return 0;
}

extern "C" QUOR_API i64 iSubRatios(i64* num, i64* den, i64 a, i64 b) {
  AddRatio(num, den, a, b, true);
  return 0;
}

extern "C" QUOR_API i64 iMulRatios(i64* num, i64* den, i64 a, i64 b) {
  StoreReduced(num, den, Product(*num, a), Product(*den, b));
  return 0;
}

extern "C" QUOR_API i64 iDivRatios(i64* num, i64* den, i64 a, i64 b) {
  StoreReduced(num, den, Product(*num, b), Product(*den, a));
  return 0;
}

// The reduced denominator from magnitudes, so that q = -2^63 counts as 2^63.
extern "C" QUOR_API real riThomae(i64 p, i64 q) {
  if (q == 0) return ___NAN;
  return 1.0 / static_cast<real>(Magnitude(q) / iGcd(p, q));
}

extern "C" QUOR_API real ruThomae(u64 p, u64 q) {
  if (q == 0) return ___NAN;
  return 1.0 / static_cast<real>(q / uGcd(p, q));
}
