// Exported ASCII character classes.
#include "runtime/text/char_classes.h"

#include "quor/chars.h"

using namespace quor;

// Exports the ASCII character tests and conversions by handing most of them to shared inline
// helpers. The tests take a full 32-bit code, so one beyond ASCII belongs to no class, and the
// case conversions return such characters unchanged.
extern "C" QUOR_API u32 chIsDecDigit(u32 ch) { return IsDecDigit(ch); }
extern "C" QUOR_API u32 chIsHexDigit(u32 ch) { return IsHexDigit(ch); }
extern "C" QUOR_API u32 chIsOctalDigit(u32 ch) { return ch >= '0' && ch <= '7'; }
extern "C" QUOR_API u32 chIsBinaryDigit(u32 ch) { return ch == '0' || ch == '1'; }
extern "C" QUOR_API u32 chIsCapLetter(u32 ch) { return IsCapLetter(ch); }
extern "C" QUOR_API u32 chIsSmallLetter(u32 ch) { return IsSmallLetter(ch); }
extern "C" QUOR_API u32 chIsAnyLetter(u32 ch) { return IsLetter(ch); }
extern "C" QUOR_API wchar chToUcase(wchar ch) { return ToUpper(ch); }
extern "C" QUOR_API char chToUcaseA(char ch) { return ToUpper(ch); }
extern "C" QUOR_API wchar chToLcase(wchar ch) { return ToLower(ch); }
extern "C" QUOR_API char chToLcaseA(char ch) { return ToLower(ch); }
// Only the low four bits of d count, so 10 gives 'A' and 16 wraps round to '0'.
extern "C" QUOR_API wchar chDigitToHex(u32 d) { return static_cast<wchar>(DigitChar(d)); }
extern "C" QUOR_API char chDigitToHexA(u32 d) { return DigitChar(d); }

extern "C" QUOR_API u64 chHexToDigit(wchar ch) {
  const int v = HexValue(Code(ch));
  // 0 is a valid digit value, so a failure is all ones: 'f' gives 15, 'G' gives ~0.
  return v < 0 ? ~0ull : static_cast<u64>(v);
}

extern "C" QUOR_API u64 chHexToDigitA(char ch) {
  const int v = HexValue(Code(ch));
  return v < 0 ? ~0ull : static_cast<u64>(v);
}

extern "C" QUOR_API wchar* chToStringBuffer(wchar* buf, wchar ch) {
  if (buf) {
    // A non-null buffer needs room for two characters.
    buf[0] = ch;
    buf[1] = 0;
  }
  return buf;
}

extern "C" QUOR_API char* chToStringBufferA(char* buf, char ch) {
  if (buf) {
    buf[0] = ch;
    buf[1] = 0;
  }
  return buf;
}
