/*
 * Builds the FLTK widgets under the main window's page container and keeps the registry
 * Gui().pages in step with them. RebuildZonePages clears the old widgets, makes an empty group for
 * each zone and lets BuildZoneTabs fill it with views and plot tabs; the profiles page takes the
 * index just past the last zone. The outer groups are either tabs or, above kMostZoneTabs zones,
 * stacked groups of which the counter and the Profiles button show one. Canvases are reached by
 * the kind and page in their id, through one table per kind. Counts and names come from library
 * commands that answer in the shared g.app->result, so an answer has to be taken before the next
 * command is sent.
 */
#include "gui/pages/zone_pages.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Toggle_Button.H>

#include <cstdio>
#include <string>

#include "gui/dialogs/setup_dialog.h"
#include "gui/pages/views.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/main_window.h"
#include "quor/plot_kinds.h"

namespace quor::gui {

namespace {

constexpr Fl_Color kSelectionColour = 0x70E000;
// The counter strip and the pages below it both use this height, here and in the functions that
// add pages later, so that they meet without overlapping.
constexpr int kStripHeight = 25;
// The signal page of a zone of one block, which has no Multiblock page beside it.
constexpr char kSingleSignalLabel[] = "Signal";

// The label of a plot page of kind: its row's, "New tab" for a kind without one.
const char* PlotPageLabel(u32 kind) {
  return IsPageKind(kind) ? ZqPlotKindRowOf(kind)->pageLabel : "New tab";
}

// A kind that BuildZoneTabs makes a page of, checked as it compiles: the page's table exists
// only for a kind whose row in quor/plot_kinds.h names a page.
template <u32 kind>
constexpr u32 ZonePageKind() {
  static_assert(IsPageKind(kind),
                "BuildZoneTabs makes a plot page of a kind whose row in kZqPlotKinds "
                "(include/quor/plot_kinds.h) is missing or names no page label");
  return kind;
}

// The result points at the registry's own vector, indexed by page, so writing through it registers
// a plot page. A kind without a page gives null, which callers with a kind known only at run time
// have to test; BuildZoneTabs may skip the test because ZonePageKind checked its kinds at compile
// time.
std::vector<Fl_Group*>* PlotTable(u32 kind) {
  if (!IsPageKind(kind)) return nullptr;
  return &Gui().pages.plotPage[PageKindIndex(kind)];
}

// The new group joins whichever group is current in FLTK, so the caller opens the parent with
// begin() first or inserts the page itself afterwards. The label is copied because callers pass
// temporary strings.
Fl_Group* NewPageGroup(int x, int y, int w, int h, const std::string& label) {
  auto* page = new Fl_Group(x, y, w, h);
  page->copy_label(label.c_str());
  page->end();
  return page;
}

std::string Number(u64 n) {
  // The largest u64 has 20 digits, so 24 bytes hold any value with its terminating zero.
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(n));
  return text;
}

// The zone tabs of the container, as the container's resizable part.
Fl_Tabs* NewZoneTabs() {
  GuiState& g = Gui();
  Fl_Group* c = g.pageContainer;
  c->begin();
  auto* tabs = new Fl_Tabs(0, c->y() + 2, c->w(), c->h() - 2);
  tabs->selection_color(kSelectionColour);
  tabs->end();
  c->end();
  c->resizable(tabs);
  // end() makes the container's parent current again; without this reset, widgets made later would
  // land in that parent.
  Fl_Group::current(nullptr);
  return tabs;
}

// A page of the left tabs, its view built afterwards.
Fl_Group* NewViewPage(Fl_Tabs* tabs, const char* label) {
  tabs->begin();
  // The top 25 pixels are left to the tab labels. FLTK keeps the label pointer here without
  // copying the text, so label has to outlive the page, as a literal does.
  auto* page = new Fl_Group(tabs->x(), tabs->y() + 25, tabs->w(), tabs->h() - 25, label);
  page->end();
  tabs->end();
  return page;
}

bool VisibleWithParents(Fl_Widget* w) { return w && w->visible_r(); }

}  // namespace

