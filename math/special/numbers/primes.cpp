// Primes by trial division over a mod-210 wheel up to a small bound, a deterministic
// Miller-Rabin test beyond it, and factorisation by Pollard's rho (Brent's variant) for what the
// trial division leaves; the arithmetic functions are built on the prime factors.
#include "math/special/numbers/primes.h"

#include <numeric>
#include <utility>

#include "quor/special_divisibility.h"
#include "quor/special_primes.h"
#include "quor/special_words.h"
#include "runtime/core/work_counter.h"
#include "runtime/numbers/power_kernels.h"

namespace {

using quor::PrimeWork;
using u128 = unsigned __int128;

constexpr u64 kAllOnes = ~u64{0};
// The largest prime below 2^64, 2^64 - 59: the search for a next prime above it wraps around
// 2^64 and finds 2.
constexpr u64 kLargestWordPrime = kAllOnes - 58;

// The steps between trial divisors: 3 -> 5 -> 7 -> 11, then the 48 gaps between the residues
// modulo 210 that are coprime to 210, from 11 on (they add up to 210). Entry 0 is never used.
constexpr i32 kWheel[] = {1, 2, 2, 4, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4,  6, 6, 2, 6,
                          4, 2, 6, 4, 6, 8, 4, 2, 4, 2, 4, 8, 6, 4,  6, 2, 4, 6,
                          2, 6, 6, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 10, 2, 10};
constexpr int kWheelSize = sizeof kWheel / sizeof kWheel[0];
constexpr int kFirstTurnIndex = 4;  // the step from 11; each turn of the wheel restarts here
static_assert(kWheelSize == 52, "3 steps to 11 and 48 gaps per turn");

// Trial division stops with the first turn of the wheel that ends above the bound: at 221 for
// the prime test (most composites have a factor below it, and a Miller-Rabin round costs about
// as much as 50 divisions), at 1061 before a factorisation turns to Pollard's rho.
constexpr u64 kPrimeTestTrialBound = 200;
constexpr u64 kFactorTrialBound = 1000;

// A trial division in progress: the next divisor and the index of the step after it.
struct Trial {
  u64 divisor = 3;
  int index = 1;
};

enum class TrialEnd { kNoDivisor, kDivisor, kBound };

// Tries divisors from trial.divisor on: kDivisor when it divides n, kNoDivisor when its square
// passes n (n is then 1 or prime), kBound when a turn of the wheel ends above bound with n still
// at least the square of the next divisor (n then has no prime factor below trial.divisor, and
// may be a prime or a product of large primes). The divisors tried are added to the work when
// it is counted (as in every function below that takes it).
TrialEnd RunTrial(u64 n, Trial& trial, u64 bound, PrimeWork* work) {
  quor::WorkTally tried(work ? &work->trial_divisions : nullptr);
  for (;;) {
    // One division gives both (written apart, the two took a division each).
    const u64 d = trial.divisor, quotient = n / d, remainder = n % d;
    if (d > quotient) return TrialEnd::kNoDivisor;
    tried.Add(1);
    if (remainder == 0) return TrialEnd::kDivisor;
    trial.divisor += kWheel[trial.index];
    if (++trial.index == kWheelSize) {
      trial.index = kFirstTurnIndex;
      if (trial.divisor > bound)
        return trial.divisor > n / trial.divisor ? TrialEnd::kNoDivisor : TrialEnd::kBound;
    }
  }
}

// Arithmetic modulo an odd n >= 3 in Montgomery form (x stands for x 2^64 mod n): products in
// 128 bits reduced without a division.
class Montgomery {
 public:
  explicit Montgomery(u64 n)
      : n_(n), inverse_(InverseModuloWord(n)), one_((0 - n) % n), r2_(u128{one_} * one_ % n) {}

  u64 One() const { return one_; }
  u64 MinusOne() const { return n_ - one_; }
  u64 ToForm(u64 x) const { return Multiply(x % n_, r2_); }
  // a b / 2^64 mod n for a, b < n: t - m n with m = t / n mod 2^64 has a zero low word.
  u64 Multiply(u64 a, u64 b) const {
    const u128 t = u128{a} * b;
    const u64 m = static_cast<u64>(t) * inverse_;
    const u64 high = static_cast<u64>(t >> 64);
    const u64 mn_high = static_cast<u64>((u128{m} * n_) >> 64);
    return high >= mn_high ? high - mn_high : high - mn_high + n_;
  }
  u64 Add(u64 a, u64 b) const {
    const u64 s = a + b;
    return s < a || s >= n_ ? s - n_ : s;
  }
  u64 Power(u64 x, u64 e) const {
    return quor::PowerBySquaring(x, e, one_, [this](u64 a, u64 b) { return Multiply(a, b); });
  }

