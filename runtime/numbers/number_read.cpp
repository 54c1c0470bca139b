// Text to number: the strict integer readers, the real reader, the plain readers that round
// a real to an integer type, the limit tests and the rounding operations.
#include "runtime/numbers/number_read.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "quor/reals.h"
#include "runtime/text/char_classes.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// Set as a whole once the magnitude passes 64 bits, because no integer type here can hold it then.
constexpr u32 kAllAboveRange = NUM_OVERFLOW | NUM_U64OVERFLOW | NUM_U32OVERFLOW | NUM_I64OVERFLOW |
                               NUM_I32OVERFLOW;  // 0x55100
// One bit for each integer type. NUM_OVERFLOW is not among them, so code that clears the whole
// above-range state has to name it as well.
constexpr u32 kAboveRangeBits =
    NUM_U64OVERFLOW | NUM_U32OVERFLOW | NUM_I64OVERFLOW | NUM_I32OVERFLOW;

// The result pointers are optional: a null one drops the value, so the readers can call this
// without a test of their own.
void SetFlags(u32* flags, u32 value) {
  if (flags) *flags = value;
}
void SetEnd(u64* end, u64 value) {
  if (end) *end = value;
}
// Keeps the option bits alone, so result bits left in the word by an earlier call do not leak into
// the new result. A null word means no options.
u32 Options(const u32* flags) { return flags ? *flags & kNumOptionBits : 0; }

// What the strict scan found: the magnitude modulo 2^64, its sign and the flag word.
struct StrictScan {
  u64 magnitude = 0;
  bool negative = false;
  // Stays set once a digit has pushed the magnitude past 64 bits. The wrapped magnitude can then
  // be anything, even 0, which is why the sign test below looks at both.
  bool overflowed = false;
  u32 flags = 0;
  // Index of the first unit not read. White after the number counts as read; for null or blank
  // text it stays 0.
  u64 end = 0;
  // A number below zero (not "-0", not an unread "-").
  bool IsNegativeNumber() const { return negative && (magnitude != 0 || overflowed); }
};

// The digit's value, or -1 for a character that ends the number in this radix: '8' is a digit in
// radix 10 but ends an octal number.
int DigitIn(u32 c, u32 radix) {
  const int d = HexValue(c);
  return d >= 0 && static_cast<u32>(d) < radix ? d : -1;
}

// The one scan behind all four strict readers: white, sign, optional radix prefix, digits, white.
// It knows nothing of the target type; it records which types the magnitude is too large for, and
// each reader then picks out the bit of its own type.
template <class C>
StrictScan ScanStrict(const C* text, u32 options) {
  StrictScan s;
  s.flags = options;
  if (!text) {
    // Replaces the option bits too, unlike the other failures below, which add to them.
    s.flags = NUM_UNDEFINED;
    return s;
  }
  u64 i = 0;
  while (IsWhite(text[i])) ++i;
  if (text[i] == 0) {
    // Nothing to read: nothing is consumed either.
    s.flags |= NUM_UNDEFINED;
    // The white that was skipped is not reported: end is still 0 here.
    return s;
  }
  if (text[i] == '+') ++i;
  if (text[i] == '-') {
    ++i;
    s.negative = true;
  }
  u32 radix = 10;
  bool read_digit = false;
  // With the option, "0x1F" reads as 31, "0b101" as 5 and "0o17" as 15. Without it the '0' is an
  // ordinary digit, so "0x1F" reads as 0 and stops at the 'x' with NUM_ILLEGALCHAR.
  if ((options & NUM_OPT_RADIX_PREFIX) && text[i] == '0') {
    ++i;
    switch (text[i]) {
      case 'x':
      case 'X':
        radix = 16;
        ++i;
        break;
      case 'b':
      case 'B':
        radix = 2;
        ++i;
        break;
      case 'o':
      case 'O':
        radix = 8;
        ++i;
        break;
      default:
        // The '0' is already passed, so a plain "0" would otherwise end up as no number. "017"
        // goes on in radix 10 and gives 17.
        read_digit = true;  // the '0' itself
    }
  }
  for (int d; (d = DigitIn(Code(text[i]), radix)) >= 0; ++i) {
    read_digit = true;
    u64 next;
    // The single | makes both steps run even when the first overflows; with || the digit would not
    // be added and the magnitude would no longer be the value modulo 2^64. For
    // "18446744073709551616" the last step adds 6 to 18446744073709551610, wraps to 0 and sets the
    // mark.
    if (__builtin_mul_overflow(s.magnitude, u64{radix}, &next) |
        __builtin_add_overflow(next, static_cast<u64>(d), &next))
      s.overflowed = true;
    s.magnitude = next;
  }
  while (IsWhite(text[i])) ++i;
  // Only white may follow the digits. "12 x" still reads as 12, but with this bit and an end of 3,
  // the index of the 'x'.
  if (text[i] != 0) s.flags |= NUM_ILLEGALCHAR;
  s.end = i;
  // Reached by a lone sign or a bare "0x". Unlike blank text, end then tells how far the scan
  // came.
  if (!read_digit) {
    s.flags |= NUM_UNDEFINED;
    s.magnitude = 0;
    return s;
  }
  // Each step names the types that are too small. 3000000000 gets only the i32 bit, 5000000000 the
  // u32 and i32 bits. NUM_OVERFLOW is set here only past 64 bits; the readers of narrower or
  // signed types add it when their own bit is set.
  if (s.overflowed)
    s.flags |= kAllAboveRange;
  else if (s.magnitude > static_cast<u64>(INT64_MAX))
    s.flags |= NUM_U32OVERFLOW | NUM_I64OVERFLOW | NUM_I32OVERFLOW;
  else if (s.magnitude > UINT32_MAX)
    s.flags |= NUM_U32OVERFLOW | NUM_I32OVERFLOW;
  else if (s.magnitude > static_cast<u64>(INT32_MAX))
    s.flags |= NUM_I32OVERFLOW;
  return s;
}

