// Stirling numbers of both kinds as doubles.
//
// Where the exact 64-bit value fits, it comes from the integer routines of combinatorics.cpp.
// Beyond, rows up to kTriangleRows long are computed in doubles: the second kind by the explicit
// alternating sum where its terms do not cancel, else (and the first kind always) by the triangle
// recurrence, whose terms are all positive. Longer rows have finite values only near the diagonal
// k = n, where the sums over second-order Eulerian numbers
//   S(n, n - j) = sum_m <<j, m>> C(n + j - 1 - m, 2j),   |s(n, n - j)| = sum_m <<j, m>> C(n + m,
//   2j)
// take j^2 steps whatever n is, again with positive terms only.
#include <algorithm>
#include <cmath>

#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_combinatorics.h"
#include "quor/special_factorials.h"
#include "quor/special_numbers.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

enum class StirlingKind { kFirst, kSecond };

// Rows of up to this length are computed by the triangle recurrence, in at most about n^2/4
// steps. In a longer row every number with 2 <= k <= n - kEulerianOrders - 1 has passed the
// largest double (the row is log-concave in k, and both S(n, 2) = 2^(n-1) - 1 and
// S(n, n - kEulerianOrders - 1) have; |s(n, k)| >= S(n, k)).
constexpr u64 kTriangleRows = 2048;
constexpr u64 kEulerianOrders = 100;
// The alternating sum is kept when its terms sum in magnitude to at most this many times its
// value: it then loses at most two bits.
constexpr real kAlternatingSumMaxLoss = 4.0;
// (n - 1)! passes the largest double beyond this n - 1.
constexpr u64 kLargestFactorialArgument = 170;

// Rows 2 ... n of the triangle in a work array of k + 1 doubles, row i + 1 from row i by
//   |s(i + 1, j)| = i |s(i, j)| + |s(i, j - 1)|,   S(i + 1, j) = j S(i, j) + S(i, j - 1),
// advancing only the entries that reach a[k] of row n, as the integer routine does. +infinity
// once an entry overflows, ___NAN when the work array cannot be had. 2 <= k < n.
real StirlingByTriangle(u64 n, u64 k, StirlingKind kind) {
  u32 status = 0;
  real* a = RArrNew0(&status, k + 1);
  if (!a) return ___NAN;
  a[1] = 1.0;
  a[2] = 1.0;
  bool overflow = false;
  u64 lo = 1;
  for (u64 i = 2; i < n && !overflow; ++i) {
    for (u64 j = std::min(k, i + 1); j >= lo && !overflow; --j) {
      const real multiplier = static_cast<real>(kind == StirlingKind::kFirst ? i : j);
      a[j] = multiplier * a[j] + a[j - 1];
      overflow = rIsNAN(a[j]);
    }
    if (i >= n - k) ++lo;
  }
  const real result = overflow ? ___PlsINF : a[k];
  RArrKill(reinterpret_cast<void**>(&a));
  return result;
}

// S(n, k) = (1/k!) sum_j (-1)^(k-j) C(k, j) j^n in nested form; *magnitude receives the same sum
// of the terms' magnitudes.
real StirlingAlternatingSum(u64 n, u64 k, real* magnitude) {
  const real sigma = k % 2 == 1 ? 1.0 : -1.0;
  real t = sigma;
  real s = sigma;
  real m = 1.0;
  const real kr = static_cast<real>(k);
  for (u64 i = 2; i <= k; ++i) {
    const real a = static_cast<real>(i - 1);
    const real beta = -(((kr - a) / a) / a);
    t = t * (beta * ruPower((a + 1.0) / a, n - 1));
    s = s / a + t;
    m = m / a + RealAbs(t);
  }
  *magnitude = m;
  return s;
}

// C(N, r) for a real N >= r, as the product of the (N - i)/(i + 1).
real Binomial(real N, u64 r) {
  real b = 1.0;
  for (u64 i = 0; i < r; ++i) b = b * (N - static_cast<real>(i)) / static_cast<real>(i + 1);
  return b;
}

// The second-order Eulerian numbers <<j, m>>, m = 0 ... j - 1, into e (j >= 1), row by row from
// <<1, 0>> = 1 by <<r, m>> = (m + 1) <<r - 1, m>> + (2r - 1 - m) <<r - 1, m - 1>>.
void SecondOrderEulerianRow(u64 j, real* e) {
  e[0] = 1.0;
  for (u64 r = 2; r <= j; ++r) {
    e[r - 1] = 0.0;
    for (u64 m = r - 1; m >= 1; --m)
      e[m] = static_cast<real>(m + 1) * e[m] + static_cast<real>(2 * r - 1 - m) * e[m - 1];
  }
}

// |s(n, n - j)| or S(n, n - j) for 1 <= j <= kEulerianOrders by the sums above.
real StirlingNearDiagonal(u64 n, u64 j, StirlingKind kind) {
  real e[kEulerianOrders];
  SecondOrderEulerianRow(j, e);
  const real nr = static_cast<real>(n);
  real sum = 0.0;
  for (u64 m = 0; m < j; ++m) {
    const u64 shift = kind == StirlingKind::kFirst ? m : j - 1 - m;
    sum += e[m] * Binomial(nr + static_cast<real>(shift), 2 * j);
  }
  return sum;
}

// The number for 2 <= k <= n - 2 when its exact value does not fit 64 bits; +infinity past the
// largest double.
real StirlingBeyondWord(u64 n, u64 k, StirlingKind kind) {
  if (n <= kTriangleRows) {
    if (kind == StirlingKind::kSecond) {
      real magnitude = 0.0;
      const real s = StirlingAlternatingSum(n, k, &magnitude);
      if (std::isfinite(magnitude) && magnitude <= kAlternatingSumMaxLoss * s) return s;
    }
    return StirlingByTriangle(n, k, kind);
  }
  if (n - k <= kEulerianOrders) return StirlingNearDiagonal(n, n - k, kind);
  return ___PlsINF;
}

}  // namespace

extern "C" QUOR_API real ruStirling1(u64 n, u64 k) {
  u32 status = 0;
  const u64 exact = uStirling1(n, k, &status);
  if (status == 0) return static_cast<real>(exact);
  if (status & QUOR_NUM_NO_WORK_MEMORY) return ___NAN;
  if (k == 1) {
    if (n - 1 > kLargestFactorialArgument) return ___PlsINF;
    return rFactorial(static_cast<i64>(n - 1));
  }
  if (k == n - 1) return (static_cast<real>(n) - 1.0) * (0.5 * static_cast<real>(n));
  const real v = StirlingBeyondWord(n, k, StirlingKind::kFirst);
  return std::isinf(v) ? ___NAN : v;
}

extern "C" QUOR_API real rStirling1(u64 n, u64 k) {
  const real v = ruStirling1(n, k);
  if ((n - k) % 2 == 1) return rIsNAN(v) ? ___MnsINF : -v;
  return rIsNAN(v) ? ___PlsINF : v;
}

extern "C" QUOR_API real rStirling2(u64 n, u64 k) {
  u32 status = 0;
  const u64 exact = uStirling2(n, k, &status);
  if (status == 0) return static_cast<real>(exact);
  return StirlingBeyondWord(n, k, StirlingKind::kSecond);
}
