/*
 * Checks the conversion between bytes and binary or hexadecimal digit text, in both directions.
 * MemToBufferA fills a buffer of the caller's, NewAsciFromMem hands out new text that is released
 * with KillStringA, and MemFromAsci turns digits back into bytes. MemFromAsci takes the room in
 * dest through count and returns the number of decoded bytes in it, so count has to be set again
 * before the next call.
 */
#include "quor/mem_digits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "quor/memory.h"
#include "quor/status.h"

namespace runtime_numbers_mem_digits_test {

TEST(MemDigits, BytesToDigitText) {
  const u8 bytes[] = {0x05, 0xA0};
  char buf[40];
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, sizeof buf, ZQ_MEM_BINARY), 16u);
  EXPECT_STREQ(buf, "0000010110100000");
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, sizeof buf, ZQ_MEM_HEX), 4u);
  EXPECT_STREQ(buf, "05A0");
  // Only whole bytes are written.
  std::memset(buf, '#', sizeof buf);
  // One byte takes eight digits and the closing zero: size 8 leaves an empty text, size 9 holds
  // exactly one byte.
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, 8, ZQ_MEM_BINARY), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, 9, ZQ_MEM_BINARY), 8u);
  EXPECT_STREQ(buf, "00000101");
  // Size 4 has room for three digits, but half a byte is not written.
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, 4, ZQ_MEM_HEX), 2u);
  EXPECT_STREQ(buf, "05");
  // Size 0 and other modes write nothing at all.
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, 0, ZQ_MEM_HEX), 0u);
  EXPECT_EQ(MemToBufferA(bytes, 2, buf, sizeof buf, 2), 0u);
  // The fill is intact: unlike a size too small for one byte, these calls do not even write a
  // closing zero.
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(MemToBufferA(bytes, 2, nullptr, 10, ZQ_MEM_HEX), 0u);
}