// The 64-bit pattern of a signed reading: the clamp on overflow (unless option 2), else the
// two's complement of the magnitude for a negative number.
u64 SignedPattern(const StrictScan& s) {
  if ((s.flags & NUM_OVERFLOW) && !(s.flags & NUM_OPT_KEEP_ON_OVERFLOW))
    return s.negative ? static_cast<u64>(INT64_MAX) : 0xFFFFFFFFFFFFFFFEull;
  return s.negative ? 0 - s.magnitude : s.magnitude;
}

// A signed reading into T, whose above-the-range bit is above_bit. The most negative value of
// T is in range; beyond the range the clamp is +-max with the sign of the text (option 2 keeps
// the low bits of the reading instead).
template <class T>
T SignedStrict(StrictScan s, u32 above_bit, u32* flags) {
  // For i32 this is 2147483648, one more than kMax, the largest positive value.
  constexpr u64 kMinMagnitude = u64{1} << (sizeof(T) * 8 - 1);
  constexpr T kMax = static_cast<T>(kMinMagnitude - 1);
  // The scan judged the magnitude without its sign, so "-2147483648" carries the i32 bit although
  // i32 holds it. Only the bit of T is cleared; those of narrower types stay.
  if (s.negative && !s.overflowed && s.magnitude == kMinMagnitude) s.flags &= ~above_bit;
  T value = static_cast<T>(SignedPattern(s));
  if (s.flags & above_bit) {
    // From here NUM_OVERFLOW means that T itself was exceeded. "-2147483649" read as i32 gives
    // -2147483647, so the clamp differs from the true minimum.
    s.flags |= NUM_OVERFLOW;
    if (!(s.flags & NUM_OPT_KEEP_ON_OVERFLOW)) value = s.negative ? -kMax : kMax;
  }
  SetFlags(flags, s.flags);
  return value;
}

// An unsigned target cannot hold a negative number: 0, with the below-range bits instead of
// the magnitude's above-range ones.
u32 NegativeForUnsigned(const StrictScan& s, u32 below_bits) {
  // The option bits and NUM_ILLEGALCHAR pass through unchanged.
  return (s.flags & ~(kAboveRangeBits | NUM_OVERFLOW)) | NUM_UNDERFLOW | below_bits;
}

// Characters that can belong to a C floating constant (including "inf", "nan(...)" and hex).
bool IsRealTextCode(u32 c) {
  return IsDecDigit(c) || IsLetter(c) || c == '+' || c == '-' || c == '.' || c == '_' || c == '(' ||
         c == ')';
}

