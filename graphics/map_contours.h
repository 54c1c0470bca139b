// The colours of the map layout and the levels of the contour layout (the layouts themselves
// are cGwData::DrawMap and cGwData::DrawContours).
#ifndef QUOR_GRAPHICS_MAP_CONTOURS_H
#define QUOR_GRAPHICS_MAP_CONTOURS_H

#include "quor/types.h"

namespace quor {

// The number of contour levels.
constexpr u32 kContourLevels = 10;

// The map colour of v among values from vmin to vmax: q = 99 sqrt((v - vmin) / (vmax - vmin)),
// truncated (0 for an empty span, v taken within the span), as GwHueColour(120, 200 - q): blue
// at the lowest value through green, yellow and red to magenta at the highest.
u32 GwMapColour(real v, real vmin, real vmax);

// Contour level i (0 to 9): vmin + (vmax - vmin) 2^(i - 10), from 1/1024 to 1/2 of the span.
real GwContourLevel(u32 i, real vmin, real vmax);

}  // namespace quor

#endif