std::string ExperimentName(u64 zone) {
  GuiState& g = Gui();
  if (SendQuietly(ZQ_CMD_EXPERIMENT_NAME, zone) != ZQ_OK || !g.app->result) return std::string();
  // The result is the address of a text; it is copied into the returned string at once, so later
  // commands may overwrite result.
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(g.app->result));
}

// No application, no data or a failed command all count as 0 zones, so callers need no error path
// of their own.
u64 QueryZoneCount() {
  GuiState& g = Gui();
  if (!g.app || !g.app->dataRoot) return 0;
  if (SendQuietly(ZQ_CMD_ZONE_COUNT, 0) != ZQ_OK) return 0;
  return g.app->result;
}

u64 QueryBlockCount(u64 i) {
  GuiState& g = Gui();
  // The range check sends a command itself and so overwrites result before the block count is
  // asked. The profiles index N is no zone and yields 0.
  if (i >= QueryZoneCount()) return 0;
  if (SendQuietly(ZQ_CMD_BLOCK_COUNT, i) != ZQ_OK) return 0;
  return g.app->result;
}

void ResetZoneTabs() {
  GuiState& g = Gui();
  if (g.mainWindow) g.mainWindow->label("WinQuor");
  if (g.pageContainer) {
    // clear() deletes the child widgets, so all pointers to them are dropped below, before the run
    // reports are forgotten and the check lists rebuilt.
    g.pageContainer->clear();
    g.pageContainer->resizable(nullptr);
  }
  g.zoneTabs = nullptr;
  g.counterStrip = nullptr;
  g.zoneCounter = nullptr;
  g.profilesPage = nullptr;
  g.profilesButton = nullptr;
  g.pages.Clear();
  ForgetRunReports();
  RebuildZoneCheckLists();
}

void RebuildZonePages() {
  GuiState& g = Gui();
  ResetZoneTabs();
  if (!g.pageContainer) return;
  u32 type = 0;
  if (SendQuietly(ZQ_CMD_SOURCE_TYPE, 0) == ZQ_OK) type = static_cast<u32>(g.app->result);
  // This has to come after ResetZoneTabs, which puts the plain title back.
  SetWindowTitle(type == DATA_SOURCE_SIMULATION ? u"Simulation" : nullptr);
  UpdateRecentFiles(type);
  const u64 n = QueryZoneCount();
  g.pages.Resize(n);
  Fl_Group* c = g.pageContainer;
  const int top = c->y();
  // 32 zones still get tabs, 33 get the counter. The choice is made at a load only: a set loaded
  // with 32 zones keeps its tabs when an extraction adds another.
  if (n > kMostZoneTabs) {
    c->begin();
    g.counterStrip = new Fl_Group(0, top, c->w(), kStripHeight);
    g.zoneCounter = new Fl_Counter(50, top + 2, 160, 20, "Zone: ");
    g.zoneCounter->align(FL_ALIGN_LEFT);
    g.zoneCounter->type(FL_SIMPLE_COUNTER);
    g.zoneCounter->box(FL_THIN_UP_BOX);
    // The counter runs from 1 to n while the registry counts from 0, so zone 5 on the counter is
    // page 4.
    g.zoneCounter->bounds(1, static_cast<double>(n));
    g.zoneCounter->step(1);
    g.zoneCounter->lstep(10);
    g.zoneCounter->value(1);
    g.zoneCounter->when(FL_WHEN_CHANGED);
    g.zoneCounter->callback(OnZoneCounterChanged);
    // This empty box at the right edge takes up the changes in width, so the counter keeps its
    // size and place when the window is resized.
    auto* rest = new Fl_Box(c->w() - 1, top, 0, kStripHeight);
    g.counterStrip->resizable(rest);
    g.counterStrip->end();
    for (u64 i = 0; i < n; ++i) {
      Fl_Group* page = NewPageGroup(0, top + kStripHeight, c->w(), c->h() - kStripHeight, "");
      // The pages lie on top of each other and only visibility picks one; page 0 matches the
      // counter's first value.
      if (i > 0) page->hide();
      g.pages.page[i] = page;
    }
    c->end();
    // All zone pages share one rectangle, so naming the first as resizable stretches them all
    // while the strip above keeps its height.
    c->resizable(g.pages.page[0]);
    Fl_Group::current(nullptr);
  } else if (n > 0) {
    g.zoneTabs = NewZoneTabs();
    g.zoneTabs->begin();
    for (u64 i = 0; i < n; ++i) {
      Fl_Group* page = NewPageGroup(0, top + 25, g.zoneTabs->w(), c->h() - 25, Number(i + 1));
      page->copy_tooltip(ExperimentName(i).c_str());
      g.pages.page[i] = page;
    }
    g.zoneTabs->end();
    g.zoneTabs->resizable(g.pages.page[0]);
    Fl_Group::current(nullptr);
  }
  for (u64 k = 0; k < n; ++k) BuildZoneTabs(k, k == 0);
  c->redraw();
}

