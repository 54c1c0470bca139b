// Double-double numbers: hi + lo with |lo| at most half an ulp of hi (Dekker, Knuth), and the
// error-free transformations they are built from. The library is built without contracted
// products, which these transformations need.
#ifndef QUOR_MATH_SPECIAL_ELEMENTARY_DOUBLE_DOUBLE_H
#define QUOR_MATH_SPECIAL_ELEMENTARY_DOUBLE_DOUBLE_H

#include "quor/types.h"

namespace quor {

struct DoubleDouble {
  real hi;
  real lo;
};

inline DoubleDouble TwoSum(real a, real b) {
  const real s = a + b;
  const real bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// For |a| >= |b|.
inline DoubleDouble QuickTwoSum(real a, real b) {
  const real s = a + b;
  return {s, b - (s - a)};
}

inline DoubleDouble TwoProduct(real a, real b) {
  constexpr real kSplitter = 134217729.0;  // 2^27 + 1
  const real p = a * b;
  const real ta = kSplitter * a, tb = kSplitter * b;
  const real ah = ta - (ta - a), bh = tb - (tb - b);
  const real al = a - ah, bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DoubleDouble operator+(DoubleDouble a, real b) {
  DoubleDouble s = TwoSum(a.hi, b);
  return QuickTwoSum(s.hi, s.lo + a.lo);
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = TwoSum(a.hi, b.hi);
  const DoubleDouble t = TwoSum(a.lo, b.lo);
  s = QuickTwoSum(s.hi, s.lo + t.hi);
  return QuickTwoSum(s.hi, s.lo + t.lo);
}

inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) {
  return a + DoubleDouble{-b.hi, -b.lo};
}

inline DoubleDouble operator*(DoubleDouble a, real b) {
  const DoubleDouble p = TwoProduct(a.hi, b);
  return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = TwoProduct(a.hi, b.hi);
  return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator/(DoubleDouble a, real b) {
  const real q1 = a.hi / b;
  const DoubleDouble p = TwoProduct(q1, b);
  const DoubleDouble r = TwoSum(a.hi, -p.hi);
  const real q2 = ((r.hi + r.lo) - p.lo + a.lo) / b;
  return QuickTwoSum(q1, q2);
}

}  // namespace quor

#endif
