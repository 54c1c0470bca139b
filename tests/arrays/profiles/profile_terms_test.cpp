// NMRD profile terms: closed forms of the shape terms on grids of u, the Arrhenius correlation
// time of the temperature terms, the walk of one parameter array through several terms, the
// translational integral against its 100-sample sum written out here and against scipy, and the
// paramagnetic-ion model against the numpy evaluation of tests/fixtures/profiles/.
#include "arrays/profiles/profile_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "math/special/work_counts.h"
#include "quor/profiles.h"
#include "quor/reals.h"
#include "quor/special_bessel.h"
#include "support/vector_table.h"
#include "support/work_since.h"

namespace arrays_profiles_profile_terms_test {

const double kPiValue = 3.14159265358979323846;
const double us[] = {0, 1e-4, 0.05, 0.3, 0.5, 1, 1.7, 4, 25, 3e3};

// tau = 1e-6 s makes u the frequency in MHz, up to the rounding of the product.
const double kTau = 1e-6;
double UOf(double tau, double frequency) { return tau * frequency * 1e6; }

double Relative(double got, double want) {
  return want == 0 ? std::fabs(got) : std::fabs(got / want - 1);
}

double Term(unsigned selector, double frequency, unsigned kind, std::vector<double> params) {
  u64 index = 0;
  return VFProfileTerm(selector, frequency, kind, params.data(), &index);
}

TEST(VFProfileTerm, ShapeTermsFollowTheirClosedForms) {
  const double A = 2.5;
  for (const double f : us) {
    const double u = UOf(kTau, f), u2 = u * u;
    const double bppR1 = A * (1 / (1 + u2) + 4 / (1 + 4 * u2));
    const double bppR2 = A * (3 + 5 / (1 + u2) + 2 / (1 + 4 * u2));
    EXPECT_LT(Relative(Term(1, f, 1, {kTau, A}), bppR1), 1e-14) << u;
    EXPECT_LT(Relative(Term(2, f, 1, {kTau, A}), bppR2), 1e-14) << u;
    EXPECT_LT(Relative(Term(3, f, 1, {kTau, A}), bppR1), 1e-14) << "R1 wins " << u;
    EXPECT_EQ(Term(0, f, 1, {kTau, A}), 0.0);
    EXPECT_EQ(Term(4, f, 1, {kTau, A}), 0.0);
    for (const unsigned selector : {0u, 1u, 2u}) {
      EXPECT_LT(Relative(Term(selector, f, 3, {kTau, A}), A / (1 + u2)), 1e-14) << u;
      const double beta = 0.7;
      EXPECT_LT(Relative(Term(selector, f, 4, {kTau, A, beta}), A / (1 + std::pow(u, beta))), 1e-14)
          << u;
      // The real part of A / (1 + (i u)^(alpha/2)), from std::complex.
      for (const double alpha : {0.6, 1.3, 2.0}) {
        const std::complex<double> iu(0, u);
        const double want = A * (1.0 / (1.0 + std::pow(iu, alpha / 2))).real();
        const double got = Term(selector, f, 6, {kTau, A, alpha});
        EXPECT_NEAR(got, want, 1e-13 * A) << u << " alpha " << alpha;
      }
    }
    // Solomon with delta: the three (R1) or five (R2) Lorentzians at (1 -+ delta) u, u, delta u.
    const double delta = 0.35;
    auto L = [](double w) { return 1 / (1 + w * w); };
    const double solomonR1 = A * (L((1 - delta) * u) + 3 * L(u) + 6 * L((1 + delta) * u));
    const double solomonR2 =
        A * (4 + L((1 - delta) * u) + 3 * L(u) + 6 * L((1 + delta) * u) + 6 * L(delta * u));
    EXPECT_LT(Relative(Term(1, f, 5, {kTau, A, delta}), solomonR1), 1e-14) << u;
    EXPECT_LT(Relative(Term(2, f, 5, {kTau, A, delta}), solomonR2), 1e-14) << u;
    EXPECT_EQ(Term(0, f, 5, {kTau, A, delta}), 0.0);
    EXPECT_EQ(Term(2, f, 2, {kTau, A}), 0.0) << "translation has no R2";
  }
}

TEST(VFProfileTerm, ValuesAtZeroFrequency) {
  const double A = 1.75;
  EXPECT_EQ(Term(1, 0, 1, {kTau, A}), 5 * A);
  EXPECT_EQ(Term(2, 0, 1, {kTau, A}), 10 * A);
  EXPECT_EQ(Term(1, 0, 3, {kTau, A}), A);
  EXPECT_EQ(Term(2, 0, 3, {kTau, A}), A);
  EXPECT_EQ(Term(1, 0, 5, {kTau, A, 0.4}), 10 * A);
  EXPECT_EQ(Term(2, 0, 5, {kTau, A, 0.4}), 20 * A);
  // The translational integral at u = 0 is finite (2/15 exactly; the sampled sum is near it).
  const double t0 = Term(1, 0, 2, {kTau, A});
  EXPECT_TRUE(std::isfinite(t0));
  EXPECT_NEAR(t0, A * 2.0 / 15.0, 0.01 * A);
}

TEST(VFProfileTerm, ColeColeFarBeyondItsCorrelationTime) {
  // w = u^(alpha/2) beyond 1e154: the value is about A cos(alpha pi/4) / w, never NaN (the
  // power through the logarithm carries about alpha/2 ln(u) eps of relative error).
  for (const double alpha : {1.0, 1.5, 40.0}) {
    const double got = Term(1, 40.0, 6, {2e5, 3.0, alpha});
    const double u = UOf(2e5, 40.0);
    const double w = std::pow(u, alpha / 2);
    const double c = std::cos(alpha * kPiValue / 4);
    const double want =
        std::isinf(w) ? 0.0 : 3.0 * (c / w + 1 / (w * w)) / (1 + 2 * c / w + 1 / (w * w));
    EXPECT_TRUE(std::isfinite(got)) << alpha;
    EXPECT_NEAR(got, want, 1e-12 * std::fabs(want) + 1e-300) << alpha;
  }
}

TEST(VFProfileTerm, ColeColeAtAlphaTwoIsLorentz) {
  for (const double f : us) {
    const double lorentz = Term(1, f, 3, {3e-7, 1.2});
    // cos(pi/2) rounds to 6e-17, which leaves a relative trace of about u times that.
    const double u = UOf(3e-7, f);
    EXPECT_LT(Relative(Term(1, f, 6, {3e-7, 1.2, 2.0}), lorentz), 1e-14 * (1 + u)) << f;
  }
}

TEST(VFProfileTerm, OneArrayWalksThroughItsTerms) {
  // BPP at 0, stretched Lorentz at 2, paramagnetic ions at 5; the walk ends at 14.
  std::vector<double> params = {2e-8, 3.0, 5e-9, 1.5, 0.8};
  const double ions[] = {1.0, 3.1e-10, 3.8e6, 1.2e10, 1.5e-7, 2.0e-11, 1.2e-10, 3.6e-10, 2.3e-9};
  params.insert(params.end(), std::begin(ions), std::end(ions));
  params.push_back(-1.0);  // never read
  const double f = 12.0;
  u64 index = 0;
  const double bpp = VFProfileTerm(1, f, 1, params.data(), &index);
  EXPECT_EQ(index, 2u);
  const double stretched = VFProfileTerm(1, f, 4, params.data(), &index);
  EXPECT_EQ(index, 5u);
  const double paramagnetic = VFProfileTerm(0xB1, f, 7, params.data(), &index);
  EXPECT_EQ(index, 14u);
  const double u1 = UOf(2e-8, f), u2 = UOf(5e-9, f);
  EXPECT_LT(Relative(bpp, 3.0 * (1 / (1 + u1 * u1) + 4 / (1 + 4 * u1 * u1))), 1e-14);
  EXPECT_LT(Relative(stretched, 1.5 / (1 + std::pow(u2, 0.8))), 1e-14);
  const double direct = quor::ParamagneticIonRate(f, 0xB1, 0, ions[0], ions[1], ions[2], ions[3],
                                                  ions[4], ions[5], ions[6], ions[7], ions[8]);
  EXPECT_EQ(paramagnetic, direct);
  EXPECT_GT(paramagnetic, 0.0);
  // Kind 7 gives no transverse term.
  index = 5;
  EXPECT_EQ(VFProfileTerm(0xB2, f, 7, params.data(), &index), 0.0);
  EXPECT_EQ(index, 14u);
}

TEST(VFProfileTerm, UnknownKindsAndMissingArrays) {
  const double params[] = {1e-6, 2.0};
  for (const unsigned kind : {0u, 8u, 100u}) {
    u64 index = 0;
    EXPECT_EQ(VFProfileTerm(1, 3.0, kind, params, &index), 0.0);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(VTProfileTerm(1, 300.0, kind, params, &index), 0.0);
    EXPECT_EQ(index, 0u);
  }
  u64 index = 0;
  EXPECT_TRUE(std::isnan(VFProfileTerm(1, 3.0, 1, nullptr, &index)));
  EXPECT_TRUE(std::isnan(VFProfileTerm(1, 3.0, 1, params, nullptr)));
  EXPECT_TRUE(std::isnan(VTProfileTerm(1, 300.0, 1, nullptr, &index)));
  EXPECT_EQ(index, 0u);
}

TEST(VTProfileTerm, ArrheniusCorrelationTimeAndAmplitude) {
  const double R = 8.31446261815324;
  const double tau0 = 2e-13, Ea = 18e3, nu = 6.3e7, A = 4e8;
  for (const double T : {240.0, 273.15, 300.0, 350.0}) {
    const double tau = tau0 * std::exp(Ea / (R * T));
    const double u = nu * tau, C = A * tau;
    u64 index = 0;
    const double params[] = {tau0, Ea, nu, A, 0.6};
    EXPECT_LT(Relative(VTProfileTerm(1, T, 3, params, &index), C / (1 + u * u)), 1e-13) << T;
    EXPECT_EQ(index, 4u);
    index = 0;
    EXPECT_LT(Relative(VTProfileTerm(1, T, 1, params, &index),
                       C * (1 / (1 + u * u) + 4 / (1 + 4 * u * u))),
              1e-13)
        << T;
    index = 0;
    EXPECT_LT(Relative(VTProfileTerm(2, T, 4, params, &index), C / (1 + std::pow(u, 0.6))), 1e-13)
        << T;
    EXPECT_EQ(index, 5u);
    // The translation term is the frequency term's integral at the same u.
    index = 0;
    const double ft[] = {1e-6, 1.0};
    u64 fi = 0;
    EXPECT_LT(Relative(VTProfileTerm(1, T, 2, params, &index), C * VFProfileTerm(1, u, 2, ft, &fi)),
              1e-12)
        << T;
  }
  // Kind 7 is not a temperature term.
  const double ions[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  u64 index = 0;
  EXPECT_EQ(VTProfileTerm(1, 300, 7, ions, &index), 0.0);
  EXPECT_EQ(index, 0u);
  // An overflowing correlation time: BPP and Lorentz fall to 0 instead of infinity times 0.
  const double frozen[] = {1e-12, 5e6, 1e8, 1.0};
  for (const unsigned kind : {1u, 3u}) {
    index = 0;
    EXPECT_EQ(VTProfileTerm(1, 1.0, kind, frozen, &index), 0.0) << kind;
  }
}

// The sampled sum as the library defines it, with J_3/2(t) = sqrt(2/(pi t)) (sin t / t - cos t)
// and the composite 3/8 rule written out: weights 1, 3, 3, 2, 3, 3, 2, ..., 3, 3, 1.
double TranslationSum(double u) {
  double sum = 0;
  for (int m = 1; m < 100; ++m) {
    const double t = std::tan(kPiValue * (m / 100.0) / 2);
    const double j = std::sqrt(2 / (kPiValue * t)) * (std::sin(t) / t - std::cos(t));
    const double f = kPiValue / 2 * j * j * (t + t * t * t) / (t * t * t * t + u * u);
    const double w = m == 99 ? 1 : (m % 3 == 0 ? 2 : 3);
    sum += w * f;
  }
  return 0.375 * sum / 99;
}

TEST(VFProfileTerm, TranslationIsTheSampledIntegral) {
  const double A = 0.8;
  for (const double f : us) {
    const double u = UOf(kTau, f);
    EXPECT_LT(Relative(Term(1, f, 2, {kTau, A}), A * TranslationSum(u)), 1e-12) << u;
  }
}

TEST(VFProfileTerm, TranslationAgainstScipy) {
  const auto cases = quor_test::ReadVectorTable("profiles/profile_terms.txt");
  for (const auto& c : cases) {
    if (c.name != "translation") continue;
    const auto& u = c.Field("u");
    const auto& sum = c.Field("sum");
    const auto& exact = c.Field("exact");
    ASSERT_EQ(u.size(), sum.size());
    ASSERT_EQ(u.size(), exact.size());
    for (size_t i = 0; i < u.size(); ++i) {
      const double got = quor::TranslationIntegral(u[i]);
      EXPECT_LT(Relative(got, sum[i]), 1e-12) << u[i];
      // The sampled sum stays within 1.5 % of the integral up to u = 10; beyond, the grid's
      // last point (t = 63.7) and its 1/99 spacing leave more of the tail (4 % at u = 100,
      // 30 % at u = 1e4, where I(u) ~ 1/u^2 is itself small).
      const double distance = Relative(got, exact[i]);
      EXPECT_LT(distance, u[i] <= 10 ? 0.015 : u[i] <= 100 ? 0.06 : 0.35) << u[i];
    }
    return;
  }
  ADD_FAILURE() << "no translation case";
}

// The translation term integrates over 100 samples whose Bessel functions do not depend on the
// frequency: they are computed once for all calls, never 100 per call.
TEST(VFProfileTerm, TranslationNeedsNoWorkPerCallBeyondItsSamples) {
  constexpr u64 kSamples = 100;
  const double params[] = {kTau, 1.0};
  quor_test::WorkSince calls(quor::g_bessel_jnu_calls);
  double sink = 0;
  for (int i = 0; i < 20000; ++i) {
    u64 index = 0;
    sink += VFProfileTerm(1, 0.01 * i, 2, params, &index);
  }
  EXPECT_TRUE(std::isfinite(sink));
  EXPECT_LE(calls.Done(), kSamples);
  // The count sees every call of the Bessel function.
  calls.Restart();
  sink += rBesselJnu(1.0, 1.5);
  EXPECT_EQ(calls.Done(), 1u);
}

TEST(ParamagneticIonRate, EveryContributionAgainstNumpy) {
  const auto cases = quor_test::ReadVectorTable("profiles/profile_terms.txt");
  int checked = 0;
  for (const auto& c : cases) {
    if (c.name.rfind("paramagnetic_", 0) != 0) continue;
    const auto& p = c.Field("params");
    ASSERT_EQ(p.size(), 10u);
    const u64 selector = static_cast<u64>(c.Field("selector")[0]);
    const auto& frequency = c.Field("frequency");
    const auto& rate = c.Field("rate");
    ASSERT_EQ(frequency.size(), rate.size());
    for (size_t i = 0; i < frequency.size(); ++i) {
      const double got = quor::ParamagneticIonRate(frequency[i], selector, p[9], p[0], p[1], p[2],
                                                   p[3], p[4], p[5], p[6], p[7], p[8]);
      EXPECT_LT(Relative(got, rate[i]), 1e-12) << c.name << " at " << frequency[i];
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(ParamagneticIonRate, WithoutContributionBitsOnlyTheOffset) {
  for (const u64 selector : {u64{0x1}, u64{0x2}, u64{0xB0}, u64{0}}) {
    EXPECT_EQ(quor::ParamagneticIonRate(10.0, selector, 0.75, 1.0, 3.1e-10, 3.8e6, 1.2e10, 1.5e-7,
                                        2e-11, 1.2e-10, 3.6e-10, 2.3e-9),
              0.75)
        << selector;
  }
}

}  // namespace arrays_profiles_profile_terms_test
