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

// The pixel columns of the per-column reduction of n values against the abscissa x, with the
// visible interval [xlo, xhi]: the visible index range, the first and last column p0 and p1
// (p0 toward p1 by the direction), the columns' span and the accumulator's start.
struct ColumnWalk {
  u64 first;
  u64 last;
  u64 count;  // last - first + 1
  i64 direction;
  i64 p0;
  i64 p1;
  u64 span;
  u64 acc;
  bool visible;  // false when the visible columns lie outside the drawing area
};
ColumnWalk GwColumnWalk(const cZqGw* w, u32 mode, const real* x, u64 n, real xlo, real xhi);

// Walks the columns from p0 toward p1, handing each column p the index range [begin, end) of
// the points it takes (at least one; the integer accumulator spreads count points over span
// columns). Needs span <= count.
template <class Column>
void GwForEachColumn(const ColumnWalk& c, Column column) {
  u64 i = c.first;
  u64 acc = c.acc;
  for (i64 p = c.p0; (c.direction > 0 ? p < c.p1 : p > c.p1) && i <= c.last;
       p += c.direction > 0 ? 1 : -1) {
    const u64 begin = i++;
    while (acc < c.count - c.span) {
      acc += c.span;
      if (i <= c.last) ++i;
    }
    acc = (acc + c.span) % c.count;
    column(p, begin, i);
  }
}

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
