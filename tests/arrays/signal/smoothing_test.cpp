// Convolution and the Gaussian and moving-average smoothers: against scipy.ndimage (the
// committed table of tests/fixtures/arrays/gen_smoothing.py), against a direct evaluation of
// the kernels written out here on random data, in place and into another array, and on small
// cases worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "quor/arrays_smoothing.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace arrays_signal_smoothing_test {

using Array = std::vector<double>;
constexpr double kSentinel = -12345.0;

// Every item of got within 1e-13 of the largest magnitude of expected.
void ExpectClose(const Array& got, const Array& expected) {
  ASSERT_EQ(got.size(), expected.size());
  double scale = 0;
  for (double x : expected) scale = std::max(scale, std::fabs(x));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-13 * scale) << i;
}

// out_i = sum_j kernel_j x_(i - h + j), the input clamped to its ends.
Array Direct(const Array& x, const Array& kernel) {
  const long n = static_cast<long>(x.size()), k = static_cast<long>(kernel.size());
  const long h = (k - 1) / 2;
  Array out(x.size());
  for (long i = 0; i < n; ++i) {
    double s = 0;
    for (long j = 0; j < k; ++j) s += kernel[j] * x[std::clamp(i - h + j, 0L, n - 1)];
    out[i] = s;
  }
  return out;
}

// The Gaussian of half width w at half height, truncated where it falls to 1 %.
Array GaussKernel(double w) {
  const long h =
      static_cast<long>(std::floor(w * std::sqrt(std::log(100.0) / std::log(2.0)) + 0.5));
  Array kernel;
  double sum = 0;
  for (long j = -h; j <= h; ++j) {
    kernel.push_back(std::pow(2.0, -(j / w) * (j / w)));
    sum += kernel.back();
  }
  for (double& v : kernel) v /= sum;
  return kernel;
}

Array Noise(size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> v(0, 1);
  Array x(n);
  for (size_t i = 0; i < n; ++i) x[i] = v(rng) + 4 * std::sin(i * 0.05);
  return x;
}

// Runs op into a separate array and in place; both must give the same output.
template <class Op>
void ExpectBothWays(const Array& in, const Array& expected, Op op) {
  Array out(in.size(), kSentinel);
  ASSERT_EQ(op(in.data(), out.data()), ZQ_OK);
  ExpectClose(out, expected);
  Array same = in;
  ASSERT_EQ(op(same.data(), same.data()), ZQ_OK);
  EXPECT_EQ(same, out);
}

TEST(Smoothing, AgreesWithScipyReferences) {
  const auto cases = quor_test::ReadVectorTable("arrays/smoothing.txt");
  int convolutions = 0, gaussians = 0, rects = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Array& in = c.Field("in");
    const u64 n = in.size();
    if (c.Has("convolute")) {
      const Array& kernel = c.Field("kernel");
      ExpectBothWays(in, c.Field("convolute"), [&](const real* src, real* dst) {
        return RArrConvolute(n, src, dst, kernel.size(), kernel.data());
      });
      ++convolutions;
    }
    if (c.Has("gauss")) {
      const double w = c.Field("width").at(0);
      ExpectBothWays(in, c.Field("gauss"),
                     [&](const real* src, real* dst) { return RArrGaussSmooth(n, src, dst, w); });
      ExpectBothWays(in, c.Field("gauss"), [&](const real* src, real* dst) {
        return RArrGaussConvolution(n, src, w, dst);
      });
      Array same = in;
      ASSERT_EQ(RArrIpGaussSmooth(n, same.data(), w), ZQ_OK);
      ExpectClose(same, c.Field("gauss"));
      ++gaussians;
    }
    if (c.Has("rect")) {
      const double w = c.Field("width").at(0);
      ExpectBothWays(in, c.Field("rect"), [&](const real* src, real* dst) {
        return RArrRectConvolution(n, src, w, dst);
      });
      ++rects;
    }
  }
  // The table holds every kind of case (a generator that lost one would pass unseen).
  EXPECT_GT(convolutions, 0);
  EXPECT_GT(gaussians, 0);
  EXPECT_GT(rects, 0);
}

TEST(Smoothing, AgreesWithDirectEvaluationOnRandomData) {
  const double widths[] = {0.35, 1, 1.7, 4.2, 16, 90};
  unsigned seed = 1;
  for (double w : widths) {
    SCOPED_TRACE(w);
    const Array x = Noise(500, seed++);
    const Array expected = Direct(x, GaussKernel(w));
    ExpectBothWays(x, expected, [&](const real* src, real* dst) {
      return RArrGaussSmooth(x.size(), src, dst, w);
    });
    ExpectBothWays(x, expected, [&](const real* src, real* dst) {
      return RArrGaussConvolution(x.size(), src, w, dst);
    });
    // A negative width is a fraction of the length.
    ExpectBothWays(x, expected, [&](const real* src, real* dst) {
      return RArrGaussSmooth(x.size(), src, dst, -w / 500);
    });
  }
  const u64 sizes[] = {1, 2, 3, 8, 31};
  for (u64 k : sizes) {
    SCOPED_TRACE(k);
    const Array x = Noise(300, seed++), kernel = Noise(k, seed++);
    ExpectBothWays(x, Direct(x, kernel), [&](const real* src, real* dst) {
      return RArrConvolute(x.size(), src, dst, k, kernel.data());
    });
    // The moving average of k (odd) values; one value is no average and writes nothing.
    const u64 odd = k | 1;
    if (odd < 3) continue;
    ExpectBothWays(x, Direct(x, Array(odd, 1.0 / odd)), [&](const real* src, real* dst) {
      return RArrRectConvolution(x.size(), src, static_cast<double>(k), dst);
    });
  }
}

