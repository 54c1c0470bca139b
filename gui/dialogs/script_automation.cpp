/*
 * Composes evaluation scripts from setup values and runs them. A popup menu step, or the checked
 * rows of the step table, passes through AppendStep into a ScriptBuffer, and the finished text
 * goes to RunScriptText, which sends it and then brings canvases and reports in line with the
 * outcome. Each script is composed from one setup snapshot, while the zone layout is queried
 * afresh for every step. A script runs only once it is complete, so an invalid setup field stops
 * the action before any of its steps is carried out.
 */
#include "gui/dialogs/script_automation.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <string>
#include <vector>

#include "gui/dialogs/script_writer.h"
#include "gui/pages/canvas.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"
#include "gui/shell/routing.h"

namespace quor::gui {

namespace {

constexpr size_t kScriptBufferSize = 4096;
// ScriptBuffer::Reserve doubles at most once, which is enough here: the buffer starts at 4096
// bytes, so one doubling adds at least twice this amount.
constexpr size_t kFreeAfterZone = 2048;

void SetCursor(Fl_Cursor cursor) {
  if (Fl_Double_Window* w = Gui().mainWindow) w->cursor(cursor);
}

// One step of the automated evaluation: the plot kind whose id it is written for, its code and
// the Automation check that selects it.
struct AutomationStep {
  // The kind also decides which setup fields the step writer reads: kStepCut takes the kTdCut
  // fields for a concatenated plot and the kRlxCut fields for a relaxation plot.
  u32 kind;
  u32 code;
  SetupKey check;
  bool plainOnly;  // left out when the profile step follows
};

// Table order is the order of the lines in the script, so the steps on the signals stand before
// kStepBuildRelax and those on the relaxation curve after it.
constexpr AutomationStep kAutomationSteps[] = {
    {ZQ_PLOT_CONCATENATED, kStepRemoveFirstPoint, kDoTdRemove1stPoint, false},
    {ZQ_PLOT_CONCATENATED, kStepCut, kDoTdCut, false},
    {ZQ_PLOT_CONCATENATED, kStepReduction, kDoTdReduction, false},
    {ZQ_PLOT_CONCATENATED, kStepZeroFill, kDoTdResize, false},
    {ZQ_PLOT_CONCATENATED, kStepNormalize, kDoTdNormalize, false},
    {ZQ_PLOT_CONCATENATED, kStepDenoising, kDoTdDenoising, false},
    {ZQ_PLOT_CONCATENATED, kStepPhasing, kDoTdPhasing, false},
    {ZQ_PLOT_SIGNAL, kStepSignalFit, kDoTdFit, false},
    {ZQ_PLOT_SIGNAL, kStepBuildRelax, kDoBuildRelax, false},
    {ZQ_PLOT_RELAXATION, kStepCut, kDoRlxCut, false},
    {ZQ_PLOT_RELAXATION, kStepReduction, kDoRlxReduction, false},
    {ZQ_PLOT_RELAXATION, kStepNormalize, kDoRlxNormalize, false},
    {ZQ_PLOT_RELAXATION, kStepDenoising, kDoRlxDenoising, false},
    {ZQ_PLOT_RELAXATION, kStepDiscreteIlt, kDoRlxFit, true},
    {ZQ_PLOT_RELAXATION, kStepContinuousIlt, kDoIlt, false},
};

// Appends a step for id with the live zone layout; shows its alert. Answers false when a setup
// field holds no valid number (then nothing may run).
bool AppendStep(ScriptBuffer& script, const SetupSnapshot& setup, u64 id, u32 code) {
  ScriptAppendOutcome outcome;
  script.Append(LiveScriptContext(setup, id), id, code, &outcome);
  if (!outcome.alert.empty()) ShowMessage(ZQ_MESSAGE_WARNING, outcome.alert);
  // An alert alone does not stop the caller: "No blocks available" is shown, adds no text and
  // still answers true.
  return !outcome.fieldError;
}

}  // namespace

StatusCode RunScriptText(const char* text) {
  GuiState& g = Gui();
  if (!g.app) return ZQ_MISSING_ARGUMENTS;
  if (RefusedWhileEvaluating()) return kRefusedWhileEvaluating;
  const bool undo = (g.app->flags & ZQ_APP_NO_UNDO) == 0;
  SetCursor(FL_CURSOR_WAIT);
  const ReportLengths before = TakeReportLengths();
  BeginReportRun();
  g.evaluationRunning = true;
  Send(ZQ_CMD_RUN_SCRIPT, static_cast<u64>(reinterpret_cast<uintptr_t>(text)));
  g.evaluationRunning = false;
  // Copied before the refresh and the report lines below, and written back after them, so that
  // app->status still holds the outcome of the run.
  const StatusCode status = g.app ? g.app->status : StatusCode{ZQ_MISSING_ARGUMENTS};
  const std::vector<u64> pages = EndReportRun();
  if (status != ZQ_OK && undo && g.app) {
    // The plots may have been built on the copy that was taken away.
    RefreshAllCanvases(g.app);
    for (const u64 page : pages) AppendReport(page, kRolledBackLine);
    g.app->status = status;
  }
  KeepRunReports(before, status == ZQ_OK && undo);
  SetCursor(FL_CURSOR_DEFAULT);
  // The caller finishes its action first.
  if (g.exitAfterEvaluation) Fl::add_timeout(0.0, ExitAfterEvaluation);
  return status;
}

void RunCanvasStep(cCanvas* canvas, u32 code) {
  GuiState& g = Gui();
  if (!canvas || !g.app || RefusedWhileEvaluating()) return;
  const u64 id = canvas->id;
  if (code == kStepExtractBlock) {
    if (QueryBlockCount(ZQ_CANVAS_ZONE(id)) > 1) {
      Send(ZQ_CMD_EXTRACT_BLOCK, ZQ_CANVAS_ID(0, ZQ_CANVAS_ZONE(id), ZQ_CANVAS_BLOCK(id)));
      if (g.app && g.app->status == ZQ_OK) AddExtractedZonePage();
    } else {
      ShowMessage(ZQ_MESSAGE_WARNING, "Not a multi-block zone.");
    }
    return;
  }
  static constexpr u32 kMenuCodes[] = {kStepRemoveFirstPoint,
                                       kStepCut,
                                       kStepReduction,
                                       kStepZeroFill,
                                       kStepInterpolation,
                                       kStepGroupDelay,
                                       kStepNormalize,
                                       kStepApodization,
                                       kStepPhasing,
                                       kStepDenoising,
                                       kStepDerivative,
                                       kStepFourier,
                                       kStepBuildRelax,
                                       kStepCalibratePulses,
                                       kStepContinuousIlt,
                                       kStepSignalFit,
                                       kStepDiscreteIlt,
                                       kStepProfileFit,
                                       kStepProfile,
                                       kStepMultiplyByOmega,
                                       kStepReport};
  bool known = false;
  for (const u32 c : kMenuCodes) known = known || c == code;
  if (!known) return;
  // Must be set before RunScriptText, which reads the flag to decide whether a failed run counts
  // as taken back; it is cleared below whether or not a script ran.
  if (code == kStepReport) g.app->flags |= ZQ_APP_NO_UNDO;
  const SetupSnapshot setup = TakeSetupSnapshot();
  ScriptBuffer script(kScriptBufferSize);
  // A step may write nothing and raise no alert, such as a derivative on a relaxation plot; the
  // length test keeps that empty text from being run as a script.
  if (AppendStep(script, setup, id, code) && script.Length() > 0) RunScriptText(script.Text());
  if (g.app) g.app->flags &= ~(ZQ_APP_NO_UNDO | ZQ_APP_QUIET);
}

void RunAutomationWith(const SetupSnapshot& setup, bool withProfile) {
  GuiState& g = Gui();
  if (RefusedWhileEvaluating()) return;
  if (!g.app || !g.app->dataRoot) {
    ShowMessage(ZQ_MESSAGE_WARNING, "Load some data please.");
    return;
  }
  ScriptBuffer script(kScriptBufferSize);
  const std::vector<bool>& rows = setup.automationZoneRows;
  for (u64 i = 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    for (const AutomationStep& step : kAutomationSteps) {
      if (setup.text[step.check] != "1" || (step.plainOnly && withProfile)) continue;
      const u64 id = ZQ_CANVAS_ID(step.kind, i, 0);
      // A zone without blocks (a relaxation curve read from a table) is its curve already.
      if (step.code == kStepBuildRelax && LiveScriptContext(setup, id).blocks == 0) continue;
      // Returning here also drops the lines collected for earlier zones, as the script is run only
      // after the loops.
      if (!AppendStep(script, setup, id, step.code)) return;
    }
    script.Reserve(kFreeAfterZone);
  }
  // The profile step is one line for the whole data set, so zone 0 in its id only fills the place.
  // It has to come last because its line is written without a closing CR LF.
  if (withProfile &&
      !AppendStep(script, setup, ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0), kStepProfile))
    return;
  if (script.Length() > 0) RunScriptText(script.Text());
}

void RunAutomation(bool withProfile) { RunAutomationWith(TakeSetupSnapshot(), withProfile); }

void RunPlainAutomation(Fl_Widget*, void*) { RunAutomation(false); }
void RunProfileAutomation(Fl_Widget*, void*) { RunAutomation(true); }

}  // namespace quor::gui
