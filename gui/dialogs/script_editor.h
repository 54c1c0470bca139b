// The user script editor: a window in which the user writes an evaluation script by hand, keeps
// it in the configuration file and runs it.
#ifndef QUOR_GUI_SCRIPT_EDITOR_H
#define QUOR_GUI_SCRIPT_EDITOR_H

#include <string>

class Fl_Widget;
class Fl_Window;

namespace quor::gui {

// The script shown when the configuration file holds none: every step with mode 0, so that it
// runs nothing until the user edits it.
extern const char kDefaultUserScript[];

// text with every CR not followed by LF and every LF not preceded by CR made CR LF.
std::string WithCrLfLineEnds(const char* text);

// The editor window, null while none is open.
Fl_Window* UserScriptWindow();

// "Script...": the window built anew over the stored script (or the default one).
void ShowUserScript(Fl_Widget* widget, void* data);
// The buttons, given the editor (an Fl_Text_Editor): run its text (ZQ_CMD_RUN_SCRIPT; an empty text
// runs the data set's own script), store it with CR LF line ends (ZQ_CMD_WRITE_USER_SCRIPT).
void RunUserScript(Fl_Widget* widget, void* editor);
void SaveUserScript(Fl_Widget* widget, void* editor);
// Given the address of a window pointer: schedules the deletion of the widget's window and
// clears the pointer.
void CloseAndForgetWindow(Fl_Widget* widget, void* pointer);
// Leaving the program: the editor window goes.
void CloseUserScript();

}  // namespace quor::gui

#endif
