#include "runtime/platform/os_error.h"

#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "quor/status.h"

namespace quor {

namespace {

// The slot belongs to the calling thread, as errno does: a failure in one thread is not
// overwritten by what another thread does before the first reads it back.
thread_local u32 g_error_slot = 0;
// The slot holds either a status mapped where the failure happened (with its path at hand) or
// a raw errno value that only the failed operation itself interprets.
thread_local bool g_slot_holds_errno = false;

// True when the folder that would hold path does not exist.
bool ParentMissing(const char* path) {
  if (!path || !*path) return false;
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return false;  // relative name in the current folder
  const std::string parent = slash == 0 ? "/" : p.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

StatusCode StatusFromErrno(int err, const char* path) {
  switch (err) {
    case 0:
      return ZQ_OK;
    case ENOENT:
      return ParentMissing(path) ? ZQ_MISSING_FOLDER : ZQ_MISSING_FILE;
    case ENOTDIR:
      return ZQ_MISSING_FOLDER;
    case EACCES:
    case EPERM:
      return ZQ_FILE_NOT_ACCESSIBLE;
    case EROFS:
      return ZQ_DISK_WRITE_PROTECTED;
    case ENOSPC:
    case EDQUOT:
      return ZQ_DISK_FULL;
    case EBUSY:
    case ETXTBSY:
      return ZQ_FILE_SHARING_ERROR;
    default:
      return ZQ_FILE_SYSTEM_ERROR;
  }
}

void ClearErrorSlot() {
  SetErrorSlot(ZQ_OK);
  errno = 0;
}

void SetErrorSlot(StatusCode status) {
  g_error_slot = status;
  g_slot_holds_errno = false;
}

void RecordPlatformCode(int err) {
  g_error_slot = static_cast<u32>(err);
  g_slot_holds_errno = true;
}

u32 ErrorSlot() { return g_error_slot; }

StatusCode RecordFileError(int err, const char* path) {
  const StatusCode s = StatusFromErrno(err, path);
  SetErrorSlot(s);
  return s;
}

StatusCode LastRecordedFileError() {
  // A status already in the slot was mapped with the failed path (a missing folder told from a
  // missing file), which errno alone can no longer tell; an empty slot means no recorded failure
  // since the last clear, so whatever errno holds now is the last platform error.
  if (g_error_slot == ZQ_OK) return RecordFileError(errno, nullptr);
  if (g_slot_holds_errno) return RecordFileError(static_cast<int>(g_error_slot), nullptr);
  return g_error_slot;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode StatusFromOsError(u32 os_error) {
  switch (os_error) {
    case 0:
      return ZQ_OK;
    case 2:
      return ZQ_MISSING_FILE;
    case 3:
      return ZQ_MISSING_FOLDER;
    case 5:
    case 12:
      return ZQ_FILE_NOT_ACCESSIBLE;
    case 15:
    case 20:
      return ZQ_MISSING_DISK;
    case 19:
      return ZQ_DISK_WRITE_PROTECTED;
    case 21:
      return ZQ_DISK_NOT_READY;
    case 26:
      return ZQ_BAD_DISK_FAT;
    case 32:
    case 33:
      return ZQ_FILE_SHARING_ERROR;
    case 34:
      return ZQ_WRONG_DISK;
    case 39:
      return ZQ_DISK_FULL;
    default:
      return ZQ_FILE_SYSTEM_ERROR;
  }
}

extern "C" QUOR_API StatusCode LastFileError(void) { return LastRecordedFileError(); }
