#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "quor/arrays_dosy.h"
#include "quor/status.h"

namespace arrays_linear_algebra_dosy_test {

// The map straight from its definition: for each point and coefficient the least-squares
// amplitude of exp(-D g_r), the misfit, and the weight y0 exp(1000 sharpness (Rmin - R) /
// (Rmax - Rmin)), 0 below an exponent of -5 or for y0 <= 0.
std::vector<double> MapByDefinition(size_t npts, size_t nrows, const std::vector<double>& series,
                                    const std::vector<double>& g, const std::vector<double>& D,
                                    double sharpness) {
  const size_t nd = D.size();
  std::vector<double> misfit(npts * nd), map(npts * nd);
  for (size_t p = 0; p < npts; ++p) {
    for (size_t d = 0; d < nd; ++d) {
      double ey = 0, ee = 0;
      for (size_t r = 0; r < nrows; ++r) {
        const double e = std::exp(-D[d] * g[r]);
        ey += e * series[r * npts + p];
        ee += e * e;
      }
      const double a = ee > 0 ? ey / ee : 0.0;
      double sum = 0;
      for (size_t r = 0; r < nrows; ++r) {
        const double m = a * std::exp(-D[d] * g[r]) - series[r * npts + p];
        sum += m * m;
      }
      misfit[d * npts + p] = sum;
    }
    double low = misfit[p], high = misfit[p];
    for (size_t d = 0; d < nd; ++d) {
      low = std::min(low, misfit[d * npts + p]);
      high = std::max(high, misfit[d * npts + p]);
    }
    const double f = high > low ? 1 / (high - low) : 1.0;
    const double y0 = series[p];
    for (size_t d = 0; d < nd; ++d) {
      const double x = 1000 * sharpness * f * (low - misfit[d * npts + p]);
      map[d * npts + p] = x < -5 || y0 <= 0 ? 0.0 : y0 * std::exp(x);
    }
  }
  return map;
}

struct Series {
  size_t npts, nrows;
  std::vector<double> g, values;
};

// Point p decays with coefficient rates[p] from amplitude amplitudes[p]; g evenly spaced, or its
// square root evenly spaced.
Series Decays(const std::vector<double>& rates, const std::vector<double>& amplitudes, size_t nrows,
              bool even_root) {
  Series s{rates.size(), nrows, std::vector<double>(nrows), {}};
  for (size_t r = 0; r < nrows; ++r) {
    const double u = 0.3 + 0.25 * static_cast<double>(r);
    s.g[r] = even_root ? u * u : 0.2 * static_cast<double>(r) + 0.1;
  }
  s.values.resize(s.npts * nrows);
  for (size_t r = 0; r < nrows; ++r)
    for (size_t p = 0; p < s.npts; ++p)
      s.values[r * s.npts + p] = amplitudes[p] * std::exp(-rates[p] * s.g[r]);
  return s;
}

void ExpectMapsAgree(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], 1e-10 * std::max(1.0, std::fabs(expected[i]))) << i;
}

TEST(Dosy, AgreesWithTheDefinitionInEveryAxisMode) {
  const std::vector<double> D = {0.1, 0.3, 0.5, 1.0, 2.0, 4.0};
  const std::vector<double> rates = {0.3, 1.0, 1.7, 4.0, 0.0}, amplitudes = {1, 2, 0.5, 3, 1};
  for (int mode : {1, 2, 0}) {
    SCOPED_TRACE(mode);
    // Mode 1 needs g evenly spaced, mode 2 its square root; mode 0 takes either.
    const Series s = Decays(rates, amplitudes, 16, mode == 2);
    std::vector<double> map(s.npts * D.size(), 7.0);
    ASSERT_EQ(RArrBayesianDosyTransform(s.npts, s.nrows, s.values.data(), mode, s.g.data(),
                                        D.size(), map.data(), D.data(), 0.01),
              ZQ_OK);
    ExpectMapsAgree(map, MapByDefinition(s.npts, s.nrows, s.values, s.g, D, 0.01));
    // A point that decays exactly with a trial coefficient has its best fit there: y0.
    EXPECT_NEAR(map[1 * s.npts + 0], amplitudes[0] * std::exp(-0.3 * s.g[0]), 1e-14);
    EXPECT_NEAR(map[3 * s.npts + 1], amplitudes[1] * std::exp(-1.0 * s.g[0]), 1e-14);
  }
}