// The plain decimal form ([-]digits[.digits][(e|E)[+|-]digits], digits on at least one side of
// the point) read with std::from_chars from start, looking no further than last. from_chars
// needs no locale and rounds correctly as strtod does, in a fraction of its time. False for
// every other text (a leading '+', hex, inf, nan) and for a number beyond the range of a real,
// which strtod reads with its own flags.
bool ParseDecimalWithin(const char* start, const char* last, real* value, u64* used) {
  const char* p = start;
  // std::from_chars takes a leading '-' but no '+', so only the minus is passed over when looking
  // for the first digit.
  if (p < last && *p == '-') ++p;
  if (p == last) return false;
  const bool digit = IsDecDigit(Code(*p));
  // std::from_chars would also accept "inf" and "nan"; asking for a digit first leaves those to
  // strtod.
  if (!digit && !(*p == '.' && p + 1 < last && IsDecDigit(Code(p[1])))) return false;
  // Without this test "0x10" would be read as 0, stopping at the 'x', instead of as 16 by strtod.
  if (digit && *p == '0' && p + 1 < last && (p[1] == 'x' || p[1] == 'X')) return false;
  const std::from_chars_result read = std::from_chars(start, last, *value);
  // For a number such as "1e999" from_chars leaves the value alone, so the caller can still try
  // strtod on the same text.
  if (read.ec != std::errc()) return false;
  *used = static_cast<u64>(read.ptr - start);
  return true;
}

// ParseDecimalWithin up to the end of the run of characters a decimal number can hold (and an
// 'x', so that a hexadecimal prefix is seen as one).
bool ParseDecimal(const char* start, real* value, u64* used) {
  // The run may reach past the number, as in "1-2"; from_chars finds the real end itself. The text
  // must be zero-terminated, since that is what stops this loop at the latest.
  const char* end = start;
  while (IsDecDigit(Code(*end)) || *end == '.' || *end == 'e' || *end == 'E' || *end == '+' ||
         *end == '-' || *end == 'x' || *end == 'X')
    ++end;
  return ParseDecimalWithin(start, end, value, used);
}

// strtod in the C locale (a plain decimal number through ParseDecimal); returns the count of
// characters it used (0: no number).
template <class C>
u64 ParseReal(const C* start, real* value, bool* out_of_range) {
  const char* narrow;
  std::string copy;
  if constexpr (sizeof(C) == 1) {
    narrow = start;
  } else {
    // One char is added for each unit of the text, so the count of characters used in the copy is
    // also the count used in the wide text. Copying stops at the first character no number can
    // hold, which keeps a long text from being copied whole.
    try {
      for (const C* p = start; *p && IsRealTextCode(Code(*p)); ++p)
        copy.push_back(static_cast<char>(*p));
    } catch (const std::bad_alloc&) {
      return 0;  // no room to read it: no number
    }
    narrow = copy.c_str();
  }
  u64 used = 0;
  if (ParseDecimal(narrow, value, &used)) {
    *out_of_range = false;
    return used;
  }
  // strtod reports a range error only through errno, so it is cleared first and the program's own
  // value is put back afterwards. ERANGE also comes with results too small for a real; the test
  // for infinity keeps those from being taken as overflow, and the test of errno does the same for
  // a written "inf".
  const int saved_errno = errno;
  errno = 0;
  char* stop = nullptr;
  *value = strtod_l(narrow, &stop, CNumericLocale());
  *out_of_range = errno == ERANGE && std::isinf(*value);
  errno = saved_errno;
  return static_cast<u64>(stop - narrow);
}

// The plain integer readers go through a real: the text is read by ReadReal and the given function
// rounds it. Unreadable text gives 0 with the reader's flags.
template <class C, class T>
T ReadRounded(const C* text, u32* flags, u64* end, T (*round)(real, u32*)) {
  if (!text) {
    SetFlags(flags, NUM_UNDEFINED);
    SetEnd(end, 0);
    return 0;
  }
  u32 w = Options(flags);
  const real x = ReadReal(text, &w, end);
  if (w & NUM_UNDEFINED) {
    SetFlags(flags, w);
    return 0;
  }
  // The rounding writes the flag word anew, so NUM_ILLEGALCHAR from the reading is not passed on:
  // "12abc" gives 12 with no flags, and only end, here 2, shows where the reading stopped.
  return round(x, flags);
}

// Both limits are inclusive. With a bit of the mask already set the value is not compared and the
// flags go back as they came.
template <class T>
u32 AddLimitFlags(u32 flags, u32 mask, T value, T min, T max) {
  if (flags & mask) return flags;
  if (value > max) return flags | NUM_ABOVELIMIT;
  if (value < min) return flags | NUM_BELOWLIMIT;
  return flags;
}

