/*
 * Checks the physics conversions in three ways: against formulas written out in the test, by
 * feeding a result into its inverse, and against reference values computed with mpmath. Results
 * that should come out exactly are compared with EXPECT_EQ, while the rest go through Near with a
 * tolerance of a few rounding errors. That strictness ties the tests to the library's constants,
 * so changing a digit of one there means changing it here too. The tests share only the constants
 * and Near, and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "quor/physics.h"
#include "quor/reals.h"

namespace math_physics_conversions_test {

const double kC = 299792458;
const double kH = 6.62606957e-34;
// A rounded value in its own right, about 6e-10 relative above kH / 2 pi. At a tolerance of 1e-15
// the two are not interchangeable, so the angular-frequency functions must use this one.
const double kHbar = 1.054571726e-34;

// Relative agreement within tol.
::testing::AssertionResult Near(double got, double want, double tol = 1e-15) {
  // A NaN on either side makes the comparison false and so fails. With want equal to 0 the
  // allowance is 0 too, and only an exact zero passes.
  if (std::fabs(got - want) <= tol * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " against " << want;
}

TEST(QuantaAndWaves, EnergiesMomentaAndTheirInverses) {
  EXPECT_TRUE(Near(rHz2QEnergy(1e9, 3), 3e9 * kH));
  EXPECT_TRUE(Near(rOmega2QEnergy(2e9, 0.5), 1e9 * kHbar));
  EXPECT_TRUE(Near(rLambda2QEnergy(500e-9, 2, kC), 2 * kH * kC / 500e-9));
  for (double f : {1.0, 4.2e6, 6e14}) {
    for (double n : {1.0, 7.0, 1e20}) {
      // The inverse takes the total energy and the frequency of one quantum and returns the number
      // of quanta, so the loop must get n back, not f.
      EXPECT_TRUE(Near(rEnergy2SingleQuantumHz(rHz2QEnergy(f, n), f), n, 4e-16));
      EXPECT_TRUE(Near(rEnergy2SingleQuantumOmega(rOmega2QEnergy(f, n), f), n, 4e-16));
      EXPECT_TRUE(
          Near(rEnergy2SingleQuantumLambda(rLambda2QEnergy(1 / f, n, kC), 1 / f, kC), n, 8e-16));
    }
  }
  EXPECT_TRUE(Near(rSingleQuantumEnergy2Hz(kH * 1e12), 1e12));
  // h / c in three ways.
  EXPECT_TRUE(Near(rHz2M0Momentum(5e14, 2), 2 * 5e14 * kH / kC, 4e-16));
  // The wavelength kC / 5e14 belongs to the frequency 5e14, so h / lambda equals h f / c and all
  // three calls share one expected value.
  EXPECT_TRUE(Near(rLambda2M0Momentum(kC / 5e14, 2), 2 * 5e14 * kH / kC, 4e-16));
  EXPECT_TRUE(Near(rEnergy2M0Momentum(kH * 5e14, 2), 2 * 5e14 * kH / kC, 4e-16));
  EXPECT_EQ(rHz2Lambda(100e6, kC), kC / 100e6);
  EXPECT_EQ(rLambda2Hz(3, 1500), 500);
  // Speed divided by frequency or by wavelength is the same quotient, so both names must refer to
  // one function, and the addresses compare equal.
  EXPECT_EQ(&rHz2Lambda, &rLambda2Hz);
  // 100 MHz at 3 m is light; 2.5 s at 1500 m/s is 3750 m.
  EXPECT_EQ(rHzLambda2Speed(100e6, 3), 3e8);
  EXPECT_EQ(rDistanceFromTs(2.5, 1500), 3750);
}

TEST(Media, PermittivityPermeabilityAndSusceptibility) {
  // These must be the library's own digits, since the products below are compared exactly. Being
  // rounded, they give a speed of light about 0.25 m/s above kC, which is why the reference
  // further down is not kC.
  const double eps0 = 8.8541878128e-12, mu0 = 1.25663706e-6;
  EXPECT_EQ(rElRel2AbsPermittivity(80), 80 * eps0);
  EXPECT_EQ(rElAbs2RelPermittivity(80 * eps0), 80);
  // Susceptibility is the relative value less one: 80 - 1 = 79.
  EXPECT_TRUE(Near(rElAbsPermittivity2Susceptibility(80 * eps0), 79));
  EXPECT_TRUE(Near(rElSusceptibility2AbsPermittivity(79), 80 * eps0));
  EXPECT_EQ(rElRelPermittivity2Susceptibility(2.5), 1.5);
  EXPECT_EQ(rMagRelPermeability2Susceptibility(0.75), -0.25);
  EXPECT_EQ(rElSusceptibility2RelPermittivity(1.5), 2.5);
  EXPECT_EQ(rMagSusceptibility2RelPermeability(-1), 0);
  EXPECT_EQ(rMagRel2AbsPermeability(1000), 1000 * mu0);
  EXPECT_EQ(rMagAbs2RelPermeability(1000 * mu0), 1000);
  EXPECT_TRUE(Near(rMagAbsPermeability2Susceptibility(1000 * mu0), 999));
  EXPECT_TRUE(Near(rMagSusceptibility2AbsPermeability(999), 1000 * mu0));
  // mpmath: 1/sqrt(eps0 mu0) and sqrt(mu0/eps0) with these constants.
  EXPECT_TRUE(Near(rSpeedOfLight(eps0, mu0), 299792458.25288781, 4e-16));
  EXPECT_TRUE(Near(rWaveImpedance(eps0, mu0), 376.73031334908168, 4e-16));
}

TEST(Relativity, LorentzFactorAndRapidity) {
  EXPECT_EQ(rLorentzFactor(0), 1);
  EXPECT_EQ(rLorentzFactorReciprocal(0), 1);
  // mpmath: 1/sqrt(1 - (v/c)^2).
  EXPECT_TRUE(Near(rLorentzFactor(1e8), 1.0607520004442040, 4e-16));
  EXPECT_TRUE(Near(rLorentzFactor(-2.9e8), 3.9448022462493817, 1e-15));
  EXPECT_TRUE(Near(rLorentzFactorReciprocal(2.9e8), 1 / 3.9448022462493817, 1e-15));
  // The speed of light itself is already outside the domain: both functions give NaN there,
  // although the bare formula would give 0 for the reciprocal.
  for (double v : {kC, -kC, 3e8, -1e9}) {
    EXPECT_TRUE(std::isnan(rLorentzFactor(v))) << v;
    EXPECT_TRUE(std::isnan(rLorentzFactorReciprocal(v))) << v;
  }
  EXPECT_EQ(rLorentzFactorInv(1), 0);
  EXPECT_TRUE(std::isnan(rLorentzFactorInv(0.999)));
  EXPECT_TRUE(Near(rLorentzFactorInv(3), 282647040.00051099, 4e-16));
  // The looser tolerance is needed because gamma is close to 1 here: recovering v from 1 -
  // 1/gamma^2, about 0.111, magnifies a rounding error in gamma roughly eightfold.
  EXPECT_TRUE(Near(rLorentzFactorInv(rLorentzFactor(1e8)), 1e8, 1e-14));
  // Unlike the Lorentz factor, rapidity is defined at exactly c, as a signed infinity; only speeds
  // beyond it give NaN.
  EXPECT_EQ(rRapidity(kC), ___PlsINF);
  EXPECT_EQ(rRapidity(-kC), ___MnsINF);
  EXPECT_TRUE(std::isnan(rRapidity(3e8)));
  EXPECT_TRUE(std::isnan(rRapidity(-3e8)));
  EXPECT_EQ(rRapidity(0), 0);
  EXPECT_TRUE(Near(rRapidity(2.9e8), 2.0490791056809459, 1e-15));
  EXPECT_TRUE(Near(rRapidity(-2.9e8), -2.0490791056809459, 1e-15));
  EXPECT_TRUE(Near(rRapidityInv(2.0490791056809459), 2.9e8, 1e-15));
  // mpmath: c sqrt((m c)^2 + p^2) for the electron mass and p = 1e-22 kg m/s.
  EXPECT_TRUE(Near(rMomentumMass2Energy(1e-22, 9.1093837e-31), 8.7187299973216633e-14, 1e-15));
  // Without mass the root reduces to p, leaving E = p c.
  EXPECT_TRUE(Near(rMomentumMass2Energy(1e-22, 0), 1e-22 * kC));
}

TEST(Relativity, FourVectors) {
  const VECTOR4L time{0, 0, 0, 1}, space{1, 0, 0, 0};
  // The squared norm is x^2 + y^2 + z^2 - t^2. For a negative square the norm is minus the root of
  // its magnitude, not NaN, so the sign still tells timelike from spacelike.
  EXPECT_EQ(rNorm4L(&time), -1);
  EXPECT_EQ(rNorm4L(&space), 1);
  const VECTOR4L a{1, 2, 3, 5}, b{-1, 0, 2, 1};
  EXPECT_EQ(rNormSquare4L(&a), 14 - 25);
  EXPECT_EQ(rNorm4L(&a), -std::sqrt(11.0));
  EXPECT_EQ(rScalarProduct4L(&a, &b), -1 + 0 + 6 - 5);
  // a - b = (2, 2, 1, 4): 9 - 16.
  EXPECT_EQ(rSeparation4L(&a, &b), -std::sqrt(7.0));
  // The sign change works in place and returns its argument, so it runs on a copy of the const
  // vector.
  VECTOR4L c = a;
  EXPECT_EQ(vChangeSign4L(&c), &c);
  EXPECT_EQ(c.x, -1);
  EXPECT_EQ(c.t, -5);
}

TEST(Kinematics, PointMassFormulas) {
  // The arguments are time, acceleration and initial speed: 1 * 2 + 3 * 2^2 / 2 = 8.
  EXPECT_EQ(rDistanceFromTav(2, 3, 1), 2 * (1 + 3));
  EXPECT_EQ(rSpeedFromTd(4, 10), 2.5);
  EXPECT_EQ(rTimeFromDs(10, 4), 2.5);
  EXPECT_EQ(rAccelerationFromTvv(2, 1, 7), 3);
  // From d = v t + a t^2 / 2 follows a = 2 (10 - 1 * 2) / 2^2 = 4.
  EXPECT_EQ(rAccelerationFromTdv(2, 10, 1), 4);
  EXPECT_EQ(rMpEnergy(2, 3), 9);
  EXPECT_EQ(rMpForce(2, 3), 6);
  EXPECT_EQ(&rMpForce, &rMpMoment);
  // The guarded divisions saturate instead of overflowing.
  EXPECT_EQ(rSpeedFromTd(0, 1), ___PlsINF);
  EXPECT_EQ(rTimeFromDs(-1, 1e-320), ___MnsINF);
  EXPECT_EQ(rAccelerationFromTvv(0, 2, 1), ___MnsINF);
  // The square of 1e-200 underflows to zero, so a nonzero time can still end in a division by
  // zero.
  EXPECT_EQ(rAccelerationFromTdv(1e-200, 1, 0), ___PlsINF);
}

TEST(Kinematics, PendulumPeriod) {
  const double two_pi = 6.283185307179586;
  // At zero amplitude the period is the small-angle value 2 pi sqrt(l / g).
  EXPECT_TRUE(Near(rPendulumPeriod(0, 1, 9.81), two_pi * std::sqrt(1 / 9.81), 4e-16));
  // mpmath: 4 sqrt(l/g) ellipk(sin(theta0/2)^2).
  EXPECT_TRUE(Near(rPendulumPeriod(2, 1, 9.81), 2.6658709428349259, 1e-14));
  // The amplitude, in radians, enters through the square of a sine, so its sign must not matter.
  EXPECT_TRUE(Near(rPendulumPeriod(-2, 1, 9.81), 2.6658709428349259, 1e-14));
}

}  // namespace math_physics_conversions_test