// Fills the empty outer page i, which has to be in the registry already. For i = N it makes the
// profiles page's views but leaves its plot tabs empty, to be filled by AddPlotPage. show says
// whether the canvas of the first plot tab is shown at once.
void BuildZoneTabs(u64 i, bool show) {
  GuiState& g = Gui();
  if (i >= g.pages.size() || !g.pages.page[i]) return;
  Fl_Group* page = g.pages.page[i];
  const u64 n = QueryZoneCount();
  page->begin();
  auto* tile = new Fl_Tile(page->x(), page->y() + 5, page->w(), page->h() - 5);
  // FLTK lets the divider of a tile be dragged only inside its resizable child. On a page 1000
  // wide the box spans 270 to 819, so the views keep at least 270 pixels and the plots at least
  // 181.
  auto* bound = new Fl_Box(page->x() + 270, page->y() + 25, page->w() - 451, page->h() - 25);
  bound->box(FL_NO_BOX);
  tile->resizable(bound);
  // Left: the Info, Parameters and Report views.
  auto* left = new Fl_Group(tile->x(), tile->y(), 270, tile->h());
  left->box(FL_THIN_UP_BOX);
  left->tooltip("");
  auto* views = new Fl_Tabs(left->x() + 5, left->y() + 5, left->w() - 10, left->h() - 10);
  views->selection_color(kSelectionColour);
  views->end();
  left->end();
  g.pages.info[i] = NewViewPage(views, "Info");
  g.pages.parameters[i] = NewViewPage(views, "Parameters");
  g.pages.report[i] = NewViewPage(views, "Report");
  BuildInfoPane(i);
  BuildParametersPane(i);
  // The temporary header string lives until the call returns, so its pointer is valid only during
  // BuildReportPane.
  BuildReportPane(g.pages.report[i], i < n ? ZoneHeaderText(i).c_str() : " NMRD Profiles");
  // Right: the plot tabs.
  tile->begin();
  auto* right = new Fl_Group(tile->x() + 270, tile->y(), tile->w() - 270, tile->h());
  right->box(FL_THIN_UP_BOX);
  right->tooltip("");
  auto* plots = new Fl_Tabs(right->x() + 5, right->y() + 5, right->w() - 10, right->h() - 10);
  plots->selection_color(kSelectionColour);
  plots->end();
  right->end();
  tile->end();
  page->end();
  Fl_Group::current(nullptr);
  g.pages.plotTabs[i] = plots;
  if (i < n) {
    const u64 nb = QueryBlockCount(i);
    // Makes one plot page, enters it in its kind's table and only then builds the panel, which is
    // given nothing but the id.
    auto add = [&](u32 kind, const char* label, bool shown) -> Fl_Group* {
      const u64 id = ZQ_CANVAS_ID(kind, i, 0);
      plots->begin();
      Fl_Group* plotPage =
          NewPageGroup(plots->x(), plots->y() + 25, plots->w(), plots->h() - 25, label);
      plots->end();
      Fl_Group::current(nullptr);
      (*PlotTable(kind))[i] = plotPage;
      cCanvas* canvas = BuildPlotPanel(id);
      if (canvas) {
        if (kind != ZQ_PLOT_CONCATENATED) canvas->mask |= kPanX | kPanY;
        if (shown) canvas->show();
      }
      return plotPage;
    };
    constexpr u32 kMultiblock = ZonePageKind<ZQ_PLOT_CONCATENATED>();
    constexpr u32 kBlocks = ZonePageKind<ZQ_PLOT_SIGNAL>();
    constexpr u32 kRelax = ZonePageKind<ZQ_PLOT_RELAXATION>();
    // With 3 blocks there are two tabs, the concatenated plot in front and the blocks behind it
    // with their canvas not yet shown. With 1 block there is a single signal tab, and with none
    // the relaxation tab takes its place.
    if (nb > 1) add(kMultiblock, PlotPageLabel(kMultiblock), show);
    if (nb >= 1) {
      const char* label = nb == 1 ? kSingleSignalLabel : PlotPageLabel(kBlocks);
      plots->resizable(add(kBlocks, label, nb == 1 && show));
    } else {
      plots->resizable(add(kRelax, PlotPageLabel(kRelax), show));
    }
    // The first tab is the one whose canvas was shown above, so the selection and the shown canvas
    // agree.
    if (plots->children() > 0) plots->value(plots->child(0));
  }
  if (g.pageContainer) g.pageContainer->redraw();
}

