// NMRD profile fits: exact profiles of each term kind recovered from automatic and given starts
// (Cole-Cole's alpha beyond the scan's grid among them),
// a noisy BPP profile against scipy, held offsets and parameters, bounds, residuals as data
// minus model, the paramagnetic-ion fit on a profile of its own model, and the statuses.
#include "quor/profile_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arrays/profiles/profile_terms.h"
#include "quor/profiles.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace evaluation_profiles_profile_fits_test {

using Array = std::vector<double>;

// Frequencies from 0.01 to 40 MHz, evenly spaced in the logarithm.
Array Frequencies(int n) {
  Array x;
  for (int i = 0; i < n; ++i) x.push_back(0.01 * std::pow(4000.0, i / (n - 1.0)));
  return x;
}

// offset + the terms, through the library's own term function (checked against closed forms
// in the terms' test).
Array Profile(const Array& x, unsigned selector, double offset, const std::vector<unsigned>& kinds,
              const Array& params) {
  Array y;
  for (const double f : x) {
    u64 index = 0;
    double v = offset;
    for (const unsigned kind : kinds) v += VFProfileTerm(selector, f, kind, params.data(), &index);
    y.push_back(v);
  }
  return y;
}

double Rms(const Array& a) {
  double s = 0;
  for (const double v : a) s += v * v;
  return std::sqrt(s / a.size());
}

TEST(MultiTermFfcProfileFit, RecoversExactProfilesOfEachKind) {
  struct Case {
    unsigned kind;
    unsigned selector;
    Array truth;  // tau, A and the third parameter
    double offset;
  };
  const Case cases[] = {
      {1, 1, {2e-8, 3.0}, 0.5},       {1, 2, {3e-8, 1.2}, 0.2},       {2, 1, {5e-8, 6.0}, 0.4},
      {3, 1, {1e-7, 2.0}, 0.3},       {4, 1, {4e-8, 2.5, 1.4}, 0.25}, {5, 1, {2e-8, 0.8, 4.0}, 0.6},
      {6, 1, {6e-8, 2.2, 1.5}, 0.35},
  };
  const Array x = Frequencies(40);
  for (const Case& c : cases) {
    const std::vector<unsigned> kinds = {c.kind};
    const Array y = Profile(x, c.selector, c.offset, kinds, c.truth);
    // Starts 30 % off in every parameter.
    Array p = c.truth;
    p[0] *= 1.3;
    p[1] *= 0.7;
    if (p.size() > 2) p[2] *= 1.3;
    double offset = 0.7 * c.offset;
    Array residuals(x.size(), -1.0);
    ASSERT_EQ(
        MultiTermFfcProfileFit(0, c.selector, x.size(), x.data(), y.data(), 1, kinds.data(),
                               &offset, p.data(), nullptr, nullptr, nullptr, residuals.data()),
        ZQ_OK)
        << c.kind;
    for (size_t j = 0; j < p.size(); ++j)
      EXPECT_NEAR(p[j], c.truth[j], 2e-3 * c.truth[j]) << c.kind;
    EXPECT_NEAR(offset, c.offset, 2e-3 * c.offset) << c.kind;
    EXPECT_LT(Rms(residuals), 1e-3 * Rms(y)) << c.kind;
  }
}

TEST(MultiTermFfcProfileFit, AutomaticStartsReachTheProfile) {
  // tau from the frequency where the rates pass halfway and A from y[0], with relative
  // residuals, as the profile fit mode runs it.
  const Array x = Frequencies(50);
  const std::vector<unsigned> kinds = {1};
  const Array truth = {5e-8, 2.0};
  const Array y = Profile(x, 1, 0.5, kinds, truth);
  Array p(2, 123.0);  // replaced
  double offset = 0.25;
  Array residuals(x.size());
  ASSERT_EQ(MultiTermFfcProfileFit(0x20100, 1, x.size(), x.data(), y.data(), 1, kinds.data(),
                                   &offset, p.data(), nullptr, nullptr, nullptr, residuals.data()),
            ZQ_OK);
  for (size_t j = 0; j < p.size(); ++j) EXPECT_NEAR(p[j], truth[j], 1e-3 * truth[j]) << j;
  EXPECT_NEAR(offset, 0.5, 1e-3);
  EXPECT_LT(Rms(residuals), 1e-3 * Rms(y));
}

