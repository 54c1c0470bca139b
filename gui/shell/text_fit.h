// Font sizes that let a text fit the room a fixed layout gives it: the labels of the simulation
// fields and of the plot toggles, the nuclide facts of the NMR calculator.
#ifndef QUOR_GUI_TEXT_FIT_H
#define QUOR_GUI_TEXT_FIT_H

#include <FL/Enumerations.H>

#include <vector>

class Fl_Group;
class Fl_Widget;

namespace quor::gui {

// The smallest size a text is shrunk to; below it the text stays cut.
constexpr int kSmallestFitSize = 8;

// The largest size from size down to kSmallestFitSize at which every text (lines apart) is at
// most width pixels wide in font; kSmallestFitSize when none fits.
int SizeToFit(Fl_Font font, int size, int width, const std::vector<const char*>& texts);

// Shrinks the widget's label, when needed, to at most width pixels.
void FitLabel(Fl_Widget* widget, int width);

// Shrinks the labels that stand left of the group's children, where needed, to the room between
// the child and what stands left of it in its row (the group's edge or another child).
void FitLeftLabels(Fl_Group* group);

}  // namespace quor::gui

#endif
