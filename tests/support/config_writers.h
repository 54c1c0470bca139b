// Writers that share one configuration file, for the tests of processes and of threads that
// write it at the same time. Each writer drives an application object of its own that answers
// the host name "WinQuor", as the desktop program and WinQuorRecent do, so all of them write the
// file "WinQuor.config" of the library's program folder.
#ifndef QUOR_TEST_CONFIG_WRITERS_H
#define QUOR_TEST_CONFIG_WRITERS_H

#include <optional>
#include <string>
#include <vector>

#include "quor/app.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor_test {

// What a writer writes: recent files "/data/<tag>_<i>.sdf" of DATA_SOURCE_STELAR
// (ZQ_CMD_ADD_RECENT_FILE), or user's scripts whose size changes by tens of kilobytes from one
// write to the next (ZQ_CMD_WRITE_USER_SCRIPT).
enum class ConfigWrites { kRecentFiles, kUserScript };

struct ConfigWriter {
  ConfigWrites writes;
  char tag;    // names the recent files
  u32 count;   // the writes made
  bool alone;  // the only writer of its section: each write must read back exactly as written
};

constexpr char kConfigFileName[] = "WinQuor.config";

// An application object of its own that answers the host name "WinQuor", for one thread at a
// time.
class WriterHost {
 public:
  WriterHost();
  ~WriterHost();
  WriterHost(const WriterHost&) = delete;
  WriterHost& operator=(const WriterHost&) = delete;

  bool Made() const { return app_ != nullptr; }
  // Places argument and sends code; answers the status.
  StatusCode Send(u32 code, const void* argument);
  // What a reader answers, nullopt for null; the text is released with ZQ_CMD_FREE_RESULT.
  std::optional<std::string> Read(u32 code);

 private:
  ZqApp* app_;
};

// Two writers at once, and the checked file's rewrite limit: with in_place it is 0, under which
// the checked file's own edits move a file's bytes in place, as for files above the limit. The
// configuration file is replaced whole all the same; the rounds show that no write depends on it.
struct ConfigRound {
  const char* label;
  bool in_place;
  std::vector<ConfigWriter> writers;
};

// Two writers of the recent files, and recent files beside a script, each edited both ways; each
// writer makes enough writes for the recent files to turn over, and for writes that start from a
// text the other writer is replacing to happen many times over when nothing keeps them apart.
std::vector<ConfigRound> ConfigRounds();

// The file every round starts from: the recent files hold one entry, "/data/start.sdf", and come
// first, so that an edit of them moves the whole script behind them; the script is one line.
std::string StartConfigText();

// Makes the writer's writes, each followed, for a writer alone in its section, by a read of that
// section. "" when every write answered ZQ_OK and read back; else the count of failures and the
// first few of them.
std::string RunConfigWriter(const ConfigWriter& writer);

// Checks the file's text after the writers, which started from StartConfigText(), have all
// finished: "" when it is what one sound write after another gives (the 20 newest recent files,
// each writer's newest ones in order; the last script written; nothing else); else what is wrong.
std::string CheckFinalConfig(const std::string& text, const std::vector<ConfigWriter>& writers);

}  // namespace quor_test

#endif
