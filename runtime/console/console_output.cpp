// Console printers: texts, numbers, flag words, status messages, colours and the one-line
// markup. Every printer builds its bytes first and writes them in one piece.
#include "runtime/console/console_output.h"

#include <cstdarg>
#include <cstdlib>
#include <new>

#include "quor/mem_digits.h"
#include "quor/num_flags.h"
#include "quor/status.h"
#include "runtime/console/console_terminal.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/platform/desktop.h"
#include "runtime/printf/printf_engine.h"

namespace quor {

namespace {

// Every text buffer below has this many units. The formatters are told that limit and return a
// length, and the strings are built from that length, so no terminating zero is relied on.
constexpr u64 kNumberTextRoom = 96;  // the longest integer, pointer or real text and more

// A null argument adds nothing and does not end the list: ("a", null, "b") prints "ab". The single
// write comes last, so running out of memory while joining prints nothing at all rather than half
// a line, and the exception stays inside.
template <class C>
void PrintJoined(const C* s1, const C* s2, const C* s3, const C* s4, const C* s5, const C* s6) {
  try {
    std::string bytes;
    for (const C* s : {s1, s2, s3, s4, s5, s6}) bytes += ConsoleBytes(s);
    ConsoleWrite(bytes);
  } catch (const std::bad_alloc&) {
  }
}

// prefix, body (already bytes), suffix in one write.
template <class C>
void PrintBetween(const C* prefix, const std::string& body, const C* suffix) {
  // The body is a counted string, so a zero byte in it is written like any other byte, while
  // prefix and suffix end at their first zero. A null prefix or suffix adds nothing.
  try {
    ConsoleWrite(ConsoleBytes(prefix) + body + ConsoleBytes(suffix));
  } catch (const std::bad_alloc&) {
  }
}

// Right-aligns digits with leading blanks: "42" with min_width 5 gets three blanks. Longer text is
// never cut. The comparison must come before the subtraction, which is unsigned and would wrap to
// a huge count.
std::string PaddedDigits(const char* digits, u64 length, u32 min_width) {
  std::string text;
  if (length < min_width) text.assign(min_width - length, ' ');
  text.append(digits, length);
  return text;
}

// The value is widened to 64 bits without a sign, so 0xFFFFFFFF prints as an ordinary number here,
// unlike the all-ones value in QwordDigits.
std::string DwordDigits(u32 value, u32 min_width, u32 radix) {
  char buf[kNumberTextRoom];
  return PaddedDigits(buf, FormatQword(buf, sizeof buf, value, radix), min_width);
}

// Widening to i64 keeps the sign and makes even the lowest i32 an ordinary value for the
// formatter. A sign in the text counts towards min_width.
std::string LongDigits(i32 value, u32 min_width, u32 radix) {
  char buf[kNumberTextRoom];
  return PaddedDigits(buf, FormatQlong(buf, sizeof buf, value, radix), min_width);
}

// The lowest i64 stands for an invalid value and prints as a fixed word in any radix, so that one
// number never appears as digits.
std::string QlongDigits(i64 value, u32 radix) {
  if (value == INT64_MIN) return "_InvalidQLONG";
  char buf[kNumberTextRoom];
  return std::string(buf, FormatQlong(buf, sizeof buf, value, radix));
}

std::string QwordDigits(u64 value, u32 radix) {
  // All bits set is the unsigned mark for an invalid value, so 18446744073709551615 is never shown
  // as digits.
  if (value == ~u64{0}) return "_InvalidQWORD";
  char buf[kNumberTextRoom];
  return std::string(buf, FormatQword(buf, sizeof buf, value, radix));
}

// The wide and 8-bit real texts differ for zero and tiny values, so each width keeps its own.
std::string RealDigits(const wchar*, real x, u32 digits, u32 radix) {
  wchar buf[kNumberTextRoom];
  // The room is given in units, not with sizeof, which would count bytes and overstate the wide
  // buffer.
  const u64 n = FormatReal(buf, kNumberTextRoom, x, digits, radix, TinyReal::kAutoDigits);
  return ToPlatform(std::u16string(buf, n));
}

// The unnamed pointer only selects the overload by its type. Callers pass their prefix, which may
// be null because it is never read here.
std::string RealDigits(const char*, real x, u32 digits, u32 radix) {
  char buf[kNumberTextRoom];
  return std::string(buf, FormatReal(buf, sizeof buf, x, digits, radix, TinyReal::kZeroText));
}

// Each name carries its own trailing blank, so names can be appended one after another without a
// separator.
struct FlagName {
  u32 bit;
  const char* name;
};

// The order in which the flags are named; each overflow pair prints one name for both bits.
constexpr FlagName kFlagNames[] = {
    {NUM_UNDEFINED, "NUM_UNDEFINED "},       {NUM_ILLEGALCHAR, "NUM_ILLEGALCHAR "},
    {NUM_FRACTIONAL, "NUM_FRACTIONAL "},     {NUM_NOSTRUCT, "NUM_NOSTRUCT "},
    {NUM_OVERFLOW, "NUM_OVERFLOW "},         {NUM_UNDERFLOW, "NUM_UNDERFLOW "},
    {NUM_PRECISIONLIM, "NUM_PRECISIONLIM "}, {NUM_U64OVERFLOW, "NUM_U64OVERFLOW "},
    {NUM_I64OVERFLOW, "NUM_I64OVERFLOW "},   {NUM_U32OVERFLOW, "NUM_U32OVERFLOW "},
    {NUM_I32OVERFLOW, "NUM_I32OVERFLOW "},   {NUM_U64UNDERFLOW, "NUM_U64OVERFLOW "},
    {NUM_I64UNDERFLOW, "NUM_I64OVERFLOW "},  {NUM_U32UNDERFLOW, "NUM_U32OVERFLOW "},
    {NUM_I32UNDERFLOW, "NUM_I32OVERFLOW "},  {NUM_ABOVELIMIT, "NUM_ABOVELIMIT "},
    {NUM_BELOWLIMIT, "NUM_BELOWLIMIT "},     {NUM_BADRADIX, "NUM_BADRADIX "},
};

// Names come out in table order, whatever the bit positions. Bits without a table entry are
// dropped silently, and flags of 0 give an empty text.
std::string FlagNames(u32 flags) {
  std::string text;
  for (const FlagName& f : kFlagNames)
    if (flags & f.bit) text += f.name;
  return text;
}

template <class C>
void PrintFormatted(const C* format, va_list* args) {
  // The exception has to end here: the callers still have to reach their va_end after this
  // returns. The list comes by pointer, so the formatter works on the caller's own list.
  try {
    const PrintfText<C> text = FormatText<C>(format, args);
    ConsoleWrite(ToPlatform(text.c_str()));
  } catch (const std::bad_alloc&) {
  }
}

// Letters are case-sensitive. The terminating zero of a bare "C" also lands in the default, so
// that markup just restores the normal colour.
u32 MarkupColor(int letter) {
  switch (letter) {
    case 'e':
      return CONSOLE_COLOR_ERROR;
    case 'g':
      return CONSOLE_COLOR_GREY;
    case 'h':
      return CONSOLE_COLOR_GREEN;
    case 'i':
    case 'm':
      return CONSOLE_COLOR_INPUT;
    case 'p':
      return CONSOLE_COLOR_PROMPT;
    default:
      return CONSOLE_COLOR_NORMAL;
  }
}

// The first character picks the command and the rest is its argument; unknown commands and null
// text do nothing and return 0.
template <class C>
i32 RunMarkup(const C* text) {
  if (!text) return 0;
  switch (text[0]) {
    case 'C':
      // The colour stays set afterwards, unlike in PrintInColor: "CeFailed" prints "Failed" in the
      // error colour and later output keeps that colour until someone changes it.
      ConSetTextColorID(MarkupColor(text[1]));
      // For a bare "C", text + 2 would point past the terminating zero, hence the test.
      if (text[1] != 0) PrintText(text + 2);
      return 0;
    case 'S':
      // Markup texts can come from callers and data; none is ever run by a shell.
      return ZQ_SHELL_COMMAND_ERROR;
    case 'T':
      try {
        // A bare "T" passes an empty title, since text + 1 is then the terminating zero.
        SetConsoleTitle(ConsoleBytes(text + 1));
      } catch (const std::bad_alloc&) {
      }
      return 0;
    case 'X':
      // Reading text[1] is within bounds because text[0] is not zero; at worst it is the
      // terminator, which clears nothing.
      if (text[1] == 's') ConClear();
      return 0;
    default:
      return 0;
  }
}

}  // namespace

template <class C>
void PrintText(const C* text) {
  if (!text || !*text) return;
  try {
    ConsoleWrite(ConsoleBytes(text));
  } catch (const std::bad_alloc&) {
  }
}

// The colour before the call is not remembered; the normal colour is set at the end even if
// another one was active.
template <class C>
void PrintInColor(u32 color, const C* text) {
  ConSetTextColorID(color);
  PrintText(text);
  ConSetTextColorID(CONSOLE_COLOR_NORMAL);
}

// A failing status prints its number and message and ignores text; only ZQ_OK prints text,
// followed by a line feed. The result is the pressed key if wait is set, otherwise whether the
// colour reset reached a terminal.
template <class C>
u32 PrintError(StatusCode status, const C* text, u32 wait) {
  static const C kLineFeed[] = {'\n', 0};
  ConSetTextColorID(CONSOLE_COLOR_ERROR);
  if (status != ZQ_OK) {
    // Caught here rather than further out, so that the colour reset below still happens when
    // memory runs out.
    try {
      ConsoleWrite(" Error " + DwordDigits(status, 0, kDecimalRadix) + ": " +
                   ZqErrorStringA(status) + "\n");
    } catch (const std::bad_alloc&) {
    }
  } else {
    PrintJoined<C>(text, kLineFeed, nullptr, nullptr, nullptr, nullptr);
  }
  // Reset before waiting, so the key prompt and whatever follows are not in the error colour.
  const u32 changed = ConSetTextColorID(CONSOLE_COLOR_NORMAL);
  if (!wait) return changed;
  // Spelled out by character because one string literal cannot serve both widths of C.
  static const C kHitAnyKey[] = {'\n', ' ', 'H', 'i', 't', ' ', 'a', 'n', 'y', ' ', 'k', 'e', 'y',
                                 ' ',  't', 'o', ' ', 'c', 'o', 'n', 't', 'i', 'n', 'u', 'e', 0};
  // The u8 cast stops sign extension where char is signed: byte 0xE9 returns 233, not 0xFFFFFFE9.
  if constexpr (sizeof(C) == 1)
    return static_cast<u8>(CinWaitKbHitA(kHitAnyKey, 0));
  else
    return CinWaitKbHit(kHitAnyKey, 0);
}

// The template bodies live in this file while the header only declares them, so other files link
// against these instantiations.
template void PrintText<char>(const char*);
template void PrintText<wchar>(const wchar*);
template void PrintInColor<char>(u32, const char*);
template void PrintInColor<wchar>(u32, const wchar*);
template u32 PrintError<char>(StatusCode, const char*, u32);
template u32 PrintError<wchar>(StatusCode, const wchar*, u32);

}  // namespace quor

