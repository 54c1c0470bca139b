// Complex numbers as text, and their console readers and printers, for wide and 8-bit text.
#include "quor/complex_text.h"

#include <string>
#include <type_traits>

#include "quor/complex_arrays.h"
#include "quor/console.h"
#include "quor/number_read.h"
#include "runtime/console/console_arrays.h"
#include "runtime/numbers/number_text.h"

namespace {

using quor::TinyReal;

// Turns complex numbers into text of the form "(re, im)" and back, for one number, an array or a
// matrix. The templates hold the logic once, and Wide or Narrow supplies the character type, the
// real-number reader and the console line reader; the exported functions at the end only pick one
// of the two. Matrix input is built from array input, one console line per row, and array input
// from repeated parsing of one line. Matrices are column-major in memory, though they are typed
// and printed by rows.
constexpr u32 kLineCapacity = 1024;
// The 5 covers the parenthesis, comma, space, closing parenthesis and terminator around the two
// numbers.
constexpr u64 kComplexTextCap = 2 * quor::kRealTextCap + 5;

// The two character widths: the real reader and formatter, the console line and the
// tiny-real rule of the exported real formatters.
struct Wide {
  using C = wchar;
  static real Read(const C* t, NumFlags* f, u64* end, u32 radix) {
    return StringToReal(t, f, end, radix);
  }
  static StatusCode Line(const C* prompt, C* buf) {
    return CinToBuffer(prompt, buf, kLineCapacity, 0x8000);
  }
  static constexpr TinyReal kTiny = TinyReal::kAutoDigits;
  // Status for a line holding fewer numbers than requested; it differs between the two widths, so
  // ReadArray takes it from here.
  static constexpr StatusCode kShortRow = ZQ_MISSING_INPUT;
};
struct Narrow {
  using C = char;
  static real Read(const C* t, NumFlags* f, u64* end, u32 radix) {
    return StringToRealA(t, f, end, radix);
  }
  static StatusCode Line(const C* prompt, C* buf) {
    return CinToBufferA(prompt, buf, kLineCapacity, 0);
  }
  static constexpr TinyReal kTiny = TinyReal::kZeroText;
  static constexpr StatusCode kShortRow = ZQ_MISSING_ARGUMENTS;
};

// Cuts the text off when cap is too small but still terminates it, and returns the length without
// the terminator. A null buffer or zero cap gives 0 with nothing written, and negative digits
// count as 0.
template <class W>
u64 FormatComplex(typename W::C* buf, u64 cap, Complex z, i32 digits) {
  using C = typename W::C;
  if (!buf || cap == 0) return 0;
  const u32 d = digits < 0 ? 0 : static_cast<u32>(digits);
  u64 len = 0;
  auto put = [&](char c) {
    // Keeping len + 1 below cap reserves the last place for the terminator written at the end.
    if (len + 1 < cap) buf[len++] = static_cast<C>(c);
  };
  auto number = [&](real x) {
    if (len + 1 < cap) len += quor::FormatReal(buf + len, cap - len, x, d, 10, W::kTiny);
  };
  put('(');
  number(z.re);
  put(',');
  put(' ');
  number(z.im);
  put(')');
  buf[len] = 0;
  return len;
}

template <class C>
bool Blank(C c) {
  // Negative 8-bit characters become huge when cast to u32, so they are not blanks: -23 turns into
  // 4294967273. Excluding 0 stops the skipping loops at the terminator.
  return c != 0 && static_cast<u32>(c) <= 32;
}

// NUM_NOSTRUCT in the result means no complete pair was found. NUM_ILLEGALCHAR without it means a
// complete pair followed by more text. In both cases used, if given, receives the position where
// parsing stopped.
template <class W>
NumFlags ParseComplex(const typename W::C* text, Complex& out, u64* used, u32 radix) {
  NumFlags flags = NUM_UNDEFINED | NUM_NOSTRUCT;
  out = UndefinedComplex;
  u64 pos = 0;
  auto finish = [&](NumFlags f) {
    if (used) *used = pos;
    return f;
  };
  if (!text) return finish(flags | NUM_ILLEGALCHAR);
  while (Blank(text[pos])) ++pos;
  if (text[pos] != '(') return finish(flags | NUM_ILLEGALCHAR);
  ++pos;
  real* parts[2] = {&out.re, &out.im};
  for (int k = 0; k < 2; ++k) {
    flags = 0;
    u64 end = 0;
    *parts[k] = W::Read(text + pos, &flags, &end, radix);
    pos += end;
    // NUM_ILLEGALCHAR is not tested here, because a number inside a pair ends at a comma or
    // parenthesis rather than at the end of the text.
    if (flags & (NUM_UNDEFINED | NUM_OVERFLOW)) return finish(flags | NUM_NOSTRUCT);
    while (Blank(text[pos])) ++pos;
    if (text[pos] != (k == 0 ? ',' : ')')) return finish(flags | NUM_ILLEGALCHAR | NUM_NOSTRUCT);
    ++pos;
  }
  // "(1, 2)" ends with the flag cleared; "(1, 2) (3, 4)" ends with it set and pos just after the
  // first parenthesis, where ReadArray resumes.
  if (text[pos] == 0)
    flags &= ~static_cast<NumFlags>(NUM_ILLEGALCHAR);
  else
    flags |= NUM_ILLEGALCHAR;
  return finish(flags);
}

template <class W>
NumFlags ReadComplex(Complex& z, const typename W::C* prompt) {
  typename W::C line[kLineCapacity];
  Complex v = UndefinedComplex;
  NumFlags flags = NUM_UNDEFINED;
  // If the line cannot be read, z becomes UndefinedComplex and the result stays NUM_UNDEFINED.
  if (W::Line(prompt, line) == ZQ_OK) flags = ParseComplex<W>(line, v, nullptr, 10);
  z = v;
  return flags;
}

// A nonzero *count demands exactly that many numbers; a zero *count accepts up to capacity and
// receives the number found, which may be 0. Pairs beyond the wanted number are ignored.
template <class W>
StatusCode ReadArray(const typename W::C* prompt, u32* count, Complex* array, u32 capacity) {
  // A capacity of 0 is accepted with a nonzero count and skips the size check: count 3 with
  // capacity 0 passes, count 4 with capacity 3 does not.
  if (!array || !count || (*count == 0 && capacity == 0) || (capacity != 0 && capacity < *count))
    return ZQ_MISSING_ARGUMENTS;
  const u32 wanted = *count != 0 ? *count : capacity;
  typename W::C line[kLineCapacity];
  if (W::Line(prompt, line) != ZQ_OK) return ZQ_ILLEGAL_INPUT;
  u64 pos = 0;
  u32 read = 0;
  while (read < wanted) {
    u64 used = 0;
    // The failing parse also writes its element, so with capacity 5 and two pairs on the line,
    // array[2] is overwritten although the count becomes 2.
    if (ParseComplex<W>(line + pos, array[read], &used, 10) & NUM_NOSTRUCT) break;
    pos += used;
    ++read;
  }
  if (*count != 0) return read < *count ? W::kShortRow : ZQ_OK;
  *count = read;
  return ZQ_OK;
}

// On entry *rows and *cols are upper limits, and matrix must have room for their product. They are
// replaced by the size read only on success.
template <class W>
StatusCode ReadMatrix(const typename W::C* prompt, u32* rows, u32* cols, Complex* matrix,
                      i32 exact_rows, i32 fixed_cols, const typename W::C* row_prompt) {
  if (!rows || !cols || *rows == 0 || *cols == 0 || !matrix) return ZQ_MISSING_ARGUMENTS;
  // A width of 0 lets the first row set the column count, up to *cols; later rows must then supply
  // at least that many numbers.
  u32 width = fixed_cols ? *cols : 0;
  if (prompt) {
    const typename W::C* none = nullptr;
    if constexpr (std::is_same<typename W::C, wchar>::value)
      Cout(prompt, none);
    else
      CoutA(prompt, none);
  }
  StatusCode st = ReadArray<W>(row_prompt, &width, matrix, *cols);
  if (st != ZQ_OK) return st;
  // Further rows are read without a prompt until the limit is reached or a row fails, so a blank
  // line ends the input. If the first row was empty, width is 0 and ReadArray refuses the next
  // call at once, leaving one row.
  u32 read = 1;
  while (read < *rows &&
         ReadArray<W>(nullptr, &width, matrix + static_cast<u64>(read) * width, width) == ZQ_OK)
    ++read;
  if (exact_rows && read != *rows) return ZQ_MISSING_INPUT;
  // Rows were stored one after another, which is a column-major width x read matrix; transposing
  // in place gives read x width. Two rows a b c and d e f become a d b e c f.
  if (width != 0) st = CMatTranspose(matrix, width, read, matrix);
  if (st != ZQ_OK) return st;
  *rows = read;
  *cols = width;
  return ZQ_OK;
}

std::string Pair(Complex z) {
  return "(" + quor::RealField(z.re, 0, 6) + ", " + quor::RealField(z.im, 0, 6) + ")";
}

template <class C>
void PrintArray(const C* title, u32 n, const Complex* array, u32 flags, u64 file) {
  quor::ArrayOutput out(flags, file, quor::ArrayOutput::NoFile::kZeroOrAllOnes);
  out.Put(title);
  if (array)
    for (u32 i = 0; i < n; ++i) out.PutAscii<C>("\n " + quor::IndexText(i) + "\t" + Pair(array[i]));
  out.Finish();
}

// A null matrix prints just the title, and a null title also drops its line break.
template <class C>
void PrintMatrix(const C* title, u32 rows, u32 cols, const Complex* matrix, u32 flags, u64 file) {
  quor::ArrayOutput out(flags, file, quor::ArrayOutput::NoFile::kZeroOrAllOnes);
  if (title) {
    out.Put(title);
    out.PutAscii<C>("\n");
  }
  if (matrix)
    for (u64 i = 0; i < rows; ++i) {
      std::string line;
      // The 64-bit indices keep j * rows from wrapping: 70000 * 70000 is 4900000000, beyond the
      // u32 range.
      for (u64 j = 0; j < cols; ++j) line += " " + Pair(matrix[i + j * rows]) + "\t";
      out.PutAscii<C>(line + "\n");
    }
  out.Finish();
}

}  // namespace

