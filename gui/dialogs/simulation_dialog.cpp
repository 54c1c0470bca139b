/*
 * Builds the simulation window with its four tabs, keeps its controls in step with the chosen
 * experiment and profile variable, and turns what was entered into a simulation to load. The
 * constant row tables describe most plain fields; NewField makes a widget from a row and files it
 * in gTable by field number, where the handlers and readers find it. Simulate runs
 * ReadSimulationForm, RefusedSimulationField, BuildSimulationText and LoadSimulation in that order
 * and hides the window only after loading succeeded. BuildSimulationDialog has to run first: until
 * gTable.window is set, showing, the change handlers and the simulation do nothing.
 */
#include "gui/dialogs/simulation_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tree.H>

#include <string>

#include "gui/pages/canvas.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/main_window.h"
#include "gui/shell/text_fit.h"

namespace quor::gui {

namespace {

// FLTK packs a colour as 0xRRGGBB00, so this is red 0, green 0x70, blue 0xE0: a blue.
constexpr Fl_Color kSelectionColour = 0x70E000;
constexpr int kWidth = 450;
constexpr int kHeight = 400;
constexpr int kTabTop = 30;  // below the 25-pixel tab row
constexpr int kRowTop = kTabTop + 15;
constexpr int kRow = 25;
constexpr int kFieldHeight = 20;
constexpr int kListSize = 100;

enum FieldKind { kText, kReal, kInteger, kList, kGrid };

// FLTK keeps labels and tooltips as pointers, not copies, so they must outlive the widgets, as
// string literals do. For kGrid the value is the index of the chosen item in decimal.
struct FieldRow {
  u32 field;
  const char* label;
  FieldKind kind;
  const char* value;
  const char* tooltip;
};

// Blocks tab: first column, second column, then the lists.
constexpr FieldRow kBlocksFirst[] = {
    {kSimBlockSize, "Block size", kInteger, "500", "Number of points in a FID"},
    {kSimDeadTime, "Dead time", kReal, "10", "First point [\xCE\xBCs]"},
    {kSimDwell, "Dwell time", kReal, "6.0", "Step between successive points [\xCE\xBCs]"},
    {kSimPhase, "Receiver phase", kReal, "0.0", "Receiver phase [\xC2\xB0]"},
};
// Echo delay and pulse width are in seconds, while the dead and dwell times of the first column
// are in microseconds. With the defaults the time between two echos is 2 * (50e-6 + 3.6e-6) =
// 107.2e-6 s.
constexpr FieldRow kBlocksSecond[] = {
    {kSimEchoDelay, "Echo delay", kReal, "50e-6", "Echo delay [s]\nFor CPMG experiment only"},
    {kSimPulse, "90\xC2\xB0 pulse", kReal, "3.6e-6",
     "90\xC2\xB0 pulse width [s]\nNote: time between two echos in CPMG is 2*(Echo delay + "
     "90\xC2\xB0 pulse width)"},
    {kSimExponential, "Exponential", kInteger, "2",
     "Number of Exponential components in a FID:\nw*exp(-t/T)"},
    {kSimGaussian, "Gaussian", kInteger, "0",
     "Number of Gaussian components in a FID:\nw*exp(-t^2/(2*T^2))"},
};
// One entry per line; the two lines of each default match 2 exponential plus 0 Gaussian
// components.
constexpr FieldRow kBlocksLists[] = {
    {kSimDecayTimes, "Decay times T2*", kList, "5e-4\n20e-4",
     "List of decay times T2* [s]\nMust be Exponential + Gaussian"},
    {kSimDecayWeights, "Weights", kList, "1.0\n2.0",
     "List of decay components weights\nMust be Exponential + Gaussian"},
    {kSimOffsets, "Offset", kList, "0.0\n100.0",
     "List of decay components frequency offset\nMust be Exponential + Gaussian"},
};
constexpr FieldRow kMultiFirst[] = {
    {kSimBlocks, "Blocks", kInteger, "64", "Number of blocks (2D experiments)"},
    {kSimBlockGrid, "Grid", kGrid, "1", "Blocks grid type"},
    {kSimComponents, "# components", kInteger, "2",
     "Number of relaxation components:\nw*exp(-t/T)"},
};
constexpr FieldRow kMultiSecond[] = {
    {kSimFrom, "From", kReal, "1e-3", "First block parameter (Tau)"},
    {kSimTo, "To", kReal, "4.0", "Last block parameter (Tau)"},
};
constexpr FieldRow kMultiLists[] = {
    {kSimRelaxTimes, "Relax times", kList, "0.2\n0.02",
     "List of Relaxation times (T1 or T2) [s]\nMust be N components"},
    {kSimRelaxWeights, "Weights", kList, "1.0\n2.0",
     "List of Relaxation components weights\nMust be N components"},
    {kSimRelaxWidths, "Widths", kList, "0.0\n0.0",
     "Relaxation components widths [Neper] (log-normally distributed)\nMust be N components"},
};
constexpr FieldRow kProfileFirst[] = {
    {kSimPoints, "# points", kInteger, "64", "Number of points in the profile"},
    {kSimOmega, "\xCF\x89 [Hz]", kReal, "1e6", "Relaxation frequency"},
};
constexpr FieldRow kProfileSecond[] = {
    {kSimProfileGrid, "Grid", kGrid, "1", "NMRD profiles grid type"},
    {kSimProfileFrom, "From [MHz]", kReal, "1e-3", nullptr},
    {kSimProfileTo, "To [MHz]", kReal, "1e3", nullptr},
    {kSimRateOffset, "offset [1/s]", kReal, "0.25", "Minimum rate value [1/s]"},
};

const char* const kModelInputLabels[kSimModelInputCount] = {"tau [s]", "weight", nullptr,
                                                            "Ea [J/K/mol]"};
// A null entry means the model has no shape input; its place in gTable.modelInput stays null and
// readers must check for it.
const char* const kShapeLabels[kSimModelCount] = {nullptr, nullptr, nullptr,
                                                  "beta",  "beta",  "\xCE\xB3 1 / \xCE\xB3 2"};

SimulationWidgets gTable{};

// In items a '|' separates entries and a plain '/' would open a submenu, so a slash within a name
// is escaped with a backslash. Choosing item 0 at once means value() and text() have an item to
// answer with.
Fl_Choice* NewChoice(int x, int y, int w, const char* label, const char* items) {
  auto* choice = new Fl_Choice(x, y, w, kFieldHeight, label);
  choice->add(items);
  choice->value(0);
  choice->selection_color(kSelectionColour);
  return choice;
}

// A field of the table at (x, y), its label in the column left of it (lists: on top).
Fl_Widget* NewField(const FieldRow& row, int x, int y, int w) {
  Fl_Widget* widget = nullptr;
  switch (row.kind) {
    case kGrid: {
      Fl_Choice* choice = NewChoice(x, y, w, row.label, "LIN|LOG");
      // The row's value must be a number, since std::stoi throws otherwise; "1" selects LOG.
      choice->value(std::stoi(row.value));
      widget = choice;
      break;
    }
    case kList: {
      auto* input = new Fl_Multiline_Input(x, y, kListSize, kListSize, row.label);
      input->align(FL_ALIGN_TOP);
      input->value(row.value);
      widget = input;
      break;
    }
    default: {
      Fl_Input* input = row.kind == kReal      ? new Fl_Float_Input(x, y, w, kFieldHeight)
                        : row.kind == kInteger ? new Fl_Int_Input(x, y, w, kFieldHeight)
                                               : new Fl_Input(x, y, w, kFieldHeight);
      input->label(row.label);
      input->value(row.value);
      widget = input;
    }
  }
  if (row.tooltip) widget->tooltip(row.tooltip);
  // The widget's parent is the group that was open when it was constructed, so fields have to be
  // made between NewTab and EndTab.
  gTable.field[row.field] = widget;
  return widget;
}

template <size_t N>
void NewColumn(const FieldRow (&rows)[N], int x, int y, int w) {
  for (size_t k = 0; k < N; ++k) NewField(rows[k], x, y + kRow * static_cast<int>(k), w);
}

template <size_t N>
void NewLists(const FieldRow (&rows)[N], int y) {
  // Three lists start at x = 30, 170 and 310; the third ends at 410, inside the tab's right edge
  // at 445.
  for (size_t k = 0; k < N; ++k) NewField(rows[k], 30 + 140 * static_cast<int>(k), y, kListSize);
}

// A tab keeps the default selection colour: the tabs draw every tab but the chosen one in
// its own group's selection colour.
Fl_Group* NewTab(const char* label) { return new Fl_Group(5, kTabTop, kWidth - 10, 305, label); }

// The tab's labels within its columns: none reaches past the tab's edge or into the field left
// of it.
void EndTab(Fl_Group* tab) {
  // Closing the group first makes the next tab a sibling under Fl_Tabs instead of a child of this
  // one.
  tab->end();
  FitLeftLabels(tab);
}

void BuildGeneralTab() {
  Fl_Group* tab = NewTab("General");
  const int x = 105, w = 300;
  gTable.experiment =
      NewChoice(x, kRowTop, w, "Experiment", "S1P|SR\\/S|IR\\/S|CPMG|ANGLE|Phantom decays");
  // Items are appended, and an item's position is the experiment number: "S1P" is 0 and "NMRD
  // profile" is 7. The order must therefore agree with constants such as kSimNmrdProfile, which
  // the handlers compare against.
  gTable.experiment->add("Relax Curve|NMRD profile");
  gTable.experiment->value(0);
  gTable.experiment->callback(OnExperimentChanged);
  NewField({kSimUser, "User", kText, "", nullptr}, x, kRowTop + kRow, w);
  NewField({kSimB0, "B0 field", kReal, "20.0", "Spectrometer frequency [MHz]"}, x,
           kRowTop + 2 * kRow, w);
  NewField({kSimNoise, "Noise RMS", kReal, "0.01", "Relative noise standard deviation"}, x,
           kRowTop + 3 * kRow, w);
  auto* notes = new Fl_Multiline_Input(x, kRowTop + 4 * kRow, w, 80, "Notes");
  gTable.field[kSimNotes] = notes;
  EndTab(tab);
}

void BuildBlocksTab() {
  Fl_Group* tab = NewTab("Blocks");
  NewColumn(kBlocksFirst, 105, kRowTop, 100);
  const int y = kRowTop + 4 * kRow;
  NewField({kSimBaselineRe, "Baseline", kReal, "0.0", "Real channel baseline offset"}, 105, y, 48);
  NewField({kSimBaselineIm, nullptr, kReal, "0.0", "Imaginary channel baseline offset"}, 157, y,
           48);
  NewColumn(kBlocksSecond, 325, kRowTop, 100);
  // The lists start at y = 45 + 125 + 20 = 190; the extra 20 pixels leave room for the labels on
  // top of them.
  NewLists(kBlocksLists, kRowTop + 5 * kRow + 20);
  EndTab(tab);
}

void BuildMultiblockTab() {
  Fl_Group* tab = NewTab("Multiblock");
  NewColumn(kMultiFirst, 105, kRowTop, 100);
  NewColumn(kMultiSecond, 325, kRowTop, 100);
  NewLists(kMultiLists, kRowTop + 3 * kRow + 20);
  EndTab(tab);
}

// One model: its row with the name and the count choice, and its hidden inputs below.
void AddModelPanel(Fl_Tree* tree, u32 model) {
  const char* name = SimModelLabel(model);
  // Makes the tree the parent of the widgets created up to tree->end(), so that it draws and
  // deletes them.
  tree->begin();
  auto* row = new Fl_Group(0, 0, 300, 14);
  auto* box = new Fl_Box(0, 0, 230, 14, name);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  Fl_Choice* count = NewChoice(230, 0, 70, nullptr, "0|1|2|3|4|5|6|7|8");
  row->end();
  gTable.modelCount[model] = count;
  auto* inputs = new Fl_Group(0, 0, 360, 100);
  int x = 0;
  for (u32 k = 0; k < kSimModelInputCount; ++k) {
    const char* label = k == kSimShape ? kShapeLabels[model] : kModelInputLabels[k];
    // A missing input takes no room, as x is not advanced: with a shape the inputs stand at 0, 90,
    // 180 and 270, without one at 0, 90 and 180.
    if (!label) continue;
    auto* input = new Fl_Multiline_Input(x, 20, 80, 80, label);
    input->align(FL_ALIGN_TOP);
    input->textsize(12);
    input->selection_color(kSelectionColour);
    gTable.modelInput[model][k] = input;
    x += 90;
  }
  inputs->end();
  // Hidden by hand, since item->close() below runs before the child item holding these inputs
  // exists.
  inputs->hide();
  tree->end();
  Fl_Tree_Item* item = tree->add(name);
  item->widget(row);
  item->close();
  // Fl_Tree splits a path at '/', so this puts "Par" one level below the model's own item.
  const std::string par = std::string(name) + "/Par";
  tree->add(par.c_str())->widget(inputs);
}

void BuildProfilesTab() {
  Fl_Group* tab = NewTab("Profiles");
  gTable.profilesTab = tab;
  gTable.variable = NewChoice(85, kRowTop, 120, "Variable", "Frequency|Temperature");
  gTable.variable->callback(OnProfileVariableChanged);
  gTable.relaxType =
      NewChoice(85, kRowTop + kRow, 120, "Relax type", "Longitudinal (R1)|Transverse (R2)");
  NewColumn(kProfileFirst, 85, kRowTop + 2 * kRow, 120);
  NewColumn(kProfileSecond, 335, kRowTop, 100);
  const int top = kRowTop + 4 * kRow + 5;
  auto* box = new Fl_Box(10, top, 430, 20, "Models");
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  gTable.models = new Fl_Tree(10, top + 20, 430, 330 - (top + 20));
  gTable.models->showroot(0);
  gTable.models->end();
  for (u32 m = 0; m < kSimModelCount; ++m) AddModelPanel(gTable.models, m);
  EndTab(tab);
}

// The cast follows the field number: the two grid fields are choices and give the item's text, LIN
// or LOG, and the rest are Fl_Input or derived from it. Another choice field has to be added to
// this test, or it would be cast to the wrong class.
std::string FieldText(u32 field) {
  Fl_Widget* w = gTable.field[field];
  if (!w) return std::string();
  if (field == kSimBlockGrid || field == kSimProfileGrid) {
    const char* text = static_cast<Fl_Choice*>(w)->text();
    return text ? text : "";
  }
  const char* value = static_cast<Fl_Input*>(w)->value();
  return value ? value : "";
}

void SetActive(Fl_Widget* w, bool active) {
  if (!w) return;
  if (active)
    w->activate();
  else
    w->deactivate();
}

}  // namespace

SimulationWidgets& SimulationTable() { return gTable; }

void BuildSimulationDialog() {
  if (gTable.window) return;
  GuiState& g = Gui();
  const int x = g.mainWindow ? g.mainWindow->x() + g.mainWindow->w() / 2 - 300 : 0;
  const int y = g.mainWindow ? g.mainWindow->y() + g.mainWindow->h() / 2 - 200 : 0;
  // Without this the new window would become a child of whatever group is open.
  Fl_Group::current(nullptr);
  auto* window = new Fl_Double_Window(x, y, kWidth, kHeight, "Quor - Simulation");
  window->size_range(kWidth, kHeight, kWidth, kHeight);
  gTable.window = window;
  gTable.tabs = new Fl_Tabs(5, 5, kWidth - 10, 330);
  gTable.tabs->box(FL_THIN_UP_BOX);
  gTable.tabs->selection_color(kSelectionColour);
  BuildGeneralTab();
  BuildBlocksTab();
  BuildMultiblockTab();
  BuildProfilesTab();
  gTable.tabs->end();
  window->resizable(gTable.tabs);
  auto* cancel = new Fl_Button(kWidth / 4 - 50, kHeight - 50, 100, 30, "Cancel");
  cancel->callback(HideSimulationDialog);
  auto* simulate = new Fl_Button((kWidth / 4) * 3 - 50, kHeight - 50, 100, 30, "Simulate");
  simulate->callback(RunSimulation);
  window->end();
  Fl_Group::current(nullptr);
  // FLTK runs callbacks on user action, not when a value is set, so both handlers are called once
  // for the initial state. They touch widgets of several tabs and must come after all are built.
  OnExperimentChanged(nullptr, nullptr);
  OnProfileVariableChanged(nullptr, nullptr);
}

void ShowSimulationDialog(Fl_Widget*, void*) {
  if (gTable.window) gTable.window->show();
}

void HideSimulationDialog(Fl_Widget*, void*) {
  if (gTable.window) gTable.window->hide();
}

void OnExperimentChanged(Fl_Widget*, void*) {
  if (!gTable.window) return;
  const u32 e = static_cast<u32>(gTable.experiment->value());
  for (u32 f = 0; f < kSimFieldCount; ++f) SetActive(gTable.field[f], SimFieldActive(e, f));
  // Deactivating the tab also disables the model inputs, which have no field number of their own.
  SetActive(gTable.profilesTab, e == kSimNmrdProfile);
  gTable.tabs->redraw();
}

void OnProfileVariableChanged(Fl_Widget*, void*) {
  if (!gTable.window) return;
  const bool temperature = gTable.variable->value() == 1;
  Fl_Widget* omega = gTable.field[kSimOmega];
  if (temperature)
    omega->show();
  else
    omega->hide();
  for (u32 m = 0; m < kSimModelCount; ++m) {
    // Used without a null check, so every model must have an Ea input; AddModelPanel makes one
    // from its non-null label.
    Fl_Input* ea = gTable.modelInput[m][kSimEa];
    if (temperature)
      ea->show();
    else
      ea->hide();
  }
  gTable.field[kSimProfileFrom]->label(temperature ? "From [K]" : "From [MHz]");
  gTable.field[kSimProfileTo]->label(temperature ? "To [K]" : "To [MHz]");
  gTable.variable->parent()->redraw();
}

// Copies the entries as text, whether their widgets are active or not; before the dialog is built
// the form keeps its initial contents.
SimulationForm ReadSimulationForm() {
  SimulationForm form;
  if (!gTable.window) return form;
  form.experiment = static_cast<u32>(gTable.experiment->value());
  form.variable = static_cast<u32>(gTable.variable->value());
  form.relaxType = static_cast<u32>(gTable.relaxType->value());
  for (u32 f = 0; f < kSimFieldCount; ++f) form.text[f] = FieldText(f);
  for (u32 m = 0; m < kSimModelCount; ++m) {
    const char* count = gTable.modelCount[m]->text();
    form.models[m].count = count ? count : "0";
    for (u32 k = 0; k < kSimModelInputCount; ++k)
      if (Fl_Input* input = gTable.modelInput[m][k])
        form.models[m].input[k] = input->value() ? input->value() : "";
  }
  return form;
}

void RunSimulation(Fl_Widget*, void*) {
  if (!gTable.window) return;
  const SimulationForm form = ReadSimulationForm();
  // Checked before any text is built; the returned string doubles as the message, and empty means
  // accepted.
  const std::string refused = RefusedSimulationField(form);
  if (!refused.empty()) {
    ShowMessage(ZQ_MESSAGE_WARNING, refused);
    return;
  }
  std::string text;
  if (!BuildSimulationText(form, &text)) {
    ShowMessage(ZQ_MESSAGE_WARNING, "The dwell time must not be negative.");
    return;
  }
  u32 kind = 0;
  if (form.experiment == kSimNmrdProfile)
    kind = form.variable == 1 ? ZQ_PLOT_TEMPERATURE_PROFILE : ZQ_PLOT_FIELD_PROFILE;
  if (LoadSimulation(text, kind) != ZQ_OK) return;  // the library has reported the failure
  gTable.window->hide();
}

// Deleting the window deletes its child widgets too, so the whole table is cleared: no stale
// pointer is left and BuildSimulationDialog can build anew.
void DeleteSimulationDialog() {
  if (gTable.window) {
    gTable.window->hide();
    delete gTable.window;
  }
  gTable = SimulationWidgets{};
}

}  // namespace quor::gui
