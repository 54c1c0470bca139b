// The NMR calculator window of the Utilities menu: B0 between Larmor frequency and field, B1
// field and 90-degree pulse length, and a nuclide's facts, all answered by ZQ_CMD_NMR_CALC.
#ifndef QUOR_GUI_NMR_CALCULATOR_WINDOW_H
#define QUOR_GUI_NMR_CALCULATOR_WINDOW_H

class Fl_Widget;

namespace quor::gui {

// Children of a calculator window by position.
enum NmrCalculatorChild : int {
  kCalcModeChoice = 0,
  kCalcNuclide = 1,
  kCalcFirstValue = 2,
  kCalcSecondValue = 3,
  kCalcFirstOutput = 4,  // twenty outputs, row by row: label left, value right
};
constexpr int kCalcOutputCount = 20;

// Menu action: a new calculator window each time.
void ShowNmrCalculator(Fl_Widget* widget, void* data);
void SelectB0Mode(Fl_Widget* widget, void* data);
void SelectB1Mode(Fl_Widget* widget, void* data);
void SelectNuclideInfoMode(Fl_Widget* widget, void* data);
void ConvertB0FromHz(Fl_Widget* widget, void* data);
void ConvertB0FromTesla(Fl_Widget* widget, void* data);
void ConvertB1FromSeconds(Fl_Widget* widget, void* data);
void ConvertB1FromTesla(Fl_Widget* widget, void* data);
void ShowNuclideInfo(Fl_Widget* widget, void* data);
// Closes and deletes every calculator window still open (leaving the program).
void CloseNmrCalculators();

}  // namespace quor::gui

#endif
