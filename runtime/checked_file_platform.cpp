// Platform services of the file object's naming.
#include "runtime/checked_file_platform.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "quor/host_services.h"
#include "quor/status.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/host_services.h"
#include "runtime/platform/os_error.h"

namespace quor {

namespace {

// stat follows symbolic links, so a link to a regular file counts, while folders and devices do
// not.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Doubles the buffer for as long as getcwd reports it too small. Any other error gives an empty
// string, which LocateOnSearchPath passes over.
std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// An empty TMPDIR counts as unset.
std::string TemporaryFolder() {
  const char* dir = getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

std::string ProgramCaption() {
  return program_invocation_short_name ? program_invocation_short_name : "";
}

}  // namespace

bool ProgramFolder(std::string* folder) {
  std::vector<char> buffer(4096);
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return RecordFailure();
  // The cut below keeps the last slash: "/opt/app/run" gives "/opt/app/".
  std::string path(buffer.data(), static_cast<size_t>(n));
  *folder = path.substr(0, path.rfind('/') + 1);
  return true;
}

// The order of the list decides which file is found when several folders hold the name: the first
// match wins.
bool LocateOnSearchPath(const std::string& name, std::string* path) {
  std::vector<std::string> folders;
  std::string program;
  // A failure here only leaves this folder out; the search goes on with the others.
  if (ProgramFolder(&program)) folders.push_back(program);
  folders.push_back(CurrentFolder());
  if (const char* search = getenv("PATH")) {
    std::string list = search;
    size_t start = 0;
    for (;;) {
      const size_t colon = list.find(':', start);
      // For the last entry colon is npos, and the huge length makes substr take the rest.
      // "/bin:/usr/bin" gives "/bin" from 0 to 4, then "/usr/bin" from 5.
      folders.push_back(list.substr(start, colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  for (const std::string& folder : folders) {
    // Empty entries come from a failed CurrentFolder or from doubled, leading or trailing colons
    // in PATH.
    if (folder.empty()) continue;
    const std::string candidate = JoinFolder(folder, name);
    if (IsRegularFile(candidate)) {
      *path = candidate;
      return true;
    }
  }
  SetErrorSlot(ZQ_MISSING_FILE);
  return false;
}

bool NewTemporaryName(const std::string& folder, const char* prefix, std::string* path) {
  std::string pattern =
      JoinFolder(folder.empty() ? TemporaryFolder() : folder, std::string(prefix) + "XXXXXX");
  // mkstemp overwrites the six X's inside pattern itself and creates the file, which shows that
  // the name was free. The file is then closed and removed, so the caller gets a name and must
  // create the file.
  const int fd = mkstemp(&pattern[0]);
  if (fd < 0) return RecordFailure(pattern);
  close(fd);
  unlink(pattern.c_str());
  *path = pattern;
  return true;
}

bool AskForFile(const wchar* title, const wchar* initial_folder, const wchar* default_extension,
                const wchar* filter, u32 flags, u64, u32* flags_in_out, std::u16string* chosen) {
  FileDialogRequest request;
  // These two bits never reach the host, and the reduced flags are also what the caller gets back
  // after a cancelled dialog.
  request.flags = flags & ~(ZQ_DIALOG_RAW_FLAGS | ZQ_DIALOG_SEVERAL_CHOSEN);
  request.title = ToPlatform(title);
  request.initial_folder = ToPlatform(initial_folder);
  request.default_extension = ToPlatform(default_extension);
  request.filter = ToPlatform(filter);
  std::string answer;
  u32 out_flags = request.flags;
  // An answer that starts with a zero character counts as no choice, since the conversion below
  // reads up to the first zero.
  const bool ok = HostFileDialog(request, &answer, &out_flags) && !answer.empty() && answer[0];
  if (flags_in_out) *flags_in_out = ok ? out_flags : request.flags;
  if (!ok) {
    SetErrorSlot(ZQ_UNDEFINED_FILE);
    return false;
  }
  *chosen = FromPlatform(answer.c_str());
  return true;
}

void ShowFileErrorBox(const std::string& path, const std::string& message) {
  HostMessageBox(ZQ_MESSAGE_ERROR, "FILE HANDLING ERROR\n\nFile: " + path + "\nError: " + message,
                 ProgramCaption());
}

}  // namespace quor
