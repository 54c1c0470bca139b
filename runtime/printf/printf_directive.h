// One parsed conversion directive of the printf engine ("%-8.3r" and its kin), and its parser.
#ifndef QUOR_RUNTIME_PRINTF_PRINTF_DIRECTIVE_H
#define QUOR_RUNTIME_PRINTF_PRINTF_DIRECTIVE_H

#include "quor/types.h"

namespace quor {

// Width and precision are capped here, so no field makes a piece of unbounded size and no
// digit count overflows.
constexpr i32 kPrintfFieldLimit = 4096;
constexpr i32 kPrintfAbsent = -1;
constexpr i32 kPrintfStar = -2;

struct PrintfSpec {
  u32 by_address = 0;         // 1 with the address mark '&': the argument is the value's address
  u32 flag = 0;               // ' ', '#', '+', '-', '0' or 0; recorded, changes no output
  i32 width = kPrintfAbsent;  // or kPrintfStar until the engine takes it from the arguments
  i32 precision = kPrintfAbsent;
  u32 rows = 1;            // dimension suffix N
  u32 cols = 1;            // dimension suffix M
  u32 length = 0;          // 'H' (hh), 'h', 'l', 'L' (ll, L), 'j', 'z', 't' or 0
  u32 item_size = 0;       // bytes; 0 while not set
  u32 conversion = 0;      // the conversion letter, 0 for an invalid one
  bool cut_short = false;  // the format ended where the conversion letter belongs

  // N + M > 2: the argument is a whole matrix.
  bool IsMatrix() const { return static_cast<u64>(rows) + cols > 2; }
};

// text points at the '%' of a directive in a wide (char16_t) or 8-bit (char) format.
// Resets spec, reads the directive into it and returns the characters consumed, the '%'
// included (a terminator is never consumed). A null text returns 0 with spec reset.
template <class C>
u64 PrintfSpecParse(const C* text, PrintfSpec* spec);

}  // namespace quor

#endif
