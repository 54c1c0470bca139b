// The relaxation-curve modes of the FIT step on curves of known parameters: exact lines and
// polynomials, exponential decays, damped complex oscillations, and Gaussian decays against
// scipy's curve_fit (tests/fixtures/fits/gen_fit_step.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/fits/fit.h"
#include "quor/printf.h"
#include "quor/reals.h"
#include "support/host_hooks.h"
#include "support/vector_table.h"

namespace quor_test {
namespace evaluation_steps_fits_fit_modes_curve_test {

using Node = std::unique_ptr<cZqData>;

// A node of rows x and y (and im when given).
Node Curve(const Values& x, const Values& y, const Values& im = {}) {
  // The row order is what the tests index later: x is row 0, y row 1 and im row 2. A fit row
  // therefore lands at index 2 without im and at index 3 with it. An empty im adds no row at all.
  Node node(new cZqData(0));
  EXPECT_EQ(node->AppendRow(x.data(), x.size(), nullptr), ZQ_OK);
  EXPECT_EQ(node->AppendRow(y.data(), y.size(), nullptr), ZQ_OK);
  if (!im.empty()) {
    EXPECT_EQ(node->AppendRow(im.data(), im.size(), nullptr), ZQ_OK);
  }
  return node;
}

// Expected report lines go through the same SprintfToBufferA for each test, so widths and digits
// are set by the format alone. The text, its end mark included, must fit in 256 bytes.
std::string Format(const char* format, double a) {
  char text[256];
  SprintfToBufferA(text, sizeof text, format, a);
  return text;
}

// Both values are consumed in order by one format, which must hold exactly two floating-point
// conversions.
std::string Format(const char* format, double a, double b) {
  char text[256];
  SprintfToBufferA(text, sizeof text, format, a, b);
  return text;
}

// The fit row (the last row, kind 2) minus row 1 over the window: its root mean square.
double FitRowRms(const cZqData& node, u64 row, u64 first, u64 last) {
  // Both ends belong to the window, so points 3 to 15 divide by 13. A single undefined value in
  // either row would make the whole result undefined, so the window may only cover points where
  // both rows have numbers; `last` must not be below `first`.
  double squares = 0;
  for (u64 i = first; i <= last; ++i) {
    const double r = node.GetRow(row)[i] - node.GetRow(1)[i];
    squares += r * r;
  }
  return std::sqrt(squares / (last - first + 1));
}

// The data lie exactly on the line, so the tolerances only leave room for rounding.
TEST(FitModes, LineThroughExactPoints) {
  // y = 2.5 x - 1 at x = 0 .. 9; point 4 has no value.
  Values x = Table(10, [](double i) { return i; });
  Values y = Table(10, [](double i) { return 2.5 * i - 1; });
  // The undefined point must drop out of the regression without spoiling the sums. The fit row
  // still covers it: the loop below expects 2.5 * 4 - 1 = 9 at point 4.
  y[4] = ___NAN;
  Node node = Curve(x, y);
  StepRecord r(EVP_FIT, 1, 0, 0, nullptr);
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_NEAR(node->Results()[0], 2.5, 1e-13);
  EXPECT_NEAR(node->Results()[1], -1.0, 1e-12);
  // This compares addresses, not numbers: the record must point at the node's own result values
  // after the fit.
  EXPECT_EQ(r.r.results, node->Results());
  EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  ASSERT_EQ(node->Rows(), 3u);
  EXPECT_EQ(node->RowKinds()[2], 2u);
  for (u64 i = 0; i < 10; ++i) EXPECT_NEAR(node->GetRow(2)[i], 2.5 * i - 1, 1e-12) << i;
  // The whole report is compared. Four significant digits hide the rounding that the checks above
  // allow, so the exact 2.5 and -1 can be used for the expected text.
  EXPECT_EQ(r.Report(),
            Format(" Mode: Linear\n y = a * x + b\n a: %15.4g\n b: %15.4g\n", 2.5, -1.0) +
                Format(" R^2: %13.4g\n", 1.0));
  // What is refused: one usable pair (by the frame: fewer points than the line's two
  // parameters), or abscissae all equal (by the regression).
  struct Refused {
    Values x;
    StatusCode status;
    const char* report;
  };
  const Refused refused[] = {
      {{1, ___NAN, ___NAN},
       ZQ_WINDOW_TOO_SMALL,
       " Data set: 1 point to fit, 2 needed for 2 free parameters\n"},
      {{2, 2, 2}, ZQ_ILLEGAL_DATA, ""},
  };
  for (const Refused& c : refused) {
    Node bad = Curve(c.x, Values{1, 2, 3});
    // The copy is taken before the step so that an added fit row or a changed result value would
    // show.
    const cZqData before(*bad);
    StepRecord rb(EVP_FIT, 1, 0, 0, nullptr);
    EXPECT_EQ(quor::ApplyFitStep(bad.get(), &rb.r, nullptr), c.status);
    // A refusal may still write to the report, as the first case does; only the node has to stay
    // as it was.
    EXPECT_EQ(rb.Report(), c.report);
    ExpectSameContent(*bad, before);
  }
}

TEST(FitModes, PolynomialsThroughExactPoints) {
  struct Case {
    const char* what;
    const char* parameters;
    Values coefficients;  // a_0 ... a_d
  };
  // The items are first point, last point and degree. An item left blank keeps its default, so ",
  // , 0" fits a constant over all 20 points, while "3, 15, 2" fits a parabola to 13 of them.
  const Case cases[] = {
      {"cubic", "0, 19, 3", {1.0, -2.0, 0.5, 0.25}},
      {"constant", ", , 0", {4.0}},
      {"a window", "3, 15, 2", {-0.5, 0.0, 1.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Values x = Table(20, [](double i) { return -1.0 + 0.125 * i; });
    // `power` runs through 1, x, x^2 and so on, and is multiplied only after its term is added.
    // For the cubic at i = 0, x is -1 and the sum is 1 + 2 + 0.5 - 0.25 = 3.25.
    const Values y = Table(20, [&](double i) {
      double sum = 0, power = 1;
      for (double a : c.coefficients) sum += a * power, power *= -1.0 + 0.125 * i;
      return sum;
    });
    Node node = Curve(x, y);
    StepRecord r(EVP_FIT, 2, 0, 0, c.parameters);
    ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
    // The first result value is the number of coefficients, one more than the degree: 4 for the
    // cubic. The coefficients follow from index 1 in rising order.
    const u64 m = c.coefficients.size();
    EXPECT_EQ(node->Results()[0], static_cast<double>(m));
    for (u64 k = 0; k < m; ++k) EXPECT_NEAR(node->Results()[1 + k], c.coefficients[k], 1e-10) << k;
    // The window is read back from the record's own parameters, so one loop serves all cases.
    // Outside it the fit row must be undefined, even though the polynomial could be evaluated
    // there.
    u64 first = 0, last = 19;
    GetEvpIpointEpoint(&r.r, &first, &last, 20);
    for (u64 i = 0; i < 20; ++i) {
      const double f = node->GetRow(2)[i];
      if (i < first || i > last)
        EXPECT_TRUE(std::isnan(f)) << i;
      else
        EXPECT_NEAR(f, y[i], 1e-10) << i;
    }
    // The expected text prints the fitted coefficients, not the exact ones. With %g a coefficient
    // that should be 0, such as a_1 of the window case, may come out as a tiny number of either
    // sign.
    char line[128];
    SprintfToBufferA(line, sizeof line, " Mode: Polynomial\n y = Sum_k (a_k * x^k)\n Order %llu\n",
                     static_cast<unsigned long long>(m - 1));
    std::string text = line;
    for (u64 k = 0; k < m; ++k) {
      SprintfToBufferA(line, sizeof line, " a%llu: %g\n", static_cast<unsigned long long>(k),
                       node->Results()[1 + k]);
      text += line;
    }
    text += Format(" Residuals RMS: %g\n", FitRowRms(*node, 2, first, last));
    EXPECT_EQ(r.Report(), text);
  }
}

TEST(FitModes, HighDegreeKeepsItsFirstNineteenCoefficients) {
  // y = x^3 on 60 points of [-1, 1], fitted with degree 19: 20 coefficients reported, a_0 to
  // a_18 kept after r0, nothing written beyond the 20 result values.
  const Values x = Table(60, [](double i) { return -1.0 + i / 29.5; });
  // The data need only a_3 = 1; the other 19 coefficients have nothing to describe but rounding.
  const Values y = Table(60, [&](double i) { return x[i] * x[i] * x[i]; });
  Node node = Curve(x, y);
  StepRecord r(EVP_FIT, 2, 0, 0, ", , 19");
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
  // The count covers all 20 coefficients although a_19 has no place behind it: the count and a_0
  // to a_18 already fill the 20 values.
  EXPECT_EQ(node->Results()[0], 20.0);
  const std::string report = r.Report();
  u64 lines = 0;
  // Each coefficient line starts with a blank and "a", which no heading line does, so counting the
  // matches counts the coefficients, from a0 to a19.
  for (size_t at = report.find("\n a"); at != std::string::npos; at = report.find("\n a", at + 1))
    ++lines;
  EXPECT_EQ(lines, 20u);
  EXPECT_NE(report.find("\n a19: "), std::string::npos);
  // The curve is checked rather than the coefficients: high powers on [-1, 1] are nearly alike, so
  // rounding can shift single coefficients far more than it shifts their sum.
  for (u64 i = 0; i < 60; i += 5) EXPECT_NEAR(node->GetRow(2)[i], y[i], 1e-6) << i;
  // The members stored after the result values.
  EXPECT_EQ(node->NodeFlagsWord(), 0u);
  EXPECT_EQ(node->Rows(), 3u);
  EXPECT_EQ(node->Points(), 60u);
}

TEST(FitModes, PolynomialWithoutDegree) {
  // The recorder must exist before the step runs, as the message is raised during the call.
  RecordingHost boxes;
  Node node = Curve(Values{0, 1, 2}, Values{1, 2, 3});
  const cZqData before(*node);
  // Only the window is given. A missing degree is an error here, unlike a given degree of 0, which
  // fits a constant.
  StepRecord r(EVP_FIT, 2, 0, 0, "0, 2");
  EXPECT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_MISSING_PARAMETERS);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].kind, ZQ_MESSAGE_ERROR);
  EXPECT_EQ(boxes.messages[0].text, "Missing polynomial degree.");
  ExpectSameContent(*node, before);
}

// 3 exp(-2 x) + exp(-20 x) + 0.1 on 60 log-spaced points from 1 ms to 4 s.
Node TwoRates() {
  const Values x = Table(60, [](double i) { return 1e-3 * std::pow(4000.0, i / 59); });
  Values y(60);
  // At x = 0 the curve would start at 3 + 1 + 0.1 = 4.1, and it levels off at 0.1, the offset the
  // fit has to find.
  for (u64 i = 0; i < 60; ++i) y[i] = 3 * std::exp(-2 * x[i]) + std::exp(-20 * x[i]) + 0.1;
  // The row of zeros makes three data rows, which puts the fit row at index 3.
  return Curve(x, y, Values(60, 0.0));
}

TEST(FitModes, MultiExponentialFindsTwoRates) {
  Node node = TwoRates();
  // Only the window is given, points 2 to 57; without a third item the number of components is
  // left to the fit.
  StepRecord r(EVP_FIT, 3, 0, 0, "2, 57");
  ZqApp app{};
  // 99 is no possible outcome here, so the 0 checked after the fit must have been written by the
  // step.
  app.argument = 99;
  quor::AppEvpHost host(&app);
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, &host), ZQ_OK);
  EXPECT_EQ(app.argument, 0u);  // its place among its siblings: a root
  // The result values are the count, the offset and then the rates in rising order. The amplitudes
  // are not among them.
  EXPECT_EQ(node->Results()[0], 2.0);
  EXPECT_NEAR(node->Results()[1], 0.1, 1e-3);
  EXPECT_NEAR(node->Results()[2], 2.0, 0.01 * 2);
  EXPECT_NEAR(node->Results()[3], 20.0, 0.01 * 20);
  // A node of no parent level keeps its result node (none).
  EXPECT_EQ(node->LinkedResult(), nullptr);
  ASSERT_EQ(node->Rows(), 4u);
  EXPECT_EQ(node->RowKinds()[3], 2u);
  // The points outside the window, 0, 1, 58 and 59, must be undefined in the fit row.
  for (u64 i = 0; i < 60; ++i) {
    const double f = node->GetRow(3)[i];
    if (i < 2 || i > 57)
      EXPECT_TRUE(std::isnan(f)) << i;
    else
      EXPECT_NEAR(f, node->GetRow(1)[i], 1e-3) << i;
  }
  const std::string report = r.Report();
  // A reverse search limited to position 0 matches only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(report.rfind(" Mode: Multiexponential\n Components Found: 2\n", 0), 0u) << report;
}

