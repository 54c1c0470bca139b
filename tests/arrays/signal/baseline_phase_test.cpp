#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quor/arrays_baseline.h"
#include "quor/status.h"

namespace arrays_signal_baseline_phase_test {

constexpr double kPi = 3.14159265358979323846;
const double kTwoPi = 2 * kPi;
const double kInf = std::numeric_limits<double>::infinity();

struct BaselineCase {
  std::string label;
  unsigned long long width = 0;
  long long passes = 0;
  std::vector<double> y, baseline;
};

// The cases of tests/fixtures/arrays/ablative_baseline.txt (gen_ablative_baseline.py).
std::vector<BaselineCase> ReadBaselineCases() {
  std::ifstream file(std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/arrays/ablative_baseline.txt");
  std::vector<BaselineCase> cases;
  std::string line;
  auto values = [](std::istringstream& in) {
    std::vector<double> v;
    std::string word;
    while (in >> word) v.push_back(std::stod(word));
    return v;
  };
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "case") {
      BaselineCase c;
      size_t n;
      in >> c.width >> c.passes >> n;
      std::getline(in, c.label);
      cases.push_back(c);
    } else if (key == "y" && !cases.empty()) {
      cases.back().y = values(in);
    } else if (key == "baseline" && !cases.empty()) {
      cases.back().baseline = values(in);
    }
  }
  return cases;
}

double LargestMagnitude(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

TEST(AblativeBaseline, AgreesWithHighPrecisionReference) {
  const std::vector<BaselineCase> cases = ReadBaselineCases();
  ASSERT_FALSE(cases.empty());
  for (const BaselineCase& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(c.y.size(), c.baseline.size());
    const size_t n = c.y.size();
    const double tolerance = 1e-13 * LargestMagnitude(c.baseline);
    // With a baseline array: the baseline there, y corrected.
    std::vector<double> y = c.y, b(n, -1.0);
    ASSERT_EQ(RArrAblativeBc(n, y.data(), b.data(), c.width, c.passes), ZQ_OK);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(b[i], c.baseline[i], tolerance) << i;
      EXPECT_NEAR(y[i], c.y[i] - c.baseline[i], tolerance) << i;
    }
    // Without one: the same correction.
    std::vector<double> alone = c.y;
    ASSERT_EQ(RArrAblativeBc(n, alone.data(), nullptr, c.width, c.passes), ZQ_OK);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(alone[i], y[i]) << i;
    // With y as its own baseline array: y becomes the baseline, nothing is subtracted.
    std::vector<double> own = c.y;
    ASSERT_EQ(RArrAblativeBc(n, own.data(), own.data(), c.width, c.passes), ZQ_OK);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(own[i], b[i]) << i;
  }
}

TEST(AblativeBaseline, ConstantCurvesAndNoPasses) {
  std::vector<double> y(50, 4.5), b(50);
  ASSERT_EQ(RArrAblativeBc(50, y.data(), b.data(), 100, 4), ZQ_OK);
  for (size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(b[i], 4.5);
    EXPECT_EQ(y[i], 0.0);
  }
  const std::vector<double> curve = {1, -2, 3.5, 8, 0.25};
  for (const long long passes : {0ll, -3ll}) {
    std::vector<double> c = curve, base(5);
    ASSERT_EQ(RArrAblativeBc(5, c.data(), base.data(), 10, passes), ZQ_OK);
    EXPECT_EQ(base, curve);
    EXPECT_EQ(c, std::vector<double>(5, 0.0));
    c = curve;
    ASSERT_EQ(RArrAblativeBc(5, c.data(), c.data(), 10, passes), ZQ_OK);
    EXPECT_EQ(c, curve);
  }
}

