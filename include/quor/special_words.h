// Word arithmetic: the steps of arithmetic on numbers of several 64-bit words (addition,
// subtraction, complement, multiplication and division with a carry, borrow or remainder
// word), shifts, residues modulo a 64-bit modulus, the Gray code and permutations of an index
// range by a multiplier.
//
// The steps take the running word by address, update it in place and return the word that
// carries into the next step. Residues take a modulus m >= 1 (m = 0 is outside the contract;
// only uDivr accepts a zero divisor); operands need not be reduced below m. Results that are
// not stated as exact wrap modulo 2^64.
#ifndef QUOR_SPECIAL_WORDS_H
#define QUOR_SPECIAL_WORDS_H

#include "quor/types.h"

QUOR_BEGIN_C
// *x <- *x + a + c modulo 2^64; returns the high word of the exact sum (the carry: 0 or 1 for
// c <= 1, up to 2 when c is a full word).
QUOR_API u64 uAddc(u64* x, u64 a, u64 c);
QUOR_API i64 iAddc(i64* x, i64 a, i64 c);
// *x <- *x - (a + b) modulo 2^64; returns how many times 2^64 was borrowed (0 or 1 for b <= 1,
// up to 2 when b is a full word).
QUOR_API u64 uSubb(u64* x, u64 a, u64 b);
QUOR_API i64 iSubb(i64* x, i64 a, i64 b);
// *x <- ~*x + c modulo 2^64; returns 1 when that addition wrapped, else 0 (the two's
// complement of a multi-word number, word by word, with c = 1 into the lowest word).
QUOR_API u64 uComplc(u64* x, u64 c);
QUOR_API i64 iComplc(i64* x, i64 c);
// The 128-bit value *x a + c: its low word is stored in *x, its high word is returned.
QUOR_API u64 uMulc(u64* x, u64 a, u64 c);
// Divides the 128-bit value r 2^64 + *x by d: the low 64 bits of the quotient are stored in *x
// and the remainder is returned. The quotient fits when r < d (the remainder of the word
// above, in long division). d = 0 stores 0 and returns 0.
QUOR_API u64 uDivr(u64* x, u64 d, u64 r);

// x shifted left by e > 0 or logically right by -e; 0 when |e| >= 64.
QUOR_API u64 uShift(u64 x, i64 e);
// x shifted left by 0 < e < 63 (modulo 2^64), 0 for e >= 63; shifted right arithmetically (the
// sign bit repeats) by -e, so that a right shift by 63 or more gives -1 for a negative x and 0
// otherwise.
QUOR_API i64 iShift(i64 x, i64 e);
// uShift(x, e) and iShift(x, e).
QUOR_API u64 uMulBy2ToE(u64 x, i64 e);
QUOR_API i64 iMulBy2ToE(i64 x, i64 e);

// (a + b) mod m, (a + b + c) mod m, (a - b) mod m in [0, m) and (a b) mod m, all exact.
QUOR_API u64 uModAdd(u64 a, u64 b, u64 m);
QUOR_API u64 uModAdd3(u64 a, u64 b, u64 c, u64 m);
QUOR_API u64 uModSub(u64 a, u64 b, u64 m);
QUOR_API u64 uModMul(u64 a, u64 b, u64 m);
// b^e mod m; 0 when m < 2 (before anything else), 1 when e = 0.
QUOR_API u64 uModPwr(u64 b, u64 e, u64 m);

// The Gray code x ^ (x >> 1) and its inverse.
QUOR_API u64 uGrayCode(u64 x);
QUOR_API u64 uGrayDecode(u64 g);
// (i c) mod n, exact; all ones for n = 0. For c coprime to n this permutes 0 ... n - 1.
QUOR_API u64 uPermuteNc0(u64 i, u64 n, u64 c);
// uPermuteNc0(i + 1, n + 1, c) - 1: a permutation of 0 ... n - 1 through the residues 1 ... n
// modulo n + 1 (all ones where the residue is 0).
QUOR_API u64 uPermuteNc(u64 i, u64 n, u64 c);
// The inverse of uPermuteNc0: ((j + k n) / c) mod n for the smallest k >= 0 that makes c
// divide j + k n, all exact; when no k below c does, k = c. All ones for c = 0 or n = 0.
QUOR_API u64 uPermuteNc0Inv(u64 j, u64 n, u64 c);
// r = uPermuteNc0Inv(j + 1, n + 1, c), then r - 1, or all ones when r is all ones.
QUOR_API u64 uPermuteNcInv(u64 j, u64 n, u64 c);
QUOR_END_C

#endif
