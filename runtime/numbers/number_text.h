// Number formatters with an explicit buffer capacity; the exported ...ToBuffer forms and every
// internal caller (printf engine, console, writers) go through these.
#ifndef QUOR_RUNTIME_NUMBERS_NUMBER_TEXT_H
#define QUOR_RUNTIME_NUMBERS_NUMBER_TEXT_H

#include "quor/number_text.h"

namespace quor {

// Room, terminator included, for the longest text of each formatter.
constexpr u64 kDwordTextCap = 34;
constexpr u64 kQwordTextCap = 66;
constexpr u64 kBoolTextCap = 6;
constexpr u64 kPointerTextCap = 19;
constexpr u64 kKmgTextCap = 32;
// Digit counts above this are clamped; it bounds the real text to kRealTextCap.
constexpr u32 kMaxRealDigits = 64;
// Sign, 64 digits, point, marker, 12 exponent characters, terminator (or "-0.00" and digits).
constexpr u64 kRealTextCap = 80;

// Each writes at most cap characters including the terminator and returns the length without
// it. A text that does not fit, and a radix outside 2..16, give the empty text and 0; a null
// buffer or cap 0 writes nothing.
template <class C>
u64 FormatQword(C* buf, u64 cap, u64 value, u32 radix);
template <class C>
u64 FormatQlong(C* buf, u64 cap, i64 value, u32 radix);
template <class C>
u64 FormatKmg(C* buf, u64 cap, u64 value, bool show_exact);
template <class C>
u64 FormatBool(C* buf, u64 cap, bool value);
template <class C>
u64 FormatPointer(C* buf, u64 cap, const void* p);

// How a real that is zero or below ___MinReal in magnitude is written.
enum class TinyReal {
  kZeroText,    // "0" (the 8-bit formatter always, the wide one with explicit digits)
  kAutoDigits,  // zero as "0." and digits - 1 zeros; subnormals with their digits
};

// x with `digits` significant digits (kAllSignificantDigits: automatic for the radix; clamped to
// kMaxRealDigits)
// in the radix, correctly rounded; NaN gives "NaN", infinities "+INF" and "-INF".
template <class C>
u64 FormatReal(C* buf, u64 cap, real x, u32 digits, u32 radix, TinyReal tiny);

// The digit count used for kAllSignificantDigits: the largest d with radix^d <= 2^52.
u32 AutoRealDigits(u32 radix);

}  // namespace quor

#endif