TEST(Smoothing, ConvolutionCases) {
  const Array in = {3, 1, 4, 1, 5};
  Array out(5);
  const double identity[] = {0, 1, 0}, shift[] = {1, 0, 0};
  ASSERT_EQ(RArrConvolute(5, in.data(), out.data(), 3, identity), ZQ_OK);
  EXPECT_EQ(out, in);
  ASSERT_EQ(RArrConvolute(5, in.data(), out.data(), 3, shift), ZQ_OK);
  EXPECT_EQ(out, (Array{3, 3, 1, 4, 1}));  // right by one, the first repeating in_0
  const double smooth[] = {0.25, 0.5, 0.25};
  const Array spike = {0, 4, 0};
  Array three(3);
  ASSERT_EQ(RArrConvolute(3, spike.data(), three.data(), 3, smooth), ZQ_OK);
  EXPECT_EQ(three, (Array{1, 2, 1}));
  const Array flat(7, 2.5);
  Array flat_out(7);
  ASSERT_EQ(RArrConvolute(7, flat.data(), flat_out.data(), 3, smooth), ZQ_OK);
  EXPECT_EQ(flat_out, flat);
  // One sample: every padded value is that sample.
  const double one = 6, weights[] = {1, 2, 3, 4};
  double one_out = 0;
  ASSERT_EQ(RArrConvolute(1, &one, &one_out, 4, weights), ZQ_OK);
  EXPECT_EQ(one_out, 60.0);
}

// For W = 1 the kernel has the values 2^(-d^2) for d = 0 ... 3, an exact sum of 2.12890625:
// a unit impulse comes out as the kernel itself, seven values wide.
TEST(Smoothing, GaussianKernelOfUnitWidth) {
  Array impulse(21, 0.0);
  impulse[10] = 1;
  Array out(21, kSentinel);
  ASSERT_EQ(RArrGaussConvolution(21, impulse.data(), 1.0, out.data()), ZQ_OK);
  const double sum = 2.12890625;
  const double expected[] = {1 / 512.0, 1 / 16.0, 0.5, 1, 0.5, 1 / 16.0, 1 / 512.0};
  for (int i = 0; i < 21; ++i) {
    const double e = std::abs(i - 10) <= 3 ? expected[i - 7] / sum : 0.0;
    EXPECT_NEAR(out[i], e, 1e-16) << i;
  }
  // -0.1 of 100 samples smooths with W = 10.
  const Array x = Noise(100, 99);
  Array by_fraction(100), by_width(100);
  ASSERT_EQ(RArrGaussSmooth(100, x.data(), by_fraction.data(), -0.1), ZQ_OK);
  ASSERT_EQ(RArrGaussSmooth(100, x.data(), by_width.data(), 10), ZQ_OK);
  EXPECT_EQ(by_fraction, by_width);
}

// Widths that leave a kernel of one point (or none) write nothing and answer ZQ_OK.
TEST(Smoothing, NarrowWidthsWriteNothing) {
  const Array x = Noise(50, 7);
  Array out(50, kSentinel);
  const Array untouched(50, kSentinel);
  EXPECT_EQ(RArrGaussConvolution(50, x.data(), 0.005, out.data()), ZQ_OK);
  EXPECT_EQ(RArrGaussConvolution(50, x.data(), -0.00001, out.data()), ZQ_OK);  // above -0.001/n
  EXPECT_EQ(RArrGaussSmooth(50, x.data(), out.data(), 0.005), ZQ_OK);          // h = 0
  EXPECT_EQ(RArrGaussSmooth(50, x.data(), out.data(), 0.0005), ZQ_OK);
  EXPECT_EQ(RArrGaussSmooth(50, x.data(), out.data(), 0), ZQ_OK);
  EXPECT_EQ(RArrRectConvolution(50, x.data(), 1.4, out.data()), ZQ_OK);
  EXPECT_EQ(RArrRectConvolution(50, x.data(), 0, out.data()), ZQ_OK);
  EXPECT_EQ(out, untouched);
  // 0.19 samples: h = floor(0.19 * 2.58 + 0.5) = 0; 0.2 gives h = 1.
  EXPECT_EQ(RArrGaussConvolution(50, x.data(), 0.19, out.data()), ZQ_OK);
  EXPECT_EQ(out, untouched);
  EXPECT_EQ(RArrGaussConvolution(50, x.data(), 0.2, out.data()), ZQ_OK);
  ExpectClose(out, Direct(x, GaussKernel(0.2)));
}

