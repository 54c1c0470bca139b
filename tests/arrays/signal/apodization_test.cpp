#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quor/arrays_apodization.h"
#include "quor/status.h"

namespace arrays_signal_apodization_test {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A signal that is not constant, so that a window applied to the wrong sample shows.
std::vector<double> Signal(size_t n, unsigned seed = 5) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> v(-2.0, 2.0);
  std::vector<double> x(n);
  for (double& e : x) e = v(rng);
  return x;
}

double TimeOf(size_t i, size_t n, double t_first, double t_last) {
  return t_first + static_cast<double>(i) * (t_last - t_first) / static_cast<double>(n - 1);
}

struct WindowCase {
  std::string label;
  u64 window;
  double t_first, t_last;
  double par1, par2;
  std::function<double(double)> w;  // the window as its formula, sample by sample
};

// Each window against its formula evaluated directly at every sample time. The recurrences
// carry rounding from sample to sample, so the agreement is to a few hundred ulps of the
// largest factor, not to the last bit.
TEST(Apodization, WindowsAgreeWithTheirFormulas) {
  const double g = (kPi * 30.0) * (kPi * 30.0) / (4 * std::log(2.0));
  const std::vector<WindowCase> cases = {
      {"exponential", 1, 0.0, 0.05, 20.0, 0, [](double t) { return std::exp(-kPi * 20.0 * t); }},
      {"exponential, late start", 1, 0.01, 0.2, 7.5, 0,
       [](double t) { return std::exp(-kPi * 7.5 * t); }},
      {"raviveru to t_last", 2, 0.0, 1.0, 3.0, kNaN,
       [](double t) { return std::pow(std::cos(kPi * t / 2.0), 2); }},
      {"raviveru 3 decay times", 2, 0.0, 1.0, 3.0, 0.2,
       [](double t) { return t <= 0.6 ? std::pow(std::cos(kPi * t / 1.2), 2) : 0.0; }},
      {"cos2tmax beyond t_last", 3, 0.0, 1.0, 1.5, 0,
       [](double t) { return std::pow(std::cos(kPi * t / 3.0), 2); }},
      {"cos2tmax inside", 3, 0.1, 1.1, 0.7, 0,
       [](double t) { return t < 0.7 ? std::pow(std::cos(kPi * t / 1.4), 2) : 0.0; }},
      {"gauss", 4, 0.0, 0.04, 30.0, 0, [g](double t) { return std::exp(-g * t * t); }},
      {"gauss, late start", 4, 0.003, 0.043, 30.0, 0,
       [g](double t) { return std::exp(-g * t * t); }},
      {"gauss-lorentz", 5, 0.002, 0.05, 30.0, -12.0,
       [g](double t) { return std::exp(-g * t * t + kPi * 12.0 * t); }},
      {"sinc", 6, 0.0, 0.5, 9.0, 0,
       [](double t) { return t == 0 ? 1.0 : std::sin(kPi * 9 * t) / (kPi * 9 * t); }},
      {"sinc, negative start", 6, -0.25, 0.5, 4.0, 0,
       [](double t) { return t == 0 ? 1.0 : std::sin(kPi * 4 * t) / (kPi * 4 * t); }},
      {"maxwell-boltzmann", 7, 0.0, 3.0, 0.6, 0,
       [](double t) { return t * t / 0.36 * std::exp(-t * t / 0.36); }},
      {"maxwell-boltzmann, late start", 7, 0.4, 2.0, 0.5, 0,
       [](double t) { return t * t / 0.25 * std::exp(-t * t / 0.25); }},
      {"smoothstep order 3", 8, 0.0, 2.0, 0.8, 3.0,
       [](double t) {
         const double x = std::pow(t / 0.8, 3);
         return x / (1 + x);
       }},
      {"smoothstep order rounded to 2", 8, 0.1, 2.0, 0.5, 2.4,
       [](double t) {
         const double x = std::pow(t / 0.5, 2);
         return x / (1 + x);
       }},
  };
  for (const size_t n : {2u, 3u, 257u}) {
    for (const WindowCase& c : cases) {
      SCOPED_TRACE(c.label + ", n = " + std::to_string(n));
      std::vector<double> x = Signal(n);
      const std::vector<double> original = x;
      const double parameters[2] = {c.par1, c.par2};
      ASSERT_EQ(RArrApodization(c.window, n, x.data(), c.t_first, c.t_last, parameters), ZQ_OK);
      for (size_t i = 0; i < n; ++i) {
        const double expected = original[i] * c.w(TimeOf(i, n, c.t_first, c.t_last));
        EXPECT_NEAR(x[i], expected, 1e-13 * std::fabs(original[i]) + 1e-12 * std::fabs(expected))
            << "sample " << i;
      }
    }
  }
}

