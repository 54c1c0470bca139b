// Where the results of an evaluation step go: the pages whose report panes take its report,
// and the canvases refreshed (and created) when it produced a result. Both are decided from the
// zone layout and the step record alone.
#ifndef QUOR_GUI_ROUTING_H
#define QUOR_GUI_ROUTING_H

#include <vector>

#include "quor/evaluation.h"
#include "quor/types.h"

namespace quor::gui {

struct ZoneLayout {
  std::vector<u64> blocks;  // block count of each zone; N = blocks.size()
  bool profilesPage = false;
  u64 Zones() const { return blocks.size(); }
  // nb(i): the zone's block count, 0 for the profiles page.
  u64 BlocksOf(u64 i) const { return i < blocks.size() ? blocks[i] : 0; }
};

// The level of the data set's own node: 2 when zone 0 has blocks, 1 when it has none, 0
// without zones.
u64 DataSetLevel(u64 zones, bool zone0Blocks);
inline u64 DataSetLevel(const ZoneLayout& layout) {
  return DataSetLevel(layout.Zones(), layout.BlocksOf(0) > 0);
}

// The page indices whose report panes take the step's report, in order.
std::vector<u64> ReportPages(const ZoneLayout& layout, const EvpRecord& record);

struct CanvasRefresh {
  u64 page;
  u32 kind;
  bool create;    // added when missing
  bool keepView;  // the present zoom stays
  bool toFront;   // its plot page (and for the profiles page the page itself) comes to front
};

struct RefreshPlan {
  bool buildProfiles = false;  // the profiles page is built first when missing
  std::vector<CanvasRefresh> canvases;
};

// ZQ_NOTE_RESULT_READY: what a step's result refreshes.
RefreshPlan PlanRefresh(const ZoneLayout& layout, const EvpRecord& record);

// The line a Report pane gets after a run that failed and was taken back.
constexpr char kRolledBackLine[] = " Evaluation rolled back: the data are as before this run.\n";

// The pages whose report panes received step reports during a script run: a run begins,
// every report notes its pages, and the end answers them in the order they first received one.
// Runs nest; a report outside every run is not kept.
void BeginReportRun();
void NoteReportPage(u64 page);
std::vector<u64> EndReportRun();

// A number of the outermost open run, new for every run; 0 while no run is open. Steps add
// results, never zones or blocks, so the zones' block counts a run's notifications route by are
// read once per run (each count is a command whose zone lookup walks the zones).
u64 OpenReportRun();

}  // namespace quor::gui

#endif
