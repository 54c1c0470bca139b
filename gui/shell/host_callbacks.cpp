/*
 * Runs the program around one application object: RunWinQuor creates it, hooks in the callbacks,
 * sends the run command and destroys it. During that command the library calls OnHostNotification,
 * which sends each known code to its handler. Data pass through the object's argument, result and
 * status fields, and commands sent by a handler use the same fields, so handlers save what they
 * still need first. The progress window is shared through GuiState; handling events can delete it,
 * so its pointer is looked at again after a wait.
 */
#include "gui/shell/host_callbacks.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/pages/canvas.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/library_services.h"
#include "gui/shell/main_window.h"
#include "gui/shell/routing.h"
#include "quor/plot_kinds.h"

namespace quor::gui {

namespace {

// The zones' block counts, read once per report run (see OpenReportRun) and anew outside runs.
const std::vector<u64>& ZoneBlocks() {
  static std::vector<u64> blocks;
  static u64 run = 0;
  const u64 open = OpenReportRun();
  // Zero means that no run is open and always reads again. In run 5 the first call fills the
  // vector and stores 5, and later calls of that run send no query.
  if (open == 0 || open != run) {
    blocks.clear();
    const u64 n = QueryZoneCount();
    for (u64 i = 0; i < n; ++i) blocks.push_back(QueryBlockCount(i));
    run = open;
  }
  return blocks;
}

ZoneLayout CurrentLayout() {
  ZoneLayout layout;
  layout.blocks = ZoneBlocks();
  layout.profilesPage = Gui().profilesPage != nullptr;
  return layout;
}

// A window step keeps the block size and the time of the first point of a zone in its
// parameters "BS" and "XOFF" (s).
void KeepWindowInZone(u64 zone, bool quiet) {
  GuiState& g = Gui();
  // Both ways answer a status: SendQuietly returns it, while after Send it is read from the
  // object. Without an object the second way answers ZQ_MISSING_ARGUMENTS, so the result is not
  // touched below.
  auto send = [&](u32 code, u64 argument) {
    if (quiet) return SendQuietly(code, argument);
    Send(code, argument);
    return g.app ? g.app->status : u32{ZQ_MISSING_ARGUMENTS};
  };
  if (QueryBlockCount(zone) == 0) return;
  char text[40];
  if (send(ZQ_CMD_BLOCK_POINT_COUNT, zone) == ZQ_OK) {
    // The count is turned into text before the next command, which may overwrite the result field:
    // 250 becomes "250".
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(g.app->result));
    ZqParameterRequest request{zone, "BS", 0, text};
    send(ZQ_CMD_SET_PARAMETER, static_cast<u64>(reinterpret_cast<uintptr_t>(&request)));
  }
  if (send(ZQ_CMD_BLOCK_X_START, zone) == ZQ_OK) {
    // The 64-bit result carries the bits of a double, so they are copied and not converted:
    // 0x3FE0000000000000 gives 0.5. The string must outlive the command, because the request holds
    // a pointer into it.
    double x;
    std::memcpy(&x, &g.app->result, sizeof x);
    const std::string offset = FormatC("%g", x);
    ZqParameterRequest request{zone, "XOFF", 0, offset.c_str()};
    send(ZQ_CMD_SET_PARAMETER, static_cast<u64>(reinterpret_cast<uintptr_t>(&request)));
  }
}

constexpr char kProgressTitle[] = "Fitting progress";
constexpr char kStopLabel[] = "Stop";
constexpr char kStoppedTitle[] = "Fitting progress: stopped";

// The button's label is the state itself. A new window has an unlabelled button and counts as not
// running until the first progress report sets "Stop"; "Close" counts as ended.
bool FitRunning() {
  const GuiState& g = Gui();
  return g.progressButton && g.progressButton->label() &&
         std::strcmp(g.progressButton->label(), kStopLabel) == 0;
}

// Serves the button, the window's close box and StopFit. The label is checked before the window
// goes, and the flag outlives it, so a window built anew for the end of the fit can still say that
// it was stopped.
void OnStopProgress(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (!g.progressWindow) return;
  if (FitRunning()) g.fitStoppedByUser = true;
  g.progressWindow->hide();
  // The deletion is deferred by FLTK, since this can run inside the callback of a button that
  // belongs to the window.
  Fl::delete_widget(g.progressWindow);
  g.progressWindow = nullptr;
  g.progressBox = nullptr;
  g.progressButton = nullptr;
}

// The progress window knows when it has first been drawn: then it is on screen.
class cProgressWindow : public Fl_Double_Window {
 public:
  using Fl_Double_Window::Fl_Double_Window;
  void draw() override {
    Fl_Double_Window::draw();
    drawn = true;
  }
  bool drawn = false;
};

// Pumps events until the progress window is on screen, or until an event handled meanwhile
// (Stop, Close, a quit) has taken it away: FLTK's own wait for the expose goes on waiting for a
// window that is gone.
void WaitUntilProgressOnScreen() {
  for (;;) {
    // The pointer is read anew in each round, because the events of the last one may have deleted
    // the window. A hidden window ends the wait too, as it would never be drawn.
    auto* window = dynamic_cast<cProgressWindow*>(Gui().progressWindow);
    if (!window || !window->shown() || window->drawn) return;
    Fl::wait();
    Fl::flush();  // draws what the events handled have exposed
  }
}

void BuildProgressWindow() {
  GuiState& g = Gui();
  Fl_Group::current(nullptr);
  auto* window = new cProgressWindow(150, 75, 300, 150, kProgressTitle);
  // Non-modal keeps the window above the others but lets them receive events, so the main window
  // can still be used during a fit.
  window->set_non_modal();
  g.progressBox = new Fl_Box(20, 0, 260, 110);
  g.progressBox->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  g.progressButton = new Fl_Button(120, 110, 60, 30);
  g.progressButton->callback(OnStopProgress);
  window->end();
  window->callback(OnStopProgress);
  Fl_Group::current(nullptr);
  g.progressWindow = window;
}

}  // namespace

