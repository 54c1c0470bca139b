#include "gui/shell/config_writes.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <unistd.h>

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

// What the interface's thread and the writer share, under the mutex.
struct Writer {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<ConfigWrite> waiting;  // in order; the first is being sent or met a busy file
  bool sending = false;
  bool busy = false;  // the first waiting write met a busy file: sent again when asked
  bool ending = false;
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

void RunWriter(CommandEntry entry) {
  Writer& w = TheWriter();
  ZqApp* app = entry(ZQ_CMD_CREATE, nullptr);
  if (app) {
    app->hostCallback = AnswerHostName;
    app->flags |= ZQ_APP_QUIET;
  }
  std::unique_lock<std::mutex> lock(w.mutex);
  for (;;) {
    w.changed.wait(lock, [&w] { return w.ending || (!w.waiting.empty() && !w.busy); });
    if (w.waiting.empty() || w.busy) break;  // ending, with nothing more it may send
    const ConfigWrite next = w.waiting.front();
    w.sending = true;
    lock.unlock();
    const u32 status = app ? SendWrite(entry, app, next) : u32{ZQ_MISSING_ARGUMENTS};
    lock.lock();
    w.sending = false;
    w.busy = status == ZQ_FILE_SHARING_ERROR;
    if (!w.busy) w.waiting.pop_front();
    w.answers.push_back(status);
    const char byte = 0;
    if (write(w.wake[1], &byte, 1) < 0) {
      // A full pipe already holds a byte that brings the answers.
    }
    w.changed.notify_all();
  }
  lock.unlock();
  if (app) entry(ZQ_CMD_DESTROY, app);
}

// Shows what the writes answered, in the interface's thread.
void ShowAnswers() {
  Writer& w = TheWriter();
  std::vector<u32> answers;
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    answers.swap(w.answers);
  }
  for (const u32 status : answers) ShowConfigWriteStatus(status);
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
    w.changed.wait(lock, [&w] {
      return !w.thread.joinable() || (!w.sending && (w.waiting.empty() || w.busy));
    });
  }
  ShowAnswers();
}

void EndConfigWrites() {
  Writer& w = TheWriter();
  if (!w.thread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.ending = true;
    w.busy = false;  // one more try of what waits
  }
  w.changed.notify_all();
  w.thread.join();
  {
    // What the file stayed busy for is not sent by this writer; a new one tries it again.
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.busy = !w.waiting.empty();
  }
  ShowAnswers();
}

}  // namespace quor::gui
