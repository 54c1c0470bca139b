// The prime test and the smallest prime factor of 64-bit words against the trial division they
// replaced (a mod-210 wheel, a base-2 Fermat test past 1000, then trial division to the square
// root), kept here as the reference and timed in the same run. The words: the largest primes
// below 2^32, 2^48 and 2^64, and products of two primes near 2^32, where trial division runs to
// 2^32 and Pollard's rho runs longest.
#include <benchmark/benchmark.h>

#include "quor/special_primes.h"
#include "quor/special_words.h"

namespace {

// Largest primes below 2^32, 2^48 and 2^64 (2^32 - 5, 2^48 - 59, 2^64 - 59).
constexpr u64 kPrime32 = 4294967291u;
constexpr u64 kPrime48 = (u64{1} << 48) - 59;
constexpr u64 kPrime64 = ~u64{0} - 58;
// 4294967279 4294967291: the largest product of two distinct primes below 2^32.
constexpr u64 kSemiprime64 = u64{4294967279u} * 4294967291u;

// ---- the former trial division ----

constexpr int kWheel[] = {1, 2, 2, 4, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4,  6, 6, 2, 6,
                          4, 2, 6, 4, 6, 8, 4, 2, 4, 2, 4, 8, 6, 4,  6, 2, 4, 6,
                          2, 6, 6, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 10, 2, 10};
constexpr int kWheelSize = sizeof kWheel / sizeof kWheel[0];

// Tries wheel divisors from *d on; true when one divides n (left in *d), false when the square
// of *d passes n or a turn of the wheel ends above limit.
bool WheelTrial(u64 n, u64* d, int* index, u64 limit, bool* at_limit) {
  *at_limit = false;
  for (;;) {
    if (*d > n / *d) return false;
    if (n % *d == 0) return true;
    *d += kWheel[*index];
    if (++*index == kWheelSize) {
      *index = 4;
      if (*d > limit) {
        *at_limit = true;
        return false;
      }
    }
  }
}

// The smallest prime factor of an odd n > 2 the former way: n itself for a prime.
u64 TrialSmallestFactor(u64 n) {
  u64 d = 3;
  int index = 1;
  bool at_limit = false;
  if (WheelTrial(n, &d, &index, 1000, &at_limit)) return d;
  if (!at_limit) return n;
  const bool fermat_composite = uModPwr(2, n - 1, n) != 1;
  if (WheelTrial(n, &d, &index, ~u64{0}, &at_limit)) return d;
  return fermat_composite ? 0 : n;  // a Fermat composite always meets its divisor first
}

void BM_IsPrime(benchmark::State& state, u64 n) {
  for (auto _ : state) benchmark::DoNotOptimize(uIsPrime(n));
}

void BM_TrialIsPrime(benchmark::State& state, u64 n) {
  for (auto _ : state) benchmark::DoNotOptimize(TrialSmallestFactor(n) == n);
}

void BM_Spf(benchmark::State& state, u64 n) {
  for (auto _ : state) benchmark::DoNotOptimize(uSpf(n));
}

void BM_TrialSpf(benchmark::State& state, u64 n) {
  for (auto _ : state) benchmark::DoNotOptimize(TrialSmallestFactor(n));
}

}  // namespace

BENCHMARK_CAPTURE(BM_IsPrime, prime_2_32, kPrime32);
BENCHMARK_CAPTURE(BM_TrialIsPrime, prime_2_32, kPrime32);
BENCHMARK_CAPTURE(BM_IsPrime, prime_2_48, kPrime48);
BENCHMARK_CAPTURE(BM_TrialIsPrime, prime_2_48, kPrime48);
BENCHMARK_CAPTURE(BM_IsPrime, prime_2_64, kPrime64);
// Seconds a call: a few iterations are enough.
BENCHMARK_CAPTURE(BM_TrialIsPrime, prime_2_64, kPrime64)->Iterations(3);
BENCHMARK_CAPTURE(BM_Spf, semiprime_2_64, kSemiprime64);
BENCHMARK_CAPTURE(BM_TrialSpf, semiprime_2_64, kSemiprime64)->Iterations(3);
BENCHMARK_MAIN();
