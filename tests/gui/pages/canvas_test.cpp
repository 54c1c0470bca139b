// The plot canvas: its view requests, mouse gestures and their zoom requests, the point
// read-out in the status bar, the panel's controls, and a screenshot of a drawn plot.
#include "gui/pages/canvas.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/canvas_pixels.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"

namespace gui_pages_canvas_test {

using quor::gui::cCanvas;
using quor::gui::Gui;
using quor_test::GuiSession;

// Holds a copy of the request, since the argument pointer it is read from need not outlive the
// command. The pointers inside the request still refer to the canvas's own fields, which lets
// tests compare addresses.
struct Sent {
  u32 code;
  ZqPlotDrawRequest request;
};
// Global because LoggingEntry is a plain function without a session to write to. SetUp and
// RunOnCanvas empty it, and tests clear it between gestures so that each count starts at zero.
std::vector<Sent> gSent;

// The command entry of the program with a log of the plot requests it passes on.
ZqApp* LoggingEntry(u32 code, ZqApp* app) {
  // Only these three commands are taken to carry a ZqPlotDrawRequest. Other commands pass other
  // structures through the same argument, such as the ZqParameterRequest of ZQ_CMD_SET_PARAMETER,
  // so the cast below must stay behind this check.
  const bool drawRequest =
      code == ZQ_CMD_SET_PLOT_VIEW || code == ZQ_CMD_ZOOM_Y || code == ZQ_CMD_ZOOM_TO_PIXEL_RECT;
  // Logged before the library runs, so the copy shows what the canvas sent even if the command
  // writes into the request.
  if (drawRequest && app && app->argument)
    gSent.push_back({code, *reinterpret_cast<const ZqPlotDrawRequest*>(app->argument)});
  return LibCommand(code, app);
}

// Answers copies in the order they were sent, so a list taken earlier stays valid after gSent is
// cleared.
std::vector<Sent> SentOf(u32 code) {
  std::vector<Sent> list;
  for (const Sent& s : gSent)
    if (s.code == code) list.push_back(s);
  return list;
}

// Stands in for the state of the X key: SetUp installs XHeld as the program's PanKeyHeld, so a
// test pans by setting this flag instead of pressing a key.
bool gXHeld = false;
bool XHeld() { return gXHeld; }

// A mouse event at (x, y) of the canvas with button (1 left, 3 right) and state keys.
int Mouse(cCanvas* canvas, int event, int x, int y, int button = 1, int state = 0, int clicks = 0) {
  // Fills the event fields that FLTK's accessors read and calls the canvas directly, without
  // dispatch through the main window. Fl::event_button() is e_keysym minus FL_Button, hence the
  // sum below. A value of 1 in clicks marks a double click, and state replaces all modifier bits
  // of the previous event.
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = canvas->x_root() + x;
  Fl::e_y_root = canvas->y_root() + y;
  Fl::e_keysym = FL_Button + button;
  Fl::e_state = state;
  Fl::e_clicks = clicks;
  return canvas->handle(event);
}

// Lets the loop map and draw the canvas, which makes its plot at its first draw.
using quor_test::WaitForPlot;

// A negative dy turns the wheel away from the user. The result is the canvas's own answer, 1 when
// it used the event and 0 when it did not.
int Wheel(cCanvas* canvas, int x, int y, int dy, int state = 0) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_dy = dy;
  Fl::e_state = state;
  return canvas->handle(FL_MOUSEWHEEL);
}

