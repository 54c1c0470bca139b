/*
 * Turns axis values into plot units, plot units into pixels, and passes drawing steps to the
 * callback as opcodes. A value goes through origin, scale and offset, then through the quarter
 * turn and the pixel size; the reverse path undoes these steps in the opposite order. Limits are
 * applied before each multiplication so that the integer products cannot overflow. Style setters
 * store their values before sending, and the mapping relies on the pixel sizes that Attach asks
 * for, so Attach must come before drawing with real sizes.
 */
#include "graphics/draw_context.h"

#include <cmath>

#include "quor/number_read.h"

namespace quor {

namespace {

constexpr i64 kHalfUnits = kPlotUnits / 2;
// Pixel coordinates from a host are clamped to this before they are multiplied by 32768.
constexpr i64 kPixelCoordinateLimit = i64{1} << 40;
// Answers of the text metrics are taken within [0, kMetricLimit] pixels.
constexpr i64 kMetricLimit = i64{1} << 24;

i64 Clamp(i64 v, i64 lo, i64 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rotated plot-space point: the drawing area's own axes.
GwPoint Turn(u32 flags, i64 ux, i64 uy) {
  if (flags & cZqGw::kTurnLeft) return {kPlotUnits - uy, ux};
  if (flags & cZqGw::kTurnRight) return {uy, kPlotUnits - ux};
  return {ux, uy};
}

GwPoint TurnBack(u32 flags, i64 ux, i64 uy) {
  if (flags & cZqGw::kTurnLeft) return {uy, kPlotUnits - ux};
  if (flags & cZqGw::kTurnRight) return {kPlotUnits - uy, ux};
  return {ux, uy};
}

// Adding 0.5 before the floor rounds to the nearest unit, halves upward. With origin 0 and range 2
// the scale is 16384, so the value 0.5 gives 8192. The sum is clamped again because two values
// within the limit can add up to twice the limit.
i64 ValueToUnits(real v, real origin, real scale, i64 offset, bool with_offset) {
  i64 u = FloorUnits((v - origin) * scale + 0.5);
  return with_offset ? ClampUnits(u + ClampUnits(offset)) : u;
}

// The offset is subtracted before the scale is undone, as ValueToUnits adds it after scaling; both
// calls need the same with_offset for a round trip.
real UnitsToValue(i64 u, real origin, real scale, i64 offset, bool with_offset) {
  u = ClampUnits(u);
  if (with_offset) u -= ClampUnits(offset);
  return static_cast<real>(u) / scale + origin;
}

}  // namespace

real ClampUnitsReal(real units) {
  const real limit = static_cast<real>(kUnitLimit);
  if (!(units > -limit)) return -limit;  // NaN included
  return units < limit ? units : limit;
}

i64 ClampUnits(i64 units) { return Clamp(units, -kUnitLimit, kUnitLimit); }

i64 FloorUnits(real units) { return static_cast<i64>(std::floor(ClampUnitsReal(units))); }

i64 RoundUnits(real units) { return iRealRoundToQlong(ClampUnitsReal(units), nullptr); }

cZqGw::cZqGw(u64 new_handle, DrawCallback draw) {
  Reset();
  // Reset leaves the callback alone, and Attach needs it to ask for the pixel sizes, so it is set
  // in between.
  callback = draw;
  Attach(new_handle);
}

void cZqGw::Reset() {
  flags = 0;
  handle = 0;
  style = kDefaultGwStyle;
  pixel_width = kPlotUnits;
  pixel_height = kPlotUnits;
  x_offset = 0;
  x_extent = kPlotUnits;
  y_offset = 0;
  y_extent = kPlotUnits;
  x_range = 1.0;
  y_range = 1.0;
  x_origin = 0.0;
  y_origin = 0.0;
  x_scale = 32768.0;
  y_scale = 32768.0;
}

// The one way out to the callback. Without a callback the answer is 0, which AskPixels raises to
// 1, so a pixel size taken from an answer never becomes a zero divisor.
i64 cZqGw::Send(u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, const void* pointer) {
  if (!callback) return 0;
  return callback(handle, opcode, x1, y1, x2, y2, const_cast<void*>(pointer));
}

i64 cZqGw::AskPixels(u32 opcode) { return Clamp(Send(opcode, 0, 0, 0, 0, &style), 1, kPixelLimit); }

void cZqGw::Attach(u64 new_handle) {
  // Attaching the same handle again keeps ranges, origins, offsets and style, and only refreshes
  // the pixel sizes and resends the style.
  if (new_handle != handle) {
    Reset();
    handle = new_handle;
  }
  if (!handle || !callback) return;
  pixel_height = AskPixels(ZQ_GW_PIXEL_HEIGHT);
  pixel_width = AskPixels(ZQ_GW_PIXEL_WIDTH);
  SendStyle();
}

// A negative range is kept and gives a negative scale, which mirrors the axis; SetXSpan avoids
// that by taking the absolute difference.
void cZqGw::SetXRange(real range) {
  x_range = range == 0.0 ? 1.0 : range;
  x_scale = 32768.0 / x_range;
}

void cZqGw::SetYRange(real range) {
  y_range = range == 0.0 ? 1.0 : range;
  y_scale = 32768.0 / y_range;
}

void cZqGw::SetXSpan(real a, real b) {
  SetXRange(std::fabs(b - a));
  SetXOrigin(b < a ? b : a);
}

void cZqGw::SetYSpan(real a, real b) {
  SetYRange(std::fabs(b - a));
  SetYOrigin(b < a ? b : a);
}

i64 cZqGw::XValueToUnits(real x, bool with_offset) const {
  return ValueToUnits(x, x_origin, x_scale, x_offset, with_offset);
}

i64 cZqGw::YValueToUnits(real y, bool with_offset) const {
  return ValueToUnits(y, y_origin, y_scale, y_offset, with_offset);
}

real cZqGw::XUnitsToValue(i64 units, bool with_offset) const {
  return UnitsToValue(units, x_origin, x_scale, x_offset, with_offset);
}

real cZqGw::YUnitsToValue(i64 units, bool with_offset) const {
  return UnitsToValue(units, y_origin, y_scale, y_offset, with_offset);
}

GwPoint cZqGw::UnitsToPixels(i64 ux, i64 uy) const {
  const GwPoint u = Turn(flags, ClampUnits(ux), ClampUnits(uy));
  const i64 w = Clamp(pixel_width, 1, kPixelLimit);
  const i64 h = Clamp(pixel_height, 1, kPixelLimit);
  // Pixel rows grow downward while units grow upward, hence the flip of y. Half a divisor is added
  // for x only. On an unturned 800 x 600 area the units (16384, 8192) become 13123584 / 32768 =
  // 400 and 24576 * 600 / 32768 = 450.
  return {(u.x * w + kHalfUnits) / kPlotUnits, ((kPlotUnits - u.y) * h) / kPlotUnits};
}

GwPoint cZqGw::PixelsToUnits(i64 px, i64 py) const {
  const i64 w = Clamp(pixel_width, 1, kPixelLimit);
  const i64 h = Clamp(pixel_height, 1, kPixelLimit);
  px = Clamp(px, -kPixelCoordinateLimit, kPixelCoordinateLimit);
  py = Clamp(py, -kPixelCoordinateLimit, kPixelCoordinateLimit);
  // The coordinate limit of 2^40 times 2^15 stays at 2^55, well inside 64 bits. Half the pixel
  // size is added for rounding: with a width of 800, pixel 400 gives 13107600 / 800 = 16384.
  const i64 ux = ClampUnits((px * kPlotUnits + (w >> 1)) / w);
  const i64 uy = ClampUnits(kPlotUnits - (py * kPlotUnits + (h >> 1)) / h);
  return TurnBack(flags, ux, uy);
}

i64 cZqGw::XValueToPixel(real x) const {
  const GwPoint p = UnitsToPixels(XValueToUnits(x, true), 0);
  // After a quarter turn the x axis runs along the pixel rows, so its position is found in p.y.
  return IsRotated() ? p.y : p.x;
}

i64 cZqGw::YValueToPixel(real y) const {
  const GwPoint p = UnitsToPixels(0, YValueToUnits(y, true));
  return IsRotated() ? p.x : p.y;
}

real cZqGw::HPixelToValue(i64 p) const {
  const GwPoint u = PixelsToUnits(p, 0);
  return IsRotated() ? YUnitsToValue(u.y, true) : XUnitsToValue(u.x, true);
}

real cZqGw::VPixelToValue(i64 p) const {
  const GwPoint u = PixelsToUnits(0, p);
  return IsRotated() ? XUnitsToValue(u.x, true) : YUnitsToValue(u.y, true);
}

void cZqGw::SendStyle() { Send(ZQ_GW_BEGIN, 0, 0, 0, 0, &style); }

void cZqGw::SendFont() { Send(ZQ_GW_FONT, 0, 0, 0, 0, &style); }

void cZqGw::SetFill(u32 colour, u32 word6, u32 word7) {
  style.fillColour = colour;
  style.fillWord1 = word6;
  style.fillWord2 = word7;
  SendFill();
}

// The cast to i32 makes colours with the top bit set negative: 0xFFFFFF00 reaches the callback as
// -256.
void cZqGw::SendFill() { Send(ZQ_GW_FILL, static_cast<i32>(style.fillColour), 0, 0, 0, &style); }

void cZqGw::SetPen(u32 colour, u32 width, u32 dashed, u32 fourth) {
  style.penColour = colour;
  style.lineWidth = width;
  style.dashed = dashed;
  style.penWord = fourth;
  SendPen();
}

void cZqGw::SendPen() {
  Send(ZQ_GW_PEN, static_cast<i32>(style.penColour), static_cast<i32>(style.lineWidth),
       static_cast<i32>(style.dashed), static_cast<i32>(style.penWord), &style);
}

void cZqGw::Line(i64 ux1, i64 uy1, i64 ux2, i64 uy2) {
  if (!callback) return;
  const GwPoint a = UnitsToPixels(ux1, uy1);
  const GwPoint b = UnitsToPixels(ux2, uy2);
  Send(ZQ_GW_LINE, a.x, a.y, b.x, b.y, &style);
}

void cZqGw::LineValues(real x1, real y1, real x2, real y2) {
  Line(XValueToUnits(x1, true), YValueToUnits(y1, true), XValueToUnits(x2, true),
       YValueToUnits(y2, true));
}

void cZqGw::FillRect(i64 ux1, i64 uy1, i64 ux2, i64 uy2) {
  if (!callback) return;
  GwPoint a = UnitsToPixels(ux1, uy1);
  GwPoint b = UnitsToPixels(ux2, uy2);
  // A left turn reverses the horizontal order of the corners, so the x ends are sorted here. The y
  // ends go out as mapped: an unturned Clear on 800 x 600 sends (0, 600) and (800, 0).
  if (a.x > b.x) {
    const i64 t = a.x;
    a.x = b.x;
    b.x = t;
  }
  Send(ZQ_GW_FILL_RECT, a.x, a.y, b.x, b.y, &style);
}

void cZqGw::Clear(u32 colour) {
  SetFill(colour, 0, 0);
  FillRect(0, 0, kPlotUnits, kPlotUnits);
}

void cZqGw::Text(i64 ux, i64 uy, const char* text) {
  if (!callback || !text || !*text) return;
  const GwPoint p = UnitsToPixels(ux, uy);
  // The text takes the pointer argument that other drawing steps use for the style, so the pen
  // colour travels as a number.
  Send(ZQ_GW_TEXT, p.x, p.y, 0, style.penColour, text);
}

// Only the centre is mapped; the strokes are laid out in pixels, so a symbol keeps its size and
// stays upright whatever the scale or turn. A square with r = 2 has sides of 4 pixels, and kinds
// without a case become a single dot that ignores r.
void cZqGw::Marker(i64 ux, i64 uy, u32 kind, i64 r) {
  if (!callback) return;
  const GwPoint p = UnitsToPixels(ux, uy);
  const i64 x = p.x;
  const i64 y = p.y;
  r = Clamp(r, 0, kPixelLimit);
  auto line = [this](i64 x1, i64 y1, i64 x2, i64 y2) { Send(ZQ_GW_LINE, x1, y1, x2, y2, &style); };
  switch (kind) {
    case 1:  // square outline
      line(x - r, y - r, x - r, y + r);
      line(x - r, y + r, x + r, y + r);
      line(x + r, y + r, x + r, y - r);
      line(x + r, y - r, x - r, y - r);
      break;
    case 2:  // diagonal cross
      line(x - r, y - r, x + r, y + r);
      line(x - r, y + r, x + r, y - r);
      break;
    case 3: {  // two chevrons meeting at the centre and a vertical bar
      const i64 h = r / 2;
      line(x - r, y - h, x - 1, y);
      line(x - r, y + h, x - 1, y);
      line(x + 1, y, x + r, y - h);
      line(x + 1, y, x + r, y + h);
      line(x, y + r, x, y - r);
      break;
    }
    default:
      Send(ZQ_GW_DOT, x, y, 0, 0, &style);
      break;
  }
}

void cZqGw::MarkerValues(real x, real y, u32 kind, i64 r) {
  Marker(XValueToUnits(x, true), YValueToUnits(y, true), kind, r);
}

void cZqGw::DotAtPixel(i64 px, i64 py) {
  // This works out to 2^29 * 2^16 / 2^15 = 2^30, which keeps the dot's coordinates within 32 bits.
  const i64 limit = kUnitLimit * kPixelLimit / kPlotUnits;
  Send(ZQ_GW_DOT, Clamp(px, -limit, limit), Clamp(py, -limit, limit), 0, 0, &style);
}

i64 cZqGw::FontHeightPixels() {
  return Clamp(Send(ZQ_GW_FONT_HEIGHT, 0, 0, 0, 0, &style), 0, kMetricLimit);
}

i64 cZqGw::FontHeightUnits() {
  // The division drops the fraction: 12 pixels in a height of 600 give 393216 / 600 = 655 units.
  return FontHeightPixels() * kPlotUnits / Clamp(pixel_height, 1, kPixelLimit);
}

i64 cZqGw::TextWidthUnits(const char* text) {
  const i64 answer = Clamp(Send(ZQ_GW_TEXT_WIDTH, 0, 0, 0, 0, text), 0, kMetricLimit);
  return answer * kPlotUnits / Clamp(pixel_width, 1, kPixelLimit);
}

}  // namespace quor
