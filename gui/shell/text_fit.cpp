/*
 * Shrinks FLTK labels by measuring them at ever smaller font sizes. FitLeftLabels works out the
 * room left of a child and hands it to FitLabel, which takes its size from SizeToFit. Measuring
 * leaves FLTK's current font changed.
 */
#include "gui/shell/text_fit.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

namespace quor::gui {

namespace {

bool AllFit(Fl_Font font, int size, int width, const std::vector<const char*>& texts) {
  fl_font(font, size);
  for (const char* text : texts) {
    if (!text) continue;
    int w = 0, h = 0;
    // A width of 0 going in turns wrapping off, and the last 0 keeps '@' from being read as a
    // symbol.
    fl_measure(text, w, h, 0);
    if (w > width) return false;
  }
  return true;
}

constexpr int kLabelGap = 4;  // pixels kept free left of a label

bool HasLeftLabel(const Fl_Widget* w) {
  const Fl_Align a = w->align();
  return w->label() && (a & FL_ALIGN_LEFT) && !(a & FL_ALIGN_INSIDE) &&
         !(a & (FL_ALIGN_TOP | FL_ALIGN_BOTTOM));
}

bool SameRow(const Fl_Widget* a, const Fl_Widget* b) {
  // Ranges that only touch do not overlap: y 10 with height 20 and y 30 are different rows.
  return a->y() < b->y() + b->h() && b->y() < a->y() + a->h();
}

}  // namespace

int SizeToFit(Fl_Font font, int size, int width, const std::vector<const char*>& texts) {
  for (int s = size; s > kSmallestFitSize; --s)
    if (AllFit(font, s, width, texts)) return s;
  return kSmallestFitSize;
}

void FitLabel(Fl_Widget* widget, int width) {
  if (!widget || !widget->label()) return;
  widget->labelsize(SizeToFit(widget->labelfont(), widget->labelsize(), width, {widget->label()}));
}

void FitLeftLabels(Fl_Group* group) {
  if (!group) return;
  for (int k = 0; k < group->children(); ++k) {
    Fl_Widget* w = group->child(k);
    if (!HasLeftLabel(w)) continue;
    int left = group->x();
    for (int j = 0; j < group->children(); ++j) {
      const Fl_Widget* other = group->child(j);
      const int right = other->x() + other->w();
      if (other != w && SameRow(other, w) && right <= w->x() && right > left) left = right;
    }
    // With a neighbour ending at 100 and the child at 180, the label gets 76 pixels.
    FitLabel(w, w->x() - left - kLabelGap);
  }
}

}  // namespace quor::gui
