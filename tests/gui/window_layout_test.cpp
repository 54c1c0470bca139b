// Layouts as the screen shows them: the plot toggles' labels clear of the next control, the
// Simulation window's labels within their columns and its tabs, and the About box's text clear
// of its link buttons. Pixels are read back from the windows under the X server.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/dialogs/simulation_dialog.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"

namespace gui_window_layout_test {

using namespace quor::gui;
using quor_test::GuiSession;
using quor_test::PickMenu;

// The window's pixels of the rectangle (window coordinates) as drawn now, RGB row by row.
struct Pixels {
  int x, y, w, h;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int px, int py) const {
    return &rgb[(static_cast<size_t>(py - y) * w + (px - x)) * 3];
  }
};

Pixels ReadWindow(Fl_Window* window, int x, int y, int w, int h) {
  window->wait_for_expose();
  window->redraw();
  Fl::flush();
  window->make_current();
  Pixels p{x, y, w, h, {}};
  if (unsigned char* rgb = fl_read_image(nullptr, x, y, w, h)) {
    p.rgb.assign(rgb, rgb + static_cast<size_t>(w) * h * 3);
    delete[] rgb;
  }
  return p;
}

// Text ink: dark grey to black.
bool IsInk(const unsigned char* c) { return c[0] < 90 && c[1] < 90 && c[2] < 90; }

// The rightmost column (window coordinates) holding ink; x - 1 without any.
int RightmostInk(const Pixels& p) {
  for (int px = p.x + p.w - 1; px >= p.x; --px)
    for (int py = p.y; py < p.y + p.h; ++py)
      if (IsInk(p.At(px, py))) return px;
  return p.x - 1;
}

// The lowest row (window coordinates) holding ink; y - 1 without any.
int LowestInk(const Pixels& p) {
  for (int py = p.y + p.h - 1; py >= p.y; --py)
    for (int px = p.x; px < p.x + p.w; ++px)
      if (IsInk(p.At(px, py))) return py;
  return p.y - 1;
}

// The controls of a plot panel's row: the round toggles and the menu buttons at their height,
// left to right.
std::vector<Fl_Widget*> PanelRow(Fl_Group* page) {
  std::vector<Fl_Widget*> row;
  for (int k = 0; k < page->children(); ++k) {
    Fl_Widget* w = page->child(k);
    if (dynamic_cast<Fl_Round_Button*>(w) || dynamic_cast<Fl_Menu_Button*>(w))
      if (w->w() > 0) row.push_back(w);
  }
  std::sort(row.begin(), row.end(), [](Fl_Widget* a, Fl_Widget* b) { return a->x() < b->x(); });
  return row;
}

// Each toggle drawn alone: its label's ink ends left of the control that follows it.
void ExpectTogglesClearOfTheirNeighbours(Fl_Group* page, const char* what) {
  const std::vector<Fl_Widget*> row = PanelRow(page);
  ASSERT_GE(row.size(), 2u) << what;
  for (size_t k = 0; k + 1 < row.size(); ++k) {
    auto* toggle = dynamic_cast<Fl_Round_Button*>(row[k]);
    if (!toggle) continue;
    // The page paints its background where the hidden controls stood.
    const Fl_Boxtype box = page->box();
    page->box(FL_FLAT_BOX);
    for (Fl_Widget* w : row)
      if (w != toggle) w->hide();
    const Pixels p = ReadWindow(page->window(), toggle->x(), toggle->y(),
                                row[k + 1]->x() + 20 - toggle->x(), toggle->h());
    for (Fl_Widget* w : row) w->show();
    page->box(box);
    ASSERT_FALSE(p.rgb.empty());
    EXPECT_LT(RightmostInk(p), row[k + 1]->x())
        << what << ": \"" << toggle->label() << "\" runs under the next control";
  }
}

