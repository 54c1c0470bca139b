// The Simulation window of the Data menu: the fields of a synthetic experiment, turned into the
// simulation parameter text and loaded through the load-data command as a new data set.
#ifndef QUOR_GUI_SIMULATION_DIALOG_H
#define QUOR_GUI_SIMULATION_DIALOG_H

#include <array>

#include "gui/dialogs/simulation_text.h"

class Fl_Choice;
class Fl_Double_Window;
class Fl_Group;
class Fl_Input;
class Fl_Tabs;
class Fl_Tree;
class Fl_Widget;

namespace quor::gui {

// The window and every field, reached by the callbacks; null until the window is built.
struct SimulationWidgets {
  Fl_Double_Window* window;
  Fl_Tabs* tabs;
  Fl_Group* profilesTab;
  Fl_Choice* experiment;
  Fl_Choice* variable;
  Fl_Choice* relaxType;
  std::array<Fl_Widget*, kSimFieldCount> field;  // inputs, and choices for the two grids
  Fl_Tree* models;
  std::array<Fl_Choice*, kSimModelCount> modelCount;
  std::array<std::array<Fl_Input*, kSimModelInputCount>, kSimModelCount> modelInput;
};

SimulationWidgets& SimulationTable();

void BuildSimulationDialog();
void ShowSimulationDialog(Fl_Widget* widget, void* data);
void HideSimulationDialog(Fl_Widget* widget, void* data);
void OnExperimentChanged(Fl_Widget* widget, void* data);
void OnProfileVariableChanged(Fl_Widget* widget, void* data);
void RunSimulation(Fl_Widget* widget, void* data);
// The window's fields as a form.
SimulationForm ReadSimulationForm();
// Deletes the window (leaving the program); the table is zeroed.
void DeleteSimulationDialog();

}  // namespace quor::gui

#endif
