// The targets of script steps run through ZQ_CMD_RUN_SCRIPT: targets the data do not hold, target
// fields with characters left unread and unknown steps fail, name what failed and leave the
// data as they were; the targets scripts write every day still select their nodes; and a long
// report is written with work in proportion to its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app_script_host.h"
#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "evaluation/script/script_work.h"
#include "quor/evaluation.h"
#include "quor/status.h"
#include "support/work_since.h"

namespace quor_test {
namespace app_script_targets_test {

constexpr unsigned kZones = 3;
constexpr unsigned kBlocksPerZone = 16;

// Three zones of 16 blocks of 16 points.
std::vector<SignalZone> Zones() {
  std::vector<SignalZone> zones(kZones);
  for (unsigned z = 0; z < kZones; ++z) {
    zones[z].zone = z + 1;
    zones[z].nblk = kBlocksPerZone;
    zones[z].amplitude = 100.0 * (z + 1);
  }
  return zones;
}

bool HasResultNote(const Codes& codes) {
  return std::find(codes.begin(), codes.end(), u32{ZQ_NOTE_RESULT_READY}) != codes.end();
}

using ScriptTargets = ScriptCommandTest;

struct FailingTarget {
  const char* what;
  const char* script;
  StatusCode status;
  const char* report;  // the failed step's report
  bool evaluates;      // a step before the failing one produced a result
};

TEST_F(ScriptTargets, TargetsTheDataDoNotHoldFailAndNameTheTarget) {
  const FailingTarget cases[] = {
      {"zone 99 of three", "# QArray, 1, 0, 1z99, , 0, 15", ZQ_MISSING_DATA_OBJECT,
       "#QARRAY\n Error: Missing cZqData object\n Stop evaluation\n"
       " Target 1z99: no zone 99 in 3 zones\n\n",
       false},
      {"block 999 of sixteen", "# Quantify, 1, 256, 0z0b999, , 0, 15", ZQ_MISSING_DATA_OBJECT,
       "#QUANTIFY\n Error: Missing cZqData object\n Stop evaluation\n"
       " Target 0z0b999: no block 999 in the 16 blocks of zone 0\n\n",
       false},
      {"block 16 of every zone", "# Quantify, 1, 256, 0b16, , 0, 15", ZQ_MISSING_DATA_OBJECT,
       "#QUANTIFY\n Error: Missing cZqData object\n Stop evaluation\n"
       " Target 0b16: no block 16 in the 16 blocks of zone 0\n\n",
       false},
      {"level 9", "# QArray, 1, 0, 9, , 0, 15", ZQ_MISSING_DATA_OBJECT,
       "#QARRAY\n Error: Missing cZqData object\n Stop evaluation\n"
       " Target 9: no node of level 9\n\n",
       false},
      {"a fit of zone 99", "# Fit, 3, 0, 1z99, , 0, -1", ZQ_MISSING_DATA_OBJECT,
       "#FIT\n Error: Missing cZqData object\n Stop evaluation\n"
       " Target 1z99: no zone 99 in 3 zones\n\n",
       false},
      {"the second step's zone", "# QArray, 1, 0, 1z0, , 0, 15\n# QArray, 1, 0, 1z3, , 0, 15",
       ZQ_MISSING_DATA_OBJECT,
       "#QARRAY\n Error: Missing cZqData object\n Stop evaluation\n"
       " Target 1z3: no zone 3 in 3 zones\n\n",
       true},
      {"an unknown step on a missing target", "# Frobnicate, 1, 0, 1z99", ZQ_UNKNOWN_PROCEDURE_MODE,
       "#\n Error: Unknown evaluation procedure mode\n Stop evaluation\n Unknown step: "
       "FROBNICATE\n\n",
       false},
      {"an upper-case zone letter", "# QArray, 1, 0, 1Z1, , 0, 15", ZQ_ILLEGAL_SCRIPT,
       "#QARRAY\n Error: Missing or illegal script\n Stop evaluation\n"
       " Target 1Z1: cannot read \"Z1\"\n\n",
       false},
      {"a letter of no part", "# QArray, 1, 0, 1x1, , 0, 15", ZQ_ILLEGAL_SCRIPT,
       "#QARRAY\n Error: Missing or illegal script\n Stop evaluation\n"
       " Target 1x1: cannot read \"x1\"\n\n",
       false},
      {"the zone after the block", "# Quantify, 1, 256, b2z1, , 0, 15", ZQ_ILLEGAL_SCRIPT,
       "#QUANTIFY\n Error: Missing or illegal script\n Stop evaluation\n"
       " Target b2z1: cannot read \"z1\"\n\n",
       false},
      {"a zone without a result node", "# Quantify, 1, 256, 1e, , 0, 15", ZQ_MISSING_INPUT,
       "#QUANTIFY\n Error: Missing input data\n Stop evaluation\n"
       " Target 1e: zone 0 has no linked result node\n\n",
       false},
      {"a block without a result node", "# Quantify, 1, 256, 0z1b2e, , 0, 15", ZQ_MISSING_INPUT,
       "#QUANTIFY\n Error: Missing input data\n Stop evaluation\n"
       " Target 0z1b2e: block 2 of zone 1 has no linked result node\n\n",
       false},
  };
  Load(Zones());
  for (const FailingTarget& c : cases) {
    SCOPED_TRACE(c.what);
    RunFailing(c.script, c.status);
    EXPECT_EQ(HasResultNote(host.Codes()), c.evaluates);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.report);
  }
}

// The mean of block k of a zone over all its points, as QUANTIFY mode 1 measures it.
double BlockMean(const SignalZone& zone, unsigned k) {
  double sum = 0;
  for (unsigned i = 0; i < zone.bs; ++i) sum += zone.Real(k, i);
  return sum / zone.bs;
}

TEST_F(ScriptTargets, TheTargetsScriptsWriteStillSelectTheirBlocks) {
  struct Case {
    const char* target;
    std::vector<std::pair<unsigned, unsigned>> blocks;  // (zone, block) in walking order
  };
  auto every_block_of = [](std::vector<unsigned> zones) {
    std::vector<std::pair<unsigned, unsigned>> blocks;
    for (unsigned z : zones)
      for (unsigned k = 0; k < kBlocksPerZone; ++k) blocks.emplace_back(z, k);
    return blocks;
  };
  const Case cases[] = {
      {"0z1b3", {{1, 3}}},
      {" 0 z 2 b 15 ", {{2, 15}}},
      {"0b4", {{0, 4}, {1, 4}, {2, 4}}},
      {"z1", every_block_of({1})},
      {"0", every_block_of({0, 1, 2})},
      {"*", every_block_of({0, 1, 2})},
  };
  const std::vector<SignalZone> zones = Zones();
  Load(zones);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Forget();
    Run(("# Quantify, 1, 256, " + std::string(c.target) + ", , 0, 15").c_str());
    ASSERT_EQ(host.app->status, ZQ_OK);
    ASSERT_EQ(quantities.size(), c.blocks.size());
    for (u64 i = 0; i < c.blocks.size(); ++i) {
      const auto [z, k] = c.blocks[i];
      EXPECT_NEAR(quantities[i], BlockMean(zones[z], k), 1e-9 * zones[z].amplitude);
    }
  }
}