TEST(Dosy, SharpnessCutsOffPoorFits) {
  // With sharpness 1 only misfits within 0.5 % of the range above the best keep a weight.
  const std::vector<double> D = {0.1, 1.0, 1.02, 3.0, 9.0};
  const Series s = Decays({1.0}, {2.0}, 12, false);
  std::vector<double> map(D.size());
  ASSERT_EQ(RArrBayesianDosyTransform(1, s.nrows, s.values.data(), 1, s.g.data(), D.size(),
                                      map.data(), D.data(), 1.0),
            ZQ_OK);
  const double y0 = s.values[0];
  EXPECT_NEAR(map[1], y0, 1e-14);
  EXPECT_GT(map[2], 0.0);
  EXPECT_LT(map[2], y0);
  EXPECT_EQ(map[0], 0.0);
  EXPECT_EQ(map[3], 0.0);
  EXPECT_EQ(map[4], 0.0);
}

TEST(Dosy, EqualMisfitsAndNonPositiveFirstValues) {
  // Equal coefficients fit equally: every value is the first-spectrum value, or 0 when that is
  // negative or 0.
  const std::vector<double> D = {0.5, 0.5, 0.5};
  const Series s = Decays({0.2, 0.2, 0.2}, {1.5, -1.0, 0.0}, 8, false);
  std::vector<double> map(s.npts * D.size(), 7.0);
  ASSERT_EQ(RArrBayesianDosyTransform(s.npts, s.nrows, s.values.data(), 1, s.g.data(), D.size(),
                                      map.data(), D.data(), 0.01),
            ZQ_OK);
  for (size_t d = 0; d < D.size(); ++d) {
    EXPECT_EQ(map[d * 3 + 0], s.values[0]);
    EXPECT_EQ(map[d * 3 + 1], 0.0);
    EXPECT_EQ(map[d * 3 + 2], 0.0);
  }
}

TEST(Dosy, UnderflowingDecaysAndASingleSpectrumStayDefined) {
  // Every decay of the largest coefficient underflows: its amplitude is 0 and its misfit the sum
  // of squares, never undefined.
  const std::vector<double> D = {1.0, 1e5};
  const Series s = Decays({1.0}, {1.0}, 6, false);
  std::vector<double> map(2);
  ASSERT_EQ(RArrBayesianDosyTransform(1, s.nrows, s.values.data(), 1, s.g.data(), 2, map.data(),
                                      D.data(), 0.01),
            ZQ_OK);
  EXPECT_NEAR(map[0], s.values[0], 1e-14);
  EXPECT_EQ(map[1], 0.0);
  // One spectrum: no spacing to divide by in modes 1 and 2; every coefficient fits to rounding,
  // the best gets y0 and none is undefined.
  const std::vector<double> two = {1.0, 2.0};
  for (int mode : {1, 2}) {
    ASSERT_EQ(RArrBayesianDosyTransform(1, 1, s.values.data(), mode, s.g.data(), 2, map.data(),
                                        two.data(), 0.01),
              ZQ_OK);
    EXPECT_EQ(std::max(map[0], map[1]), s.values[0]);
    EXPECT_GE(std::min(map[0], map[1]), 0.0);
  }
}

TEST(Dosy, Statuses) {
  const double series[] = {1, 0.5}, g[] = {0, 1}, D[] = {1};
  double map[1] = {7};
  EXPECT_EQ(RArrBayesianDosyTransform(1, 2, nullptr, 1, g, 1, map, D, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrBayesianDosyTransform(1, 2, series, 1, nullptr, 1, map, D, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrBayesianDosyTransform(1, 2, series, 1, g, 1, map, nullptr, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrBayesianDosyTransform(1, 2, series, 1, g, 1, nullptr, D, 1),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrBayesianDosyTransform(0, 2, nullptr, 1, nullptr, 1, nullptr, nullptr, 1), ZQ_OK);
  EXPECT_EQ(map[0], 7.0);
}

}  // namespace arrays_linear_algebra_dosy_test
