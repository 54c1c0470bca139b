// The flag word of the number readers and of the checked arithmetic.
#ifndef QUOR_NUM_FLAGS_H
#define QUOR_NUM_FLAGS_H

#include "quor/types.h"

// The flag word: two option bits the caller sets before a call, and the result bits below.
typedef u32 NumFlags;

enum QUOR_U32_BASE {
  // Options the caller sets before a call to a strict reader.
  NUM_OPT_RADIX_PREFIX = 0x1,  // accept 0x / 0b / 0o prefixes
  NUM_OPT_KEEP_ON_OVERFLOW = 0x2,

  NUM_UNDEFINED = 0x10,
  NUM_ILLEGALCHAR = 0x20,
  NUM_FRACTIONAL = 0x40,
  NUM_NOSTRUCT = 0x80,
  NUM_OVERFLOW = 0x100,
  NUM_UNDERFLOW = 0x200,
  NUM_PRECISIONLIM = 0x400,
  // Each pair: the lower bit above the range, the upper bit below it.
  NUM_I32OVERFLOW = 0x1000,
  NUM_I32UNDERFLOW = 0x2000,
  NUM_I64OVERFLOW = 0x4000,
  NUM_I64UNDERFLOW = 0x8000,
  NUM_U32OVERFLOW = 0x10000,
  NUM_U32UNDERFLOW = 0x20000,
  NUM_U64OVERFLOW = 0x40000,
  NUM_U64UNDERFLOW = 0x80000,
  NUM_ABOVELIMIT = 0x10000000,
  NUM_BELOWLIMIT = 0x20000000,
  NUM_BADRADIX = 0x40000000,
};

#endif
