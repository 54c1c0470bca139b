#include "support/lock_holder.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quor_test {

namespace {

constexpr char kTaken = 'L';
constexpr char kLetGo = 'U';

bool ReadByte(int fd, char* byte) {
  for (;;) {
    const ssize_t n = read(fd, byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

void WriteByte(int fd, char byte) {
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

// The child: takes the lock, tells, keeps it until the command pipe closes or the longest hold
// has passed, lets go and tells. Only calls that are safe after a fork.
[[noreturn]] void Hold(const char* path, bool exclusive, int command, int answer) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0 || flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) _exit(1);
  WriteByte(answer, kTaken);
  pollfd until = {command, POLLIN, 0};
  while (poll(&until, 1, kLongestHoldMs) < 0 && errno == EINTR) {
  }
  close(fd);
  WriteByte(answer, kLetGo);
  _exit(0);
}

}  // namespace

LockHolder::LockHolder(const std::string& path, bool exclusive) {
  int command[2], answer[2];
  if (pipe2(command, O_CLOEXEC) != 0) return;
  if (pipe2(answer, O_CLOEXEC) != 0) {
    close(command[0]);
    close(command[1]);
    return;
  }
  const char* name = path.c_str();
  pid_ = fork();
  if (pid_ == 0) {
    close(command[1]);
    close(answer[0]);
    Hold(name, exclusive, command[0], answer[1]);
  }
  close(command[0]);
  close(answer[1]);
  command_ = command[1];
  answer_ = answer[0];
  char byte = 0;
  took_ = pid_ > 0 && ReadByte(answer_, &byte) && byte == kTaken;
}

bool LockHolder::HeldThroughout() const {
  if (!took_ || released_) return false;
  pollfd let_go = {answer_, POLLIN, 0};
  return poll(&let_go, 1, 0) == 0;
}

void LockHolder::Release() {
  if (command_ >= 0) close(command_);
  command_ = -1;
  char byte = 0;
  if (took_ && !released_) ReadByte(answer_, &byte);
  released_ = true;
}

LockHolder::~LockHolder() {
  Release();
  if (answer_ >= 0) close(answer_);
  if (pid_ > 0)
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace quor_test