TEST(PlotPanelLayout, NoToggleLabelRunsUnderTheNextControl) {
  quor_test::TempDir dir;
  GuiSession session;
  session.steps = {
      [&] {
        session.host.file_answers.push_back(quor_test::WriteStelarZones(dir, "zones.sdf", 1));
        LoadByType(nullptr, reinterpret_cast<void*>(uintptr_t{DATA_SOURCE_STELAR}));
        ASSERT_EQ(QueryBlockCount(0), 3u);
        // The panels of every zone plot kind, each brought to the front in turn.
        for (u32 kind : {ZQ_PLOT_CONCATENATED, ZQ_PLOT_SIGNAL, ZQ_PLOT_RELAXATION,
                         ZQ_PLOT_DISTRIBUTION, ZQ_PLOT_SPECTRUM}) {
          SCOPED_TRACE(kind);
          RefreshCanvas(ZQ_CANVAS_ID(kind, 0, 0), false, false);
          ShowPlotPage(0, kind);
          Fl_Group* page = Gui().pages.plotPage[PageKindIndex(kind)][0];
          ASSERT_NE(page, nullptr);
          ExpectTogglesClearOfTheirNeighbours(page, page->label());
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// The room a label left of w has: from what stands left of it in its row (the group's edge or
// another field) to the field.
int LabelRoom(Fl_Group* group, Fl_Widget* w) {
  int left = group->x();
  for (int k = 0; k < group->children(); ++k) {
    Fl_Widget* o = group->child(k);
    const bool sameRow = o->y() < w->y() + w->h() && w->y() < o->y() + o->h();
    if (o != w && sameRow && o->x() + o->w() <= w->x()) left = std::max(left, o->x() + o->w());
  }
  return w->x() - left;
}

TEST(SimulationLayout, EveryLabelFitsItsColumnAndOnlyTheChosenTabIsHighlighted) {
  GuiSession session;
  session.steps = {
      [&] {
        SimulationWidgets& t = SimulationTable();
        ShowSimulationDialog(nullptr, nullptr);
        t.window->wait_for_expose();
        for (int k = 0; k < t.tabs->children(); ++k) {
          auto* tab = static_cast<Fl_Group*>(t.tabs->child(k));
          SCOPED_TRACE(tab->label());
          for (int j = 0; j < tab->children(); ++j) {
            Fl_Widget* w = tab->child(j);
            const Fl_Align a = w->align();
            if (!w->label() || !(a & FL_ALIGN_LEFT) || (a & (FL_ALIGN_INSIDE | FL_ALIGN_TOP)))
              continue;
            int lw = 0, lh = 0;
            fl_font(w->labelfont(), w->labelsize());
            fl_measure(w->label(), lw, lh, 0);
            EXPECT_LE(lw + 2, LabelRoom(tab, w)) << "\"" << w->label() << "\" is cut";
          }
          // The tab row, above the tabs' texts: one highlighted tab, the chosen one.
          t.tabs->value(tab);
          const int middle = t.tabs->y() + 5;
          const Pixels p = ReadWindow(t.window, t.tabs->x(), middle, t.tabs->w(), 1);
          ASSERT_FALSE(p.rgb.empty());
          int runs = 0;
          bool inRun = false;
          for (int x = p.x; x < p.x + p.w; ++x) {
            const unsigned char* c = p.At(x, middle);
            const bool highlight = c[0] < 60 && c[1] > 80 && c[1] < 160 && c[2] > 180;
            if (highlight && !inRun) ++runs;
            inRun = highlight;
          }
          EXPECT_EQ(runs, 1);
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST(AboutLayout, TheLinkButtonsCoverNoText) {
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_TRUE(PickMenu("&Help/@help About"));
                     Fl_Window* about = Gui().aboutWindow;
                     ASSERT_NE(about, nullptr);
                     about->wait_for_expose();
                     std::vector<Fl_Button*> links;
                     Fl_Box* box = nullptr;
                     for (int k = 0; k < about->children(); ++k) {
                       Fl_Widget* w = about->child(k);
                       if (auto* b = dynamic_cast<Fl_Button*>(w))
                         if (b->box() == FL_FLAT_BOX) links.push_back(b);
                       if (auto* b = dynamic_cast<Fl_Box*>(w)) box = b;
                     }
                     ASSERT_EQ(links.size(), 2u);
                     ASSERT_NE(box, nullptr);
                     // The box's own drawing, the buttons away: its text ends above them.
                     for (Fl_Button* b : links) b->hide();
                     const Pixels p = ReadWindow(about, box->x(), box->y(), box->w(), box->h());
                     for (Fl_Button* b : links) b->show();
                     ASSERT_FALSE(p.rgb.empty());
                     const int top = std::min(links[0]->y(), links[1]->y());
                     EXPECT_GT(LowestInk(p), box->y());  // there is text
                     EXPECT_LT(LowestInk(p), top);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_window_layout_test
