// Tick steps and first ticks of the axes, shared by the axis drawing and its callers.
#ifndef QUOR_GRAPHICS_AXES_H
#define QUOR_GRAPHICS_AXES_H

#include "quor/types.h"

namespace quor {

// Length of a tick mark in plot units.
constexpr i64 kTickUnits = 512;
// Capacity of a tick label.
constexpr u64 kLabelCapacity = 50;

// The tick step of a span: 2, 5 or 10 times a power of ten, so that the span holds 4 to 10
// steps; a logarithmic axis below ten decades steps by one decade. NaN for a span that is 0 or
// not finite.
real AxisTickStep(real span, bool logarithmic);
// The distance from lo to the first multiple of the step at or above lo.
real AxisFirstTickOffset(real lo, real step);
// The value in the format ("%g", "10^%.0f") in the C locale, whatever locale the program has set.
void FormatAxisLabel(char (&label)[kLabelCapacity], const char* format, real value);

}  // namespace quor

#endif
