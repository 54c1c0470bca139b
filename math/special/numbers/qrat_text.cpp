// Rationals as text: writing in any radix, reading decimal text, and the console.
#include "math/special/numbers/qrat_ops.h"
#include "quor/console.h"
#include "quor/num_flags.h"
#include "quor/qrat.h"
#include "quor/status.h"
#include "quor/strings.h"
#include "runtime/numbers/number_read.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/text/string_ops.h"

namespace {

using namespace quor;

// The longest text, in radix 2: a magnitude of 2^63 (64 digits) goes with an odd other word
// below 2^63 (63 digits), so a sign, 64 + 1 + 63 characters and the terminator.
constexpr u64 kQratTextCap = 1 + 64 + 1 + 63 + 1;
constexpr u32 kConsoleLineCapacity = 1024;
// The wide reader keeps the line as typed, the 8-bit one grooms it with the default options.
constexpr u32 kGroomLine = 0;
// The flags of a reading that is no plain integer.
constexpr u32 kReadingFailed = NUM_UNDEFINED | NUM_ILLEGALCHAR | NUM_FRACTIONAL | NUM_OVERFLOW |
                               NUM_I64OVERFLOW | NUM_I64UNDERFLOW;

template <class C>
u64 WriteQrat(const Qrat& q, C* buffer, u32 radix) {
  if (!buffer) return 0;
  buffer[0] = 0;
  if (!RadixIsValid(radix)) return ZQ_ILLEGAL_ARGUMENT;
  // Magnitudes with the sign written apart: a numerator of 2^63 (from -2^63 / -1) and a
  // denominator of 2^63 have no signed word.
  const qrat::LowestTerms value = qrat::ExactLowestTerms(q);
  u64 length = 0;
  if (value.negative) buffer[length++] = '-';
  length += FormatQword(buffer + length, kQwordTextCap, value.num, radix);
  if (value.den != 1) {
    buffer[length++] = '/';
    length += FormatQword(buffer + length, kQwordTextCap, value.den, radix);
  }
  return length;
}

template <class C>
NumFlags ReadQrat(const C* text, Qrat* out) {
  Qrat value{1, 0};
  u32 flags = 0;
  u64 used = 0;
  value.num = ReadQlongStrict(text, &flags, &used);
  if (!(flags & kReadingFailed)) {
    value.den = 1;
  } else if ((flags & kReadingFailed) == NUM_ILLEGALCHAR) {
    // An integer and more: a slash and a denominator make a rational. (The reader also marks
    // the narrower types a numerator does not fit; they are no failure here.)
    text += used;
    while (IsWhite(*text)) ++text;
    if (*text == '/') {
      flags = 0;
      const i64 den = ReadQlongStrict(text + 1, &flags, nullptr);
      if (!(flags & kReadingFailed))
        value = qrat::Reduce(Qrat{value.num, den}, &flags);
      else
        flags |= NUM_NOSTRUCT;
    } else {
      flags |= NUM_NOSTRUCT;
    }
  } else {
    if (flags & NUM_UNDEFINED) value.num = 1;
    flags |= NUM_NOSTRUCT;
  }
  if (out) *out = value;
  return flags;
}

template <class C>
NumFlags ReadConsoleQrat(Qrat* out, const C* prompt, u32 groom) {
  C line[kConsoleLineCapacity];
  StatusCode status;
  if constexpr (sizeof(C) == 1)
    status = CinToBufferA(prompt, line, kConsoleLineCapacity, groom);
  else
    status = CinToBuffer(prompt, line, kConsoleLineCapacity, groom);
  if (status != ZQ_OK) {
    if (out) *out = Qrat{1, 0};
    return NUM_UNDEFINED;
  }
  return ReadQrat(line, out);
}

}  // namespace

extern "C" QUOR_API u64 QratToBuffer(Qrat q, wchar* buffer, u32 radix) {
  return WriteQrat(q, buffer, radix);
}
extern "C" QUOR_API u64 QratToBufferA(Qrat q, char* buffer, u32 radix) {
  return WriteQrat(q, buffer, radix);
}

extern "C" QUOR_API NumFlags StringToQrat(const wchar* text, Qrat* out, void*, u32) {
  return ReadQrat(text, out);
}
extern "C" QUOR_API NumFlags StringToQratA(const char* text, Qrat* out, void*, u32) {
  return ReadQrat(text, out);
}

extern "C" QUOR_API NumFlags CinQrat(Qrat* out, const wchar* prompt, u32) {
  return ReadConsoleQrat(out, prompt, GROOM_NOTHING);
}
extern "C" QUOR_API NumFlags CinQratA(Qrat* out, const char* prompt, u32) {
  return ReadConsoleQrat(out, prompt, kGroomLine);
}

extern "C" QUOR_API void CoutQrat(const wchar* prefix, Qrat q, const wchar* suffix, u32) {
  wchar text[kQratTextCap];
  WriteQrat(q, text, kDecimalRadix);
  Cout(prefix, text, suffix);
}
extern "C" QUOR_API void CoutQratA(const char* prefix, Qrat q, const char* suffix, u32) {
  char text[kQratTextCap];
  WriteQrat(q, text, kDecimalRadix);
  CoutA(prefix, text, suffix);
}
