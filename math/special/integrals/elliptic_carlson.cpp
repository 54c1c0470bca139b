// Carlson's symmetric elliptic integrals R_C, R_F and R_J by the duplication theorem.
//
// Each step replaces every argument t by (t + lambda)/4, which leaves the integral unchanged
// (R_J gains a term in R_C), and draws the arguments together by a factor of about four. Once
// they agree within 0.001 relative to their mean A, the integral is the closing series in the
// relative deviations d_i = (A - t_i)/A, whose first omitted terms are of order d^6 (below
// 1e-18) over the appropriate power of A.
//
// The integrals are homogeneous (R_C and R_F of degree -1/2, R_J of degree -3/2), so arguments
// near the ends of the range of doubles are first scaled by a power of four: near the top the
// sums of the duplication would overflow, near the bottom the subnormal numbers would lose
// digits.
#include <algorithm>
#include <cmath>

#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

constexpr real kSpreadTolerance = 0.001;
// The duplication contracts the spread of comparable arguments by four per step; a fourth
// argument of R_J far above the others (below 2^1700 times, once scaled) falls by four per step
// until it meets them, in some 850 steps.
constexpr int kMostDuplications = 2000;

// Scaling by a power of four, which the square roots take exactly.
struct Scale {
  real factor;  // 4^-j
  real root;    // 2^-j
};

constexpr Scale kNoScale{1.0, 1.0};

// The power of four 4^-j, with 2^-j its root.
Scale PowerOfFour(int j) { return {std::ldexp(1.0, -2 * j), std::ldexp(1.0, -j)}; }

// The duplication forms sums of up to four times the largest argument, and the subnormal numbers
// have lost digits. Arguments above `high` are brought just below it (the least scaling, so that
// the smallest keep as many digits as they can); arguments that all lie below 2^-500 are
// brought into [1, 4).
Scale ScaleFor(real largest, real high) {
  if (largest > high) return PowerOfFour((std::ilogb(largest) - std::ilogb(high)) / 2 + 1);
  if (largest < 0x1p-500) return PowerOfFour(std::ilogb(largest) / 2);
  return kNoScale;
}

// R_C and R_F form sums; R_J also products of its fourth argument and a root of another, which
// reach the power 3/2 of the largest argument.
constexpr real kSumsLimit = 0x1p1018, kProductsLimit = 0x1p600;