constexpr u32 kLimitTestMask = 0x30170;
// Used by the two u64 tests only; the others share the mask above.
constexpr u32 kQwordLimitTestMask = 0xC0170;

// Reads without options and stores the value even when it misses the limits: "300" against 0 to
// 255 stores 300 and returns NUM_ABOVELIMIT. The limits apply to the rounded value, so "10.4"
// passes a maximum of 10. The plain readers ignore the 10 passed as radix.
template <class C, class T>
u32 TestFor(const C* text, T min, T max, T* value, T (*read)(const C*, u32*, u64*, u32), u32 mask) {
  u32 flags = 0;
  const T v = read(text, &flags, nullptr, 10);
  if (value) *value = v;
  return AddLimitFlags(flags, mask, v, min, max);
}

// Like TestFor but without rounding. An unreadable text gives NaN, which fails both comparisons,
// so neither limit bit is added.
template <class C>
u32 TestForReal(const C* text, real min, real max, real* value) {
  u32 flags = 0;
  const real v = ReadReal(text, &flags, nullptr);
  if (value) *value = v;
  return AddLimitFlags(flags, kLimitTestMask, v, min, max);
}

// Counts numbers until a reading fails. In "1 2.5 abc" the readings use 1 and 4 units, the white
// before 2.5 included, then "abc" fails: the count is 2 and end is 5. Other separators stop it, so
// "1,2" counts 1. A successful reading uses at least one unit, so the loop ends.
template <class C>
u64 CountReals(const C* text, u64* end) {
  u64 offset = 0, count = 0;
  if (text) {
    for (;;) {
      u32 flags = 0;
      u64 used = 0;
      ReadReal(text + offset, &flags, &used);
      if (flags & NUM_UNDEFINED) break;
      offset += used;
      ++count;
    }
  }
  SetEnd(end, offset);
  return count;
}

// The unnamed last parameter is ignored; it is there to give the readers the signature TestFor
// expects. "2.5" gives 3, and anything below zero gives 0 with the underflow bits.
template <class C>
u32 ReadDwordPlain(const C* text, u32* flags, u64* end, u32) {
  return ReadRounded(text, flags, end, uRealRoundToDword);
}
template <class C>
i32 ReadLongPlain(const C* text, u32* flags, u64* end, u32) {
  return ReadRounded(text, flags, end, iRealRoundToLong);
}
// Large values lose digits on the way through a real: "9007199254740993" gives 9007199254740992,
// marked NUM_PRECISIONLIM.
template <class C>
u64 ReadQwordPlain(const C* text, u32* flags, u64* end, u32) {
  return ReadRounded(text, flags, end, uRealRoundToQword);
}
// Text that is no number gives 0, while a written "nan" is read as a real and comes out of the
// rounding as INT64_MIN.
template <class C>
i64 ReadQlongPlain(const C* text, u32* flags, u64* end, u32) {
  return ReadRounded(text, flags, end, iRealRoundToQlong);
}

}  // namespace

// The local static is made on the first call, and only once even when several threads arrive
// together. In the C locale the decimal point is '.', whatever the program has set.
locale_t CNumericLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c_locale;
}

// Null text returns 0.0, while blank or unreadable text returns NaN; both set NUM_UNDEFINED, so
// callers should go by the flag.
template <class C>
real ReadReal(const C* text, u32* flags, u64* end) {
  if (!text) {
    SetFlags(flags, NUM_UNDEFINED);
    SetEnd(end, 0);
    return 0.0;
  }
  u32 w = Options(flags);
  u64 i = 0;
  while (IsWhite(text[i])) ++i;
  if (text[i] == 0) {
    SetFlags(flags, w | NUM_UNDEFINED);
    SetEnd(end, 0);
    return ___NAN;
  }
  real value = 0;
  bool out_of_range = false;
  const u64 used = ParseReal(text + i, &value, &out_of_range);
  if (used == 0) w |= NUM_UNDEFINED;
  if (out_of_range) w |= NUM_OVERFLOW;
  i += used;
  // White after the number is not skipped here, so "5 " already gets this bit. CountReals relies
  // on the stop right after the number and ignores the bit.
  if (text[i] != 0) w |= NUM_ILLEGALCHAR;
  SetFlags(flags, w);
  SetEnd(end, i);
  return (w & NUM_UNDEFINED) ? ___NAN : value;
}