TEST(MemDigits, DigitTextToBytes) {
  u8 dest[10];
  std::memset(dest, 0x77, sizeof dest);
  u64 count = 10;
  EXPECT_EQ(MemFromAsci(ZQ_MEM_HEX, "05A0", dest, &count), ZQ_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(dest[0], 0x05);
  EXPECT_EQ(dest[1], 0xA0);
  // A zero byte follows the decoded bytes; the 0x77 fill would show if it were missing.
  EXPECT_EQ(dest[2], 0);
  count = 10;
  EXPECT_EQ(MemFromAsci(ZQ_MEM_BINARY, "0000010110100000111", dest, &count), ZQ_OK);  // 3 left over
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(dest[1], 0xA0);
  // Room for capacity - 1 bytes and the zero byte.
  count = 2;
  // Text that does not fit is cut off and the status is still ZQ_OK, so only count tells that one
  // byte of three was stored.
  EXPECT_EQ(MemFromAsci(ZQ_MEM_HEX, "0102ff", dest, &count), ZQ_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(dest[0], 1);
  EXPECT_EQ(dest[1], 0);
  count = 10;
  EXPECT_EQ(MemFromAsci(ZQ_MEM_HEX, "ff", dest, &count), ZQ_OK);
  EXPECT_EQ(dest[0], 0xFF);

  count = 10;
  EXPECT_EQ(MemFromAsci(2, "05A0", dest, &count), ZQ_NOT_IMPLEMENTED);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(MemFromAsci(ZQ_MEM_HEX, nullptr, dest, &count), ZQ_MISSING_INPUT);
  EXPECT_EQ(MemFromAsci(ZQ_MEM_HEX, "05", nullptr, &count), ZQ_MISSING_OUTPUT_BUFFER);
}

// Capacity 0 has no room even for the zero byte: nothing is written.
TEST(MemDigits, ZeroCapacityAndBadGroupsAreRefused) {
  u8 dest[4] = {0x77, 0x77, 0x77, 0x77};
  u64 count = 0;
  EXPECT_EQ(MemFromAsci(ZQ_MEM_HEX, "0102", dest, &count), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(dest[0], 0x77);
  EXPECT_EQ(count, 0u);

  struct Case {
    i64 mode;
    const char* text;
    // Bytes decoded before the bad group, and also the place of the closing zero: "01G2" gives one
    // byte, then dest[1] is 0.
    u64 good_bytes;
  } cases[] = {
      {ZQ_MEM_HEX, "01G2", 1},
      {ZQ_MEM_HEX, "zz", 0},
      {ZQ_MEM_HEX, "0 ", 0},
      {ZQ_MEM_HEX, " 1", 0},
      {ZQ_MEM_HEX, "-1", 0},
      {ZQ_MEM_BINARY, "00000102", 0},
      {ZQ_MEM_BINARY, "11111111x0000000", 1},
  };
  for (const Case& c : cases) {
    std::memset(dest, 0x77, sizeof dest);
    count = 4;
    EXPECT_EQ(MemFromAsci(c.mode, c.text, dest, &count), ZQ_ILLEGAL_INPUT) << c.text;
    EXPECT_EQ(count, c.good_bytes) << c.text;
    EXPECT_EQ(dest[c.good_bytes], 0) << c.text;
  }
}

TEST(MemDigits, RoundTripThroughNewText) {
  std::mt19937 rng(4);
  std::string bytes(300, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  const u8* src = reinterpret_cast<const u8*>(bytes.data());
  for (i64 mode : {ZQ_MEM_BINARY, ZQ_MEM_HEX}) {
    char* text = nullptr;
    u64 length = 0;
    ASSERT_EQ(NewAsciFromMem(mode, src, bytes.size(), &text, &length), ZQ_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, bytes.size() * (mode == ZQ_MEM_BINARY ? 8 : 2));
    EXPECT_EQ(std::strlen(text), length);
    // One byte more than the data, for the closing zero: a capacity of 300 would bring back only
    // 299 bytes.
    std::string back(bytes.size() + 1, '\x55');
    u64 count = back.size();
    EXPECT_EQ(MemFromAsci(mode, text, reinterpret_cast<u8*>(back.data()), &count), ZQ_OK);
    EXPECT_EQ(count, bytes.size());
    EXPECT_EQ(back.substr(0, bytes.size()), bytes);
    KillStringA(reinterpret_cast<void**>(&text));
  }
  // Hexadecimal digits checked against snprintf.
  char* text = nullptr;
  ASSERT_EQ(NewAsciFromMem(ZQ_MEM_HEX, src, 4, &text, nullptr), ZQ_OK);
  char ref[16];
  std::snprintf(ref, sizeof ref, "%02X%02X%02X%02X", src[0], src[1], src[2], src[3]);
  EXPECT_STREQ(text, ref);
  KillStringA(reinterpret_cast<void**>(&text));
}

TEST(MemDigits, NewTextArgumentRules) {
  const u8 bytes[] = {1};
  char* text = reinterpret_cast<char*>(0x1);
  u64 length = 99;
  EXPECT_EQ(NewAsciFromMem(ZQ_MEM_BINARY, bytes, 0, &text, &length), ZQ_OK);
  // Size 0 succeeds without touching the outputs, so the made-up pointer is still there and must
  // not be released.
  EXPECT_EQ(text, reinterpret_cast<char*>(0x1));
  EXPECT_EQ(length, 99u);
  EXPECT_EQ(NewAsciFromMem(ZQ_MEM_BINARY, nullptr, 1, &text, &length), ZQ_MISSING_INPUT);
  EXPECT_EQ(NewAsciFromMem(2, bytes, 1, &text, &length), ZQ_NOT_IMPLEMENTED);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(NewAsciFromMem(ZQ_MEM_HEX, bytes, 1, nullptr, &length), ZQ_MISSING_OUTPUT_BUFFER);
  // A size whose digit count cannot be held is refused before any allocation.
  EXPECT_EQ(NewAsciFromMem(ZQ_MEM_BINARY, bytes, u64{1} << 62, &text, &length), ZQ_NO_MEMORY);
  EXPECT_EQ(text, nullptr);
}

}  // namespace runtime_numbers_mem_digits_test
