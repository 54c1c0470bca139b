// The FIT step through the command entry: relaxation rates of every zone of a loaded Stelar
// file of a pre-polarised experiment, a host's fit callback with a single step (ZQ_CMD_RUN_EVP),
// and refused fits that leave the data as they were (ZQ_CMD_RUN_SCRIPT).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "evaluation/steps/fits/fit.h"
#include "quor/evaluation.h"
#include "quor/fits.h"
#include "quor/printf.h"
#include "quor/status.h"
#include "recovery_zones.h"
#include "stelar_session.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_fit_step_commands_test {

constexpr unsigned kZones = kRecoveryZones;
constexpr unsigned kBlocks = 16;

double R1(double nu) { return RecoveryRate(nu); }

std::string Format(const char* format, double a) {
  char text[256];
  SprintfToBufferA(text, sizeof text, format, a);
  return text;
}

std::string Format(const char* format, double a, double b, double c) {
  char text[256];
  SprintfToBufferA(text, sizeof text, format, a, b, c);
  return text;
}

class FitCommands : public StelarSession {
 protected:
  RecordingHost boxes;
};

TEST_F(FitCommands, RelaxationRateOfEveryZone) {
  const std::vector<SignalZone> zones = RecoveryZones();
  Load(zones);
  Run("# QArray, 1, 0, 1, , 0, 15,\n# Fit, 3, 0, 1, , 0, -1, 1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(reports.size(), 2u);
  std::string lines;
  for (unsigned z = 0; z < kZones; ++z) {
    SCOPED_TRACE(z);
    const SignalZone& zone = zones[z];
    const cZqData& node = *Root()->GetChild(z);
    const double r1 = R1(zone.field_mhz);
    EXPECT_EQ(node.Results()[0], 1.0);
    EXPECT_NEAR(node.Results()[2], r1, 0.01 * r1);
    // The curve is the mean of the block's 16 points: its plateau is the amplitude times the
    // mean of the transverse decay over them, reached from zero.
    double decay = 0;
    for (unsigned i = 0; i < 16; ++i) decay += std::exp(-zone.Time(i) * zone.r2) / 16;
    const double plateau = zone.amplitude * decay;
    EXPECT_NEAR(node.Results()[1], plateau, 0.01 * plateau);
    const cZqData* result = node.LinkedResult();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->Points(), 1u);
    EXPECT_EQ(result->GetRow(0)[0], node.Results()[2]);
    const double amplitude = result->GetRow(1)[0];
    EXPECT_NEAR(amplitude, -plateau, 0.01 * plateau);
    // The fit row comes last, of kind 2, the fitted model at every delay.
    ASSERT_EQ(node.Rows(), 4u);
    EXPECT_EQ(node.RowKinds()[3], 2u);
    double squares = 0;
    for (unsigned k = 0; k < kBlocks; ++k) {
      const double tau = node.GetRow(0)[k];
      const double model = node.Results()[1] + amplitude * std::exp(-node.Results()[2] * tau);
      EXPECT_NEAR(node.GetRow(3)[k], model, 1e-6 * plateau);
      const double r = node.GetRow(3)[k] - node.GetRow(1)[k];
      squares += r * r;
    }
    const double s = 100.0 / amplitude;
    lines += " Mode: Multiexponential\n Components Preset: 1\n Weights[%],  Rates[1/s], T[s]:\n";
    lines +=
        Format(" %9.3g, %9.5g, %9.5g\n", amplitude * s, node.Results()[2], 1 / node.Results()[2]);
    lines += Format(" Weights scale factor: %10.4g\n", 1 / s);
    lines += Format(" Offset estimate: %10.4g\n", node.Results()[1]);
    lines += Format(" RMS of residues: %10.4g\n", std::sqrt(squares / kBlocks));
  }
  EXPECT_EQ(reports[1], "#FIT: completed\n" + lines + "\n");
  // A window: the fit row is undefined outside it.
  Run("# Fit, 3, 0, 1, , 3, 12, 1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  for (unsigned z = 0; z < kZones; ++z) {
    const cZqData& node = *Root()->GetChild(z);
    ASSERT_EQ(node.Rows(), 4u);
    for (unsigned k = 0; k < kBlocks; ++k)
      EXPECT_EQ(std::isnan(node.GetRow(3)[k]), k < 3 || k > 12) << z << " " << k;
  }
}

std::vector<u32> g_events;
u32 KeepEvent(FitMinimizer*, u32 event) {
  g_events.push_back(event);
  return 0;
}

