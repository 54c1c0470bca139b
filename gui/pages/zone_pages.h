// The zone pages of the main window's page container and the page registry: one page per zone
// (tabs up to 32 zones, else a zone counter), the profiles page of the data set, and the plot
// pages that each hold one canvas.
#ifndef QUOR_GUI_ZONE_PAGES_H
#define QUOR_GUI_ZONE_PAGES_H

#include <string>

#include "gui/pages/canvas.h"
#include "quor/types.h"

class Fl_Widget;

namespace quor::gui {

constexpr u64 kMostZoneTabs = 32;
constexpr u64 kNoPage = ~u64{0};

// After a successful load of zone data: every page built anew.
void RebuildZonePages();
// The content of page i (the profiles page for i = N).
void BuildZoneTabs(u64 i, bool show);
// Creates the profiles page when it does not exist.
void BuildProfilesPage();
// A new plot page of the id's kind on the id's page, with its canvas; null without such a page.
cCanvas* AddPlotPage(u64 id);
// After block extraction appended a zone: its page, before the profiles page.
void AddExtractedZonePage();
// Removes every page; the title becomes "WinQuor".
void ResetZoneTabs();
cCanvas* FindCanvas(u64 id);
// Finds (or, unless noCreate, adds) the canvas of id and drops its plot.
void RefreshCanvas(u64 id, bool noCreate, bool keepView);
// The page shown: kNoPage without zones.
u64 CurrentPageIndex();
u64 QueryZoneCount();
// The zone's experiment name (ZQ_CMD_EXPERIMENT_NAME, a text of the data tree), empty without one.
std::string ExperimentName(u64 zone);
u64 QueryBlockCount(u64 i);

// Brings page i to the front (the tab, or the counter and Profiles button).
void ShowPage(u64 i);
// Brings the plot page of kind on page i to the front of the page's plot tabs.
void ShowPlotPage(u64 i, u32 kind);

void OnZoneCounterChanged(Fl_Widget* widget, void* data);
void OnProfilesButton(Fl_Widget* widget, void* data);

}  // namespace quor::gui

#endif
