// File handles: opening by the mode word, closing, transfers, the file pointer and the size.
#include "runtime/platform/file_layer.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "quor/os.h"
#include "runtime/core/memory.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"

namespace quor {

namespace {

// Descriptors 0 to 2 belong to the standard streams; no handle of ours uses them.
constexpr int kFirstOwnDescriptor = 3;
// The largest single transfer asked of the platform.
constexpr u64 kMaxPiece = 0x40000000;

bool DescriptorOf(u64 handle, int* fd) {
  if (handle > static_cast<u64>(INT_MAX)) {
    errno = EBADF;
    return false;
  }
  *fd = static_cast<int>(handle);
  return true;
}

// Moves a new descriptor above the standard streams.
int KeepAboveStandardStreams(int fd) {
  if (fd < 0 || fd >= kFirstOwnDescriptor) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstOwnDescriptor);
  const int saved = errno;
  close(fd);
  errno = saved;
  return moved;
}

int OpenFlags(u32 mode) {
  int flags = O_CLOEXEC | ((mode & ZQ_OPEN_READ_WRITE) ? O_RDWR : O_RDONLY);
  if (mode & ZQ_OPEN_CREATE_NEW) return flags | O_CREAT | O_EXCL;
  if (mode & ZQ_OPEN_EXISTING) return flags | ((mode & ZQ_OPEN_EMPTY) ? O_TRUNC : 0);
  if (mode & ZQ_OPEN_EMPTY) return flags | O_CREAT | O_TRUNC;
  return flags | O_CREAT;
}

mode_t CreationPermissions(u32 mode) { return (mode & ZQ_OPEN_READ_ONLY_FILE) ? 0444 : 0666; }

i64 ReadFailure() {
  RecordFailure();
  return -1;
}

// True when every byte of offset .. offset + n can be addressed by the platform.
bool OffsetFits(u64 offset, u64 n) {
  u64 end;
  if (CheckedAdd(offset, n, &end) && end <= static_cast<u64>(INT64_MAX)) return true;
  errno = EINVAL;
  return false;
}

// Runs step(done, piece) in pieces until n bytes are moved: the bytes moved, or -1 with the
// error recorded. A read that delivers nothing is the end of the file; a write that takes
// nothing is a full disk.
template <class Step>
i64 TransferLoop(u64 n, bool writing, Step step) {
  u64 done = 0;
  while (done < n) {
    const ssize_t moved = step(done, static_cast<size_t>(std::min(n - done, kMaxPiece)));
    if (moved < 0 && errno == EINTR) continue;
    if (moved == 0 && writing) errno = ENOSPC;
    if (moved < 0 || (moved == 0 && writing)) return ReadFailure();
    if (moved == 0) break;
    done += static_cast<u64>(moved);
  }
  return static_cast<i64>(done);
}

template <class Step>
i64 ReadLoop(u64 n, Step step) {
  return TransferLoop(n, false, step);
}

template <class Step>
bool WriteLoop(u64 n, Step step) {
  return TransferLoop(n, true, step) >= 0;
}

u64 OpenWithMessage(const std::string& path, u32 mode, const char* cannot_create) {
  ClearErrorSlot();
  const u64 handle = OpenFileHandle(path, mode);
  if (handle == kInvalidHandle && (mode & ZQ_OPEN_MESSAGE)) {
    const u32 slot = ErrorSlot();
    const bool exists = AttributeWordOf(path) != ZQ_ATTR_MISSING;
    OsMessageA(ZQ_MESSAGE_ERROR, exists ? "File already exists" : cannot_create, nullptr);
    SetErrorSlot(slot);
  }
  return handle;
}

template <class Unit>
i64 ReadUnits(u64 handle, Unit* buffer, u64 n) {
  ClearErrorSlot();
  u64 bytes = 0;
  if (!CheckedMul(n, sizeof(Unit), &bytes)) {
    errno = EINVAL;
    return ReadFailure();
  }
  if (!buffer) {
    errno = EFAULT;
    return ReadFailure();
  }
  const i64 got = ReadFileBytes(handle, buffer, bytes);
  if (got < 0) return -1;
  const u64 units = static_cast<u64>(got) / sizeof(Unit);
  buffer[units] = 0;
  return static_cast<i64>(units);
}

template <class Unit>
u64 TextLength(const Unit* text) {
  u64 n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

template <class Unit>
bool WriteText(u64 handle, const Unit* text) {
  ClearErrorSlot();
  return WriteFileBytes(handle, text, TextLength(text) * sizeof(Unit));
}

template <class Unit>
bool PrintTexts(u64 handle, std::initializer_list<const Unit*> texts) {
  ClearErrorSlot();
  if (handle == kInvalidHandle) return true;
  for (const Unit* text : texts)
    if (text && !WriteFileBytes(handle, text, TextLength(text) * sizeof(Unit))) return false;
  return true;
}

}  // namespace

bool RecordFailure(const std::string& path) {
  RecordFileError(errno, path.empty() ? nullptr : path.c_str());
  return false;
}

u64 OpenFileHandle(const std::string& path, u32 mode) {
  const int fd =
      KeepAboveStandardStreams(open(path.c_str(), OpenFlags(mode), CreationPermissions(mode)));
  if (fd < 0) {
    RecordFailure(path);
    return kInvalidHandle;
  }
  if ((mode & ZQ_OPEN_AT_END) && lseek(fd, 0, SEEK_END) < 0) {
    RecordFailure(path);
    close(fd);
    return kInvalidHandle;
  }
  return static_cast<u64>(fd);
}

bool CloseFileHandle(u64* holder, bool sync) {
  if (!holder || *holder == kInvalidHandle || *holder == 0) return true;
  int fd;
  if (!DescriptorOf(*holder, &fd) || fd < kFirstOwnDescriptor) {
    errno = EBADF;
    return RecordFailure();
  }
  bool ok = true;
  if (sync) {
    const int flags = fcntl(fd, F_GETFL);
    // Devices and pipes have nothing to sync (EINVAL, EROFS).
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fsync(fd) != 0 && errno != EINVAL &&
        errno != EROFS) {
      RecordFailure();
      ok = false;
    }
  }
  *holder = kInvalidHandle;
  if (close(fd) != 0 && errno != EINTR) {
    RecordFailure();
    ok = false;
  }
  return ok;
}

