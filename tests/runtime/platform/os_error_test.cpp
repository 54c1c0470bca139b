#include "runtime/platform/os_error.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "quor/files.h"
#include "quor/os.h"
#include "quor/status.h"
#include "support/temp_dir.h"

using namespace quor;

namespace {

TEST(OsError, OtherPlatformTable) {
  const struct {
    u32 os;
    StatusCode status;
  } rows[] = {{0, 0},   {2, 56},  {3, 55},  {5, 58},  {12, 58},        {15, 49},
              {20, 49}, {19, 54}, {21, 51}, {26, 50}, {32, 57},        {33, 57},
              {34, 52}, {39, 53}, {1, 48},  {87, 48}, {0xFFFFFFFF, 48}};
  for (const auto& r : rows) EXPECT_EQ(StatusFromOsError(r.os), r.status) << r.os;
}

TEST(OsError, ErrnoMappingTellsMissingFolderFromMissingFile) {
  quor_test::TempDir dir;
  EXPECT_EQ(StatusFromErrno(ENOENT, dir.File("absent.sdf").c_str()), ZQ_MISSING_FILE);
  EXPECT_EQ(StatusFromErrno(ENOENT, dir.File("no/such/absent.sdf").c_str()), ZQ_MISSING_FOLDER);
  EXPECT_EQ(StatusFromErrno(ENOENT, nullptr), ZQ_MISSING_FILE);
  const struct {
    int err;
    StatusCode status;
  } rows[] = {{0, 0},       {ENOTDIR, 55}, {EACCES, 58}, {EPERM, 58}, {EROFS, 54},
              {ENOSPC, 53}, {EDQUOT, 53},  {EBUSY, 57},  {EIO, 48},   {EINVAL, 48}};
  for (const auto& r : rows) EXPECT_EQ(StatusFromErrno(r.err, nullptr), r.status) << r.err;
}

TEST(OsError, LastFileErrorFillsTheSlot) {
  ClearErrorSlot();
  EXPECT_EQ(ErrorSlot(), 0u);
  errno = ENOSPC;
  EXPECT_EQ(LastFileError(), ZQ_DISK_FULL);
  EXPECT_EQ(ErrorSlot(), ZQ_DISK_FULL);
  ClearErrorSlot();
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
  ASSERT_EQ(OsProcessLaunch(u"/nonexistent/quor-program", nullptr), nullptr);
  ASSERT_EQ(ErrorSlot(), static_cast<u32>(ENOENT));
  EXPECT_EQ(LastFileError(), ZQ_MISSING_FILE);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
}

}  // namespace
