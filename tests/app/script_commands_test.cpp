// The evaluation commands: scripts (ZQ_CMD_RUN_SCRIPT), the data set's own script
// (ZQ_CMD_RUN_DATA_SET_SCRIPT) and single steps (ZQ_CMD_RUN_EVP) run on undo versions of a loaded
// data set, and undo (ZQ_CMD_UNDO).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/printf.h"
#include "quor/status.h"

namespace quor_test {
namespace app_script_commands_test {

constexpr unsigned kBlocks = 16;

// Zones of 16 blocks of 16 points: logarithmic delays, linear delays, and logarithmic delays
// whose first is the larger.
std::vector<SignalZone> ThreeZones() {
  SignalZone log_zone;
  log_zone.nblk = kBlocks;
  SignalZone lin_zone = log_zone;
  lin_zone.zone = 2;
  lin_zone.log_grid = false;
  lin_zone.bini_s = 0.01;
  lin_zone.bend_s = 0.5;
  lin_zone.r1 = 3.0;
  SignalZone falling = log_zone;
  falling.zone = 3;
  falling.bini_s = 2.0;
  falling.bend_s = 2e-3;
  falling.amplitude = 40.0;
  return {log_zone, lin_zone, falling};
}

double Mean(const SignalZone& z, unsigned k, bool imag) {
  double sum = 0;
  for (unsigned i = 0; i < z.bs; ++i) sum += imag ? z.Imag(k, i) : z.Real(k, i);
  return sum / z.bs;
}

using ScriptCommands = ScriptCommandTest;

TEST_F(ScriptCommands, QArrayMakesTheRelaxationCurveOfEveryZone) {
  const std::vector<SignalZone> zones = ThreeZones();
  Load(zones);
  Run("# QArray, 1, 0, 1, , 0, 15,");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_RESULT_READY, ZQ_NOTE_RESULT_READY,
                   ZQ_NOTE_RESULT_READY, ZQ_NOTE_STEP_REPORT, ZQ_NOTE_COMMAND_ENDED}));
  std::string lines;
  for (int z = 0; z < 3; ++z) lines += " Channel: Real\n Average in [0, 15]\n";
  EXPECT_EQ(reports, (std::vector<std::string>{"#QARRAY: completed\n" + lines + "\n"}));
  EXPECT_EQ(ChainLength(Root()), 1u);
  for (u64 z = 0; z < 3; ++z) {
    SCOPED_TRACE(z);
    const SignalZone& zone = zones[z];
    const cZqData& node = *Root()->GetChild(z);
    ASSERT_EQ(node.Rows(), 3u);
    ASSERT_EQ(node.Points(), kBlocks);
    const double lo = std::min(zone.bini_s, zone.bend_s), hi = std::max(zone.bini_s, zone.bend_s);
    const bool backwards = zone.bini_s > zone.bend_s;
    for (unsigned k = 0; k < kBlocks; ++k) {
      SCOPED_TRACE(k);
      const double t = k / (kBlocks - 1.0);
      const double x = zone.log_grid ? lo * std::pow(hi / lo, t) : lo + t * (hi - lo);
      EXPECT_NEAR(node.GetRow(0)[k], x, 1e-13 * hi);
      // Read from the last block when the first delay is the larger: the curve ascends in x.
      const unsigned block = backwards ? kBlocks - 1 - k : k;
      EXPECT_NEAR(zone.Delay(block), x, 1e-13 * hi);
      const double scale = zone.amplitude * 1e-13;
      EXPECT_NEAR(node.GetRow(1)[k], Mean(zone, block, false), scale);
      EXPECT_NEAR(node.GetRow(2)[k], Mean(zone, block, true), scale);
    }
  }
}

