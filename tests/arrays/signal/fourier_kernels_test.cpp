// The kernel of SArrFT beyond the numpy tables (which stop at 4096 points): random signals of
// sizes whose passes run over the whole array, in cache-sized blocks and with a radix-2 pass
// first, against direct sums in long double at a sample of frequencies; and the AVX2 and the
// baseline compilations giving the same bits at every size.
#include "arrays/signal/fourier_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "quor/signal_fourier.h"
#include "quor/status.h"

namespace arrays_signal_fourier_kernels_test {

using quor::VectorIsa;
using Values = std::vector<double>;
using LongComplex = std::complex<long double>;

// n complex values, normal parts, split: the real parts, then the imaginary parts.
Values RandomSplit(u64 n, u64 seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal(0, 1);
  Values v(2 * n);
  for (double& x : v) x = normal(random);
  return v;
}

// n^-1/2 sum_j x_j e^{sign 2 pi i j k / n} in long double (n at least 4), the roots of unity
// from a table of e^{2 pi i t / n} indexed by j k mod n.
class DirectSums {
 public:
  explicit DirectSums(u64 n) : n_(n), roots_(n) {
    const long double pi = 3.141592653589793238462643383279502884L;
    for (u64 t = 0; t < n / 4; ++t) roots_[t] = std::polar(1.0L, 2 * pi * t / n);
    // The other quarters exactly: e^{2 pi i (t + n/4) / n} = i e^{2 pi i t / n}.
    for (u64 t = n / 4; t < n; ++t)
      roots_[t] = LongComplex(-roots_[t - n / 4].imag(), roots_[t - n / 4].real());
  }
  LongComplex At(const Values& x, u64 k, int sign) const {
    const double *xr = x.data(), *xi = x.data() + n_;
    const LongComplex* roots = roots_.data();
    long double re = 0, im = 0;
    for (u64 j = 0, t = 0; j < n_; ++j, t = t + k < n_ ? t + k : t + k - n_) {  // t = j k mod n
      const long double c = roots[t].real(), s = sign * roots[t].imag();
      re += xr[j] * c - xi[j] * s;
      im += xi[j] * c + xr[j] * s;
    }
    return LongComplex(re, im) / std::sqrt(static_cast<long double>(n_));
  }

 private:
  u64 n_;
  std::vector<LongComplex> roots_;
};

TEST(FourierKernels, LargeSizesAgreeWithDirectSums) {
  // 2^15: a radix-2 pass over the whole array, then blocks of the cache size; 2^16: a radix-4
  // pass over the whole array first; 2^17: a radix-2 and a radix-4 pass over the whole array.
  for (u64 bits : {15, 16, 17}) {
    const u64 n = u64{1} << bits;
    SCOPED_TRACE(n);
    const Values x = RandomSplit(n, bits);
    const DirectSums direct(n);
    Values forward = x, inverse = x;
    ASSERT_TRUE(quor::CentredUnitaryFourier(n, forward.data(), forward.data() + n, false));
    ASSERT_TRUE(quor::CentredUnitaryFourier(n, inverse.data(), inverse.data() + n, true));
    // The inverse reads its input centred: x uncentred is the value at (j + n/2) mod n.
    Values uncentred(2 * n);
    for (u64 j = 0; j < n; ++j) {
      uncentred[j] = x[(j + n / 2) % n];
      uncentred[n + j] = x[n + (j + n / 2) % n];
    }
    std::mt19937_64 random(bits + 100);
    std::vector<u64> ks = {0, 1, n / 2, n - 1};
    for (int s = 0; s < 6; ++s) ks.push_back(random() % n);
    // Each value is about 1 in size; the transform's rounding is below 1e-15 of that.
    for (u64 k : ks) {
      const LongComplex f = direct.At(x, k, +1);
      const u64 at = (k + n / 2) % n;
      EXPECT_NEAR(forward[at], double(f.real()), 1e-13) << k;
      EXPECT_NEAR(forward[n + at], double(f.imag()), 1e-13) << k;
      const LongComplex b = direct.At(uncentred, k, -1);
      EXPECT_NEAR(inverse[k], double(b.real()), 1e-13) << k;
      EXPECT_NEAR(inverse[n + k], double(b.imag()), 1e-13) << k;
    }
  }
}

TEST(FourierKernels, BothCompilationsGiveTheSameBits) {
  if (quor::ProcessorVectorIsa() != VectorIsa::kAvx2) GTEST_SKIP() << "no AVX2 on this processor";
  for (u64 bits = 0; bits <= 17; ++bits) {
    const u64 n = u64{1} << bits;
    SCOPED_TRACE(n);
    const Values x = RandomSplit(n, 1000 + bits);
    for (bool inverse : {false, true}) {
      Values wide = x, narrow = x;
      ASSERT_TRUE(
          quor::CentredUnitaryFourier(n, wide.data(), wide.data() + n, inverse, VectorIsa::kAvx2));
      ASSERT_TRUE(quor::CentredUnitaryFourier(n, narrow.data(), narrow.data() + n, inverse,
                                              VectorIsa::kBaseline));
      EXPECT_EQ(wide, narrow) << (inverse ? "inverse" : "forward");
    }
  }
}

// A size whose twiddle table no vector can hold is refused before anything is allocated or
// written (the array here is far smaller than the size claims, and is not read).
TEST(FourierKernels, SizesBeyondAnyTableAreRefused) {
  Values a = {1, 2, 3, 4};
  const Values kept = a;
  EXPECT_EQ(SArrFT(u64{1} << 62, a.data(), 0), ZQ_NO_MEMORY);
  EXPECT_EQ(SArrFT(u64{1} << 63, a.data(), 1), ZQ_NO_MEMORY);
  EXPECT_EQ(a, kept);
}

}  // namespace arrays_signal_fourier_kernels_test
