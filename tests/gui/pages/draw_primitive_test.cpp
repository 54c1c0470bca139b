// The drawing callback: canvases found by the address of their id, sizes, texts, clipping to
// the canvas's 16-bit world.
#include "gui/pages/draw_primitive.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"

namespace gui_pages_draw_primitive_test {

using quor::gui::ClipBox;
using quor::gui::DrawPrimitive;
using quor::gui::Gui;
using quor_test::GuiSession;

// Checks the drawing code at two depths: the segment clipper alone, fed from a table of 64-bit end
// points, and the drawing callback inside a running GUI session. The session works through its
// steps once Run() is called: the first loads a two-zone file and flushes pending redraws, the
// second puts numbered operations to the callback and compares the answers with the canvas found
// for the same id. Three ids take the callback through a canvas on screen, one on a page that is
// not shown, and none at all.
struct ClipCase {
  const char* what;
  i64 x1, y1, x2, y2;
  bool visible;
  i64 ex1, ey1, ex2, ey2;
};

TEST(ClipSegment, LinesAreCutToTheCanvasAndItsMargin) {
  // The box fits a canvas of 400 by 300 with a margin of 64 on each side: 400 + 64 = 464 and 300 +
  // 64 = 364.
  const ClipBox box{-64, -64, 464, 364};
  const ClipCase cases[] = {
      {"inside", 10, 20, 300, 200, true, 10, 20, 300, 200},
      {"far horizontal", -1000000000, 100, 1000000000, 100, true, -64, 100, 464, 100},
      {"far vertical", 50, -2000000000, 50, 2000000000, true, 50, -64, 50, 364},
      {"one end far out", 0, 0, 5280000, 0, true, 0, 0, 464, 0},
      {"diagonal through", -464, -464, 864, 864, true, -64, -64, 364, 364},
      {"wholly left", -5000, 10, -100, 20, false, 0, 0, 0, 0},
      {"wholly below", 10, 10000, 20, 20000, false, 0, 0, 0, 0},
      {"a point inside", 7, 8, 7, 8, true, 7, 8, 7, 8},
  };
  for (const ClipCase& c : cases) {
    i64 x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    // The end points are clipped in place, hence the copies. In "diagonal through" x equals y, so
    // the line enters at -64, -64 and leaves at 364, 364, where the lower edge is met before x can
    // reach 464.
    ASSERT_EQ(quor::gui::ClipSegment(box, &x1, &y1, &x2, &y2), c.visible) << c.what;
    if (!c.visible) continue;
    EXPECT_EQ(x1, c.ex1) << c.what;
    EXPECT_EQ(y1, c.ey1) << c.what;
    EXPECT_EQ(x2, c.ex2) << c.what;
    EXPECT_EQ(y2, c.ey2) << c.what;
  }
}

class DrawCallback : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

TEST_F(DrawCallback, AnswersSizesAndFontOfTheCanvasOfTheIdAndDrawsNothingElsewhere) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        Fl::flush();
        session.Checked();
      },
      [&] {
        const u64 shown = ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0);
        const u64 hidden = ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 1, 0);
        const u64 none = ZQ_CANVAS_ID(ZQ_PLOT_DISTRIBUTION, 0, 0);
        // The handle is the address of the id, not its value, so the variable must stay alive for
        // as long as the handle is used.
        const u64 handle = reinterpret_cast<uintptr_t>(&shown);
        quor::gui::cCanvas* canvas = quor::gui::FindCanvas(shown);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(DrawPrimitive(handle, 41, 0, 0, 0, 0, nullptr), canvas->h());
        EXPECT_EQ(DrawPrimitive(handle, 42, 0, 0, 0, 0, nullptr), canvas->w());
        const i64 font = DrawPrimitive(handle, 32, 0, 0, 0, 0, nullptr);
        EXPECT_GT(font, 0);
        EXPECT_EQ(DrawPrimitive(handle, 31, 10, 20, 0, 0, const_cast<char*>("ab")), font);
        // Text widths depend on the font in use, so the two are compared with each other and not
        // with fixed numbers.
        EXPECT_GT(DrawPrimitive(handle, 33, 0, 0, 0, 0, const_cast<char*>("wide text")),
                  DrawPrimitive(handle, 33, 0, 0, 0, 0, const_cast<char*>("w")));
        EXPECT_EQ(DrawPrimitive(handle, 33, 0, 0, 0, 0, nullptr), 0);
        EXPECT_EQ(DrawPrimitive(handle, 24, 1, 2, 3, 4, nullptr), 0);
        // No canvas: nothing, 0 for every question.
        EXPECT_EQ(DrawPrimitive(0, 42, 0, 0, 0, 0, nullptr), 0);
        const u64 noneHandle = reinterpret_cast<uintptr_t>(&none);
        EXPECT_EQ(DrawPrimitive(noneHandle, 41, 0, 0, 0, 0, nullptr), 0);
        // A canvas of a page not on screen answers its size and is never made the
        // drawing target.
        quor::gui::cCanvas* back = quor::gui::FindCanvas(hidden);
        ASSERT_NE(back, nullptr);
        const u64 backHandle = reinterpret_cast<uintptr_t>(&hidden);
        EXPECT_GE(DrawPrimitive(backHandle, 41, 0, 0, 0, 0, nullptr), 1);
        EXPECT_GE(DrawPrimitive(backHandle, 42, 0, 0, 0, 0, nullptr), 1);
        // FLTK draws into its current window, so an unchanged current window shows that the call
        // did not redirect drawing to the hidden canvas.
        Fl_Window* before = Fl_Window::current();
        DrawPrimitive(backHandle, 21, 0, 0, 10, 10, nullptr);
        EXPECT_EQ(Fl_Window::current(), before);
        EXPECT_NE(Fl_Window::current(), back);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_pages_draw_primitive_test
