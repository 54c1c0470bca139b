// Opening by the mode word, closing, transfers, the file pointer, the size and truncation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "quor/status.h"
#include "runtime/platform/file_layer.h"
#include "support/file_layer_support.h"
#include "support/host_hooks.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace runtime_platform_file_layer_handles_test {

using namespace quor;
using file_test::ModeOf;
using file_test::RunAsNobody;
using file_test::Wide;

class FileHandles : public ::testing::Test {
 protected:
  // Opens a file of the folder, failing the test when it does not open.
  u64 Open(const std::string& name, u32 mode) {
    const u64 h = FileOpenA(dir.File(name).c_str(), mode);
    EXPECT_NE(h, ZQ_INVALID_HANDLE) << name << " mode " << mode;
    return h;
  }
  std::string Contents(u64 h) {
    std::string bytes(64, '\0');
    const i64 n = ReadFileAt(h, bytes.data(), bytes.size(), 0);
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return bytes;
  }
  quor_test::TempDir dir;
};

TEST_F(FileHandles, ModeWordDecidesCreationAndEmptying) {
  const struct {
    u32 mode;
    bool file_there;
    bool opens;
    const char* contents_after;  // null: the file does not exist afterwards
  } rows[] = {
      {0x0, false, true, ""},        // open or create
      {0x0, true, true, "old"},      // open keeps the contents
      {0x2, false, false, nullptr},  // existing only
      {0x2, true, true, "old"},
      {0x13, true, true, ""},  // existing, emptied
      {0x13, false, false, nullptr},
      {0x10, true, true, ""},  // create or empty
      {0x10, false, true, ""},
      {0x4, true, false, "old"},  // new only, the old file untouched
      {0x4, false, true, ""},
      {0x4 | 0x2 | 0x10, true, false, "old"},  // 0x4 beats 0x2 and 0x10
  };
  for (const auto& r : rows) {
    const std::string path = dir.File("f");
    unlink(path.c_str());
    if (r.file_there) dir.Write("f", "old");
    u64 h = FileOpenA(path.c_str(), r.mode);
    EXPECT_EQ(h != ZQ_INVALID_HANDLE, r.opens) << "mode " << r.mode << " file " << r.file_there;
    if (r.contents_after)
      EXPECT_EQ(dir.Read("f"), r.contents_after) << "mode " << r.mode;
    else
      EXPECT_EQ(access(path.c_str(), F_OK), -1) << "mode " << r.mode;
    EXPECT_TRUE(FileClose(&h, 0));
  }
}

TEST_F(FileHandles, AccessFollowsTheReadWriteBit) {
  dir.Write("f", "abc");
  u64 ro = Open("f", 0x2);
  EXPECT_FALSE(FileWriteA(ro, "x"));
  EXPECT_NE(ErrorSlot(), ZQ_OK);
  u64 rw = Open("f", 0x3);
  EXPECT_TRUE(FileWriteA(rw, "x"));
  EXPECT_EQ(dir.Read("f"), "xbc");
  FileClose(&ro, 0);
  FileClose(&rw, 1);
}

TEST_F(FileHandles, ReadOnlyAttributeCreatesWithoutWritePermission) {
  u64 h = Open("ro", 0x5 | ZQ_OPEN_READ_ONLY_FILE);
  EXPECT_TRUE(FileWriteA(h, "still writable through this handle"));
  FileClose(&h, 1);
  EXPECT_EQ(ModeOf(dir.File("ro")) & 0222, 0u);
  EXPECT_EQ(FileGetAttributesA(dir.File("ro").c_str()), ZQ_ATTR_READ_ONLY);
}

TEST_F(FileHandles, AtEndMovesThePointerToTheSize) {
  dir.Write("f", "12345");
  u64 h = Open("f", 0x2 | ZQ_OPEN_AT_END);
  u64 position = 0;
  EXPECT_EQ(FileGetPointer(h, &position), 1u);
  EXPECT_EQ(position, 5u);
  FileClose(&h, 0);
}