void BuildProfilesPage() {
  GuiState& g = Gui();
  if (g.profilesPage || !g.pageContainer) return;
  Fl_Group* c = g.pageContainer;
  const u64 n = QueryZoneCount();
  if (g.zoneCounter) {
    Fl_Counter* counter = g.zoneCounter;
    g.counterStrip->begin();
    g.profilesButton = new Fl_Toggle_Button(counter->x() + counter->w() + 5, counter->y(), 100,
                                            counter->h(), "Profiles");
    g.profilesButton->box(FL_THIN_UP_BOX);
    g.profilesButton->selection_color(kSelectionColour);
    // The button starts pressed because in the counter form the new page comes to the front at
    // once.
    g.profilesButton->value(1);
    g.profilesButton->callback(OnProfilesButton);
    g.counterStrip->end();
    c->begin();
    g.profilesPage = new Fl_Group(0, c->y() + kStripHeight, c->w(), c->h() - kStripHeight);
    g.profilesPage->end();
    c->end();
    // The zone page shown so far goes behind the profiles page.
    for (u64 i = 0; i < n && i < g.pages.size(); ++i)
      if (g.pages.page[i]) g.pages.page[i]->hide();
  } else {
    // A data set without zones has no tabs yet, so they are made here for the profiles page alone.
    if (!g.zoneTabs) g.zoneTabs = NewZoneTabs();
    Fl_Tabs* tabs = g.zoneTabs;
    tabs->begin();
    g.profilesPage = new Fl_Group(tabs->x(), c->y() + 25, tabs->w(), c->h() - 25, "Profiles");
    g.profilesPage->end();
    tabs->end();
    tabs->resizable(g.profilesPage);
    // Only without zones is the new tab selected; otherwise the selection is left as it was.
    if (n == 0) tabs->value(g.profilesPage);
  }
  Fl_Group::current(nullptr);
  // With 3 zones the pages 0 to 2 are theirs and the profiles page becomes page 3. The entry has
  // to exist before BuildZoneTabs, which returns early without it.
  g.pages.Resize(n + 1);
  g.pages.page[n] = g.profilesPage;
  BuildZoneTabs(n, true);
}

// Does not look for an existing page of this kind: a second call would add another tab and replace
// the table entry, so ask FindCanvas first, as RefreshCanvas does.
cCanvas* AddPlotPage(u64 id) {
  GuiState& g = Gui();
  const u32 kind = ZQ_CANVAS_KIND(id);
  const u64 i = ZQ_CANVAS_ZONE(id);
  std::vector<Fl_Group*>* table = PlotTable(kind);
  if (!table || i >= table->size() || !g.pages.plotTabs[i]) return nullptr;
  Fl_Tabs* plots = g.pages.plotTabs[i];
  plots->begin();
  Fl_Group* page =
      NewPageGroup(plots->x(), plots->y() + 25, plots->w(), plots->h() - 25, PlotPageLabel(kind));
  plots->end();
  Fl_Group::current(nullptr);
  (*table)[i] = page;
  cCanvas* canvas = BuildPlotPanel(id);
  // The page is selected before the visibility test below, which also looks at all its parents: a
  // canvas on a zone page that is behind another is built but not shown.
  plots->value(page);
  if (plots->parent()) plots->parent()->redraw();
  if (canvas && page->visible_r()) canvas->show();
  return canvas;
}

