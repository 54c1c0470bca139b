#include "gui/shell/desktop_opener.h"

#include <FL/Fl.H>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "gui/shell/gui_state.h"

extern char** environ;

namespace quor::gui {

namespace {

constexpr double kCollectInterval = 0.2;  // seconds between looks at the running openers

struct RunningOpener {
  pid_t pid;
  std::string target;
};

std::vector<RunningOpener>& Running() {
  static std::vector<RunningOpener> running;
  return running;
}

// The alert of an opener that failed to open target, for the reason given.
std::string OpenerFailure(const std::string& target, const std::string& reason) {
  return std::string("The desktop opener ") + kDesktopOpener + " could not open\n" + target +
         "\n(" + reason + ")";
}

// The exit statuses of xdg-open, as its manual gives them.
std::string EndReason(int status) {
  if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
  static const char* const kMeaning[] = {
      nullptr,
      "error in its command line",
      "the file does not exist",
      "a tool it needs could not be found",
      "the action failed",
  };
  const int code = WEXITSTATUS(status);
  std::string reason = "exit status " + std::to_string(code);
  if (code > 0 && code < static_cast<int>(std::size(kMeaning)))
    reason += ": " + std::string(kMeaning[code]);
  return reason;
}

void CollectOpeners(void*) {
  std::vector<std::string> failures;
  std::vector<RunningOpener>& running = Running();
  for (size_t k = 0; k < running.size();) {
    int status = 0;
    const pid_t ended = waitpid(running[k].pid, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) {
      ++k;
      continue;
    }
    // One collected elsewhere (ECHILD) is dropped: how it ended is not known.
    if (ended == running[k].pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      failures.push_back(OpenerFailure(running[k].target, EndReason(status)));
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
  }
  if (!running.empty()) Fl::repeat_timeout(kCollectInterval, CollectOpeners);
  // Boxes last: a box runs the event loop, in which this timer may come again.
  for (const std::string& failure : failures) ShowMessage(ZQ_MESSAGE_WARNING, failure);
}

}  // namespace

StatusCode OpenWithDesktop(void*, const char* target) {
  const std::string what = target ? target : "";
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(kDesktopOpener), const_cast<char*>(what.c_str()), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, kDesktopOpener, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    ShowMessage(ZQ_MESSAGE_WARNING, OpenerFailure(what, std::string("it could not be started: ") +
                                                            std::strerror(error)));
    return ZQ_SHELL_COMMAND_ERROR;
  }
  Running().push_back({pid, what});
  if (!Fl::has_timeout(CollectOpeners)) Fl::add_timeout(kCollectInterval, CollectOpeners);
  return ZQ_OK;
}

size_t RunningDesktopOpeners() { return Running().size(); }

}  // namespace quor::gui