TEST_F(FileHandles, FailuresGiveTheInvalidHandleAndTheirStatus) {
  EXPECT_EQ(FileOpenA(dir.File("absent").c_str(), 0x2), ZQ_INVALID_HANDLE);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
  EXPECT_EQ(FileOpenA(dir.File("no/such/f").c_str(), 0x10), ZQ_INVALID_HANDLE);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);
  EXPECT_EQ(FileOpen(nullptr, 0), ZQ_INVALID_HANDLE);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
}

TEST_F(FileHandles, MessageBoxOnlyWithTheMessageBit) {
  quor_test::RecordingHost host;
  dir.Write("f", "x");
  EXPECT_EQ(FileOpenA(dir.File("f").c_str(), 0x4), ZQ_INVALID_HANDLE);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(FileOpenA(dir.File("f").c_str(), 0x4 | ZQ_OPEN_MESSAGE), ZQ_INVALID_HANDLE);
  const std::u16string missing = Wide(dir.File("no/f"));
  EXPECT_EQ(FileOpen(missing.c_str(), 0x10 | ZQ_OPEN_MESSAGE), ZQ_INVALID_HANDLE);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);  // the box leaves the open's status
  EXPECT_EQ(FileOpenA(dir.File("no/f").c_str(), 0x10 | ZQ_OPEN_MESSAGE), ZQ_INVALID_HANDLE);
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].kind, ZQ_MESSAGE_ERROR);
  EXPECT_EQ(host.messages[0].text, "File already exists");
  EXPECT_EQ(host.messages[1].text, "Can't create file");
  EXPECT_EQ(host.messages[2].text, "Cant't create file");
}

TEST_F(FileHandles, WidePathsWithBackslashesAndWidenedBytes) {
  dir.Write("\xC2\xB5s.txt", "micro");
  std::string with_backslashes = dir.File("\xC2\xB5s.txt");
  for (char& c : with_backslashes)
    if (c == '/') c = '\\';
  const std::u16string path = Wide(with_backslashes);
  u64 h = FileOpen(path.c_str(), 0x2);
  ASSERT_NE(h, ZQ_INVALID_HANDLE);
  EXPECT_EQ(Contents(h), "micro");
  FileClose(&h, 0);
}