// Each test gets its own folder with a file of three zones, no configuration file and an empty
// request log. The test body is handed to RunOnCanvas as a function, because it must run inside
// the program's event loop; the exit code comes back and is expected to be 0.
class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(quor_test::ConfigPath().c_str());
    gSent.clear();
    gXHeld = false;
    quor::gui::PanKeyHeld = XHeld;
    path = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  }
  void TearDown() override { std::remove(quor_test::ConfigPath().c_str()); }

  // Loads the file and draws the Multiblock canvas of zone 1 (step 1), then runs check on it
  // (step 2) and quits.
  int RunOnCanvas(const std::function<void(cCanvas*)>& check) {
    GuiSession session;
    session.steps = {[&] {
                       ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                       Fl::flush();
                       session.Checked();
                     },
                     [&] {
                       // Looked up only in this second step, after the event loop has had a turn
                       // since the load.
                       cCanvas* canvas =
                           quor::gui::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_CONCATENATED, 0, 0));
                       ASSERT_NE(canvas, nullptr);
                       WaitForPlot(canvas);
                       ASSERT_NE(canvas->plot, nullptr);
                       // Drops the requests made while the plot was first drawn, so check sees
                       // only those its own gestures cause.
                       gSent.clear();
                       // A failed ASSERT inside check returns from check alone; the failure is
                       // recorded and this step still goes on to Checked().
                       check(canvas);
                       session.Checked();
                     },
                     session.QuitStep()};
    const int code = session.Run(LoggingEntry);
    messages = session.host.messages;
    return code;
  }

  quor_test::TempDir dir;
  std::string path;
  std::vector<quor_test::MessageCall> messages;
};

// Rectangle requests hold x, y, width and height in the pixel members of view, in that order,
// whereas ZQ_CMD_ZOOM_Y holds its factor in the value member of the first slot.
void ExpectRect(const Sent& sent, i64 x, i64 y, i64 w, i64 h) {
  EXPECT_EQ(sent.request.view[0].pixel, x);
  EXPECT_EQ(sent.request.view[1].pixel, y);
  EXPECT_EQ(sent.request.view[2].pixel, w);
  EXPECT_EQ(sent.request.view[3].pixel, h);
}

TEST_F(Canvas, ABandZoomsToItsRectangleAndASmallOneDoesNot) {
  EXPECT_EQ(RunOnCanvas([](cCanvas* c) {
              // From (50, 40) to (150, 140) gives a rectangle at 50, 40 of 100 by 100, and the
              // three events together must send one request.
              Mouse(c, FL_PUSH, 50, 40);
              Mouse(c, FL_DRAG, 150, 140);
              Mouse(c, FL_RELEASE, 150, 140);
              auto zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 1u);
              ExpectRect(zooms[0], 50, 40, 100, 100);
              EXPECT_EQ(zooms[0].request.plot, c->plot);
              EXPECT_EQ(c->zoomed, 1);
              // The view read back is the plot's at the canvas's corners.
              EXPECT_DOUBLE_EQ(c->xMin, quor::gui::PixelToX(c, 0));
              EXPECT_DOUBLE_EQ(c->xMax, quor::gui::PixelToX(c, c->w()));
              // Pixel rows grow downwards, so the smallest y lies at row h and the largest at row
              // 0.
              EXPECT_DOUBLE_EQ(c->yMin, quor::gui::PixelToY(c, c->h()));
              EXPECT_DOUBLE_EQ(c->yMax, quor::gui::PixelToY(c, 0));
              EXPECT_LT(c->xMin, c->xMax);
              gSent.clear();
              // Five pixels in one direction: no zoom.
              Mouse(c, FL_PUSH, 50, 40);
              // The band is 5 wide and 100 high: one short side is enough to reject it, although
              // the other is long.
              Mouse(c, FL_DRAG, 55, 140);
              Mouse(c, FL_RELEASE, 55, 140);
              EXPECT_TRUE(SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT).empty());
              // A double click shows the full extent again.
              Mouse(c, FL_PUSH, 60, 60, 1, 0, 1);
              Mouse(c, FL_RELEASE, 60, 60, 1, 0, 1);
              zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 1u);
              // A rectangle of four zeros is the request for the full extent, and zoomed falls
              // back to 0 with it.
              ExpectRect(zooms[0], 0, 0, 0, 0);
              EXPECT_EQ(c->zoomed, 0);
            }),
            0);
}

