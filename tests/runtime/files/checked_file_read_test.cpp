// Reading a file object through its window: blocks, lines, line positions and the text search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "checked_file_support.h"
#include "quor/memory.h"
#include "quor/strings.h"

namespace runtime_files_checked_file_read_test {

using namespace quor;
using checked_file_test::FileTest;

using LineList = std::vector<std::pair<i64, std::string>>;

constexpr i64 kWindow = 0x800002;  // the usual window: 8 MiB + 2

// A text of n bytes that differs at every offset within a period of 251 (a prime), so that a
// block read from a wrong offset cannot look right.
std::string Pattern(size_t n) {
  std::string s(n, 0);
  // The values run from '!' (33) to 'z' (122), so the text holds no line end, zero byte or byte
  // 26. Offset 100, for example, gives '!' + 10, which is '+'.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + i % 251 % 90);
  return s;
}

class CheckedFileRead : public FileTest {
 protected:
  // Writes the bytes, names the object after the file and opens it for reading, so a test can go
  // through several contents with one object. A failed ASSERT leaves only this helper, not the
  // calling test.
  void Open(const std::string& bytes) {
    Make(bytes);
    ASSERT_TRUE(file.OpenExisting(0, 0));
  }
  // Every line until the end: (result, text) pairs, the last one (0, "(null)").
  LineList AllLines() {
    LineList lines;
    char* line = nullptr;
    // The bound ends the loop even if a broken reader kept returning lines without reaching the
    // end. The longest table below needs far fewer rounds.
    for (int guard = 0; guard < 100; ++guard) {
      const i64 r = file.ReadLineA(&line);
      lines.emplace_back(r, line ? std::string(line) : "(null)");
      // The final result is recorded before the loop stops, so the expected lists also cover the 0
      // and the null line at the end.
      if (r <= 0) break;
    }
    MemKill(reinterpret_cast<void**>(&line));
    return lines;
  }
};

TEST_F(CheckedFileRead, LinesEndAtLfByte26OrNulAndTheLastOneNeedsNoEnd) {
  // Each number counts the bytes used up, line end included, so "ab" with CR LF gives 4 and the
  // unended "c" gives 1. A CR is dropped only directly before LF: it stays in "a\rb" and in "a\r"
  // at the end of the file. The text with byte 26 is split into two literals because 'b' is a hex
  // digit and would otherwise join the escape, and the explicit lengths keep the zero byte in its
  // row.
  const struct {
    std::string bytes;
    LineList lines;
  } cases[] = {
      {"ab\r\nc", {{4, "ab"}, {1, "c"}, {0, "(null)"}}},
      {"x\n\ny\n", {{2, "x"}, {1, ""}, {2, "y"}, {0, "(null)"}}},
      {"a\rb\n", {{4, "a\rb"}, {0, "(null)"}}},
      {std::string("a\x1a"
                   "b\x1a",
                   4),
       {{2, "a"}, {2, "b"}, {0, "(null)"}}},
      {std::string("a\0b\n", 4), {{2, "a"}, {2, "b"}, {0, "(null)"}}},
      {"\r\n\r\n", {{2, ""}, {2, ""}, {0, "(null)"}}},
      {"a\r", {{2, "a\r"}, {0, "(null)"}}},
      {"", {{0, "(null)"}}},
      {"1\t2\r\n3\t4", {{5, "1\t2"}, {3, "3\t4"}, {0, "(null)"}}},
  };
  for (const auto& c : cases) {
    Open(c.bytes);
    EXPECT_EQ(AllLines(), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(CheckedFileRead, ALineLongerThanTheWindowComesWhole) {
  // At 9 MiB the line exceeds the window of 8 MiB + 2, so it must be put together from more than
  // one filling.
  std::string bytes = Pattern(9 << 20);
  for (char& c : bytes)
    if (c == '\n' || c == 26) c = 'x';
  bytes += "\r\ntail";
  Open(bytes);
  char* line = nullptr;
  // The result counts the CR LF as well, which the text returned in line no longer has.
  EXPECT_EQ(file.ReadLineA(&line), static_cast<i64>((9 << 20) + 2));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(strlen(line), size_t{9} << 20);
  EXPECT_EQ(std::memcmp(line, bytes.data(), size_t{9} << 20), 0);
  EXPECT_EQ(file.ReadLineA(&line), 4);
  EXPECT_STREQ(line, "tail");
  EXPECT_EQ(file.ReadLineA(&line), 0);
  // At the end the line pointer is set to null, so the last text cannot be mistaken for a new
  // line.
  EXPECT_EQ(line, nullptr);
}

TEST_F(CheckedFileRead, BlocksComeFromTheirOffsetAcrossWindows) {
  const std::string bytes = Pattern(kWindow + 5000);
  Open(bytes);
  std::string got(300, 0);
  EXPECT_EQ(file.Read(&got[0], 10), 10);
  // From here 100 of the 300 bytes lie in the first window and 200 behind it.
  ASSERT_TRUE(file.SeekTo(kWindow - 100));
  EXPECT_EQ(file.Read(&got[0], 300), 300);  // reaches past the first window
  EXPECT_EQ(got, bytes.substr(kWindow - 100, 300));
  ASSERT_TRUE(file.SeekTo(50));  // behind the window now
  EXPECT_EQ(file.Read(&got[0], 300), 300);
  EXPECT_EQ(got, bytes.substr(50, 300));
  ASSERT_TRUE(file.SeekTo(bytes.size() - 7));
  // Only seven bytes are left, and the read returns them rather than failing. The next read gives
  // 0 and leaves the position at the file's size.
  EXPECT_EQ(file.Read(&got[0], 300), 7);
  EXPECT_EQ(got.substr(0, 7), bytes.substr(bytes.size() - 7));
  EXPECT_EQ(file.Read(&got[0], 300), 0);
  EXPECT_EQ(file.Position(), static_cast<i64>(bytes.size()));
}

TEST_F(CheckedFileRead, AReadLargerThanTheWindowIsWholeAndAHugeOneStopsAtTheEnd) {
  const std::string bytes = Pattern((9 << 20) + 17);
  Open(bytes);
  ASSERT_TRUE(file.SeekTo(3));
  std::string got(bytes.size(), 0);
  // Starting at offset 3 shifts the whole block, so a read that began at 0 or at a window's start
  // would show up in the comparison.
  EXPECT_EQ(file.Read(&got[0], static_cast<i64>(bytes.size()) - 3),
            static_cast<i64>(bytes.size()) - 3);
  EXPECT_EQ(got.substr(0, bytes.size() - 3), bytes.substr(3));
  // A count far beyond the file allocates nothing of its size.
  ASSERT_TRUE(file.SeekTo(bytes.size() - 10));
  // With a null buffer the result still tells how many bytes were there: 10, not the count asked
  // for.
  EXPECT_EQ(file.Read(nullptr, i64{1} << 50), 10);
}

TEST_F(CheckedFileRead, EdgeResultsOfRead) {
  Open("abcdefgh");
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, 0), 0);
  // A negative count is handed back unchanged, so -3 here is not an error code of its own.
  EXPECT_EQ(file.Read(buffer, -3), -3);
  // The count is in units but the result is in bytes: one dword gives 4, one word 2. That leaves 2
  // of the 8 bytes for the qword, which comes back short.
  EXPECT_EQ(file.ReadDwords(buffer, 1), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(file.ReadWords(buffer, 1), 2);
  EXPECT_EQ(file.ReadQwords(buffer, 1), 2);  // fewer only at the end
  // A position behind the end is allowed, and reading there gives 0 bytes.
  ASSERT_TRUE(file.SeekTo(100));
  EXPECT_EQ(file.Read(buffer, 1), 0);
  // From 100 this would lead to -1. The move is refused as a whole, and the position stays.
  EXPECT_FALSE(file.SeekRelative(-101));
  EXPECT_EQ(file.Position(), 100);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(file.Read(buffer, 1), -1);
  // After Close the position reads as 0, while reading and seeking fail.
  EXPECT_EQ(file.Tell(), 0u);
  EXPECT_FALSE(file.SeekTo(0));
}

TEST_F(CheckedFileRead, WritesAreSeenByLaterReads) {
  Make("line one\r\nline two\r\n");
  ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING));
  char* line = nullptr;
  EXPECT_EQ(file.ReadLineA(&line), 10);  // the window now holds the whole file
  ASSERT_TRUE(file.Rewind());
  // These four bytes lie inside the window filled by the read above. If the write did not refresh
  // or drop the window, the next read would return the old "line one".
  EXPECT_TRUE(file.WriteBlock("LINE", 4));
  ASSERT_TRUE(file.SeekEnd());
  // The two texts are joined into one line: 5 + 5 characters and CR LF make the 12 bytes read back
  // below.
  EXPECT_TRUE(file.WriteLine("line ", "three"));
  ASSERT_TRUE(file.Rewind());
  EXPECT_EQ(file.ReadLineA(&line), 10);
  EXPECT_STREQ(line, "LINE one");
  EXPECT_EQ(file.SkipLine(), 10);
  EXPECT_EQ(file.ReadLineA(&line), 12);
  EXPECT_STREQ(line, "line three");
  ASSERT_TRUE(file.SeekTo(4));
  // The cut falls after "LINE", inside the first line. The line then has no end of its own and
  // gives 4, and no old text from the window may follow it.
  EXPECT_TRUE(file.TruncateHere());
  ASSERT_TRUE(file.Rewind());
  EXPECT_EQ(file.ReadLineA(&line), 4);
  EXPECT_STREQ(line, "LINE");
  EXPECT_EQ(file.ReadLineA(&line), 0);
  EXPECT_EQ(Contents(), "LINE");
}

TEST_F(CheckedFileRead, SeekPreviousLineGoesBackToTheLineJustRead) {
  const std::string bytes = "first\r\nsecond\n\nfourth\r\n\r\nsixth";
  Open(bytes);
  char* line = nullptr;
  char* again = nullptr;
  int lines = 0;
  while (file.ReadLineA(&line) > 0) {
    ++lines;
    const i64 after = file.Position();
    // Each line is read, stepped back over and read again. The second read must use the same
    // number of bytes and end at the same position, which also lets the loop go on to the next
    // line.
    ASSERT_TRUE(file.SeekPreviousLine()) << line;
    const i64 start = file.Position();
    EXPECT_EQ(file.ReadLineA(&again), after - start) << line;
    EXPECT_STREQ(again, line);
    EXPECT_EQ(file.Position(), after);
  }
  // The two empty lines count as well; without them only four would be found.
  EXPECT_EQ(lines, 6);
  MemKill(reinterpret_cast<void**>(&line));
  MemKill(reinterpret_cast<void**>(&again));
}

TEST_F(CheckedFileRead, SeekLineStartFindsTheStartOfTheLineHoldingThePosition) {
  // offsets: "ab\r\n" 0-3, "cd\n" 4-6, "\n" 7, "ef" 8-9
  Open("ab\r\ncd\n\nef");
  const struct {
    i64 from, start;
  } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {8, 8}, {9, 8}};
  // A line end belongs to the line it closes: offset 3 leads back to 0 and offset 6 to 4. Offset 7
  // is an empty line and its own start.
  for (const auto& c : cases) {
    ASSERT_TRUE(file.SeekTo(c.from));
    EXPECT_TRUE(file.SeekLineStart());
    EXPECT_EQ(file.Position(), c.start) << c.from;
  }
  ASSERT_TRUE(file.SeekTo(1));
  EXPECT_FALSE(file.SeekPreviousLine());  // no line before the first
}