// Runs when the library already counts the new zone, so the new page gets index n - 1, the place
// the profiles page held until now.
void AddExtractedZonePage() {
  GuiState& g = Gui();
  const u64 n = QueryZoneCount();  // N', the new count
  if (n == 0 || (!g.zoneTabs && !g.zoneCounter)) return;
  Fl_Group* c = g.pageContainer;
  Fl_Group* page = nullptr;
  if (g.zoneTabs) {
    page = NewPageGroup(0, c->y() + 25, g.zoneTabs->w(), c->h() - 25, Number(n));
    page->copy_tooltip("Extracted FID");
    // Inserting before the profiles tab keeps it last, in the same order as the registry.
    if (g.profilesPage)
      g.zoneTabs->insert(*page, g.profilesPage);
    else
      g.zoneTabs->add(page);
  } else {
    g.zoneCounter->maximum(static_cast<double>(n));
    page = NewPageGroup(0, c->y() + kStripHeight, c->w(), c->h() - kStripHeight, "");
    page->hide();
    c->add(page);
  }
  const bool profiles = g.profilesPage != nullptr;
  PageRegistry& r = g.pages;
  const u64 oldProfilesIndex = n - 1;  // N, the old zone count
  // Example: 3 zones and a profiles page become n = 4. The registry grows to 5 entries, the
  // profiles page moves from 3 to 4, and entry 3 is free for the new zone.
  r.Resize(profiles ? n + 1 : n);
  if (profiles) {
    // Every part of the profiles page moves to the new last index, and its canvases take the
    // new index into their ids (their plots are rebuilt, so no drawing call carries the old
    // one).
    auto move = [&](auto& table) {
      table[n] = table[oldProfilesIndex];
      // Without clearing, a plot kind the new zone has no page for would still lead FindCanvas to
      // the profiles page's canvas.
      table[oldProfilesIndex] = nullptr;
    };
    move(r.page);
    move(r.info);
    move(r.parameters);
    move(r.report);
    move(r.plotTabs);
    for (auto& table : r.plotPage) {
      move(table);
      Fl_Group* plotPage = table[n];
      if (plotPage && plotPage->children() > 0)
        if (auto* canvas = dynamic_cast<cCanvas*>(plotPage->child(0))) {
          ResetCanvasView(canvas, true, false);
          // Kind and block stay, only the page number changes; the id has to agree with the table
          // index under which FindCanvas looks the canvas up.
          canvas->id = ZQ_CANVAS_ID(ZQ_CANVAS_KIND(canvas->id), n, ZQ_CANVAS_BLOCK(canvas->id));
        }
    }
  }
  r.page[n - 1] = page;
  BuildZoneTabs(n - 1, true);
  if (g.zoneTabs) {
    g.zoneTabs->value(page);
  } else {
    g.zoneCounter->value(static_cast<double>(n));
    // FLTK runs no callback when code sets a value, so the handler is called by hand; it shows the
    // new page and hides the others, the profiles page included.
    OnZoneCounterChanged(g.zoneCounter, nullptr);
  }
  c->redraw();
}

// Relies on the canvas being the first child of its plot page. An unknown kind, an index out of
// range, an empty page or another type of widget all give null.
cCanvas* FindCanvas(u64 id) {
  GuiState& g = Gui();
  std::vector<Fl_Group*>* table = PlotTable(ZQ_CANVAS_KIND(id));
  const u64 i = ZQ_CANVAS_ZONE(id);
  if (!table || i >= table->size() || !(*table)[i]) return nullptr;
  Fl_Group* page = (*table)[i];
  if (page->children() == 0) return nullptr;
  (void)g;
  return dynamic_cast<cCanvas*>(page->child(0));
}