i64 ReadFileBytes(u64 handle, void* buffer, u64 n) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return ReadFailure();
  u8* out = static_cast<u8*>(buffer);
  return ReadLoop(n, [&](u64 done, size_t piece) { return read(fd, out + done, piece); });
}

bool WriteFileBytes(u64 handle, const void* data, u64 n) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (n == 0 || !data) return true;
  const u8* in = static_cast<const u8*>(data);
  return WriteLoop(n, [&](u64 done, size_t piece) { return write(fd, in + done, piece); });
}

i64 ReadFileAt(u64 handle, void* buffer, u64 n, u64 offset) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return ReadFailure();
  if (!OffsetFits(offset, n)) return ReadFailure();
  u8* out = static_cast<u8*>(buffer);
  return ReadLoop(n, [&](u64 done, size_t piece) {
    return pread(fd, out + done, piece, static_cast<off_t>(offset + done));
  });
}

bool WriteFileAt(u64 handle, const void* data, u64 n, u64 offset) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (n == 0 || !data) return true;
  if (!OffsetFits(offset, n)) return RecordFailure();
  const u8* in = static_cast<const u8*>(data);
  return WriteLoop(n, [&](u64 done, size_t piece) {
    return pwrite(fd, in + done, piece, static_cast<off_t>(offset + done));
  });
}

bool TryLockFileHandle(u64 handle, bool exclusive, bool* held) {
  *held = false;
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  while (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return true;
    if (errno != EINTR) return RecordFailure();
  }
  *held = true;
  return true;
}