int RunWinQuor(const ZqHostServices* services, CommandEntry entry) {
  InitGuiState();
  GuiState& g = Gui();
  g.entry = entry ? entry : LibCommand;
  if (services && services->size >= sizeof(u32)) {
    // The smaller of the two sizes is copied: a caller with a 24-byte structure has 24 bytes read,
    // and the later fields keep their values from InitGuiState. The size is then set to the full
    // one, as the copy overwrote it.
    std::memcpy(&g.services, services,
                services->size < sizeof g.services ? services->size : sizeof g.services);
    g.services.size = sizeof g.services;
    InstallLibraryServices();
  }
  WriteHostBanner(&g.info);
  g.app = g.entry(ZQ_CMD_CREATE, nullptr);
  if (!g.app) return 8;
  g.app->hostCallback = OnHostNotification;
  g.info.drawCallback = DrawPrimitive;
  g.app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&g));
  g.entry(ZQ_CMD_RUN, g.app);
  // Read before the object is destroyed, and before the steps in between can change the status.
  const int exitCode = static_cast<int>(g.app->status);
  EndConfigWrites();  // a loop that ended without the exit's cleanup
  g.app = g.entry(ZQ_CMD_DESTROY, g.app);
  return exitCode;
}

u32 OnHostNotification(u32 code, ZqApp* app) {
  // Handlers send commands through the same object and so change its argument. The library's value
  // is kept here and put back before returning.
  const u64 argument = app->argument;
  u32 answer = 0;
  switch (code) {
    case ZQ_NOTE_COMMAND_STARTS:
      OnCommandStarts();
      break;
    case ZQ_NOTE_COMMAND_ENDED:
      OnCommandEnded();
      break;
    case ZQ_NOTE_COMMAND_FAILED:
      ShowLibraryMessage(app);
      break;
    case ZQ_NOTE_HOST_NAME:
      app->result = static_cast<u64>(reinterpret_cast<uintptr_t>(kHostName));
      break;
    case ZQ_NOTE_BUILD_WINDOWS:
      BuildMainWindow();
      break;
    case ZQ_NOTE_RUN_EVENT_LOOP:
      RunMainLoop(app);
      break;
    case ZQ_NOTE_STEP_REPORT:
      OnEvpReport(app);
      break;
    case ZQ_NOTE_LOAD_FILE:
      if (const auto* r = reinterpret_cast<const ZqHostFileRecord*>(argument))
        answer = LoadZqDataEx(r->dataSet, r->sourceType, r->path);
      else
        answer = ZQ_MISSING_ARGUMENTS;
      break;
    case ZQ_NOTE_EXPORT_FILE:
      if (const auto* r = reinterpret_cast<const ZqExportRequest*>(argument))
        answer = ExportToFileEx(r->node, static_cast<u32>(r->format), r->path);
      else
        answer = ZQ_MISSING_ARGUMENTS;
      break;
    case ZQ_NOTE_PLOT_OF_CANVAS: {
      cCanvas* canvas = FindCanvas(argument);
      app->result = canvas ? static_cast<u64>(reinterpret_cast<uintptr_t>(canvas->plot)) : 0;
      break;
    }
    case ZQ_NOTE_RESULT_READY:
      if (const auto* record = reinterpret_cast<const EvpRecord*>(argument))
        RefreshPlots(app, *record);
      break;
    case ZQ_NOTE_VERSION_RESTORED:
      RefreshAllCanvases(app);
      break;
    case ZQ_NOTE_FIT_STARTS:
    case ZQ_NOTE_FIT_PROGRESS:
    case ZQ_NOTE_FIT_ENDED:
      ShowFitProgress(app, code);
      break;
    default:
      break;
  }
  app->argument = argument;
  return answer;
}

