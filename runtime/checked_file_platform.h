// The platform services the file object names itself with: the program's folder, the search
// path, temporary names, the file dialog and the error box.
#ifndef QUOR_RUNTIME_CHECKED_FILE_PLATFORM_H
#define QUOR_RUNTIME_CHECKED_FILE_PLATFORM_H

#include <string>

#include "quor/types.h"

namespace quor {

// The folder of the running program with its final '/'.
bool ProgramFolder(std::string* folder);
// The full path of an existing file named name (no '/'), looked for in the program's folder,
// the current folder and the folders of $PATH; false with 56 "Missing file" in the error slot.
bool LocateOnSearchPath(const std::string& name, std::string* path);
// A fresh name prefix + random characters in folder ("" the temporary folder); no file of that
// name is left on disk.
bool NewTemporaryName(const std::string& folder, const char* prefix, std::string* path);
// The open or save dialog; false, with 63 "Undefined file" in the error slot, when cancelled.
bool AskForFile(const wchar* title, const wchar* initial_folder, const wchar* default_extension,
                const wchar* filter, u32 flags, u64 owner, u32* flags_in_out,
                std::u16string* chosen);
// The error box "FILE HANDLING ERROR" naming the file and the message.
void ShowFileErrorBox(const std::string& path, const std::string& message);

}  // namespace quor

#endif
