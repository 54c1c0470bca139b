// System texts, the environment and folder creation.
#include "runtime/platform/system_texts.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "quor/os.h"
#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"

namespace quor {

namespace {

// Answers system folders, the program's path and command line, reads and sets environment
// variables, and creates folders. SystemText picks the source for a code and yields platform
// bytes; NewSystemText turns these into a newly made wide or narrow text. The exported functions
// come in pairs over one template, which clears the error slot before it starts. Folder texts end
// with '/', so a file name can be appended directly.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An unset variable and an empty one both give "", so callers fall back to their default in either
// case.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// XDG_DESKTOP_DIR wins and is not checked for existence; next comes Desktop under HOME if it is a
// folder, then HOME itself. Without HOME there is no answer, and no error is recorded.
bool DesktopFolder(std::string* out) {
  std::string folder = Env("XDG_DESKTOP_DIR");
  if (folder.empty()) {
    const std::string home = Env("HOME");
    if (home.empty()) return false;
    folder = IsFolder(home + "/Desktop") ? home + "/Desktop" : home;
  }
  *out = WithSlash(folder);
  return true;
}

bool CurrentFolder(std::string* out) {
  std::string buffer(512, '\0');
  for (;;) {
    if (getcwd(&buffer[0], buffer.size())) break;
    // ERANGE means that the path and its terminator did not fit; the buffer then doubles from 512
    // to 1024 and so on. Other errors end the search.
    if (errno != ERANGE) {
      RecordFileError(errno, nullptr);
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  *out = WithSlash(buffer);
  return true;
}

// The host program's file (not this library's).
bool ProgramPath(std::string* out) {
  std::string buffer(512, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size());
    if (n < 0) {
      RecordFileError(errno, nullptr);
      return false;
    }
    // readlink adds no terminator and cuts a long path silently. A result that fills the buffer
    // may be cut, so a path of exactly 512 bytes is read again with 1024.
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      *out = buffer;
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool NeedsQuotes(const std::string& arg) {
  return arg.empty() || arg.find_first_of(" \t\"") != std::string::npos;
}

// For the arguments prog, a b and an empty one, the narrow form is prog "a b" "" with quotes where
// needed. The wide form drops the program name and the empty argument and adds no quotes, giving a
// b and a trailing blank.
std::string CommandLine(bool wide_form) {
  const TextItems args = ProcessArguments();
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i].text;
    if (wide_form) {
      if (i > 0 && !arg.empty()) line += arg + ' ';
      continue;
    }
    if (i > 0) line.push_back(' ');
    if (NeedsQuotes(arg)) {
      line.push_back('"');
      for (char c : arg) {
        if (c == '"') line.push_back('\\');
        line.push_back(c);
      }
      line.push_back('"');
    } else {
      line += arg;
    }
  }
  return line;
}

template <class C>
C* NewSystemText(u32 code) {
  ClearErrorSlot();
  try {
    std::string text;
    if (!SystemText(code, sizeof(C) == 2, &text)) return nullptr;
    if constexpr (sizeof(C) == 2) {
      return NewTextCopyW(nullptr, FromPlatform(text));
    } else {
      return NewTextCopyA(nullptr, text);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <class C>
C* NewEnvironmentValue(const C* name) {
  ClearErrorSlot();
  try {
    const std::string key = ToPlatform(name);
    if (key.empty()) return nullptr;
    // The value is copied at once, because a later setenv or unsetenv may invalidate the pointer
    // getenv returns. An unset variable gives null without an error in the slot.
    const char* value = std::getenv(key.c_str());
    if (!value) return nullptr;
    if constexpr (sizeof(C) == 2) {
      return NewTextCopyW(nullptr, FromPlatform(value));
    } else {
      return NewTextCopyA(nullptr, std::string(value));
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A null value removes the variable, while an empty one sets it to an empty text. setenv and
// unsetenv refuse an empty name or one containing '=' with EINVAL, which is recorded.
template <class C>
bool SetEnvironmentValue(const C* name, const C* value) {
  ClearErrorSlot();
  try {
    const std::string key = ToPlatform(name);
    const int rc =
        value ? setenv(key.c_str(), ToPlatform(value).c_str(), 1) : unsetenv(key.c_str());
    if (rc != 0) RecordPlatformCode(errno);
    return rc == 0;
  } catch (const std::bad_alloc&) {
    RecordPlatformCode(ENOMEM);
    return false;
  }
}

template <class C>
StatusCode CreateFolder(const C* path) {
  ClearErrorSlot();
  try {
    const std::string p = PlatformPath(path);
    if (p.empty()) return RecordFileError(ENOENT, nullptr);
    // Only the last folder of the path is made, so its parents must exist; one that already exists
    // fails with EEXIST. The process's umask reduces the 0777.
    if (mkdir(p.c_str(), 0777) != 0) return RecordFileError(errno, p.c_str());
    return ZQ_OK;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace

TextItems ProcessArguments() {
  TextItems args;
  const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return args;
  std::string all;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // A read cut short by a signal is repeated; another error ends the loop and keeps what was
    // read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  size_t start = 0;
  while (start < all.size()) {
    // A zero byte ends each argument, so two in a row stand for an empty one. If the last
    // terminator is missing, the rest of the text is taken and the loop stops.
    const size_t end = all.find('\0', start);
    args.push_back({all.substr(start, end - start)});
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return args;
}

bool SystemText(u32 code, bool wide_command_line, std::string* out) {
  switch (code) {
    case kTextDesktopFolder:
      return DesktopFolder(out);
    case kTextTemporaryFolder: {
      const std::string tmp = Env("TMPDIR");
      *out = WithSlash(tmp.empty() ? std::string("/tmp") : tmp);
      return true;
    }
    case kTextCurrentFolder:
      return CurrentFolder(out);
    case kTextProgramPath:
    case kTextProgramFolder:
    case kTextProgramFileName:
    case kTextProgramName: {
      std::string path;
      if (!ProgramPath(&path)) return false;
      if (code == kTextProgramPath) {
        *out = path;
        return true;
      }
      // For /usr/bin/tool.x the folder is "/usr/bin/", the file name "tool.x" and the name "tool".
      const u32 fraction = code == kTextProgramFolder     ? ZQ_PATH_FOLDER
                           : code == kTextProgramFileName ? ZQ_PATH_CLEAN_NAME
                                                          : ZQ_PATH_BASE_NAME;
      return PathFraction(path, fraction, out);
    }
    case kTextCommandLine:
      *out = CommandLine(wide_command_line);
      return true;
    default:  // 1 and 2, the Windows and system folders, have no counterpart here
      return false;
  }
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API wchar* OsStringNewCopy(u32 code) { return NewSystemText<wchar>(code); }
extern "C" QUOR_API char* OsStringNewCopyA(u32 code) { return NewSystemText<char>(code); }

extern "C" QUOR_API wchar* OsEnvironmentVariableNewCopy(const wchar* name) {
  return NewEnvironmentValue(name);
}
extern "C" QUOR_API char* OsEnvironmentVariableNewCopyA(const char* name) {
  return NewEnvironmentValue(name);
}

extern "C" QUOR_API bool OsSetEnvironmentVariable(const wchar* name, const wchar* value) {
  return SetEnvironmentValue(name, value);
}
extern "C" QUOR_API bool OsSetEnvironmentVariableA(const char* name, const char* value) {
  return SetEnvironmentValue(name, value);
}

extern "C" QUOR_API StatusCode OsCreateFolder(const wchar* path) { return CreateFolder(path); }
extern "C" QUOR_API StatusCode OsCreateFolderA(const char* path) { return CreateFolder(path); }