TEST(MultiTermFfcProfileFit, AutomaticStartsReachColeColeBeyondTheScannedAlpha) {
  // Exact profiles whose Cole-Cole alpha lies beyond the scan's grid of it (0.2 to 2), past the
  // poles of its shape at alpha 4 and 12, alone and beside a Lorentz term. Their optimum is the
  // profile itself (RMS 0). Out there the shape steps steeply (alpha 6 to 7) or peaks sharply
  // at its correlation time (near 12), between the points of sparse grids.
  struct Case {
    std::vector<unsigned> kinds;
    Array truth;  // tau, A and alpha of the Cole-Cole term, then tau and A of the Lorentz term
  };
  const Case cases[] = {
      {{6}, {1e-6, 1.0, 5.0}},
      {{6}, {1e-6, 1.0, 6.1}},
      {{6}, {1e-6, 1.0, 12.1}},
      {{6, 3}, {1e-6, 0.3, 5.0, 1e-8, 2.0}},
      {{6, 3}, {1e-6, 0.3, 7.0, 1e-8, 2.0}},
      {{6, 3}, {1e-6, 0.3, 11.5, 1e-8, 2.0}},
  };
  const Array x = Frequencies(25);
  for (const Case& c : cases) {
    const Array y = Profile(x, 1, 0.5, c.kinds, c.truth);
    Array p(c.truth.size(), 123.0);  // replaced
    double offset = 0.25;
    Array residuals(x.size());
    ASSERT_EQ(MultiTermFfcProfileFit(0x20100, 1, x.size(), x.data(), y.data(), c.kinds.size(),
                                     c.kinds.data(), &offset, p.data(), nullptr, nullptr, nullptr,
                                     residuals.data()),
              ZQ_OK);
    for (size_t j = 0; j < p.size(); ++j)
      EXPECT_NEAR(p[j], c.truth[j], 1e-6 * c.truth[j]) << c.truth[2] << " " << j;
    EXPECT_NEAR(offset, 0.5, 1e-6) << c.truth[2];
    EXPECT_LT(Rms(residuals), 1e-9 * Rms(y)) << c.truth[2];
  }
}

TEST(MultiTermFfcProfileFit, NoisyBppAgainstScipy) {
  const auto cases = quor_test::ReadVectorTable("profiles/profile_fits.txt");
  ASSERT_FALSE(cases.empty());
  const auto& c = cases[0];
  const Array& x = c.Field("x");
  const Array& y = c.Field("y");
  const Array& want = c.Field("fit");  // offset, tau, A
  const unsigned kinds[] = {1};
  Array p = {1e-8, 2.0};
  double offset = 0.3;
  ASSERT_EQ(MultiTermFfcProfileFit(0, 1, x.size(), x.data(), y.data(), 1, kinds, &offset, p.data(),
                                   nullptr, nullptr, nullptr, nullptr),
            ZQ_OK);
  EXPECT_NEAR(offset, want[0], 1e-3 * want[0]);
  EXPECT_NEAR(p[0], want[1], 1e-3 * want[1]);
  EXPECT_NEAR(p[1], want[2], 1e-3 * want[2]);
}

TEST(MultiTermFfcProfileFit, HeldOffsetAndParametersAndResidualSign) {
  const Array x = Frequencies(30);
  const std::vector<unsigned> kinds = {4};
  const Array truth = {4e-8, 2.5, 1.4};
  const Array y = Profile(x, 1, 0.3, kinds, truth);
  // The offset held at a wrong value, beta held at its truth: tau and A absorb the difference.
  Array p = {5e-8, 2.0, 1.4};
  double offset = 0.2;
  const unsigned free[] = {1, 1, 0};
  Array residuals(x.size());
  ASSERT_EQ(MultiTermFfcProfileFit(0x10000, 1, x.size(), x.data(), y.data(), 1, kinds.data(),
                                   &offset, p.data(), free, nullptr, nullptr, residuals.data()),
            ZQ_OK);
  EXPECT_DOUBLE_EQ(offset, 0.2);
  EXPECT_DOUBLE_EQ(p[2], 1.4);
  const Array model = Profile(x, 1, offset, kinds, p);
  double mean = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_NEAR(residuals[i], y[i] - model[i], 1e-12) << i;
    mean += residuals[i] / x.size();
  }
  EXPECT_GT(mean, 0.0) << "data lie above a model whose offset is 0.1 too low";
}

