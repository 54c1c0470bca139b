#include "gui/dialogs/nmr_calculator_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gui/shell/gui_state.h"
#include "gui/shell/text_fit.h"

namespace quor::gui {

namespace {

constexpr Fl_Color kSelectionColour = 0x70E000;
constexpr int kWindowWidth = 380;
constexpr int kWindowHeight = 300;
constexpr size_t kFieldCap = 99;       // characters kept of one information field
constexpr int kOutputTextMargins = 6;  // pixels an output keeps free beside its text
constexpr char kUnknownNuclide[] = "Unknown nuclide";

std::vector<Fl_Window*>& OpenCalculators() {
  static std::vector<Fl_Window*> windows;
  return windows;
}

Fl_Menu_Item kModeItems[] = {
    {"B0 Hz to Tesla", 0, SelectB0Mode, nullptr, 0, 0, 0, 0, 0},
    {"B1 Seconds to Tesla", 0, SelectB1Mode, nullptr, 0, 0, 0, 0, 0},
    {"Nuclides info", 0, SelectNuclideInfoMode, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

Fl_Group* WindowOf(Fl_Widget* widget) {
  if (!widget) return nullptr;
  return widget->as_window() ? widget->as_window() : widget->window();
}

Fl_Value_Input* ValueField(Fl_Group* window, int index) {
  return static_cast<Fl_Value_Input*>(window->child(index));
}

Fl_Output* Output(Fl_Group* window, int k) {
  return static_cast<Fl_Output*>(window->child(kCalcFirstOutput + k));
}

// One text size for all outputs, the largest at which every field shows whole (a magnetic
// moment keeps its exponent).
void FitOutputs(Fl_Group* window) {
  std::vector<const char*> texts;
  for (int k = 0; k < kCalcOutputCount; ++k) texts.push_back(Output(window, k)->value());
  Fl_Output* first = Output(window, 0);
  const int room = first->w() - Fl::box_dw(first->box()) - kOutputTextMargins;
  const int size = SizeToFit(first->textfont(), FL_NORMAL_SIZE, room, texts);
  for (int k = 0; k < kCalcOutputCount; ++k) Output(window, k)->textsize(size);
}

void SetOutputsVisible(Fl_Group* window, bool visible) {
  for (int k = 0; k < kCalcOutputCount; ++k) {
    Fl_Widget* output = window->child(kCalcFirstOutput + k);
    if (visible)
      output->show();
    else
      output->hide();
  }
}

void SetValueField(Fl_Group* window, int index, const char* label, Fl_Callback* action) {
  Fl_Value_Input* field = ValueField(window, index);
  field->label(label);
  field->callback(action);
  field->value(0.0);
  field->show();
}

void SelectConversionMode(Fl_Widget* widget, const char* firstLabel, Fl_Callback* first,
                          Fl_Callback* second) {
  Fl_Group* window = WindowOf(widget);
  if (!window) return;
  SetOutputsVisible(window, false);
  SetValueField(window, kCalcFirstValue, firstLabel, first);
  SetValueField(window, kCalcSecondValue, "Tesla", second);
  window->redraw();
}

// Sends the value of field from with the nuclide's present text in mode; the answer goes to
// field to, an answer of exactly 0 (among others an unknown nuclide) as NaN.
void Convert(Fl_Widget* widget, u32 mode, int from, int to) {
  Fl_Group* window = WindowOf(widget);
  if (!window) return;
  const double value = ValueField(window, from)->value();
  const char* nuclide = static_cast<Fl_Input_Choice*>(window->child(kCalcNuclide))->value();
  ZqNmrCalcRequest request{mode, &value, &nuclide};
  ZqApp* app = SendRecord(ZQ_CMD_NMR_CALC, &request);
  if (!app || app->status != ZQ_OK) return;
  double answer = 0.0;
  std::memcpy(&answer, &app->result, sizeof answer);
  ValueField(window, to)->value(answer == 0.0 ? std::numeric_limits<double>::quiet_NaN() : answer);
}

void CloseCalculator(Fl_Widget* widget, void*) {
  auto* window = widget->as_window();
  if (!window) return;
  auto& open = OpenCalculators();
  open.erase(std::remove(open.begin(), open.end(), window), open.end());
  window->hide();
  Fl::delete_widget(window);
}

}  // namespace

void ShowNmrCalculator(Fl_Widget*, void*) {
  GuiState& g = Gui();
  const int x = g.mainWindow ? g.mainWindow->x() + 200 : 200;
  const int y = g.mainWindow ? g.mainWindow->y() + 200 : 200;
  Fl_Group::current(nullptr);
  auto* window = new Fl_Double_Window(x, y, kWindowWidth, kWindowHeight, "NMR calculator");
  auto* mode = new Fl_Choice(25, 25, 170, 25);
  mode->down_box(FL_BORDER_BOX);
  mode->selection_color(kSelectionColour);
  mode->when(FL_WHEN_CHANGED);
  mode->menu(kModeItems);
  mode->value(0);
  auto* nuclide = new Fl_Input_Choice(kWindowWidth - 95, 25, 70, 25, "Nuclide");
  nuclide->add("1H|13C|19F|e");
  nuclide->value("1H");
  nuclide->menubutton()->selection_color(kSelectionColour);
  nuclide->input()->selection_color(kSelectionColour);
  nuclide->callback(ShowNuclideInfo);
  nuclide->when(FL_WHEN_CHANGED);
  const char* labels[2] = {"Hz", "Tesla"};
  Fl_Callback* actions[2] = {ConvertB0FromHz, ConvertB0FromTesla};
  for (int k = 0; k < 2; ++k) {
    auto* field = new Fl_Value_Input(25, 75 + 25 * k, 100, 25, labels[k]);
    field->align(FL_ALIGN_RIGHT);
    field->selection_color(kSelectionColour);
    field->when(FL_WHEN_CHANGED);
    field->callback(actions[k]);
  }
  const int width = kWindowWidth / 2 - 25;  // half of the window width less 50 for two columns
  for (int r = 0; r < kCalcOutputCount / 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      auto* output = new Fl_Output(25 + 165 * c, 75 + 20 * r, width, 20);
      output->box(FL_THIN_DOWN_BOX);
      output->hide();
    }
  }
  window->end();
  window->callback(CloseCalculator);
  Fl_Group::current(nullptr);
  OpenCalculators().push_back(window);
  window->show();
}

void SelectB0Mode(Fl_Widget* w, void*) {
  SelectConversionMode(w, "Hz", ConvertB0FromHz, ConvertB0FromTesla);
}

void SelectB1Mode(Fl_Widget* w, void*) {
  SelectConversionMode(w, "s", ConvertB1FromSeconds, ConvertB1FromTesla);
}

// The table shows the nuclide the field names now, not only after the field next changes.
void SelectNuclideInfoMode(Fl_Widget* widget, void*) {
  Fl_Group* window = WindowOf(widget);
  if (!window) return;
  window->child(kCalcFirstValue)->hide();
  window->child(kCalcSecondValue)->hide();
  SetOutputsVisible(window, true);
  ShowNuclideInfo(widget, nullptr);
}

void ConvertB0FromHz(Fl_Widget* w, void*) {
  Convert(w, ZQ_NMR_HZ_TO_TESLA, kCalcFirstValue, kCalcSecondValue);
}
void ConvertB0FromTesla(Fl_Widget* w, void*) {
  Convert(w, ZQ_NMR_TESLA_TO_HZ, kCalcSecondValue, kCalcFirstValue);
}
// The pulse relation is its own inverse: both directions send the same mode.
void ConvertB1FromSeconds(Fl_Widget* w, void*) {
  Convert(w, ZQ_NMR_PW90_TO_B1, kCalcFirstValue, kCalcSecondValue);
}
void ConvertB1FromTesla(Fl_Widget* w, void*) {
  Convert(w, ZQ_NMR_PW90_TO_B1, kCalcSecondValue, kCalcFirstValue);
}

void ShowNuclideInfo(Fl_Widget* widget, void*) {
  Fl_Group* window = WindowOf(widget);
  if (!window) return;
  const char* nuclide = static_cast<Fl_Input_Choice*>(window->child(kCalcNuclide))->value();
  ZqNmrCalcRequest request{ZQ_NMR_NUCLIDE_INFO, &nuclide, nullptr};
  ZqApp* app = SendRecord(ZQ_CMD_NMR_CALC, &request);
  const char* text = nullptr;
  if (app && app->status == ZQ_OK)
    text = reinterpret_cast<const char*>(static_cast<uintptr_t>(app->result));
  // The facts of an earlier nuclide never stay beside a name the table does not know.
  for (int k = 0; k < kCalcOutputCount; ++k) Output(window, k)->value("");
  if (text) {
    // Fields up to the next TAB, each cut to its cap, until the text or the outputs end.
    const char* p = text;
    for (int k = 0; k < kCalcOutputCount; ++k) {
      const char* end = std::strchr(p, '\t');
      const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
      const std::string field(p, std::min(n, kFieldCap));
      Output(window, k)->value(field.c_str());
      if (!end) break;
      p = end + 1;
    }
    // The command takes the address of the pointer it releases.
    SendRecord(ZQ_CMD_FREE_RESULT, &text);
  } else if (nuclide && *nuclide) {
    Output(window, 0)->value(kUnknownNuclide);
    Output(window, 1)->value(nuclide);
  }
  FitOutputs(window);
  window->redraw();
}

void CloseNmrCalculators() {
  auto& open = OpenCalculators();
  while (!open.empty()) CloseCalculator(open.back(), nullptr);
}

}  // namespace quor::gui
