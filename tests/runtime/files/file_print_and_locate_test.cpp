// The number printers of the file layer and its exported text search.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "quor/files.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "quor/strings.h"
#include "runtime/platform/os_error.h"
#include "support/temp_dir.h"

namespace runtime_files_file_print_and_locate_test {

using namespace quor;

// The UTF-16 units of an ASCII text as the bytes the wide printers write.
std::string WideBytes(const std::string& ascii) {
  std::string bytes;
  // Each character is followed by a zero byte, low byte first, so "n=" becomes four bytes. This
  // holds only for ASCII.
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back(0);
  }
  return bytes;
}

std::string Printf(const char* format, unsigned value, int width) {
  char text[128];
  // The formats used here contain "*", which takes the width before the value. The C library thus
  // supplies the expected padding independently of the printers.
  std::snprintf(text, sizeof text, format, width, value);
  return text;
}

class FilePrintNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file starts empty, which matches seen being 0 for each test.
    handle = FileOpenA(dir.File("out").c_str(), ZQ_OPEN_READ_WRITE | ZQ_OPEN_EMPTY);
    ASSERT_NE(handle, ZQ_INVALID_HANDLE);
  }
  void TearDown() override { FileClose(&handle, 0); }
  // What the printers wrote since the last call.
  std::string Written() {
    // The file is read while the printers' handle is still open, so their output has to be in the
    // file when they return, not only after closing.
    std::string all = dir.Read("out");
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }

  quor_test::TempDir dir;
  u64 handle = ZQ_INVALID_HANDLE;
  // The length of the file at the last look; what lies beyond it is new.
  size_t seen = 0;
};

TEST_F(FilePrintNumbers, DwordDigitsArePaddedToTheWidth) {
  // The width covers only the digits: 42 gets three blanks in front, and the texts around it are
  // not counted.
  ASSERT_TRUE(FilePrintDwordA(handle, "x=", 42, ";", 5, 10));
  EXPECT_EQ(Written(), "x=   42;");
  const struct {
    u32 value, width, radix;
    const char* format;
  } cases[] = {{0, 0, 10, "%*u"},   {4294967295u, 3, 10, "%*u"},
               {255, 6, 16, "%*X"}, {0xDEADBEEF, 0, 16, "%*X"},
               {8, 4, 8, "%*o"},    {123456, 12, 10, "%*u"}};
  // The width is a minimum. The largest value has ten digits and is printed whole although its
  // width is 3, and hex digits come out as capitals.
  for (const auto& c : cases) {
    ASSERT_TRUE(FilePrintDwordA(handle, nullptr, c.value, nullptr, c.width, c.radix));
    EXPECT_EQ(Written(), Printf(c.format, c.value, static_cast<int>(c.width))) << c.value;
  }
  ASSERT_TRUE(FilePrintDwordA(handle, "[", 5, "]", 0, 2));
  EXPECT_EQ(Written(), "[101]");
  ASSERT_TRUE(FilePrintDwordA(handle, nullptr, 7, nullptr, 1000, 10));
  // One digit in a width of 1000 leaves 999 blanks, so a long padding must not be cut.
  EXPECT_EQ(Written(), std::string(999, ' ') + "7");
  ASSERT_TRUE(FilePrintDword(handle, u"x=", 42, u";", 5, 10));
  EXPECT_EQ(Written(), WideBytes("x=   42;"));
}

TEST_F(FilePrintNumbers, LongIgnoresItsFifthArgument) {
  // A width of 99 would show as blanks before the number if it were used.
  ASSERT_TRUE(FilePrintLongA(handle, "a", -123, "b", 99, 10));
  EXPECT_EQ(Written(), "a-123b");
  // The smallest int has no positive counterpart in its own type, so its digits cannot be made by
  // simply changing the sign.
  ASSERT_TRUE(FilePrintLongA(handle, nullptr, INT_MIN, nullptr, 0, 10));
  EXPECT_EQ(Written(), "-2147483648");
  // In radix 16 the value is still written as a sign and its amount, not as the bit pattern
  // FFFFFF01.
  ASSERT_TRUE(FilePrintLongA(handle, nullptr, -255, nullptr, 0, 16));
  EXPECT_EQ(Written(), "-FF");
  ASSERT_TRUE(FilePrintLong(handle, u"n=", 7, u"\r\n", 5, 10));
  EXPECT_EQ(Written(), WideBytes("n=7\r\n"));
}