namespace {

// What a lock waiter reports through its pipe: the lock is held, or the wait failed.
constexpr char kLockHeld = 'L';
constexpr char kLockFailed = 'E';

// Closes every descriptor from first to last, with system calls only (as a child of a process
// with threads may use).
void CloseDescriptors(unsigned first, unsigned last) {
  if (first > last) return;
  if (syscall(SYS_close_range, first, last, 0) == 0) return;
  rlimit limit;
  const unsigned open_max =
      getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? limit.rlim_cur : 65536;
  for (unsigned d = first; d <= last && d < open_max; ++d) close(static_cast<int>(d));
}

// Waits for the lock in the kernel, where the waiter is woken the moment the holder lets go: a
// child process blocks in flock() on the lock's own open file description, so that the lock it
// gets is the handle's, reports through the pipe and ends. The child calls only what is safe
// after a fork in a process with threads, and keeps no other descriptor of the process open (a
// pipe's other end waiting for its close, a socket). Answers the child's id, -1 when none could
// be made.
pid_t StartLockWaiter(int fd, bool exclusive, int report) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // It ends with the process that waits for it, or as soon as the lock is had.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  const unsigned low = static_cast<unsigned>(std::min(fd, report));
  const unsigned high = static_cast<unsigned>(std::max(fd, report));
  CloseDescriptors(kFirstOwnDescriptor, low - 1);
  CloseDescriptors(low + 1, high - 1);
  CloseDescriptors(high + 1, ~0u);
  int locked;
  while ((locked = flock(fd, exclusive ? LOCK_EX : LOCK_SH)) != 0 && errno == EINTR) {
  }
  const char said = locked == 0 ? kLockHeld : kLockFailed;
  while (write(report, &said, 1) < 0 && errno == EINTR) {
  }
  _exit(0);
}

// Reads what the waiter said within ms milliseconds: kLockHeld, kLockFailed, or 0 for nothing.
char WaiterReport(int report, u32 ms) {
  pollfd readable = {report, POLLIN, 0};
  int ready;
  while ((ready = poll(&readable, 1, static_cast<int>(std::min<u32>(ms, INT_MAX)))) < 0 &&
         errno == EINTR) {
  }
  char said = 0;
  if (ready > 0)
    while (read(report, &said, 1) < 0 && errno == EINTR) {
    }
  return said;
}

}  // namespace

bool AdvisoryLock::WaitForLock(bool exclusive, const LockWait& wait) {
  if (wait.rounds == 0) return true;
  int fd;
  int report[2];
  if (!DescriptorOf(handle_, &fd) || pipe2(report, O_CLOEXEC) != 0) return RecordFailure();
  const pid_t waiter = StartLockWaiter(fd, exclusive, report[1]);
  const int err = errno;
  close(report[1]);
  if (waiter < 0) {
    close(report[0]);
    errno = err;
    return RecordFailure();
  }
  char said = 0;
  while (said == 0 && rounds_ < wait.rounds) {
    ++rounds_;
    if (wait.before_round) wait.before_round(rounds_);
    said = WaiterReport(report[0], wait.round_ms);
  }
  // A waiter that reported ends by itself and is only collected; one that has not is still
  // blocked (it reports before it ends) and is stopped.
  if (said == 0) said = WaiterReport(report[0], 0);
  if (said == 0) kill(waiter, SIGKILL);
  while (waitpid(waiter, nullptr, 0) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (said == kLockFailed) {
    errno = EIO;
    return RecordFailure();
  }
  return true;
}

AdvisoryLock::AdvisoryLock(const std::string& path, bool exclusive, const LockWait& wait)
    : handle_(OpenFileHandle(path, ZQ_OPEN_EXISTING)) {
  if (handle_ == kInvalidHandle) {
    status_ = LastRecordedFileError();
    return;
  }
  bool held = false;
  // Tried at once; when another keeps it, waited for, and tried again after the wait: a waiter
  // stopped just after it took the lock has left it with this handle.
  bool failed = !TryLockFileHandle(handle_, exclusive, &held);
  if (!failed && !held)
    failed = !WaitForLock(exclusive, wait) || !TryLockFileHandle(handle_, exclusive, &held);
  if (held) return;
  if (failed) {
    status_ = LastRecordedFileError();
  } else {
    SetErrorSlot(ZQ_FILE_SHARING_ERROR);
    status_ = ZQ_FILE_SHARING_ERROR;
  }
  CloseFileHandle(&handle_, false);
}

AdvisoryLock::~AdvisoryLock() { CloseFileHandle(&handle_, false); }

bool SeekFile(u64 handle, i64 distance, u32 method, u64* position) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (method > 2) {
    errno = EINVAL;
    return RecordFailure();
  }
  const off_t at = lseek(fd, static_cast<off_t>(distance), kWhence[method]);
  if (at < 0) return RecordFailure();
  if (position) *position = static_cast<u64>(at);
  return true;
}

