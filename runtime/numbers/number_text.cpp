// Integers, byte counts, truth values, pointers and reals written as text.
#include "runtime/numbers/number_text.h"

#include <cmath>
#include <cstdint>

#include "quor/reals.h"
#include "runtime/core/text_alloc.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/numbers/real_digits.h"
#include "runtime/text/char_classes.h"

namespace quor {

namespace {

// Appends to a caller's buffer, keeping room for the terminator; a text that does not fit
// is dropped whole rather than cut, so no caller ever sees a wrong number.
template <class C>
class TextWriter {
 public:
  // A null buffer counts as one without room, so nothing is written through it and Finish returns
  // 0.
  TextWriter(C* buf, u64 cap) : buf_(buf), cap_(buf ? cap : 0) {}

  // The last unit is kept free for the terminator: a capacity of 4 takes three characters. Once
  // one is refused the mark stays, and Finish drops the text.
  void Put(char c) {
    if (len_ + 1 < cap_)
      buf_[len_++] = static_cast<C>(c);
    else
      overflow_ = true;
  }
  void Put(const char* s) {
    while (*s) Put(*s++);
  }
  void PutRepeated(char c, u64 n) {
    for (u64 i = 0; i < n; ++i) Put(c);
  }
  // Lets a formatter refuse its input, such as a bad radix, with the same empty result as a text
  // that does not fit.
  void Fail() { overflow_ = true; }

  // Must be called last, since only here is the terminator written. Returns the length without it;
  // 0 means failure, as every formatter writes at least one character on success.
  u64 Finish() {
    if (cap_ == 0) return 0;
    if (overflow_) len_ = 0;
    buf_[len_] = 0;
    return len_;
  }

 private:
  C* buf_;
  u64 cap_;
  u64 len_ = 0;
  bool overflow_ = false;
};

// The radix must be at least 2, or the division would fail or never end; callers pass a constant
// or one that RadixIsValid accepted.
template <class C>
void PutUnsigned(TextWriter<C>& w, u64 value, u32 radix) {
  // Enough for the longest case, a 64-bit value in radix 2.
  char digits[64];
  int n = 0;
  // The test comes last so that 0 still gives one digit. Digits arrive lowest first and are
  // written out from the end.
  do {
    digits[n++] = DigitChar(static_cast<u32>(value % radix));
    value /= radix;
  } while (value != 0);
  while (n > 0) w.Put(digits[--n]);
}

// Writes sign and magnitude in every radix, not the two's complement pattern: -2 in radix 2 is
// "-10".
template <class C>
void PutSigned(TextWriter<C>& w, i64 value, u32 radix) {
  // The magnitude in unsigned arithmetic, so the most negative value is exact.
  u64 magnitude = static_cast<u64>(value);
  if (value < 0) {
    w.Put('-');
    magnitude = 0 - magnitude;
  }
  PutUnsigned(w, magnitude, radix);
}

// For reals that are not finite only; a finite one would come out as an infinity.
template <class C>
void PutSpecialReal(TextWriter<C>& w, real x) {
  if (std::isnan(x))
    w.Put("NaN");
  else
    w.Put(x > 0 ? "+INF" : "-INF");
}

// The significant digits of |x| and the exponent of the first, correctly rounded.
RadixDigits RealDigitsIn(real x, int significant, u32 radix) {
  // Other radices already come as digit values. The decimal digits come as characters and are
  // turned into values from 0 to 9, so one layout routine serves both.
  if (radix != kDecimalRadix) return RoundedRadixDigits(x, significant, radix);
  const DecimalDigits d = ScientificDigits(x, significant);
  RadixDigits out;
  out.exponent = d.exponent;
  for (char c : d.digits) out.digits.push_back(static_cast<char>(c - '0'));
  return out;
}

// Writes the range from up to but not including to. The string holds values, not characters, so a
// zero byte in it is the digit 0 and no terminator.
template <class C>
void PutDigitValues(TextWriter<C>& w, const std::string& values, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) w.Put(DigitChar(static_cast<u32>(values[i])));
}

// Lays digits out: scientific when e < -3 or e >= n, "0.00ddd" for -3 <= e < 0, else the
// digits with the point after the (e + 1)-th.
template <class C>
void PutRealLayout(TextWriter<C>& w, const std::string& values, int e, u32 radix) {
  const int n = static_cast<int>(values.size());
  // With the digits 1234 in radix 10, an exponent of 6 gives "1.234e6", -2 gives "0.01234", 1
  // gives "12.34" and 3 gives "1234.", where the point stays although nothing follows it.
  if (e < -3 || e >= n) {
    PutDigitValues(w, values, 0, 1);
    w.Put('.');
    PutDigitValues(w, values, 1, n);
    // In radices above 14 'e' is itself a digit, so '_' marks the exponent outside decimal. The
    // exponent is written in the same radix: digits 10110 with exponent 10 in radix 2 give
    // "1.0110_1010".
    w.Put(radix == kDecimalRadix ? 'e' : '_');
    PutSigned(w, e, radix);
  } else if (e < 0) {
    w.Put("0.");
    w.PutRepeated('0', static_cast<u64>(-e - 1));
    PutDigitValues(w, values, 0, n);
  } else {
    PutDigitValues(w, values, 0, e + 1);
    w.Put('.');
    PutDigitValues(w, values, e + 1, n);
  }
}

}  // namespace