TEST_F(ScriptCommands, OtherMeasuresOfTheBlocks) {
  const std::vector<SignalZone> zones = ThreeZones();
  Load(zones);
  // Maximum over points 2 .. 9 and the sum over 0 .. 15, both channels.
  struct Case {
    const char* script;
    double (*expected)(const SignalZone&, unsigned k, bool imag);
  };
  const Case cases[] = {
      {"# QArray, 2, 0, 1, , 2, 9",
       [](const SignalZone& z, unsigned k, bool imag) {
         double m = -INFINITY;
         for (unsigned i = 2; i <= 9; ++i) m = std::max(m, imag ? z.Imag(k, i) : z.Real(k, i));
         return m;
       }},
      {"# QArray, 3, 0, 1, , 0, 15",
       [](const SignalZone& z, unsigned k, bool imag) { return Mean(z, k, imag) * z.bs; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Run(c.script);
    ASSERT_EQ(host.app->status, ZQ_OK);
    for (u64 z = 0; z < 3; ++z) {
      const bool backwards = zones[z].bini_s > zones[z].bend_s;
      for (unsigned k = 0; k < kBlocks; ++k) {
        const unsigned block = backwards ? kBlocks - 1 - k : k;
        const cZqData& node = *Root()->GetChild(z);
        EXPECT_NEAR(node.GetRow(1)[k], c.expected(zones[z], block, false), 1e-10);
        EXPECT_NEAR(node.GetRow(2)[k], c.expected(zones[z], block, true), 1e-10);
      }
    }
  }
}

TEST_F(ScriptCommands, QuantifyReportsEveryBlock) {
  const std::vector<SignalZone> zones = ThreeZones();
  Load(zones);
  Run("# Quantify, 1, 256, 0, , 4, 11");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(quantities.size(), 3u * kBlocks);
  std::string lines;
  for (u64 z = 0; z < 3; ++z)
    for (unsigned k = 0; k < kBlocks; ++k) {
      double sum = 0;
      for (unsigned i = 4; i <= 11; ++i) sum += zones[z].Real(k, i);
      EXPECT_NEAR(quantities[z * kBlocks + k], sum / 8, 1e-10);
      char line[64];
      SprintfToBufferA(line, sizeof line, " Average in [4, 11]\n Real: %g\n",
                       quantities[z * kBlocks + k]);
      lines += line;
    }
  EXPECT_EQ(reports, (std::vector<std::string>{"#QUANTIFY: completed\n" + lines + "\n"}));
}

// Curves of polynomial blocks, in a data set made here: the extrapolations to 0 are exact.
TEST_F(ScriptCommands, ExtrapolationsOfPolynomialBlocksAreExact) {
  auto* data_set = new cZqData(0);
  auto* zone = new cZqData(0);
  zone->parameters.Append("BINI", "1", nullptr);
  zone->parameters.Append("BEND", "3", nullptr);
  zone->parameters.Append("BGRD", "LIN", nullptr);
  for (int k = 1; k <= 3; ++k) {
    // a + b x + c x^2 at x = 0.2 + 0.1 i, a = k.
    std::vector<double> x(10), re(10), im(10);
    for (int i = 0; i < 10; ++i) {
      x[i] = 0.2 + 0.1 * i;
      re[i] = k - 2.0 * x[i] + 0.5 * x[i] * x[i];
      im[i] = -k + x[i] * x[i];
    }
    auto* block = new cZqData(0);
    block->AppendRow(x.data(), 10, nullptr);
    block->AppendRow(re.data(), 10, nullptr);
    block->AppendRow(im.data(), 10, nullptr);
    zone->AppendChild(block);
  }
  data_set->AppendChild(zone);
  host.app->dataRoot = data_set;
  for (const char* script : {"# QArray, 4, 0, 1, , 0, 9, 2", "# QArray, 5, 0, 1, , 1, 8, 2"}) {
    SCOPED_TRACE(script);
    Run(script);
    ASSERT_EQ(host.app->status, ZQ_OK);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Root()->GetChild(0)->GetRow(1)[k], k + 1.0, 1e-11);
      EXPECT_NEAR(Root()->GetChild(0)->GetRow(2)[k], -(k + 1.0), 1e-11);
      EXPECT_NEAR(Root()->GetChild(0)->GetRow(0)[k], k + 1.0, 1e-15);
    }
  }
}

TEST_F(ScriptCommands, TheDefaultScriptRunsQuietly) {
  Load(ThreeZones());
  host.Send(ZQ_CMD_RUN_DATA_SET_SCRIPT, 1234);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  EXPECT_EQ(host.app->argument, 1234u);  // the host's argument is ignored and put back
  // An empty text runs the data set's own script too.
  Run("");
  EXPECT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(Root()->EditInfo()->evaluation_script.Set("# Report, 1, 0, 0z0b0"), ZQ_OK);
  Forget();
  host.Send(ZQ_CMD_RUN_DATA_SET_SCRIPT);
  EXPECT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind(
                "#REPORT: completed\n Zone: 1\n Block: 1\n Channels: 3\n Points: 16\n 0\t", 0),
            0u);
}

