// Primes by trial division over a mod-210 wheel, and the arithmetic functions built on the
// factors that repeated smallest-prime-factor searches strip off.
#include "quor/special_divisibility.h"
#include "quor/special_primes.h"
#include "quor/special_words.h"
#include "runtime/numbers/power_kernels.h"

namespace {

using u128 = unsigned __int128;

constexpr u64 kAllOnes = ~u64{0};

// The steps between trial divisors: 3 -> 5 -> 7 -> 11, then the 48 gaps between the residues
// modulo 210 that are coprime to 210, from 11 on (they add up to 210). Entry 0 is never used.
constexpr i32 kWheel[] = {1, 2, 2, 4, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4,  6, 6, 2, 6,
                          4, 2, 6, 4, 6, 8, 4, 2, 4, 2, 4, 8, 6, 4,  6, 2, 4, 6,
                          2, 6, 6, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 10, 2, 10};
constexpr int kWheelSize = sizeof kWheel / sizeof kWheel[0];
constexpr int kFirstTurnIndex = 4;  // the step from 11; each turn of the wheel restarts here
static_assert(kWheelSize == 52, "3 steps to 11 and 48 gaps per turn");

// The first trial phase ends with the first turn of the wheel past this divisor (at 1061).
constexpr u64 kFirstPhaseLimit = 1000;

// A trial division in progress: the next divisor and the index of the step after it.
struct Trial {
  u64 divisor = 3;
  int index = 1;
};

enum class TrialEnd { kNoDivisor, kDivisor, kLimit };

// Tries divisors from trial.divisor on: kDivisor when it divides n, kNoDivisor when its square
// passes n, kLimit when a turn of the wheel ends above limit (trial.divisor is then the first
// divisor of the next turn, not yet tried).
TrialEnd RunTrial(u64 n, Trial& trial, u64 limit) {
  for (;;) {
    const u64 d = trial.divisor;
    if (d > n / d) return TrialEnd::kNoDivisor;
    if (n % d == 0) return TrialEnd::kDivisor;
    trial.divisor += kWheel[trial.index];
    if (++trial.index == kWheelSize) {
      trial.index = kFirstTurnIndex;
      if (trial.divisor > limit) return TrialEnd::kLimit;
    }
  }
}

// The prime test: true for a prime. *factor receives the smallest factor found, 1 when none was
// (n < 2, or a composite rejected by the Fermat test); trial holds the divisor reached.
bool IsPrimeWithFactor(u64 n, u64* factor, Trial& trial) {
  *factor = 1;
  if (n < 2) return false;
  if (n % 2 == 0) {
    *factor = 2;
    return n == 2;
  }
  TrialEnd end = RunTrial(n, trial, kFirstPhaseLimit);
  // A composite without a small factor rarely passes the base-2 Fermat test; one that does
  // meets its divisor in the long trial phase, so the answer stays exact.
  if (end == TrialEnd::kLimit) {
    if (uModPwr(2, n - 1, n) != 1) return false;
    end = RunTrial(n, trial, kAllOnes);
  }
  if (end == TrialEnd::kNoDivisor) return true;
  *factor = trial.divisor;
  return false;
}

// Calls visit(p, e) for each distinct prime factor p of n, smallest first, with its exponent e;
// visit answers false to stop. Nothing for n < 2.
template <class Visit>
void ForEachPrimePower(u64 n, Visit visit) {
  while (n > 1) {
    const u64 p = uSpf(n);
    const u64 e = uMaxPowerDivisor(n, p, &n);
    if (!visit(p, e)) return;
  }
}

// prod over p^e of (1 + q + q^2 + ... + q^e) with q = power(p), in the arithmetic of Word.
template <class Word, class Power>
Word DivisorSum(u64 n, Power power) {
  Word sum = 1;
  ForEachPrimePower(n, [&sum, &power](u64 p, u64 e) {
    const Word q = power(p);
    Word s = 1;
    for (u64 i = 0; i < e; ++i) s = q * s + 1;
    sum *= s;
    return true;
  });
  return sum;
}

u64 PowerOf(u64 x, u64 n) { return quor::uPowerBySquaring(&x, n); }

// sigma_1(n) exactly: it stays below 8 n for every 64-bit n.
u128 ExactSigma1(u64 n) {
  return DivisorSum<u128>(n, [](u64 p) { return u128{p}; });
}

// The abundancy sigma_1(n) / n of n >= 1 in lowest terms.
struct Abundancy {
  u128 numerator;
  u64 denominator;
};

Abundancy AbundancyOf(u64 n) {
  const u128 sigma = ExactSigma1(n);
  u64 g = n, r = static_cast<u64>(sigma % n);
  while (r != 0) {
    const u64 t = g % r;
    g = r;
    r = t;
  }
  return {sigma / g, n / g};
}

// Legendre's sum of m / p^i over i >= 1 (p >= 2), for m up to 2^64.
u64 LegendreSum(u128 m, u64 p) {
  u64 e = 0;
  while (m >= p) {
    m /= p;
    e += static_cast<u64>(m);
  }
  return e;
}

// The exponent of p in m!! for an even m up to 2^64, from m!! = 2^(m/2) (m/2)!.
u64 InEvenDoubleFactorial(u128 m, u64 p) {
  if (p > m) return 0;
  const u64 half = static_cast<u64>(m / 2);
  return LegendreSum(half, p) + (p == 2 ? half : 0);
}

}  // namespace

