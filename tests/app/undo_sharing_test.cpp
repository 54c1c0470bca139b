// The undo versions of the evaluation commands share the blocks a run leaves alone: a script
// that only adds results copies no block, a step that changes a block gives the new version a
// copy of its own first, and the versions behind keep what they had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/status.h"

namespace quor_test {
namespace app_undo_sharing_test {

using quor::kMaxUndoVersions;

// Three zones of 8 blocks of 16 points at three fields, each relaxing at its own rate.
std::vector<SignalZone> Zones() {
  std::vector<SignalZone> zones(3);
  for (unsigned z = 0; z < zones.size(); ++z) {
    zones[z].zone = z + 1;
    zones[z].nblk = 8;
    zones[z].field_mhz = 0.1 * (z + 1) * (z + 1);
    zones[z].r1 = 2.0 + z;
  }
  return zones;
}

// Curves, a one-component fit and a rate distribution of every zone, the profile over the
// zones and a report: results only, no block written.
constexpr char kResultsOnly[] =
    "# QArray, 1, 0, 1, , 0, 15\n"
    "# Fit, 3, 0, 1, , 0, -1, 1\n"
    "# ILT, 2, 0, 1, , 0, -1, 12\n"
    "# FFCProfile, 1, 0, 2, , 1, 0, 1, 2\n"
    "# Report, 1, 0, 2\n";

// Every block of a and the block in the same place in b.
void ForEachBlockPair(const cZqData& a, const cZqData& b,
                      const std::function<void(const cZqData&, const cZqData&)>& visit) {
  ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
  for (const cZqData *za = a.FirstChild(), *zb = b.FirstChild(); za && zb;
       za = za->NextSibling(), zb = zb->NextSibling()) {
    ASSERT_EQ(za->GetChildCount(), zb->GetChildCount());
    for (const cZqData *ba = za->FirstChild(), *bb = zb->FirstChild(); ba && bb;
         ba = ba->NextSibling(), bb = bb->NextSibling())
      visit(*ba, *bb);
  }
}

// The allocations a deep copy of node takes: one for each node (the descriptions are shared).
u64 CopyAllocations(const cZqData& node) {
  u64 n = 1;
  for (const cZqData* child = node.FirstChild(); child; child = child->NextSibling())
    n += CopyAllocations(*child);
  return n + (node.LinkedResult() ? CopyAllocations(*node.LinkedResult()) : 0);
}

using UndoSharing = ScriptCommandTest;

TEST_F(UndoSharing, ResultsOnlyScriptsShareEveryBlockAlongTheWholeChain) {
  Load(Zones());
  const std::unique_ptr<cZqData> loaded = OwnCopy(*Root());
  for (u64 run = 0; run <= kMaxUndoVersions; ++run) {
    ASSERT_EQ(Run(kResultsOnly)->status, ZQ_OK) << run;
    EXPECT_EQ(Root()->Rows(), 2u);  // the profile
  }
  ASSERT_EQ(ChainLength(Root()), kMaxUndoVersions);
  u64 blocks = 0;
  for (const cZqData* version = Root(); version; version = version->PreviousVersion())
    ForEachBlockPair(*version, *Root(), [&](const cZqData& block, const cZqData& newest) {
      ++blocks;
      EXPECT_EQ(block.Matrix(), newest.Matrix());
      EXPECT_EQ(block.PointFlags(), newest.PointFlags());
    });
  EXPECT_EQ(blocks, (kMaxUndoVersions + 1) * 3 * 8);
  // The shared blocks still hold what was loaded, and undo goes back to it.
  ForEachBlockPair(*loaded, *Root(),
                   [](const cZqData& was, const cZqData& is) { ExpectSameContent(was, is); });
  for (u64 undo = 0; undo < kMaxUndoVersions; ++undo) ASSERT_EQ(host.Send(ZQ_CMD_UNDO)->result, 1u);
  EXPECT_EQ(host.Send(ZQ_CMD_UNDO)->result, 0u);
  EXPECT_EQ(Root()->Rows(), 2u);  // the oldest version kept holds the first run's results
}

// Drawing the data after a run reads its blocks and leaves them shared with the version behind:
// the plots of a zone's blocks, of all its blocks and of its relaxation curve.
TEST_F(UndoSharing, DrawingTheDataKeepsTheBlocksShared) {
  StartDesktopHost(host);
  Load(Zones());
  ASSERT_EQ(Run(kResultsOnly)->status, ZQ_OK);
  for (const u32 kind : {1u, 2u, 3u}) {
    u64 id = ZQ_CANVAS_ID(kind, 0, 0);
    host.Send(ZQ_CMD_CREATE_PLOT, &id);
    ZqDataPlot* plot = ResultAs<ZqDataPlot>(host.app);
    ASSERT_NE(plot, nullptr) << kind;
    ZqPlotDrawRequest view{};
    view.plot = plot;
    view.value = &id;
    view.optionFlags = ZQ_VIEW_REAL | ZQ_VIEW_IMAG | ZQ_VIEW_DATA | ZQ_VIEW_FIT;
    host.Send(ZQ_CMD_SET_PLOT_VIEW, &view);
    EXPECT_EQ(host.app->status, ZQ_OK) << kind;
    host.Send(ZQ_CMD_DELETE_PLOT, &plot);
  }
  ForEachBlockPair(
      *Root()->PreviousVersion(), *Root(),
      [](const cZqData& before, const cZqData& now) { EXPECT_EQ(before.Matrix(), now.Matrix()); });
}

// A script that writes blocks, and which of their blocks it writes. The loaded blocks have no
// point flags: only a step that flags a point makes them.
struct BlockWrite {
  const char* what;
  const char* script;
  bool values;
  bool flags;
};

TEST_F(UndoSharing, StepsThatChangeBlocksGiveTheNewVersionCopiesOfItsOwn) {
  const BlockWrite cases[] = {
      {"WINDOW cutting points", "# Window, 1, 0, 0, , 3, -1", true, false},
      {"WINDOW marking points", "# Window, 2, 0, 0, , 3, 5", false, true},
      {"WINDOW marking, then cutting points",
       "# Window, 2, 0, 0, , 3, 5\n# Window, 1, 0, 0, , 3, -1", true, true},
      {"ZEROFILL", "# ZeroFill, 1, 0, 0, , 1", true, false},
      {"FOURIER in place", "# Fourier, 1, 0, 0", true, false},
      {"NORMALIZE", "# Normalize, 1, 1, 1, , 100", true, false},
      {"QUANTIFY overwriting its window", "# Quantify, 1, 32, 0, , 0, 15", true, false},
  };
  for (const BlockWrite& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Zones());
    const std::unique_ptr<cZqData> loaded = OwnCopy(*Root());
    ASSERT_EQ(Run(c.script)->status, ZQ_OK);
    ASSERT_EQ(ChainLength(Root()), 1u);
    ExpectSameContent(*loaded, *Root()->PreviousVersion());
    ForEachBlockPair(*Root(), *Root()->PreviousVersion(),
                     [&](const cZqData& now, const cZqData& before) {
                       EXPECT_EQ(now.Matrix() != before.Matrix(), c.values);
                       EXPECT_EQ(now.PointFlags() != before.PointFlags(), c.flags);
                     });
  }
}

TEST_F(UndoSharing, ABlockThatCannotBeMadeTheNewVersionsOwnRollsTheRunBack) {
  Load(Zones());
  const std::unique_ptr<cZqData> loaded = OwnCopy(*Root());
  // Multiplies both channels of every block by 2.
  std::string parameters = "0, -1, 2, 2";
  EvpRecord record;
  EvpRecordInit(&record);
  record.stepId = EVP_FUNCTION;
  record.mode = 6;
  record.parameters = parameters.data();
  // The undo copy takes its allocations; each block written then one for its values. The run
  // fails at the first block, then at the third.
  for (u64 written : {0, 2}) {
    SCOPED_TRACE(written);
    {
      AllocationBudget budget(CopyAllocations(*Root()) + written);
      host.Send(ZQ_CMD_RUN_EVP, &record);
    }
    EXPECT_EQ(host.app->status, ZQ_NO_MEMORY);
    EXPECT_EQ(ChainLength(Root()), 0u);
    ExpectSameContent(*loaded, *Root());
  }
  std::free(record.report);
  record.report = nullptr;
  record.parameters = nullptr;
}

}  // namespace app_undo_sharing_test
}  // namespace quor_test