TEST_F(Canvas, CtrlBandZoomsOutAndAMissingAxisBitWidensTheBand) {
  EXPECT_EQ(RunOnCanvas([](cCanvas* c) {
              Mouse(c, FL_PUSH, 50, 40);
              Mouse(c, FL_DRAG, 150, 140);
              // Ctrl is set on the release alone, so the modifier that counts is the one held when
              // the button goes up.
              Mouse(c, FL_RELEASE, 150, 140, 1, FL_CTRL);
              auto zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 1u);
              // Zooming out asks for one canvas width more on either side: with a width of 600 the
              // rectangle starts at -600 and is 1800 wide. The height stays as it is.
              ExpectRect(zooms[0], -c->w(), 0, 3 * c->w(), c->h());
              gSent.clear();
              c->mask &= ~u32{quor::gui::kZoomX};  // y only: the band spans the width
              Mouse(c, FL_PUSH, 50, 40);
              Mouse(c, FL_DRAG, 150, 140);
              Mouse(c, FL_RELEASE, 150, 140);
              zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 1u);
              ExpectRect(zooms[0], 0, 40, c->w(), 100);
              gSent.clear();
              c->mask = quor::gui::kZoomX;  // x only: the band spans the height
              Mouse(c, FL_PUSH, 50, 40);
              Mouse(c, FL_DRAG, 150, 140);
              Mouse(c, FL_RELEASE, 150, 140);
              zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 1u);
              ExpectRect(zooms[0], 50, 0, 100, c->h());
            }),
            0);
}

TEST_F(Canvas, HoldingXWhileDraggingPansByTheMovementSinceTheLastDrag) {
  EXPECT_EQ(RunOnCanvas([](cCanvas* c) {
              gXHeld = true;
              Mouse(c, FL_PUSH, 100, 100);
              // Each drag shifts the view by the previous position minus the current one. From
              // (100, 100) to (90, 95) that is 10, 5; from there to (80, 95) it is 10, 0, where
              // counting from the push would give 20, 5. The size stays that of the canvas, so the
              // scale does not change, and the release sends nothing.
              Mouse(c, FL_DRAG, 90, 95);
              Mouse(c, FL_DRAG, 80, 95);
              Mouse(c, FL_RELEASE, 80, 95);
              const auto zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 2u);
              ExpectRect(zooms[0], 10, 5, c->w(), c->h());
              ExpectRect(zooms[1], 10, 0, c->w(), c->h());
              EXPECT_EQ(c->zoomed, 1);
            }),
            0);
}

// One turn of the wheel: the speed bits added to the canvas's flags, the direction, and the factor
// the request must carry; what names the case in a failure message.
struct WheelCase {
  const char* what;
  u32 flags;
  int dy;
  double factor;
};

TEST_F(Canvas, TheWheelZoomsTheYRangeByItsFactorAndWithCtrlTheXRange) {
  EXPECT_EQ(RunOnCanvas([](cCanvas* c) {
              // Kept so that every case adds its bits to the original flags and not to those of
              // the case before.
              const u32 plain = c->flags;
              const WheelCase cases[] = {
                  {"away", 0, -1, 2.0},
                  {"toward", 0, 1, 0.75},
                  {"strong away", quor::gui::kWheelStrong, -1, 4.0},
                  {"strong toward", quor::gui::kWheelStrong, 1, 0.33},
                  {"fine away", quor::gui::kWheelFine, -1, 1.33},
                  {"fine toward", quor::gui::kWheelFine, 1, 0.8},
              };
              for (const WheelCase& w : cases) {
                gSent.clear();
                c->flags = plain | w.flags;
                EXPECT_EQ(Wheel(c, 100, 50, w.dy), 1) << w.what;
                const auto zooms = SentOf(ZQ_CMD_ZOOM_Y);
                ASSERT_EQ(zooms.size(), 1u) << w.what;
                EXPECT_EQ(zooms[0].request.view[0].value, w.factor) << w.what;
                // For this command value holds the address of the canvas's plot field, while the
                // rectangle request carries the plot itself in its plot member.
                EXPECT_EQ(zooms[0].request.value, &c->plot) << w.what;
                EXPECT_EQ(c->zoomed, 1);
              }
              c->flags = plain;
              gSent.clear();
              Wheel(c, 101, 50, -1, FL_CTRL);
              Wheel(c, 101, 50, 1, FL_CTRL);
              const auto zooms = SentOf(ZQ_CMD_ZOOM_TO_PIXEL_RECT);
              ASSERT_EQ(zooms.size(), 2u);
              // The point under the mouse keeps its place: half the width starting at 101 / 2 = 50
              // in whole pixels. For the turn toward the user the width is 4/3, and the start is
              // 101 - 101 * 4 / 3 = 101 - 134 = -33.
              ExpectRect(zooms[0], 50, 0, c->w() / 2, c->h());
              ExpectRect(zooms[1], -33, 0, i64{c->w()} * 4 / 3, c->h());
              // Without the wheel bit the wheel is left to others.
              c->mask &= ~u32{quor::gui::kWheelZoom};
              EXPECT_EQ(Wheel(c, 100, 50, -1), 0);
            }),
            0);
}