TEST(Apodization, StatusesInTheirOrderLeaveTheValuesAlone) {
  const double parameters[2] = {1.0, 1.0};
  std::vector<double> x = Signal(8);
  const std::vector<double> original = x;
  EXPECT_EQ(RArrApodization(1, 8, nullptr, 0, 1, parameters), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrApodization(99, 0, nullptr, 0, 1, nullptr), ZQ_MISSING_INPUT);
  // Fewer than two samples: nothing to do, whatever the window.
  EXPECT_EQ(RArrApodization(99, 1, x.data(), 0, 1, parameters), ZQ_OK);
  EXPECT_EQ(RArrApodization(3, 1, x.data(), 0, 1, parameters), ZQ_OK);
  EXPECT_EQ(RArrApodization(1, 0, x.data(), 0, 1, nullptr), ZQ_OK);
  for (const u64 window : {0ull, 9ull, 99ull, ~0ull})
    EXPECT_EQ(RArrApodization(window, 8, x.data(), 0, 1, parameters), ZQ_UNKNOWN_ID) << window;
  EXPECT_EQ(RArrApodization(1, 8, x.data(), 0, 1, nullptr), ZQ_MISSING_ARGUMENTS);
  const double negative_midpoint[2] = {-0.5, 2.0};
  EXPECT_EQ(RArrApodization(8, 8, x.data(), 0, 1, negative_midpoint), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(x, original);
}

// Parameters that make a window the identity, a constant or a simpler window.
TEST(Apodization, DegenerateParameters) {
  const size_t n = 33;
  const std::vector<double> original = Signal(n, 9);
  struct Case {
    const char* label;
    u64 window;
    double par1, par2;
    double factor;  // NaN: not a constant factor
  };
  const Case constants[] = {
      {"exponential L = 0", 1, 0.0, 0, 1.0},
      {"gauss G = 0", 4, 0.0, 0, 1.0},
      {"gauss-lorentz G = L = 0", 5, 0.0, 0.0, 1.0},
      {"sinc F = 0", 6, 0.0, 0, 1.0},
      {"smoothstep T = 0", 8, 0.0, 3.0, 1.0},
      {"cos2tmax T = 0", 3, 0.0, 0, 0.0},
      {"maxwell-boltzmann tau = 0", 7, 0.0, 0, 0.0},
      {"smoothstep order 0", 8, 0.7, 0.0, 0.5},
      {"smoothstep order 0, negative T", 8, -0.7, 0.2, 0.5},
      {"smoothstep negative order", 8, 0.7, -3.0, 0.5},
      {"smoothstep undefined order", 8, 0.7, kNaN, 0.5},
  };
  for (const Case& c : constants) {
    SCOPED_TRACE(c.label);
    std::vector<double> x = original;
    const double parameters[2] = {c.par1, c.par2};
    ASSERT_EQ(RArrApodization(c.window, n, x.data(), 0.0, 0.4, parameters), ZQ_OK);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(x[i], original[i] * c.factor) << i;
  }
  // Gauss-Lorentz without its Gaussian part is the exponential window.
  std::vector<double> lorentz = original, exponential = original;
  const double gl[2] = {0.0, 6.0}, ex[2] = {6.0, 0.0};
  ASSERT_EQ(RArrApodization(5, n, lorentz.data(), 0.0, 0.4, gl), ZQ_OK);
  ASSERT_EQ(RArrApodization(1, n, exponential.data(), 0.0, 0.4, ex), ZQ_OK);
  for (size_t i = 0; i < n; ++i) {
    const double expected = original[i] * std::exp(-kPi * 6.0 * TimeOf(i, n, 0.0, 0.4));
    EXPECT_NEAR(lorentz[i], expected, 1e-14 * std::fabs(original[i])) << i;
    EXPECT_NEAR(exponential[i], expected, 1e-14 * std::fabs(original[i])) << i;
  }
}

// Which samples the windows with an end time keep. Samples at t = 0, 0.5, 1, ..., 4.
TEST(Apodization, EndTimesDecideWhichSamplesRemain) {
  const size_t n = 9;
  auto apply = [n](u64 window, double par1, double par2, double t_first, double t_last) {
    std::vector<double> x(n, 1.0);
    const double parameters[2] = {par1, par2};
    EXPECT_EQ(RArrApodization(window, n, x.data(), t_first, t_last, parameters), ZQ_OK);
    return x;
  };
  // Raviveru: k = 0 reads as 4, so a decay time of 0.5 ends the window at 2.
  std::vector<double> x = apply(2, 0.0, 0.5, 0.0, 4.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = 0.5 * static_cast<double>(i);
    EXPECT_NEAR(x[i], t <= 2.0 ? std::pow(std::cos(kPi * t / 4.0), 2) : 0.0, 1e-15) << i;
  }
  EXPECT_EQ(x[5], 0.0);
  // ... unless the signal ends earlier: T is then t_last.
  x = apply(2, 0.0, 0.5, 0.0, 1.5);
  EXPECT_NEAR(x[4], std::pow(std::cos(kPi * (4 * 1.5 / 8) / 3.0), 2), 1e-15);
  EXPECT_NEAR(x[8], 0.0, 1e-15);
  for (const double undefined : {kNaN, std::numeric_limits<double>::infinity()}) {
    x = apply(2, 3.0, undefined, 0.0, 4.0);
    EXPECT_NEAR(x[4], 0.5, 1e-15);  // cos^2(pi/4) halfway to t_last
    EXPECT_NEAR(x[8], 0.0, 1e-15);
  }
  // A decay time of 0 keeps only the first sample, at t = 0.
  x = apply(2, 1.0, 0.0, 0.0, 4.0);
  EXPECT_EQ(x[0], 1.0);
  for (size_t i = 1; i < n; ++i) EXPECT_EQ(x[i], 0.0) << i;

  // Cos2Tmax with T = 1.7 between samples 3 (t = 1.5) and 4 (t = 2): 0-3 windowed, 4- zero.
  x = apply(3, 1.7, 0, 0.0, 4.0);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(x[i], std::pow(std::cos(kPi * 0.5 * static_cast<double>(i) / 3.4), 2), 1e-15);
  for (size_t i = 4; i < n; ++i) EXPECT_EQ(x[i], 0.0) << i;
  // T exactly at a sample: that sample is the first one zeroed.
  x = apply(3, 2.0, 0, 0.0, 4.0);
  EXPECT_GT(x[3], 0.0);
  EXPECT_EQ(x[4], 0.0);
  // T before the first sample, or at it: nothing of the signal lies before T.
  for (const double end : {0.3, 0.5, -1.0}) {
    x = apply(3, end, 0, 0.5, 4.5);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(x[i], 0.0) << "T = " << end << ", sample " << i;
  }
}

TEST(Apodization, SmoothstepIsHalfAtTheMidpointAndOneFarBeyond) {
  const size_t n = 5;  // t = 0, 1, 2, 3, 4
  for (const double order : {1.0, 2.0, 5.0, 8.0}) {
    std::vector<double> x(n, 3.0);
    const double parameters[2] = {2.0, order};
    ASSERT_EQ(RArrApodization(8, n, x.data(), 0.0, 4.0, parameters), ZQ_OK);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[2], 1.5) << order;  // exactly 3 * 0.5
  }
  // (t/T)^k overflows long before the step leaves 1 in doubles.
  std::vector<double> x(n, 3.0);
  const double steep[2] = {1e-3, 200.0};
  ASSERT_EQ(RArrApodization(8, n, x.data(), 0.0, 4.0, steep), ZQ_OK);
  EXPECT_EQ(x[0], 0.0);
  for (size_t i = 1; i < n; ++i) EXPECT_EQ(x[i], 3.0) << i;
}

}  // namespace arrays_signal_apodization_test
