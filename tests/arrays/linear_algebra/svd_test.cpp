#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "arrays/fixture_blocks.h"
#include "quor/arrays_svd.h"
#include "quor/status.h"

namespace arrays_linear_algebra_svd_test {

using quor_test::BlockOf;
using quor_test::FixtureBlock;
using quor_test::ReadFixtureBlocks;
using Matrix = std::vector<double>;  // column-major

constexpr double kTolerance = 1e-12;

// The largest |a(i, j) - b(i, j)|.
double MaxDifference(const Matrix& a, const Matrix& b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// The largest |(Q^T Q - I)(i, j)| over the first k columns of Q (rows x k or wider).
double OrthogonalityDefect(const Matrix& q, size_t rows, size_t k) {
  double d = 0;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) {
      double dot = 0;
      for (size_t r = 0; r < rows; ++r) dot += q[i * rows + r] * q[j * rows + r];
      d = std::max(d, std::fabs(dot - (i == j ? 1.0 : 0.0)));
    }
  return d;
}

// U (n x k) diag(s) (V^T) first k rows, V p x p, by plain sums.
Matrix Rebuild(const Matrix& u, const Matrix& s, const Matrix& v, size_t n, size_t p, size_t k) {
  Matrix a(n * p, 0.0);
  for (size_t j = 0; j < p; ++j)
    for (size_t i = 0; i < n; ++i)
      for (size_t l = 0; l < k; ++l) a[j * n + i] += u[l * n + i] * s[l] * v[l * p + j];
  return a;
}

const char* const kCases[] = {"square",    "tall",        "wide",           "row",      "column",
                              "rank3",     "hilbert8",    "hilbert12",      "repeated", "graded",
                              "scaled_up", "scaled_down", "wide_scaled_up", "diagonal", "zero"};

TEST(Svd, AgreesWithNumpyAndRebuildsTheMatrix) {
  const auto blocks = ReadFixtureBlocks("svd.txt");
  for (const char* name : kCases) {
    SCOPED_TRACE(name);
    const FixtureBlock& a = BlockOf(blocks, name);
    const FixtureBlock& reference = BlockOf(blocks, std::string(name) + "_s");
    const size_t n = a.rows, p = a.cols, k = std::min(n, p);
    ASSERT_EQ(reference.values.size(), k);
    const double largest = reference.values[0];
    const double tolerance = kTolerance * largest;
    for (unsigned job : {11u, 21u, 1u, 10u, 0u}) {
      SCOPED_TRACE("job " + std::to_string(job));
      const bool thin = job / 10 == 2, want_u = job / 10 != 0, want_v = job % 10 != 0;
      const size_t ncu = thin ? k : n;
      Matrix x = a.values, u(n * n, 7.0), v(p * p, 7.0);
      Matrix s(std::min(n + 1, p), 7.0);
      ASSERT_EQ(RMatSVD(x.data(), n, p, want_u ? u.data() : nullptr, s.data(),
                        want_v ? v.data() : nullptr, job),
                ZQ_OK);
      for (size_t i = 0; i < k; ++i) {
        EXPECT_NEAR(s[i], reference.values[i], tolerance) << "value " << i;
        EXPECT_GE(s[i], 0.0);
        if (i > 0) {
          EXPECT_LE(s[i], s[i - 1]);
        }
      }
      if (s.size() > k) {
        EXPECT_EQ(s[k], 0.0);
      }
      if (want_u) {
        EXPECT_LE(OrthogonalityDefect(u, n, ncu), kTolerance);
      }
      if (want_v) {
        EXPECT_LE(OrthogonalityDefect(v, p, p), kTolerance);
      }
      if (want_u && want_v) {
        EXPECT_LE(MaxDifference(Rebuild(u, s, v, n, p, k), a.values), tolerance);
      }
    }
  }
}

TEST(Svd, ThinFactorsRebuildTheMatrix) {
  const auto blocks = ReadFixtureBlocks("svd.txt");
  for (const char* name : {"tall", "square", "rank3", "graded"}) {
    SCOPED_TRACE(name);
    const FixtureBlock& a = BlockOf(blocks, name);
    const size_t n = a.rows, p = a.cols;
    Matrix x = a.values, u(n * p), s(p), v(p * p), back(n * p, 7.0);
    ASSERT_EQ(RMatThinSVD(x.data(), n, p, u.data(), s.data(), v.data()), ZQ_OK);
    ASSERT_EQ(RMatFromThinSVD(back.data(), n, p, u.data(), s.data(), v.data()), ZQ_OK);
    EXPECT_LE(MaxDifference(back, a.values), kTolerance * s[0]);
    std::fill(back.begin(), back.end(), 7.0);
    ASSERT_EQ(RMatFromSVD(back.data(), n, p, u.data(), s.data(), v.data()), ZQ_OK);
    EXPECT_LE(MaxDifference(back, a.values), kTolerance * s[0]);
  }
  // A wide matrix through the full factors.
  const FixtureBlock& a = BlockOf(blocks, "wide");
  const size_t n = a.rows, p = a.cols;
  Matrix x = a.values, u(n * n), s(n + 1), v(p * p), back(n * p);
  ASSERT_EQ(RMatSVD(x.data(), n, p, u.data(), s.data(), v.data(), 11), ZQ_OK);
  ASSERT_EQ(RMatFromSVD(back.data(), n, p, u.data(), s.data(), v.data()), ZQ_OK);
  EXPECT_LE(MaxDifference(back, a.values), kTolerance * s[0]);
}

TEST(Svd, SmallClosedForms) {
  double x = -3, u = 0, s = 0, v = 0;
  ASSERT_EQ(RMatSVD(&x, 1, 1, &u, &s, &v, 11), ZQ_OK);
  EXPECT_EQ(s, 3.0);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, -1.0);