extern "C" QUOR_API bool uIsPrime(u64 n) {
  u64 factor;
  Trial trial;
  return IsPrimeWithFactor(n, &factor, trial);
}

extern "C" QUOR_API u64 uSpf(u64 n) {
  if (n <= 2) return n;
  u64 factor;
  Trial trial;
  if (IsPrimeWithFactor(n, &factor, trial)) return n;
  if (factor >= 2) return factor;
  // Rejected by the Fermat test: the divisor is further on.
  RunTrial(n, trial, kAllOnes);
  return trial.divisor;
}

extern "C" QUOR_API u64 uGpf(u64 n) {
  if (n < 2) return n;
  u64 greatest = 1;
  ForEachPrimePower(n, [&greatest](u64 p, u64) {
    greatest = p;
    return true;
  });
  return greatest;
}

extern "C" QUOR_API u64 uNextPrime(u64 n) {
  if (n < 2) return 2;
  u64 candidate = n % 2 == 0 ? n + 1 : n + 2;
  while (!uIsPrime(candidate)) candidate += 2;
  return candidate;
}

extern "C" QUOR_API u64 uPrevPrime(u64 n) {
  if (n < 3) return kAllOnes;
  if (n == 3) return 2;
  // 3 is prime, so the walk down ends there at the latest.
  u64 candidate = n % 2 == 0 ? n - 1 : n - 2;
  while (!uIsPrime(candidate)) candidate -= 2;
  return candidate;
}

extern "C" QUOR_API bool uNextIsPrime(u64 n) { return uIsPrime(n + 1); }

extern "C" QUOR_API bool uPreviousIsPrime(u64 n) { return n > 2 && uIsPrime(n - 1); }

extern "C" QUOR_API u64 uPrimesPi(u64 n) {
  if (n < 2) return 0;
  u64 count = 1;
  for (u64 candidate = 3; candidate <= n; candidate += 2) {
    if (uIsPrime(candidate)) ++count;
    if (candidate > n - 2) break;  // the next candidate would wrap past 2^64
  }
  return count;
}

extern "C" QUOR_API bool uIsComposite(u64 n) { return n >= 4 && !uIsPrime(n); }

extern "C" QUOR_API bool uIsOddComposite(u64 n) { return n % 2 == 1 && uIsComposite(n); }

extern "C" QUOR_API bool uIsOddPrime(u64 n) { return n > 2 && uIsPrime(n); }

extern "C" QUOR_API bool uIsTwinPrime(u64 n) {
  return uIsPrime(n) && (uIsPrime(n - 2) || uIsPrime(n + 2));
}

extern "C" QUOR_API bool uIsLowerOfTwinPrimes(u64 n) { return uIsPrime(n) && uIsPrime(n + 2); }

extern "C" QUOR_API bool uIsUpperOfTwinPrimes(u64 n) { return uIsPrime(n) && uIsPrime(n - 2); }

extern "C" QUOR_API bool uIsBetweenTwinPrimes(u64 n) { return uIsPrime(n - 1) && uIsPrime(n + 1); }

extern "C" QUOR_API bool uIsNeighbourOfPrime(u64 n) {
  return n != 0 && (uIsPrime(n + 1) || uIsPrime(n - 1));
}

extern "C" QUOR_API u64 uOmega(u64 n) {
  u64 count = 0;
  ForEachPrimePower(n, [&count](u64, u64) {
    ++count;
    return true;
  });
  return count;
}

