// The retained tree of graphic objects: every picture is a tree of cGrob objects drawn by one
// walk into a window (cZqGw). A plot holds a curve set (a chain of named curves, the first one
// the abscissa) and a pair of axes.
#ifndef QUOR_GRAPHICS_GRAPHIC_OBJECTS_H
#define QUOR_GRAPHICS_GRAPHIC_OBJECTS_H

#include "graphics/draw_context.h"
#include "quor/plot_kinds.h"
#include "quor/types.h"
#include "runtime/core/containers.h"

namespace quor {

class cGrol;
class cGwData;
class cPlot;

// Bit 16 of a graphic object's first word and of a child list's flags: not drawn.
constexpr u32 kGrobHidden = 0x10000u;
// Bit 0 of a child list's flags or of the walk flags: children in insertion order.
constexpr u32 kGrolInsertionOrder = 1u;

class cGrob : public cZqListItem {
 public:
  cGrob(u32 first, u32 second);
  // Deletes the child list (every child with it) and leaves the list the object sits in.
  ~cGrob() override;

  // Drawing slots; both do nothing here.
  virtual void DrawBody(cZqGw* window, u32 flags);
  virtual void DrawOverlay(cZqGw* window, u32 flags);

  // The walk: body, children (unless the list is hidden), overlay; nothing for a hidden object
  // or without a window that has a callback. Without a window argument the object's own is used.
  static void Draw(cGrob* object, cZqGw* window, u32 flags);

  // Appends the child to the child list; a null child (or a missing list) is ignored.
  void AddChild(cGrob* child);
  void Hide() { first_word |= kGrobHidden; }
  bool IsHidden() const { return (first_word & kGrobHidden) != 0; }
  // The window argument or, without one, the object's own window.
  cZqGw* WindowOr(cZqGw* given) const { return given ? given : window; }

  u32 first_word;
  u32 second_word;
  cGrol* children = nullptr;  // owned; null when it could not be made
  cZqGw* window = nullptr;    // borrowed
};

using GrolCallback = i32 (*)(cZqListItem* item, void* context, u32 flags);

class cGrol : public cZqList {
 public:
  cGrol(u32 list_flags, cGrob* list_owner) : flags(list_flags), owner(list_owner) {}
  ~cGrol() override = default;

  void Add(cGrob* child);
  bool IsHidden() const { return (flags & kGrobHidden) != 0; }
  // Visits the items last to first, or first to last when bit 0 is set in the call flags or the
  // list's flags; the first non-zero answer ends the walk and is returned.
  i32 ForEach(GrolCallback callback, void* context, u32 call_flags);

  u32 flags;
  cGrob* owner;
};

// The lowest and highest of a run of values, the values that are not finite left out.
struct FiniteExtremes {
  real low = 0.0;
  real high = 0.0;
  bool any = false;
  void Widen(real v);
};

// CurveFlags: the flag word of a curve.
enum CurveFlags : u32 {
  kCurveNotDrawn = 0x1u,
  kCurveHiddenByContent = 0x2u,
  kCurveNoLines = 0x1000u,
  kCurveNoSymbols = 0x2000u,
  kCurveAllSymbols = 0x4000u,
  kCurveOwnsValues = 0x80000000u,
  kCurveBorrowed = 0x40000000u,
};

// One named curve: values with their extremes and direction.
class cGwArr {
 public:
  // Copies the values when copy is set (a failed copy leaves count 0). A block the curve copied
  // itself is always freed with it; a caller's block is freed only when flags bits 31 and 30
  // are 1 and 0.
  cGwArr(const real* values, u64 count, u64 source_row, u32 flags, const char* name, u32 colour,
         u32 line_width, bool copy);
  virtual ~cGwArr();
  cGwArr(const cGwArr&) = delete;
  cGwArr& operator=(const cGwArr&) = delete;

