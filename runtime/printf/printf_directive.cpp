/*
 * Turns the characters of one directive into a PrintfSpec, reading strictly left to right: flag,
 * width, precision, address mark, length, letter, dimension suffix. The small readers share one
 * index and move it only past what they accept, so a part that is missing simply leaves its
 * default. SetItemSize runs last because the size depends on the letter as well as on the length
 * or explicit size read before it. No argument is touched here: a star is only marked, for the
 * engine to fill in.
 */
#include "runtime/printf/printf_directive.h"

#include <type_traits>

#include "runtime/text/char_classes.h"

namespace quor {

namespace {

constexpr u32 kMaxFieldDigits = 30;
constexpr u32 kSectionSign = 0xA7;

bool IsFlag(u32 c) { return c == ' ' || c == '#' || c == '+' || c == '-' || c == '0'; }

template <class C>
bool IsConversionLetter(u32 c) {
  switch (c) {
    case '%':
    case 'A':
    case 'C':
    case 'E':
    case 'F':
    case 'G':
    case 'M':
    case 'O':
    case 'Q':
    case 'S':
    case 'T':
    case 'V':
    case 'X':
    case 'Z':
    case 'a':
    case 'c':
    case 'd':
    case 'e':
    case 'f':
    case 'g':
    case 'i':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 's':
    case 'u':
    case 'x':
      return true;
    case 'W':
      return std::is_same_v<C, char16_t>;
    default:
      return false;
  }
}

// Reads up to kMaxFieldDigits decimal digits at text[*i], saturating at kPrintfFieldLimit.
// Returns false when there is no digit.
template <class C>
bool ReadField(const C* text, u64* i, i32* value) {
  if (!IsDecDigit(Code(text[*i]))) return false;
  i32 v = 0;
  // A 31st digit stays unread. The parser then meets it where the conversion letter belongs, and
  // the directive counts as invalid.
  for (u32 n = 0; n < kMaxFieldDigits && IsDecDigit(Code(text[*i])); ++n, ++*i) {
    v = v * 10 + static_cast<i32>(Code(text[*i]) - '0');
    // Capping inside the loop keeps the next step small: at most 4096 * 10 + 9 = 40969, far within
    // an i32.
    if (v > kPrintfFieldLimit) v = kPrintfFieldLimit;
  }
  *value = v;
  return true;
}

// Length of a section sign at p: U+00A7 in wide text; in 8-bit text the byte 0xA7, or the
// UTF-8 pair C2 A7 that a source file or terminal on this platform produces for it.
template <class C>
u64 SectionSignLength(const C* p) {
  if (Code(p[0]) == kSectionSign) return 1;
  if constexpr (std::is_same_v<C, char>) {
    // p[1] is read only after p[0] proved to be 0xC2, so the test never looks past the terminator.
    if (Code(p[0]) == 0xC2 && Code(p[1]) == kSectionSign) return 2;
  }
  return 0;
}

// A section sign followed by a digit: reads the whole number (saturating) into *value.
template <class C>
bool ReadDimension(const C* text, u64* i, u32* value) {
  const u64 sign = SectionSignLength(text + *i);
  // Without a digit the index stays before the sign, which then prints as ordinary text after the
  // directive.
  if (sign == 0 || !IsDecDigit(Code(text[*i + sign]))) return false;
  *i += sign;
  u64 v = 0;
  for (; IsDecDigit(Code(text[*i])); ++*i) {
    v = v * 10 + (Code(text[*i]) - '0');
    // Saturating at each step keeps v * 10 + 9 within 64 bits however many digits follow, and lets
    // the final cast to u32 lose nothing.
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  *value = static_cast<u32>(v);
  return true;
}

// Takes the digit as a character: '0' gives 1 byte, '3' gives 8, '9' gives 512. Sizes that a
// conversion cannot use are turned down later, by the engine.
u32 PowerOfTwoSize(u32 digit_char) { return 1u << (digit_char - '0'); }

template <class C>
void ReadLength(const C* text, u64* i, PrintfSpec* spec) {
  const u32 c = Code(text[*i]);
  // Looks one character ahead only when the current one is not the terminator.
  const u32 next = c ? Code(text[*i + 1]) : 0;
  if (c == 'h' || c == 'l') {
    if (next == c) {
      spec->length = c == 'h' ? 'H' : 'L';
      *i += 2;
    } else if (c == 'l' && IsDecDigit(next)) {
      // "l3d" therefore means an 8-byte integer. This size replaces one given earlier as "&d".
      spec->item_size = PowerOfTwoSize(next);
      *i += 2;
    } else {
      spec->length = c;
      ++*i;
    }
  } else if (c == 'j' || c == 'z' || c == 't') {
    spec->length = c;
    ++*i;
  } else if (c == 'L') {
    spec->length = 'L';
    spec->item_size = 10;
    ++*i;
  }
}

u32 IntegerItemSize(u32 length) {
  switch (length) {
    case 'H':
      return 1;
    case 'h':
      return 2;
    // A plain "l" means 32 bits here, the same as no length at all; 64 bits come with ll, j, z, t
    // or an explicit size of 8.
    case 'l':
      return 4;
    case 'L':
    case 'j':
    case 'z':
    case 't':
      return 8;
    default:
      return 4;
  }
}

template <class C>
void SetItemSize(PrintfSpec* spec) {
  constexpr bool wide = std::is_same_v<C, char16_t>;
  const u32 c = spec->conversion;
  if (c == 'p' || c == 'n' || (!wide && c == 'S')) {
    spec->item_size = 8;  // always a pointer, whatever size was given
    return;
  }
  // An explicit size wins over the length letter; zero means that none was given.
  if (spec->item_size != 0) return;
  switch (c) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      spec->item_size = IntegerItemSize(spec->length);
      break;
    case 'a':
    case 'A':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      spec->item_size = 8;
      break;
    case 'c':
    case 's':
      spec->item_size = !wide && (spec->length == 'l' || spec->length == 'L') ? 2 : 1;
      break;
    case 'C':
      if (wide) spec->item_size = 1;
      break;
    case 'S':
      spec->item_size = 2;
      break;
    case 'Z':
    case 'Q':
    case '%':
      spec->item_size = 16;
      break;
    default:
      break;
  }
}

}  // namespace

template <class C>
u64 PrintfSpecParse(const C* text, PrintfSpec* spec) {
  *spec = PrintfSpec{};
  if (!text) return 0;
  u64 i = 1;
  // At most one flag is read. In "%+-5d" the '-' lands where the letter belongs and makes the
  // directive invalid.
  if (IsFlag(Code(text[i]))) spec->flag = Code(text[i++]);
  if (Code(text[i]) == '*') {
    spec->width = kPrintfStar;
    ++i;
  } else {
    ReadField(text, &i, &spec->width);
  }
  if (Code(text[i]) == '.') {
    ++i;
    if (Code(text[i]) == '*') {
      spec->precision = kPrintfStar;
      ++i;
    } else if (!ReadField(text, &i, &spec->precision)) {
      // A point with no number after it means precision 0, which differs from an absent precision:
      // the latter takes the default.
      spec->precision = 0;
    }
  }
  if (Code(text[i]) == '&') {
    spec->by_address = 1;
    if (IsDecDigit(Code(text[++i]))) spec->item_size = PowerOfTwoSize(Code(text[i++]));
  }
  ReadLength(text, &i, spec);
  const u32 letter = Code(text[i]);
  if (letter == 0) {
    spec->cut_short = true;
    return i;
  }
  // An invalid letter is consumed too, with conversion left at 0, so the engine can print it back
  // and go on behind it.
  ++i;
  if (!IsConversionLetter<C>(letter)) return i;
  spec->conversion = letter;
  // The second number is tried only after a first: "%r§2§3" gives 2 rows and 3 columns, "%r§3"
  // gives 3 rows and 1 column.
  if (ReadDimension(text, &i, &spec->rows)) ReadDimension(text, &i, &spec->cols);
  SetItemSize<C>(spec);
  return i;
}

template u64 PrintfSpecParse<char>(const char*, PrintfSpec*);
template u64 PrintfSpecParse<char16_t>(const char16_t*, PrintfSpec*);

}  // namespace quor