TEST(MultiTermFfcProfileFit, NonPositiveStartOffsetAndIgnoredBounds) {
  const Array x = Frequencies(30);
  const std::vector<unsigned> kinds = {3};
  // No offset in the data: a start at or below 0 begins at 1e-15 and stays tiny and positive.
  const Array y = Profile(x, 1, 0.0, kinds, {1e-7, 2.0});
  double offsetFree = -3.0, offsetBounded = 0.0;
  Array p1 = {2e-7, 1.5}, p2 = p1;
  const double lower[] = {10, 10, 10}, upper[] = {11, 11, 11};  // would exclude everything
  ASSERT_EQ(MultiTermFfcProfileFit(0, 1, x.size(), x.data(), y.data(), 1, kinds.data(), &offsetFree,
                                   p1.data(), nullptr, nullptr, nullptr, nullptr),
            ZQ_OK);
  ASSERT_EQ(MultiTermFfcProfileFit(0x10000000, 1, x.size(), x.data(), y.data(), 1, kinds.data(),
                                   &offsetBounded, p2.data(), nullptr, lower, upper, nullptr),
            ZQ_OK);
  // Both started from 1e-15 and ran the same search: the bounds changed nothing.
  EXPECT_GT(offsetFree, 0.0);
  EXPECT_LT(offsetFree, 1e-6);
  EXPECT_NEAR(p1[0], 1e-7, 1e-3 * 1e-7);
  EXPECT_NEAR(p1[1], 2.0, 1e-3 * 2.0);
  EXPECT_EQ(offsetFree, offsetBounded);
  EXPECT_EQ(p1, p2);
}

TEST(MultiTermFfcProfileFit, TranslationFitsInSeconds) {
  // 40 points with a translation term: every evaluation samples 100 points per term.
  const Array x = Frequencies(40);
  const std::vector<unsigned> kinds = {2};
  const Array y = Profile(x, 1, 0.3, kinds, {3e-8, 4.0});
  Array p(2);
  double offset = 0.25;
  ASSERT_EQ(MultiTermFfcProfileFit(0x20000, 1, x.size(), x.data(), y.data(), 1, kinds.data(),
                                   &offset, p.data(), nullptr, nullptr, nullptr, nullptr),
            ZQ_OK);
  EXPECT_NEAR(p[0], 3e-8, 1e-2 * 3e-8);
  EXPECT_NEAR(p[1], 4.0, 1e-2 * 4.0);
}