TEST(FitModes, MultiExponentialOnZonesKeepsTheDistribution) {
  cZqData root(0);
  // An empty first child puts the fitted zone at index 1, which tells its place apart from the 0
  // of a root.
  root.AppendChild(new cZqData(0));
  // release() ends the unique_ptr's hold on the node, so that from here on only the tree refers to
  // it.
  root.AppendChild(TwoRates().release());
  cZqData* zone = root.GetChild(1);
  StepRecord first(EVP_FIT, 3, 0, 1, ", , 2");
  ZqApp app{};
  quor::AppEvpHost host(&app);
  ASSERT_EQ(quor::ApplyFitStep(zone, &first.r, &host), ZQ_OK);
  EXPECT_EQ(app.argument, 1u);
  // Unlike a root, a zone gets a result node: one point per component, with the rates in row 0 and
  // the amplitudes in row 1.
  ASSERT_NE(zone->LinkedResult(), nullptr);
  ASSERT_EQ(zone->LinkedResult()->Points(), 2u);
  // A distribution behind the two components, as the inversion step writes it.
  const Values rates = Table(30, [](double i) { return 0.1 * (i + 1); });
  const Values amounts = Table(30, [](double i) { return i; });
  // The appended points go behind the two components, which makes 2 + 30 = 32 points.
  ASSERT_EQ(zone->AppendResultDistribution(rates.data(), amounts.data(), 30), ZQ_OK);
  StepRecord second(EVP_FIT, 3, 0, 1, ", , 2");
  ASSERT_EQ(quor::ApplyFitStep(zone, &second.r, &host), ZQ_OK);
  // The curve is unchanged, so the second fit must report the same text; the distribution must
  // have no influence on it.
  EXPECT_EQ(second.Report(), first.Report());
  const cZqData& result = *zone->LinkedResult();
  // Still 32 points: the second fit replaces the two leading components and neither adds two more
  // nor cuts off the distribution.
  ASSERT_EQ(result.Points(), 32u);
  EXPECT_EQ(result.Results()[0], 2.0);
  for (u64 k = 0; k < 2; ++k) {
    // The zone's rates start at index 2, behind the count and the offset, while the result node
    // has them from point 0.
    EXPECT_EQ(result.GetRow(0)[k], zone->Results()[2 + k]);
    EXPECT_GT(result.GetRow(1)[k], 0.0);
  }
  // The amplitudes keep the order of the rates: 3 belongs to rate 2 and 1 to rate 20, each within
  // 1 %.
  EXPECT_NEAR(result.GetRow(1)[0], 3.0, 0.03);
  EXPECT_NEAR(result.GetRow(1)[1], 1.0, 0.01);
  // The distribution starts at point 2 and must come through bit for bit, hence the exact
  // comparison.
  for (u64 i = 0; i < 30; ++i) {
    EXPECT_EQ(result.GetRow(0)[2 + i], rates[i]);
    EXPECT_EQ(result.GetRow(1)[2 + i], amounts[i]);
  }
  // One fit row, the last.
  ASSERT_EQ(zone->Rows(), 4u);
  // Two fits have run, yet there are only x, y, im and one fit row: the later fit row takes the
  // place of the earlier one.
  EXPECT_EQ(zone->RowKinds()[3], 2u);
}

