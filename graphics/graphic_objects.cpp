/*
 * Builds and draws the object tree of a plot: a plot holds curve data and axes as children, and
 * the curve data keeps its curves in a doubly linked list. Drawing starts at cGrob::Draw, which
 * paints an object's body, then its children through the list walk, then its overlay. Allocations
 * do not throw, so child lists, curves and axes can be null and are checked before use. Texts are
 * private copies that are released when replaced or when their holder goes.
 */
#include "graphics/graphic_objects.h"

#include <new>

#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/strings.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

constexpr u64 kWholeText = ~u64{0};

char* CopyText(const char* text) { return text ? NewCopyStringA(text, 0, kWholeText) : nullptr; }

// Takes the address of the pointer because callers count on the field being null afterwards:
// SetTitle may leave it unassigned, and the destructor frees it again.
void FreeText(char** text) { KillStringA(reinterpret_cast<void**>(text)); }

i32 DrawChild(cZqListItem* item, void* context, u32 flags) {
  // List items that are not graphic objects are passed over. The answer is 0 in either case, since
  // any other value would end the walk in ForEach.
  if (auto* child = dynamic_cast<cGrob*>(item)) {
    cGrob::Draw(child, static_cast<cZqGw*>(context), flags);
  }
  return 0;
}

struct ContentName {
  u32 bit;
  const char* name;
};

// The order in which a content mask is applied.
constexpr ContentName kContentNames[] = {
    {ZQ_VIEW_REAL, "real"},   {ZQ_VIEW_IMAG, "imag"}, {ZQ_VIEW_MAGN, "magn"},
    {ZQ_VIEW_POWR, "powr"},   {ZQ_VIEW_DATA, "data"}, {ZQ_VIEW_FIT, "fit"},
    {ZQ_VIEW_DELTA, "delta"}, {ZQ_VIEW_COMP, "comp"}, {ZQ_VIEW_APOD, "apod"},
    {ZQ_VIEW_DILT, "dilt"},   {ZQ_VIEW_CILT, "cilt"},
};

}  // namespace

// ---- cGrob and cGrol ----

cGrob::cGrob(u32 first, u32 second) : first_word(first), second_word(second) {
  children = new (std::nothrow) cGrol(0, this);
}

cGrob::~cGrob() {
  delete children;
  children = nullptr;
}

void cGrob::DrawBody(cZqGw*, u32) {}

void cGrob::DrawOverlay(cZqGw*, u32) {}

void cGrob::Draw(cGrob* object, cZqGw* given, u32 flags) {
  if (!object) return;
  cZqGw* w = object->WindowOr(given);
  // Hiding an object also skips its children and overlay, whereas hiding just the child list still
  // lets the body and overlay be drawn.
  if (!w || !w->callback || object->IsHidden()) return;
  object->DrawBody(w, flags);
  if (object->children && !object->children->IsHidden()) {
    // The drawing flags double as the walk's call flags, so an insertion-order bit in them applies
    // at each level of the tree.
    object->children->ForEach(DrawChild, w, flags);
  }
  object->DrawOverlay(w, flags);
}

void cGrob::AddChild(cGrob* child) {
  if (children) children->Add(child);
}

void cGrol::Add(cGrob* child) {
  if (child) Append(child);
}

i32 cGrol::ForEach(GrolCallback callback, void* context, u32 call_flags) {
  if (!callback) return 0;
  // Without the bit in either word the walk runs from the last item back. In a cPlot, where Reset
  // adds the curves before the axes, the axes are then visited first.
  const bool forward = ((call_flags | flags) & kGrolInsertionOrder) != 0;
  cZqListItem* item = forward ? First() : Last();
  while (item) {
    // The neighbour is read before the call, so the callback may remove the current item, but not
    // the one that follows.
    cZqListItem* following = forward ? item->Next() : item->Prev();
    const i32 answer = callback(item, context, call_flags);
    if (answer != 0) return answer;
    item = following;
  }
  return 0;
}

// ---- cGwArr ----

void FiniteExtremes::Widen(real v) {
  if (!rIsNotNAN(v)) return;
  // The first usable value seeds both ends, so a later one can lie outside at most one of them.
  // The values 3, 1, 5 give 3..3, then 1..3, then 1..5.
  if (!any) {
    low = high = v;
    any = true;
  } else if (v < low) {
    low = v;
  } else if (v > high) {
    high = v;
  }
}

