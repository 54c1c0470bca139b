/*
 * Sends message boxes, file and folder dialogs, clipboard access, shell opening, event pumping and
 * screen queries to hooks supplied by a host program. ZqSetHostServices copies the host's record
 * into a global, and the Host functions look up their hook there at call time, passing the
 * record's context first. Without a hook, questions go to the terminal through AskConsoleLine, the
 * clipboard is a string inside the process, and opening a target launches xdg-open. Event pumping
 * and screen size have no fallback and answer 0 or false.
 */
#include "runtime/platform/host_services.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quor/status.h"

extern char** environ;

namespace quor {

namespace {

ZqHostServices g_services{};  // size 0: nothing installed
std::string g_clipboard;      // the fallback clipboard
bool g_clipboard_set = false;

// The hook of a field when the host's record is large enough to hold it and it is set.
template <class F>
F Hook(F ZqHostServices::*field, size_t offset) {
  // The test is on the end of the field, so a hook that a shorter record does not fully contain
  // counts as absent, and with size 0 they all do.
  if (g_services.size < offset + sizeof(F)) return nullptr;
  return g_services.*field;
}
#define QUOR_HOOK(name) Hook(&ZqHostServices::name, offsetof(ZqHostServices, name))

// Takes a malloc'd string from a hook.
bool TakeHostString(char* s, std::string* out) {
  // s is freed here even when out is null; a null s means no answer and leaves *out untouched.
  if (!s) return false;
  if (out) *out = s;
  std::free(s);
  return true;
}

// Reads one line from standard input without the stdio buffer (so nothing is read ahead).
bool ReadConsoleLine(std::string* line) {
  line->clear();
  char c;
  for (;;) {
    const ssize_t n = read(0, &c, 1);
    // End of input or a read error still accepts text already collected; a bare newline, by
    // contrast, succeeds with an empty line.
    if (n <= 0) return !line->empty();
    if (c == '\n') return true;
    if (c != '\r') line->push_back(c);
  }
}

bool AskConsoleLine(const std::string& prompt, std::string* answer) {
  // Checked before printing, so a program with redirected input neither blocks here nor eats bytes
  // meant for something else.
  if (!ConsoleCanAsk()) return false;
  std::fprintf(stderr, "%s", prompt.c_str());
  std::fflush(stderr);
  return ReadConsoleLine(answer);
}

const char* KindLabel(u32 kind) {
  switch (kind) {
    case ZQ_MESSAGE_WARNING:
      return "Warning";
    case ZQ_MESSAGE_ERROR:
      return "Error";
    case ZQ_MESSAGE_YES_NO:
    case ZQ_MESSAGE_YES_NO_CANCEL:
      return "Question";
    default:
      return "Information";
  }
}

i32 ConsoleMessageBox(u32 kind, const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "[%s] %s\n%s\n", KindLabel(kind), caption.c_str(), text.c_str());
  // Depends on the numbering of the kinds: those below ZQ_MESSAGE_YES_NO only inform, so they
  // answer 1 without waiting.
  if (kind < ZQ_MESSAGE_YES_NO) return 1;
  const bool cancel = kind == ZQ_MESSAGE_YES_NO_CANCEL;
  std::string answer;
  if (!AskConsoleLine(cancel ? "(y)es, (n)o or (c)ancel? " : "(y)es or (n)o? ", &answer)) return -1;
  // Only the first letter counts: "Yes" gives 1 and "nope" gives 0, while an empty line or other
  // text gives -1, even for the box that offers no cancel.
  if (!answer.empty() && (answer[0] == 'y' || answer[0] == 'Y')) return 1;
  if (!answer.empty() && (answer[0] == 'n' || answer[0] == 'N')) return 0;
  return -1;
}

// Launches xdg-open for target, detached: an intermediate child spawns it and exits at once,
// so no zombie is left and the caller learns whether the launch itself worked.
StatusCode LaunchDetached(const std::string& target) {
  const pid_t child = fork();
  if (child < 0) return ZQ_SHELL_COMMAND_ERROR;
  if (child == 0) {
    // A session of its own keeps the opened program from receiving the terminal's signals, such as
    // Ctrl-C, meant for the caller.
    setsid();
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    pid_t grandchild;
    const int rc = posix_spawnp(&grandchild, "xdg-open", nullptr, nullptr, argv, environ);
    // _exit skips exit handlers and stdio flushing, which would otherwise write the parent's
    // buffered output a second time.
    _exit(rc == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // ZQ_OK says that xdg-open was started, not that it managed to open target.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ZQ_OK : ZQ_SHELL_COMMAND_ERROR;
}

}  // namespace

bool ConsoleCanAsk() { return isatty(0) && isatty(2); }

i32 HostMessageBox(u32 kind, const std::string& text, const std::string& caption) {
  if (kind > ZQ_MESSAGE_YES_NO_CANCEL) return -1;
  if (auto hook = QUOR_HOOK(message_box))
    return hook(g_services.context, kind, text.c_str(), caption.c_str());
  return ConsoleMessageBox(kind, text, caption);
}

bool HostFileDialog(const FileDialogRequest& request, std::string* result, u32* flags_out) {
  // Set before anything can fail, so the caller has defined flags after a cancel too; the console
  // path yields one path, hence the cleared bit.
  if (flags_out) *flags_out = request.flags & ~ZQ_DIALOG_SEVERAL_CHOSEN;
  if (auto hook = QUOR_HOOK(file_dialog)) {
    const std::string filter = request.filter.empty() ? "All:|*.*|" : request.filter;
    // The record borrows its texts from request and filter, so its pointers hold only during the
    // hook call.
    const ZqFileDialogRequest r{request.flags, request.title.c_str(),
                                request.initial_folder.c_str(), request.default_extension.c_str(),
                                filter.c_str()};
    u32 flags = r.flags;
    char* chosen = hook(g_services.context, &r, &flags);
    if (!chosen) return false;
    if (flags & ZQ_DIALOG_SEVERAL_CHOSEN) {
      // A block of zero-separated texts ended by two zeros.
      size_t n = 0;
      while (chosen[n] || chosen[n + 1]) ++n;
      // Both closing zeros are kept: for "a", 0, "b", 0, 0 the loop stops at n = 3 and 5 bytes are
      // stored.
      if (result) result->assign(chosen, n + 2);
      std::free(chosen);
    } else {
      TakeHostString(chosen, result);
    }
    if (flags_out) *flags_out = flags;
    return true;
  }
  std::string prompt = request.title.empty() ? std::string("File") : request.title;
  if (!request.initial_folder.empty()) prompt += " [" + request.initial_folder + "]";
  prompt += ": ";
  std::string answer;
  // An empty answer counts as a cancel. The answer is returned as typed, without being joined to
  // the folder shown in the prompt.
  if (!AskConsoleLine(prompt, &answer) || answer.empty()) return false;
  if (result) *result = answer;
  return true;
}

bool HostFolderDialog(const std::string& title, std::string* folder) {
  if (auto hook = QUOR_HOOK(folder_dialog))
    return TakeHostString(hook(g_services.context, title.c_str()), folder);
  std::string answer;
  if (!AskConsoleLine((title.empty() ? std::string("Folder") : title) + ": ", &answer) ||
      answer.empty())
    return false;
  if (folder) *folder = answer;
  return true;
}

StatusCode HostClipboardSet(const std::string& text) {
  if (auto hook = QUOR_HOOK(clipboard_set)) return hook(g_services.context, text.c_str());
  g_clipboard = text;
  // Tells a clipboard holding an empty text from one that was never set.
  g_clipboard_set = true;
  return ZQ_OK;
}

bool HostClipboardGet(std::string* text) {
  if (auto hook = QUOR_HOOK(clipboard_get)) return TakeHostString(hook(g_services.context), text);
  if (!g_clipboard_set) return false;
  if (text) *text = g_clipboard;
  return true;
}

StatusCode HostShellOpen(const std::string& target) {
  if (auto hook = QUOR_HOOK(shell_open)) return hook(g_services.context, target.c_str());
  return LaunchDetached(target);
}

u32 HostPumpEvents() {
  if (auto hook = QUOR_HOOK(pump_events)) return hook(g_services.context);
  return 0;
}

bool HostScreenSize(u32* width, u32* height) {
  u32 w = 0, h = 0;
  auto hook = QUOR_HOOK(screen_size);
  // The hook writes to locals, so a failure leaves the caller's width and height as they were.
  if (!hook || hook(g_services.context, &w, &h) == 0) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode ZqSetHostServices(const ZqHostServices* services) {
  if (!services) {
    g_services = ZqHostServices{};
    return ZQ_OK;
  }
  // The record must at least hold its size and context; a host built against a smaller
  // record leaves the later hooks unset, a larger one has its extra fields ignored.
  if (services->size < offsetof(ZqHostServices, message_box)) return ZQ_ILLEGAL_ARGUMENT;
  // Bytes past the host's size stay zero, so those hooks read as null. The host may discard its
  // record after the call, but what context points to must stay valid while the hooks are
  // installed.
  ZqHostServices copy{};
  std::memcpy(&copy, services, services->size < sizeof copy ? services->size : sizeof copy);
  copy.size = services->size < sizeof copy ? services->size : sizeof copy;
  g_services = copy;
  return ZQ_OK;
}
