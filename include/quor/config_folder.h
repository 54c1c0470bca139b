// Where a host's configuration file lives, for the library, which keeps the file, and for a host
// that has to name it to its user (which program holds it when it is busy). The host never
// writes it itself: the configuration commands of quor/app.h do.
#ifndef QUOR_CONFIG_FOLDER_H
#define QUOR_CONFIG_FOLDER_H

#include "quor/types.h"

// The file's name is the host's name (ZQ_NOTE_HOST_NAME) with this ending, at most
// ZQ_CONFIG_NAME_MAX characters in all.
#define ZQ_CONFIG_NAME_SUFFIX ".config"
enum QUOR_U32_BASE { ZQ_CONFIG_NAME_MAX = 49 };

#ifdef __cplusplus
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace quor {

constexpr char kConfigNameSuffix[] = ZQ_CONFIG_NAME_SUFFIX;

// folder with one final '/'.
inline std::string ConfigFolderWithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The folder of the configuration file, with its final '/': the program folder when the
// process may create files there, else "$XDG_CONFIG_HOME/WinQuor/" ("$HOME/.config/WinQuor/"
// when that variable holds no absolute path). "" when neither can be named. Reads and writes
// both use this one folder.
inline std::string ConfigFolder(const std::string& program_folder) {
  struct stat st;
  if (!program_folder.empty() && stat(program_folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      faccessat(AT_FDCWD, program_folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
    return ConfigFolderWithSlash(program_folder);
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/')
    base = xdg;
  else if (home && home[0] == '/')
    base = ConfigFolderWithSlash(home) + ".config";
  else
    return std::string();
  return ConfigFolderWithSlash(base) + "WinQuor/";
}

}  // namespace quor
#endif

#endif