cGwArr::cGwArr(const real* source, u64 n, u64 row, u32 curve_flags, const char* curve_name,
               u32 curve_colour, u32 width, bool copy) {
  if (n == 0 || !source) return;
  if (copy) {
    u32 status = 0;
    values = static_cast<real*>(QArrNewCopyEx(&status, source, n, 0));
    copied_ = values != nullptr;
  } else {
    // The curve points straight at the caller's array here, which must stay valid as long as the
    // curve uses it.
    values = const_cast<real*>(source);
  }
  // If the copy failed, the curve keeps its name and colour but has no points.
  count = values ? n : 0;
  source_row = row;
  flags = curve_flags;
  name = CopyText(curve_name);
  colour = curve_colour;
  line_width = width;
  UpdateExtremes();
}

void cGwArr::UpdateExtremes() {
  if (!values || count == 0) return;
  const u64 n = count;
  FiniteExtremes extremes;
  for (u64 i = 0; i < n; ++i) extremes.Widen(values[i]);
  // Without a usable value the previous extremes stay in place.
  if (extremes.any) {
    minimum = extremes.low;
    maximum = extremes.high;
  }
  // The two ends suggest a direction and the loop drops it to 0 at the first step that contradicts
  // it. Thus 1, 2, 2, 3 stays 1, while 1, 3, 2 starts as 1 and ends as 0. An equal step counts as
  // rising, so 3, 2, 2, 1 also ends as 0; a constant curve yields 1.
  direction = values[0] > values[n - 1] ? -1 : 1;
  for (u64 i = 1; i < n; ++i) {
    if (values[i] >= values[i - 1]) {
      if (direction == -1) direction = 0;
    } else if (direction == 1) {
      direction = 0;
    }
  }
}

cGwArr::~cGwArr() { Clear(); }

void cGwArr::SetName(const char* text) {
  FreeText(&name);
  name = CopyText(text);
}

void cGwArr::Clear() {
  FreeText(&name);
  // Ownership has to be asked before copied_ and flags are reset below.
  if (OwnsValues()) MemKill(reinterpret_cast<void**>(&values));
  values = nullptr;
  copied_ = false;
  flags = 0;
  count = 0;
  colour = 0;
  line_width = 1;
  symbol_kind = 1;
  symbol_size = 2;
  minimum = 0.0;
  maximum = 1.0;
  direction = 0;
  // The neighbours are not relinked here, so a curve in a list must be taken out by RemoveCurve,
  // or deleted along with the whole list.
  previous = next = nullptr;
  owner = nullptr;
}

// ---- cGwData ----

cGwData::cGwData() : cGrob(0, 0) { Clear(); }

cGwData::~cGwData() { Clear(); }

void cGwData::Clear() {
  cGwArr* curve = first;
  while (curve) {
    cGwArr* following = curve->next;
    delete curve;
    curve = following;
  }
  FreeText(&caption);
  MemKill(&block);
  word = 0;
  plot = nullptr;
  first = abscissa = nullptr;
  row_count = 0;
  window = nullptr;
}

cGwArr* cGwData::AddCurve(const real* curve_values, u64 n, u64 curve_row, const char* curve_name,
                          u32 curve_colour, u32 curve_flags, bool copy) {
  if (!curve_values) return nullptr;
  auto* curve = new (std::nothrow)
      cGwArr(curve_values, n, curve_row, curve_flags, curve_name, curve_colour, 1, copy);
  if (!curve) return nullptr;
  // Appending keeps the order of the calls, at the cost of a walk through the list. The order
  // matters: PointText takes the first curve as abscissa when none is set.
  cGwArr* last = LastCurve();
  if (last) {
    last->next = curve;
    curve->previous = last;
  } else {
    first = curve;
  }
  curve->owner = this;
  return curve;
}

void cGwData::RemoveCurve(cGwArr* curve) {
  // A curve of another data object is refused, because unlinking it here would damage both lists.
  if (!curve || curve->owner != this) return;
  if (curve->previous) {
    curve->previous->next = curve->next;
  } else {
    first = curve->next;
  }
  if (curve->next) curve->next->previous = curve->previous;
  // With the reference cleared, PointText picks the then first curve as abscissa.
  if (abscissa == curve) abscissa = nullptr;
  delete curve;
}

cGwArr* cGwData::LastCurve() const {
  cGwArr* curve = first;
  while (curve && curve->next) curve = curve->next;
  return curve;
}

u32 cGwData::CurveCount() const {
  u32 n = 0;
  for (cGwArr* curve = first; curve; curve = curve->next) ++n;
  return n;
}

cGwArr* cGwData::FindCurve(const char* curve_name, cGwArr* start) const {
  if (!curve_name) return nullptr;
  // The search includes the start curve itself, and a null start means the whole list.
  for (cGwArr* curve = start ? start : first; curve; curve = curve->next) {
    if (curve->name && StringsCompareA(curve->name, curve_name, 0, 0) == 0) return curve;
  }
  return nullptr;
}

