// WinQuorRecent PATH [TYPE]: puts a data file first in WinQuor's recent files. It stands beside
// WinQuor and answers the host name as WinQuor does, so the library writes the configuration file
// the program reads. TYPE is the file's source type (5, Stelar, when not given). While another
// program holds the configuration file longer than the library waits for it, nothing changes and
// the exit code is 1, and it names the configuration file so that its user can find what holds
// it.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/shell/config_writes.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/recent_files.h"
#include "quor/app.h"
#include "quor/config_folder.h"
#include "quor/status.h"

namespace {

// The configuration file the library writes for this program: its name after the host name, in
// the folder the library chooses from the program's folder that ZQ_CMD_RUN recorded.
std::string ConfigFilePath(const ZqAppInfo& info) {
  return quor::ConfigFolder(quor::gui::Utf8(info.programFolder)) +
         quor::gui::Utf8(quor::gui::kHostName) + quor::kConfigNameSuffix;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s PATH [TYPE]\n", argv[0]);
    return 2;
  }
  const u32 type = argc == 3 ? static_cast<u32>(std::strtoul(argv[2], nullptr, 10)) : 5;
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  if (!app) return 8;
  app->hostCallback = quor::gui::AnswerHostName;
  // Quiet: the start command records the program's folder and sends no notification.
  app->flags |= ZQ_APP_QUIET;
  ZqAppInfo info;
  std::memset(&info, 0, sizeof info);
  info.textCapacity = ZQ_APP_TEXT_CAPACITY;
  info.hostKind = ZQ_HOST_GUI;
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&info));
  LibCommand(ZQ_CMD_RUN, app);
  // The list keeps absolute paths, so the program finds the file from any folder.
  char absolute[PATH_MAX];
  const std::string path = realpath(argv[1], absolute) ? absolute : argv[1];
  const StatusCode status = quor::gui::SendRecentFile(LibCommand, app, type, path);
  if (status == ZQ_ILLEGAL_ARGUMENT)
    std::fprintf(stderr,
                 "%s: the list cannot hold this path (a quote, a line end, or too long "
                 "for the menu)\n",
                 argv[0]);
  else if (status == ZQ_FILE_SHARING_ERROR)
    std::fprintf(stderr,
                 "%s: the configuration file is busy (another program holds it); the list is "
                 "unchanged\n",
                 ConfigFilePath(info).c_str());
  else if (status != ZQ_OK)
    std::fprintf(stderr, "%s: status %u\n", argv[0], status);
  LibCommand(ZQ_CMD_DESTROY, app);
  return status == ZQ_OK ? 0 : 1;
}