  // diag(1, 5, 3): the values sorted, U and V the same permutation up to signs.
  Matrix d = {1, 0, 0, 0, 5, 0, 0, 0, 3}, uu(9), ss(3), vv(9);
  ASSERT_EQ(RMatSVD(d.data(), 3, 3, uu.data(), ss.data(), vv.data(), 11), ZQ_OK);
  EXPECT_EQ(ss, (Matrix{5, 3, 1}));
  const int rows_of_columns[] = {1, 2, 0};  // value 5 stands in row 1, 3 in row 2, 1 in row 0
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double expected = i == rows_of_columns[j] ? 1.0 : 0.0;
      EXPECT_EQ(std::fabs(uu[j * 3 + i]), expected);
      EXPECT_EQ(std::fabs(vv[j * 3 + i]), expected);
      EXPECT_EQ(uu[j * 3 + i] * vv[j * 3 + i], expected);  // same sign in both
    }

  // 2 x 3: three values, the last 0; the first two from the Gram matrix A A^T = [[2, 1], [1, 2]].
  Matrix w = {1, 0, 1, 1, 0, 1}, ws(3, 7.0);
  ASSERT_EQ(RMatSVD(w.data(), 2, 3, nullptr, ws.data(), nullptr, 0), ZQ_OK);
  EXPECT_NEAR(ws[0], std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(ws[1], 1.0, 1e-15);
  EXPECT_EQ(ws[2], 0.0);
}

TEST(Svd, StatusesComeBeforeAnyWork) {
  Matrix x = {1, 2, 3, 4}, keep = x, s(2), u(4), v(4);
  EXPECT_EQ(RMatSVD(nullptr, 2, 2, u.data(), s.data(), v.data(), 11), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RMatSVD(x.data(), 0, 2, u.data(), s.data(), v.data(), 11), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RMatSVD(x.data(), 2, 0, u.data(), s.data(), v.data(), 11), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RMatSVD(x.data(), 2, 2, u.data(), nullptr, v.data(), 11), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatSVD(x.data(), 2, 2, nullptr, s.data(), v.data(), 10), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatSVD(x.data(), 2, 2, u.data(), s.data(), nullptr, 1), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatSVD(x.data(), 2, 2, nullptr, s.data(), v.data(), 125), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(x, keep);
  // Only the last two digits count: 100 asks for nothing.
  EXPECT_EQ(RMatSVD(x.data(), 2, 2, nullptr, s.data(), nullptr, 100), ZQ_OK);
  EXPECT_NEAR(s[0] * s[1], 2.0, 1e-14);  // |det|
}

TEST(Svd, UndefinedItemsEndInTooManyIterations) {
  // No value converges on NaN: every sweep is counted and the decomposition stops.
  Matrix x = {1, 2, std::nan(""), 4, 5, 6, 7, 8, 9}, s(3), u(9), v(9);
  EXPECT_EQ(RMatSVD(x.data(), 3, 3, u.data(), s.data(), v.data(), 11), ZQ_TOO_MANY_ITERATIONS);
}

TEST(SolveBySvd, SquareSystemIsSolvedExactly) {
  const Matrix a = {4, 1, 2, -1, 3, 0, 2, 1, 5}, keep = a;
  const Matrix expected = {1, -2, 3};
  Matrix b(3, 0.0), x(3, 7.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i] += a[j * 3 + i] * expected[j];
  ASSERT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), b.data(), 3, 3, 0.0), ZQ_OK);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], expected[i], 1e-14) << i;
  EXPECT_EQ(a, keep);
}