TEST_F(ScriptTargets, EveryZoneOrOneZoneGetsItsCurve) {
  struct Case {
    const char* target;
    std::vector<bool> curves;  // which zones hold a relaxation curve afterwards
  };
  const Case cases[] = {
      {"1", {true, true, true}},
      {"1z2", {false, false, true}},
      {"1 z0", {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Load(Zones());
    Run(("# QArray, 1, 0, " + std::string(c.target) + ", , 0, 15").c_str());
    ASSERT_EQ(host.app->status, ZQ_OK);
    for (unsigned z = 0; z < kZones; ++z)
      EXPECT_EQ(Root()->GetChild(z)->HasMatrix(), c.curves[z]) << "zone " << z;
  }
}

// A node of x = 0 .. n - 1 and a real channel c + x, imaginary channel 0.
cZqData* NewCurve(double c, unsigned n) {
  std::vector<double> x(n), re(n), im(n, 0.0);
  for (unsigned i = 0; i < n; ++i) {
    x[i] = i;
    re[i] = c + i;
  }
  auto* node = new cZqData(0);
  node->AppendRow(x.data(), n, nullptr);
  node->AppendRow(re.data(), n, nullptr);
  node->AppendRow(im.data(), n, nullptr);
  return node;
}

// Zones that hold their curve and no blocks: the data set is one level lower, and the zone
// index still chooses among its zones.
TEST_F(ScriptTargets, ZonesWithoutBlocksAreChosenByTheZoneIndex) {
  auto* data_set = new cZqData(0);
  for (unsigned z = 0; z < kZones; ++z) data_set->AppendChild(NewCurve(10.0 * z, 4));
  host.app->dataRoot = data_set;
  Run("# Quantify, 1, 256, 0z1, , 0, 3");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(quantities, (std::vector<double>{11.5}));  // the mean of 10 + (0, 1, 2, 3)
  Forget();
  Run("# Quantify, 1, 256, 0z5, , 0, 3");
  EXPECT_EQ(host.app->status, ZQ_MISSING_DATA_OBJECT);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "#QUANTIFY\n Error: Missing cZqData object\n Stop evaluation\n"
            " Target 0z5: no zone 5 in 3 zones\n\n");
}

// REPORT over a zone of 8,000 blocks writes a report of 4 MB, one line at a time. Appended in
// place, each byte is written once and moved only when the room doubles (at most once more on
// average), and the framed report is moved once more: the bytes worked on stay within four
// times the report, for 1,000 blocks as for 8,000. When every line measures and copies all that
// was written before it, they grow with the square of the blocks (a thousand times the report).
TEST_F(ScriptTargets, ALongReportGrowsLinearlyWithItsBlocks) {
  constexpr unsigned kBlocks = 8000, kFewBlocks = kBlocks / 8, kPoints = 16;
  constexpr u64 kBytesPerReportByte = 4;
  auto* data_set = new cZqData(0);
  for (const unsigned blocks : {kFewBlocks, kBlocks}) {
    auto* zone = new cZqData(0);
    for (unsigned k = 0; k < blocks; ++k) zone->AppendChild(NewCurve(k, kPoints));
    data_set->AppendChild(zone);
  }
  host.app->dataRoot = data_set;
  host.app->flags |= ZQ_APP_NO_UNDO;  // the report changes nothing
  for (const char* script : {"# Report, 1, 0, 0z0", "# Report, 1, 0, 0z1"}) {
    SCOPED_TRACE(script);
    Forget();
    const WorkSince bytes(quor::g_report_bytes);
    Run(script);
    EXPECT_EQ(host.app->status, ZQ_OK);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GE(bytes.Done(), reports[0].size());
    EXPECT_LE(bytes.Done(), kBytesPerReportByte * reports[0].size());
  }
  ASSERT_EQ(reports.size(), 1u);
  const std::string& report = reports[0];
  EXPECT_GT(report.size(), 4000000u);
  EXPECT_EQ(report.rfind("#REPORT: completed\n Zone: 2\n Channels: 3\n Points: 16\n 0\t0.000000 "
                         "0.000000 0.000000\n 1\t1.000000 1.000000 0.000000\n",
                         0),
            0u);
  // The last block's last line: x = 15, real channel 7999 + 15.
  const std::string end = "\n 15\t15.000000 8014.000000 0.000000\n\n";
  EXPECT_EQ(report.compare(report.size() - end.size(), end.size(), end), 0);
  u64 tables = 0;
  for (u64 at = report.find(" Points: 16\n"); at != std::string::npos;
       at = report.find(" Points: 16\n", at + 1))
    ++tables;
  EXPECT_EQ(tables, kBlocks);
}

}  // namespace app_script_targets_test
}  // namespace quor_test