// The caller passes no size, so buffer must have room for kComplexTextCap characters.
extern "C" QUOR_API u64 ComplexToBuffer(Complex z, wchar* buffer, i32 digits) {
  return FormatComplex<Wide>(buffer, kComplexTextCap, z, digits);
}
extern "C" QUOR_API u64 ComplexToBufferA(Complex z, char* buffer, i32 digits) {
  return FormatComplex<Narrow>(buffer, kComplexTextCap, z, digits);
}

extern "C" QUOR_API NumFlags StringToComplex(const wchar* text, Complex& out, u64* used,
                                             u32 radix) {
  return ParseComplex<Wide>(text, out, used, radix);
}
extern "C" QUOR_API NumFlags StringToComplexA(const char* text, Complex& out, u64* used,
                                              u32 radix) {
  return ParseComplex<Narrow>(text, out, used, radix);
}

extern "C" QUOR_API NumFlags CinComplex(Complex& z, const wchar* prompt) {
  return ReadComplex<Wide>(z, prompt);
}
extern "C" QUOR_API NumFlags CinComplexA(Complex& z, const char* prompt) {
  return ReadComplex<Narrow>(z, prompt);
}

extern "C" QUOR_API StatusCode CinCArr(const wchar* prompt, u32* count, Complex* array,
                                       u32 capacity) {
  return ReadArray<Wide>(prompt, count, array, capacity);
}
extern "C" QUOR_API StatusCode CinCArrA(const char* prompt, u32* count, Complex* array,
                                        u32 capacity) {
  return ReadArray<Narrow>(prompt, count, array, capacity);
}