TEST_F(CheckedFileRead, LocateFindsATextAcrossAWindowBoundary) {
  std::string bytes(kWindow + 1000, '.');
  // Three letters of the text lie in the first window and three in the next, so neither window
  // alone holds a match.
  const i64 at = kWindow - 3;
  bytes.replace(at, 6, "NEEDLE");
  Open(bytes);
  EXPECT_EQ(file.LocateStringA("NEEDLE", ZQ_LOCATE_FROM_START, 0, 0), 1);
  EXPECT_EQ(file.Position(), at);
  // The search begins at the position itself, where the last match starts, so it finds the same
  // text again and then moves six bytes past it.
  EXPECT_EQ(file.LocateStringA("NEEDLE", ZQ_LOCATE_SKIP_MATCH, 0, 0), 1);
  EXPECT_EQ(file.Position(), at + 6);
  EXPECT_EQ(file.LocateStringA("NEEDLE", 0, 0, 0), 0);
  // A search without a match leaves the position where it was.
  EXPECT_EQ(file.Position(), at + 6);
}

TEST_F(CheckedFileRead, LocateLooksOnlyFromThePositionOnward) {
  Open("key=1\r\nSetup:\r\nkey=2\r\n");
  EXPECT_EQ(file.LocateStringA("key=", ZQ_LOCATE_FROM_START, 0, 0), 1);
  EXPECT_EQ(file.Position(), 0);
  EXPECT_EQ(file.SkipLine(), 7);
  EXPECT_EQ(file.LocateStringA("key=", 0, 0, 0), 1);
  // The first line takes 7 bytes and the second 8, so the second "key=" starts at 15.
  EXPECT_EQ(file.Position(), 15);
  EXPECT_EQ(file.SkipLine(), 7);
  EXPECT_EQ(file.LocateStringA("Setup:", 0, 0, 0), 0);  // lies behind the position
  EXPECT_EQ(file.Position(), 22);
  EXPECT_EQ(file.LocateStringA("Setup:", ZQ_LOCATE_FROM_START | ZQ_LOCATE_SKIP_MATCH, 0, 0), 1);
  // "Setup:" starts at 7, and skipping its six characters leads to 13.
  EXPECT_EQ(file.Position(), 13);
}