// Counts the powers of the radix that do not exceed 2^52: 15 for radix 10, 13 for radix 16 and 52
// for radix 2. An invalid radix gives 0.
u32 AutoRealDigits(u32 radix) {
  if (!RadixIsValid(radix)) return 0;
  const u64 limit = u64{1} << 52;
  u32 d = 0;
  for (u64 p = radix; p <= limit; p *= radix) ++d;
  return d;
}

// An invalid radix gives an empty text and a length of 0, the same as a buffer that is too small.
template <class C>
u64 FormatQword(C* buf, u64 cap, u64 value, u32 radix) {
  TextWriter<C> w(buf, cap);
  if (RadixIsValid(radix))
    PutUnsigned(w, value, radix);
  else
    w.Fail();
  return w.Finish();
}

template <class C>
u64 FormatQlong(C* buf, u64 cap, i64 value, u32 radix) {
  TextWriter<C> w(buf, cap);
  if (RadixIsValid(radix))
    PutSigned(w, value, radix);
  else
    w.Fail();
  return w.Finish();
}

template <class C>
u64 FormatKmg(C* buf, u64 cap, u64 value, bool show_exact) {
  constexpr u64 kUnitThreshold = 16384;
  TextWriter<C> w(buf, cap);
  u64 scaled = value;
  int k = 0;
  // Divides by 1024 until the number is below 16384, so small values keep their exact count: 16383
  // stays as it is and 16384 becomes "16 K".
  while (scaled >= kUnitThreshold) {
    scaled >>= 10;
    ++k;
  }
  // What the shifts cut off. The number is never rounded up; a '+' shows that something is
  // missing, so 20000 gives "19 K+", or "19 K+ [20000]" with the exact value.
  const u64 dropped = value - (scaled << (10 * k));
  PutUnsigned(w, scaled, kDecimalRadix);
  if (k > 0) {
    w.Put(' ');
    // The index is the number of shifts. The largest u64 falls to 16383 after five, so k stays
    // within the string.
    w.Put(" KMGTPE "[k]);
    if (dropped != 0) w.Put('+');
    if (show_exact) {
      w.Put(" [");
      PutUnsigned(w, value, kDecimalRadix);
      w.Put(']');
    }
  }
  return w.Finish();
}

template <class C>
u64 FormatBool(C* buf, u64 cap, bool value) {
  TextWriter<C> w(buf, cap);
  w.Put(value ? "true" : "false");
  return w.Finish();
}

// Address 0 and the address with all bits set get words; others are written in hexadecimal without
// leading zeros, 4096 as "0x1000".
template <class C>
u64 FormatPointer(C* buf, u64 cap, const void* p) {
  TextWriter<C> w(buf, cap);
  const auto address = reinterpret_cast<uintptr_t>(p);
  if (address == 0) {
    w.Put("NULL");
  } else if (address == UINTPTR_MAX) {
    w.Put("INVALID");
  } else {
    w.Put("0x");
    PutUnsigned(w, address, 16);
  }
  return w.Finish();
}

