// Integer combinatorics: table lookups, binomials and Pochhammer symbols with exact overflow
// detection, Stirling numbers by their triangle recurrences, and the signed extensions.
//
// Every computation returns its value together with its flags, so that overflow is found
// whether or not the caller passed a status word; the exported functions store the flags.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "quor/memory.h"
#include "quor/num_flags.h"
#include "quor/special_combinatorics.h"
#include "quor/special_divisibility.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/power_kernels.h"

namespace quor {

namespace {

#include "math/special/numbers/combinatorics_tables.inc"

using u128 = unsigned __int128;
using i128 = __int128;

constexpr u64 kAllOnes = ~u64{0};
constexpr i64 kSignedOverflow = INT64_MIN;
// The magnitude of the most negative signed value, 2^63.
constexpr u64 kSignedMagnitudeLimit = u64{1} << 63;
constexpr u32 kWrappedPastWord = NUM_U64OVERFLOW | NUM_OVERFLOW;
constexpr u32 kWrappedPastSigned = NUM_I64OVERFLOW | NUM_OVERFLOW;
// From this index on, F_n and L_n no longer fit a signed word.
constexpr u64 kFirstFibonacciPastSigned = 93;
constexpr u64 kFirstLucasPastSigned = 91;
// From this row on every Stirling number of either kind with 2 <= k <= n - 2 passes 2^64: the
// smaller of them is one of S(n, 2) = 2^(n-1) - 1 and S(n, n - 2) = C(n, 3) + 3 C(n, 4) (the
// row of S is log-concave in k, and |s(n, k)| >= S(n, k)), and S(110220, 110218) >= 2^64.
// Rows this long are answered without allocating their work array.
constexpr u64 kFirstStirlingRowPastWord = 110220;

struct Count {
  u64 value;
  u32 flags;
};

struct SignedCount {
  i64 value;
  u32 flags;
};

constexpr Count kWordOverflow = {kAllOnes, NUM_OVERFLOW};
constexpr SignedCount kSignedOverflowCount = {kSignedOverflow, NUM_OVERFLOW};

u64 Deliver(Count c, u32* status) {
  SetStatus(status, c.flags);
  return c.value;
}

i64 Deliver(SignedCount c, u32* status) {
  SetStatus(status, c.flags);
  return c.value;
}

template <size_t N>
Count LookUp(const u64 (&table)[N], u64 index) {
  return index < N ? Count{table[index], 0} : kWordOverflow;
}

u64 Magnitude(i64 x) { return x < 0 ? 0 - static_cast<u64>(x) : static_cast<u64>(x); }

// The signed value of a magnitude and a sign. An unsigned result that carries flags (it
// overflowed, or its work array failed) keeps them and gives -2^63; a magnitude beyond the
// signed range gives -2^63 with NUM_OVERFLOW (a negative value may reach 2^63 in magnitude).
SignedCount WithSign(Count magnitude, bool negative) {
  if (magnitude.flags != 0) return {kSignedOverflow, magnitude.flags};
  const u64 limit = negative ? kSignedMagnitudeLimit : kSignedMagnitudeLimit - 1;
  if (magnitude.value > limit) return kSignedOverflowCount;
  return {static_cast<i64>(negative ? 0 - magnitude.value : magnitude.value), 0};
}

Count Factorial(u64 n) { return LookUp(kFactorials, n); }

Count EulerNumber(u64 n) {
  if (n % 2 != 0) return {0, 0};
  return LookUp(kEulerNumbers, n / 2);
}

// The 2 x 2 matrix [[a, b], [b, c]] of a power Q^n = [[F_(n+1), F_n], [F_n, F_(n-1)]] of the
// Fibonacci matrix Q = [[1, 1], [1, 0]]. Products of such powers stay symmetric, and their
// entries are kept modulo 2^64 (unsigned words wrap).
struct FibonacciPower {
  u64 a, b, c;
};

FibonacciPower MultiplyFibonacciPowers(const FibonacciPower& x, const FibonacciPower& y) {
  return {x.a * y.a + x.b * y.b, x.a * y.b + x.b * y.c, x.b * y.b + x.c * y.c};
}

// Q^n modulo 2^64, in about 2 log2(n) products, however large n is.
FibonacciPower FibonacciMatrixPower(u64 n) {
  return PowerBySquaring(FibonacciPower{1, 1, 0}, n, FibonacciPower{1, 0, 1},
                         MultiplyFibonacciPowers);
}

// Past its table, F_n modulo 2^64 with the flags of a value that has wrapped around.
Count Fibonacci(u64 n) {
  if (n < std::size(kFibonacciNumbers)) return {kFibonacciNumbers[n], 0};
  return {FibonacciMatrixPower(n).b, kWrappedPastWord};
}

// L_n = F_(n+1) + F_(n-1), the trace of Q^n.
Count Lucas(u64 n) {
  if (n < std::size(kLucasNumbers)) return {kLucasNumbers[n], 0};
  const FibonacciPower q = FibonacciMatrixPower(n);
  return {q.a + q.c, kWrappedPastWord};
}

// The signed form of a Fibonacci or Lucas number of index |n| and sign, modulo 2^64 where it
// passes the signed range.
SignedCount SignedRecurrenceTerm(Count term, bool negative, bool past_signed) {
  const u64 value = negative ? 0 - term.value : term.value;
  return {static_cast<i64>(value), term.flags | (past_signed ? kWrappedPastSigned : 0)};
}

// C(n, k). Beyond the factorial table each step C(n, i) = C(n, i - 1) (n + 1 - i) / i divides
// before it multiplies: the divisor i is cancelled against C(n, i - 1) and then against
// n + 1 - i, which leaves nothing of it since the quotient is a whole number. C(n, i) grows
// with i up to k <= n / 2, so the first product that does not fit means the result does not.
Count Binomial(u64 n, u64 k) {
  if (k > n) return {0, 0};
  k = std::min(k, n - k);
  if (k == 0) return {1, 0};
  if (k == 1) return {n, 0};
  if (n < std::size(kFactorials))
    return {kFactorials[n] / (kFactorials[k] * kFactorials[n - k]), 0};
  u64 r = n;
  for (u64 i = 2; i <= k; ++i) {
    u64 a = r, b = n + 1 - i, c = i;
    uReduceRatio(&a, &c);
    if (c > 1) uReduceRatio(&b, &c);
    const u128 product = static_cast<u128>(a) * b;
    if (product > kAllOnes) return kWordOverflow;
    r = static_cast<u64>(product);
  }
  return {r, 0};
}

// C(n, k) for signed n and k: 0 for k < 0, and (-1)^k C(k - n - 1, k) for n < 0.
SignedCount SignedBinomial(i64 n, i64 k) {
  if (k == 0) return {1, 0};
  if (k == 1) return {n, 0};
  if (k < 0) return {0, 0};
  if (n >= 0) return WithSign(Binomial(static_cast<u64>(n), static_cast<u64>(k)), false);
  // k - n - 1 = k + |n| - 1 <= 2^64 - 2 as an unsigned word.
  const u64 top = static_cast<u64>(k) + Magnitude(n) - 1;
  return WithSign(Binomial(top, static_cast<u64>(k)), k % 2 != 0);
}

// The product first (first + 1) ... (first + count - 1) of count >= 1 factors with first >= 1.
// It stops, with NUM_OVERFLOW, as soon as it passes 2^63, the largest magnitude a signed
// result can have; the factors are then at least 2, so that happens within 63 steps.
Count RisingProduct(u64 first, u64 count) {
  if (first == 1) return Factorial(count);
  u64 r = first;
  for (u64 i = 1; i < count; ++i) {
    const u128 product = static_cast<u128>(r) * (first + i);
    if (product > kSignedMagnitudeLimit) return kWordOverflow;
    r = static_cast<u64>(product);
  }
  return {r, 0};
}

// The rising factorial for n > 0 and the falling factorial x (x - 1) ... (x - |n| + 1), which
// is (-1)^|n| times the rising one from -x, for n < 0. The factors are held in 128 bits, so
// -x and |n| are formed for every argument.
SignedCount Pochhammer(i64 x, i64 n) {
  if (n == 0) return {1, 0};
  if (x == 0) return {0, 0};
  if (n == 1 || n == -1) return {x, 0};
  const u64 count = Magnitude(n);
  const i128 first = n < 0 ? -static_cast<i128>(x) : static_cast<i128>(x);
  const i128 last = first + static_cast<i128>(count) - 1;
  bool negative = n < 0 && count % 2 != 0;
  if (first > 0) return WithSign(RisingProduct(static_cast<u64>(first), count), negative);
  // The factors run from a negative first through 0: the product is 0.
  if (last >= 0) return {0, 0};
  // All factors negative: |last| (|last| + 1) ... |first| with the sign (-1)^count; a run that
  // ends at -1 is (-1)^count count!.
  if (count % 2 != 0) negative = !negative;
  return WithSign(RisingProduct(static_cast<u64>(-last), count), negative);
}

enum class StirlingKind { kFirst, kSecond };

// One entry of a Stirling triangle row advanced in place: multiplier * a[j] + a[j - 1], or
// false when it passes 2^64.
bool AdvanceEntry(u64* a, u64 j, u64 multiplier) {
  const u128 next = static_cast<u128>(multiplier) * a[j] + a[j - 1];
  if (next > kAllOnes) return false;
  a[j] = static_cast<u64>(next);
  return true;
}

// Rows 2 ... n of the triangle in a work array of k + 1 entries, row i + 1 made from row i by
//   |s(i + 1, j)| = i |s(i, j)| + |s(i, j - 1)|,   S(i + 1, j) = j S(i, j) + S(i, j - 1),
// from the top down so that each entry still sees the old one to its left. Only the entries
// that reach a[k] of row n are advanced: those above i + 1 are still 0, and those below
// i + 1 - (n - k) cannot climb to k in the rows left. Every advanced entry adds into a[k] with a
// factor of at least 1, so the first one that passes 2^64 means the result does.
Count StirlingByTriangle(u64 n, u64 k, StirlingKind kind) {
  u32 allocation = 0;
  u64* a = UQArrNew0(&allocation, k + 1);
  if (!a) return {kAllOnes, QUOR_NUM_NO_WORK_MEMORY};
  a[1] = 1;
  a[2] = 1;
  Count result = {0, 0};
  u64 lo = 1;
  for (u64 i = 2; i < n && result.flags == 0; ++i) {
    for (u64 j = std::min(k, i + 1); j >= lo; --j) {
      if (!AdvanceEntry(a, j, kind == StirlingKind::kFirst ? i : j)) {
        result = kWordOverflow;
        break;
      }
    }
    if (i >= n - k) ++lo;
  }
  if (result.flags == 0) result.value = a[k];
  UQArrKill(reinterpret_cast<void**>(&a));
  return result;
}

Count Stirling(u64 n, u64 k, StirlingKind kind) {
  if (k > n) return {0, 0};
  if (k == n) return {1, 0};
  if (k == 0) return {0, 0};
  if (k == 1) return kind == StirlingKind::kFirst ? Factorial(n - 1) : Count{1, 0};
  if (k == n - 1) return Binomial(n, 2);
  if (n >= kFirstStirlingRowPastWord) return kWordOverflow;
  return StirlingByTriangle(n, k, kind);
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 uFactorial(u64 n, u32* status) { return Deliver(Factorial(n), status); }

extern "C" QUOR_API u64 uDoubleFactorial(u64 n, u32* status) {
  return Deliver(LookUp(kDoubleFactorials, n), status);
}

// The one lookup that keeps the word as it was when it answers from its table: flags of earlier
// calls accumulate through it.
extern "C" QUOR_API u64 uCatalanNumber(u64 n, u32* status) {
  const Count c = LookUp(kCatalanNumbers, n);
  if (c.flags) SetStatus(status, c.flags);
  return c.value;
}

extern "C" QUOR_API u64 uEulerNumber(u64 n, u32* status) { return Deliver(EulerNumber(n), status); }

extern "C" QUOR_API u64 uBellNumber(u64 n, u32* status) {
  return Deliver(LookUp(kBellNumbers, n), status);
}

extern "C" QUOR_API u64 uFibonacci(u64 n, u32* status) { return Deliver(Fibonacci(n), status); }

extern "C" QUOR_API u64 uLucas(u64 n, u32* status) { return Deliver(Lucas(n), status); }

extern "C" QUOR_API i64 iFactorial(i64 n, u32* status) {
  if (n < 0) return Deliver(SignedCount{0, NUM_UNDEFINED}, status);
  return Deliver(WithSign(Factorial(static_cast<u64>(n)), false), status);
}

extern "C" QUOR_API i64 iDoubleFactorial(i64 n, u32* status) {
  if (n >= 0)
    return Deliver(WithSign(LookUp(kDoubleFactorials, static_cast<u64>(n)), false), status);
  // (-1)!! = 1 and (-3)!! = -1 continue n!! = n (n - 2)!! downwards; below them the values are
  // fractions, and at negative even numbers there are none.
  if (n % 2 == 0) return Deliver(SignedCount{kSignedOverflow, NUM_UNDEFINED}, status);
  if (n == -1) return Deliver(SignedCount{1, 0}, status);
  if (n == -3) return Deliver(SignedCount{-1, 0}, status);
  return Deliver(SignedCount{kSignedOverflow, NUM_FRACTIONAL | NUM_UNDEFINED}, status);
}

extern "C" QUOR_API i64 iEulerNumber(i64 n, u32* status) {
  const u64 index = static_cast<u64>(n);
  return Deliver(WithSign(EulerNumber(index), index / 2 % 2 != 0), status);
}

extern "C" QUOR_API i64 iFibonacci(i64 n, u32* status) {
  const u64 m = Magnitude(n);
  return Deliver(
      SignedRecurrenceTerm(Fibonacci(m), n < 0 && m % 2 == 0, m >= kFirstFibonacciPastSigned),
      status);
}

extern "C" QUOR_API i64 iLucas(i64 n, u32* status) {
  const u64 m = Magnitude(n);
  return Deliver(SignedRecurrenceTerm(Lucas(m), n < 0 && m % 2 != 0, m >= kFirstLucasPastSigned),
                 status);
}

extern "C" QUOR_API u64 uBinomial(u64 n, u64 k, u32* status) {
  return Deliver(Binomial(n, k), status);
}

extern "C" QUOR_API i64 iBinomial(i64 n, i64 k, u32* status) {
  return Deliver(SignedBinomial(n, k), status);
}

extern "C" QUOR_API u64 uCentralBinomial(u64 n, u32* status) {
  return Deliver(Binomial(n, n / 2), status);
}

// For k = 0 the count is 1 whatever n is. Otherwise a top index n + k - 1 past the word needs
// n >= 2 and k >= 2, and the count is then at least that index: it overflows.
extern "C" QUOR_API u64 uCountMultisets(u64 n, u64 k, u32* status) {
  if (k == 0) return Deliver(Binomial(n, 0), status);
  u64 top;
  if (!CheckedAdd(n, k - 1, &top)) return Deliver(kWordOverflow, status);
  return Deliver(Binomial(top, k), status);
}

// For k <= 0 the count depends on k alone. Otherwise a top index n + k - 1 past the signed
// range needs k >= 2 and n >= 2, and the count is then at least that index: it overflows.
extern "C" QUOR_API i64 iCountMultisets(i64 n, i64 k, u32* status) {
  if (k <= 0) return Deliver(SignedBinomial(n, k), status);
  i64 top;
  if (__builtin_add_overflow(n, k - 1, &top)) return Deliver(kSignedOverflowCount, status);
  return Deliver(SignedBinomial(top, k), status);
}

extern "C" QUOR_API i64 iPochhammer(i64 x, i64 n, u32* status) {
  return Deliver(Pochhammer(x, n), status);
}

extern "C" QUOR_API u64 uStirling1(u64 n, u64 k, u32* status) {
  return Deliver(Stirling(n, k, StirlingKind::kFirst), status);
}

extern "C" QUOR_API u64 uStirling2(u64 n, u64 k, u32* status) {
  return Deliver(Stirling(n, k, StirlingKind::kSecond), status);
}

extern "C" QUOR_API i64 iStirling1(u64 n, u64 k, u32* status) {
  const Count magnitude = Stirling(n, k, StirlingKind::kFirst);
  // n - k is only meaningful for k <= n; beyond it the value is 0 and its sign does not matter.
  return Deliver(WithSign(magnitude, k <= n && (n - k) % 2 != 0), status);
}