TEST_F(FileHandles, NeverHandsOutTheStandardDescriptors) {
  dir.Write("f", "x");
  const std::string path = dir.File("f");
  // In a child whose standard streams are all closed, the first free descriptor would be 0.
  const pid_t child = fork();
  if (child == 0) {
    close(0);
    close(1);
    close(2);
    const u64 h = FileOpenA(path.c_str(), 0);
    _exit(h == ZQ_INVALID_HANDLE ? 1 : h < 3 ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileHandles, CloseStoresTheInvalidHandle) {
  u64 h = Open("f", 0x1);
  EXPECT_TRUE(FileClose(&h, 1));
  EXPECT_EQ(h, ZQ_INVALID_HANDLE);
  EXPECT_TRUE(FileClose(&h, 1));  // closing again is harmless
  EXPECT_TRUE(FileClose(nullptr, 0));
  u64 none = 0;  // "no file given" is left as it is
  EXPECT_TRUE(OsKillHandle(&none));
  EXPECT_EQ(none, 0u);
  u64 standard_error = 2;  // not one of ours: refused, and stays open
  EXPECT_FALSE(OsKillHandle(&standard_error));
  EXPECT_NE(fcntl(2, F_GETFD), -1);
  u64 h2 = Open("f", 0x1);
  EXPECT_TRUE(OsFlushFileOrPortBuffers(h2));
  EXPECT_TRUE(OsKillHandle(&h2));
  EXPECT_EQ(h2, ZQ_INVALID_HANDLE);
  EXPECT_FALSE(OsFlushFileOrPortBuffers(ZQ_INVALID_HANDLE));
}

TEST_F(FileHandles, ReadsTerminateAfterTheUnitsRead) {
  dir.Write("f", std::string("a\0b\0", 4));
  u64 h = Open("f", 0x2);
  wchar wide[4] = {0x7777, 0x7777, 0x7777, 0x7777};
  EXPECT_EQ(FileRead(h, wide, 3), 2);
  EXPECT_EQ(wide[0], u'a');
  EXPECT_EQ(wide[1], u'b');
  EXPECT_EQ(wide[2], 0);
  EXPECT_EQ(FileRead(h, wide, 3), 0);  // at the end
  EXPECT_EQ(wide[0], 0);
  FileRewind(h, nullptr);
  char narrow[8];
  memset(narrow, 'z', sizeof narrow);
  EXPECT_EQ(FileReadA(h, narrow, 7), 4);
  EXPECT_EQ(narrow[4], '\0');
  EXPECT_EQ(FileReadA(ZQ_INVALID_HANDLE, narrow, 1), -1);
  EXPECT_EQ(ErrorSlot(), ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(FileRead(h, nullptr, 1), -1);
  FileClose(&h, 0);
}

TEST_F(FileHandles, BinaryTransfers) {
  u64 h = Open("f", 0x11);
  EXPECT_TRUE(FileWriteBinary(h, nullptr, 5));  // nothing to write
  EXPECT_TRUE(FileWriteBinary(h, "x", 0));
  EXPECT_TRUE(FileWriteBinary(h, "hello", 5));
  EXPECT_FALSE(FileWriteBinary(ZQ_INVALID_HANDLE, "x", 1));
  EXPECT_EQ(ErrorSlot(), ZQ_FILE_SYSTEM_ERROR);
  FileRewind(h, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(FileReadBinary(h, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(FileReadBinary(h, buffer, sizeof buffer), 0);
  EXPECT_EQ(FileReadBinary(ZQ_INVALID_HANDLE, buffer, 1), -1);
  FileClose(&h, 1);
}

TEST_F(FileHandles, TextAndPrintWriteTheirUnits) {
  u64 h = Open("f", 0x11);
  EXPECT_TRUE(FileWrite(h, u"ab"));
  EXPECT_TRUE(FileWriteA(h, "cd"));
  EXPECT_TRUE(FilePrintA(h, "1", nullptr, "2", "3"));
  EXPECT_TRUE(FilePrint(h, nullptr, u"4", nullptr, nullptr));
  EXPECT_EQ(Contents(h), std::string("a\0b\0cd1234\0", 11));
  EXPECT_TRUE(FilePrintA(ZQ_INVALID_HANDLE, "never", nullptr, nullptr, nullptr));
  EXPECT_TRUE(FilePrint(ZQ_INVALID_HANDLE, u"never", nullptr, nullptr, nullptr));
  FileClose(&h, 1);
}

TEST_F(FileHandles, PrintfWritesTheFormattedText) {
  u64 h = Open("f", 0x11);
  EXPECT_TRUE(FilePrintfA(h, "%s=%d;", "n", 42));
  EXPECT_TRUE(FilePrintf(h, u"%S", u"w"));
  EXPECT_EQ(Contents(h), std::string("n=42;w\0", 7));
  EXPECT_TRUE(FilePrintfA(ZQ_INVALID_HANDLE, "%d", 1));
  FileClose(&h, 1);
  u64 full = FileOpenA("/dev/full", 0x3);
  ASSERT_NE(full, ZQ_INVALID_HANDLE);
  EXPECT_FALSE(FilePrintfA(full, "%d", 7));
  EXPECT_EQ(ErrorSlot(), ZQ_DISK_FULL);
  FileClose(&full, 0);
}

TEST_F(FileHandles, PointerMethodsAndRefusedHandles) {
  dir.Write("f", "0123456789");
  u64 h = Open("f", 0x2);
  u64 position = 99;
  EXPECT_EQ(FileSetPointer(h, 4, 0, &position), 1u);
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(FileSetPointer(h, 3, 1, &position), 1u);
  EXPECT_EQ(position, 7u);
  EXPECT_EQ(FileSetPointer(h, -2, 2, &position), 1u);
  EXPECT_EQ(position, 8u);
  EXPECT_EQ(FileMoveToEnd(h, &position), 1u);
  EXPECT_EQ(position, 10u);
  EXPECT_EQ(FileRewind(h, &position), 1u);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(FileSetPointer(h, 1, 0, nullptr), 1u);
  EXPECT_EQ(FileGetPointer(h, &position), 1u);
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(FileSetPointer(h, -5, 0, &position), 0u);  // before the start
  EXPECT_EQ(FileSetPointer(h, 0, 3, &position), 0u);   // no such method
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(FileSetPointer(0, 0, 0, &position), 0xFFFFFFFFu);
  EXPECT_EQ(FileSetPointer(ZQ_INVALID_HANDLE, 0, 0, &position), 0xFFFFFFFFu);
  FileClose(&h, 0);
}

TEST_F(FileHandles, SizeAndTruncation) {
  dir.Write("f", "0123456789");
  u64 h = Open("f", 0x3);
  i64 size = 0;
  EXPECT_TRUE(FileGetSize(h, &size));
  EXPECT_EQ(size, 10);
  FileSetPointer(h, 4, 0, nullptr);
  EXPECT_TRUE(FileTruncate(h));
  EXPECT_TRUE(FileGetSize(h, &size));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(dir.Read("f"), "0123");
  FileClose(&h, 1);

  EXPECT_FALSE(FileGetSize(ZQ_INVALID_HANDLE, &size));
  EXPECT_EQ(size, INT64_MIN);
  EXPECT_EQ(ErrorSlot(), ZQ_FILE_SYSTEM_ERROR);

  u64 ro = Open("f", 0x2);  // a read-only handle cannot shorten the file: reported
  EXPECT_FALSE(FileTruncate(ro));
  EXPECT_NE(ErrorSlot(), ZQ_OK);
  EXPECT_EQ(dir.Read("f"), "0123");
  FileClose(&ro, 0);
  EXPECT_FALSE(FileTruncate(ZQ_INVALID_HANDLE));
}

TEST_F(FileHandles, OffsetTransfersLeaveThePointer) {
  dir.Write("f", "abcdefgh");
  u64 h = Open("f", 0x3);
  FileSetPointer(h, 2, 0, nullptr);
  char buffer[4] = {};
  EXPECT_EQ(ReadFileAt(h, buffer, 3, 5), 3);
  EXPECT_EQ(std::string(buffer, 3), "fgh");
  EXPECT_EQ(ReadFileAt(h, buffer, 3, 7), 1);
  EXPECT_EQ(ReadFileAt(h, buffer, 3, 100), 0);
  EXPECT_TRUE(WriteFileAt(h, "XY", 2, 0));
  EXPECT_EQ(ReadFileAt(h, buffer, 3, ~0ull - 1), -1);  // beyond what a file can address
  u64 position = 0;
  FileGetPointer(h, &position);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(FileReadBinary(h, buffer, 1), 1);  // the pointer still reads from where it was
  EXPECT_EQ(buffer[0], 'c');
  EXPECT_TRUE(TruncateFileAt(h, 3));
  FileClose(&h, 1);
  EXPECT_EQ(dir.Read("f"), "XYc");
}

TEST_F(FileHandles, FullDiskIsReported) {
  u64 h = FileOpenA("/dev/full", 0x3);
  ASSERT_NE(h, ZQ_INVALID_HANDLE);
  EXPECT_FALSE(FileWriteBinary(h, "x", 1));
  EXPECT_EQ(ErrorSlot(), ZQ_DISK_FULL);
  EXPECT_FALSE(FilePrintA(h, "a", "b", nullptr, nullptr));
  EXPECT_EQ(ErrorSlot(), ZQ_DISK_FULL);
  EXPECT_FALSE(FileWrite(h, u"w"));
  EXPECT_EQ(ErrorSlot(), ZQ_DISK_FULL);
  EXPECT_TRUE(FileClose(&h, 1));  // a device has nothing to sync
}

TEST_F(FileHandles, PermissionErrorsAsTheUnprivilegedUser) {
  SKIP_UNLESS_ROOT();
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  dir.Write("secret", "x");
  ASSERT_EQ(chmod(dir.File("secret").c_str(), 0600), 0);
  const std::string secret = dir.File("secret"), fresh = dir.File("fresh");
  const int read_code = RunAsNobody([&] {
    FileOpenA(secret.c_str(), 0x2);
    return ErrorSlot();
  });
  if (read_code == file_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become user 65534";
  EXPECT_EQ(read_code, ZQ_FILE_NOT_ACCESSIBLE);
  EXPECT_EQ(RunAsNobody([&] {
              FileOpenA(fresh.c_str(), 0x5);  // the folder is not writable for the user
              return ErrorSlot();
            }),
            ZQ_FILE_NOT_ACCESSIBLE);
}

// Whether a description of its own, opened now, gets the lock of kind (LOCK_SH or LOCK_EX) on
// path without waiting; it lets it go at once.
bool OthersGet(const std::string& path, int kind) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool got = flock(fd, kind | LOCK_NB) == 0;
  close(fd);
  return got;
}

TEST_F(FileHandles, AnAdvisoryLockKeepsOthersOutUntilItEnds) {
  dir.Write("f", "x");
  const struct {
    const char* label;
    std::string path;
    bool exclusive;
    bool shared_for_others;  // whether another holder may share it
  } rows[] = {
      {"a folder, exclusive", dir.path(), true, false},
      {"a folder, shared", dir.path(), false, true},
      {"a file, exclusive", dir.File("f"), true, false},
      {"a file, shared", dir.File("f"), false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    {
      const AdvisoryLock lock(r.path, r.exclusive);
      ASSERT_EQ(lock.Status(), ZQ_OK);
      EXPECT_EQ(OthersGet(r.path, LOCK_SH), r.shared_for_others);
      EXPECT_FALSE(OthersGet(r.path, LOCK_EX));
      // Another descriptor of the same file closed meanwhile (a folder synced after a rename)
      // leaves the lock held.
      close(open(r.path.c_str(), O_RDONLY | O_CLOEXEC));
      EXPECT_FALSE(OthersGet(r.path, LOCK_EX));
    }
    EXPECT_TRUE(OthersGet(r.path, LOCK_EX));
  }
  const struct {
    std::string path;
    StatusCode status;
  } missing[] = {{dir.File("none"), ZQ_MISSING_FILE}, {dir.File("none/f"), ZQ_MISSING_FOLDER}};
  for (const auto& m : missing) {
    SCOPED_TRACE(m.path);
    EXPECT_EQ(AdvisoryLock(m.path, true).Status(), m.status);
  }
}

// What the holders of a lock's wait do before its tries: before each of the first hand_overs
// tries, once the bound has passed, the holder lets go and a new one of the same kind takes the
// lock at once (before the waiter can); before the try after them (0: never) the holder lets go.
struct HandOvers {
  u32 hand_overs = 0;
  u32 release_at = 0;
  quor_test::Holder holder = quor_test::Holder::kOtherProgram;
  u32 bound_ms = 0;
  std::string path;
  std::unique_ptr<quor_test::LockHolder> other;
};
HandOvers g_turns;
void TakeTurns(u32 tries) {
  if (tries <= g_turns.hand_overs) {
    // Well past the bound of the wait since the last turn it could see.
    usleep(2 * 1000 * g_turns.bound_ms);
    g_turns.other.reset();
    g_turns.other = std::make_unique<quor_test::LockHolder>(g_turns.path, true, g_turns.holder);
  } else if (tries == g_turns.release_at) {
    g_turns.other->Release();
  }
}
// Far longer than a woken waiter needs: a wait that ends only by it would show as a hang.
constexpr u32 kLongBoundMs = 60000;
constexpr u32 kShortBoundMs = 20;

// Another process holds the lock. A lock that one holder keeps through the bound is given up
// with ZQ_FILE_SHARING_ERROR, however long that holder goes on keeping it; a shared lock goes with
// another shared one at once. A lock that changes hands is waited for on and on, each holder of
// this library marking its turn, although the whole wait lasts far longer than its bound; one
// whose holders mark nothing (another program, an older build) counts as kept. The lock the other
// lets go is had, within the try after it.
TEST_F(FileHandles, AnAdvisoryLockGivesUpOnlyAHolderThatKeepsIt) {
  using quor_test::Holder;
  constexpr u32 kHandOvers = 4;
  const struct {
    const char* label;
    bool other_exclusive, exclusive;
    u32 bound_ms;
    u32 hand_overs;
    u32 release_at;  // the try before which the last holder lets go, 0: never
    Holder holder;   // who takes the lock at each hand-over
    StatusCode status;
    u32 tries;  // 0: not counted (the tries of a wait that runs out depend on the clock)
    u32 turns_seen;
  } rows[] = {
      {"exclusive against exclusive", true, true, kShortBoundMs, 0, 0, Holder::kOtherProgram,
       ZQ_FILE_SHARING_ERROR, 0, 0},
      {"shared against exclusive", true, false, kShortBoundMs, 0, 0, Holder::kOtherProgram,
       ZQ_FILE_SHARING_ERROR, 0, 0},
      {"exclusive against shared", false, true, kShortBoundMs, 0, 0, Holder::kOtherProgram,
       ZQ_FILE_SHARING_ERROR, 0, 0},
      {"shared beside shared", false, false, kShortBoundMs, 0, 0, Holder::kOtherProgram, ZQ_OK, 0,
       0},
      {"the other lets go", true, true, kLongBoundMs, 0, 1, Holder::kOtherProgram, ZQ_OK, 1, 0},
      {"holders of the library take turns", true, true, kShortBoundMs, kHandOvers, kHandOvers + 1,
       Holder::kLibrary, ZQ_OK, kHandOvers + 1, kHandOvers},
      {"other programs take turns", true, true, kShortBoundMs, kHandOvers, 0, Holder::kOtherProgram,
       ZQ_FILE_SHARING_ERROR, 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    g_turns.other = std::make_unique<quor_test::LockHolder>(dir.path(), r.other_exclusive);
    ASSERT_TRUE(g_turns.other->Took());
    g_turns.hand_overs = r.hand_overs;
    g_turns.release_at = r.release_at;
    g_turns.holder = r.holder;
    g_turns.bound_ms = r.bound_ms;
    g_turns.path = dir.path();
    {
      const AdvisoryLock lock(dir.path(), r.exclusive, {r.bound_ms, TakeTurns});
      EXPECT_EQ(lock.Status(), r.status);
      if (r.tries || r.status == ZQ_OK) {
        EXPECT_EQ(lock.Tries(), r.tries);
      } else {
        EXPECT_GE(lock.Tries(), 1u);
      }
      EXPECT_EQ(lock.TurnsSeen(), r.turns_seen);
      if (r.status) {
        EXPECT_EQ(ErrorSlot(), u32{r.status});
      }
      if (r.release_at == 0) {
        EXPECT_TRUE(g_turns.other->HeldThroughout());
      }
      // A lock that was given up holds nothing: the other's release frees the folder.
      g_turns.other->Release();
      if (r.status) {
        EXPECT_TRUE(OthersGet(dir.path(), LOCK_EX));
      } else if (r.exclusive) {
        EXPECT_FALSE(OthersGet(dir.path(), LOCK_SH));  // held by this lock
      }
    }
    EXPECT_TRUE(OthersGet(dir.path(), LOCK_EX));  // and let go with it
  }
  g_turns = HandOvers();
}

}  // namespace runtime_platform_file_layer_handles_test
