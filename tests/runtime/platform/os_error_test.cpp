/*
 * Checks how platform error numbers become ZQ_ status codes, and how the error slot carries them
 * between calls. Two pure mappings are tested by table, one for the other platform's codes and one
 * for errno. The remaining tests follow the slot: a failing call leaves a status or a raw errno
 * there, and LastFileError turns it into a status and stores that. Since the slot and errno
 * outlive a call, the order of clearing, failing and asking matters.
 */
#include "runtime/platform/os_error.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "quor/files.h"
#include "quor/os.h"
#include "quor/status.h"
#include "support/temp_dir.h"

namespace runtime_platform_os_error_test {

using namespace quor;

// Several codes may share a status, as 15 and 20 do. The last three rows stand for codes without
// an entry of their own, which end up as the general file system error.
TEST(OsError, OtherPlatformTable) {
  const struct {
    u32 os;
    StatusCode status;
  } rows[] = {{0, ZQ_OK},
              {2, ZQ_MISSING_FILE},
              {3, ZQ_MISSING_FOLDER},
              {5, ZQ_FILE_NOT_ACCESSIBLE},
              {12, ZQ_FILE_NOT_ACCESSIBLE},
              {15, ZQ_MISSING_DISK},
              {20, ZQ_MISSING_DISK},
              {19, ZQ_DISK_WRITE_PROTECTED},
              {21, ZQ_DISK_NOT_READY},
              {26, ZQ_BAD_DISK_FAT},
              {32, ZQ_FILE_SHARING_ERROR},
              {33, ZQ_FILE_SHARING_ERROR},
              {34, ZQ_WRONG_DISK},
              {39, ZQ_DISK_FULL},
              {1, ZQ_FILE_SYSTEM_ERROR},
              {87, ZQ_FILE_SYSTEM_ERROR},
              {0xFFFFFFFF, ZQ_FILE_SYSTEM_ERROR}};
  for (const auto& r : rows) EXPECT_EQ(StatusFromOsError(r.os), r.status) << r.os;
}

TEST(OsError, ErrnoMappingTellsMissingFolderFromMissingFile) {
  quor_test::TempDir dir;
  // ENOENT alone is ambiguous, so the path's folder decides. The temporary folder exists, which
  // leaves only the file missing; "no/such" does not exist, so the folder is reported. Without a
  // path the answer is a missing file.
  EXPECT_EQ(StatusFromErrno(ENOENT, dir.File("absent.sdf").c_str()), ZQ_MISSING_FILE);
  EXPECT_EQ(StatusFromErrno(ENOENT, dir.File("no/such/absent.sdf").c_str()), ZQ_MISSING_FOLDER);
  EXPECT_EQ(StatusFromErrno(ENOENT, nullptr), ZQ_MISSING_FILE);
  const struct {
    int err;
    StatusCode status;
  } rows[] = {{0, ZQ_OK},
              {ENOTDIR, ZQ_MISSING_FOLDER},
              {EACCES, ZQ_FILE_NOT_ACCESSIBLE},
              {EPERM, ZQ_FILE_NOT_ACCESSIBLE},
              {EROFS, ZQ_DISK_WRITE_PROTECTED},
              {ENOSPC, ZQ_DISK_FULL},
              {EDQUOT, ZQ_DISK_FULL},
              {EBUSY, ZQ_FILE_SHARING_ERROR},
              {EIO, ZQ_FILE_SYSTEM_ERROR},
              {EINVAL, ZQ_FILE_SYSTEM_ERROR}};
  for (const auto& r : rows) EXPECT_EQ(StatusFromErrno(r.err, nullptr), r.status) << r.err;
}

TEST(OsError, LastFileErrorFillsTheSlot) {
  ClearErrorSlot();
  EXPECT_EQ(ErrorSlot(), ZQ_OK);
  // With the slot cleared, LastFileError has only errno to go by, and it must store the mapped
  // status as well as return it.
  errno = ENOSPC;
  EXPECT_EQ(LastFileError(), ZQ_DISK_FULL);
  EXPECT_EQ(ErrorSlot(), ZQ_DISK_FULL);
  ClearErrorSlot();
  // The earlier ENOSPC must not come back once the slot has been cleared.
  EXPECT_EQ(LastFileError(), ZQ_OK);
}

// errno after a failed open is ENOENT whether the file or its folder is missing; only the open,
// which knew the path, could tell them apart, and LastFileError must keep that answer.
TEST(OsError, LastFileErrorKeepsWhatTheFailedOpenRecorded) {
  quor_test::TempDir dir;
  const struct {
    const char* name;
    u32 mode;
    StatusCode status;
  } cases[] = {
      {"no/such/f.txt", ZQ_OPEN_EXISTING, ZQ_MISSING_FOLDER},
      {"no/such/f.txt", ZQ_OPEN_EMPTY, ZQ_MISSING_FOLDER},
      {"no/such/f.txt", ZQ_OPEN_CREATE_NEW | ZQ_OPEN_READ_WRITE, ZQ_MISSING_FOLDER},
      {"absent.txt", ZQ_OPEN_EXISTING, ZQ_MISSING_FILE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileOpenA(dir.File(c.name).c_str(), c.mode), ZQ_INVALID_HANDLE);
    EXPECT_EQ(LastFileError(), c.status);
    EXPECT_EQ(LastFileError(), c.status);  // asking again changes nothing
  }
}

// A process launch records the raw errno; LastFileError answers its status, not the raw number.
TEST(OsError, LastFileErrorMapsARawPlatformCode) {
  // These are fatal assertions because the mapping below means nothing unless the launch failed
  // and left the raw number.
  ASSERT_EQ(OsProcessLaunch(u"/nonexistent/quor-program", nullptr), nullptr);
  ASSERT_EQ(ErrorSlot(), static_cast<u32>(ENOENT));
  EXPECT_EQ(LastFileError(), ZQ_MISSING_FILE);
  // The status has replaced the raw errno, so later readers of the slot see a status code.
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
}

}  // namespace runtime_platform_os_error_test
