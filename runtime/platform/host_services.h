// The library's side of the host hooks: each call goes to the host's hook when one is
// installed, else to the console fallback. Texts are UTF-8 (see boundary_text.h).
#ifndef QUOR_RUNTIME_PLATFORM_HOST_SERVICES_H
#define QUOR_RUNTIME_PLATFORM_HOST_SERVICES_H

#include <string>

#include "quor/host_services.h"

namespace quor {

struct FileDialogRequest {
  u32 flags = 0;
  std::string title;
  std::string initial_folder;
  std::string default_extension;
  std::string filter;  // "All:|*.*|" when empty
};

// 1 OK/Yes, 0 No, -1 Cancel; an unknown kind shows nothing and answers -1.
i32 HostMessageBox(u32 kind, const std::string& text, const std::string& caption);
// True with the chosen path (or the zero-separated block of several files) in *result.
bool HostFileDialog(const FileDialogRequest& request, std::string* result, u32* flags_out);
bool HostFolderDialog(const std::string& title, std::string* folder);
StatusCode HostClipboardSet(const std::string& text);
bool HostClipboardGet(std::string* text);
// Opens target in another program; ZQ_OK, or ZQ_SHELL_COMMAND_ERROR.
StatusCode HostShellOpen(const std::string& target);
u32 HostPumpEvents();
bool HostScreenSize(u32* width, u32* height);

// True when the console fallback may ask the user (standard input and error are terminals).
bool ConsoleCanAsk();

}  // namespace quor

#endif