TEST_F(FitCommands, TheHostsCallbackFollowsTheMultiExponentialFit) {
  Load(RecoveryZones());
  Run("# QArray, 1, 0, 1, , 0, 15");
  ASSERT_EQ(host.app->status, ZQ_OK);
  char parameters[] = "0, 15, 1";
  EvpRecord record;
  EvpRecordInit(&record);
  record.stepId = EVP_FIT;
  record.mode = 3;
  record.targetLevel = 1;
  record.zoneIndex = 4;
  record.parameters = parameters;
  record.fitOptions = reinterpret_cast<void*>(&KeepEvent);
  g_events.clear();
  Forget();
  host.Send(ZQ_CMD_RUN_EVP, &record);
  record.parameters = nullptr;
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_RESULT_READY, ZQ_NOTE_STEP_REPORT,
                                 ZQ_NOTE_COMMAND_ENDED}));
  // Every run of the search, one for each start the fit tries: a start event, new values and
  // new best values, an end event.
  ASSERT_GE(g_events.size(), 3u);
  EXPECT_EQ(g_events.front(), 61u);
  EXPECT_EQ(g_events.back(), 64u);
  u64 every = 0, best = 0, runs = 0;
  bool running = false;
  for (u64 i = 0; i < g_events.size(); ++i) {
    const u32 e = g_events[i];
    if (e == 61 || e == 64) {
      EXPECT_EQ(running, e == 64) << i;
      running = e == 61;
      runs += e == 64;
      continue;
    }
    EXPECT_TRUE(running && (e == 62 || e == 63)) << i << ": " << e;
    every += e == 62;
    best += e == 63;
  }
  EXPECT_GE(runs, 1u);
  EXPECT_GT(every, 0u);
  EXPECT_GT(best, 0u);
  // Only the fitted zone changed.
  EXPECT_EQ(Root()->GetChild(4)->Rows(), 4u);
  EXPECT_EQ(Root()->GetChild(3)->Rows(), 3u);
}

TEST_F(FitCommands, RefusedFitsLeaveTheDataAsTheyWere) {
  struct Case {
    const char* what;
    std::string script;
    StatusCode status;
    const char* line = "";  // the step's own report line
  };
  // One past the last mode of the table.
  const std::string unknown = std::to_string(static_cast<u64>(quor::FitStepMode::End));
  const Case cases[] = {
      {"an unknown mode", "# Fit, " + unknown + ", 0, 1", ZQ_UNKNOWN_PROCEDURE_MODE},
      {"a polynomial without degree", "# Fit, 2, 0, 1, , 0, 15", ZQ_MISSING_PARAMETERS},
      {"three points", "# Fit, 3, 0, 1, , 4, 6, 1", ZQ_WINDOW_TOO_SMALL,
       " Zone 1: 3 points to fit, 4 needed for 3 free parameters\n"},
      {"19 components", "# Fit, 3, 0, 1, , 0, 15, 19", ZQ_ILLEGAL_PARAMETERS},
      {"complex oscillations on two rows", "# Fit, 4, 0, 1z1", ZQ_ILLEGAL_DATA_SIZE},
      {"a node of one row", "# Fit, 1, 0, 1z2", ZQ_ILLEGAL_DATA_SIZE},
  };
  Load(RecoveryZones());
  Run("# QArray, 1, 0, 1, , 0, 15");
  ASSERT_EQ(host.app->status, ZQ_OK);
  // Zone 1 without its imaginary channel, zone 2 with its abscissae alone.
  for (u64 z : {1, 2}) {
    cZqData& zone = *Root()->GetChild(z);
    const std::vector<real> x(zone.GetRow(0), zone.GetRow(0) + zone.Points());
    const std::vector<real> y(zone.GetRow(1), zone.GetRow(1) + zone.Points());
    zone.ClearMatrix();
    zone.AppendRow(x.data(), x.size(), nullptr);
    if (z == 1) zone.AppendRow(y.data(), y.size(), nullptr);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cZqData before(*Root());
    Forget();
    boxes.messages.clear();
    Run(c.script.c_str());
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes().back(), static_cast<u32>(ZQ_NOTE_COMMAND_FAILED));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "#FIT\n Error: " + std::string(ZqErrorStringA(c.status)) +
                              "\n Stop evaluation\n" + c.line + "\n");
    if (c.status == ZQ_MISSING_PARAMETERS) {
      ASSERT_EQ(boxes.messages.size(), 1u);
      EXPECT_EQ(boxes.messages[0].kind, ZQ_MESSAGE_ERROR);
      EXPECT_EQ(boxes.messages[0].text, "Missing polynomial degree.");
    } else {
      EXPECT_TRUE(boxes.messages.empty());
    }
    ExpectSameContent(*Root(), before);
  }
}

}  // namespace app_fit_step_commands_test
}  // namespace quor_test
