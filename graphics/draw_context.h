// The drawing context of the plot graphics: a window that maps axis values into a square plot
// space of 32768 x 32768 units, the plot space into the pixels of one drawing area, and hands
// every drawing step to a drawing callback as a numbered primitive.
#ifndef QUOR_GRAPHICS_DRAW_CONTEXT_H
#define QUOR_GRAPHICS_DRAW_CONTEXT_H

#include "quor/plot_drawing.h"
#include "quor/types.h"

namespace quor {

// The side of the plot space in units.
constexpr i64 kPlotUnits = 32768;

// Unit coordinates are clamped to +-kUnitLimit before anything multiplies them by a pixel size,
// and pixel sizes to [1, kPixelLimit], so that every pixel coordinate fits in 32 bits.
constexpr i64 kUnitLimit = i64{1} << 29;
constexpr i64 kPixelLimit = i64{1} << 16;

// The drawing style a window starts with (GwStyle and the opcodes of the drawing callback are
// in quor/plot_drawing.h).
constexpr GwStyle kDefaultGwStyle = ZQ_GW_STYLE_DEFAULTS;

// A point in units or pixels.
struct GwPoint {
  i64 x;
  i64 y;
};

// Clamps a unit count given as a real into [-kUnitLimit, kUnitLimit]; NaN goes to the lower end.
real ClampUnitsReal(real units);
// Clamps integer units into [-kUnitLimit, kUnitLimit].
i64 ClampUnits(i64 units);
// floor(units) after the clamp.
i64 FloorUnits(real units);
// The nearest integer (halves away from zero) after the clamp.
i64 RoundUnits(real units);

class cZqGw {
 public:
  // Window flags: the quarter turns of the drawing area (bit 0 wins when both are set).
  static constexpr u32 kTurnLeft = 1;
  static constexpr u32 kTurnRight = 2;

  cZqGw(u64 handle, DrawCallback callback);
  virtual ~cZqGw() = default;
  cZqGw(const cZqGw&) = delete;
  cZqGw& operator=(const cZqGw&) = delete;

  // Every field but the callback takes its default.
  void Reset();
  // A new handle resets the window first; with a handle and a callback the pixel sizes are asked
  // (answers below 1 count as 1) and the style is sent.
  void Attach(u64 new_handle);

  // A range of 0 counts as 1; the scale follows as 32768 / range.
  void SetXRange(real range);
  void SetYRange(real range);
  void SetXOrigin(real origin) { x_origin = origin; }
  void SetYOrigin(real origin) { y_origin = origin; }
  // The value window from a to b in either order: the range |b - a| (0 counts as 1, so equal
  // ends show a span of 1 above them) and the smaller end as origin.
  void SetXSpan(real a, real b);
  void SetYSpan(real a, real b);

  bool IsRotated() const { return (flags & 3u) != 0; }

  i64 XValueToUnits(real x, bool with_offset) const;
  i64 YValueToUnits(real y, bool with_offset) const;
  real XUnitsToValue(i64 units, bool with_offset) const;
  real YUnitsToValue(i64 units, bool with_offset) const;
  GwPoint UnitsToPixels(i64 ux, i64 uy) const;
  i64 HUnitsToPixel(i64 ux) const { return UnitsToPixels(ux, 0).x; }
  i64 VUnitsToPixel(i64 uy) const { return UnitsToPixels(0, uy).y; }
  GwPoint PixelsToUnits(i64 px, i64 py) const;
  i64 HPixelToUnits(i64 px) const { return PixelsToUnits(px, 0).x; }
  i64 VPixelToUnits(i64 py) const { return PixelsToUnits(0, py).y; }
  i64 XValueToPixel(real x) const;
  i64 YValueToPixel(real y) const;
  real HPixelToValue(i64 p) const;
  real VPixelToValue(i64 p) const;

  // Style senders; nothing is sent without a callback.
  void SendStyle();
  void SendFont();
  void SetFill(u32 colour, u32 word6, u32 word7);
  void SendFill();
  void SetPen(u32 colour, u32 width, u32 dashed, u32 fourth);
  void SendPen();

  // Drawing in plot units; nothing without a callback.
  void Line(i64 ux1, i64 uy1, i64 ux2, i64 uy2);
  void LineValues(real x1, real y1, real x2, real y2);
  void FillRect(i64 ux1, i64 uy1, i64 ux2, i64 uy2);
  void Clear(u32 colour);
  // Sends the text at the point with the pen colour; nothing for a null or empty text.
  void Text(i64 ux, i64 uy, const char* text);
  // A curve symbol of the kind and half-size r (pixels) around the point; MarkerValues maps the
  // values with offsets first.
  void Marker(i64 ux, i64 uy, u32 kind, i64 r);
  void MarkerValues(real x, real y, u32 kind, i64 r);
  // A dot at a pixel of the drawing area.
  void DotAtPixel(i64 px, i64 py);

  // Text metrics in units (the callback's answers are taken as at least 0); the font height
  // also in pixels, as the callback answers it.
  i64 FontHeightPixels();
  i64 FontHeightUnits();
  i64 TextWidthUnits(const char* text);

  u32 flags = 0;
  u64 handle = 0;
  GwStyle style = kDefaultGwStyle;
  i64 pixel_width = kPlotUnits;
  i64 pixel_height = kPlotUnits;
  i64 x_offset = 0;
  i64 x_extent = kPlotUnits;
  i64 y_offset = 0;
  i64 y_extent = kPlotUnits;
  real x_range = 1.0;
  real y_range = 1.0;
  real x_origin = 0.0;
  real y_origin = 0.0;
  real x_scale = 32768.0;
  real y_scale = 32768.0;
  DrawCallback callback = nullptr;

 private:
  i64 Send(u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, const void* pointer);
  i64 AskPixels(u32 opcode);
};

}  // namespace quor

#endif