TEST(FitModes, MultiExponentialWindowSizes) {
  Node node = TwoRates();
  const cZqData before(*node);
  // Both ends count, so 10 to 12 is three points. One component already has three unknowns, its
  // amplitude, its rate and the offset, and three points are refused.
  StepRecord three(EVP_FIT, 3, 0, 0, "10, 12, 1");
  EXPECT_EQ(quor::ApplyFitStep(node.get(), &three.r, nullptr), ZQ_WINDOW_TOO_SMALL);
  ExpectSameContent(*node, before);
  // More components than the result values hold, or none.
  for (const char* parameters : {"0, 59, 19", "0, 59, 0"}) {
    // The count, the offset and 19 rates would take 21 result values, one more than the 20 there
    // are.
    StepRecord refused(EVP_FIT, 3, 0, 0, parameters);
    EXPECT_EQ(quor::ApplyFitStep(node.get(), &refused.r, nullptr), ZQ_ILLEGAL_PARAMETERS);
    EXPECT_EQ(refused.Report(), "");
    ExpectSameContent(*node, before);
  }
  // One point more than the refused window is enough. The same node can be used because every
  // refusal before left it unchanged.
  StepRecord four(EVP_FIT, 3, 0, 0, "10, 13, 1");
  EXPECT_EQ(quor::ApplyFitStep(node.get(), &four.r, nullptr), ZQ_OK);
  EXPECT_EQ(node->Results()[0], 1.0);
}

