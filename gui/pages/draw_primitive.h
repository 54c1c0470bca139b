// The clipping of the drawing callback: X coordinates are 16-bit, so lines and rectangles are
// cut to the canvas and a margin before they reach the display.
#ifndef QUOR_GUI_DRAW_PRIMITIVE_H
#define QUOR_GUI_DRAW_PRIMITIVE_H

#include "quor/types.h"

namespace quor::gui {

struct ClipBox {
  i64 left, top, right, bottom;
};

// Cuts the segment to the box; false when none of it lies inside.
bool ClipSegment(const ClipBox& box, i64* x1, i64* y1, i64* x2, i64* y2);

}  // namespace quor::gui

#endif