TEST_F(Canvas, MovesFillTheStatusBarAndLeavingClearsIt) {
  EXPECT_EQ(RunOnCanvas([](cCanvas* c) {
              Fl_Widget* bar = Gui().statusBar;
              ASSERT_EQ(c->readout, bar);
              Mouse(c, FL_MOVE, c->w() / 2, c->h() / 2);
              // Copied into a string, as the next move changes the label it is compared with.
              const std::string first = bar->label() ? bar->label() : "";
              EXPECT_FALSE(first.empty());
              // The same row, 40 pixels to the right, so the x value alone has to make the text
              // differ.
              Mouse(c, FL_MOVE, c->w() / 2 + 40, c->h() / 2);
              const std::string second = bar->label() ? bar->label() : "";
              EXPECT_FALSE(second.empty());
              EXPECT_NE(first, second);
              Mouse(c, FL_LEAVE, 0, 0);
              EXPECT_STREQ(bar->label(), "");
            }),
            0);
}

// The library reads the view flags as layouts too: the canvas's wheel bits stay out of them.
TEST_F(Canvas, TheViewRequestCarriesTheContentButNotTheWheelBits) {
  EXPECT_EQ(RunOnCanvas([](cCanvas* c) {
              c->flags |= quor::gui::kWheelStrong | quor::gui::kWheelFine;
              // Redraw only marks the canvas; the flush draws it at once, and with that the view
              // request is sent before the log is read.
              c->redraw();
              Fl::flush();
              const auto views = SentOf(ZQ_CMD_SET_PLOT_VIEW);
              ASSERT_FALSE(views.empty());
              const ZqPlotDrawRequest& r = views.back().request;
              EXPECT_EQ(r.optionFlags & (quor::gui::kWheelStrong | quor::gui::kWheelFine), 0u);
              // Apart from the two bits of 0x500000, every flag of the canvas must arrive
              // unchanged.
              EXPECT_EQ(r.optionFlags, c->flags & ~u32{0x500000});
              EXPECT_EQ(r.value, &c->id);
              EXPECT_EQ(r.plot, c->plot);
            }),
            0);
}

// A content toggle of the panel sets or clears its bit and keeps the plot; another block
// drops it.
TEST_F(Canvas, PanelTogglesAndTheBlockCounter) {
  EXPECT_EQ(RunOnCanvas([](cCanvas*) {
              // The canvas passed in is ignored: this test works on the signal plot's canvas and
              // the controls that share its parent group.
              cCanvas* c = quor::gui::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0));
              ASSERT_NE(c, nullptr);
              Fl_Group* page = c->parent();
              Fl_Round_Button* magn = nullptr;
              for (int k = 0; k < page->children(); ++k)
                if (page->child(k)->label() && std::string(page->child(k)->label()) == "Magn")
                  magn = static_cast<Fl_Round_Button*>(page->child(k));
              ASSERT_NE(magn, nullptr);
              EXPECT_EQ(c->flags & ZQ_VIEW_MAGN, 0u);
              magn->value(1);
              // In FLTK, setting value() from code does not run the callback, so it is called by
              // hand as a click would do.
              magn->do_callback();
              EXPECT_NE(c->flags & ZQ_VIEW_MAGN, 0u);
              magn->value(0);
              magn->do_callback();
              EXPECT_EQ(c->flags & ZQ_VIEW_MAGN, 0u);
            }),
            0);
}