TEST(MultiTermFfcProfileFit, Statuses) {
  const Array x = Frequencies(5), y(5, 1.0);
  const unsigned kinds[] = {1};
  Array p = {1e-7, 1.0};
  double offset = 1;
  EXPECT_EQ(MultiTermFfcProfileFit(0, 1, 5, nullptr, y.data(), 1, kinds, &offset, p.data(), nullptr,
                                   nullptr, nullptr, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiTermFfcProfileFit(0, 1, 5, x.data(), y.data(), 1, nullptr, &offset, p.data(),
                                   nullptr, nullptr, nullptr, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiTermFfcProfileFit(0, 1, 5, x.data(), y.data(), 1, kinds, nullptr, p.data(),
                                   nullptr, nullptr, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiTermFfcProfileFit(0, 1, 5, x.data(), y.data(), 1, kinds, &offset, nullptr, nullptr,
                                   nullptr, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiTermFfcProfileFit(0x20000, 1, 0, x.data(), y.data(), 1, kinds, &offset, p.data(),
                                   nullptr, nullptr, nullptr, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  // Nothing changed on refusal.
  EXPECT_EQ(offset, 1.0);
  EXPECT_EQ(p, (Array{1e-7, 1.0}));
}

// q, r, A/hbar, Delta, tauM, tauV, tauR, d, D of a gadolinium-like ion.
const double kIon[9] = {1.0, 3.1e-10, 3.8e6, 1.2e10, 1.5e-7, 2.0e-11, 1.2e-10, 3.6e-10, 2.3e-9};

TEST(AquaionsFfcProfileFit, RecoversHeldOutParameters) {
  const Array x = Frequencies(30);
  Array y;
  for (const double f : x)
    y.push_back(quor::ParamagneticIonRate(f, 0xB1, 0.4, kIon[0], kIon[1], kIon[2], kIon[3], kIon[4],
                                          kIon[5], kIon[6], kIon[7], kIon[8]));
  // q and tauR free from 40 % off, the others at their truth, the offset free.
  Array p = {0.3, 1.4 * kIon[0]};
  p.insert(p.end(), kIon + 1, kIon + 9);
  p[7] = 0.6 * kIon[6];
  const unsigned free[] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0};
  Array residuals(x.size());
  ASSERT_EQ(AquaionsFfcProfileFit(0, 0xB1, x.size(), x.data(), y.data(), p.data(), free, nullptr,
                                  nullptr, residuals.data()),
            ZQ_OK);
  EXPECT_NEAR(p[0], 0.4, 1e-3);
  EXPECT_NEAR(p[1], kIon[0], 1e-3 * kIon[0]);
  EXPECT_NEAR(p[7], kIon[6], 1e-3 * kIon[6]);
  for (int j = 2; j < 10; ++j) {
    if (j != 7) {
      EXPECT_DOUBLE_EQ(p[j], kIon[j - 1]) << j;
    }
  }
  EXPECT_LT(Rms(residuals), 1e-4 * Rms(y));
}

TEST(AquaionsFfcProfileFit, HeldOffsetAndBoundsOnlyWithTheirBit) {
  // Inner sphere only: the model does not depend on D, which only the bounds can move.
  const Array x = Frequencies(25);
  Array y;
  for (const double f : x)
    y.push_back(quor::ParamagneticIonRate(f, 0x31, 0.5, kIon[0], kIon[1], kIon[2], kIon[3], kIon[4],
                                          kIon[5], kIon[6], kIon[7], kIon[8]) +
                0.05 * std::sin(7.0 * f));  // no parameter set fits exactly
  Array start = {0.5, 1.5};
  start.insert(start.end(), kIon + 1, kIon + 9);
  const unsigned free[] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  // In search units D (factor 2e-9) must lie in [1.5, 3]; it starts at 1.15.
  const double lower[10] = {-1e9, -1e9, -1e9, -1e9, -1e9, -1e9, -1e9, -1e9, -1e9, 1.5};
  const double upper[10] = {1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 3.0};
  Array plain = start, ignored = start, penalised = start;
  ASSERT_EQ(AquaionsFfcProfileFit(0x10000, 0x31, x.size(), x.data(), y.data(), plain.data(), free,
                                  nullptr, nullptr, nullptr),
            ZQ_OK);
  ASSERT_EQ(AquaionsFfcProfileFit(0x10000, 0x31, x.size(), x.data(), y.data(), ignored.data(), free,
                                  lower, upper, nullptr),
            ZQ_OK);
  ASSERT_EQ(AquaionsFfcProfileFit(0x10010000, 0x31, x.size(), x.data(), y.data(), penalised.data(),
                                  free, lower, upper, nullptr),
            ZQ_OK);
  EXPECT_EQ(plain[0], 0.5);
  EXPECT_EQ(penalised[0], 0.5);
  EXPECT_EQ(plain, ignored);
  EXPECT_NEAR(plain[1], 1.0, 0.05);
  EXPECT_NEAR(penalised[1], 1.0, 0.05);
  EXPECT_GE(penalised[9], 1.5 * 2e-9);
  EXPECT_LE(penalised[9], 3.0 * 2e-9);
}

TEST(AquaionsFfcProfileFit, Statuses) {
  const Array x = Frequencies(5), y(5, 1.0);
  Array p(10, 1.0);
  EXPECT_EQ(AquaionsFfcProfileFit(0, 0xB1, 5, x.data(), nullptr, p.data(), nullptr, nullptr,
                                  nullptr, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(AquaionsFfcProfileFit(0, 0xB1, 5, x.data(), y.data(), nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(AquaionsFfcProfileFit(0, 0xB1, 0, x.data(), y.data(), p.data(), nullptr, nullptr,
                                  nullptr, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(p, Array(10, 1.0));
}

}  // namespace evaluation_profiles_profile_fits_test