using namespace quor;

extern "C" QUOR_API void Cout(const wchar* s1, const wchar* s2, const wchar* s3, const wchar* s4,
                              const wchar* s5, const wchar* s6) {
  PrintJoined(s1, s2, s3, s4, s5, s6);
}

extern "C" QUOR_API void CoutA(const char* s1, const char* s2, const char* s3, const char* s4,
                               const char* s5, const char* s6) {
  PrintJoined(s1, s2, s3, s4, s5, s6);
}

extern "C" QUOR_API void CoutStr(const wchar* s) { PrintText(s); }
extern "C" QUOR_API void CoutStrA(const char* s) { PrintText(s); }

// The explicit length of 1 passes even a zero character on as a unit. Each call converts its unit
// alone, so the halves of a surrogate pair sent in two calls are not joined.
extern "C" QUOR_API void CoutChr(wchar c) {
  const wchar text[] = {c, 0};
  ConsoleWrite(ToPlatform(std::u16string(text, 1)));
}

// The byte goes out unconverted, so a UTF-8 character may be sent byte by byte over several calls.
extern "C" QUOR_API void CoutChrA(char c) { ConsoleWrite(std::string(1, c)); }

extern "C" QUOR_API void CoutChar(const wchar* prefix, wchar c, const wchar* suffix) {
  PrintBetween(prefix, ToPlatform(std::u16string(1, c)), suffix);
}

