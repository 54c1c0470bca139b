// Shared pieces of the file layer tests: wide paths, the error slot and a child process that
// runs as the unprivileged user.
#ifndef QUOR_TESTS_RUNTIME_FILE_LAYER_SUPPORT_H
#define QUOR_TESTS_RUNTIME_FILE_LAYER_SUPPORT_H

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "quor/files.h"
#include "runtime/platform/os_error.h"

namespace file_test {

// Bytes widened one unit per byte as signed bytes, the way found names come back.
inline std::u16string Wide(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) out.push_back(static_cast<char16_t>(static_cast<i16>(static_cast<i8>(c))));
  return out;
}

inline mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Exit code of a child that could not become the unprivileged user.
constexpr int kCannotDropPrivileges = 250;

// Runs body in a child process as user and group 65534; answers the status body returned (its
// exit code), or kCannotDropPrivileges.
inline int RunAsNobody(const std::function<u32()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
      _exit(kCannotDropPrivileges);
    _exit(static_cast<int>(body() & 0xFF));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

#define SKIP_UNLESS_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to the unprivileged user 65534"

}  // namespace file_test

#endif
