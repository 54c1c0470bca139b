// The zone pages and their registry: plot pages by block count, profile data, the profiles
// page in both layouts, a zone appended by block extraction, and the zone parameters a window
// step keeps.
#include "gui/pages/zone_pages.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tabs.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/dialogs/script_writer.h"
#include "gui/dialogs/setup_values.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"
#include "quor/evaluation.h"
#include "quor/plot_kinds.h"
#include "support/codes_without_rows.h"
#include "support/text_fixtures.h"

namespace gui_pages_zone_pages_test {

using quor::gui::FindCanvas;
using quor::gui::Gui;
using quor_test::GuiSession;

std::vector<std::string> PlotTabLabels(u64 page) {
  std::vector<std::string> labels;
  if (page >= Gui().pages.size() || !Gui().pages.plotTabs[page]) return labels;
  Fl_Tabs* tabs = Gui().pages.plotTabs[page];
  for (int k = 0; k < tabs->children(); ++k) labels.push_back(tabs->child(k)->label());
  return labels;
}

// The value text of a zone parameter (ZQ_CMD_PARAMETER_VALUE), empty without one.
std::string Parameter(u64 zone, const char* name) {
  ZqApp* app = Gui().app;
  ZqParameterRequest request{zone, name, 0, nullptr};
  app->flags |= ZQ_APP_QUIET;
  app->argument = reinterpret_cast<uintptr_t>(&request);
  LibCommand(ZQ_CMD_PARAMETER_VALUE, app);
  app->flags &= ~ZQ_APP_QUIET;
  if (app->status != ZQ_OK || !app->result) return std::string();
  char* text = reinterpret_cast<char*>(app->result);
  std::string value = text;
  app->argument = reinterpret_cast<uintptr_t>(&app->result);
  LibCommand(ZQ_CMD_FREE_RESULT, app);
  return value;
}

// The plot pages a zone shows once loaded, in the order of its plot tabs, as the zone pages'
// description gives them: by the zone's block count.
struct PageOnLoad {
  u32 kind;
  u64 fewestBlocks;
  u64 mostBlocks;
};
constexpr PageOnLoad kPagesOnLoad[] = {
    {ZQ_PLOT_CONCATENATED, 2, ~0ull},  // several blocks
    {ZQ_PLOT_SIGNAL, 1, ~0ull},        // one block or more
    {ZQ_PLOT_RELAXATION, 0, 0},        // the zone is itself a relaxation curve
};
// The page of one block is labelled so instead of its row's label.
constexpr char kSingleSignalLabel[] = "Signal";

// The page label of kind's row, empty for a kind without a page.
std::string PlotLabel(u32 kind) {
  const ZqPlotKindRow* row = ZqPlotKindRowOf(kind);
  return row && row->pageLabel ? row->pageLabel : "";
}

// Where a difference in the pages a zone shows once loaded comes from.
constexpr char kOnLoad[] =
    "the plot pages of a zone once loaded: BuildZoneTabs (gui/pages/zone_pages.cpp) against "
    "kPagesOnLoad (tests/gui/pages/zone_pages_test.cpp)";

bool ShownOnLoad(const PageOnLoad& p, u64 blocks) {
  return blocks >= p.fewestBlocks && blocks <= p.mostBlocks;
}

// The labels of the plot tabs of a zone of blocks blocks once loaded: the page labels of the
// rows of kZqPlotKinds of the pages above.
std::vector<std::string> LabelsOnLoad(u64 blocks) {
  std::vector<std::string> labels;
  for (const PageOnLoad& p : kPagesOnLoad) {
    if (!ShownOnLoad(p, blocks)) continue;
    const bool single = p.kind == ZQ_PLOT_SIGNAL && blocks == 1;
    labels.push_back(single ? kSingleSignalLabel : PlotLabel(p.kind));
  }
  return labels;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ZonePages : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

TEST_F(ZonePages, PlotPagesFollowTheBlockCount) {
  std::vector<quor_test::SignalZone> zones(2);
  zones[0].zone = 1;
  zones[0].nblk = 1;
  zones[1].zone = 2;
  zones[1].nblk = 3;
  dir.Write("z.sdf", quor_test::StelarLayout1(zones));
  dir.Write("relax.txt", quor_test::TextTable(quor_test::DecayRows(12, 2, 1e-3, 1e-3, 5.0)));
  GuiSession session;
  session.steps = {[&] {
                     const std::string path = dir.File("z.sdf");
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     EXPECT_EQ(PlotTabLabels(0), LabelsOnLoad(1)) << kOnLoad;
                     EXPECT_EQ(PlotTabLabels(1), LabelsOnLoad(3)) << kOnLoad;
                     EXPECT_NE(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0)), nullptr);
                     EXPECT_NE(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_CONCATENATED, 1, 0)), nullptr);
                     EXPECT_EQ(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_CONCATENATED, 0, 0)), nullptr);
                     EXPECT_EQ(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 2, 0)), nullptr);
                     EXPECT_EQ(FindCanvas(ZQ_CANVAS_ID(quor_test::kKindWithoutRow, 0, 0)), nullptr);
                     quor::gui::cCanvas* blocks = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 1, 0));
                     ASSERT_NE(blocks, nullptr);
                     EXPECT_EQ(blocks->flags, 0x63u);
                     EXPECT_EQ(blocks->mask, 0x3Fu);
                     EXPECT_EQ(Gui().pages.report[1]->label(), std::string("Report"));
                     session.Checked();
                   },
                   [&] {
                     // A relaxation curve: a zone without blocks shows its Relax page.
                     const std::string path = dir.File("relax.txt");
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_TEXT_RELAXATION, &path), 0u);
                     EXPECT_EQ(quor_test::ZoneTabLabels(), std::vector<std::string>{"1"});
                     EXPECT_EQ(PlotTabLabels(0), LabelsOnLoad(0)) << kOnLoad;
                     quor::gui::cCanvas* relax = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0));
                     ASSERT_NE(relax, nullptr);
                     EXPECT_EQ(relax->flags, 0x50100F0u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// The labels of a popup menu's items in order, those of its submenus among them.
std::vector<std::string> MenuLabels(const Fl_Menu_Button* menu) {
  std::vector<std::string> labels;
  for (int k = 0; menu && k < menu->size(); ++k)
    if (menu->menu()[k].label()) labels.push_back(menu->menu()[k].label());
  return labels;
}

// The labels of the widgets of type W on the plot page of canvas.
template <class W>
std::vector<std::string> ControlLabels(const quor::gui::cCanvas* canvas) {
  std::vector<std::string> labels;
  const Fl_Group* page = canvas->parent();
  for (int k = 0; k < page->children(); ++k)
    if (dynamic_cast<const W*>(page->child(k)) && page->child(k)->label())
      labels.push_back(page->child(k)->label());
  return labels;
}

bool HasCounter(const quor::gui::cCanvas* canvas) {
  const Fl_Group* page = canvas->parent();
  for (int k = 0; k < page->children(); ++k)
    if (dynamic_cast<const Fl_Counter*>(page->child(k))) return true;
  return false;
}

// The x scale menu of the page of canvas: its checked item's label, empty without the menu.
std::string XScale(const quor::gui::cCanvas* canvas) {
  const Fl_Group* page = canvas->parent();
  for (int k = 0; k < page->children(); ++k) {
    const auto* button = dynamic_cast<const Fl_Menu_Button*>(page->child(k));
    if (!button || !button->label() || std::string(button->label()) != "x scale") continue;
    for (int i = 0; i < button->size(); ++i)
      if (button->menu()[i].label() && button->menu()[i].value()) return button->menu()[i].label();
    return "none checked";
  }
  return std::string();
}

// The controls of each panel as the plot canvas's description gives them: the popup menu's items
// (for a zone of several blocks whose experiment is not a pulse calibration) and the toggles.
struct PanelControls {
  u32 panel;
  std::vector<std::string> menu;
  std::vector<std::string> toggles;
};

const std::vector<std::string> kSignalSteps = {" Points",
                                               " Remove first point",
                                               " Cut",
                                               " Reduction",
                                               " Interpolation / Extrapolation",
                                               " Savitsky Golay",
                                               " Resize / Zero Filling",
                                               " Group delay correction",
                                               " Normalize",
                                               " Denoising",
                                               " 1st Derivative",
                                               " Functions",
                                               " Td-Phasing",
                                               " Apodization",
                                               " Fourier Transform"};

const PanelControls kDescribedPanels[] = {
    {ZQ_PANEL_SIGNAL,
     Join(kSignalSteps,
          {" Signal Fit", " Extract FID to new zone", " Build Relax curve", " Report data"}),
     {"Real", "Imag", "Magn", "Power", "Fit", "Residuals"}},
    {ZQ_PANEL_ALL_BLOCKS,
     Join(kSignalSteps, {" Build Relax curve"}),
     {"Real", "Imag", "Magn", "Power"}},
    {ZQ_PANEL_RELAXATION,
     {" Rebuild Relax curve", " Points", " Remove first point", " Cut", " Reduction", " Normalize",
      " Denoising", " Functions", " ILT: Discrete", " ILT: Continuous", " Report data"},
     {"Data", "Imag", "Fit", "Residuals", "Components"}},
    {ZQ_PANEL_DISTRIBUTION,
     {" ILT: Discrete", " ILT: Continuous", " Report data"},
     {"Discrete ILT", "Continuous ILT"}},
    {ZQ_PANEL_SPECTRUM,
     {" Denoising", " Phasing", " Baseline correction", " Report data"},
     {"Real", "Imag", "Magn", "Power"}},
    {ZQ_PANEL_FIELD_PROFILE,
     {" Rebuild Profile", " Multiply by \xCF\x89", " Fit", " Report data"},
     {}},
    {ZQ_PANEL_TEMPERATURE_PROFILE, {" Rebuild Profile", " Fit", " Report data"}, {}},
};

const PanelControls* DescribedPanel(u32 panel) {
  for (const PanelControls& p : kDescribedPanels)
    if (p.panel == panel) return &p;
  return nullptr;
}

// Every kind whose row of quor/plot_kinds.h names a page gets a page of its own with its row's
// label (the data set's kinds on the profiles page, the others on the zone's page), its canvas
// starts with the row's view, and the page holds the controls of the row's panel, a block
// counter where the row shows a block and an x scale where the view has one; the other kinds
// get no page.
TEST_F(ZonePages, EveryPageKindHasItsLabelledPageWithTheControlsOfItsRow) {
  const std::string path = quor_test::WriteStelarZones(dir, "z.sdf", 1, 3);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     quor::gui::BuildProfilesPage();
                     for (const ZqPlotKindRow& row : kZqPlotKinds) {
                       SCOPED_TRACE(row.kind);
                       const u64 page = quor::gui::IsProfilesKind(row.kind) ? 1 : 0;
                       const u64 id = ZQ_CANVAS_ID(row.kind, page, 0);
                       if (!row.pageLabel) {
                         EXPECT_EQ(quor::gui::AddPlotPage(id), nullptr);
                         EXPECT_EQ(FindCanvas(id), nullptr);
                         continue;
                       }
                       // The pages a zone of three blocks shows once loaded are the program's
                       // own (BuildZoneTabs); the others are added as a result would add them.
                       bool onLoad = false;
                       for (const PageOnLoad& p : kPagesOnLoad)
                         onLoad = onLoad || (p.kind == row.kind && ShownOnLoad(p, 3) && page == 0);
                       if (onLoad) {
                         EXPECT_NE(FindCanvas(id), nullptr)
                             << "the zone's page of kind " << row.kind
                             << " was not made as the zone was loaded (BuildZoneTabs, "
                                "gui/pages/zone_pages.cpp)";
                       } else {
                         EXPECT_EQ(FindCanvas(id), nullptr) << "made before it was asked for";
                         EXPECT_NE(quor::gui::AddPlotPage(id), nullptr);
                       }
                       quor::gui::cCanvas* canvas = FindCanvas(id);
                       ASSERT_NE(canvas, nullptr);
                       EXPECT_EQ(canvas->id, id);
                       EXPECT_STREQ(canvas->parent()->label(), row.pageLabel);
                       const std::vector<std::string> tabs = PlotTabLabels(page);
                       EXPECT_EQ(std::count(tabs.begin(), tabs.end(), row.pageLabel), 1);
                       EXPECT_EQ(canvas->flags, row.pageView);
                       const PanelControls* panel = DescribedPanel(row.panel);
                       ASSERT_NE(panel, nullptr) << "no description of the row's panel";
                       EXPECT_EQ(MenuLabels(canvas->menu), panel->menu);
                       EXPECT_EQ(ControlLabels<Fl_Round_Button>(canvas), panel->toggles);
                       EXPECT_EQ(HasCounter(canvas), (row.flags & ZQ_PLOT_SHOWS_BLOCK) != 0);
                       const u32 x = row.pageView & (ZQ_VIEW_X_LINEAR | ZQ_VIEW_X_LOG);
                       EXPECT_EQ(XScale(canvas), x == 0 ? "" : x == ZQ_VIEW_X_LOG ? "Log" : "Lin");
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// The target a report of the plot of canvas id (kind, page i, block b) names, for a data set of
// zones of blocks: the node the kind's row reads, as the step language writes targets.
std::string ReportTarget(const ZqPlotKindRow& row, u64 i, u64 b) {
  const std::string zone = "z" + std::to_string(i), block = "b" + std::to_string(b);
  switch (row.source) {
    case ZQ_PLOT_OF_BLOCKS:
      return row.flags & ZQ_PLOT_SHOWS_BLOCK ? "0" + zone + block : "1" + zone;
    case ZQ_PLOT_OF_SPECTRA:
      return "0" + zone + block + "e";
    case ZQ_PLOT_OF_ZONE:
    case ZQ_PLOT_OF_QUANTITIES:
      return "1" + zone;
    case ZQ_PLOT_OF_ZONE_RESULT:
      return "1" + zone + "e";
    case ZQ_PLOT_OF_DATA_SET:
      return "2";
    case ZQ_PLOT_OF_DATA_SET_RESULT:
      return "2e";
    default:
      return "no node";
  }
}

// The target of a step line "#NAME, mode, flags, target[, selector, ...]", without blanks.
std::string TargetOf(const std::string& line) {
  std::string field;
  int commas = 0;
  for (char c : line) {
    if (c == ',') {
      if (++commas > 3) break;
    } else if (commas == 3 && c != ' ' && c != '\r' && c != '\n') {
      field += c;
    }
  }
  return field;
}

// Every step on the popup menu of every page kind's canvas is written for that kind: none
// answers "Not implemented.", and "Report data" reports the node the kind's plot reads, not
// the whole data set.
TEST_F(ZonePages, EveryPageKindsMenuStepsAreWrittenForItsKind) {
  const std::string path = quor_test::WriteStelarZones(dir, "z.sdf", 1, 3);
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        quor::gui::BuildProfilesPage();
        const quor::gui::SetupSnapshot setup = quor::gui::DefaultSetupSnapshot();
        for (const ZqPlotKindRow& row : kZqPlotKinds) {
          if (!row.pageLabel) continue;
          SCOPED_TRACE(row.pageLabel);
          const u64 page = quor::gui::IsProfilesKind(row.kind) ? 1 : 0;
          const u64 id = ZQ_CANVAS_ID(row.kind, page, 0);
          quor::gui::cCanvas* canvas = FindCanvas(id);
          if (!canvas) canvas = quor::gui::AddPlotPage(id);
          ASSERT_NE(canvas, nullptr);
          ASSERT_NE(canvas->menu, nullptr);
          const quor::gui::ScriptContext context = quor::gui::LiveScriptContext(setup, id);
          for (int k = 0; k < canvas->menu->size(); ++k) {
            const Fl_Menu_Item& item = canvas->menu->menu()[k];
            if (!item.label() || !item.active() || !item.visible() || item.submenu()) continue;
            const auto code = static_cast<u32>(reinterpret_cast<uintptr_t>(item.user_data()));
            const quor::gui::ScriptStepText step = quor::gui::ComposeScriptStep(context, id, code);
            EXPECT_EQ(step.alert.rfind("Not implemented", 0), std::string::npos)
                << "StepWriter (gui/dialogs/script_writer.cpp) writes no step of \"" << item.label()
                << "\" for plot kind " << row.kind;
            if (code == quor::gui::kStepReport) {
              EXPECT_EQ(TargetOf(step.text), ReportTarget(row, page, 0))
                  << step.text << ": StepWriter::Report (gui/dialogs/script_writer.cpp) reports "
                  << "another node than plot kind " << row.kind << " reads";
            }
          }
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(ZonePages, ProfileDataWithoutZonesShowOnlyTheProfilesTab) {
  dir.Write("vf.txt", quor_test::TextTable({{0.01, 1.5}, {0.1, 1.2}, {1.0, 0.9}, {10.0, 0.5}}));
  GuiSession session;
  session.steps = {[&] {
                     const std::string path = dir.File("vf.txt");
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_TEXT_VF_PROFILE, &path), 0u);
                     EXPECT_EQ(quor_test::ZoneTabLabels(), std::vector<std::string>{"Profiles"});
                     EXPECT_EQ(PlotTabLabels(0),
                               std::vector<std::string>{PlotLabel(ZQ_PLOT_FIELD_PROFILE)});
                     quor::gui::cCanvas* vf = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 0, 0));
                     ASSERT_NE(vf, nullptr);
                     EXPECT_EQ(vf->flags, 0x60000F0u);
                     EXPECT_EQ(std::string(Gui().mainWindow->label()), "WinQuor - " + path);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// Extracting a block while the profiles page exists: the new zone's page stands before the
// profiles page, whose parts move to the new last index, its canvases with the new index in
// their ids.
TEST_F(ZonePages, AnExtractedZoneGoesBeforeTheProfilesPage) {
  const std::string path = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     quor::gui::BuildProfilesPage();
                     EXPECT_EQ(quor::gui::CurrentPageIndex(), 3u);
                     quor::gui::cCanvas* vf =
                         quor::gui::AddPlotPage(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 3, 0));
                     ASSERT_NE(vf, nullptr);
                     Fl_Group* report = Gui().pages.report[3];
                     Fl_Group* profiles = Gui().profilesPage;
                     quor::gui::Send(ZQ_CMD_EXTRACT_BLOCK, ZQ_CANVAS_ID(0, 0, 1));
                     ASSERT_EQ(Gui().app->status, ZQ_OK);
                     quor::gui::AddExtractedZonePage();
                     EXPECT_EQ(quor_test::ZoneTabLabels(),
                               (std::vector<std::string>{"1", "2", "3", "4", "Profiles"}));
                     ASSERT_EQ(Gui().pages.size(), 5u);
                     EXPECT_STREQ(Gui().pages.page[3]->tooltip(), "Extracted FID");
                     EXPECT_EQ(Gui().pages.page[4], profiles);
                     EXPECT_EQ(Gui().pages.report[4], report);
                     EXPECT_EQ(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 4, 0)), vf);
                     EXPECT_EQ(vf->id, ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 4, 0));
                     EXPECT_EQ(vf->plot, nullptr);
                     EXPECT_EQ(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 3, 0)), nullptr);
                     // The new zone's page is shown, with the plots of its one block.
                     EXPECT_EQ(Gui().zoneTabs->value(), Gui().pages.page[3]);
                     EXPECT_EQ(PlotTabLabels(3), LabelsOnLoad(1)) << kOnLoad;
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(session.host.messages.size() == 1u);
}

