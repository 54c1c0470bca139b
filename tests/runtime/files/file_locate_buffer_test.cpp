// The buffer-by-buffer text search through an open file, with a plain substring search as the
// matcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/files/file_locate_string.h"
#include "support/temp_dir.h"

namespace runtime_files_file_locate_buffer_test {

using namespace quor;

template <class Unit>
struct Needle {
  std::basic_string<Unit> text;
  // The search passes its context back as an untyped pointer, so the needle must outlive the call.
  // The result is an index in units from the start of the buffer, or -1 without a match.
  static i64 Find(void* context, const Unit* haystack, u64 n) {
    const auto& needle = static_cast<Needle*>(context)->text;
    const Unit* at = std::search(haystack, haystack + n, needle.begin(), needle.end());
    return at == haystack + n ? -1 : at - haystack;
  }
};

class FileLocate : public ::testing::Test {
 protected:
  // Does not close a file opened before, so a test that calls it twice closes the handle itself in
  // between.
  u64 OpenWith(const std::string& bytes) {
    dir.Write("f", bytes);
    handle = OpenFileHandle(dir.File("f"), 0x2);
    EXPECT_NE(handle, kInvalidHandle);
    return handle;
  }
  i64 Search(const std::string& text, u32 flags) {
    Needle<char> needle{text};
    // The length is passed apart from the matcher, since the search sees the needle only through
    // the callback.
    return LocateInFile(handle, text.size(), flags, &Needle<char>::Find, &needle);
  }
  u64 Pointer() {
    u64 position = 0;
    // Moving by 0 from the current place only reports the pointer, so checking it does not disturb
    // the next search.
    EXPECT_TRUE(SeekFile(handle, 0, 1, &position));
    return position;
  }
  void TearDown() override { CloseFileHandle(&handle, false); }
  quor_test::TempDir dir;
  u64 handle = kInvalidHandle;
};

TEST_F(FileLocate, FindsAMatchAcrossTwoBuffers) {
  // The first buffer holds 32768 bytes; the text starts 3 bytes before its end.
  std::string bytes(40000, 'x');
  bytes.replace(32765, 6, "needle");
  OpenWith(bytes);
  EXPECT_EQ(Search("needle", 0), 1);
  EXPECT_EQ(Pointer(), 32765u);
  EXPECT_EQ(Search("needle", ZQ_LOCATE_FROM_START | ZQ_LOCATE_SKIP_MATCH), 1);
  // The match starts at 32765 and has 6 bytes, so skipping it leads to 32771.
  EXPECT_EQ(Pointer(), 32771u);
  EXPECT_EQ(Search("needle", 0), 0);  // nothing after the pointer
  EXPECT_EQ(Search("needle", ZQ_LOCATE_FROM_START), 1);
  EXPECT_EQ(Pointer(), 32765u);
}

TEST_F(FileLocate, EndOfTextMarkHidesWhatFollows) {
  OpenWith(
      std::string("abc\x1A"
                  "Setup: 1",
                  12));
  // The search stops at the mark in offset 3, before the text at offset 4.
  EXPECT_EQ(Search("Setup:", 0), 0);
  EXPECT_EQ(Search("Setup:", ZQ_LOCATE_FROM_START | ZQ_LOCATE_PAST_END_MARK | ZQ_LOCATE_SKIP_MATCH),
            1);
  // Four bytes in front and the six of "Setup:" give 10.
  EXPECT_EQ(Pointer(), 10u);

  // The mark ends the text for the whole search, not only for the buffer that holds it.
  std::string bytes(40000, 'x');
  // The mark lies in the first 32768 bytes and the text at 35000 behind them. A search that forgot
  // the mark when it loaded the next buffer would find the text.
  bytes[10] = '\x1A';
  bytes.replace(35000, 6, "needle");
  CloseFileHandle(&handle, false);
  OpenWith(bytes);
  EXPECT_EQ(Search("needle", ZQ_LOCATE_FROM_START), 0);
  EXPECT_EQ(Search("needle", ZQ_LOCATE_FROM_START | ZQ_LOCATE_PAST_END_MARK), 1);
  EXPECT_EQ(Pointer(), 35000u);
}

TEST_F(FileLocate, LimitsAndFailures) {
  OpenWith("short");
  EXPECT_EQ(Search("longer than the file", ZQ_LOCATE_FROM_START), 0);
  Needle<char> needle{"x"};
  // A length of 0 counts as found, a length above the limit gives -2 and a bad handle -1, so
  // callers can tell the three from a plain miss, which is 0.
  EXPECT_EQ(LocateInFile(handle, 0, 0, &Needle<char>::Find, &needle), 1);
  EXPECT_EQ(LocateInFile(handle, kMaxLocateLength + 1, 0, &Needle<char>::Find, &needle), -2);
  EXPECT_EQ(LocateInFile(kInvalidHandle, 1, 0, &Needle<char>::Find, &needle), -1);
  // The calls refused above leave the open handle usable.
  EXPECT_EQ(Search("short", ZQ_LOCATE_FROM_START), 1);
  EXPECT_EQ(Pointer(), 0u);
}

TEST_F(FileLocate, WideTextCountsUnits) {
  const std::u16string text = u"one two three";
  OpenWith(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  Needle<wchar> needle{u"three"};
  EXPECT_EQ(LocateInFile(handle, 5, ZQ_LOCATE_SKIP_MATCH, &Needle<wchar>::Find, &needle), 1);
  // Length and matches are counted in units, but the pointer moves in bytes: 13 units end at byte
  // 26, and "three" starts at unit 8, byte 16.
  EXPECT_EQ(Pointer(), 2u * text.size());
  EXPECT_EQ(LocateInFile(handle, 5, ZQ_LOCATE_FROM_START, &Needle<wchar>::Find, &needle), 1);
  EXPECT_EQ(Pointer(), 16u);
}

}  // namespace runtime_files_file_locate_buffer_test
