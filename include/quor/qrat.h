// Exact rationals (Qrat, quor/value_types.h): means of two rationals, sums and products of
// variable argument lists, text in two widths and console input and output.
//
// Every result that is computed (not copied) is in lowest terms with its sign on the numerator
// and a positive denominator, or a signed infinity 1/0 or -1/0 (0/0 becomes 1/0). Products are
// formed exactly in 128 bits and reduced before they are narrowed, so a result that fits two
// signed 64-bit words is exact. A result that does not fit is the formula's words wrapped
// modulo 2^64 and put in lowest terms (the signed infinity where no positive denominator word
// remains); the variable-argument functions answer ZQ_OVERFLOW for it.
#ifndef QUOR_QRAT_H
#define QUOR_QRAT_H

#include "quor/num_flags.h"
#include "quor/types.h"
#include "quor/value_types.h"

QUOR_BEGIN_C
// (a + b) / 2.
QUOR_API Qrat QratMeanA(Qrat a, Qrat b);
// The reciprocal of the arithmetic mean of 1/a and 1/b: 0 when a or b is 0, 1/0 when
// 1/a + 1/b is 0.
QUOR_API Qrat QratMeanH(Qrat a, Qrat b);
// (a^p + b^p) / (a^(p-1) + b^(p-1)); p = 1 is QratMeanA, p = 0 QratMeanH.
QUOR_API Qrat QratMeanLehmer(Qrat a, Qrat b, i64 p);

// A count n >= 1, then n Qrat values. The fold starts from the first value (copied as it is
// for the sum and the product, its reciprocal, square or magnitude for the others) and takes in
// the later ones in order. ZQ_OK; ZQ_OVERFLOW when a step did not fit (*out holds the wrapped
// answer); ZQ_MISSING_OUTPUT_BUFFER for a null out, with nothing read. n = 0 reads nothing and
// gives the empty sum 0/1 (the empty product 1/1).
QUOR_API StatusCode QratVaSum(Qrat* out, u64 n, ...);
QUOR_API StatusCode QratVaProduct(Qrat* out, u64 n, ...);
// The sum of the magnitudes.
QUOR_API StatusCode QratVaSumAbs(Qrat* out, u64 n, ...);
// The sum of the reciprocals.
QUOR_API StatusCode QratVaSumInv(Qrat* out, u64 n, ...);
// The sum of the squares.
QUOR_API StatusCode QratVaSumSqr(Qrat* out, u64 n, ...);

// The exact value of the pair in lowest terms in the radix (2 to 16): '-' for a negative value,
// the numerator, and "/" with the denominator unless it is 1 ("3/4", "-5", "1/0", "-1/0").
// Returns the count of characters written; ZQ_ILLEGAL_ARGUMENT for a radix outside 2..16, with
// an empty text (a written text is never empty, so the first character tells the two apart);
// 0 for a null buffer. The longest text takes 129 characters and the terminator.
QUOR_API u64 QratToBuffer(Qrat q, wchar* buffer, u32 radix);
QUOR_API u64 QratToBufferA(Qrat q, char* buffer, u32 radix);

// Reads "n", "n/d" or "n / d" (decimal integers, white space around the slash allowed) and
// returns the readers' NumFlags. An integer gives n/1; a rational is put in lowest terms
// ("6/-4" gives -3/2, "3/0" gives 1/0). A text that is not a rational has NUM_NOSTRUCT, and
// *out is the numerator read over 0 ("3 4" gives 3/0 with NUM_ILLEGALCHAR | NUM_NOSTRUCT), or
// 1/0 when no numerator could be read. A rational whose value has no Qrat form (1/-2^63) adds
// NUM_OVERFLOW. The last two arguments are not used. A null out is allowed.
QUOR_API NumFlags StringToQrat(const wchar* text, Qrat* out, void* unused, u32 unused_word);
QUOR_API NumFlags StringToQratA(const char* text, Qrat* out, void* unused, u32 unused_word);

// Prompts, reads one line of up to 1023 characters (the wide form keeps it as typed, the 8-bit
// form grooms it) and parses it with StringToQrat. NUM_UNDEFINED with *out = 1/0 when no line
// could be read. The word is not used.
QUOR_API NumFlags CinQrat(Qrat* out, const wchar* prompt, u32 word);
QUOR_API NumFlags CinQratA(Qrat* out, const char* prompt, u32 word);
// Prints prefix, the decimal text of q (QratToBuffer) and suffix. The word is not used.
QUOR_API void CoutQrat(const wchar* prefix, Qrat q, const wchar* suffix, u32 word);
QUOR_API void CoutQratA(const char* prefix, Qrat q, const char* suffix, u32 word);
QUOR_END_C

#endif
