/*
 * Checks the Debye, black-body, Einstein and partition functions against a reference table, closed
 * forms built from the standard library, and fixed values at the edges. The table test adapts both
 * Debye functions to one signature and looks them up by name for each row. The other tests call
 * the functions directly, using Near where rounding is allowed and EXPECT_EQ where the result must
 * match exactly. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "quor/physics.h"
#include "quor/reals.h"
#include "support/reference_table.h"

namespace math_physics_thermal_test {

using quor_test::AgreesWithReference;
using quor_test::ExpectEveryRowHolds;
using quor_test::ReadReferenceTable;
using quor_test::ReferenceRow;

::testing::AssertionResult Near(double got, double want, double tol) {
  // The tolerance is relative, so a want of 0 accepts only 0, and a NaN in got fails because the
  // comparison is false.
  if (std::fabs(got - want) <= tol * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " against " << want;
}

TEST(DebyeFunctions, AgreeWithQuadratureAcrossBothSums) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("physics", "thermal.txt");
  // Rows give the order first and x second, while both functions take x first, so the lambdas swap
  // them. Without captures they convert to plain function pointers.
  const std::map<std::string, double (*)(double, double)> functions = {
      {"rDebyeU",
       [](double n, double x) {
         u64 count = 0;
         return rDebyeU(x, static_cast<u64>(n), &count);
       }},
      {"rDebyeR", [](double nu, double x) { return rDebyeR(x, nu); }},
  };
  ExpectEveryRowHolds(rows, functions, [](const ReferenceRow& row, double (*f)(double, double)) {
    return AgreesWithReference(f(row.arguments[0], row.arguments[1]), row, 1e-13);
  });
}

TEST(DebyeFunctions, EdgesAndWorkCounter) {
  // Starting at 99 shows that the call itself writes the 0.
  u64 count = 99;
  EXPECT_EQ(rDebyeU(0, 3, &count), 1);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(rDebyeU(1e-17, 3, nullptr), 1);
  // Every argument ends, with a bounded count, and the two sums meet at their switch.
  for (double x = 6.2; x < 6.3; x += 0.001) {
    rDebyeU(x, 3, &count);
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 5000u);
  }
  // The two arguments are neighbouring doubles, 4.4e-16 apart, so a larger gap would come from the
  // evaluation, not from the function.
  const double below = rDebyeU(std::nextafter(3.0, 0.0), 4, nullptr);
  const double at = rDebyeU(3.0, 4, nullptr);
  EXPECT_TRUE(Near(below, at, 1e-14));
  EXPECT_TRUE(std::isnan(rDebyeU(std::nan(""), 2, nullptr)));
  // D_n(x) tends to n! zeta(n + 1) n / x^n: D_1(x) -> pi^2 / (6 x).
  EXPECT_TRUE(Near(rDebyeU(1e6, 1, nullptr), 1.6449340668482264e-6, 1e-14));
  EXPECT_TRUE(std::isnan(rDebyeR(1, 0)));
  EXPECT_TRUE(std::isnan(rDebyeR(1, -1)));
  EXPECT_TRUE(std::isnan(rDebyeR(-1, 2)));
  // This is the bare integral, hence 0 at x = 0, where the normalised rDebyeU gives 1.
  EXPECT_EQ(rDebyeR(0, 2), 0);
  // The whole integral is Gamma(nu + 1) zeta(nu + 1): pi^4 / 15 for nu = 3.
  EXPECT_TRUE(Near(rDebyeR(1e12, 3), 6.4939394022668291, 1e-14));
}

TEST(BlackBody, PlanckFunctions) {
  EXPECT_EQ(rPlanckF(1.4901161193847656e-8), 0);
  EXPECT_EQ(rPlanckF(-1e-9), 0);
  EXPECT_EQ(rPlanckF(0), 0);
  for (double x : {0.001, 0.5, 2.8214393721220787, 30.0, 200.0}) {
    // The formula x^3 / (e^x - 1) is not even in x, so this pins the use of |x|.
    EXPECT_EQ(rPlanckF(-x), rPlanckF(x));
    EXPECT_TRUE(Near(rPlanckF(x), x * x * x / std::expm1(x), 1e-14)) << x;
  }
  // Large arguments underflow to 0 instead of going through an overflowing exponential.
  EXPECT_EQ(rPlanckF(800), 0);
  EXPECT_TRUE(Near(rPlanckF(700), std::exp(3 * std::log(700.0) - 700), 1e-13));
  EXPECT_EQ(rPlanckL(0), 0);
  for (double x : {0.05, 0.2, 1.0, 10.0, 1e4}) {
    const double y = 1 / x;
    EXPECT_TRUE(Near(rPlanckL(x), std::pow(y, 5) / std::expm1(y), 1e-14)) << x;
  }
  // With y = 1000 the exponent is about -965, below the -745 or so where exp reaches 0, so the
  // expected value is 0.
  EXPECT_EQ(rPlanckL(1e-3), 0 + std::exp(5 * std::log(1000.0) - 1000));
  EXPECT_EQ(rPlanckL(1e-9), 0);
}

TEST(BlackBody, WienAndStefanBoltzmann) {
  EXPECT_EQ(rWienDisplacementLambda(5778), 0.002897771955 / 5778);
  EXPECT_EQ(rWienDisplacementHz(2), 2 * 58789238110.0);
  for (double t : {2.725, 300.0, 5778.0, 1e7}) {
    EXPECT_TRUE(Near(rWienTempFromHz(rWienDisplacementHz(t)), t, 4e-16));
    EXPECT_TRUE(Near(rRadiantEmittance2Temp(rTemp2RadiantEmittance(t)), t, 4e-16));
  }
  // 300^4 = 8.1e9.
  EXPECT_TRUE(Near(rTemp2RadiantEmittance(300), 5.670373e-8 * 8.1e9, 4e-16));
  EXPECT_EQ(rRadiantEmittance2Temp(0), 0);
  EXPECT_TRUE(std::isnan(rRadiantEmittance2Temp(-1)));
}

TEST(EinsteinFunctions, ClosedFormsAndLimits) {
  EXPECT_EQ(rEinstein1(0), 1);
  EXPECT_EQ(rEinstein2(0), 1);
  EXPECT_TRUE(std::isnan(rEinstein3(0)));
  EXPECT_TRUE(std::isnan(rEinstein4(0)));
  for (double x : {-3.0, 0.01, 1.0, 5.0, 39.0, 41.0, 300.0}) {
    const double em1 = std::expm1(x);
    EXPECT_TRUE(Near(rEinstein1(x), x * x * std::exp(x) / (em1 * em1), 1e-14)) << x;
    EXPECT_TRUE(Near(rEinstein2(x), x / em1, 1e-14)) << x;
  }
  EXPECT_TRUE(Near(rEinstein3(2), std::log1p(-std::exp(-2.0)), 1e-15));
  EXPECT_TRUE(Near(rEinstein4(2), 2 / std::expm1(2.0) - std::log1p(-std::exp(-2.0)), 1e-15));
  // Far arguments tend to 0 instead of NaN.
  EXPECT_TRUE(Near(rEinstein1(710), 710.0 * 710 * std::exp(-710.0), 1e-13));
  EXPECT_TRUE(Near(rEinstein2(710), 710 * std::exp(-710.0), 1e-13));
  for (double x : {800.0, 1e5}) {
    EXPECT_EQ(rEinstein1(x), 0) << x;
    EXPECT_EQ(rEinstein1(-x), 0) << x;
    EXPECT_EQ(rEinstein2(x), 0) << x;
  }
  // e^-800 vanishes beside 1, leaving -800 / -1 = 800.
  EXPECT_EQ(rEinstein2(-800), 800);
}

TEST(PartitionFunctions, OscillatorAndSpin) {
  const double x = 0.7, e = std::exp(-x);
  EXPECT_TRUE(Near(rPartiHarmonicOsci(x, 0), 1 / (1 - e), 1e-15));
  EXPECT_TRUE(Near(rPartiHarmonicOsci(x, 0.5), std::exp(-0.35) / (1 - e), 1e-15));
  // The second argument shifts every level: the mean is 0.5 + e / (1 - e), put over one
  // denominator.
  EXPECT_TRUE(Near(rPartiHarmonicOsciMeanE(x, 0.5), (0.5 + 0.5 * e) / (1 - e), 1e-15));
  EXPECT_TRUE(Near(rPartiHarmonicOsciMeanE(40, 0.5), 0.5, 1e-15));
  EXPECT_TRUE(Near(rPartiHarmonicOsciMeanE(x, 0), e / (1 - e), 1e-15));
  for (double y : {-3.0, -0.2, 0.0, 0.4, 5.0}) {
    // The second argument is twice the spin: 1 gives levels -1/2 and 1/2, whose terms sum to 2
    // cosh(y / 2).
    EXPECT_TRUE(Near(rPartiSpin(y, 1), 2 * std::cosh(y / 2), 1e-15)) << y;
    // Spin 1: levels -1, 0, 1.
    const double z = std::exp(-y) + 1 + std::exp(y);
    EXPECT_TRUE(Near(rPartiSpin(y, 2), z, 1e-15));
    // The mean is 0 at y = 0, where a relative tolerance would shrink to nothing, so the bound is
    // absolute.
    EXPECT_NEAR(rPartiSpinMeanSz(y, 2), (std::exp(y) - std::exp(-y)) / z, 1e-15);
    EXPECT_TRUE(Near(rPartiSpinMeanSz2(y, 2), (std::exp(y) + std::exp(-y)) / z, 1e-15));
    EXPECT_NEAR(rPartiSpinMeanSz(y, 1), 0.5 * std::tanh(y / 2), 1e-16);
  }
  for (unsigned n : {0u, 1u, 4u, 7u}) EXPECT_EQ(rPartiSpinMeanSz(0, n), 0) << n;
  EXPECT_EQ(rPartiSpinMeanSz2(0, 1), 0.25);
  // <m^2> at x = 0 is S (S + 1) / 3; a large spin in a strong field stays finite.
  EXPECT_TRUE(Near(rPartiSpinMeanSz2(0, 9), 4.5 * 5.5 / 3, 1e-15));
  // Here S = 10, and the next level weighs e^-100 of the top one, so only m = 10 counts.
  EXPECT_TRUE(Near(rPartiSpinMeanSz(100, 20), 10, 1e-15));
  EXPECT_TRUE(Near(rPartiSpinMeanSz2(-100, 20), 100, 1e-15));
  EXPECT_TRUE(std::isinf(rPartiSpin(200, 20)));  // e^1000
  // The top term is e^(60 * 10), still finite, and the lower levels form a geometric series of
  // ratio e^-60.
  EXPECT_TRUE(Near(rPartiSpin(60, 20), std::exp(600.0) * (1 / (1 - std::exp(-60.0))), 1e-14));
}

}  // namespace math_physics_thermal_test