TEST(AblativeBaseline, Refusals) {
  std::vector<double> y = {1, 2, 3}, b(3, 9.0);
  EXPECT_EQ(RArrAblativeBc(3, nullptr, b.data(), 10, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrAblativeBc(0, y.data(), b.data(), 10, 1), ZQ_MISSING_INPUT);
  // A width of 0 would turn the curve into NaN.
  EXPECT_EQ(RArrAblativeBc(3, y.data(), b.data(), 0, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(y, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(b, std::vector<double>(3, 9.0));
}

TEST(RegularizePhase, StepsEndWithinHalfATurn) {
  struct Case {
    std::vector<double> in, out;
  };
  const Case cases[] = {
      {{3.0, -3.0}, {3.0, -3.0 + kTwoPi}},
      {{0.0, 7.0}, {0.0, 7.0 - kTwoPi}},
      {{0.0, 1.0, 2.0, -3.0}, {0.0, 1.0, 2.0, -3.0 + kTwoPi}},
      // Several turns at once, both ways: 20 = 3 turns + 1.150..., -13 = -2 turns - 0.433...
      {{0.0, 20.0, 0.5, -13.0}, {0.0, 20.0 - 3 * kTwoPi, 0.5, -13.0 + 2 * kTwoPi}},
      {{}, {}},
      {{2.5}, {2.5}},
  };
  for (const Case& c : cases) {
    std::vector<double> out(c.in.size(), -99.0);
    ASSERT_EQ(RArrRegularizePhase(c.in.size(), c.in.data(), out.data()), ZQ_OK);
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-14) << i;
  }
}

// A phase that winds steadily, wrapped into (-pi, pi], unwraps to the steady phase.
TEST(RegularizePhase, UnwindsAWrappedRampInPlace) {
  const size_t n = 1000;
  std::vector<double> phase(n), wrapped(n);
  for (size_t i = 0; i < n; ++i) {
    phase[i] = 0.3 - 0.047 * static_cast<double>(i) + 0.8 * std::sin(0.01 * static_cast<double>(i));
    wrapped[i] = std::remainder(phase[i], kTwoPi);
  }
  ASSERT_EQ(RArrRegularizePhase(n, wrapped.data(), wrapped.data()), ZQ_OK);
  for (size_t i = 0; i < n; ++i) EXPECT_NEAR(wrapped[i], phase[i], 1e-12) << i;
}

// Infinities and enormous jumps end at once; a value that is not finite gives NaN and the next
// one starts afresh.
TEST(RegularizePhase, NonFiniteValuesAndHugeJumpsEnd) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> in = {0.5, kInf, 1.0, 1.5, -kInf, nan, 2.0, 1e300, 1e300 + 1e285};
  std::vector<double> out(in.size());
  ASSERT_EQ(RArrRegularizePhase(in.size(), in.data(), out.data()), ZQ_OK);
  EXPECT_EQ(out[0], 0.5);
  EXPECT_TRUE(std::isnan(out[1]));
  EXPECT_EQ(out[2], 1.0);
  EXPECT_EQ(out[3], 1.5);
  EXPECT_TRUE(std::isnan(out[4]));
  EXPECT_TRUE(std::isnan(out[5]));
  EXPECT_EQ(out[6], 2.0);
  // A turn is far below the resolution of 1e300: whatever comes out is finite.
  EXPECT_TRUE(std::isfinite(out[7]));
  EXPECT_TRUE(std::isfinite(out[8]));
  // A jump of 1e6 turns is reduced in one go, within half a turn of its neighbour.
  const double jump[] = {0.0, 1e6 * kTwoPi + 0.25};
  double jumped[2];
  ASSERT_EQ(RArrRegularizePhase(2, jump, jumped), ZQ_OK);
  EXPECT_NEAR(jumped[1], 0.25, 1e-8);
}

TEST(RegularizePhase, MissingArrays) {
  double a[2] = {0, 1};
  EXPECT_EQ(RArrRegularizePhase(2, nullptr, a), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrRegularizePhase(2, a, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrRegularizePhase(0, a, a), ZQ_OK);
  EXPECT_EQ(RArrRegularizePhase(0, nullptr, nullptr), ZQ_OK);  // a zero count is no error
}

TEST(AutoCorr, MeanProductsAtEveryLag) {
  const double in[] = {1, 2, 3};
  double out[3];
  ASSERT_EQ(RArrAutoCorr(3, in, out), ZQ_OK);
  EXPECT_DOUBLE_EQ(out[0], 14.0 / 3);
  EXPECT_EQ(out[1], 4.0);
  EXPECT_EQ(out[2], 3.0);
  // cos(w i) at lag k: (1/(n-k)) sum cos(w i) cos(w (i+k)), which for a whole number of periods
  // over n - k points is cos(w k) / 2; checked against the sum written out in long double.
  const size_t n = 64;
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = std::cos(2 * kPi * static_cast<double>(i) / 16);
  std::vector<double> corr(n);
  ASSERT_EQ(RArrAutoCorr(n, x.data(), corr.data()), ZQ_OK);
  for (size_t k = 0; k < n; ++k) {
    long double s = 0;
    for (size_t i = 0; i + k < n; ++i) s += static_cast<long double>(x[i]) * x[i + k];
    EXPECT_NEAR(corr[k], static_cast<double>(s / (n - k)), 1e-14) << k;
  }
  EXPECT_NEAR(corr[0], 0.5, 1e-15);
  EXPECT_NEAR(corr[16], 0.5, 1e-15);
  EXPECT_NEAR(corr[8], -0.5, 1e-15);
  // In place reads the input as it was.
  ASSERT_EQ(RArrAutoCorr(n, x.data(), x.data()), ZQ_OK);
  EXPECT_EQ(x, corr);
  EXPECT_EQ(RArrAutoCorr(0, in, out), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrAutoCorr(3, nullptr, out), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrAutoCorr(3, in, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(MthCurvature, LeadingCoefficientOfPolynomials) {
  std::vector<double> squares = {1, 4, 9, 16, 25};
  EXPECT_EQ(RArrMthCurvature(5, squares.data(), 2), 1.0);
  std::vector<double> same = {1, 4, 9, 16, 25};
  EXPECT_EQ(RArrMthCurvature(5, same.data(), 0), 11.0);
  EXPECT_EQ(same, (std::vector<double>{1, 4, 9, 16, 25}));  // m = 0 changes nothing
  // p(x) = 0.75 x^4 - 2 x^3 + x - 5 at x = 0 ... 19: its fourth differences are 4! 0.75.
  std::vector<double> p(20);
  for (size_t i = 0; i < p.size(); ++i) {
    const double x = static_cast<double>(i);
    p[i] = 0.75 * x * x * x * x - 2 * x * x * x + x - 5;
  }
  EXPECT_NEAR(RArrMthCurvature(p.size(), p.data(), 4), 0.75, 1e-12);
  for (size_t i = 4; i < p.size(); ++i) EXPECT_EQ(p[i], 18.0) << i;  // y holds the differences
  // A cubic's third difference, and its mean first difference (the mean slope).
  std::vector<double> cubic = {0, 1, 8, 27, 64, 125, 216};
  EXPECT_EQ(RArrMthCurvature(7, cubic.data(), 3), 1.0);
  std::vector<double> cubic1 = {0, 1, 8, 27, 64, 125, 216};
  EXPECT_EQ(RArrMthCurvature(7, cubic1.data(), 1), 36.0);  // (216 - 0) / 6
}

TEST(MthCurvature, NoResultWithoutEnoughPoints) {
  EXPECT_TRUE(std::isnan(RArrMthCurvature(5, nullptr, 2)));
  std::vector<double> y = {1, 2, 3};
  EXPECT_TRUE(std::isnan(RArrMthCurvature(3, y.data(), 3)));
  EXPECT_TRUE(std::isnan(RArrMthCurvature(3, y.data(), 7)));
  EXPECT_TRUE(std::isnan(RArrMthCurvature(0, y.data(), 0)));
  EXPECT_EQ(y, (std::vector<double>{1, 2, 3}));
}

TEST(ArtifactRemoval, AnswersNotImplementedAndTouchesNothing) {
  double values[3] = {1, 2, 3};
  const double parameters[4] = {};
  EXPECT_EQ(RArrArtifactRemoval(values, 0, 0, parameters), ZQ_NOT_IMPLEMENTED);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 2.0);
  EXPECT_EQ(RArrArtifactRemoval(values, 3, 4, nullptr), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(RArrArtifactRemoval(nullptr, 0, 0, parameters), ZQ_NOT_IMPLEMENTED);
}

}  // namespace arrays_signal_baseline_phase_test
