// A canvas as drawn on screen: its plot waited for, redrawn and read back as RGB pixels.
// Include after GoogleTest: FLTK's drawing header brings X11's None and Bool macros.
#ifndef QUOR_TESTS_GUI_CANVAS_PIXELS_H
#define QUOR_TESTS_GUI_CANVAS_PIXELS_H

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstddef>
#include <vector>

#include "gui/pages/canvas.h"

namespace quor_test {

inline void WaitForPlot(quor::gui::cCanvas* canvas) {
  for (int k = 0; k < 200 && canvas && !canvas->plot; ++k) Fl::wait(0.01);
}

// w() * h() pixels of three bytes, row by row; empty when the canvas has no plot.
inline std::vector<unsigned char> ReadCanvasPixels(quor::gui::cCanvas* c) {
  WaitForPlot(c);
  if (!c || !c->plot) return {};
  c->redraw();
  Fl::flush();
  const int w = c->w(), h = c->h();
  c->make_current();
  unsigned char* rgb = fl_read_image(nullptr, 0, 0, w, h);
  if (!rgb) return {};
  std::vector<unsigned char> pixels(rgb, rgb + size_t(w) * h * 3);
  delete[] rgb;
  return pixels;
}

// The curve colour of the real channel as it shows on screen.
inline bool IsRed(const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }

}  // namespace quor_test

#endif
