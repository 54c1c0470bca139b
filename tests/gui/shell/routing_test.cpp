// Where a step's report goes and which canvases its result refreshes, as tables of layouts and
// step records.
#include "gui/shell/routing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/pages/canvas.h"
#include "gui/shell/gui_state.h"
#include "quor/plot_kinds.h"

namespace gui_shell_routing_test {

using quor::gui::CanvasRefresh;
using quor::gui::ZoneLayout;

// Set in a record's zone field, this means every zone: on the two-zone layouts below, a step with
// it is expected on pages 0 and 1 alike.
constexpr u64 kAll = ~u64{0};

// The defaults keep the tables short. They are positional, so a case that sets the result node has
// to spell out mode and flags first, as Record(EVP_QUANTIFY, 0, 1, 1, 0, 1) does.
EvpRecord Record(u64 id, u64 level, u64 zone, u64 mode = 1, u32 flags = 0, u64 resultNode = 0) {
  EvpRecord record;
  // Initialised before the assignments, so that the values passed in are the ones that stand.
  EvpRecordInit(&record);
  record.stepId = id;
  record.targetLevel = level;
  record.zoneIndex = zone;
  record.mode = mode;
  record.flags = flags;
  record.resultNode = resultNode;
  return record;
}

// Turns a refresh list into text, so that one string comparison covers order, page, kind and
// flags, and a failure prints both lists readably. A canvas of kind 7 on page 1 that keeps its
// view would read "(1 kind 7 keep)"; an empty list gives an empty string.
std::string Describe(const std::vector<CanvasRefresh>& list) {
  std::string text;
  for (const CanvasRefresh& r : list)
    text += "(" + std::to_string(r.page) + " kind " + std::to_string(r.kind) +
            (r.create ? " create" : "") + (r.keepView ? " keep" : "") +
            (r.toFront ? " front" : "") + ")";
  return text;
}

// One row of the refresh table. The three booleans of a canvas are, in order, create, keepView and
// toFront, as Describe prints them.
struct RefreshCase {
  const char* what;
  ZoneLayout layout;
  EvpRecord record;
  bool buildProfiles;
  std::vector<CanvasRefresh> canvases;
};

TEST(RefreshPlots, TheTableOfCanvasesAStepResultRefreshes) {
  using namespace quor::gui;
  // The list holds the number of blocks of each zone: here two zones of three blocks. The layouts
  // differ in the level that stands for the whole data set: 2 with blocks, 1 when the zones are
  // curves (no blocks), 0 without zones.
  const ZoneLayout blocks{{3, 3}, false};
  const ZoneLayout curves{{0, 0}, false};
  const ZoneLayout none{{}, false};
  // buildProfiles is expected in the last four rows, the ones at their layout's data set level.
  // Their canvases lie on the page after the last zone's: 2 with two zones, 0 with none. For
  // EVP_FFCPROFILE, mode 2 is expected to lead to the temperature profile and mode 1 to the field
  // profile.
  const RefreshCase cases[] = {
      {"Fourier transform of every zone's blocks",
       blocks,
       Record(EVP_FOURIER, 0, kAll),
       false,
       {{0, ZQ_PLOT_SPECTRUM, true, false, true}, {1, ZQ_PLOT_SPECTRUM, true, false, true}}},
      {"window step on zone 1",
       blocks,
       Record(EVP_WINDOW, 0, 1),
       false,
       {{1, ZQ_PLOT_SIGNAL, false, false, false}, {1, ZQ_PLOT_CONCATENATED, false, false, false}}},
      {"denoising keeps the view of the signal",
       blocks,
       Record(EVP_DENOISING, 0, 0),
       false,
       {{0, ZQ_PLOT_SIGNAL, false, true, false}, {0, ZQ_PLOT_CONCATENATED, false, false, false}}},
      {"a step on the result node goes to the frequency domain",
       blocks,
       Record(EVP_QUANTIFY, 0, 1, 1, 0, 1),
       false,
       {{1, ZQ_PLOT_SPECTRUM, true, false, true}}},
      {"zone level on the children is block work",
       blocks,
       Record(EVP_WINDOW, 1, 0, 1, EVP_ON_CHILDREN),
       false,
       {{0, ZQ_PLOT_SIGNAL, false, false, false}, {0, ZQ_PLOT_CONCATENATED, false, false, false}}},
      {"relaxation curves of every zone",
       blocks,
       Record(EVP_QARRAY, 1, kAll),
       false,
       {{0, ZQ_PLOT_RELAXATION, true, false, true},
        {0, ZQ_PLOT_DISTRIBUTION, false, false, false},
        {1, ZQ_PLOT_RELAXATION, true, false, true},
        {1, ZQ_PLOT_DISTRIBUTION, false, false, false}}},
      {"a fit creates the ILT page",
       blocks,
       Record(EVP_FIT, 1, 0),
       false,
       {{0, ZQ_PLOT_RELAXATION, false, false, false},
        {0, ZQ_PLOT_DISTRIBUTION, true, false, false}}},
      {"a step on zones that are curves",
       curves,
       Record(EVP_ILT, 0, 1),
       false,
       {{1, ZQ_PLOT_RELAXATION, false, false, false},
        {1, ZQ_PLOT_DISTRIBUTION, true, false, false}}},
      {"profile against temperature",
       blocks,
       Record(EVP_FFCPROFILE, 2, kAll, 2),
       true,
       {{2, ZQ_PLOT_TEMPERATURE_PROFILE, true, false, true}}},
      {"profile against field of curve zones",
       curves,
       Record(EVP_FFCPROFILE, 1, kAll, 1),
       true,
       {{2, ZQ_PLOT_FIELD_PROFILE, true, false, true}}},
      {"a profile fit refreshes both profile canvases",
       blocks,
       Record(EVP_FIT, 2, kAll),
       true,
       {{2, ZQ_PLOT_FIELD_PROFILE, false, false, false},
        {2, ZQ_PLOT_TEMPERATURE_PROFILE, false, false, false}}},
      {"data without zones",
       none,
       Record(EVP_FIT, 0, kAll),
       true,
       {{0, ZQ_PLOT_FIELD_PROFILE, false, false, false},
        {0, ZQ_PLOT_TEMPERATURE_PROFILE, false, false, false}}},
  };
  for (const RefreshCase& c : cases) {
    const quor::gui::RefreshPlan plan = quor::gui::PlanRefresh(c.layout, c.record);
    EXPECT_EQ(plan.buildProfiles, c.buildProfiles) << c.what;
    // Order counts here: the right canvases in another sequence fail as well.
    EXPECT_EQ(Describe(plan.canvases), Describe(c.canvases))
        << c.what << ": PlanRefresh (gui/shell/routing.cpp) against the cases of this test";
  }
}

// Every kind whose row of quor/plot_kinds.h names a plot page is refreshed by some step result
// (over every step id, level, zone, mode and result node, on zones of blocks, of curves and
// without zones), and on its own page: the profiles page for the data set's kinds. A finding is
// reported once per kind, with the first step that meets it.
TEST(RefreshPlots, EveryPageKindIsRefreshedOnItsPageBySomeStepResult) {
  using namespace quor::gui;
  // One layout for each data set level (2, 1 and 0), so the level loop up to 2 reaches the data
  // set in all three.
  const ZoneLayout layouts[] = {{{3, 3}, true}, {{0, 0}, true}, {{}, true}};
  std::set<u32> refreshed;
  // The int in the key tells the findings apart: 0 for a wrong page, 1 for a kind without a page.
  // emplace leaves an existing entry alone, which is what keeps the first step's text.
  std::map<std::pair<u32, int>, std::string> findings;  // by kind and finding: the first
  // That is 216 plans per step id (3 layouts, 3 levels, 2 zones, 3 modes, 2 flags, 2 result
  // nodes). The innermost loop runs over a member of the temporary plan, which the range-for keeps
  // alive; reaching the list through a function call on the plan would lose that.
  for (const ZoneLayout& layout : layouts)
    for (u64 id = 0; id <= EVP_REPORT; ++id)
      for (u64 level = 0; level <= 2; ++level)
        for (u64 zone : {u64{0}, kAll})
          for (u64 mode = 0; mode <= 2; ++mode)
            for (u32 flags : {0u, u32{EVP_ON_CHILDREN}})
              for (u64 result : {u64{0}, u64{1}})
                for (const CanvasRefresh& r :
                     PlanRefresh(layout, Record(id, level, zone, mode, flags, result)).canvases) {
                  const std::string step = " (first for step " + std::to_string(id) + " of level " +
                                           std::to_string(level) + ")";
                  // Comparing the two booleans catches both directions. With two zones, a profile
                  // kind on page 1 is a finding, and so is a spectrum on page 2.
                  if ((r.page == layout.Zones()) != IsProfilesKind(r.kind))
                    findings.emplace(std::make_pair(r.kind, 0),
                                     "PlanRefresh refreshes kind " + std::to_string(r.kind) +
                                         " on page " + std::to_string(r.page) + ", not on its own" +
                                         step);
                  if (!IsPageKind(r.kind))
                    findings.emplace(std::make_pair(r.kind, 1),
                                     "PlanRefresh refreshes kind " + std::to_string(r.kind) +
                                         ", whose row in kZqPlotKinds (include/quor/plot_kinds.h) "
                                         "is missing or names no page" +
                                         step);
                  // Inserted even after a finding, so a kind refreshed on the wrong page isn't
                  // reported a second time below as never refreshed.
                  refreshed.insert(r.kind);
                }
  for (const auto& finding : findings) ADD_FAILURE() << finding.second;
  // A set's count is 0 or 1, so this also requires that a kind whose row has no page label was
  // never refreshed.
  for (const ZqPlotKindRow& row : kZqPlotKinds)
    EXPECT_EQ(refreshed.count(row.kind), row.pageLabel ? 1u : 0u)
        << "kind " << row.kind << ": its page is refreshed by no step result (PlanRefresh)";
}

// One row of the report table; an empty page list means that the report goes to no page.
struct ReportCase {
  const char* what;
  ZoneLayout layout;
  EvpRecord record;
  std::vector<u64> pages;
};

TEST(ReportRouting, TheTableOfPagesAStepReportGoesTo) {
  const ZoneLayout blocks{{3, 3}, false};
  // Differs from blocks in the flag alone, which decides whether a data set report has a page to
  // go to: {2} with it, {} without.
  const ZoneLayout blocksWithProfiles{{3, 3}, true};
  const ZoneLayout curvesWithProfiles{{0, 0}, true};
  // The same level 1 means the zones when they hold blocks (pages 0 and 1) and the data set when
  // they are curves (page 2). A zone index past the end, 5 of two zones, gives no page rather than
  // the nearest one.
  const ReportCase cases[] = {
      {"every zone, block level", blocks, Record(EVP_WINDOW, 0, kAll), {0, 1}},
      {"every zone, zone level", blocks, Record(EVP_QARRAY, 1, kAll), {0, 1}},
      {"one zone", blocks, Record(EVP_WINDOW, 0, 1), {1}},
      {"the data set without a profiles page", blocks, Record(EVP_FFCPROFILE, 2, kAll), {}},
      {"the data set with a profiles page",
       blocksWithProfiles,
       Record(EVP_FFCPROFILE, 2, kAll),
       {2}},
      {"curve zones: level 1 is the data set",
       curvesWithProfiles,
       Record(EVP_FFCPROFILE, 1, kAll),
       {2}},
      {"curve zones: every zone", curvesWithProfiles, Record(EVP_FIT, 0, kAll), {0, 1}},
      {"a zone beyond the data", blocks, Record(EVP_WINDOW, 0, 5), {}},
  };
  for (const ReportCase& c : cases)
    EXPECT_EQ(quor::gui::ReportPages(c.layout, c.record), c.pages) << c.what;
  // The rule both tables rest on, checked at its three values: no zones, a zone without blocks, a
  // zone with blocks.
  EXPECT_EQ(quor::gui::DataSetLevel(ZoneLayout{{}, false}), 0u);
  EXPECT_EQ(quor::gui::DataSetLevel(ZoneLayout{{0}, false}), 1u);
  EXPECT_EQ(quor::gui::DataSetLevel(ZoneLayout{{2}, false}), 2u);
}

}  // namespace gui_shell_routing_test
