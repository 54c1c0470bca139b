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
#include <set>
#include <string>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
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

// Where a difference in a panel's controls comes from.
constexpr char kPanelAgainst[] =
    "the controls of the panel: BuildPlotPanel (gui/pages/canvas_panel.cpp) against "
    "kDescribedPanels (tests/gui/pages/zone_pages_test.cpp)";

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
  session.steps = {
      [&] {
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
          ASSERT_NE(panel, nullptr) << "no description of the row's panel in kDescribedPanels";
          EXPECT_EQ(MenuLabels(canvas->menu), panel->menu) << kPanelAgainst;
          EXPECT_EQ(ControlLabels<Fl_Round_Button>(canvas), panel->toggles) << kPanelAgainst;
          EXPECT_EQ(HasCounter(canvas), (row.flags & ZQ_PLOT_SHOWS_BLOCK) != 0);
          const u32 x = row.pageView & (ZQ_VIEW_X_LINEAR | ZQ_VIEW_X_LOG);
          EXPECT_EQ(XScale(canvas), x == 0 ? "" : x == ZQ_VIEW_X_LOG ? "Log" : "Lin");
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// A node of the data tree as the target of a step line names it: its level, its zone and
// block (ZQ_EVERY: every one) and whether the step works on its linked result node.
struct Node {
  u64 level;
  u64 zone = ZQ_EVERY;
  u64 block = ZQ_EVERY;
  bool result = false;
};

// The node as the step language writes a target, "1z0", "0z2b1e", "2".
std::string TargetText(const Node& n) {
  std::string text = std::to_string(n.level);
  if (n.zone != ZQ_EVERY) text += "z" + std::to_string(n.zone);
  if (n.block != ZQ_EVERY) text += "b" + std::to_string(n.block);
  return n.result ? text + "e" : text;
}

// The levels of a loaded data set's nodes: a zone is level 1 above its blocks, level 0 when it
// is itself a relaxation curve; the data set is one level above its zones.
struct Levels {
  const char* what;
  u64 zone;
  u64 dataSet;
};

// What a step of a page's menu works on, relative to the node the page kind's row says its plot
// reads. The target of each line a step writes follows from it, the row and the levels.
enum class Reach {
  kShown,    // the node the plot reads, the block shown where the row shows one
  kData,     // the data the plot shows, alike in every block of the zone: the node the plot
             // reads without a block (the point, filter, scale, phase and transform steps)
  kZone,     // the zone whose relaxation curve the step builds or reads, whichever of its nodes
             // the plot shows
  kDataSet,  // the data set, whose profile the step builds, scales or fits
  kNoLine,   // a command of the program, which writes no step line
};

struct StepReach {
  u32 code;  // ScriptStepCode
  Reach reach;
};

constexpr StepReach kStepReaches[] = {
    {quor::gui::kStepRemoveFirstPoint, Reach::kData},
    {quor::gui::kStepCut, Reach::kData},
    {quor::gui::kStepReduction, Reach::kData},
    {quor::gui::kStepZeroFill, Reach::kData},
    {quor::gui::kStepInterpolation, Reach::kData},
    {quor::gui::kStepGroupDelay, Reach::kData},
    {quor::gui::kStepNormalize, Reach::kData},
    {quor::gui::kStepApodization, Reach::kData},
    {quor::gui::kStepPhasing, Reach::kData},
    {quor::gui::kStepDenoising, Reach::kData},
    {quor::gui::kStepDerivative, Reach::kData},
    {quor::gui::kStepFourier, Reach::kData},
    {quor::gui::kStepBuildRelax, Reach::kZone},
    {quor::gui::kStepCalibratePulses, Reach::kZone},
    {quor::gui::kStepContinuousIlt, Reach::kZone},
    {quor::gui::kStepDiscreteIlt, Reach::kZone},
    {quor::gui::kStepSignalFit, Reach::kShown},
    {quor::gui::kStepReport, Reach::kShown},
    {quor::gui::kStepProfileFit, Reach::kDataSet},
    {quor::gui::kStepProfile, Reach::kDataSet},
    {quor::gui::kStepMultiplyByOmega, Reach::kDataSet},
    {quor::gui::kStepExtractBlock, Reach::kNoLine},
};

const StepReach* ReachOf(u32 code) {
  for (const StepReach& r : kStepReaches)
    if (r.code == code) return &r;
  return nullptr;
}

// The node a step of reach r names on the page of row for zone i showing block b: the one rule
// of the targets of menu steps.
Node Target(const ZqPlotKindRow& row, Reach r, u64 i, u64 b, const Levels& levels) {
  const bool shown = r == Reach::kShown && (row.flags & ZQ_PLOT_SHOWS_BLOCK);
  const u64 block = shown ? b : ZQ_EVERY;
  if (r == Reach::kZone) return {levels.zone, i};
  if (r == Reach::kDataSet) return {levels.dataSet};
  switch (row.source) {
    case ZQ_PLOT_OF_BLOCKS:
      // The zone, which holds the blocks: a report names it, a step on the data works in each
      // block.
      return r == Reach::kShown && !shown ? Node{levels.zone, i} : Node{0, i, block};
    case ZQ_PLOT_OF_SPECTRA:
      return {0, i, block, true};
    case ZQ_PLOT_OF_ZONE:
    case ZQ_PLOT_OF_QUANTITIES:
      return {levels.zone, i};
    case ZQ_PLOT_OF_ZONE_RESULT:
      return {levels.zone, i, ZQ_EVERY, true};
    case ZQ_PLOT_OF_DATA_SET:
      return {levels.dataSet};
    case ZQ_PLOT_OF_DATA_SET_RESULT:
      return {levels.dataSet, ZQ_EVERY, ZQ_EVERY, true};
    default:
      return {~0ull};
  }
}

// The nodes the step line (the text of its section after the "#") reaches, as the library's
// script reader reads it: the target, or with EVP_ON_CHILDREN its children.
std::string ReachedTarget(const std::string& section) {
  std::string text = section;
  quor::ScopedEvpRecord scoped;
  EvpRecord& r = scoped.record;
  bool runs = false;
  if (quor::ReadEvpLine(&text[0], &r, &runs) != ZQ_OK || !runs) return "a line that runs nothing";
  Node n{r.targetLevel, r.zoneIndex, r.blockIndex, r.resultNode != 0};
  if ((r.flags & EVP_ON_CHILDREN) && n.level > 0 && n.block == ZQ_EVERY) --n.level;
  return TargetText(n);
}

// The setups the steps are written with: every option a step writes a line for set, and the
// other phase corrections.
std::vector<quor::gui::SetupSnapshot> SetupsForEveryLine() {
  using namespace quor::gui;
  SetupSnapshot every = DefaultSetupSnapshot();
  for (SetupKey key : {kDoApoVesk, kDoApoExp, kDoApoGauss, kDoApoSinc}) every.text[key] = "1";
  every.text[kZeroFillPar] = "2";
  std::vector<SetupSnapshot> setups{every};
  for (const char* mode : {"1", "2"}) {
    setups.push_back(every);
    setups.back().text[kPhasorMode] = mode;
  }
  setups.push_back(every);
  setups.back().text[kPhasorRef] = "0";
  return setups;
}

// Writes every step on the popup menu of the page of every kind whose row names a page (but the
// kinds whose node the data lack: blocks in a data set of curves) and checks each line's target
// against the node the rule above gives: none answers "Not implemented.", every other step
// writes its lines or says why it does not, and every line works on the node of its reach. The
// findings are gathered, so that each is reported once however many setups and data meet it.
void FindMenuStepsOffTheirNodes(const Levels& levels, std::set<std::string>* findings) {
  const bool blocks = levels.zone > 0;
  for (const quor::gui::SetupSnapshot& setup : SetupsForEveryLine()) {
    for (const ZqPlotKindRow& row : kZqPlotKinds) {
      const bool readsBlocks = row.source == ZQ_PLOT_OF_BLOCKS || row.source == ZQ_PLOT_OF_SPECTRA;
      if (!row.pageLabel || (readsBlocks && !blocks)) continue;
      // The zone's page, or the profiles page after the zone's.
      const u64 page = quor::gui::IsProfilesKind(row.kind) ? quor::gui::QueryZoneCount() : 0;
      const u64 id = ZQ_CANVAS_ID(row.kind, page, 0);
      quor::gui::cCanvas* canvas = FindCanvas(id);
      if (!canvas) canvas = quor::gui::AddPlotPage(id);
      ASSERT_NE(canvas, nullptr) << row.pageLabel;
      ASSERT_NE(canvas->menu, nullptr) << row.pageLabel;
      // A kind that shows a block is written for its second block.
      const u64 shown = row.flags & ZQ_PLOT_SHOWS_BLOCK ? 1 : 0;
      const u64 written = ZQ_CANVAS_ID(row.kind, page, shown);
      const quor::gui::ScriptContext context = quor::gui::LiveScriptContext(setup, written);
      for (int k = 0; k < canvas->menu->size(); ++k) {
        const Fl_Menu_Item& item = canvas->menu->menu()[k];
        if (!item.label() || !item.active() || !item.visible() || item.submenu()) continue;
        const auto code = static_cast<u32>(reinterpret_cast<uintptr_t>(item.user_data()));
        const std::string where = std::string(row.pageLabel) + " page, \"" + item.label() + "\"";
        const StepReach* reach = ReachOf(code);
        if (!reach) {
          findings->insert(where + ": step code " + std::to_string(code) +
                           " has no reach in kStepReaches (tests/gui/pages/zone_pages_test.cpp)");
          continue;
        }
        if (reach->reach == Reach::kNoLine) continue;
        const quor::gui::ScriptStepText step = quor::gui::ComposeScriptStep(context, written, code);
        const std::string writer = where + " of plot kind " + std::to_string(row.kind) +
                                   ": StepWriter (gui/dialogs/script_writer.cpp) ";
        if (step.alert.rfind("Not implemented", 0) == 0)
          findings->insert(writer + "writes no step (\"" + step.alert + "\")");
        if (!step.alert.empty()) continue;
        if (step.text.empty()) findings->insert(writer + "writes no line and no alert");
        const std::string expected = TargetText(Target(row, reach->reach, page, shown, levels));
        for (size_t at = step.text.find('#'); at != std::string::npos;) {
          const size_t next = step.text.find('#', at + 1);
          std::string section = step.text.substr(at + 1, next - at - 1);
          const std::string reached = ReachedTarget(section);
          while (!section.empty() && (section.back() == '\n' || section.back() == '\r'))
            section.pop_back();
          if (reached != expected)
            findings->insert(writer + "writes \"#" + section + "\" for " + reached + " over " +
                             levels.what + ", where the node its row reads gives " + expected);
          at = next;
        }
      }
    }
  }
}

// Every step on the popup menu of every page kind's canvas is written for that kind and works
// on the node its row reads, over zones of blocks and over zones that are relaxation curves.
TEST_F(ZonePages, EveryPageKindsMenuStepsWorkOnTheNodeOfItsRow) {
  const std::string blocks = quor_test::WriteStelarZones(dir, "z.sdf", 1, 3);
  dir.Write("relax.txt", quor_test::TextTable(quor_test::DecayRows(12, 2, 1e-3, 1e-3, 5.0)));
  const std::string curves = dir.File("relax.txt");
  std::set<std::string> findings;
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &blocks), 0u);
                     quor::gui::BuildProfilesPage();
                     FindMenuStepsOffTheirNodes({"zones of blocks", 1, 2}, &findings);
                     session.Checked();
                   },
                   [&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_TEXT_RELAXATION, &curves), 0u);
                     quor::gui::BuildProfilesPage();
                     FindMenuStepsOffTheirNodes({"a zone that is a curve", 0, 1}, &findings);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  for (const std::string& finding : findings) ADD_FAILURE() << finding;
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
