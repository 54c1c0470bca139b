/*
 * Checks functions that return the slack of classic inequalities, one side minus the other, or in
 * one case a ratio. Small integer arrays give results that can be worked by hand, and a random
 * test rebuilds the same formulas from plain sums in long double. Abs forms use the magnitudes of
 * products and sorted forms pair items by rank, so the random test keeps a separate sum for each
 * variant.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_inequalities.h"

namespace arrays_basics_inequalities_test {

using Long = long double;

TEST(Inequalities, ClosedForms) {
  const double one_two[] = {1, 2}, two_four[] = {2, 4}, e1[] = {1, 0}, e2[] = {0, 1};
  // The slack is (sum a^k)(sum b^k) - (sum a b)^k, here 5 * 20 - 10 * 10 = 0.
  EXPECT_EQ(RArrIneqCauchy(2, one_two, two_four, 2), 0.0);  // proportional: equality
  EXPECT_EQ(RArrIneqCauchy(2, e1, e2, 2), 1.0);
  EXPECT_EQ(RArrIneqChebyshev(2, one_two, one_two), 1.0);  // 2 * 5 - 9
  const double three_four[] = {3, 4};
  // The slack is the p-norm of a times the q-norm of b, minus sum |a b|, with q = p / (p - 1). For
  // p = 2 both norms are 5.
  EXPECT_NEAR(RArrIneqAbsHoelder(2, three_four, three_four, 2), 0.0, 1e-13);  // 25 - 25
  // q has no value at p = 1 and turns negative below it, -1 for p = 0.5, so these exponents give
  // NaN.
  EXPECT_TRUE(std::isnan(RArrIneqAbsHoelder(2, three_four, three_four, 1)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsHoelder(2, three_four, three_four, 0.5)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsSortedHoelder(2, three_four, three_four, 1)));
  const double plus_minus[] = {1, -1};
  // The triangle slack is sum |x| - |sum x| = 2 - 0; the ratio is |sum x| / sum |x| = 0 / 2. Items
  // of one sign give a ratio of 1.
  EXPECT_EQ(RArrIneqTriangle(2, plus_minus), 2.0);
  EXPECT_EQ(RArrIneqRatioTriangle(2, plus_minus), 0.0);
  EXPECT_EQ(RArrIneqRatioTriangle(2, one_two), 1.0);
  // Signs: the Abs forms see |a b| where the plain one sees a b.
  const double a[] = {1, -2}, b[] = {3, 1};
  // The products 3 and -2 sum to 1, but their magnitudes sum to 5, hence 25 in the Abs form.
  EXPECT_EQ(RArrIneqCauchy(2, a, b, 2), 5.0 * 10.0 - 1.0);
  EXPECT_EQ(RArrIneqAbsCauchy(2, a, b, 2), 5.0 * 10.0 - 25.0);
  // In order of magnitude: |a| = (1, 2) and |b| = (1, 3) pair 1 with 1 and 2 with 3.
  EXPECT_EQ(RArrIneqAbsSortedCauchy(2, a, b, 2), 5.0 * 10.0 - 49.0);
  // Sorted ascending: a' = (-2, 1), b' = (1, 3); 2 * (-2 + 3) - (-1)(4).
  EXPECT_EQ(RArrIneqChebyshev(2, a, b), 6.0);
  EXPECT_EQ(RArrIneqAbsChebyshev(2, a, b), 2.0 * 7.0 - 3.0 * 4.0);
  // k = 1: (sum a)(sum b) - sum a b.
  EXPECT_EQ(RArrIneqCauchy(2, a, b, 1), -1.0 * 4.0 - 1.0);
}

TEST(Inequalities, MinkowskiAtOneIsAnEquality) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> v(-10, 10);
  std::vector<double> a(40), b(40);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = v(rng);
    b[i] = v(rng);
  }
  // At p = 1 each norm is a plain sum of magnitudes. The combined side uses |a| + |b|, so the two
  // sides match despite mixed signs; with a + b they would not.
  EXPECT_NEAR(RArrIneqAbsMinkowski(a.size(), a.data(), b.data(), 1.0), 0.0, 1e-12);
  EXPECT_TRUE(std::isnan(RArrIneqAbsMinkowski(a.size(), a.data(), b.data(), 0.0)));
}

// Zero items or a null pointer in either position must give NaN; a 0 would read as an exact
// equality.
TEST(Inequalities, MissingDataIsUndefined) {
  const double x[] = {1, 2};
  EXPECT_TRUE(std::isnan(RArrIneqCauchy(0, x, x, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqCauchy(2, nullptr, x, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsCauchy(2, x, nullptr, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsSortedCauchy(0, x, x, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqChebyshev(0, x, x)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsChebyshev(2, nullptr, x)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsHoelder(2, x, nullptr, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsSortedHoelder(0, x, x, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqAbsMinkowski(2, nullptr, x, 2)));
  EXPECT_TRUE(std::isnan(RArrIneqTriangle(0, x)));
  EXPECT_TRUE(std::isnan(RArrIneqRatioTriangle(2, nullptr)));
}

// Slacks of random arrays against the sums written out in long double; the tolerance is
// relative to the size of the terms that cancel.
TEST(Inequalities, AgreeWithPlainSumsOnRandomData) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> v(-4, 4);
  const size_t n = 33;
  std::vector<double> a(n), b(n);
  for (size_t i = 0; i < n; ++i) {
    a[i] = v(rng);
    b[i] = v(rng);
  }
  Long sa = 0, sb = 0, sa3 = 0, sb3 = 0, dot = 0, adot = 0, abs_a = 0, abs_b = 0;
  for (size_t i = 0; i < n; ++i) {
    sa += a[i];
    sb += b[i];
    // Casting the first factor makes the whole product long double. Without the cast it would
    // round to double before being added.
    sa3 += (Long)a[i] * a[i] * a[i];
    sb3 += (Long)b[i] * b[i] * b[i];
    dot += (Long)a[i] * b[i];
    adot += std::fabs((Long)a[i] * b[i]);
    abs_a += std::fabs(a[i]);
    abs_b += std::fabs(b[i]);
  }
  // as and bs are ordered by signed value for the plain Chebyshev form, am and bm below by
  // magnitude for the Abs and sorted forms. The orders differ: {1, -2} becomes {-2, 1} in one and
  // {1, 2} in the other.
  std::vector<Long> as(a.begin(), a.end()), bs(b.begin(), b.end());
  std::sort(as.begin(), as.end());
  std::sort(bs.begin(), bs.end());
  std::vector<Long> am(n), bm(n);
  for (size_t i = 0; i < n; ++i) {
    am[i] = std::fabs((Long)a[i]);
    bm[i] = std::fabs((Long)b[i]);
  }
  std::sort(am.begin(), am.end());
  std::sort(bm.begin(), bm.end());
  Long sorted_dot = 0, mag_dot = 0;
  for (size_t i = 0; i < n; ++i) {
    sorted_dot += as[i] * bs[i];
    mag_dot += am[i] * bm[i];
  }
  // The p-norm of the magnitudes: the sum of |x|^p, then its p-th root.
  const auto norm = [&](const std::vector<double>& x, Long p) {
    Long s = 0;
    for (double e : x) s += std::pow(std::fabs((Long)e), p);
    return std::pow(s, 1 / p);
  };
  const double tol = 1e-12;
  // The two products can nearly cancel, so the allowance follows their sizes and not the small
  // difference that is left.
  const Long scale3 = std::fabs(sa3 * sb3) + std::fabs(dot * dot * dot);
  EXPECT_NEAR(RArrIneqCauchy(n, a.data(), b.data(), 3), (double)(sa3 * sb3 - dot * dot * dot),
              tol * (double)scale3);
  // Magnitudes apply to the products alone: sa3 and sb3 keep the signs of their items, which an
  // odd exponent makes visible.
  EXPECT_NEAR(RArrIneqAbsCauchy(n, a.data(), b.data(), 3), (double)(sa3 * sb3 - adot * adot * adot),
              tol * (double)(scale3 + adot * adot * adot));
  EXPECT_NEAR(RArrIneqAbsSortedCauchy(n, a.data(), b.data(), 3),
              (double)(sa3 * sb3 - mag_dot * mag_dot * mag_dot),
              tol * (double)(scale3 + mag_dot * mag_dot * mag_dot));
  EXPECT_NEAR(RArrIneqChebyshev(n, a.data(), b.data()), (double)(n * sorted_dot - sa * sb),
              tol * (double)(n * std::fabs(sorted_dot) + std::fabs(sa * sb)));
  // With both arrays in the same order, n * mag_dot is at least abs_a * abs_b, so this one term is
  // enough for the scale.
  EXPECT_NEAR(RArrIneqAbsChebyshev(n, a.data(), b.data()), (double)(n * mag_dot - abs_a * abs_b),
              tol * (double)(n * mag_dot));
  // The exponents lie below, at and above 2, with q = 3, 2 and about 1.44.
  for (Long p : {1.5L, 2.0L, 3.25L}) {
    const Long q = p / (p - 1);
    const Long product = norm(a, p) * norm(b, q);
    EXPECT_NEAR(RArrIneqAbsHoelder(n, a.data(), b.data(), (double)p), (double)(product - adot),
                tol * (double)product)
        << "p = " << (double)p;
    EXPECT_NEAR(RArrIneqAbsSortedHoelder(n, a.data(), b.data(), (double)p),
                (double)(product - mag_dot), tol * (double)product)
        << "p = " << (double)p;
    std::vector<double> sum(n);
    // Magnitudes are added before the norm is taken, matching the Abs form; a[i] + b[i] would give
    // a smaller norm where signs differ.
    for (size_t i = 0; i < n; ++i) sum[i] = std::fabs(a[i]) + std::fabs(b[i]);
    const Long sides = norm(a, p) + norm(b, p);
    EXPECT_NEAR(RArrIneqAbsMinkowski(n, a.data(), b.data(), (double)p),
                (double)(sides - norm(sum, p)), tol * (double)sides)
        << "p = " << (double)p;
  }
  EXPECT_NEAR(RArrIneqTriangle(n, a.data()), (double)(abs_a - std::fabs(sa)), tol * (double)abs_a);
  // The ratio lies between 0 and 1, so tol needs no scale factor.
  EXPECT_NEAR(RArrIneqRatioTriangle(n, a.data()), (double)(std::fabs(sa) / abs_a), tol);
}

}  // namespace arrays_basics_inequalities_test
