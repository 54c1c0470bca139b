/*
 * Checks how paths are taken apart, joined and searched for, in narrow and wide text. The
 * splitting and joining tests run tables of ASCII cases through both widths, widening each case so
 * that one expected value serves for the two. Returned strings go through TakeA or TakeW, which
 * copy and release them and turn null into "<null>", so a missing result compares like any other
 * text. The search tests use a file in a temporary folder, or the shell when no search path is
 * given.
 */
#include "quor/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "platform_test_support.h"
#include "quor/memory.h"
#include "quor/status.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"
#include "support/temp_dir.h"

namespace runtime_platform_paths_test {

using quor_test::TakeA;
using quor_test::TakeW;

// Must match the text TakeW returns for null.
const std::u16string kNull = u"<null>";

// Widens byte by byte, which is right for ASCII only; other text in these tests is written as a
// wide literal or converted with FromPlatform.
std::u16string W(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(Paths, CleanNameOffsetFollowsTheLastSlashOfEitherKind) {
  const struct {
    const char* path;
    // Index of the first character after the last slash: in "/a/b.txt" that slash is at 2, so 3. A
    // path ending in a slash gives its full length, where the clean name is empty.
    u64 offset;
  } cases[] = {
      {"/a/b.txt", 3}, {"a\\b.txt", 2}, {"b.txt", 0}, {"C:b.txt", 0},  // ':' is ordinary
      {"/home/u/", 8}, {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OffsetToCleanNameInPathA(c.path), c.offset) << c.path;
    EXPECT_EQ(OffsetToCleanNameInPath(W(c.path).c_str()), c.offset) << c.path;
  }
  EXPECT_EQ(OffsetToCleanNameInPath(nullptr), 0u);
  EXPECT_EQ(OffsetToCleanNameInPathA(nullptr), 0u);
}

TEST(Paths, FractionsInBothWidths) {
  const struct {
    const char* path;
    // 1 is the extension without its dot, 2 the name without extension, 3 the name, 4 the folder
    // with its final slash, and 5 gives null; 0 and 11 give the whole path. Backslashes come back
    // as slashes.
    u32 code;
    const char* expected;  // null: no fraction
  } cases[] = {
      {"/home/u/run.1/data.sdf", 1, "sdf"},
      {"/home/u/run.1/data.sdf", 2, "data"},
      {"/home/u/run.1/data.sdf", 3, "data.sdf"},
      {"/home/u/run.1/data.sdf", 4, "/home/u/run.1/"},
      {"/home/u/run.1/data.sdf", 5, nullptr},  // no drives
      {"/home/u/run.1/data.sdf", 0, "/home/u/run.1/data.sdf"},
      {"/home/u/run.1/data.sdf", 11, "/home/u/run.1/data.sdf"},
      // The extension is looked for only in the clean name.
      {"/x.y/z", 1, nullptr},
      {"/x.y/z", 2, "z"},
      {"C:\\a\\b.txt", 4, "C:/a/"},
      {"C:\\a\\b.txt", 5, nullptr},
      {"C:\\a\\b.txt", 0, "C:/a/b.txt"},
      {"b.txt", 4, nullptr},
      {"b.txt", 2, "b"},
      {"archive.tar.gz", 1, "gz"},
      {"archive.tar.gz", 2, "archive.tar"},
      {"/x/y", 5, nullptr},
  };
  for (const auto& c : cases) {
    const std::string expected = c.expected ? c.expected : "<null>";
    EXPECT_EQ(TakeA(NewFilePathFractionA(c.path, c.code)), expected) << c.path << " " << c.code;
    EXPECT_EQ(TakeW(NewFilePathFraction(W(c.path).c_str(), c.code)),
              c.expected ? W(c.expected) : kNull)
        << c.path << " " << c.code;
  }
  EXPECT_EQ(NewFilePathFraction(nullptr, 3), nullptr);
  EXPECT_EQ(NewFilePathFractionA(nullptr, 0), nullptr);
  // Wide text outside ASCII is kept as it is.
  EXPECT_EQ(TakeW(NewFilePathFraction(u"/d\u00e9j\u00e0/\u00b5s.txt", 2)), u"\u00b5s");
}

TEST(Paths, CombinationJoinsWithOneSlash) {
  const struct {
    const char* folder;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/a", "b.txt", "/a/b.txt"},
      {"/a/", "b.txt", "/a/b.txt"},
      {"", "b.txt", "b.txt"},  // never a file in the root folder
      {"C:\\a", "b.txt", "C:/a/b.txt"},
      {"a\\", "sub\\b.txt", "a/sub/b.txt"},
      {"/", "b", "/b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakeA(NewFilePathCombinationA(c.folder, c.name)), c.expected) << c.folder;
    EXPECT_EQ(TakeW(NewFilePathCombination(W(c.folder).c_str(), W(c.name).c_str())), W(c.expected))
        << c.folder;
  }
  EXPECT_EQ(NewFilePathCombination(nullptr, u"b"), nullptr);
  EXPECT_EQ(NewFilePathCombinationA("a", nullptr), nullptr);
}

TEST(Paths, LocatorFindsFilesOnASearchPath) {
  quor_test::TempDir dir;
  dir.Write("probe.dat", "x");
  const std::u16string folder = quor::FromPlatform(dir.path());
  // The first folder does not exist, so the search must pass over it and go on after the ':'.
  const std::u16string other = u"/nonexistent-quor-folder:" + folder;
  const std::u16string expected = folder + u"/probe.dat";
  // The extension may come with or without its dot; neither form may give "probe..dat" or
  // "probedat".
  for (const char16_t* ext : {u"dat", u".dat"}) {
    wchar* part = nullptr;
    wchar* found = NewFilePathLocator(u"probe", ext, other.c_str(), &part);
    ASSERT_NE(found, nullptr);
    // Checked before TakeW releases found; part is never released on its own.
    EXPECT_EQ(std::u16string(part), u"probe.dat");
    EXPECT_EQ(TakeW(found), expected);
  }
  // A name with an extension of its own gets no other.
  EXPECT_EQ(TakeW(NewFilePathLocator(u"probe.dat", u"txt", folder.c_str(), nullptr)), expected);
  // A name with a folder is taken as it is.
  EXPECT_EQ(TakeW(NewFilePathLocator(expected.c_str(), nullptr, u"/nowhere", nullptr)), expected);

  // A non-null start value, never dereferenced, so the null below proves that a failed search
  // clears the output.
  wchar* part = reinterpret_cast<wchar*>(1);
  EXPECT_EQ(NewFilePathLocator(u"missing", u"dat", folder.c_str(), &part), nullptr);
  EXPECT_EQ(part, nullptr);
  EXPECT_EQ(quor::ErrorSlot(), ZQ_MISSING_FILE);
}

TEST(Paths, LocatorWithoutSearchPathUsesTheProgramsPath) {
  wchar* part = nullptr;
  const std::u16string found = TakeW(NewFilePathLocator(u"sh", nullptr, nullptr, &part));
  // Fatal, because the checks below make sense only for a real path. The folder is left open, as
  // sh may sit anywhere on $PATH.
  ASSERT_NE(found, kNull);
  EXPECT_EQ(found[0], u'/');
  EXPECT_EQ(found.substr(found.size() - 3), u"/sh");
}

}  // namespace runtime_platform_paths_test
