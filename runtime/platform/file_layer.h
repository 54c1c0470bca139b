// Internal side of the file layer, for the checked file and the other readers and writers.
// Every function records a failure in the error slot (RecordFileError) and leaves the slot as
// it was on success; callers clear it first (ClearErrorSlot) when they need a clean slot.
#ifndef QUOR_RUNTIME_PLATFORM_FILE_LAYER_H
#define QUOR_RUNTIME_PLATFORM_FILE_LAYER_H

#include <new>
#include <string>
#include <vector>

#include "quor/files.h"
#include "quor/status.h"
#include "runtime/platform/lock_wait.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"

namespace quor {

constexpr u64 kInvalidHandle = ZQ_INVALID_HANDLE;

// Records errno for path (or for no path) in the error slot; answers false.
bool RecordFailure(const std::string& path = std::string());

// Runs body, answering on_no_memory with ZQ_NO_MEMORY in the error slot when it runs out of
// memory (the exported operations that use std containers run through this).
template <class Result, class Body>
Result GuardMemory(Result on_no_memory, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetErrorSlot(ZQ_NO_MEMORY);
    return on_no_memory;
  }
}

// Opens path with a FileOpenMode word (no message box); kInvalidHandle on failure.
u64 OpenFileHandle(const std::string& path, u32 mode);
// Closes *holder and stores kInvalidHandle. With sync, a file open for writing is synced to
// disk first; a failed sync makes the result false (the handle is closed all the same).
bool CloseFileHandle(u64* holder, bool sync);

// Transfers at the file pointer, moving it: bytes read (0 at the end of the file) or -1.
i64 ReadFileBytes(u64 handle, void* buffer, u64 n);
bool WriteFileBytes(u64 handle, const void* data, u64 n);
// Transfers at an explicit offset; the file pointer does not move.
i64 ReadFileAt(u64 handle, void* buffer, u64 n, u64 offset);
bool WriteFileAt(u64 handle, const void* data, u64 n, u64 offset);

// Tries once to give the open handle (a file or a folder) an advisory lock: exclusive, or shared
// with other shared holders. True with *held set when the handle holds it now; true with *held
// false when another holder keeps it; false on failure (recorded). The lock is flock()'s: it
// belongs to the open file description, so two handles opened apart exclude each other in one
// process (two threads) as in two, and closing some other descriptor of the same file leaves it
// held (an fcntl() record lock belongs to the process: it would serialise no threads, and any
// close of the file would drop it). It ends when the handle is closed.
bool TryLockFileHandle(u64 handle, bool exclusive, bool* held);

// Holds an advisory lock on path (a file or a folder that exists) while it lives, through a
// handle of its own; every way out of the holder's scope releases it. A holder marks its turn
// when it gets the lock: it sets the entry's times to now, which moves the entry's change time
// (as every file made, renamed or removed in a folder moves the folder's), where those who wait
// for the lock see it.
// When another holder keeps the lock, it waits as wait says, in the calling thread: no thread,
// process or signal handler of its own. The waiter sleeps in poll() on an inotify watch of the
// entry, which a holder that lets go (it closes its handle) or takes its turn wakes at once, and
// tries again; it also tries after short pauses that grow while nothing happens (a lock is let go
// a moment after the close is told, and a holder on another machine tells nothing). Whenever the
// entry's change time has moved since it last looked, the lock has changed hands and the bound
// starts again; a holder that marks nothing (another program) counts as keeping it. The bound is
// kept on the monotonic clock, so a signal that interrupts the sleep shortens nothing and
// lengthens nothing.
class AdvisoryLock {
 public:
  AdvisoryLock(const std::string& path, bool exclusive, const LockWait& wait = kLockWait);
  ~AdvisoryLock();
  AdvisoryLock(const AdvisoryLock&) = delete;
  AdvisoryLock& operator=(const AdvisoryLock&) = delete;
  // ZQ_OK while the lock is held; ZQ_FILE_SHARING_ERROR when another holder kept it through the
  // bound; else why it could not be had (ZQ_MISSING_FILE, or ZQ_MISSING_FOLDER when the folder
  // above is missing too; the file layer's other statuses).
  StatusCode Status() const { return status_; }
  // The tries of the wait (0 when the lock was had at once or path could not be opened).
  u32 Tries() const { return tries_; }
  // How often the wait saw the lock change hands (each time its bound started again).
  u32 TurnsSeen() const { return turns_seen_; }

 private:
  // Waits for the lock that others keep; *held tells whether it was had. False (recorded) when
  // the wait itself failed.
  bool WaitForLock(const std::string& path, bool exclusive, const LockWait& wait, bool* held);

  u64 handle_ = kInvalidHandle;
  StatusCode status_ = ZQ_OK;
  u32 tries_ = 0;
  u32 turns_seen_ = 0;
};

// Moves the file pointer (method 0 start, 1 pointer, 2 end); the new position in *position.
bool SeekFile(u64 handle, i64 distance, u32 method, u64* position);
bool FileSizeOf(u64 handle, i64* size);
// Ends the file at size bytes (the file pointer does not move).
bool TruncateFileAt(u64 handle, u64 size);

// The attribute word of path (ZQ_ATTR_..., ZQ_ATTR_MISSING when it does not exist).
u32 AttributeWordOf(const std::string& path);
// Syncs the folder that holds path (the current folder for a bare name), so that a file just
// created or renamed there survives a crash; false when it cannot be opened or synced.
bool SyncFolderOf(const std::string& path);
bool CopyFileContents(const std::string& from, const std::string& to, bool fail_if_exists);
bool DeleteFilePath(const std::string& path);

// One entry found by a pattern.
struct FoundEntry {
  std::string name;  // without folder
  FileInfo info;     // the find fields only (ZQ_INFO_FOUND); owns nothing
  bool IsFolder() const { return (info.attributes & ZQ_FILE_ATTRIBUTE_FOLDER) != 0; }
};

// The folder part of a pattern, with its final '/', or "" for the current folder.
std::string PatternFolder(const std::string& pattern);
// True when name matches the pattern of names (wildcards * and ?; "*.*" matches every name).
bool NameMatches(const std::string& pattern, const std::string& name);
// Every entry of the pattern's folder that the pattern finds. False (the error recorded) when the
// folder cannot be read; true with an empty list when nothing matches.
bool FindAllEntries(const std::string& pattern, std::vector<FoundEntry>* entries);

}  // namespace quor

#endif
