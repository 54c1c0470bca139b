// Blocks of bytes as binary or hexadecimal digit text and back, in one of two modes.
#ifndef QUOR_MEM_DIGITS_H
#define QUOR_MEM_DIGITS_H

#include "quor/types.h"

// The modes of the digit text.
enum QUOR_U32_BASE {
  ZQ_MEM_BINARY = 1,  // eight binary digits per byte, most significant bit first
  ZQ_MEM_HEX = 3,     // two upper-case hexadecimal digits per byte
};

QUOR_BEGIN_C
// Writes the digits of as many whole bytes as fit in size characters with the terminator;
// returns the length. Another mode, or size 0, writes nothing and returns 0.
QUOR_API u64 MemToBufferA(const u8* src, u64 n, char* buf, u64 size, i64 mode);
// Reads digit groups into dest; *count holds dest's capacity on entry (room for the bytes and
// a terminating zero byte) and the bytes produced on return. ZQ_NOT_IMPLEMENTED for another
// mode, ZQ_MISSING_INPUT without text, ZQ_MISSING_OUTPUT_BUFFER without room, ZQ_ILLEGAL_INPUT
// for a group that is not digits of the mode.
QUOR_API StatusCode MemFromAsci(i64 mode, const char* text, u8* dest, u64* count);
// A new 8-bit string with the digits of n bytes and its length. n 0 returns ZQ_OK and touches
// nothing; ZQ_MISSING_INPUT without source, ZQ_MISSING_OUTPUT_BUFFER without text holder,
// ZQ_NOT_IMPLEMENTED for another mode, ZQ_NO_MEMORY when memory runs out.
QUOR_API StatusCode NewAsciFromMem(i64 mode, const u8* src, u64 n, char** text, u64* length);
QUOR_END_C

#endif