void cGwData::SetCaption(const char* text) {
  FreeText(&caption);
  caption = CopyText(text);
}

void cGwData::SetCurvesShown(const char* curve_name, bool shown) {
  for (cGwArr* curve = FindCurve(curve_name, nullptr); curve;
       curve = curve->next ? FindCurve(curve_name, curve->next) : nullptr) {
    if (shown) {
      curve->flags &= ~(kCurveNotDrawn | kCurveHiddenByContent);
    } else {
      curve->flags |= kCurveNotDrawn | kCurveHiddenByContent;
    }
  }
}

void cGwData::ApplyContent(u32 mask) {
  // Both states are applied: a mask of ZQ_VIEW_REAL and ZQ_VIEW_FIT shows the curves "real" and
  // "fit" and hides those with the other nine names. Curves with names outside the table keep
  // their flags.
  for (const ContentName& content : kContentNames) {
    SetCurvesShown(content.name, (mask & content.bit) != 0);
  }
}

// ---- cAxis and cAxes ----

cAxis::cAxis(u32 axis_flags, cZqGw* axis_window) : cGrob(0, 0), flags(axis_flags) {
  window = axis_window;
}

cAxis::~cAxis() { FreeText(&title); }

void cAxis::SetTitle(const char* text) {
  FreeText(&title);
  if (text && *text) title = CopyText(text);
}

cAxes::cAxes(u32 axis_flags_word, cZqGw* axes_window) : cGrob(0, 0) {
  x_axis = new (std::nothrow) cAxis(0, axes_window);
  AddChild(x_axis);
  y_axis = new (std::nothrow) cAxis(0, axes_window);
  AddChild(y_axis);
  SetAxisFlags(axis_flags_word);
  window = axes_window;
}

cAxes::~cAxes() {
  // Only an axis that no list has taken is deleted here, as happens when the child list could not
  // be allocated; deleting an owned one could free it twice.
  if (x_axis && !x_axis->Owner()) delete x_axis;
  if (y_axis && !y_axis->Owner()) delete y_axis;
}

void cAxes::SetAxisFlags(u32 word) {
  // The lower half goes to the x axis and the upper half to the y axis: 0x00020001 sets x to 1 and
  // y to 2.
  if (x_axis) x_axis->flags = word & 0xFFFFu;
  if (y_axis) y_axis->flags = word >> 16;
}

// ---- cPlot ----

cPlot::cPlot(u32 type, u32 mode_word, u32 options, u32 fourth_word) : cGrob(0, 0) {
  // Reset zeroes the four words assigned below, so it has to run first.
  Reset();
  plot_type = type;
  mode = mode_word;
  range_options = options;
  fourth = fourth_word;
}

cPlot::~cPlot() {
  FreeTexts();
  // These run before the base destructor, while the child list that holds the objects still
  // exists.
  delete second_curves;
  delete curves;
  delete axes;
  second_curves = curves = nullptr;
  axes = nullptr;
}

void cPlot::FreeTexts() {
  FreeText(&title);
  FreeText(&point_text);
  FreeText(&x_text);
  FreeText(&y_text);
}

void cPlot::Reset() {
  plot_type = mode = range_options = fourth = 0;
  FreeTexts();
  background = 0xFFFFFF00u;
  unit_scale = 1.0;
  unit_offset = 0.0;
  // While this is not a number, the read-outs leave out their addition in Hz.
  frequency = ___NAN;
  delete curves;
  curves = new (std::nothrow) cGwData();
  AddChild(curves);
  delete second_curves;
  second_curves = nullptr;
  delete axes;
  axes = new (std::nothrow) cAxes(0, nullptr);
  AddChild(axes);
  x_min = -0.1;
  x_max = 1.0;
  y_min = -0.1;
  y_max = 1.0;
  x_margin = y_margin = 0.0;
  y_includes_zero = x_includes_zero = 1;
  pointer_x = pointer_y = 0;
  x_words[0] = x_words[1] = 0;
  y_words[0] = y_words[1] = 0;
  stacked_row_limit = 0;
  tilt = 0.0;
}

void cPlot::DrawBody(cZqGw* given, u32) {
  // The body is drawn before the children, so the background does not cover curves or axes.
  if (cZqGw* w = WindowOr(given)) w->Clear(background);
}

void cPlot::DrawOverlay(cZqGw* given, u32) {
  cZqGw* w = WindowOr(given);
  // Drawn after the children, so the title lies on top; Text sends nothing for a null title.
  if (w && !(mode & ZQ_PLOT_MODE_NO_TITLE)) w->Text(500, 9990, title);
}

}  // namespace quor
