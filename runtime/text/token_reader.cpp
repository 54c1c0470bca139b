// Splits script text into names, numbers, quoted strings and one-character symbols.
#include "runtime/text/token_reader.h"

#include <cstdint>

#include "runtime/numbers/number_read.h"
#include "runtime/text/char_classes.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// Collects the token into the caller's buffer up to its capacity.
template <class C>
class TokenSink {
 public:
  TokenSink(C* buf, u64 cap) : buf_(buf), cap_(buf ? cap : 0) {}
  void Put(C c) {
    if (len_ + 1 < cap_) buf_[len_++] = c;
  }
  void Finish(bool upper) {
    if (cap_ == 0) return;
    buf_[len_] = 0;
    if (upper)
      for (u64 i = 0; i < len_; ++i) buf_[i] = ToUpper(buf_[i]);
  }

 private:
  C* buf_;
  u64 cap_;
  u64 len_ = 0;
};

template <class C>
bool DigitAt(const C* text, u64 i) {
  return IsDecDigit(Code(text[i]));
}

// Escapes inside a quoted string: \" \f \n \r \t; any other character stands for itself.
template <class C>
C Unescape(C c) {
  switch (c) {
    case 'f':
      return C(12);
    case 'n':
      return C(10);
    case 'r':
      return C(13);
    case 't':
      return C(9);
    default:
      return c;
  }
}

template <class C>
u64 TakeDigits(const C* text, u64 i, TokenSink<C>& sink) {
  while (DigitAt(text, i)) sink.Put(text[i++]);
  return i;
}

// The fraction ('.' and any digits) and the exponent ('e', a sign, any digits) of a number.
template <class C>
u64 TakeFractionAndExponent(const C* text, u64 i, TokenSink<C>& sink) {
  if (text[i] == '.') {
    sink.Put(text[i++]);
    i = TakeDigits(text, i, sink);
  }
  if (text[i] == 'e' || text[i] == 'E') {
    sink.Put(text[i++]);
    if (text[i] == '+' || text[i] == '-') sink.Put(text[i++]);
    i = TakeDigits(text, i, sink);
  }
  return i;
}

template <class C>
u64 TakeQuoted(const C* text, u64 i, TokenSink<C>& sink) {
  ++i;  // the opening quote
  for (;;) {
    const C c = text[i];
    if (c == 0) return i;
    if (c == '"') return i + 1;
    if (c == '\\') {
      if (text[i + 1] == 0) return i + 1;
      sink.Put(Unescape(text[i + 1]));
      i += 2;
      continue;
    }
    sink.Put(c);
    ++i;
  }
}

}  // namespace

template <class C>
u32 ReadScriptToken(C* token, u64 cap, const C* text, u64* end, bool upper) {
  static const C kEmpty[1] = {0};
  if (!text) text = kEmpty;
  TokenSink<C> sink(token, cap);
  u64 i = 0;
  while (IsWhite(text[i])) ++i;
  const u32 c = Code(text[i]);
  u32 kind;
  if (c == 0) {
    kind = TOKEN_END;
  } else if (IsLetter(c)) {
    while (IsLetter(Code(text[i])) || DigitAt(text, i)) sink.Put(text[i++]);
    kind = TOKEN_NAME;
  } else if (IsDecDigit(c) || (c == '-' && DigitAt(text, i + 1))) {
    sink.Put(text[i++]);
    i = TakeDigits(text, i, sink);
    i = TakeFractionAndExponent(text, i, sink);
    kind = TOKEN_NUMBER;
  } else if ((c == '.' && DigitAt(text, i + 1)) ||
             (c == '-' && text[i + 1] == '.' && DigitAt(text, i + 2))) {
    if (c == '-') sink.Put(text[i++]);
    i = TakeFractionAndExponent(text, i, sink);
    kind = TOKEN_NUMBER;
  } else if (c == '"') {
    i = TakeQuoted(text, i, sink);
    kind = TOKEN_STRING;
  } else {
    sink.Put(text[i++]);
    kind = TOKEN_SYMBOL;
  }
  sink.Finish(upper && kind != TOKEN_STRING);
  if (end) *end = i;
  return kind;
}

template u32 ReadScriptToken<char>(char*, u64, const char*, u64*, bool);
template u32 ReadScriptToken<char16_t>(char16_t*, u64, const char16_t*, u64*, bool);

}  // namespace quor

// The exported forms take no capacity: the caller guarantees room for the text's length.
extern "C" QUOR_API u32 ScriptParser(wchar* token, const wchar* text, u64* end) {
  return quor::ReadScriptToken(token, UINT64_MAX, text, end, false);
}
extern "C" QUOR_API u32 ScriptParserA(char* token, const char* text, u64* end) {
  return quor::ReadScriptToken(token, UINT64_MAX, text, end, false);
}
extern "C" QUOR_API u32 ScriptParserCap(wchar* token, const wchar* text, u64* end) {
  return quor::ReadScriptToken(token, UINT64_MAX, text, end, true);
}
extern "C" QUOR_API u32 ScriptParserCapA(char* token, const char* text, u64* end) {
  return quor::ReadScriptToken(token, UINT64_MAX, text, end, true);
}