extern "C" QUOR_API void CoutCharA(const char* prefix, char c, const char* suffix) {
  PrintBetween(prefix, std::string(1, c), suffix);
}

// Any nonzero value counts as true, so 2 prints the same as 1.
extern "C" QUOR_API void CoutBool(const wchar* prefix, u8 value, const wchar* suffix) {
  char buf[kNumberTextRoom];
  PrintBetween(prefix, std::string(buf, quor::FormatBool(buf, sizeof buf, value != 0)), suffix);
}

extern "C" QUOR_API void CoutBoolA(const char* prefix, u8 value, const char* suffix) {
  char buf[kNumberTextRoom];
  PrintBetween(prefix, std::string(buf, quor::FormatBool(buf, sizeof buf, value != 0)), suffix);
}

// Padding goes between prefix and digits: prefix "n=", value 7 and min_width 3 print "n=", two
// blanks and "7".
extern "C" QUOR_API void CoutDword(const wchar* prefix, u32 value, const wchar* suffix,
                                   u32 min_width, u32 radix) {
  PrintBetween(prefix, DwordDigits(value, min_width, radix), suffix);
}

extern "C" QUOR_API void CoutDwordA(const char* prefix, u32 value, const char* suffix,
                                    u32 min_width, u32 radix) {
  PrintBetween(prefix, DwordDigits(value, min_width, radix), suffix);
}

