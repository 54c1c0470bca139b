// Sums, products and dot products of real arrays. Every sum adds in index order (or its
// reverse, runtime/numbers/sum_kernels.h), so results are reproducible and the order of
// summation is part of the result.
#include <cmath>

#include "quor/arrays.h"
#include "quor/arrays_search.h"
#include "quor/arrays_sort.h"
#include "quor/arrays_sums.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/core/array_storage.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/sum_kernels.h"

using namespace quor;

namespace {

inline bool NoData(u64 n, const real* x) { return !x || n == 0; }

// Each item added or subtracted by its own sign.
inline real AddAbs(real s, real x) { return x < 0 ? s - x : s + x; }

// The largest and smallest magnitude of c(i) over the items.
template <class Item>
void MagnitudeRange(u64 n, Item item, real* largest, real* smallest) {
  real hi = 0.0, lo = ___MaxReal;
  for (u64 i = 0; i < n; ++i) {
    const real v = RealAbs(item(i));
    if (v > hi) hi = v;
    if (v < lo) lo = v;
  }
  *largest = hi;
  *smallest = lo;
}

// Scaled power sum: M * root(sum f(c(i) / M)), with the edges of the p-norms.
template <class Item, class Power, class Root>
real ScaledPowerSum(u64 n, Item item, real exponent, Power power, Root root) {
  // Dividing by the largest magnitude keeps the ratios of finite items within -1 and 1, so squares
  // of huge items do not overflow. {3, 4} with exponent 2 gives a largest of 4, s = 0.5625 + 1 =
  // 1.5625, a root of 1.25 and the result 5.
  real largest, smallest;
  MagnitudeRange(n, item, &largest, &smallest);
  // With all items zero the ratios would be 0/0.
  if (largest == 0) return 0.0;
  // With a negative exponent a zero item makes the sum infinite, and the negative root then takes
  // the result to 0, which is returned directly.
  if (smallest == 0 && exponent < 0) return 0.0;
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) s += power(item(i) / largest);
  return largest * root(s, 1.0 / exponent);
}

template <class Power, class Root>
real ScaledPowerSumOf(u64 n, const real* x, real exponent, Power power, Root root) {
  // An exponent of 0 is refused here because ScaledPowerSum divides by it without a test.
  if (NoData(n, x) || exponent == 0) return ___NAN;
  return ScaledPowerSum(
      n, [x](u64 i) { return x[i]; }, exponent, power, root);
}

// Sum of a(k) * b(k) over the items at equal places of two index orders.
real SumOfOrderedProducts(u64 n, const real* a, const real* b, u64* (*order)(u64, const real*, i32),
                          bool absolute) {
  // The two arrays are ordered separately and paired by rank: a = {3, 1} and b = {10, 20} in
  // ascending order give 1 * 10 + 3 * 20 = 70. If either index cannot be built the result stays
  // NaN, and the release calls below run on both outcomes.
  u64* ia = order(n, a, 1);
  u64* ib = ia ? order(n, b, 1) : nullptr;
  real s = ___NAN;
  if (ia && ib) {
    s = 0.0;
    for (u64 k = 0; k < n; ++k) {
      const real p = a[ia[k]] * b[ib[k]];
      s += absolute ? RealAbs(p) : p;
    }
  }
  UQArrKill(reinterpret_cast<void**>(&ia));
  UQArrKill(reinterpret_cast<void**>(&ib));
  return s;
}

// Fixes the comparator at null, so that RArrNewSortIndex fits the three-argument order parameter
// of SumOfOrderedProducts.
u64* SortIndex(u64 n, const real* values, i32 direction) {
  return RArrNewSortIndex(n, values, direction, nullptr);
}

}  // namespace

extern "C" QUOR_API real RArrSum(u64 n, const real* x, u8 backwards) {
  // No data gives NaN and not 0, so a caller can tell a missing array from a zero total.
  if (NoData(n, x)) return ___NAN;
  const auto plain = [](real v) { return v; };
  return backwards ? SumBackward(n, x, plain) : SumForward(n, x, plain);
}

extern "C" QUOR_API real RArrAbsSum(u64 n, const real* x, u8 backwards) {
  if (NoData(n, x)) return ___NAN;
  real s = 0.0;
  if (backwards)
    for (u64 i = n; i-- > 0;) s = AddAbs(s, x[i]);
  else
    for (u64 i = 0; i < n; ++i) s = AddAbs(s, x[i]);
  return s;
}

extern "C" QUOR_API real RArrSkipSum(u64 n, const real* x, u64 step) {
  // A step of 0 would never leave the first item.
  if (NoData(n, x) || step == 0) return ___NAN;
  real s = 0.0;
  ForEachStride(n, 0, step, [&s, x](u64 i) { s += x[i]; });
  return s;
}

extern "C" QUOR_API real RArrSumOfPowersI(u64 n, const real* x, i64 k) {
  if (NoData(n, x)) return ___NAN;
  switch (k) {
    // The count is returned without reading the items, so zeros and NaNs count as 1 each.
    case 0:
      return static_cast<real>(n);
    case 1:
      return SumForward(n, x, [](real v) { return v; });
    case 2:
      return SumForward(n, x, [](real v) { return v * v; });
    default:
      return SumForward(n, x, [k](real v) { return IntegerPower(v, k); });
  }
}

extern "C" QUOR_API real RArrAbsSumOfPowersI(u64 n, const real* x, i64 k) {
  if (NoData(n, x)) return ___NAN;
  return SumForward(n, x, [k](real v) { return riAbsPower(v, k); });
}

