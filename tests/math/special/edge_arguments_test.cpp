// Arguments at the far ends of their ranges, where a value used to come out wrong although each
// is well defined: the complementary nome of parameters so small that the nome m/16 underflows,
// the next prime past the largest 64-bit prime, and zeta - 1 at the trivial zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exact_cases.h"
#include "quor/special_elliptic.h"
#include "quor/special_primes.h"
#include "quor/special_zeta.h"

namespace quor_test {
namespace math_special_edge_arguments_test {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The spacing of the doubles just above |v|.
double UlpAbove(double v) { return std::nextafter(std::fabs(v), kInf) - std::fabs(v); }

// q(1 - m) = exp(-pi K(m) / K(1 - m)) for m from the smallest subnormal up: the exponent is
// pi^2 / ln q(m), near -pi^2 / (ln m - ln 16), which still moves q(1 - m) by percents where m/16
// itself is 0 or a subnormal. References from mpmath 1.3.0, for each double m:
//   with mpmath.workdps(60 - log10(m)): mpmath.exp(-mpmath.pi * mpmath.ellipk(m) /
//   mpmath.ellipk(1 - m)), rounded to 20 digits
// (1 - m must be held exactly, hence the precision). Within 8 ulp, the accuracy the nome
// keeps above e^-pi.
TEST(EdgeArguments, ComplementaryNomeOfTinyParameters) {
  struct Case {
    double m;
    double want;
  };
  const Case cases[] = {
      {5e-324, 0.98687828871339053838},  // the smallest subnormal: m/16 is 0
      {1e-323, 0.98686618549829126883},
      {7.4e-323, 0.98683087565125543327},
      {1e-320, 0.98674412379103047603},
      {1e-315, 0.98653593153470341836},
      {2.2250738585072014e-308, 0.98621785422848592741},  // the smallest normal double
      {1e-300, 0.98587017841455350609},
      {1e-200, 0.9789219978930365868},
      {1e-100, 0.95853120170763174091},
      {1e-30, 0.87165311040526595078},
      {1e-10, 0.68210890898345768947},
  };
  for (const Case& c : cases) {
    const double got = rEllipticNomeQ1(c.m);
    EXPECT_LE(std::fabs(got - c.want), 8 * UlpAbove(c.want))
        << "rEllipticNomeQ1(" << c.m << ") = " << got << ", not " << c.want;
  }
  // At m = 0 the complementary nome is q(1) = 1, and so is the nome at 1.
  ExpectExact({
      {"rEllipticNomeQ1(0)", rEllipticNomeQ1(0.0), 1.0},
      {"rEllipticNomeQ(1)", rEllipticNomeQ(1.0), 1.0},
  });
}

// 2^64 - 59 is the largest prime below 2^64 and 2^64 - 83 the one before it (sympy 1.14:
// prevprime(2**64), prevprime(2**64 - 59)). Above the largest, the search for the next prime
// wraps around 2^64, where the smallest prime is 2.
TEST(EdgeArguments, NextPrimeWrapsAroundToTwo) {
  constexpr u64 kLargestPrime = 18446744073709551557u;  // 2^64 - 59
  constexpr u64 kPrimeBefore = 18446744073709551533u;   // 2^64 - 83
  for (u64 n = kLargestPrime; n != 0; ++n) EXPECT_EQ(uNextPrime(n), 2u) << n;
  for (u64 n = kPrimeBefore; n < kLargestPrime; ++n) EXPECT_EQ(uNextPrime(n), kLargestPrime) << n;
  EXPECT_EQ(uNextPrime(kPrimeBefore - 1), kPrimeBefore);
}

// zeta(-2n) = 0 exactly (the trivial zeros, from the sine factor of the functional equation),
// so zeta - 1 is exactly -1 there: on both sides of -22.5 and beyond 2^53 in magnitude, where
// every double is an even integer.
TEST(EdgeArguments, ZetaMinusOneAtTheTrivialZeros) {
  std::vector<ExactCase> cases;
  std::vector<std::string> names;
  const double zeros[] = {-2, -4, -6, -10, -16, -18, -20, -22, -24, -26, -40, -2000, -1e300};
  names.reserve(sizeof zeros / sizeof zeros[0]);
  for (double s : zeros) {
    names.push_back("rRiemannZetaM1(" + std::to_string(s) + ")");
    cases.push_back({names.back().c_str(), rRiemannZetaM1(s), -1.0});
  }
  ExpectExact(cases);
}

}  // namespace math_special_edge_arguments_test
}  // namespace quor_test
