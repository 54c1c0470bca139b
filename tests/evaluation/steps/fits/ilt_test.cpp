// ILT on a noisy curve of two components (rates 10 and 100 1/s): the default grid against
// numpy's, the peaks of the simplex fit against the true rates and an NNLS reference, the
// truncated SVD against numpy's pseudo-inverse, the fit row, result values and result node, and
// the refusals that leave the node as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/fitting/laplace_reference.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"

namespace quor_test {
namespace evaluation_steps_fits_ilt_test {

using Reference = LaplaceReference;

std::unique_ptr<cZqData> CurveNode(const Reference& r) {
  return std::unique_ptr<cZqData>(NewSignalNode(r.t, r.y, Values(r.t.size(), 0.0)));
}

// The distribution after the K components in the linked result node: rates and amplitudes.
struct Distribution {
  Values rates, amplitudes;
};
Distribution DistributionOf(const cZqData& node) {
  const cZqData* result = node.LinkedResult();
  if (!result || !(node.Results()[0] >= 0)) return {};
  const u64 k = static_cast<u64>(node.Results()[0]);
  const Values r = Row(*result, 0), a = Row(*result, 1);
  return {Values(r.begin() + k, r.end()), Values(a.begin() + k, a.end())};
}

// The fit row: the first row of kind 2 above row 0.
Values FitRow(const cZqData& node) {
  for (u64 r = 1; r < node.Rows(); ++r)
    if (node.KindOfRow(r) == quor::ROW_FIT) return Row(node, r);
  return {};
}

// The report's last two lines as the step writes them, from values taken off the node.
std::string Tail(const cZqData& node, const Values& a, const Values& fit, const Values& y) {
  double top = 0;
  for (double v : a) top = std::max(top, std::fabs(v));
  double f = top / 100;
  const u64 k = static_cast<u64>(node.Results()[0]);
  const Values components = Row(*node.LinkedResult(), 1);
  double sum = 0, largest = 0;
  for (u64 i = k; i-- > 0;) {
    sum += components[i];
    largest = std::max(largest, std::fabs(components[i]));
  }
  f *= sum / largest;
  double ss = 0;
  for (u64 i = 0; i < y.size(); ++i) ss += (y[i] - fit[i]) * (y[i] - fit[i]);
  char text[160];
  SprintfToBufferA(text, sizeof text, " Weights scale factor: %g\n Residuals RMS: %g\n", f,
                   std::sqrt(ss / double(y.size())));
  return text;
}

TEST(Ilt, SimplexPutsTwoPeaksAtTheTrueRatesOnTheDefaultGrid) {
  const Reference ref;
  ASSERT_EQ(ref.true_peaks.size(), 2u);
  auto node = CurveNode(ref);
  StepRecord r(EVP_ILT, 1, 0, 1, "0, -1, , , , , 0, 20000");
  ASSERT_EQ(quor::EvpIlt(node.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);

  // r0 components, r1 their offset; the result node holds them, then the distribution.
  const double K = node->Results()[0];
  ASSERT_GE(K, 1.0);
  ASSERT_LE(K, 9.0);
  EXPECT_TRUE(std::isfinite(node->Results()[1]));
  const Distribution d = DistributionOf(*node);
  ASSERT_EQ(d.rates.size(), ref.rates.size());  // M = 10 (1 + log10(rmax / rmin)) = 56
  for (u64 j = 0; j < d.rates.size(); ++j)
    EXPECT_NEAR(d.rates[j], ref.rates[j], 1e-12 * ref.rates[j]);
  const u64 middle = (ref.true_peaks[0] + ref.true_peaks[1]) / 2;
  const u64 ranges[2][2] = {{0, middle}, {middle, d.amplitudes.size()}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto top =
        std::max_element(d.amplitudes.begin() + ranges[k][0], d.amplitudes.begin() + ranges[k][1]);
    const long peak = static_cast<long>(top - d.amplitudes.begin());
    EXPECT_LE(std::abs(peak - static_cast<long>(ref.true_peaks[k])), 1);
    EXPECT_LE(std::abs(peak - static_cast<long>(ref.nnls_peaks[k])), 1);
  }
  for (double a : d.amplitudes) EXPECT_GT(a, 0.0);

  // The fit row is the model of the distribution plus one constant offset.
  const Values fit = FitRow(*node);
  ASSERT_EQ(fit.size(), ref.t.size());
  double offset = 0;
  for (u64 i = 0; i < fit.size(); ++i) {
    double model = 0;
    for (u64 j = 0; j < d.rates.size(); ++j)
      model += d.amplitudes[j] * std::exp(-d.rates[j] * ref.t[i]);
    if (i == 0) offset = fit[0] - model;
    EXPECT_NEAR(fit[i] - model, offset, 1e-12) << i;
  }
  EXPECT_NEAR(offset, 0.05, 0.01);
  char head[64];
  SprintfToBufferA(head, sizeof head, " Mode: ZqILT\n Components: 56\n Resolution: %g\n", 0.0);
  EXPECT_EQ(r.Report(), head + Tail(*node, d.amplitudes, fit, ref.y));
}

TEST(Ilt, TruncatedSvdEqualsThePseudoInverseOfTheShiftedCurve) {
  const Reference ref;
  auto node = CurveNode(ref);
  char parameters[64];
  std::snprintf(parameters, sizeof parameters, "0, -1, , , , %.17g", ref.threshold);
  StepRecord r(EVP_ILT, 2, 0, 1, parameters);
  ASSERT_EQ(quor::EvpIlt(node.get(), &r.r, nullptr), ZQ_OK);
  const Distribution d = DistributionOf(*node);
  const u64 M = ref.rates.size(), n = ref.t.size();
  ASSERT_EQ(d.amplitudes.size(), M);
  ASSERT_EQ(ref.pinv.size(), M * n);
  // numpy's pseudo-inverse applied to y - 1.01 r1.
  const double shift = 1.01 * node->Results()[1];
  Values expected(M, 0.0);
  double scale = 0;
  for (u64 j = 0; j < M; ++j) {
    for (u64 i = 0; i < n; ++i) expected[j] += ref.pinv[j * n + i] * (ref.y[i] - shift);
    scale = std::max(scale, std::fabs(expected[j]));
  }
  for (u64 j = 0; j < M; ++j) EXPECT_NEAR(d.amplitudes[j], expected[j], 1e-9 * scale) << j;
  // The fit row is the model plus the shift.
  const Values fit = FitRow(*node);
  ASSERT_EQ(fit.size(), n);
  for (u64 i = 0; i < n; ++i) {
    double model = shift;
    for (u64 j = 0; j < M; ++j) model += expected[j] * std::exp(-ref.rates[j] * ref.t[i]);
    EXPECT_NEAR(fit[i], model, 1e-9 * (1 + scale)) << i;
  }
  char head[80];
  SprintfToBufferA(head, sizeof head, " Mode: Truncated SVD\n Components: 56\n Threshold: %g\n",
                   ref.threshold);
  EXPECT_EQ(r.Report(), head + Tail(*node, d.amplitudes, fit, ref.y));
}

TEST(Ilt, GridFromTheTimeConstantsAndTheWindow) {
  const Reference ref;
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    u64 first, last, M;
    double rmin, rmax;
  };
  const Case cases[] = {
      // One decade: decades = 2, M = 20.
      {"one decade", 1, "0, -1, , 0.01, 0.1, , 0, 0", 0, 63, 20, 10, 100},
      {"time constants swapped", 1, "0, -1, , 0.1, 0.01, , 0, 0", 0, 63, 20, 10, 100},
      {"a window, M given", 2, "5, 40, 12, 0.001, 1, 0.01", 5, 40, 12, 1, 1000},
      {"window bounds swapped", 2, "40, 5, 12, 0.001, 1, 0.01", 5, 40, 12, 1, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = CurveNode(ref);
    StepRecord r(EVP_ILT, c.mode, 0, 1, c.parameters);
    ASSERT_EQ(quor::EvpIlt(node.get(), &r.r, nullptr), ZQ_OK);
    const Distribution d = DistributionOf(*node);
    ASSERT_EQ(d.rates.size(), c.M);
    for (u64 j = 0; j < c.M; ++j) {
      const double expected = c.rmin * std::pow(c.rmax / c.rmin, double(j) / double(c.M - 1));
      EXPECT_NEAR(d.rates[j], expected, 1e-12 * expected);
    }
    // Inside the window the fit row holds the fit, outside it the undefined real.
    const Values fit = FitRow(*node);
    ASSERT_EQ(fit.size(), ref.t.size());
    for (u64 i = 0; i < fit.size(); ++i)
      EXPECT_EQ(std::isnan(fit[i]), i < c.first || i > c.last) << i;
  }
}

TEST(Ilt, RefusalsLeaveTheNodeAsItWas) {
  const Reference ref;
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    StatusCode status;
    const char* report = "";
  };
  const Case cases[] = {
      {"window of three points", 1, "10, 12", ZQ_WINDOW_TOO_SMALL,
       " Data set: 3 points to fit, 4 needed for 3 free parameters\n"},
      {"mode 3", 3, "0, -1", ZQ_UNKNOWN_PROCEDURE_MODE},
      {"four grid points for the simplex", 1, "0, -1, 4", ZQ_ILLEGAL_PARAMETERS},
      {"one grid point for the SVD", 2, "0, -1, 1", ZQ_ILLEGAL_PARAMETERS},
      {"zero time constant", 1, "0, -1, , 0, 1", ZQ_ILLEGAL_PARAMETERS},
      {"negative time constant", 2, "0, -1, , -0.01, 1", ZQ_ILLEGAL_PARAMETERS},
      {"infinite time constant", 2, "0, -1, , 1e-320, 1", ZQ_ILLEGAL_PARAMETERS},
      {"budget above 10^8", 1, "0, -1, , , , , 0, 1.5e8", ZQ_ILLEGAL_PARAMETERS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = CurveNode(ref);
    const cZqData before(*node);
    StepRecord r(EVP_ILT, c.mode, 0, 1, c.parameters);
    EXPECT_EQ(quor::EvpIlt(node.get(), &r.r, nullptr), c.status);
    ExpectSameContent(*node, before);
    EXPECT_EQ(r.Report(), c.report);
  }
  // The SVD needs no more than two rates.
  auto node = CurveNode(ref);
  StepRecord r(EVP_ILT, 2, 0, 1, "0, -1, 2");
  EXPECT_EQ(quor::EvpIlt(node.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(DistributionOf(*node).rates.size(), 2u);
}

}  // namespace evaluation_steps_fits_ilt_test
}  // namespace quor_test