struct BadScript {
  const char* what;
  const char* script;
  StatusCode status;
  const char* report;  // the last step report; null: none was sent
};

TEST_F(ScriptCommands, FailedScriptsLeaveTheDataAsTheyWere) {
  std::vector<SignalZone> zones = ThreeZones();
  zones[2].nblk = 1;
  const BadScript cases[] = {
      {"no section", "QArray, 1, 0, 1, , 0, 15", ZQ_MISSING_SCRIPT, nullptr},
      {"unknown step", "# Frobnicate, 1, 0, 0", ZQ_UNKNOWN_PROCEDURE_MODE,
       "#\n Error: Unknown evaluation procedure mode\n Stop evaluation\n Unknown step: "
       "FROBNICATE\n\n"},
      {"illegal mode", "# Quantify, 6, 0, 0, , 0, 15", ZQ_ILLEGAL_MODE,
       "#QUANTIFY\n Error: Illegal mode\n Stop evaluation\n\n"},
      {"a zone of one block", "# QArray, 1, 0, 1, , 0, 15", ZQ_ILLEGAL_DATA,
       "#QARRAY\n Error: Illegal data\n Stop evaluation\n Channel: Real\n Average in [0, 15]\n"
       " Channel: Real\n Average in [0, 15]\n\n"},
      {"the second step", "# QArray, 1, 0, 1z0, , 0, 15\n#Dosy, 1, 0, 0", ZQ_ILLEGAL_PARAMETERS,
       "#DOSY\n Error: Illegal parameters\n Stop evaluation\n\n"},
  };
  Load(zones);
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.what);
    RunFailing(c.script, c.status);
    if (c.report) {
      ASSERT_FALSE(reports.empty());
      EXPECT_EQ(reports.back(), c.report);
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
  // The second step's failure keeps the first step's change when undo is off.
  host.app->flags |= ZQ_APP_NO_UNDO;
  Run(cases[4].script);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_PARAMETERS);
  ASSERT_EQ(Root()->GetChild(0)->Points(), kBlocks);
  EXPECT_NEAR(Root()->GetChild(0)->GetRow(1)[0], Mean(zones[0], 0, false), 1e-10);
  EXPECT_EQ(ChainLength(Root()), 0u);
}

TEST_F(ScriptCommands, UnknownStepNames) {
  // A name of no step with a mode other than 0 fails with "Unknown evaluation procedure mode"
  // whatever its target, and the data are taken back; with mode 0 the line is skipped like any
  // line of mode 0; a known step on a zone the data lack keeps its own failure.
  const std::string unknown = "#\n Error: Unknown evaluation procedure mode\n Stop evaluation\n";
  const std::string curve = "#QARRAY: completed\n Channel: Real\n Average in [0, 15]\n\n";
  struct Case {
    const char* what;
    const char* script;
    StatusCode status;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"on the data set",
       "# Frobnicate, 1, 0, 2",
       ZQ_UNKNOWN_PROCEDURE_MODE,
       {unknown + " Unknown step: FROBNICATE\n\n"}},
      {"mode 3 on a block",
       "# Expofit, 3, 0, 0z1b3",
       ZQ_UNKNOWN_PROCEDURE_MODE,
       {unknown + " Unknown step: EXPOFIT\n\n"}},
      {"after a step that ran",
       "# QArray, 1, 0, 1z0, , 0, 15\n# Frobnicate, 2, 0, 1",
       ZQ_UNKNOWN_PROCEDURE_MODE,
       {curve, unknown + " Unknown step: FROBNICATE\n\n"}},
      {"a known step on zone 5 of three",
       "# QArray, 1, 0, 1z5, , 0, 15",
       ZQ_MISSING_DATA_OBJECT,
       {"#QARRAY\n Error: Missing cZqData object\n Stop evaluation\n"
        " Target 1z5: no zone 5 in 3 zones\n\n"}},
      // Last: a run that succeeds keeps a version for undo.
      {"mode 0, skipped", "# Frobnicate, 0, 0, 1\n# QArray, 1, 0, 1z0, , 0, 15", ZQ_OK, {curve}},
  };
  Load(ThreeZones());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.status == ZQ_OK) {
      Forget();
      Run(c.script);
      EXPECT_EQ(host.app->status, ZQ_OK);
    } else {
      RunFailing(c.script, c.status);
    }
    EXPECT_EQ(reports, c.reports);
  }
}

