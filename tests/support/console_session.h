// Runs console code in a child process whose standard input, output and error are a
// pseudo-terminal made here (80 columns, 24 rows), pipes, /dev/null or closed. The parent
// types into the terminal and reads what the child shows; a watchdog alarm in the child and
// time-outs in the parent make a hang fail the test instead of blocking it.
#ifndef QUOR_TEST_CONSOLE_SESSION_H
#define QUOR_TEST_CONSOLE_SESSION_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace quor_test {

enum class ConsoleInput { kTerminal, kPipe, kDevNull, kClosed };

// The watchdogs that end a hung session, far beyond what any step takes on a loaded machine: the
// parent waits this long for a text or for the child to end, and the child's alarm ends it after
// both have given up.
constexpr int kShownWithinMs = 120000;
constexpr int kEndedWithinMs = 150000;
constexpr unsigned kChildWatchdogSeconds = 180;

constexpr unsigned short kScreenColumns = 80;
constexpr unsigned short kScreenRows = 24;

// Inside the child: a line for the parent (results the child computed).
void Report(const std::string& text);

struct ConsoleRun {
  bool exited = false;  // ended by _exit (else killed by a signal)
  int exit_code = -1;
  int signal = 0;
  std::string output;  // everything shown, CR of the terminal's line ends removed
  std::string report;  // the child's Report lines
};

class ConsoleSession {
 public:
  // body runs in the child; its result is the child's exit code. For kPipe, pipe_input is
  // all of standard input (then closed).
  ConsoleSession(ConsoleInput input, std::function<int()> body,
                 const std::string& pipe_input = std::string());
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Reads output until text appears after what earlier waits matched; false on time-out.
  bool WaitFor(const std::string& text, int timeout_ms = kShownWithinMs);
  // Types into the terminal.
  void Type(const std::string& bytes);
  // Reads to the end and collects the child (killing it when it outlives the time-out).
  ConsoleRun Finish(int timeout_ms = kEndedWithinMs);

  int terminal() const { return master_; }
  pid_t child() const { return child_; }
  const std::string& output() const { return output_; }

 private:
  bool ReadSome(int timeout_ms);  // false at the end of output or on time-out

  pid_t child_ = -1;
  int master_ = -1;  // terminal master, or the read end of the output pipe
  int report_ = -1;
  std::string output_;
  size_t matched_ = 0;
  bool ended_ = false;
};

// What a terminal session waits to see before it types (nothing for an empty text).
struct SessionStep {
  std::string wait;
  std::string type;
};
// Plays the steps in order; fails at the first text that is never shown.
::testing::AssertionResult Play(ConsoleSession& session, const std::vector<SessionStep>& steps);

// Runs body with standard input as given and returns what it showed.
ConsoleRun RunConsole(ConsoleInput input, std::function<int()> body,
                      const std::string& pipe_input = std::string());

// What body shows with standard input from /dev/null (output a pipe: no colours).
std::string Shown(const std::function<void()>& body);

// The number of descriptors this process has open, to see that a call leaves none behind.
int OpenDescriptors();

}  // namespace quor_test

#endif