// Only the first attempt respects last. The fallback reads on to the terminator, so the text must
// have one, and value and used must not be null.
bool ReadRealWithin(const char* text, const char* last, real* value, u64* used) {
  if (ParseDecimalWithin(text, last, value, used)) return true;
  u32 flags = 0;
  *value = ReadReal(text, &flags, used);
  return !(flags & NUM_UNDEFINED);
}

// Any number below zero gives 0 with the underflow bits, but "-0" is a plain 0. NUM_OVERFLOW
// appears only past 64 bits; a value such as 5000000000 is exact here even though the bits of
// narrower types are set.
template <class C>
u64 ReadQwordStrict(const C* text, u32* flags, u64* end) {
  const StrictScan s = ScanStrict(text, Options(flags));
  SetEnd(end, s.end);
  if (s.IsNegativeNumber()) {
    SetFlags(flags, NegativeForUnsigned(s, NUM_U64UNDERFLOW));
    return 0;
  }
  SetFlags(flags, s.flags);
  return SignedPattern(s);
}

template <class C>
i64 ReadQlongStrict(const C* text, u32* flags, u64* end) {
  const StrictScan s = ScanStrict(text, Options(flags));
  SetEnd(end, s.end);
  return SignedStrict<i64>(s, NUM_I64OVERFLOW, flags);
}

// The 64-bit reading is narrowed afterwards, so the scan's u32 bit decides whether the low half is
// the whole number.
template <class C>
u32 ReadDwordStrict(const C* text, u32* flags, u64* end) {
  const StrictScan s = ScanStrict(text, Options(flags));
  SetEnd(end, s.end);
  if (s.IsNegativeNumber()) {
    SetFlags(flags, NegativeForUnsigned(s, NUM_U64UNDERFLOW | NUM_U32UNDERFLOW));
    return 0;
  }
  u32 w = s.flags;
  const u64 reading = SignedPattern(s);
  u32 value = static_cast<u32>(reading);
  // "4294967296" gives 4294967295, which is also a valid reading, so only the flags tell them
  // apart. With the keep option the low 32 bits stay, here 0.
  if (w & NUM_U32OVERFLOW) {
    w |= NUM_OVERFLOW;
    if (!(w & NUM_OPT_KEEP_ON_OVERFLOW)) value = UINT32_MAX;
  }
  SetFlags(flags, w);
  return value;
}

template <class C>
i32 ReadLongStrict(const C* text, u32* flags, u64* end) {
  const StrictScan s = ScanStrict(text, Options(flags));
  SetEnd(end, s.end);
  return SignedStrict<i32>(s, NUM_I32OVERFLOW, flags);
}

// The template bodies are in this source file, so each text width that other sources use has to be
// instantiated here.
#define QUOR_INSTANTIATE_READERS(C)                      \
  template real ReadReal<C>(const C*, u32*, u64*);       \
  template u64 ReadQwordStrict<C>(const C*, u32*, u64*); \
  template i64 ReadQlongStrict<C>(const C*, u32*, u64*); \
  template u32 ReadDwordStrict<C>(const C*, u32*, u64*); \
  template i32 ReadLongStrict<C>(const C*, u32*, u64*);
QUOR_INSTANTIATE_READERS(char)
QUOR_INSTANTIATE_READERS(char16_t)
#undef QUOR_INSTANTIATE_READERS

}  // namespace quor

using namespace quor;

// The last parameter is unused; the text alone decides how the number is read.
extern "C" QUOR_API real StringToReal(const wchar* text, u32* flags, u64* end, u32) {
  return ReadReal(text, flags, end);
}
extern "C" QUOR_API real StringToRealA(const char* text, u32* flags, u64* end, u32) {
  return ReadReal(text, flags, end);
}
// The flag word works both ways in the strict readers: options go in, results come out. A caller
// that reuses it must set the options again if a call had null text or a text of another kind.
extern "C" QUOR_API u64 StringToQwordStrict(const wchar* text, u32* flags, u64* end) {
  return ReadQwordStrict(text, flags, end);
}
extern "C" QUOR_API u64 StringToQwordStrictA(const char* text, u32* flags, u64* end) {
  return ReadQwordStrict(text, flags, end);
}
extern "C" QUOR_API i64 StringToQlongStrict(const wchar* text, u32* flags, u64* end) {
  return ReadQlongStrict(text, flags, end);
}
extern "C" QUOR_API i64 StringToQlongStrictA(const char* text, u32* flags, u64* end) {
  return ReadQlongStrict(text, flags, end);
}
extern "C" QUOR_API u32 StringToDwordStrict(const wchar* text, u32* flags, u64* end) {
  return ReadDwordStrict(text, flags, end);
}
extern "C" QUOR_API u32 StringToDwordStrictA(const char* text, u32* flags, u64* end) {
  return ReadDwordStrict(text, flags, end);
}
extern "C" QUOR_API i32 StringToLongStrict(const wchar* text, u32* flags, u64* end) {
  return ReadLongStrict(text, flags, end);
}
extern "C" QUOR_API i32 StringToLongStrictA(const char* text, u32* flags, u64* end) {
  return ReadLongStrict(text, flags, end);
}

