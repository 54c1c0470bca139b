#include "gui/shell/config_writes.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/recent_files.h"
#include "quor/app.h"
#include "quor/status.h"

namespace quor::gui {

namespace {

using Clock = std::chrono::steady_clock;

// How soon a write the file was busy for is tried again once the library gave up on it. The
// library's own wait sees the file free the moment it is let go, and the next try begins at
// once: this pause only keeps a wait made short from trying without end.
constexpr auto kRetryPause = std::chrono::milliseconds(100);

// What the interface's thread and the writer share, under the mutex.
struct Writer {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<ConfigWrite> waiting;  // in order; the first is being sent or met a busy file
  bool busy = false;  // the first waiting write met a busy file: it is tried again and again
  Clock::time_point retry_at;  // when a busy write is tried again
  bool ending = false;
  bool last_try = false;     // ending: one more try of a busy write is due
  std::vector<u32> answers;  // not shown yet
  std::thread thread;
  int wake[2] = {-1, -1};  // the writer's byte here brings the interface's thread to show them
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

u32 SendWrite(CommandEntry entry, ZqApp* app, const ConfigWrite& write) {
  if (write.code == ZQ_CMD_ADD_RECENT_FILE)
    return SendRecentFile(entry, app, write.type, write.text);
  app->argument = write.code == ZQ_CMD_CLEAR_RECENT_FILES
                      ? 0
                      : static_cast<u64>(reinterpret_cast<uintptr_t>(write.text.c_str()));
  entry(write.code, app);
  return app->status;
}

// Whether the writer has something to do now: a write to send, a busy one whose pause is over,
// or the end. Else it sleeps until one comes or the pause ends.
bool WriterDue(Writer& w, std::unique_lock<std::mutex>& lock) {
  if (w.ending) return true;
  if (w.waiting.empty()) {
    w.changed.wait(lock);
    return false;
  }
  if (!w.busy || Clock::now() >= w.retry_at) return true;
  w.changed.wait_until(lock, w.retry_at);
  return false;
}

void RunWriter(CommandEntry entry) {
  Writer& w = TheWriter();
  ZqApp* app = entry(ZQ_CMD_CREATE, nullptr);
  if (app) {
    app->hostCallback = AnswerHostName;
    app->flags |= ZQ_APP_QUIET;
  }
  std::unique_lock<std::mutex> lock(w.mutex);
  for (;;) {
    while (!WriterDue(w, lock)) {
    }
    if (w.waiting.empty()) break;                  // ending, all sent
    if (w.ending && w.busy && !w.last_try) break;  // the file stayed busy through the last try
    w.last_try = false;
    const ConfigWrite next = w.waiting.front();
    lock.unlock();
    const u32 status = app ? SendWrite(entry, app, next) : u32{ZQ_MISSING_ARGUMENTS};
    lock.lock();
    const bool still_busy = w.busy && status == ZQ_FILE_SHARING_ERROR;
    w.busy = status == ZQ_FILE_SHARING_ERROR;
    if (w.busy)
      w.retry_at = Clock::now() + kRetryPause;
    else
      w.waiting.pop_front();
    // A busy file tried again tells nothing new.
    if (!still_busy) {
      w.answers.push_back(status);
      const char byte = 0;
      if (write(w.wake[1], &byte, 1) < 0) {
        // A full pipe already holds a byte that brings the answers.
      }
    }
    w.changed.notify_all();
  }
  lock.unlock();
  if (app) entry(ZQ_CMD_DESTROY, app);
}

// Shows what the writes answered, in the interface's thread; without the busy answers when the
// caller says more of those writes.
void ShowAnswers(bool busy_said = false) {
  Writer& w = TheWriter();
  std::vector<u32> answers;
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    answers.swap(w.answers);
  }
  for (const u32 status : answers)
    if (!busy_said || status != ZQ_FILE_SHARING_ERROR) ShowConfigWriteStatus(status);
}

void OnWriterAnswered(int fd, void*) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  ShowAnswers();
}

// Starts the writer when none runs; false when it cannot be started.
bool StartWriter() {
  Writer& w = TheWriter();
  if (w.thread.joinable()) return true;
  if (w.wake[0] < 0) {
    if (pipe2(w.wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    Fl::add_fd(w.wake[0], FL_READ, OnWriterAnswered);
  }
  w.ending = false;
  w.last_try = false;
  w.busy = false;
  w.thread = std::thread(RunWriter, Gui().entry ? Gui().entry : LibCommand);
  return true;
}

}  // namespace

u32 AnswerHostName(u32 code, ZqApp* app) {
  if (code == ZQ_NOTE_HOST_NAME)
    app->result = static_cast<u64>(reinterpret_cast<uintptr_t>(kHostName));
  return 0;
}

void QueueConfigWrite(ConfigWrite write) {
  Writer& w = TheWriter();
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.waiting.push_back(std::move(write));
    w.busy = false;  // the waiting ones are tried again first
  }
  if (!StartWriter()) {
    ShowConfigWriteStatus(ZQ_FILE_SYSTEM_ERROR);
    return;
  }
  w.changed.notify_all();
}

std::optional<std::string> PendingConfigText(u32 code) {
  Writer& w = TheWriter();
  const std::lock_guard<std::mutex> lock(w.mutex);
  for (auto k = w.waiting.rbegin(); k != w.waiting.rend(); ++k)
    if (k->code == code) return k->text;
  return std::nullopt;
}

void FinishConfigWrites() {
  Writer& w = TheWriter();
  {
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&w] { return !w.thread.joinable() || w.waiting.empty() || w.busy; });
  }
  ShowAnswers();
}

void EndConfigWrites() {
  Writer& w = TheWriter();
  if (!w.thread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.ending = true;
    // A busy write gets one more try that begins now (one being tried may have given up before
    // the file became free).
    w.last_try = true;
  }
  w.changed.notify_all();
  w.thread.join();
  std::vector<ConfigWrite> unsent;
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    unsent.assign(w.waiting.begin(), w.waiting.end());
    w.waiting.clear();
    w.busy = false;
  }
  ShowAnswers(!unsent.empty());
  if (!unsent.empty()) {
    fl_beep();
    ShowMessage(ZQ_MESSAGE_WARNING, std::string(kConfigUnsavedMessage) + UnsavedChanges(unsent));
  }
}

std::string UnsavedChanges(const std::vector<ConfigWrite>& writes) {
  std::string lines;
  bool setup = false, script = false;
  for (const ConfigWrite& write : writes) {
    if (write.code == ZQ_CMD_ADD_RECENT_FILE) {
      lines += "- the recent file " + write.text + "\n";
    } else if (write.code == ZQ_CMD_CLEAR_RECENT_FILES) {
      lines += "- clearing the recent files\n";
    } else if (write.code == ZQ_CMD_WRITE_SETUP_TEXT && !setup) {
      lines += "- the setup\n";
      setup = true;
    } else if (write.code == ZQ_CMD_WRITE_USER_SCRIPT && !script) {
      lines += "- your script\n";
      script = true;
    }
  }
  return lines;
}

}  // namespace quor::gui