extern "C" QUOR_API u64 uBigOmega(u64 n) {
  u64 count = 0;
  ForEachPrimePower(n, [&count](u64, u64 e) {
    count += e;
    return true;
  });
  return count;
}

extern "C" QUOR_API bool uIsBiPrime(u64 n) { return uBigOmega(n) == 2; }

extern "C" QUOR_API bool uIsTriPrime(u64 n) { return uBigOmega(n) == 3; }

extern "C" QUOR_API u64 uMoebius(u64 n) {
  bool square = false, odd = false;
  ForEachPrimePower(n, [&square, &odd](u64, u64 e) {
    square = e > 1;
    odd = !odd;
    return !square;
  });
  if (square) return 0;
  return odd ? kAllOnes : 1;
}

extern "C" QUOR_API bool uIsSquarefree(u64 n) { return uMoebius(n) != 0; }

extern "C" QUOR_API u64 uRadical(u64 n, u64 k) {
  if (k < 2) return 1;
  u64 product = 1;
  ForEachPrimePower(n, [&product, k](u64 p, u64 e) {
    product *= PowerOf(p, e < k - 1 ? e : k - 1);
    return true;
  });
  return product;
}

extern "C" QUOR_API u64 uSopf(u64 n) {
  u64 sum = 0;
  ForEachPrimePower(n, [&sum](u64 p, u64) {
    sum += p;
    return true;
  });
  return sum;
}

extern "C" QUOR_API u64 uSopfr(u64 n) {
  u64 sum = 0;
  ForEachPrimePower(n, [&sum](u64 p, u64 e) {
    sum += p * e;
    return true;
  });
  return sum;
}

extern "C" QUOR_API u64 uTotient(u64 n) {
  u64 phi = n;
  ForEachPrimePower(n, [&phi](u64 p, u64) {
    phi = phi / p * (p - 1);
    return true;
  });
  return phi;
}

extern "C" QUOR_API u64 uJordanTotient(u64 n, u64 k) {
  if (n == 0 || k == 0) return 0;
  if (n == 1) return 1;
  if (k == 1) return uTotient(n);
  // Factor by factor, so that nothing larger than the result is formed.
  u64 product = 1;
  ForEachPrimePower(n, [&product, k](u64 p, u64 e) {
    const u64 q = PowerOf(p, k);
    product *= PowerOf(q, e - 1) * (q - 1);
    return true;
  });
  return product;
}

extern "C" QUOR_API u64 uSigma(u64 n, u64 k) {
  return DivisorSum<u64>(n, [k](u64 p) { return PowerOf(p, k); });
}

extern "C" QUOR_API bool uIsAbundant(u64 n) { return ExactSigma1(n) > u128{n} * 2; }

extern "C" QUOR_API bool uIsDeficient(u64 n) { return ExactSigma1(n) < u128{n} * 2; }

extern "C" QUOR_API bool uIsPerfect(u64 n) { return ExactSigma1(n) == u128{n} * 2; }

extern "C" QUOR_API bool uAreFriendly(u64 a, u64 b) {
  // sigma_1(0) = 1, so with a zero the products match only for two zeros.
  if (a == 0 || b == 0) return a == b;
  const Abundancy x = AbundancyOf(a), y = AbundancyOf(b);
  return x.numerator == y.numerator && x.denominator == y.denominator;
}

extern "C" QUOR_API u64 uPrimeInFactorial(u64 n, u64 p) { return p < 2 ? 0 : LegendreSum(n, p); }

extern "C" QUOR_API u64 uPrimeInBinomial(u64 n, u64 k, u64 p) {
  return uPrimeInFactorial(n, p) - uPrimeInFactorial(k, p) - uPrimeInFactorial(n - k, p);
}

extern "C" QUOR_API u64 uPrimeInDoubleFactorial(u64 n, u64 p) {
  if (p < 2 || p > n) return 0;
  if (n % 2 == 0) return InEvenDoubleFactorial(n, p);
  // n!! = (n + 1)! / (n + 1)!!, with n + 1 kept exact at n = 2^64 - 1.
  const u128 next = u128{n} + 1;
  return LegendreSum(next, p) - InEvenDoubleFactorial(next, p);
}

extern "C" QUOR_API u64 uPrimeInMultisets(u64 n, u64 k, u64 p) {
  return uPrimeInBinomial(n + k - 1, k, p);
}
