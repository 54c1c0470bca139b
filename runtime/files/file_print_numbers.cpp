// FilePrintDword, FilePrintLong and FilePrintReal: a number's text between a prefix and a suffix,
// written at the file pointer.
#include "quor/files.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/platform/file_layer.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// Size in units of the stack buffer in WriteBlanks. It bounds a single write, not the padding: a
// run of 150 blanks goes out as 64, 64 and 22.
constexpr u64 kBlankRun = 64;

// n counts units, not bytes; the byte count is derived here, so the wide and narrow forms share
// all the code above it.
template <class C>
bool WriteUnits(u64 handle, const C* text, u64 n) {
  return WriteFileBytes(handle, text, n * sizeof(C));
}

// Writes n blanks without building them in memory.
template <class C>
bool WriteBlanks(u64 handle, u64 n) {
  C blanks[kBlankRun];
  for (C& c : blanks) c = C(' ');
  while (n > 0) {
    const u64 piece = n < kBlankRun ? n : kBlankRun;
    if (!WriteUnits(handle, blanks, piece)) return false;
    n -= piece;
  }
  return true;
}

// prefix, blanks up to width, digits, suffix; stops at the first failed write.
template <class C>
bool WriteNumberText(u64 handle, const C* prefix, const C* digits, u64 n, u64 width,
                     const C* suffix) {
  // The && chain fixes the order on file and ends at the first failure, leaving the parts already
  // written in place. A null prefix or suffix is skipped. The test width <= n must precede the
  // subtraction, because width - n is unsigned and would wrap to a huge run of blanks. With width
  // 6 and the digits "255", n is 3 and three blanks are written.
  return (!prefix || WriteUnits(handle, prefix, Length(prefix))) &&
         (width <= n || WriteBlanks<C>(handle, width - n)) && WriteUnits(handle, digits, n) &&
         (!suffix || WriteUnits(handle, suffix, Length(suffix)));
}

// The common start: clears the error slot; false (with *result) when nothing is to be written.
bool Refused(u64 handle, u32 radix, bool* result) {
  ClearErrorSlot();
  // The handle is tested before the radix, so an invalid handle answers true with the error slot
  // cleared, even when the radix is bad too.
  if (handle == kInvalidHandle) {
    *result = true;
    return true;
  }
  if (!RadixIsValid(radix)) {
    SetErrorSlot(ZQ_ILLEGAL_ARGUMENT);
    *result = false;
    return true;
  }
  // *result is left unset here; callers may read it only after an answer of true.
  return false;
}

template <class C>
bool PrintInteger(u64 handle, const C* prefix, i64 value, bool is_signed, const C* suffix,
                  u64 width, u32 radix) {
  bool result;
  if (Refused(handle, radix, &result)) return result;
  C digits[kQwordTextCap];
  // The exported functions widen their 32-bit value to i64: a u32 is zero-extended, so the cast to
  // u64 keeps it unchanged, while an i32 is sign-extended and has to take the signed branch.
  const u64 n = is_signed ? FormatQlong(digits, kQwordTextCap, value, radix)
                          : FormatQword(digits, kQwordTextCap, static_cast<u64>(value), radix);
  return WriteNumberText(handle, prefix, digits, n, width, suffix);
}

template <class C>
bool PrintReal(u64 handle, const C* prefix, real value, const C* suffix, i32 digits, u32 radix,
               TinyReal tiny) {
  bool result;
  if (Refused(handle, radix, &result)) return result;
  C text[kRealTextCap];
  // Any negative count asks for all significant digits. The sign is tested before the cast, which
  // would otherwise turn -1 into 4294967295.
  const u32 significant = digits < 0 ? kAllSignificantDigits : static_cast<u32>(digits);
  const u64 n = FormatReal(text, kRealTextCap, value, significant, radix, tiny);
  // Width 0 makes WriteNumberText skip the blanks, so a real directly follows its prefix.
  return WriteNumberText(handle, prefix, text, n, 0, suffix);
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API bool FilePrintDword(u64 handle, const wchar* prefix, u32 value,
                                        const wchar* suffix, u32 width, u32 radix) {
  return PrintInteger(handle, prefix, value, false, suffix, width, radix);
}

extern "C" QUOR_API bool FilePrintDwordA(u64 handle, const char* prefix, u32 value,
                                         const char* suffix, u32 width, u32 radix) {
  return PrintInteger(handle, prefix, value, false, suffix, width, radix);
}

extern "C" QUOR_API bool FilePrintLong(u64 handle, const wchar* prefix, i32 value,
                                       const wchar* suffix, u64, u32 radix) {
  // The signed forms pass width 0, so the digits follow the prefix without padding.
  return PrintInteger(handle, prefix, value, true, suffix, 0, radix);
}

extern "C" QUOR_API bool FilePrintLongA(u64 handle, const char* prefix, i32 value,
                                        const char* suffix, u64, u32 radix) {
  return PrintInteger(handle, prefix, value, true, suffix, 0, radix);
}

extern "C" QUOR_API bool FilePrintReal(u64 handle, const wchar* prefix, real value,
                                       const wchar* suffix, i32 digits, u32 radix) {
  return PrintReal(handle, prefix, value, suffix, digits, radix, TinyReal::kAutoDigits);
}

extern "C" QUOR_API bool FilePrintRealA(u64 handle, const char* prefix, real value,
                                        const char* suffix, i32 digits, u32 radix) {
  // The narrow form hands FormatReal a different TinyReal mode from the wide one, so merging the
  // two would change what one of them writes.
  return PrintReal(handle, prefix, value, suffix, digits, radix, TinyReal::kZeroText);
}
