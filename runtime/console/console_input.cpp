// Console readers: lines, keys, numbers with and without limits, lists of reals, a sample
// grid and bytes as digit text. Every reader ends at the end of input: lines answer
// ZQ_MISSING_INPUT and keys answer Escape, so no caller waits for input that never comes.
#include <cfloat>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>

#include "quor/console.h"
#include "quor/mem_digits.h"
#include "quor/num_flags.h"
#include "quor/number_read.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/console/console_output.h"
#include "runtime/console/console_terminal.h"
#include "runtime/core/text_alloc.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/text/string_groom.h"

namespace quor {
namespace {

constexpr u32 kLineCapacity = 1024;
constexpr u32 kRealLineCapacityA = 4096;
constexpr u32 kNoGrooming = 0x8000;  // wide readers keep the line as typed
constexpr u32 kRepromptCount = 3;

// ---- Lines ---------------------------------------------------------------------------------

template <class C>
void PrintPrompt(const C* prompt) {
  ConSetTextColorID(CONSOLE_COLOR_PROMPT);
  ConsoleWrite(" " + ConsoleBytes(prompt) + " ");
  ConClearEndOfLine();
}

void CopyLine(const std::string& bytes, char* buffer) {
  bytes.copy(buffer, bytes.size());
  buffer[bytes.size()] = 0;
}

void CopyLine(const std::string& bytes, wchar* buffer) {
  const std::u16string wide = FromPlatform(bytes);  // one unit per byte
  wide.copy(buffer, wide.size());
  buffer[wide.size()] = 0;
}

template <class C>
StatusCode ReadLine(const C* prompt, C* buffer, u32 capacity, u32 groom) {
  if (!buffer || capacity == 0) return ZQ_MISSING_OUTPUT_BUFFER;
  buffer[0] = 0;
  try {
    PrintPrompt(prompt);
    ConSetTextColorID(CONSOLE_COLOR_INPUT);
    std::string line;
    const bool read = ReadInputLine(capacity - 1, &line);
    ConSetTextColorID(CONSOLE_COLOR_NORMAL);
    if (!read) return ZQ_MISSING_INPUT;
    CopyLine(line, buffer);
  } catch (const std::bad_alloc&) {
    ConSetTextColorID(CONSOLE_COLOR_NORMAL);
    return ZQ_NO_MEMORY;
  }
  Groom(buffer, groom);
  return ZQ_OK;
}

// Readers of numbers and new strings groom 8-bit lines (trim, compact blanks) and keep wide lines
// as they are.
constexpr u32 NumberGrooming(const char*) { return 0; }
constexpr u32 NumberGrooming(const wchar*) { return kNoGrooming; }

template <class C>
StatusCode ReadNumberLine(const C* prompt, std::basic_string<C>* line,
                          u32 capacity = kLineCapacity) {
  try {
    line->assign(capacity, C(0));
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  return ReadLine(prompt, &(*line)[0], capacity, NumberGrooming(prompt));
}

char* NewLineCopy(u32* status, const char* s) {
  return NewTextCopyA(status, s, std::char_traits<char>::length(s));
}
wchar* NewLineCopy(u32* status, const wchar* s) {
  return NewTextCopyW(status, s, std::char_traits<wchar>::length(s));
}

template <class C>
C* NewLine(const C* prompt) {
  std::basic_string<C> line;
  if (ReadNumberLine(prompt, &line, kLineCapacity) != ZQ_OK) return nullptr;
  u32 status = ZQ_OK;
  return NewLineCopy(&status, line.c_str());
}

// ---- Keys ----------------------------------------------------------------------------------

// The character of a key for the width: the wide form takes the decoded character, the 8-bit
// form the byte as it came.
wchar KeyOfWidth(u32 key, u8, const wchar*) { return static_cast<wchar>(key); }
char KeyOfWidth(u32 key, u8 lead, const char*) {
  return static_cast<char>(key == 0 ? 0 : key < 0x80 ? key : lead);
}

template <class C>
C WaitKey(const C* prompt, u32 flag, bool echo) {
  RawConsoleInput raw;
  DiscardTypedAhead();  // keys pressed before the question are not its answer
  if (prompt) {
    ConSetTextColorID(CONSOLE_COLOR_PROMPT);
    PrintText(prompt);
  }
  C key = 0;
  for (;;) {
    u8 lead = 0;
    const u32 code = ReadConsoleKey(&lead);
    key = KeyOfWidth(code, lead, prompt);
    if (key != 0 || flag != 0) break;  // Escape at the end of input is a key too
  }
  if (echo) {
    ConSetTextColorID(CONSOLE_COLOR_INPUT);
    // Control keys (Enter, Escape, Tab) are not echoed: they would move or confuse the screen.
    const auto unit = static_cast<std::make_unsigned_t<C>>(key);
    if (unit >= 32 && unit != 127) {
      const C text[] = {key, 0};
      PrintText(text);
    }
    ConSetTextColorID(CONSOLE_COLOR_NORMAL);
  }
  return key;
}

// ---- Numbers -------------------------------------------------------------------------------

// Codes 1-32 are white in both widths (bytes 0x80-0xFF are text).
template <class C>
bool IsWhiteUnit(C unit) {
  const auto code = static_cast<std::make_unsigned_t<C>>(unit);
  return code != 0 && code <= 32;
}

template <class C>
bool StartsWithMinus(const C* text) {
  while (IsWhiteUnit(*text)) ++text;
  return *text == '-';
}

struct DwordKind {
  using T = u32;
  static constexpr T kUndefined = 0xFFFFFFFFu;
  static constexpr u32 kIllegal = 0x30170;
  static constexpr bool kUnsigned = true;
  static T Read(const wchar* s, u32* f) { return StringToDword(s, f, nullptr, kDecimalRadix); }
  static T Read(const char* s, u32* f) { return StringToDwordA(s, f, nullptr, kDecimalRadix); }
  static u32 Test(const wchar* s, T lo, T hi, T* v) { return StringTestForDword(s, lo, hi, v); }
  static u32 Test(const char* s, T lo, T hi, T* v) { return StringTestForDwordA(s, lo, hi, v); }
};

struct LongKind {
  using T = i32;
  static constexpr T kUndefined = INT32_MIN;
  static constexpr u32 kIllegal = 0x3170;
  static constexpr bool kUnsigned = false;
  static T Read(const wchar* s, u32* f) { return StringToLong(s, f, nullptr, kDecimalRadix); }
  static T Read(const char* s, u32* f) { return StringToLongA(s, f, nullptr, kDecimalRadix); }
  static u32 Test(const wchar* s, T lo, T hi, T* v) { return StringTestForLong(s, lo, hi, v); }
  static u32 Test(const char* s, T lo, T hi, T* v) { return StringTestForLongA(s, lo, hi, v); }
};

struct QwordKind {
  using T = u64;
  static constexpr T kUndefined = ~u64{0};
  static constexpr u32 kIllegal = 0xC0170;
  static constexpr bool kUnsigned = true;
  static T Read(const wchar* s, u32* f) { return StringToQwordStrict(s, f, nullptr); }
  static T Read(const char* s, u32* f) { return StringToQwordStrictA(s, f, nullptr); }
  static u32 Test(const wchar* s, T lo, T hi, T* v) { return StringTestForQword(s, lo, hi, v); }
  static u32 Test(const char* s, T lo, T hi, T* v) { return StringTestForQwordA(s, lo, hi, v); }
};

struct QlongKind {
  using T = i64;
  static constexpr T kUndefined = INT64_MIN;
  static constexpr u32 kIllegal = 0xC170;
  static constexpr bool kUnsigned = false;
  static T Read(const wchar* s, u32* f) { return StringToQlongStrict(s, f, nullptr); }
  static T Read(const char* s, u32* f) { return StringToQlongStrictA(s, f, nullptr); }
  static u32 Test(const wchar* s, T lo, T hi, T* v) { return StringTestForQlong(s, lo, hi, v); }
  static u32 Test(const char* s, T lo, T hi, T* v) { return StringTestForQlongA(s, lo, hi, v); }
};

struct RealKind {
  using T = real;
  static constexpr T kUndefined = __builtin_nan("");
  static constexpr u32 kIllegal = 0x130;
  static constexpr bool kUnsigned = false;
  static T Read(const wchar* s, u32* f) { return StringToReal(s, f, nullptr, kDecimalRadix); }
  static T Read(const char* s, u32* f) { return StringToRealA(s, f, nullptr, kDecimalRadix); }
  static u32 Test(const wchar* s, T lo, T hi, T* v) { return StringTestForReal(s, lo, hi, v); }
  static u32 Test(const char* s, T lo, T hi, T* v) { return StringTestForRealA(s, lo, hi, v); }
};

// A minus sign before an unsigned number is refused instead of wrapping around.
constexpr u32 kRefusedSign = NUM_UNDEFINED | NUM_ILLEGALCHAR;

template <class Kind, class C>
bool RefusesSign(const C* text) {
  return Kind::kUnsigned && StartsWithMinus(text);
}

// The result of a simple reader from the parsed value and its flag word.
template <class Kind>
typename Kind::T SimpleResult(typename Kind::T value, u32 flags) {
  if (flags & NUM_UNDEFINED) return Kind::kUndefined;
  if constexpr (std::is_same_v<Kind, RealKind>) return flags ? Kind::kUndefined : value;
  return value;
}

template <class Kind, class C>
typename Kind::T ReadSimple(const C* prompt, u32* flags, u32 capacity = kLineCapacity) {
  u32 f = NUM_UNDEFINED;
  typename Kind::T value = Kind::kUndefined;
  std::basic_string<C> line;
  if (ReadNumberLine(prompt, &line, capacity) == ZQ_OK) {
    if (RefusesSign<Kind>(line.c_str())) {
      f = kRefusedSign;
    } else {
      f = 0;
      value = Kind::Read(line.c_str(), &f);
    }
  }
  if (flags) *flags = f;
  return SimpleResult<Kind>(value, f);
}

// Up to three re-prompts for a line that is not a number of the kind or lies outside min..max.
template <class Kind, class C>
typename Kind::T ReadBounded(const C* prompt, typename Kind::T min, typename Kind::T max,
                             u32* flags) {
  using T = typename Kind::T;
  if (flags) *flags = NUM_UNDEFINED;
  std::basic_string<C> line;
  if (ReadNumberLine(prompt, &line) != ZQ_OK) return Kind::kUndefined;
  T result = Kind::kUndefined;
  u32 f = 0;
  for (u32 left = kRepromptCount;; --left) {
    if (RefusesSign<Kind>(line.c_str())) {
      result = Kind::kUndefined;
      f = kRefusedSign;
    } else {
      f = Kind::Test(line.c_str(), min, max, &result);
    }
    const char* again = nullptr;
    if (f & Kind::kIllegal)
      again = "    Illegal! Try again: ";
    else if (f & NUM_ABOVELIMIT)
      again = "    Too large! Try again: ";
    else if (f & NUM_BELOWLIMIT)
      again = "    Too small! Try again: ";
    if (!again) {
      f = 0;  // accepted; other notes (such as NUM_PRECISIONLIM) are dropped
      break;
    }
    if (left == 0) break;  // abandoned with the last attempt's value and flags
    // The end of input leaves nothing that was asked for: no value outside the limits.
    const std::basic_string<C> again_text(again, again + std::char_traits<char>::length(again));
    if (ReadNumberLine(again_text.c_str(), &line) != ZQ_OK) return Kind::kUndefined;
  }
  if (flags) *flags = f;
  return result;
}

// ---- Lists of numbers ----------------------------------------------------------------------

// A list reading counts while it is a number, as the reals of CinRArr always have.
struct RealListItem : RealKind {
  static T ReadAt(const wchar* s, u32* f, u64* end) {
    return StringToReal(s, f, end, kDecimalRadix);
  }
  static T ReadAt(const char* s, u32* f, u64* end) {
    return StringToRealA(s, f, end, kDecimalRadix);
  }
  template <class C>
  static bool Counts(const C*, u32 f, u64 end) {
    return !(f & NUM_UNDEFINED) && end != 0;
  }
};

// An integer of a list counts when none of its kind's illegal flags is set and it stands apart
// from what follows (white space or the end of the line after it): "12abc" and "4.5" are no
// integers. The illegal-character flag only says that more of the line follows, and is left
// to that test.
template <class Kind>
struct IntegerListItem : Kind {
  template <class C>
  static bool Counts(const C* s, u32 f, u64 end) {
    if ((f & Kind::kIllegal & ~u32{NUM_ILLEGALCHAR}) || end == 0) return false;
    return s[end] == 0 || IsWhiteUnit(s[end]) || IsWhiteUnit(s[end - 1]);
  }
};

// The 32-bit integers through the plain readers (a real rounded, exact in their range), the
// 64-bit ones through the strict readers, which read every digit exactly.
struct LongListItem : IntegerListItem<LongKind> {
  static T ReadAt(const wchar* s, u32* f, u64* end) {
    return StringToLong(s, f, end, kDecimalRadix);
  }
  static T ReadAt(const char* s, u32* f, u64* end) {
    return StringToLongA(s, f, end, kDecimalRadix);
  }
};
struct DwordListItem : IntegerListItem<DwordKind> {
  static T ReadAt(const wchar* s, u32* f, u64* end) {
    return StringToDword(s, f, end, kDecimalRadix);
  }
  static T ReadAt(const char* s, u32* f, u64* end) {
    return StringToDwordA(s, f, end, kDecimalRadix);
  }
};
struct QlongListItem : IntegerListItem<QlongKind> {
  static T ReadAt(const wchar* s, u32* f, u64* end) { return StringToQlongStrict(s, f, end); }
  static T ReadAt(const char* s, u32* f, u64* end) { return StringToQlongStrictA(s, f, end); }
};
struct QwordListItem : IntegerListItem<QwordKind> {
  static T ReadAt(const wchar* s, u32* f, u64* end) { return StringToQwordStrict(s, f, end); }
  static T ReadAt(const char* s, u32* f, u64* end) { return StringToQwordStrictA(s, f, end); }
};

// Up to capacity numbers from one line into array, each read where the previous one ended.
// A non-zero *count asks for exactly that many (and replaces the capacity); 0 takes what the
// line holds and writes the number back. The reading that ends the list stays in its element.
template <class Item, class C>
StatusCode ReadList(const C* prompt, u32* count, typename Item::T* array, u32 capacity) {
  if (!array || !count) return ZQ_MISSING_ARGUMENTS;
  const u32 wanted = *count;
  if (wanted == 0 && capacity == 0) return ZQ_MISSING_ARGUMENTS;
  if (capacity != 0 && capacity < wanted) return ZQ_ILLEGAL_PARAMETERS;
  if (wanted != 0) capacity = wanted;
  std::basic_string<C> line;
  if (ReadNumberLine(prompt, &line) != ZQ_OK) return ZQ_MISSING_ARGUMENTS;
  u32 stored = 0;
  u64 pos = 0;
  while (stored < capacity) {
    u32 f = 0;
    u64 end = 0;
    const C* text = line.c_str() + pos;
    array[stored] = Item::ReadAt(text, &f, &end);
    if (!Item::Counts(text, f, end)) break;
    ++stored;
    pos += end;
  }
  if (wanted != 0) return stored < wanted ? ZQ_MISSING_ARGUMENTS : ZQ_OK;
  *count = stored;
  return ZQ_OK;
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode CinToBuffer(const wchar* prompt, wchar* buffer, u32 capacity,
                                           u32 groom) {
  return ReadLine(prompt, buffer, capacity, groom);
}

extern "C" QUOR_API StatusCode CinToBufferA(const char* prompt, char* buffer, u32 capacity,
                                            u32 groom) {
  return ReadLine(prompt, buffer, capacity, groom);
}

extern "C" QUOR_API wchar* CinNewString(const wchar* prompt) { return NewLine(prompt); }
extern "C" QUOR_API char* CinNewStringA(const char* prompt) { return NewLine(prompt); }

extern "C" QUOR_API wchar CinGetKey(u32 flag) {
  return WaitKey(static_cast<const wchar*>(nullptr), flag, false);
}

extern "C" QUOR_API char CinGetKeyA(u32 flag) {
  return WaitKey(static_cast<const char*>(nullptr), flag, false);
}

extern "C" QUOR_API wchar CinWaitKbHit(const wchar* prompt, u32 flag) {
  return WaitKey(prompt, flag, true);
}

extern "C" QUOR_API char CinWaitKbHitA(const char* prompt, u32 flag) {
  return WaitKey(prompt, flag, true);
}

extern "C" QUOR_API u32 CinDword(const wchar* prompt, u32* flags) {
  return ReadSimple<DwordKind>(prompt, flags);
}
extern "C" QUOR_API u32 CinDwordA(const char* prompt, u32* flags) {
  return ReadSimple<DwordKind>(prompt, flags);
}
extern "C" QUOR_API i32 CinLong(const wchar* prompt, u32* flags) {
  return ReadSimple<LongKind>(prompt, flags);
}
extern "C" QUOR_API i32 CinLongA(const char* prompt, u32* flags) {
  return ReadSimple<LongKind>(prompt, flags);
}
extern "C" QUOR_API u64 CinQword(const wchar* prompt, u32* flags) {
  return ReadSimple<QwordKind>(prompt, flags);
}
extern "C" QUOR_API u64 CinQwordA(const char* prompt, u32* flags) {
  return ReadSimple<QwordKind>(prompt, flags);
}
extern "C" QUOR_API i64 CinQlong(const wchar* prompt, u32* flags) {
  return ReadSimple<QlongKind>(prompt, flags);
}
extern "C" QUOR_API i64 CinQlongA(const char* prompt, u32* flags) {
  return ReadSimple<QlongKind>(prompt, flags);
}
extern "C" QUOR_API real CinReal(const wchar* prompt, u32* flags) {
  return ReadSimple<RealKind>(prompt, flags);
}
extern "C" QUOR_API real CinRealA(const char* prompt, u32* flags) {
  return ReadSimple<RealKind>(prompt, flags, kRealLineCapacityA);
}

extern "C" QUOR_API u32 CinDwordMm(const wchar* prompt, u32 min, u32 max, u32* flags) {
  return ReadBounded<DwordKind>(prompt, min, max, flags);
}
extern "C" QUOR_API u32 CinDwordMmA(const char* prompt, u32 min, u32 max, u32* flags) {
  return ReadBounded<DwordKind>(prompt, min, max, flags);
}
extern "C" QUOR_API i32 CinLongMm(const wchar* prompt, i32 min, i32 max, u32* flags) {
  return ReadBounded<LongKind>(prompt, min, max, flags);
}
extern "C" QUOR_API i32 CinLongMmA(const char* prompt, i32 min, i32 max, u32* flags) {
  return ReadBounded<LongKind>(prompt, min, max, flags);
}
extern "C" QUOR_API u64 CinQwordMm(const wchar* prompt, u64 min, u64 max, u32* flags) {
  return ReadBounded<QwordKind>(prompt, min, max, flags);
}
extern "C" QUOR_API u64 CinQwordMmA(const char* prompt, u64 min, u64 max, u32* flags) {
  return ReadBounded<QwordKind>(prompt, min, max, flags);
}
extern "C" QUOR_API i64 CinQlongMm(const wchar* prompt, i64 min, i64 max, u32* flags) {
  return ReadBounded<QlongKind>(prompt, min, max, flags);
}
extern "C" QUOR_API i64 CinQlongMmA(const char* prompt, i64 min, i64 max, u32* flags) {
  return ReadBounded<QlongKind>(prompt, min, max, flags);
}
extern "C" QUOR_API real CinRealMm(const wchar* prompt, real min, real max, u32* flags) {
  return ReadBounded<RealKind>(prompt, min, max, flags);
}
extern "C" QUOR_API real CinRealMmA(const char* prompt, real min, real max, u32* flags) {
  return ReadBounded<RealKind>(prompt, min, max, flags);
}

extern "C" QUOR_API StatusCode CinRArr(const wchar* prompt, u32* count, real* array, u32 capacity) {
  return ReadList<RealListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinRArrA(const char* prompt, u32* count, real* array, u32 capacity) {
  return ReadList<RealListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinIArr(const wchar* prompt, u32* count, i32* array, u32 capacity) {
  return ReadList<LongListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinIArrA(const char* prompt, u32* count, i32* array, u32 capacity) {
  return ReadList<LongListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinUArr(const wchar* prompt, u32* count, u32* array, u32 capacity) {
  return ReadList<DwordListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinUArrA(const char* prompt, u32* count, u32* array, u32 capacity) {
  return ReadList<DwordListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinIQArr(const wchar* prompt, u32* count, i64* array, u32 capacity) {
  return ReadList<QlongListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinIQArrA(const char* prompt, u32* count, i64* array, u32 capacity) {
  return ReadList<QlongListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinUQArr(const wchar* prompt, u32* count, u64* array, u32 capacity) {
  return ReadList<QwordListItem>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinUQArrA(const char* prompt, u32* count, u64* array, u32 capacity) {
  return ReadList<QwordListItem>(prompt, count, array, capacity);
}

extern "C" QUOR_API StatusCode CinRArrGrid(u64* type, real* minimum, real* maximum, u64* count) {
  if (!type || !minimum || !maximum || !count) return ZQ_MISSING_ARGUMENTS;
  // Logarithmic and reciprocal grids need a positive minimum; the others take any.
  constexpr real kSmallestPositiveMinimum = 5.562684646268003e-309;  // 2^-1024
  CoutStrA("\n\n Data-grid specifications:");
  const u64 asked =
      CinQwordMmA("\n   Grid type (0..lin, 1..log, 2..inverse, 3..square):", 0, 4, nullptr);
  *type = asked == 1   ? GRID_LOGARITHMIC
          : asked == 2 ? GRID_INVERSE
          : asked == 3 ? GRID_SQUARE
                       : GRID_LINEAR;
  const bool positive = *type == GRID_LOGARITHMIC || *type == GRID_INVERSE;
  const real lower = positive ? kSmallestPositiveMinimum : -DBL_MAX;
  // Each value is stored before its check. An input abandoned after its re-prompts is refused
  // too: its value lies outside the limits (a logarithmic grid from 0, no points at all).
  u32 flags = 0;
  *minimum = CinRealMmA("  Minimum value :", lower, DBL_MAX, &flags);
  if (rIsNAN(*minimum) || flags) return ZQ_ILLEGAL_DATA;
  *maximum = CinRealMmA("  Maximum value :", *minimum, DBL_MAX, &flags);
  if (rIsNAN(*maximum) || flags) return ZQ_ILLEGAL_DATA;
  *count = CinQwordMmA("  Total points  :", 1, 0xFFFFFFFFFFFFFFFEull, &flags);
  if (*count == ~u64{0} || flags) return ZQ_ILLEGAL_DATA;
  return ZQ_OK;
}

extern "C" QUOR_API u32 CinOutputDestination(void) {
  const u32 answer = CinDwordA(
      "\n Print to:\n 1      only console\n 2      only file\n other  both console and file\n",
      nullptr);
  CoutStrA("\n");
  return answer == 1 || answer == 2 ? answer : 3;
}

extern "C" QUOR_API StatusCode CinMemA(const char* prompt, u8* buffer, u64 capacity, i64 mode) {
  char* line = CinNewStringA(prompt);
  u64 count = capacity;  // MemFromAsci reports the bytes made here; the caller is not told
  const StatusCode status = MemFromAsci(mode, line, buffer, &count);
  std::free(line);
  return status;
}