TEST(SolveBySvd, EqualColumnsGiveTheMinimumNormSolution) {
  // A = [a a c]; b = 2 a + 3 c lies in the range, so the minimum-norm solution splits the weight
  // of a evenly: (1, 1, 3). Overdetermined: 5 rows.
  const Matrix col_a = {1, 2, 0, -1, 3}, col_c = {0, 1, 4, 2, -2};
  Matrix a, b(5);
  for (const Matrix* c : {&col_a, &col_a, &col_c}) a.insert(a.end(), c->begin(), c->end());
  for (int i = 0; i < 5; ++i) b[i] = 2 * col_a[i] + 3 * col_c[i];
  Matrix x(3);
  ASSERT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), b.data(), 5, 3, 1e-12), ZQ_OK);
  EXPECT_NEAR(x[0], 1.0, 1e-13);
  EXPECT_NEAR(x[1], 1.0, 1e-13);
  EXPECT_NEAR(x[2], 3.0, 1e-13);
}

TEST(SolveBySvd, TallSystemWithAZeroColumnOrAnUndefinedItem) {
  // A = [a 0 c] with 6 rows and b = 2 a - c: the zero column has no singular value above 0, so
  // the minimum-norm solution leaves it at 0 whatever the threshold.
  const Matrix col_a = {1, -1, 2, 0, 3, 1}, col_c = {2, 0, 1, 1, -1, 4};
  Matrix a(col_a), b(6);
  a.insert(a.end(), 6, 0.0);
  a.insert(a.end(), col_c.begin(), col_c.end());
  for (int i = 0; i < 6; ++i) b[i] = 2 * col_a[i] - col_c[i];
  for (const double threshold : {0.0, 1e-12}) {
    Matrix x(3, 7.0);
    ASSERT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), b.data(), 6, 3, threshold), ZQ_OK);
    EXPECT_NEAR(x[0], 2.0, 1e-14);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_NEAR(x[2], -1.0, 1e-14);
  }
  // An undefined item never converges, as in the decomposition itself.
  a[4] = std::nan("");
  Matrix x(3);
  EXPECT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), b.data(), 6, 3, 0.0),
            ZQ_TOO_MANY_ITERATIONS);
}

TEST(SolveBySvd, LeastSquaresLine) {
  // The least-squares line through (0, 1), (1, 2), (2, 2), (3, 4): slope 0.9, intercept 0.9
  // (normal equations in closed form).
  const Matrix a = {1, 1, 1, 1, 0, 1, 2, 3}, b = {1, 2, 2, 4};
  Matrix x(2);
  ASSERT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), b.data(), 4, 2, 0.0), ZQ_OK);
  EXPECT_NEAR(x[0], 0.9, 1e-14);
  EXPECT_NEAR(x[1], 0.9, 1e-14);
}

TEST(SolveBySvd, Statuses) {
  const Matrix a = {1, 0, 0, 1}, b = {1, 1};
  Matrix x(2);
  EXPECT_EQ(SolveLinearSystemBySVD(nullptr, x.data(), b.data(), 2, 2, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), nullptr, 2, 2, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SolveLinearSystemBySVD(a.data(), nullptr, b.data(), 2, 2, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SolveLinearSystemBySVD(a.data(), x.data(), b.data(), 0, 2, 0), ZQ_MISSING_ARGUMENTS);
  const Matrix u = {1, 0, 0, 1}, s = {1, 1}, v = {1, 0, 0, 1};
  EXPECT_EQ(RMatSVDBacksub(nullptr, s.data(), v.data(), 2, 2, b.data(), x.data()),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatSVDBacksub(u.data(), s.data(), v.data(), 2, 2, nullptr, x.data()),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatSVDBacksub(u.data(), s.data(), v.data(), 2, 2, b.data(), nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  Matrix out(4);
  EXPECT_EQ(RMatFromSVD(out.data(), 0, 2, u.data(), s.data(), v.data()), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RMatFromSVD(out.data(), 2, 2, nullptr, s.data(), v.data()), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RMatFromSVD(nullptr, 2, 2, u.data(), s.data(), v.data()), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatFromThinSVD(out.data(), 2, 2, u.data(), nullptr, v.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFromThinSVD(nullptr, 2, 2, u.data(), s.data(), v.data()), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SolveBySvd, BacksubstitutionSkipsZeroValues) {
  // U = I, s = (2, 0), V = I: t = (b0 / 2, 0); the second column of U is never read.
  const double nan = std::nan("");
  const Matrix u = {1, 0, nan, nan}, s = {2, 0}, v = {1, 0, 0, 1}, b = {4, 5};
  Matrix x(2, 7.0);
  ASSERT_EQ(RMatSVDBacksub(u.data(), s.data(), v.data(), 2, 2, b.data(), x.data()), ZQ_OK);
  EXPECT_EQ(x, (Matrix{2, 0}));
}

}  // namespace arrays_linear_algebra_svd_test
