// Word arithmetic: carry steps of multi-word numbers, shifts, residues, Gray code and index
// permutations. Carries and exact residues are taken from 128-bit intermediates.
#include "quor/special_words.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/power_kernels.h"

namespace {

using u128 = unsigned __int128;

constexpr u64 kAllOnes = ~u64{0};
constexpr int kWordBits = 64;

u64 Low(u128 v) { return static_cast<u64>(v); }
u64 High(u128 v) { return static_cast<u64>(v >> kWordBits); }

// The signed names run the unsigned steps on the same bits.
u64* AsWord(i64* x) { return reinterpret_cast<u64*>(x); }

// The low word of the exact sum goes to *x, its high word is the carry.
u64 StoreSum(u64* x, u128 sum) {
  *x = Low(sum);
  return High(sum);
}

// a^-1 modulo m for a coprime to m >= 2, by Euclid's algorithm with the Bezout coefficient of a
// kept as a residue, so that nothing overflows for any m.
u64 InverseModulo(u64 a, u64 m) {
  u64 r0 = m, r1 = a % m;
  u64 t0 = 0, t1 = 1;
  while (r1 != 0) {
    const u64 q = r0 / r1;
    const u64 r2 = r0 - q * r1;
    const u64 t2 = uModSub(t0, uModMul(q, t1, m), m);
    r0 = r1;
    r1 = r2;
    t0 = t1;
    t1 = t2;
  }
  return t0;
}

// The smallest k >= 0 for which c divides j + k n, or c when there is none below c (c >= 1).
// k n = -j (mod c) has solutions when g = gcd(n, c) divides j, and they repeat every c / g.
u64 SmallestCofactorMultiple(u64 j, u64 n, u64 c) {
  u64 g = c, r = n % c;
  while (r != 0) {
    const u64 t = g % r;
    g = r;
    r = t;
  }
  const u64 target = uModSub(0, j, c);
  if (target % g != 0) return c;
  const u64 period = c / g;
  if (period == 1) return 0;
  return uModMul(target / g, InverseModulo((n % c) / g, period), period);
}

}  // namespace

extern "C" QUOR_API u64 uAddc(u64* x, u64 a, u64 c) { return StoreSum(x, u128{*x} + a + c); }
extern "C" QUOR_API i64 iAddc(i64* x, i64 a, i64 c) {
  return static_cast<i64>(uAddc(AsWord(x), static_cast<u64>(a), static_cast<u64>(c)));
}

extern "C" QUOR_API u64 uSubb(u64* x, u64 a, u64 b) {
  const u128 taken = u128{a} + b;
  const u64 old = *x;
  *x = old - Low(taken);
  // Each 2^64 of the subtrahend above x is one word borrowed, a part of one counts whole.
  if (taken <= old) return 0;
  return High(taken - old - 1) + 1;
}
extern "C" QUOR_API i64 iSubb(i64* x, i64 a, i64 b) {
  return static_cast<i64>(uSubb(AsWord(x), static_cast<u64>(a), static_cast<u64>(b)));
}

extern "C" QUOR_API u64 uComplc(u64* x, u64 c) { return StoreSum(x, u128{~*x} + c); }
extern "C" QUOR_API i64 iComplc(i64* x, i64 c) {
  return static_cast<i64>(uComplc(AsWord(x), static_cast<u64>(c)));
}

extern "C" QUOR_API u64 uMulc(u64* x, u64 a, u64 c) {
  // (2^64 - 1)^2 + 2^64 - 1 < 2^128: the sum cannot wrap.
  return StoreSum(x, u128{*x} * a + c);
}

extern "C" QUOR_API u64 uDivr(u64* x, u64 d, u64 r) {
  if (d == 0) {
    *x = 0;
    return 0;
  }
  const u128 dividend = (u128{r} << kWordBits) | *x;
  *x = Low(dividend / d);
  return Low(dividend % d);
}

extern "C" QUOR_API u64 uShift(u64 x, i64 e) {
  if (e <= -kWordBits || e >= kWordBits) return 0;
  return e >= 0 ? x << e : x >> -e;
}

extern "C" QUOR_API i64 iShift(i64 x, i64 e) {
  constexpr i64 kSignedBits = kWordBits - 1;
  if (e >= kSignedBits) return 0;
  // The left shift is taken on the unsigned word, so it wraps instead of overflowing.
  if (e >= 0) return static_cast<i64>(static_cast<u64>(x) << e);
  // Right: the sign fills the vacated bits, up to all of them.
  return x >> (e <= -kSignedBits ? kSignedBits : -e);
}

extern "C" QUOR_API u64 uMulBy2ToE(u64 x, i64 e) QUOR_ALIAS_OF(uShift);
extern "C" QUOR_API i64 iMulBy2ToE(i64 x, i64 e) QUOR_ALIAS_OF(iShift);

extern "C" QUOR_API u64 uModAdd(u64 a, u64 b, u64 m) { return Low((u128{a} + b) % m); }

extern "C" QUOR_API u64 uModAdd3(u64 a, u64 b, u64 c, u64 m) { return Low((u128{a} + b + c) % m); }

extern "C" QUOR_API u64 uModSub(u64 a, u64 b, u64 m) {
  if (a >= b) return (a - b) % m;
  const u64 below = (b - a) % m;
  return below == 0 ? 0 : m - below;
}

extern "C" QUOR_API u64 uModMul(u64 a, u64 b, u64 m) { return Low(u128{a} * b % m); }

extern "C" QUOR_API u64 uModPwr(u64 b, u64 e, u64 m) {
  if (m < 2) return 0;
  return quor::PowerBySquaring(b % m, e, u64{1}, [m](u64 x, u64 y) { return uModMul(x, y, m); });
}

extern "C" QUOR_API u64 uGrayCode(u64 x) { return x ^ (x >> 1); }

extern "C" QUOR_API u64 uGrayDecode(u64 g) {
  u64 x = g;
  for (u64 shifted = g >> 1; shifted != 0; shifted >>= 1) x ^= shifted;
  return x;
}

extern "C" QUOR_API u64 uPermuteNc0(u64 i, u64 n, u64 c) {
  return n == 0 ? kAllOnes : uModMul(i, c, n);
}

extern "C" QUOR_API u64 uPermuteNc(u64 i, u64 n, u64 c) { return uPermuteNc0(i + 1, n + 1, c) - 1; }

extern "C" QUOR_API u64 uPermuteNc0Inv(u64 j, u64 n, u64 c) {
  if (c == 0 || n == 0) return kAllOnes;
  const u64 k = SmallestCofactorMultiple(j, n, c);
  // j + k n < 2^64 + (2^64 - 1)^2 < 2^128.
  return Low((u128{j} + u128{k} * n) / c % n);
}

extern "C" QUOR_API u64 uPermuteNcInv(u64 j, u64 n, u64 c) {
  const u64 r = uPermuteNc0Inv(j + 1, n + 1, c);
  return r == kAllOnes ? kAllOnes : r - 1;
}