TEST_F(CheckedFileRead, LocateWithWildcardCaseLengthAndEmptyTexts) {
  Open("the SETUP block; setAp");
  // The last argument names the wildcard, so '?' stands for the 'E' while the other letters match
  // without regard to case.
  EXPECT_EQ(file.LocateStringA("s?tup", ZQ_LOCATE_FROM_START | LOCATE_NO_CASE, 0, '?'), 1);
  EXPECT_EQ(file.Position(), 4);
  EXPECT_EQ(file.LocateStringA("set", ZQ_LOCATE_FROM_START, 0, 0), 1);  // exact: case counts
  EXPECT_EQ(file.Position(), 17);
  // The length 5 limits the search to "block", so the letters after it do not matter.
  EXPECT_EQ(file.LocateStringA("blockXYZ", ZQ_LOCATE_FROM_START, 5, 0), 1);
  EXPECT_EQ(file.Position(), 10);
  // An empty or null text counts as found at once and moves nothing, not even with the flag that
  // skips the match.
  EXPECT_EQ(file.LocateStringA("", ZQ_LOCATE_SKIP_MATCH, 0, 0), 1);
  EXPECT_EQ(file.LocateStringA(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(file.Position(), 10);
  EXPECT_EQ(file.LocateStringA(std::string(40, 'x').c_str(), ZQ_LOCATE_FROM_START, 0, 0), 0);
  EXPECT_TRUE(file.Close());
  // A closed file gives -1, apart from 0 for a text that is not there.
  EXPECT_EQ(file.LocateStringA("x", 0, 0, 0), -1);
}

}  // namespace runtime_files_checked_file_read_test
