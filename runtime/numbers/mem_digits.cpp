// Bytes as binary or hexadecimal digit text and back.
#include "quor/mem_digits.h"

#include "quor/num_flags.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/number_read.h"
#include "runtime/text/char_classes.h"

namespace quor {

namespace {

// Digits per byte in a mode; 0 for a mode that is not supported.
u64 DigitsPerByte(i64 mode) {
  if (mode == ZQ_MEM_BINARY) return 8;
  if (mode == ZQ_MEM_HEX) return 2;
  return 0;
}

void PutByteDigits(u8 byte, i64 mode, char* out) {
  if (mode == ZQ_MEM_BINARY) {
    for (int bit = 7; bit >= 0; --bit) *out++ = (byte >> bit) & 1 ? '1' : '0';
  } else {
    *out++ = DigitChar(byte >> 4);
    *out = DigitChar(byte & 0xF);
  }
}

// One group of digits read by the strict reader with its radix prefix; false when the group
// is not wholly digits of the mode.
bool ReadGroup(const char* group, u64 digits, i64 mode, u8* byte) {
  const int radix = mode == ZQ_MEM_BINARY ? 2 : 16;
  char text[2 + 8 + 1] = {'0', mode == ZQ_MEM_BINARY ? 'b' : 'x'};
  for (u64 i = 0; i < digits; ++i) {
    // The reader would pass white around the digits; a group is digits only.
    const int d = HexValue(Code(group[i]));
    if (d < 0 || d >= radix) return false;
    text[2 + i] = group[i];
  }
  text[2 + digits] = 0;
  u32 flags = NUM_OPT_RADIX_PREFIX;
  const u64 value = ReadQwordStrict(text, &flags, nullptr);
  *byte = static_cast<u8>(value);
  return (flags & (NUM_UNDEFINED | NUM_ILLEGALCHAR | NUM_UNDERFLOW)) == 0;
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 MemToBufferA(const u8* src, u64 n, char* buf, u64 size, i64 mode) {
  const u64 per_byte = DigitsPerByte(mode);
  if (per_byte == 0 || !buf || size == 0) return 0;
  u64 length = 0;
  for (u64 i = 0; src && i < n && size - length >= per_byte + 1; ++i) {
    PutByteDigits(src[i], mode, buf + length);
    length += per_byte;
  }
  buf[length] = 0;
  return length;
}

extern "C" QUOR_API StatusCode MemFromAsci(i64 mode, const char* text, u8* dest, u64* count) {
  const u64 per_byte = DigitsPerByte(mode);
  if (per_byte == 0) return ZQ_NOT_IMPLEMENTED;
  if (!text) return ZQ_MISSING_INPUT;
  if (!dest || !count || *count == 0) return ZQ_MISSING_OUTPUT_BUFFER;
  const u64 room = *count - 1;
  u64 stored = 0;
  StatusCode status = ZQ_OK;
  for (const char* group = text; stored < room; group += per_byte) {
    u64 have = 0;
    while (have < per_byte && group[have]) ++have;
    if (have < per_byte) break;  // the end of the text
    if (!ReadGroup(group, per_byte, mode, dest + stored)) {
      status = ZQ_ILLEGAL_INPUT;
      break;
    }
    ++stored;
  }
  dest[stored] = 0;
  *count = stored;
  return status;
}

extern "C" QUOR_API StatusCode NewAsciFromMem(i64 mode, const u8* src, u64 n, char** text,
                                              u64* length) {
  if (!src) return ZQ_MISSING_INPUT;
  if (n == 0) return ZQ_OK;
  if (!text) return ZQ_MISSING_OUTPUT_BUFFER;
  *text = nullptr;
  if (length) *length = 0;
  const u64 per_byte = DigitsPerByte(mode);
  if (per_byte == 0) return ZQ_NOT_IMPLEMENTED;
  u64 chars, units;
  if (!CheckedMul(n, per_byte, &chars) || !CheckedAdd(chars, 1, &units)) return ZQ_NO_MEMORY;
  u32 status = ZQ_OK;
  char* out = static_cast<char*>(AllocItems(&status, units, 1));
  if (!out) return ZQ_NO_MEMORY;
  const u64 written = MemToBufferA(src, n, out, units, mode);
  *text = out;
  if (length) *length = written;
  return ZQ_OK;
}