TEST_F(FilePrintNumbers, RealsAreRoundedAndSpecialValuesNamed) {
  // The digits asked for are significant digits, not decimals. Three are used up by 123, and the
  // point is still written.
  ASSERT_TRUE(FilePrintRealA(handle, "v=", 123.0, ";", 3, 10));
  EXPECT_EQ(Written(), "v=123.;");
  // 2.675 is 2.67499999999999982236431605997495353221893310546875 as a double.
  ASSERT_TRUE(FilePrintRealA(handle, nullptr, 2.675, nullptr, 3, 10));
  EXPECT_EQ(Written(), "2.67");
  // Digits 0 or below: the 15 digits a double holds in radix 10.
  ASSERT_TRUE(FilePrintRealA(handle, nullptr, 0.1, nullptr, -4, 10));
  // The zero before the point does not count as one of the 15 digits.
  EXPECT_EQ(Written(), "0.100000000000000");
  // Special values are written as names whatever the digits, and the text after them still
  // follows.
  ASSERT_TRUE(FilePrintRealA(handle, "", ___NAN, "|", 6, 10));
  ASSERT_TRUE(FilePrintRealA(handle, "", ___PlsINF, "|", 6, 10));
  ASSERT_TRUE(FilePrintRealA(handle, "", ___MnsINF, "", 6, 10));
  EXPECT_EQ(Written(), "NaN|+INF|-INF");
  ASSERT_TRUE(FilePrintReal(handle, u"t=", 123.0, u"s", 3, 10));
  EXPECT_EQ(Written(), WideBytes("t=123.s"));
}

TEST_F(FilePrintNumbers, ABadRadixWritesNothingAndTheInvalidHandleIsAccepted) {
  // 0 and 1 lie just below the smallest radix and 17 just above the largest.
  for (u32 radix : {0u, 1u, 17u}) {
    EXPECT_FALSE(FilePrintDwordA(handle, "p", 1, "s", 0, radix));
    EXPECT_EQ(ErrorSlot(), static_cast<u32>(ZQ_ILLEGAL_ARGUMENT));
    EXPECT_FALSE(FilePrintLong(handle, u"p", 1, u"s", 0, radix));
    EXPECT_FALSE(FilePrintRealA(handle, "p", 1.0, "s", 3, radix));
  }
  // Not even the leading text may reach the file, so the radix must be checked before the first
  // write.
  EXPECT_EQ(Written(), "");
  EXPECT_TRUE(FilePrintDwordA(ZQ_INVALID_HANDLE, "p", 1, "s", 0, 10));
  // Radix 99 passes here because the invalid handle is looked at first and ends the call with
  // success.
  EXPECT_TRUE(FilePrintLongA(ZQ_INVALID_HANDLE, "p", 1, "s", 0, 99));
  EXPECT_TRUE(FilePrintReal(ZQ_INVALID_HANDLE, u"p", 1.0, u"s", 3, 10));
}

class FileLocateText : public ::testing::Test {
 protected:
  u64 OpenWith(const std::string& bytes) {
    // The former file is closed before the next one is opened, so one test may call this more than
    // once.
    FileClose(&handle, 0);
    dir.Write("f", bytes);
    handle = FileOpenA(dir.File("f").c_str(), ZQ_OPEN_EXISTING);
    EXPECT_NE(handle, ZQ_INVALID_HANDLE);
    return handle;
  }
  void TearDown() override { FileClose(&handle, 0); }
  u64 Pointer() {
    u64 position = 0;
    // The call reports success as exactly 1 and gives the position through its second argument.
    EXPECT_EQ(FileGetPointer(handle, &position), 1u);
    return position;
  }

  quor_test::TempDir dir;
  u64 handle = ZQ_INVALID_HANDLE;
};

