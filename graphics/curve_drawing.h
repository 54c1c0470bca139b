// Drawing of single curves: dense curves on a uniform abscissa are reduced to one vertical
// segment per pixel column, others are drawn point by point with symbols.
#ifndef QUOR_GRAPHICS_CURVE_DRAWING_H
#define QUOR_GRAPHICS_CURVE_DRAWING_H

#include "graphics/graphic_objects.h"

namespace quor {

struct VisibleIndexRange {
  u64 first;
  u64 last;
  i64 direction;  // +1 for an increasing abscissa, -1 otherwise
};

// The points of a monotone abscissa that lie in [lo, hi], with one more point beyond each end so
// that lines reach the plot's edges; the whole range when the interval misses the abscissa.
VisibleIndexRange GwVisibleIndexRange(const real* x, u64 n, real lo, real hi);

// Point i of n + 1 hues around the colour circle, as 0xRRGGBB00.
u32 GwHueColour(u64 n, u64 i);

// One curve against the abscissa; nothing without either.
void GwDrawArr(cZqGw* w, u32 mode, const cGwArr* abscissa, const cGwArr* curve);

struct CurveStyle {
  u32 colour;
  u32 line_width;
  u32 symbol_kind;
  u32 symbol_size;
};

// n values y against x (the abscissa's direction given), in the style, by the mode word.
void GwDrawCurve(cZqGw* w, u32 mode, u32 curve_flags, u64 n, const real* x, const real* y,
                 i64 direction, const CurveStyle& style);

}  // namespace quor

#endif
