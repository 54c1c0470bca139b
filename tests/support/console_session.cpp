/*
 * Runs a function in a forked child whose standard streams are a pseudo-terminal or pipes, and
 * collects what it prints, what it reports and how it ends. The constructor starts the child;
 * WaitFor and Type then hold a dialogue with it, and Finish collects it and returns the results.
 * Screen output gathers in output_ through ReadSome, while Report uses a separate pipe so that its
 * text never mixes with the screen.
 */
#include "support/console_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quor_test {

namespace {

// Set only in the child after the fork, so Report does nothing in the test process.
int g_report_fd = -1;

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Writes what it can: a child that ends without reading all its input closes the pipe, and the
// write then fails with EPIPE instead of raising SIGPIPE in the test process.
void WriteAll(int fd, const std::string& bytes) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous);
  // The signal setting belongs to the whole process; the destructor puts it back on each way out.
  struct RestoreSigpipe {
    const struct sigaction& previous;
    ~RestoreSigpipe() { sigaction(SIGPIPE, &previous, nullptr); }
  } restore{previous};
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Returns once no process holds the pipe's write end any more, or on a read error.
std::string ReadToEnd(int fd) {
  std::string all;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return all;
    all.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

void Report(const std::string& text) {
  if (g_report_fd >= 0) WriteAll(g_report_fd, text + "\n");
}

ConsoleSession::ConsoleSession(ConsoleInput input, std::function<int()> body,
                               const std::string& pipe_input) {
  int report[2] = {-1, -1};
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  std::string slave_name;
  if (pipe(report) != 0) {
    ADD_FAILURE() << "cannot make the report pipe";
    return;
  }
  report_ = report[0];
  if (input == ConsoleInput::kTerminal) {
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      ADD_FAILURE() << "cannot make a pseudo-terminal: " << std::strerror(errno);
      return;
    }
    slave_name = ptsname(master_);
    winsize ws{};
    ws.ws_col = kScreenColumns;
    ws.ws_row = kScreenRows;
    ioctl(master_, TIOCSWINSZ, &ws);
  } else {
    if (pipe(out) != 0 || (input == ConsoleInput::kPipe && pipe(in) != 0)) {
      ADD_FAILURE() << "cannot make the pipes";
      return;
    }
    master_ = out[0];
  }
  // Text still buffered here would be copied by the fork and printed again by the child's own
  // flush.
  std::fflush(stdout);
  std::fflush(stderr);
  child_ = fork();
  if (child_ == 0) {
    alarm(kChildWatchdogSeconds);  // a hang ends the child, and the test sees the signal
    close(report[0]);
    g_report_fd = report[1];
    if (input == ConsoleInput::kTerminal) {
      close(master_);
      // Only a session leader without a controlling terminal can gain one by opening it, so this
      // precedes the open.
      setsid();
      const int slave = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
      if (slave < 0) _exit(120);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2) close(slave);
    } else {
      close(out[0]);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[1]);
      if (input == ConsoleInput::kPipe) {
        // If the child kept its copy of the write end, it would never see the end of its own
        // input.
        close(in[1]);
        dup2(in[0], 0);
        close(in[0]);
      } else if (input == ConsoleInput::kDevNull) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        close(null);
      } else {
        // With no descriptor 0, reads from standard input fail, and the next file opened gets that
        // number.
        close(0);
      }
    }
    const int code = body();
    std::fflush(stdout);
    // _exit skips the exit handlers and static destructors inherited from the test process. It
    // does not flush stdio either, hence the flush before it.
    _exit(code & 0xFF);
  }
  // The parent's copy must go, or ReadToEnd in Finish would wait forever.
  close(report[1]);
  if (child_ < 0) ADD_FAILURE() << "cannot fork";
  if (input != ConsoleInput::kTerminal) {
    close(out[1]);
    if (input == ConsoleInput::kPipe) {
      close(in[0]);
      WriteAll(in[1], pipe_input);
      close(in[1]);
    }
  }
}

ConsoleSession::~ConsoleSession() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (report_ >= 0) close(report_);
}

bool ConsoleSession::ReadSome(int timeout_ms) {
  if (ended_ || master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  const int r = poll(&p, 1, timeout_ms);
  if (r <= 0) return false;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {  // EIO once the terminal's last user is gone
    ended_ = true;
    return false;
  }
  for (ssize_t i = 0; i < n; ++i)
    if (buf[i] != '\r') output_.push_back(buf[i]);
  return true;
}

bool ConsoleSession::WaitFor(const std::string& text, int timeout_ms) {
  const long long deadline = NowMs() + timeout_ms;
  for (;;) {
    // The search starts behind the last match, so a repeated prompt must be shown anew: in \">
    // a\", newline, \"> \", the first wait for \"> \" moves matched_ to 2 and the second to 6.
    const size_t at = output_.find(text, matched_);
    if (at != std::string::npos) {
      matched_ = at + text.size();
      return true;
    }
    const long long left = deadline - NowMs();
    if (left <= 0 || ended_) return false;
    ReadSome(static_cast<int>(left));
  }
}

void ConsoleSession::Type(const std::string& bytes) { WriteAll(master_, bytes); }

ConsoleRun ConsoleSession::Finish(int timeout_ms) {
  ConsoleRun run;
  if (child_ <= 0) return run;
  const long long deadline = NowMs() + timeout_ms;
  int status = 0;
  bool collected = false;
  while (!collected && NowMs() < deadline) {
    // Output is drained during the wait because a child blocked on a full terminal or pipe could
    // not exit.
    ReadSome(20);
    collected = waitpid(child_, &status, WNOHANG) == child_;
  }
  if (!collected) {
    // A child that overruns the time is killed, and the run then shows SIGKILL as its signal.
    kill(child_, SIGKILL);
    waitpid(child_, &status, 0);
  }
  // Keeps the destructor from signalling a process id that may have been reused.
  child_ = -1;
  // Output can remain buffered after the child has gone; this reads until the end or 50 ms of
  // silence.
  while (ReadSome(50)) {
  }
  run.exited = WIFEXITED(status);
  run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.output = output_;
  run.report = ReadToEnd(report_);
  return run;
}

ConsoleRun RunConsole(ConsoleInput input, std::function<int()> body,
                      const std::string& pipe_input) {
  ConsoleSession session(input, std::move(body), pipe_input);
  return session.Finish();
}

std::string Shown(const std::function<void()>& body) {
  return RunConsole(ConsoleInput::kDevNull,
                    [&] {
                      body();
                      return 0;
                    })
      .output;
}

int OpenDescriptors() {
  int n = 0;
  // The count includes the entries . and .. and the descriptor of the listing itself, so it suits
  // comparing two calls, not absolute numbers.
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

::testing::AssertionResult Play(ConsoleSession& session, const std::vector<SessionStep>& steps) {
  // Each step waits for its text before typing, so input is not sent ahead of its prompt.
  for (const SessionStep& step : steps) {
    if (!session.WaitFor(step.wait))
      return ::testing::AssertionFailure() << "never shown: " << step.wait;
    if (!step.type.empty()) session.Type(step.type);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quor_test
