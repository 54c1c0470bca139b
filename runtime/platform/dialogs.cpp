// Temporary files, the file and folder dialogs with the remembered folder, a new file chosen
// by dialog, and launching an application.
#include "quor/dialogs.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "quor/os.h"
#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/desktop.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/host_services.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"
#include "runtime/platform/processes.h"
#include "runtime/platform/system_texts.h"
#include "runtime/platform/temp_files.h"

namespace quor {

namespace {

// Pairs of a label and a pattern, each closed by a bar; used when a request brings no filter.
constexpr char kDefaultFilter[] = "All:|*.*|";

// The folder of the last file chosen in a dialog given no initial folder; empty while none.
// One for the process, as the user sees it; application objects in other threads show dialogs
// too, so it is read and written under its lock.
std::string g_last_dialog_folder;
std::mutex g_last_dialog_folder_lock;

// Returns a copy made under the lock, so the caller holds no reference to a string that another
// thread may replace.
std::string RememberedFolder() {
  std::lock_guard<std::mutex> hold(g_last_dialog_folder_lock);
  return g_last_dialog_folder;
}

void RememberFolder(std::string folder) {
  std::lock_guard<std::mutex> hold(g_last_dialog_folder_lock);
  g_last_dialog_folder = std::move(folder);
}

// Keeps descriptors 0-2 free for standard streams.
int AboveStandard(int fd) {
  // A failed open passes through with its errno intact.
  if (fd < 0 || fd > 2) return fd;
  // Gives the lowest free descriptor from 3 up, still closed on exec. With standard input closed,
  // open may return 0; without the move the file would then pass for standard input.
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // close may change errno, and the caller needs the reason when the duplication failed. The old
  // descriptor is closed in either case, so a failure leaks nothing.
  const int err = errno;
  close(fd);
  errno = err;
  return moved;
}

wchar* NewPlatformTextCopy(const std::string& text) {
  u32 status = ZQ_OK;
  wchar* result = NewTextCopyW(&status, FromPlatform(text));
  if (!result) SetErrorSlot(status);
  return result;
}

// With unique 0 a file is created and its name returned; with another number the name is only put
// together, without touching the disk or checking that it is free.
wchar* NewTemporaryFile(const wchar* folder, const wchar* prefix, u32 unique) {
  ClearErrorSlot();
  std::string dir = PlatformPath(folder);
  if (!folder) SystemText(kTextTemporaryFolder, false, &dir);
  const std::string start = ToPlatform(prefix);
  // A separator in the prefix would lead out of the chosen folder.
  if (start.find_first_of("/\\") != std::string::npos) {
    SetErrorSlot(ZQ_ILLEGAL_FILE_NAME);
    return nullptr;
  }
  std::string path;
  if (unique == 0) {
    const int fd = CreateTemporaryFile(dir, start, &path);
    if (fd < 0) {
      RecordFileError(errno, CombinePath(dir, start).c_str());
      return nullptr;
    }
    // Only the name is handed out. The empty file stays behind and keeps the name taken.
    close(fd);
  } else {
    char number[8];
    // Only the low 16 bits count, at most four digits, so the buffer suffices: prefix "ab" with
    // 0x12345 gives "ab2345.tmp".
    std::snprintf(number, sizeof number, "%X", unique & 0xFFFFu);
    path = CombinePath(dir, start + number + ".tmp");
  }
  return NewPlatformTextCopy(path);
}

// Library dialog flags from the other platform's raw dialog bits.
u32 FlagsFromRaw(u32 raw, u32 flags) {
  // Of the library flags only the save bit is kept; the rest comes from the raw bits. Raw 0x1002
  // gives the overwrite prompt and must-exist.
  u32 out = flags & ZQ_DIALOG_SAVE;
  if (raw & 0x2) out |= ZQ_DIALOG_OVERWRITE_PROMPT;
  if (raw & 0x200) out |= ZQ_DIALOG_MULTIPLE;
  if (raw & 0x1000) out |= ZQ_DIALOG_MUST_EXIST;
  if (raw & 0x100000) out |= ZQ_DIALOG_NO_SHORTCUTS;
  return out;
}

std::string FolderOfChoice(const std::string& chosen, bool several) {
  // With several files the first text is the folder itself.
  if (several) return CombinePath(chosen.substr(0, chosen.find('\0')), std::string());
  std::string folder;
  return PathFraction(chosen, ZQ_PATH_FOLDER, &folder) ? folder : std::string();
}

// Where a file dialog starts.
enum class Start { kRemembered, kDesktop, kGiven };

// Shows the dialog; true with the choice (platform bytes) in *chosen.
bool FileDialog(FileDialogRequest request, Start start, u32 flags, u32* flags_in_out,
                std::string* chosen) {
  ClearErrorSlot();
  // For these two starts the folder in the request is replaced; only kGiven uses the one the
  // caller filled in.
  if (start == Start::kRemembered) request.initial_folder = RememberedFolder();
  if (start == Start::kDesktop) SystemText(kTextDesktopFolder, false, &request.initial_folder);
  if (request.filter.empty()) request.filter = kDefaultFilter;
  // Raw bits are read only when the caller asks for it and passes the holder they come in.
  // Otherwise the two flags that are no wishes for the host are taken out.
  request.flags = (flags & ZQ_DIALOG_RAW_FLAGS) && flags_in_out
                      ? FlagsFromRaw(*flags_in_out, flags)
                      : flags & ~(ZQ_DIALOG_RAW_FLAGS | ZQ_DIALOG_SEVERAL_CHOSEN);
  u32 out_flags = request.flags;
  // An empty choice, or one that starts with a null character, counts as no choice even if the
  // host reports success.
  const bool ok = HostFileDialog(request, chosen, &out_flags) && !chosen->empty() && (*chosen)[0];
  // The holder gets library flags back even if it brought raw bits in. Without a choice it gets
  // the flags as requested, not what the host may have left in out_flags.
  if (flags_in_out) *flags_in_out = ok ? out_flags : request.flags;
  if (!ok) {
    // Cancelling is reported like this too, so a caller cannot tell it from a failed dialog.
    SetErrorSlot(ZQ_UNDEFINED_FILE);
    return false;
  }
  // A dialog started on the desktop also updates the remembered folder; one with a given folder
  // leaves it alone.
  if (start != Start::kGiven)
    RememberFolder(FolderOfChoice(*chosen, (out_flags & ZQ_DIALOG_SEVERAL_CHOSEN) != 0));
  return true;
}

// Trims both ends, turns control characters into blanks and squeezes runs of blanks.
std::string Groomed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    // Drops a blank at the start or after another blank, so at most one is left at the end for the
    // last loop: "  a\t\tb " becomes "a b".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Returns 0 once launched, 1 when the launch fails and -1 when the user chooses no program.
i32 RunApplication(const wchar* path, const wchar* folder, u32 quiet, u32* exit_code) {
  std::string program = ToPlatform(path);
  if (program.empty()) {
    FileDialogRequest request;
    request.title = "Specify an application to run";
    request.filter = "Programs|*|";
    if (!FileDialog(request, Start::kDesktop, ZQ_DIALOG_MUST_EXIST, nullptr, &program)) return -1;
  }
  program = Groomed(program);
  // Quotes keep a path with blanks together as one program. Text that already starts with a quote
  // is taken as a whole command line, so it can carry arguments: "my app" -x stays as it is.
  const std::string command_line =
      !program.empty() && program[0] == '"' ? program : '"' + program + '"';
  ZqProcess* process = LaunchProcess(command_line, PlatformPath(folder));
  if (!process) {
    if (!quiet)
      HostMessageBox(ZQ_MESSAGE_WARNING, "Failed to launch\n" + program, ProgramCaption());
    return 1;
  }
  // Waits for the program to end only when the exit code is wanted; otherwise the call returns
  // right after the launch. The code must be read before the process is detached.
  if (exit_code && OsProcessWaitForTermination(process) == 1) *exit_code = process->exit_code;
  OsProcessDetach(&process);
  return 0;
}

}  // namespace

int CreateTemporaryFile(const std::string& folder, const std::string& prefix, std::string* path) {
  std::string dir = folder;
  if (dir.empty()) SystemText(kTextTemporaryFolder, false, &dir);
  std::string name = CombinePath(dir, prefix + "XXXXXX.tmp");
  // mkostemps replaces the six X in name itself and creates the file; 4 is the length of ".tmp",
  // which has to stay behind them.
  const int fd = AboveStandard(mkostemps(&name[0], 4, O_CLOEXEC));
  // Set only on success, so after a failure the caller's path is unchanged.
  if (fd >= 0) *path = name;
  return fd;
}

// O_EXCL makes an existing file an error (EEXIST) instead of opening it, with no gap between test
// and creation. The process's umask narrows the 0666.
int CreateNewFile(const std::string& path) {
  return AboveStandard(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API wchar* NewCreateTemporaryFile(const wchar* folder, const wchar* prefix,
                                                  u32 unique) {
  try {
    return NewTemporaryFile(folder, prefix, unique);
  } catch (const std::bad_alloc&) {
    SetErrorSlot(ZQ_NO_MEMORY);
    return nullptr;
  }
}

extern "C" QUOR_API wchar* NewOsFileSelectDialog(const wchar* title, const wchar* initialFolder,
                                                 const wchar* defaultExtension, const wchar* filter,
                                                 u32 flags, u64 /*owner*/, u32* flagsInOut) {
  try {
    FileDialogRequest request;
    request.title = ToPlatform(title);
    request.default_extension = ToPlatform(defaultExtension);
    request.filter = ToPlatform(filter);
    Start start = Start::kGiven;
    // Null and empty differ: null starts in the remembered folder, an empty text on the desktop.
    if (!initialFolder)
      start = Start::kRemembered;
    else if (!*initialFolder)
      start = Start::kDesktop;
    else
      request.initial_folder = PlatformPath(initialFolder);
    std::string chosen;
    if (!FileDialog(request, start, flags, flagsInOut, &chosen)) return nullptr;
    return NewPlatformTextCopy(chosen);
  } catch (const std::bad_alloc&) {
    SetErrorSlot(ZQ_NO_MEMORY);
    return nullptr;
  }
}

extern "C" QUOR_API wchar* NewOsFolderSelectDialog(const wchar* title, u32 /*flags*/,
                                                   u64 /*owner*/) {
  try {
    std::string folder;
    // A cancelled dialog gives an empty text, not null, whatever the host left in folder.
    if (!HostFolderDialog(ToPlatform(title), &folder)) folder.clear();
    return NewTextCopyW(nullptr, FromPlatform(folder));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" QUOR_API u64 OsOpenNewFile(const wchar* title, wchar** path) {
  // Cleared first, so that each failure below leaves null and not an old pointer.
  if (path) *path = nullptr;
  try {
    FileDialogRequest request;
    request.title = ToPlatform(title);
    request.default_extension = "txt";
    request.filter = "*.txt|*.txt|";
    // The remembered folder is given as the initial one, so this dialog does not replace it.
    request.initial_folder = RememberedFolder();
    // While nothing is remembered, the folder chosen here becomes the remembered one.
    const Start start = request.initial_folder.empty() ? Start::kRemembered : Start::kGiven;
    std::string chosen;
    if (!FileDialog(request, start, ZQ_DIALOG_SAVE, nullptr, &chosen)) return kInvalidHandle;
    // Choosing a file that already exists fails here and leaves that file as it was.
    const int fd = CreateNewFile(Slashed(chosen));
    if (fd < 0) {
      RecordFileError(errno, Slashed(chosen).c_str());
      return kInvalidHandle;
    }
    if (path) *path = NewPlatformTextCopy(chosen);
    return static_cast<u64>(fd);
  } catch (const std::bad_alloc&) {
    return kInvalidHandle;
  }
}

extern "C" QUOR_API i32 OsRunApplication(const wchar* path, const wchar* folder, u64 /*unused*/,
                                         u32 quiet, u32* exitCode) {
  try {
    return RunApplication(path, folder, quiet, exitCode);
  } catch (const std::bad_alloc&) {
    // The same result as a failed launch.
    return 1;
  }
}