 private:
  // 1 / n mod 2^64 by Newton's iteration; n is its own inverse to 3 bits, and each step
  // doubles the correct bits.
  static u64 InverseModuloWord(u64 n) {
    u64 x = n;
    for (int i = 0; i < 5; ++i) x *= 2 - n * x;
    return x;
  }

  u64 n_, inverse_, one_, r2_;
};

// The strong probable-prime test of an odd n > 2 to one base.
bool IsStrongProbablePrime(const Montgomery& mod, u64 n, u64 base, PrimeWork* work) {
  if (work) ++work->strong_tests;
  const u64 a = base % n;
  if (a == 0) return true;  // n divides the base: see IsPrimeBeyondTrial
  u64 d = n - 1;
  int s = 0;
  for (; d % 2 == 0; d /= 2) ++s;
  u64 x = mod.Power(mod.ToForm(a), d);
  if (x == mod.One() || x == mod.MinusOne()) return true;
  for (int i = 1; i < s; ++i) {
    x = mod.Multiply(x, x);
    if (x == mod.MinusOne()) return true;
    if (x == mod.One()) return false;
  }
  return false;
}

// Primality of an odd n without a prime factor below 200: Miller-Rabin to the seven bases
// that no composite below 2^64 passes (Sinclair's set). A base that n divides is passed over:
// the only such n without small factors are the primes 407521 and 299210837 themselves.
bool IsPrimeBeyondTrial(u64 n, PrimeWork* work) {
  constexpr u64 kBases[] = {2, 325, 9375, 28178, 450775, 9780504, 1795265022};
  const Montgomery mod(n);
  for (const u64 base : kBases)
    if (!IsStrongProbablePrime(mod, n, base, work)) return false;
  return true;
}

}  // namespace

bool quor::IsPrime(u64 n, PrimeWork* work) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  Trial trial;
  switch (RunTrial(n, trial, kPrimeTestTrialBound, work)) {
    case TrialEnd::kNoDivisor:
      return true;
    case TrialEnd::kDivisor:
      return false;
    case TrialEnd::kBound:
      break;
  }
  return IsPrimeBeyondTrial(n, work);
}

