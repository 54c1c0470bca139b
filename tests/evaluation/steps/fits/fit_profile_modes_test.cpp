// The NMRD-profile modes of the FIT step on profiles of known parameters: BPP, stretched
// Lorentz and Solomon sums, the multi-term profile with its component rows, the paramagnetic-ion
// model in both relaxation kinds, and the parameter checks that leave the node as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arrays/profiles/profile_terms.h"
#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/fits/fit.h"
#include "quor/profiles.h"

namespace quor_test {
namespace evaluation_steps_fits_fit_profile_modes_test {

// Larmor frequencies from 0.01 to 40 MHz, evenly spaced in the logarithm.
Values Frequencies(u64 n) {
  // The exponent runs from 0 to 1, so the first value is 0.01 and the last 0.01 * 4000 = 40. n
  // must be at least 2, as n - 1 is the divisor.
  return Table(n, [n](double i) { return 0.01 * std::pow(4000.0, i / (n - 1.0)); });
}

// A profile node: frequencies in row 0, rates f(x) in row 1.
std::unique_ptr<cZqData> ProfileNode(const Values& x, const std::function<double(double)>& f) {
  // The rates are computed from the same x that becomes row 0, so every point lies exactly on f
  // and a deviation of the fit comes from the fit alone.
  auto node = std::make_unique<cZqData>(0);
  Values y;
  for (const double v : x) y.push_back(f(v));
  EXPECT_EQ(node->AppendRow(x.data(), x.size(), nullptr), ZQ_OK);
  EXPECT_EQ(node->AppendRow(y.data(), y.size(), nullptr), ZQ_OK);
  return node;
}

// The BPP profile of the fixtures: offset 0.5, c = 5, tau = 0.05 us (5e-8 s).
double Bpp(double f) {
  // Microseconds times MHz cancel, so u needs no factor. At 20 MHz u is 1 and the rate is 0.5 + 5
  // * (0.5 + 0.8) = 7; towards zero frequency it rises to 25.5.
  const double u = 0.05 * f;
  return 0.5 + 5 * (1 / (1 + u * u) + 4 / (1 + 4 * u * u));
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each comparison adds 0 or 1. Row 0 is counted as well, unlike in RowOfKind, which starts at row
// 1.
u64 RowsOfKind(const cZqData& node, u32 kind) {
  u64 count = 0;
  for (u64 r = 0; r < node.Rows(); ++r) count += node.KindOfRow(r) == kind;
  return count;
}

// The row of the given kind (the first one), or an empty list.
Values RowOfKind(const cZqData& node, u32 kind, u64 nth = 0) {
  // `nth` is only counted down on rows of the right kind, because the second condition is not
  // evaluated for others. With nth = 2 the first two matches are passed over and the third is
  // returned.
  for (u64 r = 1; r < node.Rows(); ++r)
    if (node.KindOfRow(r) == kind && nth-- == 0) return Row(node, r);
  // With too few matches the list is empty, so callers check its size before they index it.
  return {};
}

TEST(FitProfileModes, BppSum) {
  const Values x = Frequencies(40);
  auto node = ProfileNode(x, Bpp);
  // The items are the first point, the last point, with -1 for the end of the data, the number of
  // components and whether the offset is fitted.
  StepRecord r(EVP_FIT, 7, 0, 0, "0, -1, 1, 1");
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
  const real* res = node->Results();
  // The result values are the count, the offset, then tau and c of the component. Tau is in
  // microseconds in this mode, 0.05 and not 5e-8.
  EXPECT_EQ(res[0], 1.0);
  EXPECT_NEAR(res[1], 0.5, 0.02 * 0.5);
  EXPECT_NEAR(res[2], 0.05, 0.02 * 0.05);
  EXPECT_NEAR(res[3], 5.0, 0.02 * 5.0);
  const Values fit = RowOfKind(*node, quor::FitRow);
  ASSERT_EQ(fit.size(), x.size());
  for (u64 i = 0; i < x.size(); ++i) EXPECT_NEAR(fit[i], Bpp(x[i]), 0.01 * Bpp(x[i])) << i;
  EXPECT_TRUE(Contains(r.Report(), " Model: BPP\n")) << r.Report();
  EXPECT_TRUE(Contains(r.Report(), " Components: 1\n"));
  EXPECT_TRUE(Contains(r.Report(), " Residuals RMS: "));
  EXPECT_TRUE(r.r.flags & EVP_RESULT_READY);
}

TEST(FitProfileModes, StretchedLorentzWithHeldOffsetAndSolomon) {
  const Values x = Frequencies(40);
  // c / (1 + (tau x)^eta) with no offset: held at 0 by item 3, eta still fitted.
  auto stretched = ProfileNode(x, [](double f) { return 4.0 / (1 + std::pow(0.08 * f, 1.5)); });
  // The fourth item is 0, which holds the offset; with 1, as in the BPP test, it is fitted.
  StepRecord r8(EVP_FIT, 8, 0, 0, "0, -1, 1, 0");
  ASSERT_EQ(quor::ApplyFitStep(stretched.get(), &r8.r, nullptr), ZQ_OK);
  const real* res = stretched->Results();
  EXPECT_EQ(res[0], 1.0);
  // A held offset must be exactly 0, hence no tolerance. Behind it come eta, tau and c.
  EXPECT_EQ(res[1], 0.0);
  EXPECT_NEAR(res[2], 1.5, 0.02 * 1.5);
  EXPECT_NEAR(res[3], 0.08, 0.02 * 0.08);
  EXPECT_NEAR(res[4], 4.0, 0.02 * 4.0);
  EXPECT_TRUE(Contains(r8.Report(), " Eta: "));

  // Solomon with eta = 3: c [1/(1+(-2u)^2) + 3/(1+u^2) + 6/(1+(4u)^2)] + 0.2.
  auto solomon = ProfileNode(x, [](double f) {
    // The term weights 1, 3 and 6 add up to 10, so the rate at zero frequency is 0.2 + 1.5 * 10 =
    // 15.2.
    const double u = 0.03 * f;
    return 0.2 + 1.5 * (1 / (1 + 4 * u * u) + 3 / (1 + u * u) + 6 / (1 + 16 * u * u));
  });
  StepRecord r9(EVP_FIT, 9, 0, 0, "");
  const StatusCode status = quor::ApplyFitStep(solomon.get(), &r9.r, nullptr);
  ASSERT_EQ(status, ZQ_OK);
  const Values fit = RowOfKind(*solomon, quor::FitRow);
  const Values y = Row(*solomon, 1);
  // Only the curve is compared with the data, within 1 % of each rate; the single parameters are
  // left open.
  for (u64 i = 0; i < x.size(); ++i) EXPECT_NEAR(fit[i], y[i], 0.01 * y[i]) << i;
  EXPECT_TRUE(Contains(r9.Report(), " Model: Solomon\n"));
}

TEST(FitProfileModes, RefusedParametersLeaveTheNode) {
  struct Case {
    u64 mode;
    const char* parameters;
    StatusCode status;
  };
  // The first five items come before the list of term kinds. The string must be complete before
  // the cases are built, because a case stores only the pointer from c_str(), which a later append
  // could invalidate.
  std::string twentyKinds = "0, -1, 1, 1, 0.5";
  for (int k = 0; k < 20; ++k) twentyKinds += ", 3";
  // In mode 7 the count, the offset and two values per component would make 2 + 2 * 10 = 22 result
  // values for ten components. Modes 10 and 11 are refused for relaxation kind 3, and mode 11 also
  // when the kind is left out.
  const Case cases[] = {
      {7, "0, -1, 10", ZQ_ILLEGAL_PARAMETERS},      {8, "0, -1, 7", ZQ_ILLEGAL_PARAMETERS},
      {9, "0, -1, 7", ZQ_ILLEGAL_PARAMETERS},       {10, "0, -1, 3", ZQ_ILLEGAL_ARGUMENT},
      {11, "0, -1, 3, 1", ZQ_ILLEGAL_ARGUMENT},     {11, "0, -1", ZQ_ILLEGAL_ARGUMENT},
      {11, twentyKinds.c_str(), ZQ_TOO_MANY_ITEMS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + c.parameters);
    auto node = ProfileNode(Frequencies(12), Bpp);
    // The mark makes a cleared or overwritten result value visible in the comparison with the
    // copy, which is taken after it is set.
    node->WritableResults()[0] = 42;
    const cZqData before(*node);
    StepRecord r(EVP_FIT, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), c.status);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    ExpectSameContent(*node, before);
  }
}

TEST(FitProfileModes, MultiTermProfileOfOneBppTerm) {
  const Values x = Frequencies(40);
  auto node = ProfileNode(x, Bpp);
  // The third item is the relaxation kind, the fourth the offset switch, and the kinds of the
  // terms start at the sixth: here one term of kind 1, BPP.
  StepRecord r(EVP_FIT, 11, 0, 0, "0, -1, 1, 1, 0.25, 1");
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
  const real* res = node->Results();
  EXPECT_EQ(res[0], 1.0);
  EXPECT_NEAR(res[1], 0.5, 0.02 * 0.5);
  // This mode keeps tau in seconds, whereas mode 7 gives the same time in microseconds.
  EXPECT_NEAR(res[2], 5e-8, 0.02 * 5e-8);
  EXPECT_NEAR(res[3], 5.0, 0.02 * 5.0);
  EXPECT_EQ(res[4], 1.0) << "the spare element";
  ASSERT_EQ(RowsOfKind(*node, quor::ComponentRow), 1u);
  const Values component = RowOfKind(*node, quor::ComponentRow);
  for (u64 i = 0; i < x.size(); ++i) {
    // Seconds times MHz need the factor 1e6: 5e-8 * 20 * 1e6 gives u = 1.
    const double u = res[2] * x[i] * 1e6;
    // A component row is the offset plus its own term. It is computed here from the fitted values,
    // not the true ones, so the tolerance can be as small as 1e-12.
    EXPECT_NEAR(component[i], res[1] + res[3] * (1 / (1 + u * u) + 4 / (1 + 4 * u * u)), 1e-12)
        << i;
  }
  EXPECT_TRUE(Contains(r.Report(), " Components: 1\n Offset: "));
  EXPECT_TRUE(Contains(r.Report(), " Model: BPP\n tau: "));
}

TEST(FitProfileModes, MultiTermComponentRowsCoverEveryPoint) {
  // BPP + translation + Cole-Cole fitted over points 0 to 29 of 40: three component rows over
  // all 40 points, a fit row undefined beyond the window.
  const Values x = Frequencies(40);
  auto node = ProfileNode(x, [](double f) {
    const double params[] = {5e-8, 3.0, 2e-7, 2.0, 1e-6, 1.0, 1.4};
    u64 index = 0;
    double v = 0.3;
    // `index` moves through `params` from term to term: BPP and translation take two values each,
    // Cole-Cole the last three, with its exponent. The order of the kinds must therefore match the
    // order of the values.
    for (const u32 kind : {1u, 2u, 6u}) v += VFProfileTerm(1, f, kind, params, &index);
    return v;
  });
  StepRecord r(EVP_FIT, 11, 0, 0, "0, 29, 1, 1, 0.3, 1, 2, 6");
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
  ASSERT_EQ(RowsOfKind(*node, quor::ComponentRow), 3u);
  const real* res = node->Results();
  EXPECT_EQ(res[0], 3.0);
  // The parameters of all terms follow the count and the offset without gaps: 2 + 2 + 3 = 7 values
  // from index 2 to 8.
  const real params[] = {res[2], res[3], res[4], res[5], res[6], res[7], res[8]};
  const u32 kinds[] = {1, 2, 6};
  for (u64 j = 0; j < 3; ++j) {
    const Values row = RowOfKind(*node, quor::ComponentRow, j);
    ASSERT_EQ(row.size(), x.size());
    for (u64 i = 0; i < x.size(); ++i) {
      // Each term is evaluated alone, so the index must start at its own first parameter: 0, 2 or
      // 4.
      u64 index = j == 0 ? 0 : j == 1 ? 2 : 4;
      EXPECT_NEAR(row[i], res[1] + VFProfileTerm(1, x[i], kinds[j], params, &index), 1e-12);
    }
  }
  const Values fit = RowOfKind(*node, quor::FitRow);
  // The fit row stops at point 29, while the component rows compared above have values at all 40
  // points.
  for (u64 i = 0; i < x.size(); ++i) EXPECT_EQ(std::isnan(fit[i]), i > 29) << i;
  for (const char* model : {" Model: BPP\n", " Model: Translation\n", " Model: Cole-Cole\n"})
    EXPECT_TRUE(Contains(r.Report(), model)) << model;
  EXPECT_TRUE(Contains(r.Report(), " beta: "));

  // Without terms only the offset is fitted and the component rows go.
  StepRecord offsetOnly(EVP_FIT, 11, 0, 0, "0, -1, 1, 1");
  // The same node is fitted again, so the three component rows of the fit before must be removed,
  // not just left without new ones.
  ASSERT_EQ(quor::ApplyFitStep(node.get(), &offsetOnly.r, nullptr), ZQ_OK);
  EXPECT_EQ(RowsOfKind(*node, quor::ComponentRow), 0u);
  EXPECT_EQ(node->Results()[0], 0.0);
  EXPECT_FALSE(Contains(offsetOnly.Report(), " Model: "));
}

TEST(FitProfileModes, ParamagneticIonsInBothRelaxationKinds) {
  // The mode's start values with q and tau_R changed: the fit must take the model there.
  const double start[10] = {0, 2.0, 2.7e-10, 1000.0, 1e10, 1e-7, 1e-9, 1e-10, 1e-9, 1e-10};
  double truth[10];
  std::copy(start, start + 10, truth);
  truth[1] = 1.2;
  truth[7] = 3e-10;
  const Values x = Frequencies(30);
  // Each relaxation kind gets its own node and its own data, so the second fit does not start from
  // results of the first.
  for (const u64 kind : {u64{1}, u64{2}}) {
    SCOPED_TRACE(kind);
    // The kind sits in the low bits of the selector: 0xB1 for kind 1 and 0xB2 for kind 2.
    const u64 selector = 0xB0 | kind;
    auto rate = [selector](const double* p, double f) {
      return quor::ParamagneticIonRate(f, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                                       p[8], p[9]);
    };
    auto node = ProfileNode(x, [&](double f) { return rate(truth, f); });
    // The distance of the start curve from the true one is the yardstick: the fit must bring it
    // below 1 %. It has to be above 0, or the limit could not be met by any fit.
    double startSquares = 0;
    for (const double f : x) startSquares += std::pow(rate(start, f) - rate(truth, f), 2);
    const double startRms = std::sqrt(startSquares / x.size());
    ASSERT_GT(startRms, 0.0);
    StepRecord r(EVP_FIT, 10, 0, 0, kind == 1 ? "" : "0, -1, 2");
    ASSERT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_OK);
    double squares = 0;
    // The curves are compared, not the ten parameters, so the fit may reach the same rates with
    // other values.
    for (const double f : x) squares += std::pow(rate(node->Results(), f) - rate(truth, f), 2);
    EXPECT_LT(std::sqrt(squares / x.size()), 0.01 * startRms);
    EXPECT_EQ(node->Results()[0], 0.0) << "the offset is held";
    const Values fit = RowOfKind(*node, quor::FitRow);
    // The fit row must be the model at the stored result values, which ties the ten values to the
    // order of the arguments of ParamagneticIonRate.
    for (u64 i = 0; i < x.size(); ++i)
      EXPECT_NEAR(fit[i], rate(node->Results(), x[i]), 1e-9 * std::fabs(fit[i])) << i;
    EXPECT_TRUE(Contains(r.Report(), " Model: Paramagnetic ions\n offset = "));
  }
}

}  // namespace evaluation_steps_fits_fit_profile_modes_test
}  // namespace quor_test
