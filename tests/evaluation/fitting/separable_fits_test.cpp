// The one-component decay fits: noisy decays against scipy's least squares, the runs test,
// exact data, far rates, too few points, a window without length, and the caller's abscissae.
#include "evaluation/fitting/separable_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "quor/fits.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace evaluation_fitting_separable_fits_test {

using Array = std::vector<double>;

// The four exports behind one signature (offset null for the members without one).
StatusCode Fit(int kind, const double* x, const double* y, u64 first, u64 last, double* out,
               double* probability) {
  switch (kind) {
    case 0:
      return MonoExp2ParFit(x, y, first, last, &out[0], &out[1], &out[2], probability);
    case 1:
      return MonoExp3ParFit(x, y, first, last, &out[0], &out[1], &out[2], &out[3], probability);
    case 2:
      return MonoGaus2ParFit(x, y, first, last, &out[0], &out[1], &out[2], probability);
    default:
      return MonoGaus3ParFit(x, y, first, last, &out[0], &out[1], &out[2], &out[3], probability);
  }
}

double Model(int kind, double x, double rate, double amplitude, double offset) {
  const double u = kind >= 2 ? x * x : x;
  return amplitude * std::exp(-rate * u) + (kind % 2 == 1 ? offset : 0.0);
}

TEST(SeparableFits, NoisyDecaysAgreeWithScipy) {
  for (const auto& c : quor_test::ReadVectorTable("fits/separable_fits.txt")) {
    const int kind = static_cast<int>(c.Field("kind")[0]);
    const Array& x = c.Field("x");
    const Array& y = c.Field("y");
    const u64 first = static_cast<u64>(c.Field("window")[0]);
    const u64 last = static_cast<u64>(c.Field("window")[1]);
    const Array& want = c.Field("fit");  // rate, amplitude, offset
    const Array xBefore = x;
    double out[4] = {0, 0, 0, 0}, probability = -1;
    ASSERT_EQ(Fit(kind, x.data(), y.data(), first, last, out, &probability), ZQ_OK) << c.name;
    // The search's last relative step is 2.4e-5.
    EXPECT_NEAR(out[0], want[0], 1e-4 * want[0]) << c.name;
    EXPECT_NEAR(out[2], want[1], 1e-4 * std::fabs(want[1])) << c.name;
    if (kind % 2 == 1) {
      EXPECT_NEAR(out[3], want[2], 1e-4 * std::fabs(want[1])) << c.name;
    }
    // The rate error of noisy data: positive and small beside the rate.
    EXPECT_GT(out[1], 0) << c.name;
    EXPECT_LT(out[1], 0.1 * out[0]) << c.name;
    // The caller's abscissae come back bit for bit.
    EXPECT_EQ(std::memcmp(xBefore.data(), x.data(), x.size() * sizeof(double)), 0) << c.name;

    // The runs test from the residuals of the returned fit: sign changes r among n residuals,
    // 1 - Phi(r) for the normal law of mean n/2 and deviation sqrt(n)/2.
    const u64 n = last - first + 1;
    u64 runs = 0;
    bool negative = false;
    for (u64 i = first; i <= last; ++i) {
      const double r = y[i] - Model(kind, x[i], out[0], out[2], out[3]);
      if (i > first && (r < 0) != negative) ++runs;
      negative = r < 0;
    }
    const double z = (runs - n / 2.0) / (std::sqrt(static_cast<double>(n)) / 2);
    EXPECT_NEAR(probability, 0.5 * std::erfc(z / std::sqrt(2.0)), 1e-7) << c.name;
  }
}

TEST(SeparableFits, ExactDecaysFromSlowToFarAboveTheStart) {
  // Rates of 0.3, 5 and 200 per window length (the last reached by repeated 10 % steps), on
  // abscissae up to 4; the found rate is within the search's last step of the truth and the
  // curvature error estimate is tiny.
  struct Case {
    int kind;
    double ratePerWindow, amplitude, offset;
  };
  const Case cases[] = {{0, 0.3, 2.0, 0},    {0, 5.0, 1.5, 0},     {0, 200.0, 3.0, 0},
                        {1, 0.3, 2.0, -1.0}, {1, 40.0, 1.0, 0.25}, {2, 5.0, 0.5, 0},
                        {3, 60.0, 2.0, 0.5}, {3, 0.7, -1.0, 2.0}};
  for (const Case& c : cases) {
    Array x, y;
    const double M = 4.0;
    const double rate = c.kind >= 2 ? c.ratePerWindow / (M * M) : c.ratePerWindow / M;
    for (int i = 0; i <= 40; ++i) {
      x.push_back(M * i / 40.0);
      y.push_back(Model(c.kind, x.back(), rate, c.amplitude, c.offset));
    }
    double out[4] = {0, 0, 0, 0}, probability;
    ASSERT_EQ(Fit(c.kind, x.data(), y.data(), 0, 40, out, &probability), ZQ_OK) << c.kind;
    EXPECT_NEAR(out[0], rate, 3e-5 * rate) << c.kind << " " << c.ratePerWindow;
    EXPECT_NEAR(out[2], c.amplitude, 1e-4 * std::fabs(c.amplitude)) << c.kind;
    if (c.kind % 2 == 1) {
      EXPECT_NEAR(out[3], c.offset, 1e-4 * std::fabs(c.amplitude)) << c.kind;
    }
    EXPECT_LT(out[1], 1e-3 * rate) << c.kind << " " << c.ratePerWindow;
  }
}

