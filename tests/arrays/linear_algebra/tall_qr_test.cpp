// The blocked Householder QR of tall matrices: R against a plain column-by-column Householder
// QR written here (the same sign rule as LAPACK's: R(j, j) takes the sign opposite to the
// column's leading item), Q R = A and Q (Q^T c) = c through the unblocked ApplyTallQ, both
// compilations giving the same bits, and columns that are already zero.
#include "arrays/linear_algebra/tall_qr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace arrays_linear_algebra_tall_qr_test {

using quor::VectorIsa;
using Values = std::vector<double>;

Values Random(u64 count, u64 seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Values v(count);
  for (double& x : v) x = uniform(random);
  return v;
}

// R of the plain Householder QR of a (n x p, column-major): each column in turn reflected onto
// -sign(leading item) times its norm, every later column reflected by it at once.
Values PlainR(Values a, u64 n, u64 p) {
  Values r(p * p, 0.0);
  for (u64 j = 0; j < p; ++j) {
    double* v = a.data() + j * n;
    double norm = 0;
    for (u64 i = j; i < n; ++i) norm += v[i] * v[i];
    norm = std::sqrt(norm);
    const double beta = v[j] >= 0 ? -norm : norm;
    r[j * p + j] = beta;
    if (norm == 0) continue;
    v[j] -= beta;  // v = x - beta e_1, H = I - 2 v v^T / (v . v)
    double vv = 0;
    for (u64 i = j; i < n; ++i) vv += v[i] * v[i];
    for (u64 k = j + 1; k < p; ++k) {
      double* w = a.data() + k * n;
      double dot = 0;
      for (u64 i = j; i < n; ++i) dot += v[i] * w[i];
      for (u64 i = j; i < n; ++i) w[i] -= 2 * dot / vv * v[i];
      r[k * p + j] = w[j];
    }
  }
  return r;
}

double MaxAbs(const Values& v) {
  double m = 0;
  for (double x : v) m = std::fmax(m, std::fabs(x));
  return m;
}

TEST(TallQR, AgreesWithPlainHouseholderAndReconstructs) {
  struct Shape {
    u64 n, p, nc;
  };
  // Single columns and rows, panels of 16 columns cut at and past their ends, row counts that
  // are and are not multiples of four, more right-hand sides than a block of columns takes.
  const Shape shapes[] = {{1, 1, 1},   {2, 1, 0},   {5, 5, 2},    {7, 3, 1},     {37, 16, 1},
                          {38, 17, 5}, {64, 33, 3}, {203, 40, 1}, {1001, 70, 2}, {600, 200, 1}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.n << " x " << s.p << ", " << s.nc << " right-hand sides");
    const Values a0 = Random(s.n * s.p, s.n * 1000 + s.p), c0 = Random(s.n * s.nc, s.n + 7);
    Values a = a0, c = c0, r(s.p * s.p, 0.0);
    quor::FactorTallQR(a.data(), s.n, s.p, r.data(), c.data(), s.nc);
    const Values plain = PlainR(a0, s.n, s.p);
    const double scale = MaxAbs(a0) * std::sqrt(double(s.n));
    for (u64 k = 0; k < s.p; ++k)
      for (u64 j = 0; j <= k; ++j)
        EXPECT_NEAR(r[k * s.p + j], plain[k * s.p + j], 1e-13 * scale) << j << ", " << k;
    // Q applied to each column of R gives back the column of A, and to each Q^T c the c.
    for (u64 k = 0; k < s.p; ++k) {
      Values column(s.n, 0.0);
      for (u64 j = 0; j <= k; ++j) column[j] = r[k * s.p + j];
      quor::ApplyTallQ(a.data(), s.n, s.p, r.data(), column.data());
      for (u64 i = 0; i < s.n; ++i) EXPECT_NEAR(column[i], a0[k * s.n + i], 1e-13 * scale);
    }
    for (u64 k = 0; k < s.nc; ++k) {
      quor::ApplyTallQ(a.data(), s.n, s.p, r.data(), c.data() + k * s.n);
      for (u64 i = 0; i < s.n; ++i) EXPECT_NEAR(c[k * s.n + i], c0[k * s.n + i], 1e-13 * scale);
    }
  }
}

TEST(TallQR, BothCompilationsGiveTheSameBits) {
  if (quor::ProcessorVectorIsa() != VectorIsa::kAvx2) GTEST_SKIP() << "no AVX2 on this processor";
  for (u64 n : {33ull, 250ull, 1003ull}) {
    const u64 p = n < 100 ? n : 41;
    SCOPED_TRACE(n);
    const Values a0 = Random(n * p, n), c0 = Random(2 * n, n + 1);
    Values a[2] = {a0, a0}, c[2] = {c0, c0}, r[2] = {Values(p * p), Values(p * p)};
    const VectorIsa isas[2] = {VectorIsa::kBaseline, VectorIsa::kAvx2};
    for (int k = 0; k < 2; ++k)
      quor::FactorTallQR(a[k].data(), n, p, r[k].data(), c[k].data(), 2, isas[k]);
    EXPECT_EQ(a[0], a[1]);
    EXPECT_EQ(r[0], r[1]);
    EXPECT_EQ(c[0], c[1]);
  }
}

TEST(TallQR, ZeroColumnsGetTheIdentity) {
  // Column 1 is a multiple of column 0, so it is zero below row 0 once column 0 is reflected;
  // column 3 is zero from the start.
  const u64 n = 9, p = 4;
  Values a0 = Random(n * p, 3);
  for (u64 i = 0; i < n; ++i) {
    a0[n + i] = -2 * a0[i];
    a0[3 * n + i] = 0;
  }
  Values a = a0, r(p * p, 0.0), c = Random(n, 4);
  const Values c0 = c;
  quor::FactorTallQR(a.data(), n, p, r.data(), c.data(), 1);
  EXPECT_NEAR(r[1 * p + 1], 0.0, 1e-15);
  EXPECT_EQ(r[3 * p + 3], 0.0);
  for (u64 j = 0; j < 3; ++j) EXPECT_EQ(r[3 * p + j], 0.0);
  quor::ApplyTallQ(a.data(), n, p, r.data(), c.data());
  for (u64 i = 0; i < n; ++i) EXPECT_NEAR(c[i], c0[i], 1e-14);
}

}  // namespace arrays_linear_algebra_tall_qr_test
