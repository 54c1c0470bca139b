// The main window: menu bar, page container and status bar, the static main menu and the
// actions of its items that are not dialogs of their own.
#ifndef QUOR_GUI_MAIN_WINDOW_H
#define QUOR_GUI_MAIN_WINDOW_H

#include <string>

#include "quor/types.h"

class Fl_Widget;

namespace quor::gui {

// ZQ_NOTE_BUILD_WINDOWS: the main window (shown later by the event loop's handler).
void BuildMainWindow();

// Loads data of a source type, from path when given (else the library's dialog asks); the old
// data, pages and title stay on failure. Answers the load's status.
StatusCode LoadData(u32 type, const std::string* path);

// Loads a simulation text as a new data set; profileKind (ZQ_PLOT_FIELD_PROFILE or
// ZQ_PLOT_TEMPERATURE_PROFILE) shows the profiles page alone, 0 the zone pages. The old data, pages
// and title stay on failure.
StatusCode LoadSimulation(const std::string& text, u32 profileKind);

void LoadByType(Fl_Widget* widget, void* data);
void OpenRecentFile(Fl_Widget* widget, void* data);
void OnClearRecents(Fl_Widget* widget, void* data);
// Fills "&Data/Recent files" from the configuration file, from menu position p.
void FillRecentFilesMenu(int p);
// Puts zone 0's file first in the recent files (menu and configuration file).
void UpdateRecentFiles(u32 type);
// The title "WinQuor - " and name (null: zone 0's file name).
void SetWindowTitle(const wchar* text);
void DropData(Fl_Widget* widget, void* data);
void OpenFileLocation(Fl_Widget* widget, void* data);
void UndoStep(Fl_Widget* widget, void* data);
void RestartEvaluation(Fl_Widget* widget, void* data);
void OpenManual(Fl_Widget* widget, void* data);
void OpenWebsite(Fl_Widget* widget, void* data);
void OpenContact(Fl_Widget* widget, void* data);
void ShowAbout(Fl_Widget* widget, void* data);
void CloseAbout(Fl_Widget* widget, void* data);
// The quit question; while an evaluation runs, the question whether to stop it and quit once it
// has ended.
void ConfirmExit(Fl_Widget* widget, void* data);
constexpr char kStopAndQuitQuestion[] =
    "An evaluation is running.\nStop it and quit when it has ended?";
// The quit chosen during an evaluation, once it has ended (a timeout's callback).
void ExitAfterEvaluation(void* data);
void ExitCleanup();
void CloseAndDeleteWindow(Fl_Widget* widget, void* data);
// Items of windows not built yet.
void NotImplementedItem(Fl_Widget* widget, void* data);

// The path of the user guide in the program folder.
std::string ManualPath();

}  // namespace quor::gui

#endif