TEST(Smoothing, MovingAverageCases) {
  const Array in = {0, 0, 3, 0, 0};
  Array out(5);
  ASSERT_EQ(RArrRectConvolution(5, in.data(), 3, out.data()), ZQ_OK);
  EXPECT_EQ(out, (Array{0, 1, 1, 1, 0}));
  Array even(5);
  ASSERT_EQ(RArrRectConvolution(5, in.data(), 2, even.data()), ZQ_OK);  // k = 3 as well
  EXPECT_EQ(even, out);
  // -0.6 of 5 samples is 3.
  Array fraction(5);
  ASSERT_EQ(RArrRectConvolution(5, in.data(), -0.6, fraction.data()), ZQ_OK);
  EXPECT_EQ(fraction, out);
  // Wider than the array: the padding counts k - n times.
  const Array ramp = {1, 2, 3};
  Array wide(3);
  ASSERT_EQ(RArrRectConvolution(3, ramp.data(), 7, wide.data()), ZQ_OK);
  EXPECT_NEAR(wide[0], (4 * 1 + 2 + 2 * 3) / 7.0, 1e-15);  // x_-3 ... x_3
  EXPECT_NEAR(wide[1], (3 * 1 + 2 + 3 * 3) / 7.0, 1e-15);
  EXPECT_NEAR(wide[2], (2 * 1 + 2 + 4 * 3) / 7.0, 1e-15);
}

TEST(Smoothing, Statuses) {
  const Array x = Noise(10, 3);
  Array out(10, kSentinel);
  const double kernel[] = {0.5, 0.5};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    StatusCode got, expected;
  };
  const Case cases[] = {
      {RArrConvolute(0, nullptr, nullptr, 2, kernel), ZQ_OK},
      {RArrConvolute(10, x.data(), out.data(), 0, nullptr), ZQ_OK},
      {RArrConvolute(10, nullptr, out.data(), 2, kernel), ZQ_MISSING_INPUT},
      {RArrConvolute(10, x.data(), out.data(), 2, nullptr), ZQ_MISSING_INPUT},
      {RArrConvolute(10, x.data(), nullptr, 2, kernel), ZQ_MISSING_OUTPUT_BUFFER},
      {RArrGaussConvolution(0, nullptr, 1, nullptr), ZQ_OK},
      {RArrGaussConvolution(10, nullptr, 1, out.data()), ZQ_MISSING_INPUT},
      {RArrGaussConvolution(10, x.data(), 1, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RArrGaussSmooth(10, nullptr, out.data(), 1), ZQ_MISSING_INPUT},
      {RArrGaussSmooth(10, x.data(), nullptr, 1), ZQ_MISSING_OUTPUT_BUFFER},
      {RArrIpGaussSmooth(10, nullptr, 1), ZQ_MISSING_INPUT},
      {RArrRectConvolution(0, nullptr, 3, nullptr), ZQ_OK},
      {RArrRectConvolution(10, nullptr, 3, out.data()), ZQ_MISSING_INPUT},
      {RArrRectConvolution(10, x.data(), 3, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      // A width without a finite size has no kernel.
      {RArrGaussConvolution(10, x.data(), inf, out.data()), ZQ_ILLEGAL_ARGUMENT},
      {RArrGaussConvolution(10, x.data(), -inf, out.data()), ZQ_ILLEGAL_ARGUMENT},
      {RArrGaussConvolution(10, x.data(), nan, out.data()), ZQ_ILLEGAL_ARGUMENT},
      {RArrGaussSmooth(10, x.data(), out.data(), inf), ZQ_ILLEGAL_ARGUMENT},
      {RArrGaussSmooth(10, x.data(), out.data(), nan), ZQ_ILLEGAL_ARGUMENT},
      {RArrRectConvolution(10, x.data(), inf, out.data()), ZQ_ILLEGAL_ARGUMENT},
      {RArrRectConvolution(10, x.data(), -inf, out.data()), ZQ_ILLEGAL_ARGUMENT},
      {RArrRectConvolution(10, x.data(), nan, out.data()), ZQ_ILLEGAL_ARGUMENT},
      // A kernel of 2^61 values or more is refused before the heap is asked.
      {RArrGaussSmooth(10, x.data(), out.data(), 1e30), ZQ_NO_MEMORY},
      {RArrGaussConvolution(10, x.data(), -1e300, out.data()), ZQ_NO_MEMORY},
      {RArrRectConvolution(10, x.data(), 1e30, out.data()), ZQ_NO_MEMORY},
      {RArrConvolute(10, x.data(), out.data(), 1ull << 61, kernel), ZQ_NO_MEMORY},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  EXPECT_EQ(out, Array(10, kSentinel));
}

}  // namespace arrays_signal_smoothing_test