  void SetName(const char* text);
  // Minimum and maximum of the finite values and the direction, after the values changed.
  void UpdateExtremes();
  // Frees the name and the owned values and takes the defaults.
  void Clear();
  bool OwnsValues() const {
    return copied_ || (flags & (kCurveOwnsValues | kCurveBorrowed)) == kCurveOwnsValues;
  }

  u32 flags = 0;
  u64 count = 0;
  real* values = nullptr;
  char* name = nullptr;
  u32 colour = 0;
  u32 line_width = 1;
  u32 symbol_kind = 1;
  u32 symbol_size = 2;
  u64 word = 0;
  real minimum = 0.0;
  real maximum = 1.0;
  i64 direction = 0;
  u64 source_row = 0;
  cGwArr* previous = nullptr;
  cGwArr* next = nullptr;
  cGwData* owner = nullptr;

 private:
  bool copied_ = false;  // the values are the curve's own copy
};

class cGwData : public cGrob {
 public:
  cGwData();
  ~cGwData() override;

  // Draws the curves in the layout of the plot's mode word.
  void DrawBody(cZqGw* window, u32 flags) override;

  // Deletes every curve and frees the caption and the block.
  void Clear();
  // A new curve linked at the end of the chain; null without values or when memory runs out.
  cGwArr* AddCurve(const real* curve_values, u64 count, u64 curve_row, const char* curve_name,
                   u32 curve_colour, u32 curve_flags, bool copy);
  // Unlinks the curve from its neighbours and deletes it; nothing for a curve of another set.
  void RemoveCurve(cGwArr* curve);
  cGwArr* FirstCurve() const { return first; }
  cGwArr* LastCurve() const;
  u32 CurveCount() const;
  // The first curve from start on (the first curve for a null start) named exactly so.
  cGwArr* FindCurve(const char* curve_name, cGwArr* start) const;
  void SetCaption(const char* text);

  // Content visibility by name: shown clears curve flags bits 0-1, hidden sets them.
  void SetCurvesShown(const char* curve_name, bool shown);
  void ShowCurves(const char* curve_name) { SetCurvesShown(curve_name, true); }
  void HideCurves(const char* curve_name) { SetCurvesShown(curve_name, false); }
  // Shows the curves of every content name (ZQ_VIEW_REAL to ZQ_VIEW_APOD) in the mask and hides
  // those of the others.
  void ApplyContent(u32 mask);

  // The abscissa's minimum and maximum (0 and 1 without curves).
  void GetAbscissaRange(real* min, real* max) const;
  // The smallest minimum and the largest maximum of the shown curves other than the abscissa
  // (-1 and 1 without any).
  void GetValueRange(real* min, real* max) const;

  u32 word = 0;
  cPlot* plot = nullptr;  // borrowed; its mode word chooses the layout
  cGwArr* first = nullptr;
  cGwArr* abscissa = nullptr;
  char* caption = nullptr;
  void* block = nullptr;
  u64 row_count = 0;

  // The rows as a pseudo-colour map and as contour lines; nothing without an abscissa of two
  // points, without rows, or with more row curves than the row count.
  void DrawMap(cZqGw* w);
  void DrawContours(cZqGw* w);

 private:
  void DrawStacked(cZqGw* w, u32 mode);
  void DrawConcatenated(cZqGw* w, u32 mode);
};

class cAxis : public cGrob {
 public:
  cAxis(u32 axis_flags, cZqGw* axis_window);
  ~cAxis() override;

  void DrawBody(cZqGw* window, u32 flags) override;
  void DrawHorizontal(cZqGw* w);
  void DrawVertical(cZqGw* w);
  void DrawXLogGrid(cZqGw* w);
  void DrawYLogGrid(cZqGw* w);
  // The axis names its quantity and unit with a copy of text (none for null or empty): a
  // horizontal axis at its right end above the line, a vertical one at its top beside it.
  void SetTitle(const char* text);

  u32 flags;
  u32 line_width = 1;
  u32 word = 1;
  u32 colour = 0;
  u32 words[3] = {0, 0, 0};
  real label_scale = 1.0;
  real label_offset = 0.0;
  char* title = nullptr;  // owned