bool FileSizeOf(u64 handle, i64* size) {
  int fd;
  struct stat st;
  if (!DescriptorOf(handle, &fd) || fstat(fd, &st) != 0) return RecordFailure();
  if (size) *size = static_cast<i64>(st.st_size);
  return true;
}

bool TruncateFileAt(u64 handle, u64 size) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (size > static_cast<u64>(INT64_MAX)) {
    errno = EINVAL;
    return RecordFailure();
  }
  while (ftruncate(fd, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return RecordFailure();
  return true;
}

bool SyncFolderOf(const std::string& path) {
  std::string folder = path.substr(0, path.rfind('/') + 1);
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 FileOpen(const wchar* path, u32 mode) {
  return OpenWithMessage(PlatformPath(path), mode, "Can't create file");
}

extern "C" QUOR_API u64 FileOpenA(const char* path, u32 mode) {
  return OpenWithMessage(PlatformPath(path), mode, "Cant't create file");
}

extern "C" QUOR_API bool FileClose(u64* holder, u8 flush) {
  ClearErrorSlot();
  return CloseFileHandle(holder, flush != 0);
}

extern "C" QUOR_API bool OsKillHandle(u64* holder) {
  ClearErrorSlot();
  return CloseFileHandle(holder, false);
}

extern "C" QUOR_API bool OsFlushFileOrPortBuffers(u64 handle) {
  ClearErrorSlot();
  int fd;
  if (!DescriptorOf(handle, &fd) || fsync(fd) != 0) return RecordFailure();
  return true;
}

extern "C" QUOR_API i64 FileReadBinary(u64 handle, void* buffer, u64 n) {
  ClearErrorSlot();
  if (!buffer && n) {
    errno = EFAULT;
    return ReadFailure();
  }
  return ReadFileBytes(handle, buffer, n);
}

extern "C" QUOR_API bool FileWriteBinary(u64 handle, const void* data, u64 n) {
  ClearErrorSlot();
  return WriteFileBytes(handle, data, n);
}

extern "C" QUOR_API i64 FileRead(u64 handle, wchar* buffer, u64 n) {
  return ReadUnits(handle, buffer, n);
}

extern "C" QUOR_API i64 FileReadA(u64 handle, char* buffer, u64 n) {
  return ReadUnits(handle, buffer, n);
}

extern "C" QUOR_API bool FileWrite(u64 handle, const wchar* text) {
  return WriteText(handle, text);
}

extern "C" QUOR_API bool FileWriteA(u64 handle, const char* text) {
  return WriteText(handle, text);
}

extern "C" QUOR_API bool FilePrint(u64 handle, const wchar* s1, const wchar* s2, const wchar* s3,
                                   const wchar* s4) {
  return PrintTexts(handle, {s1, s2, s3, s4});
}

extern "C" QUOR_API bool FilePrintA(u64 handle, const char* s1, const char* s2, const char* s3,
                                    const char* s4) {
  return PrintTexts(handle, {s1, s2, s3, s4});
}

extern "C" QUOR_API u32 FileSetPointer(u64 handle, i64 distance, u32 method, u64* position) {
  ClearErrorSlot();
  if (handle == 0 || handle == kInvalidHandle) return 0xFFFFFFFF;
  return SeekFile(handle, distance, method, position) ? 1 : 0;
}

extern "C" QUOR_API u32 FileGetPointer(u64 handle, u64* position) {
  return FileSetPointer(handle, 0, 1, position);
}

extern "C" QUOR_API u32 FileRewind(u64 handle, u64* position) {
  return FileSetPointer(handle, 0, 0, position);
}

extern "C" QUOR_API u32 FileMoveToEnd(u64 handle, u64* position) {
  return FileSetPointer(handle, 0, 2, position);
}

extern "C" QUOR_API bool FileGetSize(u64 handle, i64* size) {
  ClearErrorSlot();
  if (size) *size = INT64_MIN;
  return FileSizeOf(handle, size);
}

extern "C" QUOR_API bool FileTruncate(u64 handle) {
  ClearErrorSlot();
  u64 here = 0;
  return SeekFile(handle, 0, 1, &here) && TruncateFileAt(handle, here);
}
