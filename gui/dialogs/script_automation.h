// Running evaluation scripts the program writes: the steps of the canvas popup menus, the
// automated evaluation of the Automation menu, and the run through ZQ_CMD_RUN_SCRIPT they share.
#ifndef QUOR_GUI_SCRIPT_AUTOMATION_H
#define QUOR_GUI_SCRIPT_AUTOMATION_H

#include "gui/dialogs/setup_values.h"
#include "quor/types.h"

class Fl_Widget;

namespace quor::gui {

class cCanvas;

// Runs text through ZQ_CMD_RUN_SCRIPT with the wait cursor; answers the status. After a failed run
// that was taken back (undo copies on), each Report pane that received step reports during it
// gets the rolled-back line and every canvas builds its plot anew from the data as they are.
StatusCode RunScriptText(const char* text);

// The popup menu step code on canvas: block extraction (kStepExtractBlock), or the step's
// lines run as a script; "Report data" (kStepReport) keeps no undo copy.
void RunCanvasStep(cCanvas* canvas, u32 code);

// The automated evaluation with the given setup: for every zone whose Automation row is set
// the checked steps, then with withProfile the NMRD profile step.
void RunAutomationWith(const SetupSnapshot& setup, bool withProfile);
// The same with the setup dialog's present contents.
void RunAutomation(bool withProfile);
void RunPlainAutomation(Fl_Widget* widget, void* data);
void RunProfileAutomation(Fl_Widget* widget, void* data);

}  // namespace quor::gui

#endif