TEST(SeparableFits, TooFewPointsZeroWindowAndMissingPointers) {
  const double x[] = {0.0, 1.0, 2.0, 0.0}, y[] = {3.0, 1.0, 0.5, 0.2};
  double out[4] = {7, 7, 7, 7}, probability = 7;
  // Two points: the 2-parameter members search (exactly through both), the 3-parameter ones
  // answer ZQ_ILLEGAL_ARGUMENT with rate and error 1e-6 per window unit (M = 2) and zero amplitude
  // and offset.
  ASSERT_EQ(Fit(0, x, y, 0, 1, out, &probability), ZQ_OK);
  EXPECT_NEAR(out[0], std::log(3.0), 3e-5 * std::log(3.0));
  EXPECT_NEAR(out[2], 3.0, 1e-4);
  for (int kind : {1, 3}) {
    double o[4] = {7, 7, 7, 7}, p = 7;
    EXPECT_EQ(Fit(kind, x, y, 1, 2, o, &p), ZQ_ILLEGAL_ARGUMENT) << kind;
    const double unit = kind == 1 ? 2.0 : 4.0;
    EXPECT_DOUBLE_EQ(o[0], 1e-6 / unit);
    EXPECT_DOUBLE_EQ(o[1], 1e-6 / unit);
    EXPECT_EQ(o[2], 0);
    EXPECT_EQ(o[3], 0);
    EXPECT_EQ(p, 7);  // the runs probability is not written
  }
  // One point at x = 2 for the 2-parameter member: too few as well.
  double one[4], p1 = 7;
  EXPECT_EQ(Fit(2, x, y, 2, 2, one, &p1), ZQ_ILLEGAL_ARGUMENT);
  // A window whose abscissae are all 0 answers 2 and writes nothing.
  for (int kind = 0; kind < 4; ++kind) {
    double o[4] = {7, 7, 7, 7}, p = 7;
    EXPECT_EQ(Fit(kind, x, y, 3, 3, o, &p), 2) << kind;
    EXPECT_EQ(Fit(kind, x, y, 0, 0, o, &p), 2) << kind;
    for (double v : o) EXPECT_EQ(v, 7);
    EXPECT_EQ(p, 7);
  }
  double a, b, c, d, e;
  EXPECT_EQ(MonoExp3ParFit(nullptr, y, 0, 2, &a, &b, &c, &d, &e), ZQ_MISSING_INPUT);
  EXPECT_EQ(MonoExp3ParFit(x, nullptr, 0, 2, &a, &b, &c, &d, &e), ZQ_MISSING_INPUT);
  EXPECT_EQ(MonoExp3ParFit(x, y, 0, 2, &a, &b, &c, nullptr, &e), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MonoGaus2ParFit(x, y, 0, 2, nullptr, &b, &c, &e), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MonoGaus2ParFit(x, y, 0, 2, &a, &b, &c, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MonoExp2ParFit(x, y, 2, 1, &a, &b, &c, &e), ZQ_ILLEGAL_ARGUMENT);
}

TEST(SeparableFits, CurvatureThatIsNotConvexGivesRelativeErrorTen) {
  // Data that no decay describes (a rising line): the search runs the rate down towards 0,
  // where the residual sum is flat; the estimate then falls back to ten times the rate.
  const double x[] = {0.2, 0.4, 0.6, 0.8, 1.0}, y[] = {1.0, 2.0, 3.0, 4.0, 5.0};
  double rate, error, amplitude, probability;
  ASSERT_EQ(quor::SeparableRateSearch(
                x, 1.0, y, 5, [](double v, const double* p) { return std::exp(-*p * v); }, &rate,
                &error, &amplitude, &probability),
            ZQ_OK);
  EXPECT_EQ(error, 10 * rate);
}

}  // namespace evaluation_fitting_separable_fits_test
