// Inequality checks: each one a composition of the sums and dot products of real arrays.
#include "quor/arrays_inequalities.h"
#include "quor/arrays_sums.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_safe.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Measures how far a pair of arrays, or a single one, is from equality in a classical inequality:
// one side is computed, the other subtracted, or divided in the ratio form. The Cauchy and Hoelder
// forms share helpers that take the dot product as a function pointer, so their variants differ in
// that argument alone. Missing or empty data gives NaN, since 0 is a real answer meaning equality.
constexpr u8 kFromTheEnd = 1;

inline bool NoData(u64 n, const real* a, const real* b) { return n == 0 || !a || !b; }

// For a = (1, 2), b = (3, 4) and k = 2 this is 5 * 25 - 11^2 = 4.
real CauchySlack(u64 n, const real* a, const real* b, i32 k,
                 real (*dot)(u64, const real*, const real*)) {
  if (NoData(n, a, b)) return ___NAN;
  return RArrSumOfPowersI(n, a, k) * RArrSumOfPowersI(n, b, k) - riPower(dot(n, a, b), k);
}

// The conjugate exponent q of p, 1/p + 1/q = 1.
inline real Conjugate(real p) { return p / (p - 1); }

real HoelderSlack(u64 n, const real* a, const real* b, real p,
                  real (*dot)(u64, const real*, const real*)) {
  // Written as !(p > 1) so that a NaN p is refused too; p = 1 would make Conjugate divide by zero.
  if (NoData(n, a, b) || !(p > 1)) return ___NAN;
  return RArrAbsHoelderSum(n, a, p) * RArrAbsHoelderSum(n, b, Conjugate(p)) - dot(n, a, b);
}

}  // namespace

extern "C" QUOR_API real RArrIneqCauchy(u64 n, const real* a, const real* b, i32 k) {
  return CauchySlack(n, a, b, k, RArrDotProduct);
}

extern "C" QUOR_API real RArrIneqAbsCauchy(u64 n, const real* a, const real* b, i32 k) {
  return CauchySlack(n, a, b, k, RArrAbsDotProduct);
}

extern "C" QUOR_API real RArrIneqAbsSortedCauchy(u64 n, const real* a, const real* b, i32 k) {
  return CauchySlack(n, a, b, k, RArrAbsSortedDotProduct);
}

extern "C" QUOR_API real RArrIneqChebyshev(u64 n, const real* a, const real* b) {
  if (NoData(n, a, b)) return ___NAN;
  // For a = (1, 2), b = (3, 4): 2 * 11 - 3 * 7 = 1.
  return static_cast<real>(n) * RArrSortedDotProduct(n, a, b) -
         RArrSum(n, a, kFromTheEnd) * RArrSum(n, b, kFromTheEnd);
}

extern "C" QUOR_API real RArrIneqAbsChebyshev(u64 n, const real* a, const real* b) {
  if (NoData(n, a, b)) return ___NAN;
  return static_cast<real>(n) * RArrAbsSortedDotProduct(n, a, b) -
         RArrAbsSum(n, a, kFromTheEnd) * RArrAbsSum(n, b, kFromTheEnd);
}

extern "C" QUOR_API real RArrIneqAbsHoelder(u64 n, const real* a, const real* b, real p) {
  return HoelderSlack(n, a, b, p, RArrAbsDotProduct);
}

extern "C" QUOR_API real RArrIneqAbsSortedHoelder(u64 n, const real* a, const real* b, real p) {
  return HoelderSlack(n, a, b, p, RArrAbsSortedDotProduct);
}

extern "C" QUOR_API real RArrIneqAbsMinkowski(u64 n, const real* a, const real* b, real p) {
  // Only p = 0 is refused, as it has no root 1/p. For 0 < p < 1 the inequality turns round and the
  // result can be negative.
  if (NoData(n, a, b) || p == 0) return ___NAN;
  return RArrAbsHoelderSum(n, a, p) + RArrAbsHoelderSum(n, b, p) - RArrAbsMinkowskiSum(n, a, b, p);
}

extern "C" QUOR_API real RArrIneqTriangle(u64 n, const real* x) {
  if (NoData(n, x, x)) return ___NAN;
  // Items 3 and -1 give 4 - 2 = 2; without mixed signs the exact difference is 0.
  return RArrAbsSum(n, x, kFromTheEnd) - RealAbs(RArrSum(n, x, kFromTheEnd));
}

extern "C" QUOR_API real RArrIneqRatioTriangle(u64 n, const real* x) {
  if (NoData(n, x, x)) return ___NAN;
  return rSafeDiv(RealAbs(RArrSum(n, x, kFromTheEnd)), RArrAbsSum(n, x, kFromTheEnd));
}