extern "C" QUOR_API StatusCode CinCMat(const wchar* prompt, u32* rows, u32* cols, Complex* matrix,
                                       i32 exactRows, i32 fixedCols) {
  return ReadMatrix<Wide>(prompt, rows, cols, matrix, exactRows, fixedCols, u"\r\n ");
}
extern "C" QUOR_API StatusCode CinCMatA(const char* prompt, u32* rows, u32* cols, Complex* matrix,
                                        i32 exactRows, i32 fixedCols) {
  return ReadMatrix<Narrow>(prompt, rows, cols, matrix, exactRows, fixedCols, "\n ");
}

extern "C" QUOR_API void CoutComplex(const wchar* before, Complex z, const wchar* after,
                                     i32 digits) {
  wchar text[kComplexTextCap];
  FormatComplex<Wide>(text, kComplexTextCap, z, digits);
  // A null before or after prints as empty text.
  Cout(before ? before : u"", text, after ? after : u"");
}
extern "C" QUOR_API void CoutComplexA(const char* before, Complex z, const char* after,
                                      i32 digits) {
  char text[kComplexTextCap];
  FormatComplex<Narrow>(text, kComplexTextCap, z, digits);
  CoutA(before ? before : "", text, after ? after : "");
}

extern "C" QUOR_API void CoutCArr(const wchar* title, u32 n, const Complex* array, u32 flags,
                                  u64 file) {
  PrintArray(title, n, array, flags, file);
}
extern "C" QUOR_API void CoutCArrA(const char* title, u32 n, const Complex* array, u32 flags,
                                   u64 file) {
  PrintArray(title, n, array, flags, file);
}
extern "C" QUOR_API void CoutCMat(const wchar* title, u32 rows, u32 cols, const Complex* matrix,
                                  u32 flags, u64 file) {
  PrintMatrix(title, rows, cols, matrix, flags, file);
}
extern "C" QUOR_API void CoutCMatA(const char* title, u32 rows, u32 cols, const Complex* matrix,
                                   u32 flags, u64 file) {
  PrintMatrix(title, rows, cols, matrix, flags, file);
}
