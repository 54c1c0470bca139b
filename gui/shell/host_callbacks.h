// The program's entry and the two functions it hands the library: the host callback that
// receives every notification and the drawing callback that draws plot primitives on the
// canvases; with the handlers of the notifications that build no windows.
#ifndef QUOR_GUI_HOST_CALLBACKS_H
#define QUOR_GUI_HOST_CALLBACKS_H

#include "gui/shell/gui_state.h"
#include "quor/app.h"
#include "quor/evaluation.h"

namespace quor::gui {

// Runs the program: installs services (also used by the program's own boxes and shell opens),
// creates the application object through entry and sends ZQ_CMD_RUN, whose notifications build
// the windows and run the event loop. Answers the exit code: 8 without an application object,
// else the object's last status.
int RunWinQuor(const ZqHostServices* services, CommandEntry entry);

u32 OnHostNotification(u32 code, ZqApp* app);
i64 DrawPrimitive(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer);

void ShowLibraryMessage(ZqApp* app);

// What the program says when a write of the configuration file finds it busy: another program
// holds its lock beyond the library's wait, and the write changed nothing yet.
constexpr char kConfigBusyMessage[] =
    "The configuration file is busy: another program holds it.\n"
    "Changes of the recent files, the setup and your script are saved once it is free again "
    "(those made when you quit while it stays busy are not).";
// What the program says when it quits while the configuration file stays busy, before the lines
// that name the changes not saved (UnsavedChanges, config_writes.h).
constexpr char kConfigUnsavedMessage[] =
    "The configuration file is still busy: another program holds it.\n"
    "These changes are not saved:\n";
// Shows what a write of the configuration file answered (ConfigWrite, config_writes.h): a busy
// file is said once, and not again until a write has gone through; any other failure shows the
// library's message for it.
void ShowConfigWriteStatus(u32 status);
void RunMainLoop(ZqApp* app);
void OnEvpReport(ZqApp* app);
void RefreshPlots(ZqApp* app, const EvpRecord& record);
void RefreshAllCanvases(ZqApp* app);
void ShowFitProgress(ZqApp* app, u32 code);
// Stop of the fitting progress window: the running fit ends at its next progress report.
void StopFit();

// The margin around a canvas that lines and rectangles are clipped to: X coordinates are 16-bit.
constexpr i64 kClipMargin = 64;

}  // namespace quor::gui

#endif