TEST(FitModes, DampedComplexOscillation) {
  // 2 exp(-30 t) exp(i (2 pi 50 t + 0.3)) over 200 points of 0.5 ms.
  const double rate = 30, frequency = 50, phase = 0.3, amplitude = 2;
  // acos(-1) is pi, so w is the angular frequency, about 314 per second.
  const double w = 2 * std::acos(-1.0) * frequency;
  // The times run from 0 to 99.5 ms, almost five periods of 20 ms, over which the amplitude falls
  // by a factor of about 20.
  const Values t = Table(200, [](double i) { return 5e-4 * i; });
  const Values re = Table(200, [&](double i) {
    return amplitude * std::exp(-rate * t[i]) * std::cos(w * t[i] + phase);
  });
  const Values im = Table(200, [&](double i) {
    return amplitude * std::exp(-rate * t[i]) * std::sin(w * t[i] + phase);
  });
  // The real part is row 1 and the imaginary part row 2, so the two fit rows come at 3 and 4 in
  // the same order.
  Node node = Curve(t, re, im);
  StepRecord r(EVP_FIT, 4, 0, 0, nullptr);
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(node->Results()[0], 1.0);
  EXPECT_NEAR(node->Results()[1], 0.0, 0.01);
  EXPECT_NEAR(node->Results()[2], 0.0, 0.01);
  ASSERT_EQ(node->Rows(), 5u);
  EXPECT_EQ(node->RowKinds()[3], 2u);
  EXPECT_EQ(node->RowKinds()[4], 2u);
  for (u64 i = 0; i < 200; i += 7) {
    EXPECT_NEAR(node->GetRow(3)[i], re[i], 0.02) << i;
    EXPECT_NEAR(node->GetRow(4)[i], im[i], 0.02) << i;
  }
  // The rate and frequency of the one component are on its report line.
  const std::string report = r.Report();
  const std::string head =
      " Mode: Complex Multi Exponential\n Components: 1\n"
      " Weights[%], Rates[1/s], T[s], Frequency [Hz]:\n";
  ASSERT_EQ(report.rfind(head, 0), 0u) << report;
  double weight, fitted_rate, period, fitted_frequency;
  // All four numbers must convert, or the variables compared below would be left without a value;
  // the assertion stops the test in that case.
  ASSERT_EQ(std::sscanf(report.c_str() + head.size(), " %lf, %lf, %lf, %lf", &weight, &fitted_rate,
                        &period, &fitted_frequency),
            4);
  // The weights are shares in percent, so a single component must hold all of it.
  EXPECT_NEAR(weight, 100, 1e-9);
  EXPECT_NEAR(fitted_rate, rate, 0.01 * rate);
  EXPECT_NEAR(fitted_frequency, frequency, 0.01 * frequency);
  // The phase is in radians, as it stands in the cosine and sine above.
  EXPECT_NEAR(node->Results()[3], phase, 0.05);
}