namespace {

// The library's message for status in an alert box; the object's status stays.
void AlertStatusMessage(ZqApp* app, u32 status) {
  static bool showing = false;  // a failure of the message command itself shows nothing more
  // A failing message command can come back here through ZQ_NOTE_COMMAND_FAILED and
  // ShowLibraryMessage; the flag ends that circle.
  if (showing) return;
  showing = true;
  const u32 kept = app->status;
  ZqMessageRequest request;
  std::memset(&request, 0, sizeof request);
  request.statusCode = status;
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&request));
  Gui().entry(ZQ_CMD_ERROR_TEXT_A, app);
  fl_beep();
  ShowMessage(ZQ_MESSAGE_ERROR, request.text ? request.text : "");
  app->status = kept;
  showing = false;
}

// The library's message for the object's status in an alert box; the status stays.
void AlertLibraryMessage(ZqApp* app) { AlertStatusMessage(app, app->status); }

}  // namespace

void ShowLibraryMessage(ZqApp* app) {
  // The check looks at the command that ended last, so it depends on the ended notification coming
  // before the failed one.
  if (!FailureAlreadyAnswered()) AlertLibraryMessage(app);
}

void ShowConfigWriteStatus(u32 status) {
  GuiState& g = Gui();
  // The answers busy, busy, OK, busy show two warnings: the first, and the one after the success.
  // Other failures leave the flag as it is.
  if (status == ZQ_FILE_SHARING_ERROR) {
    if (!g.configBusySaid) {
      fl_beep();
      ShowMessage(ZQ_MESSAGE_WARNING, kConfigBusyMessage);
    }
    g.configBusySaid = true;
  } else if (status == ZQ_OK) {
    g.configBusySaid = false;
  } else if (g.app) {
    AlertStatusMessage(g.app, status);
  }
}

void RunMainLoop(ZqApp* app) {
  GuiState& g = Gui();
  if (g.mainWindow) g.mainWindow->show();
  // Fl::run returns when no window is shown any more, and its value becomes the program's exit
  // code.
  app->status = static_cast<u32>(Fl::run());
}

void OnEvpReport(ZqApp* app) {
  GuiState& g = Gui();
  const auto* record = reinterpret_cast<const EvpRecord*>(app->argument);
  if (!record) return;
  // Saved because the commands sent below overwrite the status; it is put back after the window
  // parameters are written.
  const u32 status = app->status;
  g.fitStoppedByUser = false;
  for (const u64 i : ReportPages(CurrentLayout(), *record)) {
    AppendReport(i, record->report);
    NoteReportPage(i);
  }
  // Only a successful window step of mode 1, at target level 0 and over every block, is written to
  // the parameters. A step over all zones writes them quietly, a step on one zone with the usual
  // alerts.
  if (status == ZQ_OK && record->stepId == EVP_WINDOW && record->mode == 1 &&
      record->targetLevel == 0 && record->blockIndex == ZQ_EVERY) {
    if (record->zoneIndex == ZQ_EVERY) {
      const u64 n = QueryZoneCount();
      for (u64 zone = 0; zone < n; ++zone) KeepWindowInZone(zone, true);
    } else {
      KeepWindowInZone(record->zoneIndex, false);
    }
    if (g.app) g.app->status = status;
  }
}

