// The program's shell-open service: files, folders and addresses open in the program the desktop
// chooses, through its opener xdg-open, for the program's own items and for the library alike.
// The opener runs in a session of its own, so that the program it starts outlives WinQuor; a
// timer of the event loop collects it when it ends. Each failure of the opener is shown in an
// alert that names it, the target and what went wrong: one that cannot be started at once, one
// that ends with a failure (no application for the file, for instance) when it ends.
#ifndef QUOR_GUI_DESKTOP_OPENER_H
#define QUOR_GUI_DESKTOP_OPENER_H

#include <cstddef>

#include "quor/status.h"
#include "quor/types.h"

namespace quor::gui {

// The desktop's opener, found on PATH.
inline constexpr char kDesktopOpener[] = "xdg-open";

// The shell_open entry of the program's host services: ZQ_OK once the opener runs,
// ZQ_SHELL_COMMAND_ERROR (after its alert) when it cannot be started.
StatusCode OpenWithDesktop(void* context, const char* target);

// Openers started and not collected yet.
size_t RunningDesktopOpeners();

}  // namespace quor::gui

#endif
