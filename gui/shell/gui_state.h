// The desktop program's one state record: the host information block it hands to ZQ_CMD_RUN,
// the application object, the windows and widgets the program keeps, the zone page registry
// and the host services it was started with. Everything runs on the one FLTK thread; the thread
// that writes the configuration file (config_writes.h) touches none of it.
#ifndef QUOR_GUI_GUI_STATE_H
#define QUOR_GUI_GUI_STATE_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/setup_values.h"
#include "quor/app.h"
#include "quor/host_services.h"
#include "quor/plot_kinds.h"
#include "quor/status.h"

class Fl_Box;
class Fl_Button;
class Fl_Counter;
class Fl_Double_Window;
class Fl_Group;
class Fl_Menu_Bar;
class Fl_Pixmap;
class Fl_Tabs;
class Fl_Window;

namespace quor::gui {

class cCanvas;

// The command entry the program sends every command through: LibCommand, or a stand-in of a
// test.
using CommandEntry = ZqApp* (*)(u32 code, ZqApp* app);

// The plot pages show the kinds whose row in quor/plot_kinds.h names a page.
constexpr bool IsPageKind(u32 kind) {
  const ZqPlotKindRow* row = ZqPlotKindRowOf(kind);
  return row && row->pageLabel;
}
// The plot pages of the kinds that read the data set stand on the profiles page, the others on
// the zone's page.
constexpr bool IsProfilesKind(u32 kind) {
  const ZqPlotKindRow* row = ZqPlotKindRowOf(kind);
  return row && (row->source == ZQ_PLOT_OF_DATA_SET || row->source == ZQ_PLOT_OF_DATA_SET_RESULT);
}
// The index of a page kind in the tables by kind: its place among the page kinds of the table.
constexpr size_t PageKindIndex(u32 kind) {
  size_t index = 0;
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    if (row.kind == kind) break;
    if (row.pageLabel) ++index;
  }
  return index;
}
constexpr size_t CountPageKinds() {
  size_t count = 0;
  for (const ZqPlotKindRow& row : kZqPlotKinds) count += row.pageLabel ? 1 : 0;
  return count;
}
constexpr size_t kPageKinds = CountPageKinds();

// The page registry: tables by page index (zones 0 to N-1, the profiles page at N once it
// exists); a null entry is a page without that part.
struct PageRegistry {
  std::vector<Fl_Group*> page;
  std::vector<Fl_Group*> info, parameters, report;
  std::vector<Fl_Tabs*> plotTabs;
  std::array<std::vector<Fl_Group*>, kPageKinds> plotPage;  // by PageKindIndex

  size_t size() const { return page.size(); }
  // Every table gets n entries, keeping the entries it has (new ones null).
  void Resize(size_t n);
  void Clear();
};

struct GuiState {
  ZqAppInfo info;  // first: the address of the state is the address of the block
  ZqApp* app;

  // The main window (main_window.cpp).
  Fl_Double_Window* mainWindow;
  Fl_Group* pageContainer;
  Fl_Pixmap* splash;
  Fl_Menu_Bar* menuBar;
  Fl_Group* statusBar;

  // The zone pages: tabs up to 32 zones, else the counter in its strip.
  Fl_Tabs* zoneTabs;
  Fl_Group* counterStrip;
  Fl_Counter* zoneCounter;
  Fl_Group* profilesPage;
  Fl_Button* profilesButton;
  PageRegistry pages;

  Fl_Double_Window* progressWindow;
  Fl_Box* progressBox;
  Fl_Button* progressButton;
  bool fitStoppedByUser;  // Stop was pressed during the fit whose step has not reported yet
  // A script the program sent is running. The library pumps the program's events during its
  // fits, so every menu, key and button stays live while it runs (RefusedWhileEvaluating).
  bool evaluationRunning;
  // The user chose to quit during it: its fits stop, and the program ends after it.
  bool exitAfterEvaluation;
  Fl_Window* aboutWindow;
  bool copySurfaceActive;  // drawing goes to a copy surface, not to a canvas window
  // The user has been told that the configuration file is busy, and no write has gone through
  // since (ShowConfigWriteStatus).
  bool configBusySaid;

  // The processing setup the script writer starts from (the setup dialog's saved or closed
  // state).
  SetupValues setup;

  // What the program was started with.
  CommandEntry entry;
  ZqHostServices services;
};

GuiState& Gui();

// Static initial state: the block's header defaults, every pointer null.
void InitGuiState();

// The host banner "WinQuor 1.0.520a" written into the block.
void WriteHostBanner(ZqAppInfo* info);

// Sends code with argument through the program's command entry; answers the object (null when
// there is none).
ZqApp* Send(u32 code, u64 argument = 0);
template <class T>
ZqApp* SendRecord(u32 code, T* record) {
  return Send(code, static_cast<u64>(reinterpret_cast<uintptr_t>(record)));
}
// Sends code with the quiet flag set, so a failure shows no message; answers the status.
u32 SendQuietly(u32 code, u64 argument);
// Runs send, which sends one command, with the quiet flag set; answers the command's status.
u32 RunQuietly(const std::function<void()>& send);

// The host services the program was started with: a box of kind (ZQ_MESSAGE_...) with text,
// answering 1 Yes/OK, 0 No, -1 otherwise; a shell open of target.
i32 ShowMessage(u32 kind, const std::string& text);
StatusCode ShellOpen(const std::string& target);
// The alert of items whose windows are not built yet.
void AlertNotImplemented();

// What an action that changes, replaces or drops the data set answers while an evaluation is
// running: the evaluation would go on writing into nodes that are gone.
constexpr StatusCode kRefusedWhileEvaluating = ZQ_IMPOSSIBLE_TASK;
constexpr char kEvaluationRunningMessage[] =
    "An evaluation is running.\nWait until it has ended, or press Stop in the fitting progress "
    "window.";
// True, having told the user so, when an evaluation is running: every action that changes,
// replaces or drops the data set asks this first and runs only on false.
bool RefusedWhileEvaluating();

// printf into a new string in the C locale whatever locale the process runs in, so that every
// number the program writes for the library, a file or the configuration reads back the same.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// UTF-16 text to UTF-8 (units 0xFF80-0xFFFF back to their byte, as the library widens bytes)
// and back.
std::string Utf8(const wchar* text);
std::u16string Wide(const std::string& utf8);

}  // namespace quor::gui

#endif