extern "C" QUOR_API void CoutLong(const wchar* prefix, i32 value, const wchar* suffix,
                                  u32 min_width, u32 radix) {
  PrintBetween(prefix, LongDigits(value, min_width, radix), suffix);
}

extern "C" QUOR_API void CoutLongA(const char* prefix, i32 value, const char* suffix, u32 min_width,
                                   u32 radix) {
  PrintBetween(prefix, LongDigits(value, min_width, radix), suffix);
}

extern "C" QUOR_API void CoutQlong(const wchar* prefix, i64 value, const wchar* suffix, u32 radix) {
  PrintBetween(prefix, QlongDigits(value, radix), suffix);
}

extern "C" QUOR_API void CoutQlongA(const char* prefix, i64 value, const char* suffix, u32 radix) {
  PrintBetween(prefix, QlongDigits(value, radix), suffix);
}

extern "C" QUOR_API void CoutQword(const wchar* prefix, u64 value, const wchar* suffix, u32 radix) {
  PrintBetween(prefix, QwordDigits(value, radix), suffix);
}

extern "C" QUOR_API void CoutQwordA(const char* prefix, u64 value, const char* suffix, u32 radix) {
  PrintBetween(prefix, QwordDigits(value, radix), suffix);
}

extern "C" QUOR_API void CoutPointer(const wchar* prefix, const void* p, const wchar* suffix) {
  char buf[kNumberTextRoom];
  PrintBetween(prefix, std::string(buf, quor::FormatPointer(buf, sizeof buf, p)), suffix);
}