// The radix is handed on but has no effect. "0x1F" still reads as 31 without an option, because
// strtod knows the prefix.
extern "C" QUOR_API u32 StringToDword(const wchar* text, u32* flags, u64* end, u32 radix) {
  return ReadDwordPlain(text, flags, end, radix);
}
extern "C" QUOR_API u32 StringToDwordA(const char* text, u32* flags, u64* end, u32 radix) {
  return ReadDwordPlain(text, flags, end, radix);
}
extern "C" QUOR_API i32 StringToLong(const wchar* text, u32* flags, u64* end, u32 radix) {
  return ReadLongPlain(text, flags, end, radix);
}
extern "C" QUOR_API i32 StringToLongA(const char* text, u32* flags, u64* end, u32 radix) {
  return ReadLongPlain(text, flags, end, radix);
}
extern "C" QUOR_API u64 StringToQword(const wchar* text, u32* flags, u64* end, u32 radix) {
  return ReadQwordPlain(text, flags, end, radix);
}
extern "C" QUOR_API u64 StringToQwordA(const char* text, u32* flags, u64* end, u32 radix) {
  return ReadQwordPlain(text, flags, end, radix);
}
extern "C" QUOR_API i64 StringToQlong(const wchar* text, u32* flags, u64* end, u32 radix) {
  return ReadQlongPlain(text, flags, end, radix);
}
extern "C" QUOR_API i64 StringToQlongA(const char* text, u32* flags, u64* end, u32 radix) {
  return ReadQlongPlain(text, flags, end, radix);
}