template <class C>
u64 FormatReal(C* buf, u64 cap, real x, u32 digits, u32 radix, TinyReal tiny) {
  TextWriter<C> w(buf, cap);
  // Comes before the test for special values, so even NaN gives an empty text when the radix is
  // invalid.
  if (!RadixIsValid(radix)) {
    w.Fail();
    return w.Finish();
  }
  if (!std::isfinite(x)) {
    PutSpecialReal(w, x);
    return w.Finish();
  }
  const bool automatic = digits == kAllSignificantDigits;
  // An explicit count is capped; the automatic one follows from the radix.
  const u32 n = automatic ? AutoRealDigits(radix) : std::min(digits, kMaxRealDigits);
  if (std::fabs(x) < ___MinReal) {
    // Written without a sign, also for a tiny negative number. Only automatic digits together with
    // kAutoDigits go on from here, and then a tiny number other than zero takes the normal path
    // below.
    if (tiny == TinyReal::kZeroText || !automatic) {
      w.Put('0');
      return w.Finish();
    }
    if (x == 0) {
      // Zero has no exponent to show: "0." and the remaining digits.
      w.Put("0.");
      // In radix 10 this is "0." and 14 zeros, one digit fewer after the point than the 15
      // automatic digits.
      w.PutRepeated('0', n - 1);
      return w.Finish();
    }
  }
  const RadixDigits d = RealDigitsIn(x, static_cast<int>(n), radix);
  // The digits describe the absolute value, so the sign has to be written first.
  if (x < 0) w.Put('-');
  PutRealLayout(w, d.digits, d.exponent, radix);
  return w.Finish();
}

#define QUOR_INSTANTIATE_FORMATTERS(C)                 \
  template u64 FormatQword<C>(C*, u64, u64, u32);      \
  template u64 FormatQlong<C>(C*, u64, i64, u32);      \
  template u64 FormatKmg<C>(C*, u64, u64, bool);       \
  template u64 FormatBool<C>(C*, u64, bool);           \
  template u64 FormatPointer<C>(C*, u64, const void*); \
  template u64 FormatReal<C>(C*, u64, real, u32, u32, TinyReal);
// One line for each text width; a formatter used with another width needs its own.
QUOR_INSTANTIATE_FORMATTERS(char)
QUOR_INSTANTIATE_FORMATTERS(char16_t)
#undef QUOR_INSTANTIATE_FORMATTERS

namespace {

// New strings go through a scratch buffer large enough for every formatter.
constexpr u64 kScratchCap = kRealTextCap > kQwordTextCap ? kRealTextCap : kQwordTextCap;

// Only the branch for the width of C is compiled, since each copy function takes its own character
// type.
template <class C>
C* NewCopy(const C* text, u64 n) {
  if constexpr (sizeof(C) == 1)
    return NewTextCopyA(nullptr, text, n);
  else
    return NewTextCopyW(nullptr, text, n);
}

// is_signed chooses which of the two values is written; the other is ignored. The scratch text
// lives on the stack, hence the copy.
template <class C>
C* NewIntegerText(i64 signed_value, u64 unsigned_value, bool is_signed, u32 radix) {
  C scratch[kScratchCap];
  const u64 n = is_signed ? FormatQlong(scratch, kScratchCap, signed_value, radix)
                          : FormatQword(scratch, kScratchCap, unsigned_value, radix);
  return NewCopy(scratch, n);
}

template <class C>
C* NewRealText(real x, u32 digits, u32 radix, TinyReal tiny) {
  C scratch[kScratchCap];
  const u64 n = FormatReal(scratch, kScratchCap, x, digits, radix, tiny);
  return NewCopy(scratch, n);
}

}  // namespace

}  // namespace quor

using quor::TinyReal;

