/*
 * Walks a format once, copying literal text and converting each directive as it is met, with the
 * result collected in one growing string. Engine does this work: Run alternates between
 * CopyLiteralRun and PrintfSpecParse, fills in starred fields, and hands the spec to Convert,
 * which takes the value from the argument list and appends its text. Arguments are consumed
 * strictly in format order, so each conversion must take exactly what its letter, size and address
 * mark call for. The exported functions differ in where the text ends up: a new heap string, a
 * caller's buffer, or a held string that grows.
 */
#include "runtime/printf/printf_engine.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "quor/printf.h"
#include "runtime/core/memory.h"
#include "runtime/core/text_alloc.h"
#include "runtime/numbers/number_text.h"
#include "runtime/printf/printf_directive.h"
#include "runtime/printf/printf_values.h"

namespace quor {

namespace {

// Copying the bytes lets a caller's address be unaligned, where dereferencing a typed pointer
// would be undefined.
template <class T>
T LoadFrom(const void* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

// A width or precision taken from the arguments: negative means absent, large is capped.
i32 StarField(int value) {
  if (value < 0) return kPrintfAbsent;
  return value > kPrintfFieldLimit ? kPrintfFieldLimit : value;
}

// One engine serves one call: Run moves the collected text out at the end. The argument list is
// borrowed through a pointer, so the caller sees it advanced and remains the one to end it.
template <class C>
class Engine {
 public:
  explicit Engine(va_list* args) : args_(args) {}

  PrintfText<C> Run(const C* format) {
    if (!format) return out_;
    u64 i = 0;
    while (format[i]) {
      i = CopyLiteralRun(format, i);
      // The literal run may have stopped at the terminator instead of at a directive.
      if (!format[i]) break;
      PrintfSpec spec;
      const u64 consumed = PrintfSpecParse(format + i, &spec);
      // A format such as "abc%-5" ends as "abc%": the unfinished directive shrinks to its percent
      // sign. The test comes before the stars are resolved, so "%*" at the end takes no argument.
      if (spec.cut_short) {
        out_.push_back('%');
        break;
      }
      // Width comes first, then precision, then the value itself; the caller passes them in this
      // order, and swapping these steps would shift each of them to the wrong argument.
      if (spec.width == kPrintfStar) spec.width = StarField(va_arg(*args_, int));
      if (spec.precision == kPrintfStar) spec.precision = StarField(va_arg(*args_, int));
      Convert(spec, format[i + consumed - 1]);
      i += consumed;
    }
    return std::move(out_);
  }

 private:
  static constexpr bool kWide = std::is_same_v<C, char16_t>;

  // Copies text up to the terminator or a '%' that starts a directive; "%%" is one '%'.
  u64 CopyLiteralRun(const C* format, u64 i) {
    u64 start = i;
    while (format[i]) {
      if (format[i] == '%') {
        // Reading one character ahead is fine because format[i] is not the terminator. A lone '%'
        // at the very end also breaks out here and is left to the parser.
        if (format[i + 1] != '%') break;
        // Appends the run with the first of the two percent signs and skips the second: for "a%%b"
        // this adds "a%" and restarts at "b".
        out_.append(format + start, i + 1 - start);
        i += 2;
        start = i;
      } else {
        ++i;
      }
    }
    out_.append(format + start, i - start);
    return i;
  }

  const void* NextAddress() { return va_arg(*args_, void*); }

  // A conversion whose row does not accept the item size prints nothing; by address it still
  // takes the address, so the following arguments stay in step.
  void Reject(const PrintfSpec& spec) {
    if (spec.by_address) NextAddress();
  }

  void AppendDecimal(u64 magnitude, bool negative) {
    if (negative) out_.push_back('-');
    AppendAscii(out_, DecimalText(magnitude));
  }

  // One 8-bit character: the wide engine widens it as a signed byte; NUL adds nothing.
  void AppendByte(u8 byte) {
    if (byte == 0) return;
    if constexpr (kWide) {
      // The sign extension turns byte 0xE9 into the unit 0xFFE9, while bytes below 0x80 keep their
      // value.
      out_.push_back(static_cast<C>(static_cast<i16>(static_cast<i8>(byte))));
    } else {
      out_.push_back(static_cast<C>(byte));
    }
  }

  // Gathers the value as raw bits, cuts it to the item size, then extends the sign if the
  // conversion is signed. By value and by address thus share the same final steps.
  void ConvertInteger(const PrintfSpec& spec, bool is_signed) {
    const u32 size = spec.item_size;
    // Other sizes, which "&d" and "ld" can produce, leave before any value is read.
    if (size != 1 && size != 2 && size != 4 && size != 8) return Reject(spec);
    u64 bits;
    if (spec.by_address) {
      const void* at = NextAddress();
      // The address has already been taken, so a null one prints nothing but keeps later arguments
      // in step.
      if (!at) return;
      switch (size) {
        case 1:
          bits = LoadFrom<u8>(at);
          break;
        case 2:
          bits = LoadFrom<u16>(at);
          break;
        case 4:
          bits = LoadFrom<u32>(at);
          break;
        default:
          bits = LoadFrom<u64>(at);
          break;
      }
    } else {
      // Items of 1 and 2 bytes arrive promoted to int, so they are read as int as well. Going
      // through unsigned fills the upper half with zeros.
      bits = size == 8 ? static_cast<u64>(va_arg(*args_, long long))
                       : static_cast<u64>(static_cast<unsigned>(va_arg(*args_, int)));
    }
    const u32 width_bits = size * 8;
    // For 64 bits the shift below would equal the width of the type, which is undefined, and there
    // is nothing to cut off.
    if (width_bits < 64) {
      const u64 mask = (1ull << width_bits) - 1;
      bits &= mask;
      // With size 1 and the argument 255, the masked bits are 0xFF; signed, the top bit is set and
      // the value becomes -1, unsigned it stays 255.
      if (is_signed && (bits >> (width_bits - 1)) & 1) bits |= ~mask;
    }
    const bool negative = is_signed && static_cast<i64>(bits) < 0;
    // Negating in unsigned arithmetic also works for the most negative 64-bit value, whose
    // magnitude 2^63 does not fit an i64.
    AppendDecimal(negative ? 0 - bits : bits, negative);
  }

  // A value by value (as T) or through its address (stored as Stored); false when the address
  // is null.
  template <class T, class Stored = T>
  bool TakeValue(const PrintfSpec& spec, T* value) {
    if (!spec.by_address) {
      *value = va_arg(*args_, T);
      return true;
    }
    const void* at = NextAddress();
    if (!at) return false;
    *value = static_cast<T>(LoadFrom<Stored>(at));
    return true;
  }

  // The real of a e E f F g G (without a matrix suffix): item size 8, or 4 read through its
  // address. By value a single-precision value arrives promoted to double.
  bool TakeReal(const PrintfSpec& spec, real* x) {
    if (spec.item_size == 8) return TakeValue(spec, x);
    // The second type applies only to the read through an address: four bytes are loaded as float
    // and then widened. By value this still reads a double.
    if (spec.item_size == 4) return TakeValue<real, float>(spec, x);
    Reject(spec);
    return false;
  }

  // A 16-byte value of Z or Q.
  template <class T>
  bool TakeWhole(const PrintfSpec& spec, T* value) {
    // The size is 16 by default, so a mismatch comes from an explicit size in the directive.
    if (spec.item_size == sizeof(T)) return TakeValue(spec, value);
    Reject(spec);
    return false;
  }

  void ConvertCharacter(const PrintfSpec& spec) {
    if (spec.item_size != 1 && spec.item_size != 2) return Reject(spec);
    // A by-value character arrives as an int whatever its item size, and its low byte is what gets
    // printed.
    if (!spec.by_address) return AppendByte(static_cast<u8>(va_arg(*args_, int)));
    const void* at = NextAddress();
    if (!at) return;
    // Of a two-byte character only the low byte is used.
    AppendByte(spec.item_size == 1 ? LoadFrom<u8>(at) : static_cast<u8>(LoadFrom<u16>(at)));
  }

  void AppendNarrowString(const char* s) {
    if (!s) return;
    if constexpr (kWide) {
      // Goes byte by byte because each one needs widening; the 8-bit engine can append the string
      // as it stands.
      for (; *s; ++s) AppendByte(static_cast<u8>(*s));
    } else {
      out_.append(s);
    }
  }

  void AppendWideString(const char16_t* s) {
    if (!s) return;
    if constexpr (kWide) {
      out_.append(s);
    } else {
      // Keeps the low byte of each unit. A unit such as U+0100, whose low byte is zero, adds
      // nothing, but the loop goes on to the units after it.
      for (; *s; ++s) AppendByte(static_cast<u8>(*s));
    }
  }

  void ConvertString(const PrintfSpec& spec) {
    // A string argument is itself an address, so '&' makes no difference here and adds no further
    // indirection.
    if (spec.item_size == 1) return AppendNarrowString(static_cast<const char*>(NextAddress()));
    if (!kWide && spec.item_size == 2)
      return AppendWideString(static_cast<const char16_t*>(NextAddress()));
    Reject(spec);
  }

  // Takes one argument either way. With '&' it points to the pointer to print, and null prints
  // nothing; without '&' a null pointer is still formatted.
  void ConvertPointer(const PrintfSpec& spec) {
    const void* p = NextAddress();
    if (spec.by_address) {
      if (!p) return;
      p = LoadFrom<const void*>(p);
    }
    char text[kPointerTextCap];
    AppendAscii(out_, std::string(text, FormatPointer(text, sizeof text, p)));
  }

  // %n stores only through the address the caller passed; a null address stores nothing.
  void StoreLength() {
    auto* target = static_cast<u64*>(const_cast<void*>(NextAddress()));
    // Counts characters in the engine's own unit, not bytes, and covers the literal text and
    // conversions before this directive.
    if (target) *target = out_.size();
  }

  // Only the sign and the letter come back: "%5M" prints "%M", without its width.
  void PrintBack(C last) {
    out_.push_back('%');
    out_.push_back(last);
  }

  void ConvertMatrix(const PrintfSpec& spec, PrintfElement kind) {
    // The argument is taken even if it turns out to be null, in which case nothing is printed. It
    // is an address with or without '&'.
    PrintfMatrixToBuffer(NextAddress(), kind, out_, spec);
  }

  void Convert(const PrintfSpec& spec, C last) {
    // Holds a value only after TakeReal returned true, so it must not be used outside those
    // branches.
    real x;
    switch (spec.conversion) {
      case 'd':
      case 'i':
        return ConvertInteger(spec, true);
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        return ConvertInteger(spec, false);
      case 'E':
        if (spec.IsMatrix()) return ConvertMatrix(spec, PrintfElement::kExponent);
        PrintfExponentToBuffer(va_arg(*args_, double), out_, spec);
        return;
      case 'e':
      case 'f':
      case 'F':
        if (TakeReal(spec, &x)) PrintfExponentToBuffer(x, out_, spec);
        return;
      case 'a':
      case 'A':
      case 'g':
      case 'G':
        if (TakeReal(spec, &x)) PrintfFixedToBuffer(x, out_, spec);
        return;
      case 'r':
        if (spec.IsMatrix()) return ConvertMatrix(spec, PrintfElement::kFixed);
        PrintfFixedToBuffer(va_arg(*args_, double), out_, spec);
        return;
      case 'C':
        if (spec.IsMatrix()) return ConvertMatrix(spec, PrintfElement::kComplex);
        PrintfComplexToBuffer(va_arg(*args_, Complex), out_, spec);
        return;
      case 'Z': {
        Complex z;
        if (TakeWhole(spec, &z)) PrintfComplexToBuffer(z, out_, spec);
        return;
      }
      case 'Q': {
        Qrat q;
        if (TakeWhole(spec, &q)) PrintfQratToBuffer(q, out_);
        return;
      }
      case 'c':
        return ConvertCharacter(spec);
      case 's':
        return ConvertString(spec);
      case 'S':
        if (!kWide) return ConvertPointer(spec);
        if (spec.item_size == 2)
          return AppendWideString(static_cast<const char16_t*>(NextAddress()));
        return Reject(spec);
      case 'p':
        return ConvertPointer(spec);
      case 'n':
        return StoreLength();
      // Reached when something stands between the two signs, as in "%5%"; a plain "%%" is already
      // handled by CopyLiteralRun.
      case '%':
        out_.push_back('%');
        return;
      default:  // M O T V W (reserved) and invalid letters
        return PrintBack(last);
    }
  }

  va_list* args_;
  PrintfText<C> out_;
};

template <class C>
C* NewHeapText(const PrintfText<C>& text) {
  // Empty text becomes null rather than an empty string, so callers cannot tell it from a failed
  // allocation.
  if (text.empty()) return nullptr;
  if constexpr (std::is_same_v<C, char16_t>) {
    return NewTextCopyW(nullptr, text.data(), text.size());
  } else {
    return NewTextCopyA(nullptr, text.data(), text.size());
  }
}

// Where va_list is an array type, a parameter of that type is really a pointer, and its address is
// not a va_list*. The local copy gives a true va_list object to point at, and it leaves the
// caller's own list where it was.
template <class C>
C* NewFromArgs(const C* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  C* text = NewFormattedText(format, &copy);
  va_end(copy);
  return text;
}

// Formats the whole text first and then copies what fits. Returns the characters written, without
// the terminator, so a result of capacity - 1 can mean either an exact fit or a cut.
template <class C>
u64 CopyToBuffer(const C* format, va_list* args, C* buffer, u64 capacity) {
  PrintfText<C> text;
  try {
    text = FormatText(format, args);
  } catch (const std::bad_alloc&) {
    // Running out of memory thus leaves an empty, terminated string in the buffer and returns 0.
    text.clear();
  }
  // This comes after formatting, so the arguments are consumed and %n stores its length even
  // without a buffer. It also keeps capacity - 1 below from wrapping around.
  if (!buffer || capacity == 0) return 0;
  // Leaves room for the terminator: with capacity 4, "hello" is stored as "hel" and 3 is returned.
  const u64 n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  if (n) std::memcpy(buffer, text.data(), n * sizeof(C));
  buffer[n] = 0;
  return n;
}

// The held string grows in place (realloc keeps it intact when memory runs out).
template <class C>
C* AppendToHeld(C** held, const C* format, va_list* args) {
  if (!held) return nullptr;
  try {
    // The new text is complete before the held block is resized, so the held string may itself be
    // one of the arguments.
    const PrintfText<C> text = FormatText(format, args);
    if (text.empty()) return *held;
    const u64 old = *held ? std::char_traits<C>::length(*held) : 0;
    u64 units;
    // The sum includes the terminator: holding "abc" and adding "de" gives 3 + 3 = 6 units, with
    // the zero at index 5.
    if (!CheckedAdd(old, text.size() + 1, &units)) return nullptr;
    u32 status;
    auto* block = static_cast<C*>(ReallocItems(&status, *held, units, sizeof(C)));
    // On failure *held still owns the old text. A caller that assigns the returned null over its
    // held pointer would lose that text.
    if (status != ZQ_OK) return nullptr;
    // Starts at the old terminator and overwrites it, which joins the two parts.
    std::memcpy(block + old, text.data(), text.size() * sizeof(C));
    block[units - 1] = 0;
    *held = block;
    return block;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

template <class C>
PrintfText<C> FormatText(const C* format, va_list* args) {
  return Engine<C>(args).Run(format);
}

template <class C>
C* NewFormattedText(const C* format, va_list* args) {
  // Catching here turns exhausted memory into null, so the exception does not escape through the
  // extern "C" functions that call this.
  try {
    return NewHeapText(FormatText(format, args));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The template bodies live in this source file, so callers elsewhere, such as the message
// functions, link against these instantiations.
template PrintfText<char> FormatText<char>(const char*, va_list*);
template PrintfText<char16_t> FormatText<char16_t>(const char16_t*, va_list*);
template char* NewFormattedText<char>(const char*, va_list*);
template char16_t* NewFormattedText<char16_t>(const char16_t*, va_list*);

}  // namespace quor

using namespace quor;

extern "C" QUOR_API wchar* NewSprintfVa(const wchar* format, va_list args) {
  return NewFromArgs(format, args);
}

extern "C" QUOR_API char* NewSprintfVaA(const char* format, va_list args) {
  return NewFromArgs(format, args);
}

// The caller owns the returned string and releases it with free, as ShowFormatted does.
extern "C" QUOR_API wchar* NewSprintf(const wchar* format, ...) {
  va_list args;
  va_start(args, format);
  wchar* text = NewFormattedText(format, &args);
  va_end(args);
  return text;
}

extern "C" QUOR_API char* NewSprintfA(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = NewFormattedText(format, &args);
  va_end(args);
  return text;
}

extern "C" QUOR_API u64 SprintfToBuffer(wchar* buffer, u64 capacity, const wchar* format, ...) {
  va_list args;
  va_start(args, format);
  const u64 n = CopyToBuffer(format, &args, buffer, capacity);
  va_end(args);
  return n;
}

extern "C" QUOR_API u64 SprintfToBufferA(char* buffer, u64 capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const u64 n = CopyToBuffer(format, &args, buffer, capacity);
  va_end(args);
  return n;
}

// The result is the same pointer as the updated *held, not a second string, so it must be freed
// only once. Earlier copies of the held pointer may be stale after the call, because growing can
// move the block.
extern "C" QUOR_API wchar* SprintfAppend(wchar** held, const wchar* format, ...) {
  va_list args;
  va_start(args, format);
  wchar* text = AppendToHeld(held, format, &args);
  va_end(args);
  return text;
}

extern "C" QUOR_API char* SprintfAppendA(char** held, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = AppendToHeld(held, format, &args);
  va_end(args);
  return text;
}