void RefreshPlots(ZqApp*, const EvpRecord& record) {
  GuiState& g = Gui();
  const ZoneLayout layout = CurrentLayout();
  const RefreshPlan plan = PlanRefresh(layout, record);
  if (plan.buildProfiles) BuildProfilesPage();
  for (const CanvasRefresh& r : plan.canvases) {
    const u64 id = ZQ_CANVAS_ID(r.kind, r.page, 0);
    // A profiles canvas has its page raised before the refresh, and the plot's own tab follows
    // after it, when a canvas still to be created exists.
    if (r.toFront && IsProfilesKind(r.kind)) ShowPage(r.page);
    RefreshCanvas(id, !r.create, r.keepView);
    if (r.toFront) ShowPlotPage(r.page, r.kind);
  }
  if (g.pageContainer) g.pageContainer->redraw();
}

void RefreshAllCanvases(ZqApp*) {
  GuiState& g = Gui();
  for (u64 i = 0; i < g.pages.size(); ++i)
    for (const ZqPlotKindRow& row : kZqPlotKinds)
      if (cCanvas* canvas = row.pageLabel ? FindCanvas(ZQ_CANVAS_ID(row.kind, i, 0)) : nullptr)
        ResetCanvasView(canvas, true, false);
}

void ShowFitProgress(ZqApp* app, u32 code) {
  GuiState& g = Gui();
  // Taken first: the queries below send commands through the argument field.
  const u64 argument = app->argument;
  if (code == ZQ_NOTE_FIT_STARTS) {
    g.fitStoppedByUser = false;
    const u64 page = CurrentPageIndex();
    if (page == kNoPage) return;
    // The distribution plot is preferred when the argument has its bit and the page has that
    // canvas. Otherwise the relaxation plot is shown if there is one, and else the view stays.
    if ((argument & ZQ_FIT_STARTS_BYTE) && FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_DISTRIBUTION, page, 0)))
      ShowPlotPage(page, ZQ_PLOT_DISTRIBUTION);
    else if (FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, page, 0)))
      ShowPlotPage(page, ZQ_PLOT_RELAXATION);
    return;
  }
  const char* text = reinterpret_cast<const char*>(argument);
  if (!g.progressWindow) BuildProgressWindow();
  g.progressWindow->show();
  g.progressBox->copy_label(text ? text : "");
  if (code == ZQ_NOTE_FIT_PROGRESS) {
    // A window kept from an earlier fit shows the running one.
    g.progressWindow->label(kProgressTitle);
    g.progressButton->label(kStopLabel);
    g.progressButton->color(FL_RED);
  }
  g.progressWindow->cursor(FL_CURSOR_WAIT);
  WaitUntilProgressOnScreen();
  if (g.statusBar) g.statusBar->copy_label("");
  // The wait above may have closed the window, hence the second check. Once the label is "Close",
  // a click only closes the window and no longer marks the fit as stopped.
  if (code == ZQ_NOTE_FIT_ENDED && g.progressWindow) {
    if (g.fitStoppedByUser) g.progressWindow->label(kStoppedTitle);
    g.progressButton->label("Close");
    g.progressButton->color(FL_BACKGROUND_COLOR);
    g.progressWindow->cursor(FL_CURSOR_DEFAULT);
  }
  Fl::flush();
  // A very short pass over waiting events, so that a click on Stop takes effect in the answer
  // below.
  Fl::wait(1e-7);
  // The fit goes on only while the window is open and no quit is pending. Closing the window
  // during this call is therefore what stops it.
  app->result = g.progressWindow && !g.exitAfterEvaluation ? 0 : ZQ_FIT_STOP;
}

void StopFit() { OnStopProgress(nullptr, nullptr); }

}  // namespace quor::gui