TEST_F(ZonePages, InTheCounterLayoutChangingTheZoneReleasesTheProfilesButton) {
  const std::string path = quor_test::WriteStelarZones(dir, "33.sdf", 33, 1);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     quor::gui::BuildProfilesPage();
                     ASSERT_NE(Gui().profilesButton, nullptr);
                     EXPECT_EQ(Gui().profilesButton->value(), 1);
                     EXPECT_EQ(quor::gui::CurrentPageIndex(), 33u);
                     Gui().zoneCounter->value(2);
                     Gui().zoneCounter->do_callback();
                     EXPECT_EQ(Gui().profilesButton->value(), 0);
                     EXPECT_FALSE(Gui().profilesPage->visible());
                     EXPECT_EQ(quor::gui::CurrentPageIndex(), 1u);
                     Gui().profilesButton->value(1);
                     Gui().profilesButton->do_callback();
                     EXPECT_TRUE(Gui().profilesPage->visible());
                     EXPECT_FALSE(Gui().pages.page[1]->visible());
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// A window step over every zone keeps each zone's block size and first time in "BS" and
// "XOFF" (s), zone by zone and without a message; a failed step changes nothing.
TEST_F(ZonePages, AWindowStepOverEveryZoneKeepsBlockSizeAndOffsetPerZone) {
  const std::string path = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     for (u64 z = 0; z < 3; ++z) {
                       quor_test::SetParameter(z, "BS", "999");
                       quor_test::SetParameter(z, "XOFF", "7");
                     }
                     EvpRecord record;
                     EvpRecordInit(&record);
                     record.stepId = EVP_WINDOW;
                     record.mode = 1;
                     record.targetLevel = 0;
                     ZqApp* app = Gui().app;
                     app->argument = reinterpret_cast<uintptr_t>(&record);
                     app->status = ZQ_NOT_IMPLEMENTED;
                     quor::gui::OnHostNotification(ZQ_NOTE_STEP_REPORT, app);
                     EXPECT_EQ(Parameter(1, "BS"), "999");
                     app->argument = reinterpret_cast<uintptr_t>(&record);
                     app->status = 0;
                     quor::gui::OnHostNotification(ZQ_NOTE_STEP_REPORT, app);
                     for (u64 z = 0; z < 3; ++z) {
                       EXPECT_EQ(Parameter(z, "BS"), "8") << z;
                       EXPECT_EQ(std::strtod(Parameter(z, "XOFF").c_str(), nullptr), 1e-5) << z;
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.host.messages.size(), 1u);  // the quit question only
}

// A fit that starts brings the ILT page of the current zone to the front when the library says
// so and the page exists, else the Relax page.
TEST_F(ZonePages, AStartingFitShowsTheIltOrRelaxPage) {
  const std::string path = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        ZqApp* app = Gui().app;
        Fl_Tabs* plots = Gui().pages.plotTabs[0];
        const Fl_Widget* first = plots->value();
        app->argument = 1;
        quor::gui::OnHostNotification(ZQ_NOTE_FIT_STARTS, app);
        EXPECT_EQ(plots->value(), first);  // neither page exists yet
        ASSERT_NE(quor::gui::AddPlotPage(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0)), nullptr);
        ASSERT_NE(quor::gui::AddPlotPage(ZQ_CANVAS_ID(ZQ_PLOT_DISTRIBUTION, 0, 0)), nullptr);
        EXPECT_EQ(PlotTabLabels(0), Join(LabelsOnLoad(3), {PlotLabel(ZQ_PLOT_RELAXATION),
                                                           PlotLabel(ZQ_PLOT_DISTRIBUTION)}));
        quor::gui::ShowPlotPage(0, ZQ_PLOT_SIGNAL);
        app->argument = 1;
        quor::gui::OnHostNotification(ZQ_NOTE_FIT_STARTS, app);
        EXPECT_EQ(plots->value()->label(), PlotLabel(ZQ_PLOT_DISTRIBUTION));
        app->argument = 0x100;  // the low byte clear
        quor::gui::OnHostNotification(ZQ_NOTE_FIT_STARTS, app);
        EXPECT_EQ(plots->value()->label(), PlotLabel(ZQ_PLOT_RELAXATION));
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(ZonePages, OpenFileLocationAsksTheDesktopForTheZonesFolder) {
  const std::string path = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     Gui().zoneTabs->value(Gui().pages.page[2]);
                     EXPECT_EQ(quor::gui::CurrentPageIndex(), 2u);
                     ASSERT_TRUE(quor_test::PickMenu("&Data/@fileopen Open file location"));
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  ASSERT_EQ(session.host.shell_opens.size(), 1u);
  EXPECT_NE(session.host.shell_opens[0].find(dir.path()), std::string::npos)
      << session.host.shell_opens[0];
}

}  // namespace gui_pages_zone_pages_test
