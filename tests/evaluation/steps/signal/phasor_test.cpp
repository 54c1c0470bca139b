// PHASOR: a given phase removed from every point, a fitted linear phase removed from a rotating
// signal, and the per-block table of the fitted values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"

namespace quor_test {
namespace evaluation_steps_signal_phasor_test {

TEST(Phasor, ManualPhaseOfMinus90Degrees) {
  // p0 = 90: every point turns by -90 degrees, (1, 0) to (0, -1) and (0, 2) to (2, 0).
  std::unique_ptr<cZqData> node(NewSignalNode({0, 1, 2}, {1, 0, 3}, {0, 2, 4}));
  StepRecord r(EVP_PHASOR, 2, 0, 0, "90, 0, 0");
  ASSERT_EQ(quor::EvpPhasorPrepare(node.get(), &r.r, nullptr), ZQ_OK);
  ASSERT_EQ(quor::EvpPhasor(node.get(), &r.r, nullptr), ZQ_OK);
  const Values re = Row(*node, 1), im = Row(*node, 2);
  const double want_re[] = {0, 2, 4}, want_im[] = {-1, 0, -3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(re[i], want_re[i], 1e-15) << i;
    EXPECT_NEAR(im[i], want_im[i], 1e-15) << i;
  }
  EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
}

TEST(Phasor, FittedLinearPhaseIsRemovedAndTabulated) {
  // Three blocks e^{i (phi + w t)} with t = 1e-3 j s: the fit of two coefficients finds the
  // receiver phase phi and the offset w / 2 pi; removing them leaves (1, 0) everywhere.
  const double pi = std::acos(-1.0), dt = 1e-3;
  const double phases[] = {0.3, -0.8, 1.1}, offsets_hz[] = {5.0, -12.0, 20.0};
  cZqData zone(0);
  for (int b = 0; b < 3; ++b) {
    const double phi = phases[b], w = 2 * pi * offsets_hz[b];
    ASSERT_EQ(zone.AppendChild(
                  NewSignalNode(Table(64, [dt](double j) { return dt * j; }),
                                Table(64, [=](double j) { return std::cos(phi + w * dt * j); }),
                                Table(64, [=](double j) { return std::sin(phi + w * dt * j); }))),
              ZQ_OK);
  }
  StepRecord r(EVP_PHASOR, 1, EVP_ON_CHILDREN, 1, "0, 63, 2");
  for (int b = 0; b < 3; ++b) {
    cZqData* block = zone.GetChild(b);
    ASSERT_EQ(quor::EvpPhasorPrepare(block, &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(quor::EvpPhasor(block, &r.r, nullptr), ZQ_OK);
    for (u64 j = 0; j < 64; ++j) {
      ASSERT_NEAR(block->GetRow(1)[j], 1.0, 1e-9) << b << " " << j;
      ASSERT_NEAR(block->GetRow(2)[j], 0.0, 1e-9) << b << " " << j;
    }
  }
  // One head, then a row per block: phase in degrees, offset in Hz.
  const std::string report = r.Report();
  const std::string head =
      " Mode: Auto\n Phase fitted from point 0 to 63\n Coefficients: 2\n Block\tReceiver "
      "[\xB0]\tOffset [Hz]\tDrift [Hz/s]\n";
  ASSERT_EQ(report.substr(0, head.size()), head);
  std::string rows = report.substr(head.size());
  for (int b = 0; b < 3; ++b) {
    unsigned long long index;
    double degrees, hz;
    ASSERT_EQ(std::sscanf(rows.c_str(), " %llu\t%lf \t%lf", &index, &degrees, &hz), 3) << rows;
    EXPECT_EQ(index, unsigned(b));
    EXPECT_NEAR(degrees, phases[b] * 180 / pi, 1e-4);
    EXPECT_NEAR(hz, offsets_hz[b], 1e-4);
    rows = rows.substr(rows.find('\n') + 1);
  }
  EXPECT_EQ(rows, "");
}

TEST(Phasor, NoCoefficientsAndUnknownModes) {
  std::unique_ptr<cZqData> node(NewSignalNode({0, 1}, {1, 2}, {3, 4}));
  StepRecord none(EVP_PHASOR, 1, 0, 0, "0, 1, 0");
  EXPECT_EQ(quor::EvpPhasorPrepare(node.get(), &none.r, nullptr), ZQ_OK);
  EXPECT_EQ(quor::EvpPhasor(node.get(), &none.r, nullptr), ZQ_MISSING_INPUT);
  StepRecord missing(EVP_PHASOR, 1, 0, 0, "0, 1");
  EXPECT_EQ(quor::EvpPhasorPrepare(node.get(), &missing.r, nullptr), ZQ_WRONG_INPUT_FORMAT);
  StepRecord wide(EVP_PHASOR, 1, 0, 0, "0, 1, 3");
  EXPECT_EQ(quor::EvpPhasorPrepare(node.get(), &wide.r, nullptr), ZQ_ILLEGAL_ARGUMENT);
  StepRecord mode3(EVP_PHASOR, 3, 0, 0, "0, 1, 1");
  EXPECT_EQ(quor::EvpPhasorPrepare(node.get(), &mode3.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
  EXPECT_EQ(quor::EvpPhasor(node.get(), &mode3.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
  EXPECT_EQ(Row(*node, 1), (Values{1, 2}));
  EXPECT_EQ(Row(*node, 2), (Values{3, 4}));
}

}  // namespace evaluation_steps_signal_phasor_test
}  // namespace quor_test
