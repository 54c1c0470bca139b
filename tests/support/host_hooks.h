// A test host: installs hooks that record every call and answer from scripted replies, so no
// test shows a box, opens a dialog or launches a program.
#ifndef QUOR_TEST_HOST_HOOKS_H
#define QUOR_TEST_HOST_HOOKS_H

#include <deque>
#include <string>
#include <vector>

#include "quor/host_services.h"
#include "quor/status.h"

namespace quor_test {

struct MessageCall {
  u32 kind;
  std::string text;
  std::string caption;
};

struct DialogCall {
  u32 flags;
  std::string title, initial_folder, default_extension, filter;
};

class RecordingHost {
 public:
  // Installs the hooks; the destructor removes them.
  RecordingHost();
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  std::vector<MessageCall> messages;
  std::deque<i32> message_answers;  // answered in order; 1 when empty

  std::vector<DialogCall> file_dialogs;
  // Paths answered in order; an empty string cancels; cancel when none is left.
  std::deque<std::string> file_answers;
  u32 file_answer_flags = 0;  // ORed into the flags returned with each answer

  std::vector<std::string> folder_dialogs;
  std::deque<std::string> folder_answers;

  std::string clipboard;
  bool clipboard_full = false;

  std::vector<std::string> shell_opens;
  StatusCode shell_answer = ZQ_OK;

  u32 pumps = 0;

  // The record installed, for a host program that also answers its own boxes through it.
  ZqHostServices services{};
};

}  // namespace quor_test

#endif