 private:
  // Ticks and labels of a horizontal axis whose line lies at the vertical unit uy0, decades of
  // a logarithmic one; of a vertical axis at the horizontal unit ux0.
  void DrawHorizontalTicks(cZqGw* w, i64 uy0);
  void DrawHorizontalDecades(cZqGw* w, i64 uy0);
  void DrawVerticalTicks(cZqGw* w, i64 ux0, bool logarithmic);
};

class cAxes : public cGrob {
 public:
  cAxes(u32 axis_flags_word, cZqGw* axes_window);
  // The axes die with the child list; an axis that never got into one is deleted here.
  ~cAxes() override;

  // The logarithmic grids; the axes themselves are drawn as children.
  void DrawBody(cZqGw* window, u32 flags) override;
  // x axis flags = the low 16 bits, y axis flags = the high 16 bits.
  void SetAxisFlags(u32 word);

  cAxis* x_axis = nullptr;
  cAxis* y_axis = nullptr;
};

class cPlot : public cGrob {
 public:
  cPlot(u32 type, u32 mode, u32 range_options, u32 fourth);
  ~cPlot() override;

  // Clears the window to the background colour.
  void DrawBody(cZqGw* window, u32 flags) override;
  // Draws the title unless the mode word says not to.
  void DrawOverlay(cZqGw* window, u32 flags) override;

  // Every field to its default, with a new curve set and new axes (added in this order).
  void Reset();
  // The window's range and origin from the data limits, with margins.
  void AutoRangeX(cZqGw* given);
  void AutoRangeY(cZqGw* given);

  // Range operations on the given window or, without one, the plot's own (nothing without
  // either); with redraw the plot is drawn again into its own window.
  // The value window x1..x2, y1..y2 (in either order; an empty span counts as 1).
  void SetRanges(cZqGw* given, real x1, real x2, real y1, real y2, bool redraw);
  // Stretches the value axis by factor about value, which keeps its place; the y range follows
  // the new scale. A factor that is 0 or not finite changes nothing.
  void ZoomY(cZqGw* given, real factor, real value, bool redraw);
  // Shows what lies in the pixel rectangle from (px, py) with extents w and h: an extent of 0
  // takes the automatic range of that axis, a negative one leaves the axis as it is.
  void ZoomToPixelRect(cZqGw* given, i64 px, i64 py, i64 w, i64 h, bool redraw);
  // The index of the abscissa value nearest to x (a tie to the higher index, the end index
  // beyond either end); all ones without curves or abscissa points.
  u64 NearestPointIndex(real x);

  u32 plot_type = 0;
  u32 mode = 0;
  u32 range_options = 0;
  u32 fourth = 0;
  char* title = nullptr;
  u32 background = 0xFFFFFF00u;
  const char* unit_text = nullptr;  // borrowed
  real unit_scale = 1.0;
  real unit_offset = 0.0;
  real frequency = 0.0;
  cAxes* axes = nullptr;
  cGwData* curves = nullptr;
  cGwData* second_curves = nullptr;  // owned through this pointer; drawn as a child too
  real x_min = -0.1;
  real x_max = 1.0;
  real y_min = -0.1;
  real y_max = 1.0;
  real x_margin = 0.0;
  real y_margin = 0.0;
  u8 y_includes_zero = 1;
  u8 x_includes_zero = 1;
  i64 pointer_x = 0;
  i64 pointer_y = 0;
  char* point_text = nullptr;
  u64 x_words[2] = {0, 0};
  char* x_text = nullptr;
  u64 y_words[2] = {0, 0};
  char* y_text = nullptr;
  u64 stacked_row_limit = 0;
  real tilt = 0.0;

 private:
  void FreeTexts();
  void AutoRange(cZqGw* given, bool x);
  void Redraw(bool redraw);
};

}  // namespace quor

#endif
