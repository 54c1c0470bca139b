// The Processing Setup dialog: built once, hidden, with the main window; it edits the
// processing setup, stores it as the setup text in the configuration file, and holds the zone
// lists of the profile step and of the automated evaluation.
#ifndef QUOR_GUI_SETUP_DIALOG_H
#define QUOR_GUI_SETUP_DIALOG_H

#include <array>
#include <vector>

#include "gui/dialogs/setup_values.h"

class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Scroll;
class Fl_Widget;

namespace quor::gui {

// The window and its widgets, reached by the actions; null until the dialog is built.
struct SetupDialogWidgets {
  Fl_Double_Window* window;
  // Per setting: an Fl_Int_Input or Fl_Float_Input, an Fl_Choice or an Fl_Check_Button.
  std::array<Fl_Widget*, kSetupKeyCount> widget;
  Fl_Choice* profileVariable;  // "Frequency" or "Temperature", not stored
  Fl_Scroll* profileZones;     // Profiles / Build
  Fl_Scroll* automationZones;  // Automation
  Fl_Check_Button* profileHeader;
  Fl_Check_Button* automationHeader;
  std::vector<Fl_Check_Button*> profileRows, automationRows;  // by zone index
};

SetupDialogWidgets& SetupDialog();

// Builds the hidden dialog over the stored setup text; nothing when it exists.
void BuildSetupDialog();
// Deletes the dialog (leaving the program); the table is zeroed.
void DeleteSetupDialog();

void SetupValuesToWidgets();
void WidgetsToSetupValues();

// The integer an integer field's text gives: an optional sign ("-" only where negative values
// are allowed) and the digits up to the first other character, 0 without digits, limited to
// the kind's range.
i64 ReadIntegerField(const char* text, SetupKind kind);

// Actions.
void ShowSetupDialog(Fl_Widget* widget, void* data);
void SaveSetup(Fl_Widget* widget, void* data);
void SaveAndCloseSetup(Fl_Widget* widget, void* data);
void CloseSetup(Fl_Widget* widget, void* data);
void OnPhasingModeChanged(Fl_Widget* widget, void* data);
void OnSignalFitModelChanged(Fl_Widget* widget, void* data);
void OnDefaultZonesToggled(Fl_Widget* widget, void* data);
// The header check of a zone list: every row takes the header's state.
void SetAllZoneChecks(Fl_Widget* widget, void* data);

// Both zone lists built anew for the zones of the present data (empty without zones).
void RebuildZoneCheckLists();

}  // namespace quor::gui

#endif
