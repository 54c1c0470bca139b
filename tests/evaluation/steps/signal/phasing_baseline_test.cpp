// PHASING and BASELINE: the phase of a rotated Lorentzian line, magnitude and power, the
// ablative baseline of a flat offset, and the refused modes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace evaluation_steps_signal_phasing_baseline_test {

// A complex Lorentzian line 1 / (w + i (k - k0)) of n points rotated by e^{i ph0}.
std::unique_ptr<cZqData> RotatedLine(u64 n, double k0, double w, double ph0) {
  Values re(n), im(n);
  for (u64 k = 0; k < n; ++k) {
    const double d = double(k) - k0, q = w * w + d * d;
    const double a = w / q, b = -d / q;  // absorption and dispersion
    re[k] = a * std::cos(ph0) - b * std::sin(ph0);
    im[k] = a * std::sin(ph0) + b * std::cos(ph0);
  }
  return std::unique_ptr<cZqData>(NewSignalNode(Table(n, [](double i) { return i; }), re, im));
}

TEST(Phasing, AutomaticPhaseRestoresTheAbsorptionLine) {
  for (double ph0 : {0.7, -1.2, 2.5}) {
    SCOPED_TRACE(ph0);
    auto node = RotatedLine(256, 100.0, 3.0, ph0);
    StepRecord r(EVP_PHASING, 1, 0, 0);
    ASSERT_EQ(quor::EvpPhasingPrepare(node.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(quor::EvpPhasing(node.get(), &r.r, nullptr), ZQ_OK);
    // The peak of the absorption w / (w^2 + d^2) is 1 / w at k0; the automatic phases (most
    // positive, least negative real parts over a line cut off asymmetrically) leave it within
    // 0.1 rad of the pure absorption.
    const double re = node->GetRow(1)[100], im = node->GetRow(2)[100];
    EXPECT_NEAR(std::hypot(re, im), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(std::atan2(im, re), 0.0, 0.1);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Phasing, MagnitudePowerAndModesWithoutEffect) {
  struct Case {
    u64 mode;
    double re0, re1;  // the real channel afterwards
  };
  // Points (3, 4) and (-5, 12): magnitudes 5 and 13, powers 25 and 169.
  const Case cases[] = {{2, 5, 13}, {3, 25, 169}, {4, 3, -5}, {0, 3, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::unique_ptr<cZqData> node(NewSignalNode({0, 1}, {3, -5}, {4, 12}));
    StepRecord r(EVP_PHASING, c.mode, 0, 0);
    ASSERT_EQ(quor::EvpPhasingPrepare(node.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(quor::EvpPhasing(node.get(), &r.r, nullptr), ZQ_OK);
    EXPECT_EQ(Row(*node, 1), (Values{c.re0, c.re1}));
    EXPECT_EQ(Row(*node, 2), (Values{4, 12}));
  }
}

TEST(Baseline, AblativeBaselineOfAFlatOffsetIsTheOffset) {
  const u64 n = 512;
  std::unique_ptr<cZqData> node(
      NewSignalNode(Table(n, [](double i) { return i; }), Values(n, 5.0), Values(n, 1.0)));
  StepRecord r(EVP_BASELINE, 1, 0, 0);
  ASSERT_EQ(quor::EvpBaselinePrepare(node.get(), &r.r, nullptr), ZQ_OK);
  ASSERT_EQ(quor::EvpBaseline(node.get(), &r.r, nullptr), ZQ_OK);
  for (u64 i = 0; i < n; ++i) ASSERT_NEAR(node->GetRow(1)[i], 0.0, 1e-12) << i;
  EXPECT_EQ(Row(*node, 2), Values(n, 1.0));
  EXPECT_EQ(r.Report(), " Mode: Ablative\n");
  EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
}

TEST(Baseline, RefusedModesChangeNothing) {
  struct Case {
    u64 mode;
    StatusCode status;
    const char* message;
    const char* report;
  };
  const Case cases[] = {
      {2, ZQ_NOT_IMPLEMENTED, "PcBc correction is temporarily disabled", " Mode: PcBc\n"},
      {3, ZQ_UNKNOWN_PROCEDURE_MODE, "Baseline correction:\nUnknown EVP mode", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingHost host;
    std::unique_ptr<cZqData> node(NewSignalNode({0, 1, 2}, {1, 2, 3}, {4, 5, 6}));
    StepRecord r(EVP_BASELINE, c.mode, 0, 0);
    EXPECT_EQ(quor::EvpBaselinePrepare(node.get(), &r.r, nullptr), c.status);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.message);
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    EXPECT_EQ(Row(*node, 1), (Values{1, 2, 3}));
    EXPECT_EQ(Row(*node, 2), (Values{4, 5, 6}));
  }
}

}  // namespace evaluation_steps_signal_phasing_baseline_test
}  // namespace quor_test
