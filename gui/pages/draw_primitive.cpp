// The drawing callback: the library's plot primitives drawn on the canvas of the CanvasId whose
// address comes as the handle.
#include "gui/pages/draw_primitive.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/host_callbacks.h"
#include "quor/app.h"

namespace quor::gui {

namespace {

// One text size for all canvases, kept between calls: the begin and font opcodes set it, and later
// text drawing, text widths and font height answers use it.
int gFontSize = 12;

// The cap of 64 is applied while the width is still unsigned, so a huge value such as 4294967295
// becomes 64 and not a negative int.
void LineStyle(u32 dashed, u32 width) {
  fl_line_style(dashed ? FL_DASH : FL_SOLID, static_cast<int>(std::min<u32>(width, 64)));
}

i64 Clamp(i64 v, i64 lo, i64 hi) { return std::min(std::max(v, lo), hi); }

// Narrows without a check, so a coordinate has to be clipped, clamped or range-tested before it
// comes here.
int I(i64 v) { return static_cast<int>(v); }

}  // namespace

// Liang and Barsky's parametric clipping.
bool ClipSegment(const ClipBox& b, i64* x1, i64* y1, i64* x2, i64* y2) {
  const double dx = static_cast<double>(*x2 - *x1), dy = static_cast<double>(*y2 - *y1);
  double t0 = 0, t1 = 1;
  // Edge k admits the points where t * p[k] <= q[k]. For x from -50 to 150 in a box 0 to 100, the
  // left edge gives t0 = -50 / -200 = 0.25 and the right edge t1 = 150 / 200 = 0.75, which leaves
  // x from 0 to 100.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(*x1 - b.left), static_cast<double>(b.right - *x1),
                       static_cast<double>(*y1 - b.top), static_cast<double>(b.bottom - *y1)};
  for (int k = 0; k < 4; ++k) {
    // A segment parallel to this edge has no crossing to divide for: it lies wholly outside the
    // edge or is not limited by it.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both cut ends are measured from the original start. The cast drops the fraction, so half a
  // pixel is added in the direction of travel: -2.5 becomes -3.
  const i64 ax = *x1, ay = *y1;
  if (t1 < 1) {
    *x2 = ax + static_cast<i64>(t1 * dx + (dx < 0 ? -0.5 : 0.5));
    *y2 = ay + static_cast<i64>(t1 * dy + (dy < 0 ? -0.5 : 0.5));
  }
  if (t0 > 0) {
    *x1 = ax + static_cast<i64>(t0 * dx + (dx < 0 ? -0.5 : 0.5));
    *y1 = ay + static_cast<i64>(t0 * dy + (dy < 0 ? -0.5 : 0.5));
  }
  // Rounding may put an end half a pixel beyond an edge.
  *x1 = Clamp(*x1, b.left, b.right);
  *x2 = Clamp(*x2, b.left, b.right);
  *y1 = Clamp(*y1, b.top, b.bottom);
  *y2 = Clamp(*y2, b.top, b.bottom);
  return true;
}

i64 DrawPrimitive(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer) {
  const auto* idAddress = reinterpret_cast<const u64*>(static_cast<uintptr_t>(handle));
  if (!idAddress) return 0;
  cCanvas* canvas = FindCanvas(*idAddress);
  if (!canvas) return 0;
  // At least 1 even for a canvas of no size, so the size queries never answer 0 for a canvas that
  // exists.
  const i64 width = std::max(1, canvas->w()), height = std::max(1, canvas->h());
  switch (opcode) {
    case ZQ_GW_PIXEL_HEIGHT:
      return height;
    case ZQ_GW_PIXEL_WIDTH:
      return width;
    case ZQ_GW_FONT_HEIGHT:
      return gFontSize;
    default:
      break;
  }
  // Drawing goes to a canvas on screen (or to the copy surface); a hidden window is never made
  // the drawing target.
  const bool drawing = Gui().copySurfaceActive || (canvas->shown() && canvas->visible_r());
  if (!drawing) {
    // Text can still be measured without a drawing target, so a layout made while the canvas is
    // hidden gets real widths.
    if (opcode == ZQ_GW_TEXT_WIDTH && pointer) {
      fl_font(FL_HELVETICA, gFontSize);
      return static_cast<i64>(fl_width(static_cast<const char*>(pointer)));
    }
    if (opcode == ZQ_GW_TEXT) return gFontSize;
    return 0;
  }
  // While the copy surface is active, making the window current would turn the drawing away from
  // that surface.
  if (!Gui().copySurfaceActive && Fl_Window::current() != canvas) canvas->make_current();
  const ClipBox box{-kClipMargin, -kClipMargin, width + kClipMargin, height + kClipMargin};
  // Only the begin and font opcodes read the pointer as a style; for the text opcodes it is a
  // character string.
  const auto* style = static_cast<const GwStyle*>(pointer);
  switch (opcode) {
    case ZQ_GW_BEGIN:
      if (!style) return 0;
      fl_color(static_cast<Fl_Color>(style->penColour));
      // The line style follows the colour because on some platforms FLTK loses the style when the
      // colour is set.
      LineStyle(style->dashed, style->lineWidth);
      gFontSize = style->fontSize > 0 ? static_cast<int>(std::min<u32>(style->fontSize, 400)) : 12;
      fl_font(FL_HELVETICA, gFontSize);
      return 0;
    case ZQ_GW_FONT:
      if (!style) return 0;
      gFontSize = style->fontSize > 0 ? static_cast<int>(std::min<u32>(style->fontSize, 400)) : 12;
      fl_font(FL_HELVETICA, gFontSize);
      return 0;
    case ZQ_GW_FILL:
      fl_color(static_cast<Fl_Color>(static_cast<u32>(x1)));
      return 0;
    case ZQ_GW_PEN:
      fl_color(static_cast<Fl_Color>(static_cast<u32>(x1)));
      LineStyle(static_cast<u32>(x2), static_cast<u32>(y1));
      return 0;
    case ZQ_GW_DOT:
      if (x1 >= 0 && x1 < width && y1 >= 0 && y1 < height) fl_point(I(x1), I(y1));
      return 0;
    case ZQ_GW_LINE:
      if (ClipSegment(box, &x1, &y1, &x2, &y2)) fl_line(I(x1), I(y1), I(x2), I(y2));
      return 0;
    case ZQ_GW_FILL_RECT:
    case ZQ_GW_RECT: {
      // Left x1, bottom y1, right x2, top y2.
      const i64 left = Clamp(std::min(x1, x2), box.left, box.right);
      const i64 right = Clamp(std::max(x1, x2), box.left, box.right);
      const i64 top = Clamp(std::min(y1, y2), box.top, box.bottom);
      const i64 bottom = Clamp(std::max(y1, y2), box.top, box.bottom);
      if (opcode == ZQ_GW_FILL_RECT)
        fl_rectf(I(left), I(top), I(right - left), I(bottom - top));
      else
        fl_rect(I(left), I(top), I(right - left), I(bottom - top));
      return 0;
    }
    case ZQ_GW_TEXT:
      fl_color(static_cast<Fl_Color>(static_cast<u32>(y2)));
      // Text starting up to 4096 pixels left of the box may still reach into it, and glyphs rise
      // above a baseline that lies below it.
      if (pointer && x1 > box.left - 4096 && x1 < box.right && y1 > box.top &&
          y1 < box.bottom + 4096)
        fl_draw(static_cast<const char*>(pointer), I(x1), I(y1));
      return gFontSize;
    case ZQ_GW_TEXT_WIDTH:
      if (!pointer) return 0;
      fl_font(FL_HELVETICA, gFontSize);
      return static_cast<i64>(fl_width(static_cast<const char*>(pointer)));
    default:
      return 0;
  }
}

}  // namespace quor::gui