// The result is the whole flag word, so it can be nonzero for a value within the limits: "7.5"
// against 0 to 10 stores 8 and returns NUM_FRACTIONAL.
extern "C" QUOR_API u32 StringTestForDword(const wchar* text, u32 min, u32 max, u32* value) {
  return TestFor(text, min, max, value, ReadDwordPlain<wchar>, kLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForDwordA(const char* text, u32 min, u32 max, u32* value) {
  return TestFor(text, min, max, value, ReadDwordPlain<char>, kLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForLong(const wchar* text, i32 min, i32 max, i32* value) {
  return TestFor(text, min, max, value, ReadLongPlain<wchar>, kLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForLongA(const char* text, i32 min, i32 max, i32* value) {
  return TestFor(text, min, max, value, ReadLongPlain<char>, kLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForQword(const wchar* text, u64 min, u64 max, u64* value) {
  return TestFor(text, min, max, value, ReadQwordPlain<wchar>, kQwordLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForQwordA(const char* text, u64 min, u64 max, u64* value) {
  return TestFor(text, min, max, value, ReadQwordPlain<char>, kQwordLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForQlong(const wchar* text, i64 min, i64 max, i64* value) {
  return TestFor(text, min, max, value, ReadQlongPlain<wchar>, kLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForQlongA(const char* text, i64 min, i64 max, i64* value) {
  return TestFor(text, min, max, value, ReadQlongPlain<char>, kLimitTestMask);
}
extern "C" QUOR_API u32 StringTestForReal(const wchar* text, real min, real max, real* value) {
  return TestForReal(text, min, max, value);
}
extern "C" QUOR_API u32 StringTestForRealA(const char* text, real min, real max, real* value) {
  return TestForReal(text, min, max, value);
}

extern "C" QUOR_API u64 NumberOfRealItemsInString(const wchar* text, u64* end) {
  return CountReals(text, end);
}
extern "C" QUOR_API u64 NumberOfRealItemsInStringA(const char* text, u64* end) {
  return CountReals(text, end);
}

namespace {

constexpr real kTwo52Half = 4503599627370495.5;  // 2^52 - 0.5: doubles stop holding halves
// Powers of two are exact as reals, while the largest i64 and u64 are not, so the range tests
// below compare against these with >=.
constexpr real kTwo63 = 9223372036854775808.0;
constexpr real kTwo64 = 18446744073709551616.0;

// rRound (halves away from zero) of a non-negative x, with NUM_FRACTIONAL when inexact.
real RoundMagnitude(real m, u32* w) {
  // Takes 2.5 to 3 and marks it; a whole number leaves the word at 0.
  const real r = std::round(m);
  *w = r != m ? u32{NUM_FRACTIONAL} : 0u;
  return r;
}

}  // namespace

// NaN has its own test because it is not below zero and converting it to an integer is undefined.
// From 4294967294.5 up the result is 4294967294 with the overflow bits, so 4294967295 is never
// returned.
extern "C" QUOR_API u32 uRealRoundToDword(real x, u32* flags) {
  u32 w = 0;
  u32 result = 0;
  if (std::isnan(x) || x < 0)
    w = NUM_U32UNDERFLOW | NUM_UNDERFLOW;
  else if (x >= 4294967294.5) {
    result = 4294967294u;
    w = NUM_U32OVERFLOW | NUM_OVERFLOW;
  } else
    result = static_cast<u32>(RoundMagnitude(x, &w));
  SetFlags(flags, w);
  return result;
}

extern "C" QUOR_API u64 uRealRoundToQword(real x, u32* flags) {
  u32 w = 0;
  u64 result = 0;
  if (std::isnan(x) || x < 0)
    w = NUM_U64UNDERFLOW | NUM_UNDERFLOW;
  else if (x >= kTwo64) {
    result = 0xFFFFFFFFFFFFFFFEull;
    w = NUM_U64OVERFLOW | NUM_OVERFLOW;
  } else if (x >= kTwo52Half) {
    // A real of 2^52 or more has no fraction, so the conversion loses nothing; the flag warns that
    // neighbouring integers may have become the same real before.
    result = static_cast<u64>(x);
    w = NUM_PRECISIONLIM;
  } else
    result = static_cast<u64>(RoundMagnitude(x, &w));
  SetFlags(flags, w);
  return result;
}

// Rounds the absolute value and puts the sign back, so -2.5 gives -3 as 2.5 gives 3. The clamp is
// symmetric: -2147483648 gives -2147483647 with the underflow bits.
extern "C" QUOR_API i32 iRealRoundToLong(real x, u32* flags) {
  u32 w = 0;
  i32 magnitude = 0;
  const bool negative = x < 0;
  const real m = std::fabs(x);
  if (std::isnan(x))
    w = NUM_UNDEFINED;
  else if (m >= 2147483647.5) {
    magnitude = INT32_MAX;
    w = negative ? NUM_I32UNDERFLOW | NUM_UNDERFLOW : NUM_I32OVERFLOW | NUM_OVERFLOW;
  } else
    magnitude = static_cast<i32>(RoundMagnitude(m, &w));
  SetFlags(flags, w);
  return negative ? -magnitude : magnitude;
}

extern "C" QUOR_API i64 iRealRoundToQlong(real x, u32* flags) {
  // NaN gives the one value no finite input can give (magnitudes are clamped to INT64_MAX
  // before they are negated), marked as undefined rather than as an inexact success.
  if (std::isnan(x)) {
    SetFlags(flags, NUM_UNDEFINED);
    return INT64_MIN;
  }
  u32 w = 0;
  i64 magnitude = 0;
  const bool negative = x < 0;
  const real m = std::fabs(x);
  // This test must come before the conversions, which are undefined for a magnitude that i64
  // cannot hold.
  if (m >= kTwo63) {
    magnitude = INT64_MAX;
    w = negative ? NUM_I64UNDERFLOW | NUM_UNDERFLOW : NUM_I64OVERFLOW | NUM_OVERFLOW;
  } else if (m >= kTwo52Half) {
    magnitude = static_cast<i64>(m);
    w = NUM_PRECISIONLIM;
  } else
    magnitude = static_cast<i64>(RoundMagnitude(m, &w));
  SetFlags(flags, w);
  return negative ? -magnitude : magnitude;
}