TEST_F(FileLocateText, FindsFromStartAndSkipsTheMatch) {
  OpenWith("key=1\r\nSetup:\r\nmore");
  ASSERT_EQ(FileRewind(handle, nullptr), 1u);
  // "Setup:" starts at 7, so a search from 10 begins inside it and must miss.
  ASSERT_EQ(FileSetPointer(handle, 10, 0, nullptr), 1u);
  EXPECT_EQ(FileLocateStringA(handle, "Setup:", 0, 0, 0), 0);  // from the pointer on
  EXPECT_EQ(FileLocateStringA(handle, "Setup:", ZQ_LOCATE_FROM_START | ZQ_LOCATE_SKIP_MATCH, 0, 0),
            1);
  // The text starts at 7 and has six characters, which gives 13.
  EXPECT_EQ(Pointer(), 13u);
  // Only the first four characters, "key=", are searched for.
  EXPECT_EQ(FileLocateStringA(handle, "key=XYZ", ZQ_LOCATE_FROM_START, 4, 0), 1);
  EXPECT_EQ(Pointer(), 0u);
}

TEST_F(FileLocateText, AnEndMarkHidesWhatFollowsUnlessAsked) {
  OpenWith(std::string("head\x1a then Setup: x"));
  EXPECT_EQ(FileLocateStringA(handle, "Setup:", ZQ_LOCATE_FROM_START, 0, 0), 0);
  EXPECT_EQ(
      FileLocateStringA(handle, "Setup:", ZQ_LOCATE_FROM_START | ZQ_LOCATE_PAST_END_MARK, 0, 0), 1);
  // Four letters, the mark and the six characters of " then " come before the text.
  EXPECT_EQ(Pointer(), 11u);
}

TEST_F(FileLocateText, WildcardAndCaseOptions) {
  OpenWith("the SETUP block");
  // The wildcard covers only the 'E'. The other letters must still match in case, so this fails
  // until case is ignored.
  EXPECT_EQ(FileLocateStringA(handle, "s?tup", ZQ_LOCATE_FROM_START, 0, '?'), 0);
  EXPECT_EQ(FileLocateStringA(handle, "s?tup", ZQ_LOCATE_FROM_START | LOCATE_NO_CASE, 0, '?'), 1);
  EXPECT_EQ(Pointer(), 4u);
  EXPECT_EQ(FileLocateStringA(handle, "??block", ZQ_LOCATE_FROM_START, 0, '?'), 1);
  // The two wildcards take the 'P' at 8 and the blank at 9, so the match starts before the word
  // itself.
  EXPECT_EQ(Pointer(), 8u);
}

TEST_F(FileLocateText, WideTextAcrossTwoBuffers) {
  std::u16string text(40000, u'x');
  // The text covers units 32766 to 32771, which are the bytes 65532 to 65543, so it lies on both
  // sides of byte 65536.
  text.replace(32766, 6, u"NEEDLE");
  std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  OpenWith(bytes);
  EXPECT_EQ(FileLocateString(handle, u"NEEDLE", ZQ_LOCATE_FROM_START, 0, 0), 1);
  EXPECT_EQ(Pointer(), 2u * 32766);
  EXPECT_EQ(FileLocateString(handle, u"NEEDLE", ZQ_LOCATE_SKIP_MATCH, 0, 0), 1);
  // Six units further than the start, doubled because the pointer counts bytes. Nothing follows
  // there, so the last search gives 0.
  EXPECT_EQ(Pointer(), 2u * 32772);
  EXPECT_EQ(FileLocateString(handle, u"NEEDLE", 0, 0, 0), 0);
}

TEST_F(FileLocateText, EdgeResults) {
  OpenWith("abc");
  EXPECT_EQ(FileLocateStringA(handle, "", 0, 0, 0), 1);
  EXPECT_EQ(FileLocateStringA(handle, nullptr, 0, 0, 0), 1);
  // The length is refused before the text is read.
  EXPECT_EQ(FileLocateStringA(handle, "a", 0, 0x1000001, 0), -2);
  EXPECT_EQ(FileLocateString(handle, u"a", 0, 0x1000001, 0), -2);
  EXPECT_EQ(FileLocateStringA(ZQ_INVALID_HANDLE, "a", 0, 0, 0), -1);
  // A text longer than the file is a normal miss and not an error.
  EXPECT_EQ(FileLocateStringA(handle, "abcd", ZQ_LOCATE_FROM_START, 0, 0), 0);
}

}  // namespace runtime_files_file_print_and_locate_test