namespace {

u64 Distance(u64 a, u64 b) { return a > b ? a - b : b - a; }

// A proper divisor of an odd composite n without small factors, by Pollard's rho in Brent's
// form: x -> x^2 + c, products of differences gathered over blocks of steps before each gcd.
// A run that closes its cycle without a factor starts again with the next c.
u64 RhoDivisor(u64 n, PrimeWork* work) {
  constexpr u64 kBlock = 128;
  const Montgomery mod(n);
  quor::WorkTally steps_taken(work ? &work->rho_steps : nullptr);
  for (u64 c = 1;; ++c) {
    const u64 c_form = mod.ToForm(c);
    auto step = [&mod, c_form, &steps_taken](u64 v) {
      steps_taken.Add(1);
      return mod.Add(mod.Multiply(v, v), c_form);
    };
    u64 y = mod.ToForm(2), x = y, saved = y, product = mod.One(), g = 1;
    for (u64 length = 1; g == 1; length *= 2) {
      x = y;
      for (u64 i = 0; i < length; ++i) y = step(y);
      for (u64 done = 0; done < length && g == 1; done += kBlock) {
        saved = y;
        const u64 steps = length - done < kBlock ? length - done : kBlock;
        for (u64 i = 0; i < steps; ++i) {
          y = step(y);
          product = mod.Multiply(product, Distance(x, y));
        }
        g = std::gcd(product, n);
      }
    }
    if (g == n) {
      // The block overshot: retrace it one step at a time from its start.
      do {
        saved = step(saved);
        g = std::gcd(Distance(x, saved), n);
      } while (g == 1);
    }
    if (g != n) return g;
  }
}

// The prime factors of n >= 2 with multiplicity, ascending (at most 64).
struct PrimeFactors {
  u64 primes[64];
  int count = 0;
  void Add(u64 p) { primes[count++] = p; }
};

// Adds the prime factors of an odd m > 1 without a prime factor below the factor trial bound.
void AddLargePrimeFactors(u64 m, PrimeFactors& factors, PrimeWork* work) {
  if (IsPrimeBeyondTrial(m, work)) {
    factors.Add(m);
    return;
  }
  const u64 d = RhoDivisor(m, work);
  AddLargePrimeFactors(d, factors, work);
  AddLargePrimeFactors(m / d, factors, work);
}

// The same, ascending after the factors already there (at most six of them: 1061^7 > 2^64).
void AddSortedLargePrimeFactors(u64 m, PrimeFactors& factors, PrimeWork* work = nullptr) {
  const int first = factors.count;
  AddLargePrimeFactors(m, factors, work);
  for (int i = first + 1; i < factors.count; ++i)
    for (int j = i; j > first && factors.primes[j] < factors.primes[j - 1]; --j)
      std::swap(factors.primes[j], factors.primes[j - 1]);
}

PrimeFactors Factorise(u64 n) {
  PrimeFactors factors;
  if (n < 2) return factors;
  for (; n % 2 == 0; n /= 2) factors.Add(2);
  Trial trial;
  for (;;) {
    const TrialEnd end = RunTrial(n, trial, kFactorTrialBound, nullptr);
    if (end == TrialEnd::kDivisor) {
      factors.Add(trial.divisor);
      n /= trial.divisor;
      continue;
    }
    if (end == TrialEnd::kBound) {
      AddSortedLargePrimeFactors(n, factors);
    } else if (n > 1) {
      factors.Add(n);
    }
    return factors;
  }
}

// Calls visit(p, e) for each distinct prime factor p of n, smallest first, with its exponent e;
// visit answers false to stop. Nothing for n < 2.
template <class Visit>
void ForEachPrimePower(u64 n, Visit visit) {
  const PrimeFactors factors = Factorise(n);
  for (int i = 0; i < factors.count;) {
    const u64 p = factors.primes[i];
    u64 e = 0;
    for (; i < factors.count && factors.primes[i] == p; ++i) ++e;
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

u64 quor::SmallestPrimeFactor(u64 n, PrimeWork* work) {
  if (n <= 2) return n;
  if (n % 2 == 0) return 2;
  Trial trial;
  switch (RunTrial(n, trial, kFactorTrialBound, work)) {
    case TrialEnd::kDivisor:
      return trial.divisor;
    case TrialEnd::kNoDivisor:
      return n;
    case TrialEnd::kBound:
      break;
  }
  PrimeFactors large;
  AddSortedLargePrimeFactors(n, large, work);
  return large.primes[0];
}

u64 quor::PrevPrime(u64 n, PrimeWork* work) {
  if (n < 3) return kAllOnes;
  if (n == 3) return 2;
  // 3 is prime, so the walk down ends there at the latest.
  u64 candidate = n % 2 == 0 ? n - 1 : n - 2;
  while (!IsPrime(candidate, work)) candidate -= 2;
  return candidate;
}

bool quor::IsTwinPrime(u64 n, PrimeWork* work) {
  return IsPrime(n, work) && (IsPrime(n - 2, work) || IsPrime(n + 2, work));
}

bool quor::IsUpperOfTwinPrimes(u64 n, PrimeWork* work) {
  return IsPrime(n, work) && IsPrime(n - 2, work);
}

bool quor::IsBetweenTwinPrimes(u64 n, PrimeWork* work) {
  return IsPrime(n - 1, work) && IsPrime(n + 1, work);
}

extern "C" QUOR_API bool uIsPrime(u64 n) { return quor::IsPrime(n, nullptr); }

extern "C" QUOR_API u64 uSpf(u64 n) { return quor::SmallestPrimeFactor(n, nullptr); }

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
  if (n < 2 || n >= kLargestWordPrime) return 2;
  u64 candidate = n % 2 == 0 ? n + 1 : n + 2;
  while (!uIsPrime(candidate)) candidate += 2;
  return candidate;
}

extern "C" QUOR_API u64 uPrevPrime(u64 n) { return quor::PrevPrime(n, nullptr); }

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

extern "C" QUOR_API bool uIsTwinPrime(u64 n) { return quor::IsTwinPrime(n, nullptr); }

extern "C" QUOR_API bool uIsLowerOfTwinPrimes(u64 n) { return uIsPrime(n) && uIsPrime(n + 2); }

extern "C" QUOR_API bool uIsUpperOfTwinPrimes(u64 n) {
  return quor::IsUpperOfTwinPrimes(n, nullptr);
}

extern "C" QUOR_API bool uIsBetweenTwinPrimes(u64 n) {
  return quor::IsBetweenTwinPrimes(n, nullptr);
}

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
