// Sums, means and the population variance of real items in a fixed order of summation, shared
// by the array sums and means and by the array statistics of the probability functions, so that
// each of them adds its items as the array function of its name does.
#ifndef QUOR_RUNTIME_NUMBERS_SUM_KERNELS_H
#define QUOR_RUNTIME_NUMBERS_SUM_KERNELS_H

#include <cmath>

#include "quor/reals.h"
#include "quor/types.h"

namespace quor {

// Sum of term(x[i]) from index 0 up.
template <class Term>
real SumForward(u64 n, const real* x, Term term) {
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) s += term(x[i]);
  return s;
}

// Sum of term(x[i]) from the last index down.
template <class Term>
real SumBackward(u64 n, const real* x, Term term) {
  real s = 0.0;
  for (u64 i = n; i-- > 0;) s += term(x[i]);
  return s;
}

// sum / n, or, where the sum overflowed though the mean need not, the sum of item(i) / n from
// the end.
template <class Item>
real MeanOfSum(u64 n, real sum, Item item) {
  const real count = static_cast<real>(n);
  if (!std::isinf(sum)) return sum / count;
  real s = 0.0;
  for (u64 i = n; i-- > 0;) s += item(i) / count;
  return s;
}

// sum (value(x[i]) - m)^2 / n with m the mean the caller chose; the mean goes out as well. NaN
// without items.
template <class Value>
real PopulationVariance(u64 n, const real* x, real m, real* mean, Value value) {
  if (mean) *mean = m;
  if (!x || n == 0) return ___NAN;
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) {
    const real d = value(x[i]) - m;
    s += d * d;
  }
  return s / static_cast<real>(n);
}

// The arithmetic mean of x, summed from the end (RArrMeanA); NaN without items.
inline real MeanOfItems(u64 n, const real* x) {
  if (!x || n == 0) return ___NAN;
  const auto item = [x](u64 i) { return x[i]; };
  return MeanOfSum(n, SumBackward(n, x, [](real v) { return v; }), item);
}

// The population variance of x about MeanOfItems, which goes out as well (RArrVariance).
inline real VarianceOfItems(u64 n, const real* x, real* mean) {
  return PopulationVariance(n, x, MeanOfItems(n, x), mean, [](real v) { return v; });
}

}  // namespace quor

#endif
