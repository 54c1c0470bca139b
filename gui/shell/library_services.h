// The host services the program hands the library: the host's own, with the file dialog and the
// message box watched. A command whose file dialog the user cancelled, or whose failure the
// library has already shown in a box of its own, ends without a further alert; a save dialog for
// a new file (one the library will not replace) refuses a name that exists and asks again.
#ifndef QUOR_GUI_LIBRARY_SERVICES_H
#define QUOR_GUI_LIBRARY_SERVICES_H

#include <string>

#include "quor/host_services.h"

namespace quor::gui {

// Installs the watched copy of the program's services (GuiState::services) in the library.
void InstallLibraryServices();

// ZQ_NOTE_COMMAND_STARTS and ZQ_NOTE_COMMAND_ENDED: a command's frame opens and closes (frames
// nest).
void OnCommandStarts();
void OnCommandEnded();

// ZQ_NOTE_COMMAND_FAILED: whether the command that just ended needs no alert, because the user
// cancelled its file dialog or the library showed its failure already.
bool FailureAlreadyAnswered();

// The box that refuses an existing name in a save dialog for a new file.
std::string ExistingFileMessage(const std::string& path);

}  // namespace quor::gui

#endif
