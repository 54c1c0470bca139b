/*
 * Checks the least-squares fits: a straight line, a weighted sum of basis functions, Chebyshev and
 * rational forms, an exponential, and a decomposition over given vectors with half-widths.
 * Expected values come from sums worked by hand, from functions sampled without noise, from
 * certified NIST results and from a table of vectors. ReadStrd loads a NIST file and Digits
 * compares a result with its certified value by relative error. The general fits take their basis
 * as a callback, either Monomial from here or ruPower from the library. The exponential fit runs
 * in a child, because its warnings on the console are part of what is tested.
 */
#include "quor/linear_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "quor/arrays_savitzky_golay.h"
#include "quor/scalars.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/vector_table.h"

namespace arrays_linear_algebra_linear_fits_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(LinearRegression, ExactRationalSums) {
  // Sums 4, 6, 16, 35, 14: slope (140 - 96)/(56 - 36) = 2.2, intercept (16 - 13.2)/4 = 0.7;
  // residuals 0.3, 0.1, -1.1, 0.7 give sqrt(1.8 / 3).
  const double x[] = {0, 1, 2, 3}, y[] = {1, 3, 4, 8};
  double slope = 0, intercept = 0, deviation = 0;
  ASSERT_EQ(LinearRegression(x, y, 4, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 2.2, 1e-15);
  EXPECT_NEAR(intercept, 0.7, 1e-15);
  // The squares 0.09 + 0.01 + 1.21 + 0.49 make 1.8, divided by n - 1 = 3 and not by n - 2.
  EXPECT_NEAR(deviation, std::sqrt(0.6), 1e-15);
  // The deviation is optional.
  EXPECT_EQ(LinearRegression(x, y, 4, &slope, &intercept, nullptr), ZQ_OK);
}

TEST(LinearRegression, PairsWithNonFiniteValuesTakeNoPart) {
  // Without the NaN and infinite abscissas the pairs are (0,1), (1,3), (2,4), (3,8), those of the
  // test above, so line and deviation must be the same. Counting the skipped pairs in n would
  // divide the residual sum by 5 instead of 3.
  const double x[] = {0, kNan, 1, 2, kInf, 3}, y[] = {1, 5, 3, 4, 2, 8};
  // All abscissas are finite here; the ordinates decide which pairs drop out.
  const double xb[] = {0, 9, 1, 2, 7, 3}, yb[] = {1, 5, 3, 4, -kInf, 8};
  double slope, intercept, deviation;
  ASSERT_EQ(LinearRegression(x, y, 6, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 2.2, 1e-15);
  EXPECT_NEAR(intercept, 0.7, 1e-15);
  EXPECT_NEAR(deviation, std::sqrt(0.6), 1e-15);
  // Pairs (9, NaN) and (7, -inf) are left out by their ordinates.
  const double yc[] = {1, kNan, 3, 4, -kInf, 8};
  ASSERT_EQ(LinearRegression(xb, yc, 6, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 2.2, 1e-15);
  // With (9, 5) taking part: sums 5, 15, 21, 80, 95 give the slope (400 - 315)/(475 - 225).
  ASSERT_EQ(LinearRegression(xb, yb, 6, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 0.34, 1e-15);
}

TEST(LinearRegression, FewerThanTwoPairsAndStatuses) {
  const double x[] = {1, kNan}, y[] = {2, 3};
  double slope = 7, intercept = 8, deviation = 9;
  // One usable pair, or usable pairs all at one abscissa, determine no line; nothing is written.
  const double same[] = {2, 2, kInf, 2}, ys[] = {1, 5, 3, 4};
  struct Case {
    const double* x;
    const double* y;
    u64 n;
  };
  // The first case keeps only (1, 2), as the NaN drops the other pair. The second keeps three
  // pairs at x = 2, where the denominator n Sxx - Sx^2 is 3 * 12 - 36 = 0. The third passes a
  // single pair.
  for (const Case& c : {Case{x, y, 2}, Case{same, ys, 4}, Case{same, ys, 1}}) {
    EXPECT_EQ(LinearRegression(c.x, c.y, c.n, &slope, &intercept, &deviation), ZQ_ILLEGAL_DATA)
        << c.n;
    EXPECT_EQ(slope, 7);
    EXPECT_EQ(intercept, 8);
    EXPECT_EQ(deviation, 9);
  }
  EXPECT_EQ(LinearRegression(nullptr, y, 2, &slope, &intercept, nullptr), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(LinearRegression(x, nullptr, 2, &slope, &intercept, nullptr), ZQ_MISSING_ARGUMENTS);
  // No points at all count as missing arguments, while points that determine no line are illegal
  // data.
  EXPECT_EQ(LinearRegression(x, y, 0, &slope, &intercept, nullptr), ZQ_MISSING_ARGUMENTS);
  // Slope and intercept are required outputs; only the deviation may be null.
  EXPECT_EQ(LinearRegression(x, y, 2, nullptr, &intercept, nullptr), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(LinearRegression(x, y, 2, &slope, nullptr, nullptr), ZQ_MISSING_PARAMETERS);
}

// Basis function k at x, in the form the fits call back. For k = 0 std::pow gives 1 even at x = 0,
// which the constant term needs.
real Monomial(real x, u64 k) { return std::pow(x, static_cast<double>(k)); }

TEST(MultiLinearFit, WeightedLineFromExactNormalEquations) {
  // Basis 1, x; points (0,0), (1,2), (2,1) with weights 1, 2, 1: G = [[4, 4], [4, 6]],
  // b = (5, 6), so c = (0.75, 0.5).
  const double x[] = {0, 1, 2}, y[] = {0, 2, 1}, w[] = {1, 2, 1};
  double c[2];
  // The determinant is 4 * 6 - 4 * 4 = 8, so c0 = (5 * 6 - 4 * 6) / 8 = 0.75 and c1 = (4 * 6 - 4 *
  // 5) / 8 = 0.5.
  ASSERT_EQ(MultiLinearFit(2, c, 3, x, y, w, Monomial), ZQ_OK);
  EXPECT_NEAR(c[0], 0.75, 1e-15);
  EXPECT_NEAR(c[1], 0.5, 1e-15);
}

TEST(MultiLinearFit, Statuses) {
  const double x[] = {0, 1}, y[] = {0, 2}, w[] = {1, 1};
  double c[3];
  EXPECT_EQ(MultiLinearFit(2, nullptr, 2, x, y, w, Monomial), ZQ_MISSING_OUTPUT_BUFFER);
  // From here each call lacks one input; a count of zero coefficients is reported like a null
  // pointer.
  EXPECT_EQ(MultiLinearFit(0, c, 2, x, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, nullptr, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, x, nullptr, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, x, y, nullptr, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, x, y, w, nullptr), ZQ_MISSING_INPUT);
  // Three coefficients from two points: singular normal equations.
  EXPECT_EQ(MultiLinearFit(3, c, 2, x, y, w, Monomial), ZQ_ILLEGAL_ARGUMENT);
}

TEST(MultiLinearFitChebyshev, OneCoefficientIsWeightedMean) {
  const double x[] = {-0.5, 0.1, 0.7, 0.9}, y[] = {3, -1, 4, 2}, w[] = {1, 3, 0.5, 2};
  double c[1];
  ASSERT_EQ(MultiLinearFitChebyshev(1, c, 4, x, y, w), ZQ_OK);
  // T0 is 1 everywhere, which leaves the sum of w y over the sum of w: 6 / 6.5.
  EXPECT_NEAR(c[0], (3 - 3 + 2 + 4) / 6.5, 1e-15);
}

TEST(MultiLinearFitChebyshev, RecoversChebyshevCoefficientsOfPolynomial) {
  // y = 1 + 2 T1 - 0.5 T2 + 0.25 T3 with T2 = 2x^2 - 1 and T3 = 4x^3 - 3x, sampled at 9 points
  // with uneven weights: the fit with four coefficients is exact.
  std::vector<double> x, y, w;
  for (int i = 0; i < 9; ++i) {
    // The points cover [-1, 1], and steps of 0.25 are exact in binary.
    const double t = -1 + 0.25 * i;
    x.push_back(t);
    y.push_back(1 + 2 * t - 0.5 * (2 * t * t - 1) + 0.25 * (4 * t * t * t - 3 * t));
    // Weights 1, 2, 3 in turn. Since the polynomial passes through all the points, no choice of
    // positive weights may move the solution.
    w.push_back(1 + (i % 3));
  }
  double c[4];
  ASSERT_EQ(MultiLinearFitChebyshev(4, c, 9, x.data(), y.data(), w.data()), ZQ_OK);
  const double expected[] = {1, 2, -0.5, 0.25};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], expected[k], 1e-13) << k;
}

// A NIST StRD linear regression file (tests/fixtures/nist/, from Debian's gretl-data): the
// certified parameters B0, B1, ..., the residual standard deviation and the (x, y) data.
struct StrdLinear {
  // b[k] is the certified Bk, and x[i] belongs to y[i].
  std::vector<double> b, x, y;
  double residualDeviation = 0;
};

// Loads one file in two passes: the header lines give the parameters, the deviation and the range
// of the data lines, then that range is read. The checks are EXPECT and not ASSERT, because
// GoogleTest allows ASSERT only in functions returning void.
StrdLinear ReadStrd(const std::string& name) {
  StrdLinear out;
  std::ifstream in(std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/nist/" + name + ".dat");
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  // All lines are kept, since the header names the data by line number.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::regex dataRange(R"(^\s*Data\s+\(lines (\d+) to (\d+)\))");
  // Captures the index and the first number after it, the estimate; whatever follows on the line
  // is ignored.
  const std::regex parameter(R"(^\s*B(\d+)\s+(\S+))");
  const std::regex deviation(R"(^\s*Standard Deviation\s+(\S+))");
  u64 first = 0, last = 0;
  std::smatch m;
  for (const std::string& line : lines) {
    if (std::regex_search(line, m, dataRange)) {
      first = std::stoull(m[1]);
      last = std::stoull(m[2]);
    } else if (std::regex_search(line, m, parameter)) {
      // The index must equal the number of parameters read so far, so they have to stand in order
      // from B0 without gaps for b[k] to mean Bk.
      EXPECT_EQ(std::stoull(m[1]), out.b.size()) << name;
      out.b.push_back(std::stod(m[2]));
    } else if (std::regex_search(line, m, deviation)) {
      out.residualDeviation = std::stod(m[1]);
    }
  }
  // Both numbers stay 0 if no line gave the range, which this check reports.
  EXPECT_TRUE(first > 0 && last >= first && last <= lines.size()) << name;
  for (u64 i = first; i <= last && i <= lines.size(); ++i) {
    // The file counts its lines from 1, the vector from 0.
    std::istringstream row(lines[i - 1]);
    double yv, xv;
    // A row holds y before x, the reverse of the argument order of the fits.
    EXPECT_TRUE(row >> yv >> xv) << name << " line " << i;
    out.x.push_back(xv);
    out.y.push_back(yv);
  }
  EXPECT_FALSE(out.b.empty()) << name;
  return out;
}

::testing::AssertionResult Digits(double got, double certified, double digits) {
  // The certified value must not be zero, as the error is relative to it. With digits = 12 an
  // error up to 1e-12 passes.
  const double error = std::fabs(got - certified) / std::fabs(certified);
  if (error <= std::pow(10.0, -digits)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << got << " against " << certified << ": relative error " << error;
}

TEST(LinearRegression, NistNorris) {
  const StrdLinear d = ReadStrd("Norris");
  // Stops the test here if the file did not yield both parameters, as b[0] and b[1] are read
  // below.
  ASSERT_EQ(d.b.size(), 2u);
  double slope, intercept, deviation;
  ASSERT_EQ(LinearRegression(d.x.data(), d.y.data(), d.x.size(), &slope, &intercept, &deviation),
            ZQ_OK);
  EXPECT_TRUE(Digits(intercept, d.b[0], 12));
  EXPECT_TRUE(Digits(slope, d.b[1], 12));
  // NIST divides the residual sum by n - 2, the fit by n - 1.
  const double n = static_cast<double>(d.x.size());
  // Both deviations share one residual sum, so they differ by the factor sqrt((n - 2) / (n - 1));
  // for n = 36 that is sqrt(34 / 35), about 0.9856. Without it the comparison to 10 digits would
  // fail.
  EXPECT_TRUE(Digits(deviation, d.residualDeviation * std::sqrt((n - 2) / (n - 1)), 10));
}

TEST(MultiLinearFit, NistPolynomials) {
  // The normal equations square the condition of the Vandermonde design: Pontius keeps 10
  // digits, the degree-5 Wampler problems 6.
  struct Case {
    const char* name;
    double digits;
  };
  for (const Case& c : {Case{"Pontius", 10}, Case{"Wampler1", 6}, Case{"Wampler2", 6},
                        Case{"Wampler3", 6}, Case{"Wampler4", 6}, Case{"Wampler5", 6}}) {
    const StrdLinear d = ReadStrd(c.name);
    // The number of certified parameters sets the degree, six of them meaning degree 5. The
    // weights are all 1, as the certified fits are unweighted.
    std::vector<double> coefficients(d.b.size()), weights(d.x.size(), 1.0);
    ASSERT_EQ(MultiLinearFit(d.b.size(), coefficients.data(), d.x.size(), d.x.data(), d.y.data(),
                             weights.data(), ruPower),
              ZQ_OK)
        << c.name;
    for (size_t k = 0; k < d.b.size(); ++k)
      EXPECT_TRUE(Digits(coefficients[k], d.b[k], c.digits)) << c.name << " B" << k;
  }
  // Filip (degree 10) lies beyond the normal equations: its outcome is recorded only.
  const StrdLinear filip = ReadStrd("Filip");
  std::vector<double> coefficients(filip.b.size()), weights(filip.x.size(), 1.0);
  // The status is kept without an assertion, so a refusal does not fail the test. The coefficients
  // start at 0, so each relative error is 1 if the fit writes nothing.
  const StatusCode status = MultiLinearFit(filip.b.size(), coefficients.data(), filip.x.size(),
                                           filip.x.data(), filip.y.data(), weights.data(), ruPower);
  double worst = 0;
  for (size_t k = 0; k < filip.b.size(); ++k)
    worst = std::fmax(worst, std::fabs(coefficients[k] - filip.b[k]) / std::fabs(filip.b[k]));
  ::testing::Test::RecordProperty("filip_status", static_cast<int>(status));
  ::testing::Test::RecordProperty("filip_worst_relative_error", std::to_string(worst));
}

TEST(RationalFit, OneDenominatorTermIsMultiLinearFit) {
  const double x[] = {-1, -0.4, 0.1, 0.5, 1.2, 2}, y[] = {0.3, 1.1, 0.8, 2.5, 1.9, 4.2};
  const double w[] = {1, 2, 1, 0.5, 1, 3};
  double plain[3], rational[3];
  ASSERT_EQ(MultiLinearFit(3, plain, 6, x, y, w, Monomial), ZQ_OK);
  // With one denominator term, the constant 1, no denominator coefficient is left to find. The
  // results are compared exactly, so both fits must come to the same arithmetic.
  ASSERT_EQ(RationalFit(3, 1, rational, 6, x, y, w, Monomial), ZQ_OK);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rational[k], plain[k]) << k;
}

TEST(RationalFit, RecoversExactRationalFunction) {
  // (1 + 2x) / (1 - 0.5x): a = (1, 2), b_1 = 0.5.
  std::vector<double> x, y, w;
  for (int i = 0; i < 15; ++i) {
    // The points run from -1 to 1.8 and so stay below the pole at x = 2.
    const double t = -1 + 0.2 * i;
    x.push_back(t);
    y.push_back((1 + 2 * t) / (1 - 0.5 * t));
    w.push_back(1 + 0.1 * i);
  }
  // There are 2 + 2 - 1 = 3 unknowns, the numerator first; the leading 1 of the denominator is
  // fixed. The denominator is written 1 - b_1 x, which is why b_1 comes out as +0.5. Multiplied
  // out, y = a_0 + a_1 x + b_1 x y is linear in the unknowns.
  double c[3];
  ASSERT_EQ(RationalFit(2, 2, c, x.size(), x.data(), y.data(), w.data(), Monomial), ZQ_OK);
  EXPECT_NEAR(c[0], 1, 1e-10);
  EXPECT_NEAR(c[1], 2, 1e-10);
  EXPECT_NEAR(c[2], 0.5, 1e-10);
}

TEST(RationalFit, Statuses) {
  const double x[] = {0, 1, 2}, y[] = {1, 2, 0}, w[] = {1, 1, 1};
  // Room for the 2 + 3 - 1 = 4 coefficients of the last call.
  double c[4];
  EXPECT_EQ(RationalFit(2, 2, nullptr, 3, x, y, w, Monomial), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RationalFit(0, 2, c, 3, x, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(RationalFit(2, 0, c, 3, x, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(RationalFit(2, 2, c, 3, nullptr, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(RationalFit(2, 2, c, 3, x, y, w, nullptr), ZQ_MISSING_INPUT);
  // Four coefficients from three points.
  EXPECT_EQ(RationalFit(2, 3, c, 3, x, y, w, Monomial), ZQ_ILLEGAL_ARGUMENT);
}

TEST(ExponentialMultiLinearFit, NonPositiveOrdinatesLoseTheirWeightWithOneWarningEach) {
  // y = 3 exp(-0.5 x) except at two points that are 0 and negative.
  std::vector<double> x, y, w;
  for (int i = 0; i < 8; ++i) {
    x.push_back(0.5 * i);
    // With x = 0.5 i the exponent -0.5 x is -0.25 i. The logarithm is the line ln 3 - 0.5 x, hence
    // the coefficients expected below.
    y.push_back(3 * std::exp(-0.25 * i));
    w.push_back(1);
  }
  // Points 2 and 5 lie at x = 1 and x = 2.5, the abscissas named in the warnings; neither ordinate
  // has a real logarithm.
  y[2] = 0;
  y[5] = -1.5;
  // The fit runs in a child whose console is a pipe; it reports the coefficients and weights.
  const quor_test::ConsoleRun run = quor_test::RunConsole(quor_test::ConsoleInput::kDevNull, [&] {
    double c[2];
    const StatusCode status =
        ExponentialMultiLinearFit(2, c, x.size(), x.data(), y.data(), w.data(), Monomial);
    // The report is one line of text: the status, the two coefficients, then a flag for each
    // weight.
    std::string text = std::to_string(status);
    char number[40];
    for (double v : {c[0], c[1]}) {
      // %a writes a double in hexadecimal without rounding, and strtod reads it back exactly.
      std::snprintf(number, sizeof number, " %a", v);
      text += number;
    }
    // Read after the fit, which sets the weight of a rejected point to 0 in the caller's array.
    for (double v : w) text += v == 0 ? " 0" : " 1";
    quor_test::Report(text);
    return 0;
  });
  ASSERT_TRUE(run.exited);
  std::istringstream report(run.report);
  std::string status, c0, c1;
  report >> status >> c0 >> c1;
  EXPECT_EQ(status, "0");
  EXPECT_NEAR(std::strtod(c0.c_str(), nullptr), std::log(3.0), 1e-13);
  EXPECT_NEAR(std::strtod(c1.c_str(), nullptr), -0.5, 1e-13);
  std::string weights, flag;
  while (report >> flag) weights += flag;
  // Zeros at positions 2 and 5 only: the other points keep their weight.
  EXPECT_EQ(weights, "11011011");
  // The whole output is compared, so a repeated warning, another order or any extra text would
  // fail.
  EXPECT_EQ(run.output,
            "\n Warning: point (x,y) = (1,0) is pathological in an exponential fit."
            "\n Warning: point (x,y) = (2.5,-1.5) is pathological in an exponential fit.");
}

TEST(OptimalLinearDecomposition, AgreesWithLeastSquaresAndHalfWidthFormulas) {
  for (const auto& c : quor_test::ReadVectorTable("fits/linear_fits.txt")) {
    const auto& y = c.Field("y");
    const auto& vectors = c.Field("vectors");
    const auto& expected = c.Field("coefficients");
    // The table fixes the sizes: n points in y, and as many vectors as there are expected
    // coefficients.
    const u64 n = y.size(), k = expected.size();
    const double level = c.Field("level")[0];
    std::vector<double> coefficients(k), half(k);
    ASSERT_EQ(OptimalLinearDecomposition(y.data(), n, vectors.data(), k, coefficients.data(), level,
                                         half.data(), 1, nullptr),
              ZQ_OK)
        << c.name;
    for (u64 j = 0; j < k; ++j) {
      // The tolerance is relative, so an expected coefficient of 0 would have to be met exactly.
      EXPECT_NEAR(coefficients[j], expected[j], 1e-10 * std::fabs(expected[j])) << c.name;
      EXPECT_NEAR(half[j], c.Field("hw1")[j], 1e-10 * c.Field("hw1")[j]) << c.name;
    }
    // Mode 2: the noise level of y, measured here by the library's estimate, and with the
    // component variances; the quantile carries the library's inverse error function (1e-7).
    double sigma = 0;
    // The estimate is taken with settings that have to match those used inside mode 2, or the
    // half-widths below would not agree.
    ASSERT_EQ(RArrNoiseEstimateBySavitskyGolay(n, y.data(), &sigma, nullptr, 3, 17, 3, 3.0), ZQ_OK);
    // With a sigma of 0 the expected half-widths without variances would all be 0 and prove
    // nothing.
    ASSERT_GT(sigma, 0);
    std::vector<double> variances(k);
    for (u64 j = 0; j < k; ++j) variances[j] = 1e-4 * (j + 1);
    for (const bool withVariances : {false, true}) {
      ASSERT_EQ(
          OptimalLinearDecomposition(y.data(), n, vectors.data(), k, coefficients.data(), level,
                                     half.data(), 2, withVariances ? variances.data() : nullptr),
          ZQ_OK)
          << c.name;
      // The variance is sigma^2 plus the sum of c_j^2 times the variance of component j. With
      // sigma = 0.1 and a single coefficient 2 of variance 1e-4 it would be 0.01 + 0.0004 =
      // 0.0104.
      double v = sigma * sigma;
      if (withVariances)
        for (u64 j = 0; j < k; ++j) v += expected[j] * expected[j] * variances[j];
      for (u64 j = 0; j < k; ++j) {
        // The half-width of coefficient j is the root of that variance times the table's tsq for
        // j, times the quantile z2.
        const double want = std::sqrt(v * c.Field("tsq")[j]) * c.Field("z2")[0];
        EXPECT_NEAR(half[j], want, 1e-6 * want) << c.name << " " << j << " " << withVariances;
      }
    }
    // Any other mode leaves the half-widths alone.
    std::vector<double> kept(k, -3.0);
    ASSERT_EQ(OptimalLinearDecomposition(y.data(), n, vectors.data(), k, coefficients.data(), level,
                                         kept.data(), 5, nullptr),
              ZQ_OK);
    for (double h : kept) EXPECT_EQ(h, -3.0);
  }
}

TEST(OptimalLinearDecomposition, Statuses) {
  // v holds the vectors (1 1 1) and (0 1 2) one after the other. In dependent the second is twice
  // the first, so the determinant of their scalar products is 14 * 56 - 28 * 28 = 0 and the
  // coefficients are not unique.
  const double y[] = {1, 2, 3}, v[] = {1, 1, 1, 0, 1, 2}, dependent[] = {1, 2, 3, 2, 4, 6};
  double c[2], h[2];
  EXPECT_EQ(OptimalLinearDecomposition(nullptr, 3, v, 2, c, 0.95, h, 1, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(OptimalLinearDecomposition(y, 3, nullptr, 2, c, 0.95, h, 1, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(OptimalLinearDecomposition(y, 0, v, 2, c, 0.95, h, 1, nullptr), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(OptimalLinearDecomposition(y, 3, v, 0, c, 0.95, h, 1, nullptr), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(OptimalLinearDecomposition(y, 3, v, 2, nullptr, 0.95, h, 1, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(OptimalLinearDecomposition(y, 3, v, 2, c, 0.95, nullptr, 1, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(OptimalLinearDecomposition(y, 3, dependent, 2, c, 0.95, h, 1, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  // Mode 2 needs more points than the noise estimate's window polynomial has terms.
  EXPECT_EQ(OptimalLinearDecomposition(y, 3, v, 2, c, 0.95, h, 2, nullptr), ZQ_ILLEGAL_DATA_SIZE);
}

}  // namespace arrays_linear_algebra_linear_fits_test