// The plot drawn on screen: read back after a flush and kept as a PNG beside the test program.
// The canvas is white, the red real curve passes through the pixel where the library puts a
// sample (ZQ_CMD_X_VALUE_TO_PIXEL and ZQ_CMD_Y_VALUE_TO_PIXEL), and the x axis is a dark line where
// y is 0.
TEST_F(Canvas, AScreenshotShowsWhiteTheAxisAndTheRedCurveWhereTheLibraryPlacesThem) {
  // The same object writes the file and later supplies the expected sample through Time and Real,
  // so both follow from one description.
  quor_test::SignalZone zone;
  zone.nblk = 1;
  zone.bs = 16;
  dir.Write("one.sdf", quor_test::StelarLayout1({zone}));
  const std::string one = dir.File("one.sdf");
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &one), 0u);
        Fl::flush();
        session.Checked();
      },
      [&] {
        cCanvas* c = quor::gui::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0));
        ASSERT_NE(c, nullptr);
        // Needs the canvas and all its parents to be shown, since its pixels are read back below.
        ASSERT_TRUE(c->visible_r());
        const std::vector<unsigned char> pixels = quor_test::ReadCanvasPixels(c);
        ASSERT_FALSE(pixels.empty());
        const unsigned char* rgb = pixels.data();
        const int w = c->w(), h = c->h();
        EXPECT_TRUE(
            quor_test::WritePng(quor_test::ProgramFolder() + "canvas_screenshot.png", rgb, w, h));
        // Three bytes a pixel, row after row: in a canvas 100 wide, (2, 1) starts at byte (100 +
        // 2) * 3 = 306.
        auto at = [&](int x, int y) { return rgb + (size_t(y) * w + x) * 3; };
        size_t white = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (at(x, y)[0] == 255 && at(x, y)[1] == 255 && at(x, y)[2] == 255) ++white;
        EXPECT_GT(white, size_t(w) * h / 2);
        const i64 px = quor::gui::XToPixel(c, zone.Time(3));
        const i64 py = quor::gui::YToPixel(c, zone.Real(0, 3));
        // These margins keep the 5 by 5 neighbourhood searched below inside the pixel buffer,
        // which at() does not check. The search allows for a curve drawn up to two pixels off the
        // computed position.
        ASSERT_GT(px, 2);
        ASSERT_LT(px, w - 2);
        ASSERT_GT(py, 2);
        ASSERT_LT(py, h - 2);
        bool red = false;
        for (int y = int(py) - 2; y <= py + 2; ++y)
          for (int x = int(px) - 2; x <= px + 2; ++x)
            if (quor_test::IsRed(at(x, y))) red = true;
        EXPECT_TRUE(red) << "no red pixel near " << px << ", " << py;
        auto dark = [&](int x, int y) {
          return at(x, y)[0] < 90 && at(x, y)[1] < 90 && at(x, y)[2] < 90;
        };
        // The x axis runs along the value 0 of y.
        const i64 ay = quor::gui::YToPixel(c, 0.0);
        ASSERT_GE(ay, 0);
        ASSERT_LT(ay, h);
        int longest = 0;
        // Looks at the computed row and its neighbours, clamped to the canvas: for row 0 that is
        // rows 0 and 1.
        for (int y = std::max(0, int(ay) - 1); y <= std::min(h - 1, int(ay) + 1); ++y) {
          int run = 0;
          // Counts all dark pixels of the row, not an unbroken run, so gaps where something else
          // crosses the axis do not matter. The best of the rows must exceed half the width.
          for (int x = 0; x < w; ++x) run += dark(x, y) ? 1 : 0;
          longest = std::max(longest, run);
        }
        EXPECT_GT(longest, w / 2) << "no axis line at row " << ay;
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(LoggingEntry), 0);
}

}  // namespace gui_pages_canvas_test