// No size is passed, so the buffer must have room for kDwordTextCap units, whatever the value. The
// same holds for the other ToBuffer functions with their own constants.
extern "C" QUOR_API u64 DwordToBuffer(u32 value, wchar* buf, u32 radix) {
  return quor::FormatQword(buf, quor::kDwordTextCap, value, radix);
}
extern "C" QUOR_API u64 DwordToBufferA(u32 value, char* buf, u32 radix) {
  return quor::FormatQword(buf, quor::kDwordTextCap, value, radix);
}
// The value is widened with its sign, so the 64-bit formatter serves it unchanged.
extern "C" QUOR_API u64 LongToBuffer(i32 value, wchar* buf, u32 radix) {
  return quor::FormatQlong(buf, quor::kDwordTextCap, value, radix);
}
extern "C" QUOR_API u64 LongToBufferA(i32 value, char* buf, u32 radix) {
  return quor::FormatQlong(buf, quor::kDwordTextCap, value, radix);
}
extern "C" QUOR_API u64 QwordToBuffer(u64 value, wchar* buf, u32 radix) {
  return quor::FormatQword(buf, quor::kQwordTextCap, value, radix);
}
extern "C" QUOR_API u64 QwordToBufferA(u64 value, char* buf, u32 radix) {
  return quor::FormatQword(buf, quor::kQwordTextCap, value, radix);
}
extern "C" QUOR_API u64 QlongToBuffer(i64 value, wchar* buf, u32 radix) {
  return quor::FormatQlong(buf, quor::kQwordTextCap, value, radix);
}
extern "C" QUOR_API u64 QlongToBufferA(i64 value, char* buf, u32 radix) {
  return quor::FormatQlong(buf, quor::kQwordTextCap, value, radix);
}
extern "C" QUOR_API u64 QwordToKMGbuffer(u64 value, wchar* buf, u8 show_exact) {
  return quor::FormatKmg(buf, quor::kKmgTextCap, value, show_exact != 0);
}
extern "C" QUOR_API u64 QwordToKMGbufferA(u64 value, char* buf, u8 show_exact) {
  return quor::FormatKmg(buf, quor::kKmgTextCap, value, show_exact != 0);
}
extern "C" QUOR_API u64 BoolToBuffer(u8 value, wchar* buf) {
  return quor::FormatBool(buf, quor::kBoolTextCap, value != 0);
}
extern "C" QUOR_API u64 BoolToBufferA(u8 value, char* buf) {
  return quor::FormatBool(buf, quor::kBoolTextCap, value != 0);
}
extern "C" QUOR_API u64 PointerToBuffer(const void* p, wchar* buf) {
  return quor::FormatPointer(buf, quor::kPointerTextCap, p);
}
extern "C" QUOR_API u64 PointerToBufferA(const void* p, char* buf) {
  return quor::FormatPointer(buf, quor::kPointerTextCap, p);
}
// The wide and the narrow version differ for tiny numbers: with automatic digits zero is "0." and
// a row of zeros here, but "0" in the narrow one.
extern "C" QUOR_API u64 RealToBuffer(real x, wchar* buf, u32 digits, u32 radix) {
  return quor::FormatReal(buf, quor::kRealTextCap, x, digits, radix, TinyReal::kAutoDigits);
}
extern "C" QUOR_API u64 RealToBufferA(real x, char* buf, u32 digits, u32 radix) {
  return quor::FormatReal(buf, quor::kRealTextCap, x, digits, radix, TinyReal::kZeroText);
}

extern "C" QUOR_API real rMantissaAndExponent(real x, i32* exponent, u32 radix) {
  i32 e = 0;
  real m;
  // NaN is returned as it came, even with an invalid radix; in both cases the exponent is 0.
  if (rIsNAN(x)) {
    m = x;
  } else if (!quor::RadixIsValid(radix)) {
    m = ___NAN;
  } else if (x == 0) {
    // Zero has no leading digit to take an exponent from, so it gets this very low one instead.
    e = -2147483647;
    m = 0;
  } else {
    int exact = 0;
    // The sign of x goes to the mantissa; the exponent describes the size alone.
    m = std::copysign(quor::ExactMantissa(x, radix, &exact), x);
    e = exact;
  }
  if (exponent) *exponent = e;
  return m;
}

// The integer versions pass their value in the signed or the unsigned place and 0 in the other.
extern "C" QUOR_API wchar* NewStringFromDword(u32 value, u32 radix) {
  return quor::NewIntegerText<wchar>(0, value, false, radix);
}
extern "C" QUOR_API char* NewStringFromDwordA(u32 value, u32 radix) {
  return quor::NewIntegerText<char>(0, value, false, radix);
}
extern "C" QUOR_API wchar* NewStringFromLong(i32 value, u32 radix) {
  return quor::NewIntegerText<wchar>(value, 0, true, radix);
}
extern "C" QUOR_API char* NewStringFromLongA(i32 value, u32 radix) {
  return quor::NewIntegerText<char>(value, 0, true, radix);
}
extern "C" QUOR_API wchar* NewStringFromQword(u64 value, u32 radix) {
  return quor::NewIntegerText<wchar>(0, value, false, radix);
}
extern "C" QUOR_API char* NewStringFromQwordA(u64 value, u32 radix) {
  return quor::NewIntegerText<char>(0, value, false, radix);
}
extern "C" QUOR_API wchar* NewStringFromQlong(i64 value, u32 radix) {
  return quor::NewIntegerText<wchar>(value, 0, true, radix);
}
extern "C" QUOR_API char* NewStringFromQlongA(i64 value, u32 radix) {
  return quor::NewIntegerText<char>(value, 0, true, radix);
}
// Keeps the same difference as the buffer versions: the wide text writes zero with automatic
// digits, the narrow one as "0".
extern "C" QUOR_API wchar* NewStringFromReal(real x, u32 digits, u32 radix) {
  return quor::NewRealText<wchar>(x, digits, radix, TinyReal::kAutoDigits);
}
extern "C" QUOR_API char* NewStringFromRealA(real x, u32 digits, u32 radix) {
  return quor::NewRealText<char>(x, digits, radix, TinyReal::kZeroText);
}
