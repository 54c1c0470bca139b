// A canvas or a window as drawn on screen: its plot waited for, redrawn and read back as RGB
// pixels, and pixels kept as a PNG file.
// Include after GoogleTest: FLTK's drawing header brings X11's None and Bool macros.
#ifndef QUOR_TESTS_GUI_CANVAS_PIXELS_H
#define QUOR_TESTS_GUI_CANVAS_PIXELS_H

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <png.h>

#include <cstddef>
#include <cstdio>
#include <string>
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

// The window w as it shows on screen, w->w() * w->h() pixels of three bytes; empty when it is
// not shown.
inline std::vector<unsigned char> ReadWindowPixels(Fl_Window* w) {
  if (!w || !w->shown()) return {};
  w->redraw();
  Fl::flush();
  w->make_current();
  unsigned char* rgb = fl_read_image(nullptr, 0, 0, w->w(), w->h());
  if (!rgb) return {};
  std::vector<unsigned char> pixels(rgb, rgb + size_t(w->w()) * w->h() * 3);
  delete[] rgb;
  return pixels;
}

// Writes rows of RGB pixels as a PNG file.
inline bool WritePng(const std::string& file, const unsigned char* rgb, int w, int h) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgb + size_t(y) * w * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// The curve colour of the real channel as it shows on screen.
inline bool IsRed(const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }

}  // namespace quor_test

#endif