extern "C" QUOR_API void CoutPointerA(const char* prefix, const void* p, const char* suffix) {
  char buf[kNumberTextRoom];
  PrintBetween(prefix, std::string(buf, quor::FormatPointer(buf, sizeof buf, p)), suffix);
}

// The prefix is printed and also selects the wide RealDigits overload by its type.
extern "C" QUOR_API void CoutReal(const wchar* prefix, real x, const wchar* suffix, u32 digits,
                                  u32 radix) {
  PrintBetween(prefix, RealDigits(prefix, x, digits, radix), suffix);
}

extern "C" QUOR_API void CoutRealA(const char* prefix, real x, const char* suffix, u32 digits,
                                   u32 radix) {
  PrintBetween(prefix, RealDigits(prefix, x, digits, radix), suffix);
}

extern "C" QUOR_API void CoutNumFlags(const wchar* prefix, u32 flags, const wchar* suffix) {
  PrintBetween(prefix, FlagNames(flags), suffix);
}

extern "C" QUOR_API void CoutNumFlagsA(const char* prefix, u32 flags, const char* suffix) {
  PrintBetween(prefix, FlagNames(flags), suffix);
}

extern "C" QUOR_API void CoutMemA(const char* prefix, const u8* bytes, u64 count, i64 mode) {
  char* digits = nullptr;
  u64 length = 0;
  // The conversion runs only after the cheap checks pass. Null or empty input, another mode or a
  // failed conversion all print the prefix alone.
  if (!bytes || count == 0 || (mode != ZQ_MEM_BINARY && mode != ZQ_MEM_HEX) ||
      NewAsciFromMem(mode, bytes, count, &digits, &length) != ZQ_OK) {
    PrintText(prefix);
    return;
  }
  // The cast is needed because a bare nullptr would leave the template unable to deduce C from the
  // suffix.
  PrintBetween(prefix, std::string(digits, length), static_cast<const char*>(nullptr));
  // The digits buffer belongs to this function once the conversion succeeds; the string above
  // holds its own copy.
  std::free(digits);
}

extern "C" QUOR_API void CoutPrompt(const wchar* s1, const wchar* s2, const wchar* s3,
                                    const wchar* s4, const wchar* s5, const wchar* s6) {
  ConSetTextColorID(CONSOLE_COLOR_PROMPT);
  PrintJoined(s1, s2, s3, s4, s5, s6);
  ConSetTextColorID(CONSOLE_COLOR_NORMAL);
}

extern "C" QUOR_API void CoutPromptA(const char* s1, const char* s2, const char* s3, const char* s4,
                                     const char* s5, const char* s6) {
  ConSetTextColorID(CONSOLE_COLOR_PROMPT);
  PrintJoined(s1, s2, s3, s4, s5, s6);
  ConSetTextColorID(CONSOLE_COLOR_NORMAL);
}

extern "C" QUOR_API u32 CoutError(StatusCode status, const wchar* text, u32 wait) {
  return PrintError(status, text, wait);
}

extern "C" QUOR_API u32 CoutErrorA(StatusCode status, const char* text, u32 wait) {
  return PrintError(status, text, wait);
}

extern "C" QUOR_API void Coutf(const wchar* format, ...) {
  va_list args;
  va_start(args, format);
  PrintFormatted(format, &args);
  va_end(args);
}

extern "C" QUOR_API void CoutfA(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintFormatted(format, &args);
  va_end(args);
}

// Returns 0 and writes nothing when standard output is not a terminal, which keeps colour
// sequences out of redirected output. An unknown colour number selects the terminal's own text
// colour.
extern "C" QUOR_API u32 ConSetTextColorID(u32 color) {
  return ConsoleControl(ColorSequence(color)) ? 1 : 0;
}

extern "C" QUOR_API i32 ConScipio(const wchar* text) { return RunMarkup(text); }
extern "C" QUOR_API i32 ConScipioA(const char* text) { return RunMarkup(text); }