TEST(FitModes, ComplexOscillationNeedsTwoChannelsAndSixPoints) {
  const Values x = Table(10, [](double i) { return i; });
  // With two rows there is no imaginary part, so the data are refused for their shape before the
  // window matters.
  Node two_rows = Curve(x, x);
  StepRecord r(EVP_FIT, 4, 0, 0, nullptr);
  EXPECT_EQ(quor::ApplyFitStep(two_rows.get(), &r.r, nullptr), ZQ_ILLEGAL_DATA_SIZE);
  Node three_rows = Curve(x, x, x);
  // Points 0 to 4 are five, one below the minimum of six.
  StepRecord five(EVP_FIT, 4, 0, 0, "0, 4");
  EXPECT_EQ(quor::ApplyFitStep(three_rows.get(), &five.r, nullptr), ZQ_WINDOW_TOO_SMALL);
  // The refused fit must not have added its two rows.
  EXPECT_EQ(three_rows->Rows(), 3u);
}

TEST(FitModes, GaussianDecaysAgreeWithScipy) {
  for (const auto& c : ReadVectorTable("fits/fit_step.txt")) {
    SCOPED_TRACE(c.name);
    const int kind = static_cast<int>(c.Field("kind")[0]);
    const Values& x = c.Field("x");
    const Values& want = c.Field("fit");
    const u64 first = static_cast<u64>(c.Field("window")[0]);
    const u64 last = static_cast<u64>(c.Field("window")[1]);
    Node node = Curve(x, c.Field("y"));
    // The window comes from the fixture, so the step fits the same points as the reference.
    const std::string parameters = std::to_string(first) + ", " + std::to_string(last);
    StepRecord r(EVP_FIT, kind, 0, 0, parameters.c_str());
    ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
    // The residual is computed from the fit row the step wrote, so the report line checked below
    // has to agree with that row.
    const double rms = FitRowRms(*node, 2, first, last);
    std::string text;
    if (kind == 5) {
      // p, A, B; r0 = B, r1 = A, r2 = p.
      EXPECT_NEAR(node->Results()[2], want[0], 1e-3 * want[0]);
      // The offset B is allowed an error relative to the amplitude A, because B itself may be
      // close to 0 and a tolerance relative to it would then be too narrow.
      EXPECT_NEAR(node->Results()[1], want[1], 1e-3 * std::fabs(want[1]));
      EXPECT_NEAR(node->Results()[0], want[2], 1e-3 * std::fabs(want[1]));
      char lines[256];
      // The result value is p of exp(-p x^2), whereas the report gives R of exp(-(R x)^2). R is
      // therefore the square root: p = 4 would be printed as 2.
      SprintfToBufferA(lines, sizeof lines,
                       " Mode: Gaussian\n A*exp(-(R*x)^2)+B\n A: %20.4g\n R: %20.4g\n B: %20.4g\n",
                       node->Results()[1], std::sqrt(node->Results()[2]), node->Results()[0]);
      text = lines;
    } else {
      // Ag, |Rg|, Ae, Re, B; r0 = B, r1 = Ag, r2 = Rg, r3 = Ae, r4 = Re.
      EXPECT_NEAR(node->Results()[1], want[0], 1e-3 * want[0]);
      // Rg enters the model only as a square, so a fit may end at either sign; the size alone is
      // compared, here and in the report.
      EXPECT_NEAR(std::fabs(node->Results()[2]), want[1], 1e-3 * want[1]);
      EXPECT_NEAR(node->Results()[3], want[2], 1e-3 * want[2]);
      EXPECT_NEAR(node->Results()[4], want[3], 1e-3 * want[3]);
      EXPECT_NEAR(node->Results()[0], want[4], 1e-3 * want[0]);
      char lines[512];
      SprintfToBufferA(lines, sizeof lines,
                       " Mode: Gaussian + Exponential\n Ag*exp(-(Rg*x)^2) + Ae*exp(-Re*x) + B\n"
                       " Ag: %20.4g\n Rg: %20.4g\n Ae: %20.4g\n Re: %20.4g\n B:  %20.4g\n",
                       node->Results()[1], std::fabs(node->Results()[2]), node->Results()[3],
                       node->Results()[4], node->Results()[0]);
      text = lines;
    }
    EXPECT_EQ(r.Report(), text + Format(" RMS of residues: %10.4g\n", rms));
    // The fit row: the model over the window, undefined outside it; the abscissae untouched.
    for (u64 i = 0; i < x.size(); ++i) {
      EXPECT_EQ(node->GetRow(0)[i], x[i]);
      // Equality of the two conditions checks both directions: numbers at each window point and
      // none elsewhere.
      EXPECT_EQ(std::isnan(node->GetRow(2)[i]), i < first || i > last) << i;
    }
  }
}

}  // namespace evaluation_steps_fits_fit_modes_curve_test
}  // namespace quor_test