extern "C" QUOR_API real RArrSumOfSignedPowersI(u64 n, const real* x, i64 k) {
  if (NoData(n, x)) return ___NAN;
  return SumForward(n, x, [k](real v) { return riSignedPower(v, k); });
}

extern "C" QUOR_API real RArrAbsSumOfPowers(u64 n, const real* x, real p) {
  if (NoData(n, x)) return ___NAN;
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) {
    const real term = AbsRealPower(x[i], p);
    if (term == ___MaxReal) return term;  // saturated: the sum means nothing
    s += term;
  }
  return s;
}

extern "C" QUOR_API real RArrSumOfSignedPowers(u64 n, const real* x, real p) {
  if (NoData(n, x)) return ___NAN;
  return SumForward(n, x, [p](real v) { return rSignedPower(v, p); });
}

extern "C" QUOR_API real RArrAbsHoelderSum(u64 n, const real* x, real p) {
  return ScaledPowerSumOf(
      n, x, p, [p](real v) { return AbsRealPower(v, p); }, AbsRealPower);
}

// The same k goes in twice: as an integer for the powers of the ratios and as a real for the root
// 1/k.
extern "C" QUOR_API real RArrAbsHoelderSumI(u64 n, const real* x, i64 k) {
  return ScaledPowerSumOf(
      n, x, static_cast<real>(k), [k](real v) { return riAbsPower(v, k); }, AbsRealPower);
}

extern "C" QUOR_API real RArrHoelderSumI(u64 n, const real* x, i64 k) {
  return ScaledPowerSumOf(
      n, x, static_cast<real>(k), [k](real v) { return IntegerPower(v, k); }, AbsRealPower);
}

extern "C" QUOR_API real RArrSignedHoelderSumI(u64 n, const real* x, i64 k) {
  return ScaledPowerSumOf(
      n, x, static_cast<real>(k), [k](real v) { return riSignedPower(v, k); }, rSignedPower);
}

extern "C" QUOR_API real RArrAbsMinkowskiSum(u64 n, const real* a, const real* b, real p) {
  if (NoData(n, a) || !b || p == 0) return ___NAN;
  // The items are the sums of both magnitudes at one place: a = {1, 2}, b = {2, 2} and p = 2 give
  // the items {3, 4} and so the result 5.
  return ScaledPowerSum(
      n, [a, b](u64 i) { return RealAbs(a[i]) + RealAbs(b[i]); }, p,
      [p](real v) { return AbsRealPower(v, p); }, AbsRealPower);
}

extern "C" QUOR_API real RArrProduct(u64 n, const real* x) {
  // No data gives the neutral factor 1, where the sums give NaN.
  if (NoData(n, x)) return 1.0;
  real product = 1.0;
  for (u64 i = 0; i < n; ++i) product *= x[i];
  return product;
}

extern "C" QUOR_API real RArrAbsProduct(u64 n, const real* x) {
  if (NoData(n, x)) return 1.0;
  real product = 1.0;
  for (u64 i = 0; i < n; ++i) product *= RealAbs(x[i]);
  return product;
}

extern "C" QUOR_API real RArrAbsProductLn(u64 n, const real* x, i64* sign) {
  // The log of the empty product 1 is 0; sign is not written on this path, so a caller that reads
  // it must set it beforehand.
  if (NoData(n, x)) return 0.0;
  real sum = 0.0;
  bool negative = false;
  for (u64 i = 0; i < n; ++i) {
    if (x[i] < 0) {
      // Summing logs keeps the magnitude in range where the product itself could overflow, and the
      // sign is tracked by parity: {-2, 3} gives ln 2 + ln 3 = ln 6 with sign -1.
      sum += rLog(-x[i]);
      negative = !negative;
    } else if (x[i] == 0) {
      // One zero decides the whole product, so the remaining items are not read.
      if (sign) *sign = 0;
      return ___MnsINF;
    } else {
      sum += rLog(x[i]);
    }
  }
  if (sign) *sign = negative ? -1 : 1;
  return sum;
}

extern "C" QUOR_API real RArrDotProduct(u64 n, const real* a, const real* b) {
  // The length is tested before the pointers, so an empty product is 0 even with null arrays.
  if (n == 0) return 0.0;
  if (!a || !b) return ___NAN;
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

extern "C" QUOR_API real RArrAbsDotProduct(u64 n, const real* a, const real* b) {
  if (n == 0) return 0.0;
  if (!a || !b) return ___NAN;
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) s += RealAbs(a[i] * b[i]);
  return s;
}

extern "C" QUOR_API real RArrSortedDotProduct(u64 n, const real* a, const real* b) {
  if (n == 0) return 0.0;
  if (!a || !b) return ___NAN;
  return SumOfOrderedProducts(n, a, b, SortIndex, false);
}

extern "C" QUOR_API real RArrAbsSortedDotProduct(u64 n, const real* a, const real* b) {
  if (n == 0) return 0.0;
  if (!a || !b) return ___NAN;
  // One pair is already in order; the index builder refuses fewer than two items.
  if (n == 1) return RealAbs(a[0] * b[0]);
  return SumOfOrderedProducts(n, a, b, RArrNewAbsSortIndex, true);
}

extern "C" QUOR_API real RArrAbsNecklaceExcess(u64 n, const real* x) {
  // Twice the extreme less the total leaves the extreme minus all other magnitudes: for {5, 1, 2}
  // with extreme 5 this is 10 - 8 = 2. It is negative when the others together outweigh the
  // extreme.
  return 2 * RArrAbsExtreme(n, x, nullptr) - RArrAbsSum(n, x, 1);
}
