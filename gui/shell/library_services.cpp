/*
 * Puts wrappers between the library and the host's boxes, and keeps a stack with one frame for
 * each command in progress. The wrappers mark every open frame when a message is shown or a file
 * dialog is cancelled. When a command ends, its frame moves to LastEndedFrame, where
 * FailureAlreadyAnswered reads it; starts and ends must therefore pair up, and the end must come
 * before the question.
 */
#include "gui/shell/library_services.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "gui/shell/gui_state.h"

namespace quor::gui {

namespace {

// What happened inside one command's frame.
struct CommandFrame {
  bool dialogCancelled = false;
  bool libraryMessageShown = false;
};

std::vector<CommandFrame>& OpenFrames() {
  static std::vector<CommandFrame> frames;
  return frames;
}

CommandFrame& LastEndedFrame() {
  static CommandFrame frame;
  return frame;
}

// A command fails because of what happened inside the commands around it too.
template <class Mark>
void MarkOpenFrames(Mark mark) {
  for (CommandFrame& frame : OpenFrames()) mark(frame);
}

bool FileExists(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0;
}

// A save dialog the library shows without asking to overwrite is for a new file: the writers
// behind it refuse a file that exists.
bool WantsNewFile(const ZqFileDialogRequest* request) {
  return request && (request->flags & ZQ_DIALOG_SAVE) &&
         !(request->flags & ZQ_DIALOG_OVERWRITE_PROMPT);
}

i32 WatchedMessageBox(void*, u32 kind, const char* text, const char* caption) {
  const ZqHostServices& host = Gui().services;
  MarkOpenFrames([](CommandFrame& f) { f.libraryMessageShown = true; });
  return host.message_box(host.context, kind, text, caption);
}

char* WatchedFileDialog(void*, const ZqFileDialogRequest* request, u32* flags_out) {
  const ZqHostServices& host = Gui().services;
  for (;;) {
    char* chosen = host.file_dialog(host.context, request, flags_out);
    if (!chosen) {
      MarkOpenFrames([](CommandFrame& f) { f.dialogCancelled = true; });
      return nullptr;
    }
    const bool several = flags_out && (*flags_out & ZQ_DIALOG_SEVERAL_CHOSEN);
    // The dialog comes up again until the user cancels or gives a free name. An answer with
    // several files is passed on without the check.
    if (several || !WantsNewFile(request) || !FileExists(chosen)) return chosen;
    const std::string message = ExistingFileMessage(chosen);
    // The refused name never reaches the library, so it is freed here, after the message has been
    // built from it.
    std::free(chosen);
    ShowMessage(ZQ_MESSAGE_WARNING, message);
  }
}

}  // namespace

std::string ExistingFileMessage(const std::string& path) {
  return "The file already exists:\n" + path + "\nPlease choose a new name.";
}

void InstallLibraryServices() {
  // GuiState keeps the host's own functions, which the wrappers call; storing the wrappers there
  // would make them call themselves. A service the host lacks stays null.
  ZqHostServices services = Gui().services;
  if (services.message_box) services.message_box = WatchedMessageBox;
  if (services.file_dialog) services.file_dialog = WatchedFileDialog;
  ZqSetHostServices(&services);
  OpenFrames().clear();
  LastEndedFrame() = CommandFrame{};
}

void OnCommandStarts() { OpenFrames().emplace_back(); }

void OnCommandEnded() {
  auto& frames = OpenFrames();
  if (frames.empty()) return;
  LastEndedFrame() = frames.back();
  frames.pop_back();
}

bool FailureAlreadyAnswered() {
  const CommandFrame& frame = LastEndedFrame();
  return frame.dialogCancelled || frame.libraryMessageShown;
}

}  // namespace quor::gui