TEST_F(ScriptCommands, UndoTakesBackOneGoodEvaluationAtATime) {
  Load(ThreeZones());
  const cZqData loaded(*Root());
  Run("# QArray, 1, 0, 1z0, , 0, 15");
  ASSERT_EQ(host.app->status, ZQ_OK);
  const cZqData after_first(*Root());
  Run("# QArray, 2, 0, 1, , 0, 15");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(ChainLength(Root()), 2u);
  Forget();
  EXPECT_EQ(host.Send(ZQ_CMD_UNDO)->result, 1u);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_VERSION_RESTORED, ZQ_NOTE_COMMAND_ENDED}));
  ExpectSameContent(*Root(), after_first);
  EXPECT_EQ(host.Send(ZQ_CMD_UNDO)->result, 1u);
  ExpectSameContent(*Root(), loaded);
  Forget();
  EXPECT_EQ(host.Send(ZQ_CMD_UNDO)->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  ExpectSameContent(*Root(), loaded);
}

TEST_F(ScriptCommands, SingleStepsFromTheHostsRecord) {
  const std::vector<SignalZone> zones = ThreeZones();
  Load(zones);
  EXPECT_EQ(host.Send(ZQ_CMD_RUN_EVP)->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ChainLength(Root()), 0u);
  EvpRecord record;
  EvpRecordInit(&record);
  record.stepId = EVP_QUANTIFY;
  record.mode = 2;
  record.flags = EVP_NO_SECOND_VALUE;
  record.zoneIndex = 1;
  record.blockIndex = 3;
  Forget();
  host.Send(ZQ_CMD_RUN_EVP, &record);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_RESULT_READY, ZQ_NOTE_STEP_REPORT,
                                 ZQ_NOTE_COMMAND_ENDED}));
  double largest = -INFINITY;
  for (unsigned i = 0; i < zones[1].bs; ++i) largest = std::max(largest, zones[1].Real(3, i));
  EXPECT_EQ(record.quantity, largest);
  EXPECT_EQ(ChainLength(Root()), 1u);
  EXPECT_EQ(record.report, nullptr);  // handed to the host and released
  record.mode = 9;
  host.Send(ZQ_CMD_RUN_EVP, &record);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_MODE);
  EXPECT_EQ(ChainLength(Root()), 1u);
}

TEST_F(ScriptCommands, WithoutDataOrWithoutRoomForACopy) {
  for (u32 code : {ZQ_CMD_RUN_EVP, ZQ_CMD_RUN_DATA_SET_SCRIPT, ZQ_CMD_RUN_SCRIPT}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(host.Send(code, "# Report, 1")->status, ZQ_MISSING_INPUT);
  }
  EXPECT_EQ(host.Send(ZQ_CMD_UNDO)->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);

  Load(ThreeZones());
  // A value, not a copy of the data set: a copy would share the block the step writes, and
  // without memory the block could not be made the data set's own.
  const cZqData& first_block = *Root()->GetChild(0)->GetChild(0);
  const double value_before = first_block.GetRow(1)[15];
  {
    // No undo copy can be made: nothing runs.
    AllocationBudget budget(0);
    Run("# Quantify, 1, 0, 0, , 0, 15");
    EXPECT_EQ(host.app->status, ZQ_NO_MEMORY);
    EXPECT_TRUE(reports.empty());
    // Without undo the step runs on the data set itself.
    host.app->flags |= ZQ_APP_NO_UNDO;
    Run("# Quantify, 1, 32, 0z0b0, , 0, 15");
    EXPECT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(reports.size(), 1u);
  }
  EXPECT_EQ(ChainLength(Root()), 0u);
  const double mean = Root()->GetChild(0)->GetChild(0)->GetRow(1)[0];
  EXPECT_EQ(Root()->GetChild(0)->GetChild(0)->GetRow(1)[15], mean);  // overwritten
  EXPECT_NE(value_before, mean);
}

}  // namespace app_script_commands_test
}  // namespace quor_test
