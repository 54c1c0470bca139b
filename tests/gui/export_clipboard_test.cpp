// The clipboard picture of a plot: the canvas drawn the way the copy draws it, into an image
// surface, shows the same pixels as the canvas on screen; the copy puts a picture on the
// clipboard.
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/canvas_pixels.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/main_window.h"

namespace gui_export_clipboard_test {

using quor_test::GuiSession;
namespace qg = quor::gui;

// The canvas as the copy draws it, taken as RGB pixels row by row; empty on failure.
std::vector<unsigned char> CopyPixels(qg::cCanvas* canvas) {
  const int w = canvas->w(), h = canvas->h();
  auto* surface = new Fl_Image_Surface(w, h);
  qg::DrawCanvasOnWhite(surface, canvas);
  Fl_RGB_Image* image = surface->image();
  delete surface;
  Fl_Display_Device::display_device()->set_current();
  std::vector<unsigned char> pixels;
  if (image && image->w() == w && image->h() == h && image->d() == 3 && image->array) {
    const auto* data = static_cast<const unsigned char*>(image->array);
    const int line = image->ld() ? image->ld() : w * 3;
    for (int y = 0; y < h; ++y)
      pixels.insert(pixels.end(), data + y * line, data + y * line + w * 3);
  }
  delete image;
  return pixels;
}

class ExportClipboard : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

TEST_F(ExportClipboard, TheCopyDrawsTheScreensPictureOnWhite) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(qg::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     session.Checked();
                   },
                   [&] {
                     for (u32 kind : {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED}) {
                       SCOPED_TRACE(kind);
                       qg::ShowPlotPage(0, kind);
                       qg::cCanvas* canvas = qg::FindCanvas(ZQ_CANVAS_ID(kind, 0, 0));
                       ASSERT_NE(canvas, nullptr);
                       const std::vector<unsigned char> screen =
                           quor_test::ReadCanvasPixels(canvas);
                       ASSERT_FALSE(screen.empty());
                       const std::vector<unsigned char> copy = CopyPixels(canvas);
                       ASSERT_EQ(copy.size(), screen.size());
                       size_t differing = 0, white = 0, red = 0;
                       for (size_t p = 0; p < copy.size(); p += 3) {
                         if (copy[p] != screen[p] || copy[p + 1] != screen[p + 1] ||
                             copy[p + 2] != screen[p + 2])
                           ++differing;
                         if (copy[p] == 255 && copy[p + 1] == 255 && copy[p + 2] == 255) ++white;
                         if (quor_test::IsRed(&copy[p])) ++red;
                       }
                       EXPECT_EQ(differing, 0u);
                       // A plot on white: most of the picture is background, and the curve shows.
                       EXPECT_GT(white, copy.size() / 3 / 2);
                       EXPECT_GT(red, 0u);
                       qg::CopyCanvasImage(canvas);
                       EXPECT_FALSE(qg::Gui().copySurfaceActive);
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_export_clipboard_test
