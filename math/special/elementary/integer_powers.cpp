// Integer roots and powers, power tests and digits in a radix.
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_divisibility.h"
#include "runtime/numbers/power_kernels.h"

namespace {

using u128 = unsigned __int128;

constexpr u64 kWordBits = 64;

// True when b^r <= n, with b^r in *power; the product is checked for overflow at each step.
bool PowerAtMost(u64 b, u64 r, u64 n, u64* power) {
  u64 p = 1;
  for (u64 i = 0; i < r; ++i)
    if (__builtin_mul_overflow(p, b, &p) || p > n) return false;
  *power = p;
  return true;
}

// The prime exponents that a proper power below 2^64 can have.
constexpr u64 kPrimeExponents[] = {2,  3,  5,  7,  11, 13, 17, 19, 23,
                                   29, 31, 37, 41, 43, 47, 53, 59, 61};

// The digits of n reversed exactly: the reversal is below radix^digits <= radix n < 2^128.
u128 ReversedDigits(u64 n, u64 radix) {
  u128 reversed = 0;
  for (; n != 0; n /= radix) reversed = reversed * radix + n % radix;
  return reversed;
}

u64 Distance(u64 a, u64 b) { return a > b ? a - b : b - a; }

}  // namespace

extern "C" QUOR_API u64 uLeRthRoot(u64 n, u64 r, u64* power) {
  u64 root, p;
  if (r == 0) {
    root = 0;
    p = 1;
  } else if (r == 1 || n == 0) {
    root = p = n;
  } else if (n <= 3 || r >= kWordBits) {
    root = p = 1;
  } else {
    // The estimate from logarithms is within one or two of the root; the power decides.
    root = static_cast<u64>(iFloor(rExp(rLog(static_cast<real>(n)) / static_cast<real>(r))));
    while (!PowerAtMost(root, r, n, &p)) --root;
    for (u64 above; PowerAtMost(root + 1, r, n, &above); p = above) ++root;
  }
  if (power) *power = p;
  return root;
}

extern "C" QUOR_API u64 uMaxLePower(u64 n, u64 b, u64* power) {
  u64 e = 0;
  if (b >= 2)
    for (u64 m = n; m >= b; m /= b) ++e;
  if (power) *power = e == 0 ? 1 : quor::uPowerBySquaring(&b, e);
  return e;
}

extern "C" QUOR_API u64 uMaxPowerDivisor(u64 n, u64 p, u64* rest) {
  u64 e = 0;
  if (p >= 2)
    for (; n != 0 && n % p == 0; n /= p) ++e;
  if (rest) *rest = n;
  return e;
}

extern "C" QUOR_API bool uIsPowerOf(u64 n, u64 b, u64* exponent) {
  u64 power;
  const u64 e = uMaxLePower(n, b, &power);
  const bool found = power == n;
  if (exponent) *exponent = found ? e : 0;
  return found;
}

extern "C" QUOR_API bool uIsProperPowerOf(u64 n, u64 b, u64* exponent) {
  u64 e;
  const bool found = uIsPowerOf(n, b, &e);
  if (exponent) *exponent = e;
  return found && e >= 2;
}

extern "C" QUOR_API u64 uIsProperPower(u64 n, u64* exponent) {
  if (n < 2) {
    if (exponent) *exponent = 0;
    return 1;
  }
  // n = m^e is an r-th power exactly when r divides e: take every prime r out of e by exact
  // roots, as often as it goes.
  u64 base = n, e = 1;
  for (const u64 r : kPrimeExponents) {
    for (;;) {
      if ((base >> r) == 0) break;  // below 2^r: no r-th power of 2 or more
      u64 power;
      const u64 root = uLeRthRoot(base, r, &power);
      if (power != base) break;
      base = root;
      e *= r;
    }
  }
  if (exponent) *exponent = e;
  return base;
}

extern "C" QUOR_API bool uIsTwo2N(u64 n) { return n != 0 && (n & (n - 1)) == 0; }

extern "C" QUOR_API bool uIsNotTwo2N(u64 n) { return !uIsTwo2N(n); }

extern "C" QUOR_API bool uDiffersByTwo2n(u64 a, u64 b) { return uIsTwo2N(Distance(a, b)); }

extern "C" QUOR_API bool iDiffersByTwo2n(i64 a, i64 b) {
  // The larger minus the smaller, taken on the unsigned words, is the exact distance.
  return uIsTwo2N(a > b ? static_cast<u64>(a) - static_cast<u64>(b)
                        : static_cast<u64>(b) - static_cast<u64>(a));
}

extern "C" QUOR_API bool uDiffersByPowerOf(u64 a, u64 b, u64 base) {
  const u64 d = Distance(a, b);
  if (d == 0) return base == 0;
  return uIsPowerOf(d, base, nullptr);
}

extern "C" QUOR_API u64 uNumberOfDigits(u64 n, u64 radix) {
  if (radix < 2) return 0;
  u64 count = 0;
  for (; n != 0; n /= radix) ++count;
  return count;
}

extern "C" QUOR_API u64 uSumOfDigits(u64 n, u64 radix) {
  if (radix < 2) return 0;
  u64 sum = 0;
  for (; n != 0; n /= radix) sum += n % radix;
  return sum;
}

extern "C" QUOR_API u64 uProductOfDigits(u64 n, u64 radix) {
  if (radix < 2) return 0;
  u64 product = 1;
  for (; n != 0 && product != 0; n /= radix) product *= n % radix;
  return product;
}

extern "C" QUOR_API u64 uReverseDigits(u64 n, u64 radix) {
  if (radix < 2) return n;
  return static_cast<u64>(ReversedDigits(n, radix));
}

extern "C" QUOR_API u64 uComplementDigits(u64 n, u64 radix) {
  if (radix < 2) return n;
  u64 complement = 0, place = 1;
  for (; n != 0; n /= radix, place *= radix) complement += (radix - 1 - n % radix) * place;
  return complement;
}

extern "C" QUOR_API u64 uDigitalRoot(u64 n, u64 radix) {
  if (n == 0 || radix < 2) return 0;
  return 1 + (n - 1) % (radix - 1);
}

extern "C" QUOR_API bool uIsPalindrome(u64 n, u64 radix) {
  return radix < 2 || ReversedDigits(n, radix) == n;
}