void RefreshCanvas(u64 id, bool noCreate, bool keepView) {
  cCanvas* canvas = FindCanvas(id);
  // Adding the page also brings it to the front of its plot tabs; with noCreate a missing canvas
  // is left missing and nothing happens.
  if (!canvas && !noCreate) canvas = AddPlotPage(id);
  if (canvas) ResetCanvasView(canvas, true, keepView);
}

u64 CurrentPageIndex() {
  GuiState& g = Gui();
  const u64 n = QueryZoneCount();
  if (n == 0) return kNoPage;
  if (n == 1) return 0;
  // Asked before the counter, which keeps its zone number while the profiles page covers that
  // zone.
  if (g.profilesPage && VisibleWithParents(g.profilesPage)) return n;
  if (g.zoneTabs) {
    Fl_Widget* selected = g.zoneTabs->value();
    for (u64 i = 0; i < n && i < g.pages.size(); ++i)
      if (g.pages.page[i] == selected) return i;
    return 0;
  }
  if (g.zoneCounter) return static_cast<u64>(g.zoneCounter->value()) - 1;
  return 0;
}

void ShowPage(u64 i) {
  GuiState& g = Gui();
  if (i >= g.pages.size() || !g.pages.page[i]) return;
  if (g.zoneTabs) {
    g.zoneTabs->value(g.pages.page[i]);
  } else if (g.zoneCounter) {
    if (g.pages.page[i] == g.profilesPage) {
      if (g.profilesButton) {
        // The button is set first because OnProfilesButton reads its state to decide which page to
        // show.
        g.profilesButton->value(1);
        OnProfilesButton(g.profilesButton, nullptr);
      }
    } else {
      g.zoneCounter->value(static_cast<double>(i + 1));
      OnZoneCounterChanged(g.zoneCounter, nullptr);
    }
  }
  if (g.pageContainer) g.pageContainer->redraw();
}

// Turns only the plot tabs inside page i; the page itself may stay behind another until ShowPage
// is called.
void ShowPlotPage(u64 i, u32 kind) {
  GuiState& g = Gui();
  std::vector<Fl_Group*>* table = PlotTable(kind);
  if (!table || i >= table->size() || !(*table)[i] || !g.pages.plotTabs[i]) return;
  g.pages.plotTabs[i]->value((*table)[i]);
  g.pages.plotTabs[i]->redraw();
}

// Also called directly with null arguments, so it reads the counter from the shared state and not
// from the widget passed in.
void OnZoneCounterChanged(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (!g.zoneCounter) return;
  const u64 shown = static_cast<u64>(g.zoneCounter->value()) - 1;
  const u64 n = QueryZoneCount();
  for (u64 i = 0; i < n && i < g.pages.size(); ++i) {
    if (!g.pages.page[i]) continue;
    if (i == shown)
      g.pages.page[i]->show();
    else
      g.pages.page[i]->hide();
  }
  // The loop above ends before the profiles page's index, so that page is hidden here and its
  // button released: moving the counter always returns to a zone.
  if (g.profilesButton && g.profilesPage) {
    g.profilesButton->value(0);
    g.profilesPage->hide();
  }
  if (g.pageContainer) g.pageContainer->redraw();
}

void OnProfilesButton(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (!g.zoneCounter || !g.profilesButton || !g.profilesPage) return;
  const u64 v = static_cast<u64>(g.zoneCounter->value());
  // The test for v >= 1 keeps v - 1 from wrapping round. Releasing the button brings back the zone
  // the counter still names, for example page 4 for the value 5.
  Fl_Group* zone = v >= 1 && v - 1 < g.pages.size() ? g.pages.page[v - 1] : nullptr;
  if (g.profilesButton->value()) {
    if (zone) zone->hide();
    g.profilesPage->show();
  } else {
    if (zone) zone->show();
    g.profilesPage->hide();
  }
  if (g.pageContainer) g.pageContainer->redraw();
}

}  // namespace quor::gui
