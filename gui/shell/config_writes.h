// The program's writes of the configuration file (its recent files, setup text and user's
// script), sent by a thread of their own through an application object of its own, so that the
// interface never waits for the file: while another program holds the file's lock, the window
// repaints and takes clicks. A write the library gave up on because the file stayed busy is kept,
// with every write after it, and the writer tries it again and again, so that they all reach the
// file in order as soon as the other program lets go (the writer may wait as long as the program
// runs: nothing waits for it), and the file ends as the session showed it. A program that quits
// while the file stays busy says which changes are not saved.
#ifndef QUOR_GUI_CONFIG_WRITES_H
#define QUOR_GUI_CONFIG_WRITES_H

#include <optional>
#include <string>
#include <vector>

#include "quor/app.h"

namespace quor::gui {

// The host name the program answers (ZQ_NOTE_HOST_NAME): the configuration file is named after
// it, so WinQuor and WinQuorRecent write one file.
constexpr char16_t kHostName[] = u"WinQuor";
// A host callback that answers only the host name, for application objects that only write the
// configuration file.
u32 AnswerHostName(u32 code, ZqApp* app);

// One write: ZQ_CMD_ADD_RECENT_FILE (text the path, type its source type),
// ZQ_CMD_CLEAR_RECENT_FILES, ZQ_CMD_WRITE_SETUP_TEXT or ZQ_CMD_WRITE_USER_SCRIPT (text).
struct ConfigWrite {
  u32 code;
  std::string text;
  u32 type = 0;
};

// Hands the write to the writer, after those still waiting to be sent, and lets the writer try
// the waiting ones again at once; never waits. What the writes answer is shown when they have
// been sent (a busy file said once, and again only after a write has gone through; other
// failures with the library's message).
void QueueConfigWrite(ConfigWrite write);
// The text of the newest write of code (ZQ_CMD_WRITE_SETUP_TEXT or ZQ_CMD_WRITE_USER_SCRIPT) that
// has not reached the file yet: what the session shows, newer than the file.
std::optional<std::string> PendingConfigText(u32 code);
// Waits until the writer has sent all it can (every write, or up to one the file is busy for)
// and shows what they answered.
void FinishConfigWrites();
// At the exit: the writes still waiting get one more try, the writer ends and what they answered
// is shown; when the file stayed busy, the program says which changes are not saved (they are
// dropped). A later write starts a new writer.
void EndConfigWrites();
// The lines naming the changes that the writes would have made, one a line, each begun with
// "- ": the recent files added (by path) or cleared, the setup, the user's script (each once).
std::string UnsavedChanges(const std::vector<ConfigWrite>& writes);

}  // namespace quor::gui

#endif