bool AnyNaN(real a, real b, real c = 0.0, real d = 0.0) {
  return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

// R_C of arguments in the moderate range (y != 0).
real CarlsonRc(real x, real y) {
  real X = x, Y = y, w = 1.0;
  if (y < 0) {
    X = x - y;
    Y = -y;
    w = std::sqrt(x) / std::sqrt(X);
  }
  real A = 0, s = 0;
  for (int step = 0; step < kMostDuplications; ++step) {
    const real lambda = 2.0 * std::sqrt(X) * std::sqrt(Y) + Y;
    X = (X + lambda) / 4.0;
    Y = (Y + lambda) / 4.0;
    A = (X + 2.0 * Y) / 3.0;
    s = (Y - A) / A;
    if (RealAbs(s) <= kSpreadTolerance) break;
  }
  return w * (1.0 + s * s * (3.0 / 10.0 + s * (1.0 / 7.0 + s * (3.0 / 8.0 + s * 9.0 / 22.0)))) /
         std::sqrt(A);
}

// The three arguments of R_F or R_J during the duplication.
struct Triple {
  real x, y, z;
};

// lambda = sqrt(x) (sqrt(y) + sqrt(z)) + sqrt(y) sqrt(z), from the roots.
real Lambda(real rx, real ry, real rz) { return rx * (ry + rz) + ry * rz; }

void Duplicate(Triple* t, real lambda) {
  t->x = (t->x + lambda) / 4.0;
  t->y = (t->y + lambda) / 4.0;
  t->z = (t->z + lambda) / 4.0;
}

// R_F of arguments in the moderate range, at most one of them 0.
real CarlsonRf(real x, real y, real z) {
  Triple t{x, y, z};
  real A = 0, dx = 0, dy = 0, dz = 0;
  for (int step = 0; step < kMostDuplications; ++step) {
    Duplicate(&t, Lambda(std::sqrt(t.x), std::sqrt(t.y), std::sqrt(t.z)));
    A = (t.x + t.y + t.z) / 3.0;
    dx = (A - t.x) / A;
    dy = (A - t.y) / A;
    dz = (A - t.z) / A;
    if (std::max({RealAbs(dx), RealAbs(dy), RealAbs(dz)}) <= kSpreadTolerance) break;
  }
  const real e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
  return (1.0 + (e2 / 24.0 - 1.0 / 10.0 - (3.0 / 44.0) * e3) * e2 + e3 / 14.0) / std::sqrt(A);
}

// R_J of arguments in the moderate range, p > 0; also returns the final triple, whose R_F
// equals R_F of the initial one.
real CarlsonRjPositive(Triple* t, real p) {
  real P = p, sum = 0.0, f = 1.0;
  real A = 0, dx = 0, dy = 0, dz = 0, dp = 0;
  for (int step = 0; step < kMostDuplications; ++step) {
    const real rx = std::sqrt(t->x), ry = std::sqrt(t->y), rz = std::sqrt(t->z);
    const real lambda = Lambda(rx, ry, rz);
    // f R_C(alpha, beta) with alpha = (P (rx + ry + rz) + rx ry rz)^2 and
    // beta = P (P + lambda)^2, which form cubes of the arguments: by homogeneity it is
    // f R_C(alpha / beta, 1) / sqrt(beta), with the ratio and the factor formed without them.
    const real root_ratio = (P * (rx + ry + rz) + rx * ry * rz) / (P + lambda);
    sum += f / (P + lambda) / std::sqrt(P) * CarlsonRc(std::pow(root_ratio, 2) / P, 1.0);
    f /= 4.0;
    Duplicate(t, lambda);
    P = (P + lambda) / 4.0;
    A = (t->x + t->y + t->z + 2.0 * P) / 5.0;
    dx = (A - t->x) / A;
    dy = (A - t->y) / A;
    dz = (A - t->z) / A;
    dp = (A - P) / A;
    if (std::max({RealAbs(dx), RealAbs(dy), RealAbs(dz), RealAbs(dp)}) <= kSpreadTolerance) break;
  }
  constexpr real c1 = 3.0 / 14.0, c2 = 1.0 / 3.0, c3 = 3.0 / 22.0, c4 = 3.0 / 26.0;
  const real ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp;
  const real ed = ea - 3.0 * ec, ee = eb + 2.0 * dp * (ea - ec);
  const real series = 1.0 + ed * (-c1 + 0.75 * c3 * ed - 1.5 * c4 * ee) +
                      eb * (0.5 * c2 + dp * (-2.0 * c3 + dp * c4)) + dp * ea * (c2 - dp * c3) -
                      c2 * dp * ec;
  return 3.0 * sum + f / A / std::sqrt(A) * series;
}

// R_J in the moderate range. For p < 0 the principal value comes from R_J of the ordered
// arguments with a positive fourth argument, R_C and R_F.
real CarlsonRj(real x, real y, real z, real p) {
  if (p > 0) {
    Triple t{x, y, z};
    return CarlsonRjPositive(&t, p);
  }
  // The middle argument by comparisons: x + y + z - lo - hi loses it beside a large one.
  const real lo = std::min({x, y, z}), hi = std::max({x, y, z});
  const real mid = std::max(std::min(x, y), std::min(std::max(x, y), z));
  const real a = 1.0 / (mid - p);
  const real b = a * (hi - mid) * (mid - lo);
  const real P = mid + b;
  // rho = lo hi / mid and tau = p P / mid = p + p b / mid, in factors that stay in range.
  const real rho = lo / mid * hi;
  const real tau = p + (p * a) * (hi - mid) * (1.0 - lo / mid);
  const real rc = CarlsonRc(rho, tau);
  Triple t{lo, mid, hi};
  const real rj = CarlsonRjPositive(&t, P);
  return a * (b * rj + 3.0 * (rc - CarlsonRf(t.x, t.y, t.z)));
}

}  // namespace

extern "C" QUOR_API real rCarlsonIntegralRc(real x, real y) {
  if (AnyNaN(x, y) || x < 0 || y == 0) return ___NAN;
  const real size = x + RealAbs(y);
  if (size < ___MinReal || size > ___MaxReal) return ___NAN;
  const Scale scale = ScaleFor(std::max(x, RealAbs(y)), kSumsLimit);
  return scale.root * CarlsonRc(x * scale.factor, y * scale.factor);
}

extern "C" QUOR_API real rCarlsonIntegralRf(real x, real y, real z) {
  if (AnyNaN(x, y, z)) return ___NAN;
  if (std::min({x, y, z}) < 0 || std::min({x + y, x + z, y + z}) < ___MinReal) return ___NAN;
  const real largest = std::max({x, y, z});
  if (largest > ___MaxReal) return ___NAN;
  const Scale scale = ScaleFor(largest, kSumsLimit);
  return scale.root * CarlsonRf(x * scale.factor, y * scale.factor, z * scale.factor);
}

extern "C" QUOR_API real rCarlsonIntegralRj(real x, real y, real z, real p) {
  if (AnyNaN(x, y, z, p)) return ___NAN;
  if (std::min({x, y, z}) < 0 || std::min({x + y, x + z, y + z, RealAbs(p)}) < ___MinReal)
    return ___NAN;
  const real largest = std::max({x, y, z, RealAbs(p)});
  if (largest > ___MaxReal) return ___NAN;
  const Scale scale = ScaleFor(largest, kProductsLimit);
  const real f = scale.factor;
  // One factor at a time, so that no partial product leaves the range before the value does.
  return scale.root * (scale.root * (scale.root * CarlsonRj(x * f, y * f, z * f, p * f)));
}
