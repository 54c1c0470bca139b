/*
 * Checks matrix inversion, with optional right-hand sides, and the symmetric eigensolver, both as
 * a whole and as its two separate steps. Item (i, j) of a matrix with n rows is at j * n + i. The
 * routines overwrite their input, so the tests keep the original and multiply back: A X is held
 * against I, and A V against V scaled by the eigenvalues. Most tolerances grow with the size of
 * the matrix items or eigenvalues, because rounding errors do too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "arrays/fixture_blocks.h"
#include "quor/arrays_inversion.h"
#include "quor/status.h"

namespace arrays_linear_algebra_inversion_eigen_test {

using quor_test::BlockOf;
using quor_test::FixtureBlock;
using quor_test::ReadFixtureBlocks;
using Matrix = std::vector<double>;  // column-major

// The generator's sequence is fixed by the C++ standard but the distribution's is not, so a seed
// repeats the same matrix only within one standard library. Tests must not rely on particular
// items.
Matrix RandomMatrix(size_t n, size_t m, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> item(-1, 1);
  Matrix a(n * m);
  for (double& v : a) v = item(rng);
  return a;
}

// c = a (n x k) * b (k x m), by plain sums.
Matrix Multiply(const Matrix& a, const Matrix& b, size_t n, size_t k, size_t m) {
  // Starts from zeros because the loops accumulate; with i innermost they run down the columns,
  // which are contiguous.
  Matrix c(n * m, 0.0);
  for (size_t j = 0; j < m; ++j)
    for (size_t l = 0; l < k; ++l)
      for (size_t i = 0; i < n; ++i) c[j * n + i] += a[l * n + i] * b[j * k + l];
  return c;
}

// The largest row sum of |a(i, j)| of an n x m matrix.
double NormInf(const Matrix& a, size_t n, size_t m) {
  double largest = 0;
  for (size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (size_t j = 0; j < m; ++j) sum += std::fabs(a[j * n + i]);
    largest = std::max(largest, sum);
  }
  return largest;
}

Matrix Identity(size_t n) {
  Matrix a(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) a[i * n + i] = 1.0;
  return a;
}

TEST(Invert, RandomMatricesLeaveASmallResidual) {
  for (size_t n : {1, 2, 3, 5, 10, 20, 50, 100}) {
    SCOPED_TRACE(n);
    const Matrix a = RandomMatrix(n, n, static_cast<unsigned>(n));
    Matrix x = a;
    ASSERT_EQ(RMatInvert(x.data(), n, nullptr, 0), ZQ_OK);
    Matrix r = Multiply(a, x, n, n, n);
    for (size_t i = 0; i < n; ++i) r[i * n + i] -= 1.0;
    // The product of the two norms is the condition number of A, and the residual of a sound
    // inversion may grow with it. A fixed bound would reject a random matrix that happens to be
    // close to singular.
    EXPECT_LE(NormInf(r, n, n), 1e-12 * NormInf(a, n, n) * NormInf(x, n, n));
  }
}

TEST(Invert, RightHandSidesAreSolvedAlong) {
  const size_t n = 12, m = 3;
  const Matrix a = RandomMatrix(n, n, 7), b = RandomMatrix(n, m, 8);
  Matrix x = a, y = b;
  // One call replaces x by the inverse of A and y by the solution of A Y = B, hence the copies.
  ASSERT_EQ(RMatInvert(x.data(), n, y.data(), m), ZQ_OK);
  const Matrix ay = Multiply(a, y, n, n, m);
  for (size_t i = 0; i < n * m; ++i) EXPECT_NEAR(ay[i], b[i], 1e-12) << i;
  // With B = I both blocks end as the inverse.
  Matrix x2 = a, identity = Identity(n);
  ASSERT_EQ(RMatInvert(x2.data(), n, identity.data(), n), ZQ_OK);
  for (size_t i = 0; i < n * n; ++i) EXPECT_NEAR(identity[i], x2[i], 1e-12 * NormInf(x2, n, n));
}

TEST(Invert, ClosedForms) {
  // The zero in the first diagonal place forces a row or column exchange, as there is no pivot to
  // divide by. The matrix is its own inverse.
  Matrix swap = {0, 1, 1, 0};
  ASSERT_EQ(RMatInvert(swap.data(), 2, nullptr, 0), ZQ_OK);
  EXPECT_EQ(swap, (Matrix{0, 1, 1, 0}));
  Matrix a = {4, 2, 7, 6};  // [[4, 7], [2, 6]], determinant 10
  ASSERT_EQ(RMatInvert(a.data(), 2, nullptr, 0), ZQ_OK);
  // The inverse is [[6, -7], [-2, 4]] / 10, written here by columns.
  const Matrix inverse = {0.6, -0.2, -0.7, 0.4};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], inverse[i], 1e-15) << i;
  // The 4 x 4 Hilbert matrix has an integer inverse (condition number 1.6e4).
  Matrix h(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) h[j * 4 + i] = 1.0 / (i + j + 1);
  const Matrix h_inverse = {16,  -120,  240,  -140,  -120, 1200, -2700, 1680,
                            240, -2700, 6480, -4200, -140, 1680, -4200, 2800};
  ASSERT_EQ(RMatInvert(h.data(), 4, nullptr, 0), ZQ_OK);
  // One absolute bound, scaled by the largest item 6480, serves all items; it leaves room for the
  // digits lost to the condition number.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(h[i], h_inverse[i], 1e-11 * 6480) << i;
}

TEST(Invert, SingularAndUndefinedMatrices) {
  Matrix rank_one = {1, 2, 2, 4}, zero = {0, 0, 0, 0};
  Matrix undefined = {std::nan(""), std::nan(""), std::nan(""), std::nan("")};
  EXPECT_EQ(RMatInvert(rank_one.data(), 2, nullptr, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RMatInvert(zero.data(), 2, nullptr, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RMatInvert(undefined.data(), 2, nullptr, 0), ZQ_ILLEGAL_ARGUMENT);
  // Singular to rounding: the third row is the sum of the first two.
  Matrix near = {1, 0, 1, 0, 1, 1, 0.1, 0.7, 0.8};
  // In doubles 0.1 + 0.7 is not exactly 0.8, so elimination may leave a tiny pivot instead of 0. A
  // test for exact zero would let this matrix through.
  EXPECT_EQ(RMatInvert(near.data(), 3, nullptr, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RMatInvert(nullptr, 2, nullptr, 0), ZQ_MISSING_INPUT);
  // Size 0 counts as missing input here, whereas RMatDiagonalize calls it an illegal argument.
  EXPECT_EQ(RMatInvert(zero.data(), 0, nullptr, 0), ZQ_MISSING_INPUT);
}

// Checks A v_j = d_j v_j and V^T V = I against the original symmetric matrix a.
void ExpectEigenpairs(const Matrix& a, const Matrix& vectors, const Matrix& d, size_t n,
                      double scale) {
  const Matrix av = Multiply(a, vectors, n, n, n);
  double residual = 0, defect = 0;
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < n; ++i) {
      // Eigenvalue j belongs to column j of the vectors; no order among the eigenvalues is
      // assumed.
      residual = std::max(residual, std::fabs(av[j * n + i] - d[j] * vectors[j * n + i]));
      double dot = 0;
      for (size_t k = 0; k < n; ++k) dot += vectors[i * n + k] * vectors[j * n + k];
      defect = std::max(defect, std::fabs(dot - (i == j ? 1.0 : 0.0)));
    }
  // The residual carries the magnitude of A and needs the scale; the vectors have unit length, so
  // their defect does not.
  EXPECT_LE(residual, 1e-12 * scale);
  EXPECT_LE(defect, 1e-12);
}

TEST(SymmetricEigen, AgreesWithNumpy) {
  const auto blocks = ReadFixtureBlocks("symmetric_eigen.txt");
  for (const char* name :
       {"one", "random5", "random30", "repeated", "graded", "hilbert10", "scaled_up"}) {
    SCOPED_TRACE(name);
    const FixtureBlock& a = BlockOf(blocks, name);
    const FixtureBlock& reference = BlockOf(blocks, std::string(name) + "_d");
    const size_t n = a.rows;
    ASSERT_EQ(reference.values.size(), n);
    double scale = 0;
    // The largest absolute eigenvalue is the 2-norm of a symmetric matrix, which makes the bounds
    // fit graded and scaled-up inputs alike.
    for (double v : reference.values) scale = std::max(scale, std::fabs(v));
    // Only the lower part is read: the strict upper part holds garbage.
    Matrix x = a.values;
    // A NaN that was read would spread into the results and fail the checks below. Column 0 has
    // nothing above the diagonal, so j starts at 1.
    for (size_t j = 1; j < n; ++j)
      for (size_t i = 0; i < j; ++i) x[j * n + i] = std::nan("");
    Matrix d(n);
    ASSERT_EQ(RMatDiagonalize(x.data(), n, d.data()), ZQ_OK);
    ExpectEigenpairs(a.values, x, d, n, scale);
    // Sorting breaks the pairing of d[j] with column j, so it must come after the eigenpair check.
    // The reference values are stored in ascending order.
    std::sort(d.begin(), d.end());
    for (size_t i = 0; i < n; ++i) EXPECT_NEAR(d[i], reference.values[i], 1e-12 * scale) << i;
  }
}

TEST(SymmetricEigen, ClosedForms) {
  Matrix a = {2, 1, 1, 2}, d(2);
  ASSERT_EQ(RMatDiagonalize(a.data(), 2, d.data()), ZQ_OK);
  // The solver may return the two eigenvalues in either order, so first find the column that
  // belongs to 3.
  const size_t three = d[0] > d[1] ? 0 : 1, one = 1 - three;
  EXPECT_NEAR(d[three], 3.0, 1e-15);
  EXPECT_NEAR(d[one], 1.0, 1e-15);
  const double h = 1 / std::sqrt(2.0);
  // An eigenvector is fixed only up to its sign, so the test compares magnitudes and whether the
  // two items are equal or opposite.
  EXPECT_NEAR(std::fabs(a[three * 2]), h, 1e-15);
  EXPECT_NEAR(a[three * 2] - a[three * 2 + 1], 0.0, 1e-15);  // (1, 1) / sqrt 2
  EXPECT_NEAR(std::fabs(a[one * 2]), h, 1e-15);
  EXPECT_NEAR(a[one * 2] + a[one * 2 + 1], 0.0, 1e-15);  // (1, -1) / sqrt 2

  Matrix five = {5}, d1(1);
  ASSERT_EQ(RMatDiagonalize(five.data(), 1, d1.data()), ZQ_OK);
  EXPECT_EQ(d1[0], 5.0);
  EXPECT_EQ(five[0], 1.0);

  // A diagonal matrix: its diagonal and the unit vectors.
  Matrix diagonal = {3, 0, 0, 0, -1, 0, 0, 0, 7}, d3(3);
  ASSERT_EQ(RMatDiagonalize(diagonal.data(), 3, d3.data()), ZQ_OK);
  const double values[] = {3, -1, 7};
  for (int j = 0; j < 3; ++j) {
    // Finds the diagonal item that this eigenvalue came from. The three values differ, so the
    // match is unique, and row stays -1 when nothing matches exactly.
    int row = -1;
    for (int i = 0; i < 3; ++i)
      if (d3[j] == values[i]) row = i;
    ASSERT_GE(row, 0) << d3[j];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::fabs(diagonal[j * 3 + i]), i == row ? 1.0 : 0.0);
  }
}

TEST(SymmetricEigen, TheTwoStepsAlone) {
  // Q^T A Q is the tridiagonal matrix (d, e); the QL iteration then finds the eigenpairs.
  const size_t n = 6;
  Matrix a = RandomMatrix(n, n, 3);
  // Copies the lower part onto the upper one, because the product Q^T A Q below uses the full
  // matrix.
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < j; ++i) a[j * n + i] = a[i * n + j];
  Matrix q = a, d(n), e(n);
  ASSERT_EQ(RMatTriDiagonalize(q.data(), n, d.data(), e.data()), ZQ_OK);
  // e[i] couples rows i - 1 and i, so e[0] has no place in the matrix and must be 0.
  EXPECT_EQ(e[0], 0.0);
  Matrix qt(n * n);
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < n; ++i) qt[j * n + i] = q[i * n + j];
  const Matrix t = Multiply(qt, Multiply(a, q, n, n, n), n, n, n);
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < n; ++i) {
      // Items off the three diagonals stay 0. Both neighbours of the diagonal share one entry:
      // T(2, 1) and T(1, 2) are e[2].
      double expected = 0;
      if (i == j) expected = d[i];
      if (i == j + 1) expected = e[i];
      if (j == i + 1) expected = e[j];
      EXPECT_NEAR(t[j * n + i], expected, 1e-14 * NormInf(a, n, n)) << i << ", " << j;
    }
  // Takes q, d and e as the first step left them and turns the columns of q into eigenvectors of A
  // itself, not of the tridiagonal matrix. The check of T has to come first, since d is
  // overwritten here.
  ASSERT_EQ(RMatTriDiQL(q.data(), n, d.data(), e.data()), ZQ_OK);
  ExpectEigenpairs(a, q, d, n, NormInf(a, n, n));
}

TEST(SymmetricEigen, Statuses) {
  Matrix a = {1, 0, 0, 1}, d(2), e(2);
  EXPECT_EQ(RMatDiagonalize(a.data(), 0, d.data()), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RMatDiagonalize(nullptr, 2, d.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatDiagonalize(a.data(), 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatTriDiagonalize(nullptr, 2, d.data(), e.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatTriDiagonalize(a.data(), 2, d.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  // The diagonal is an input of this step, so a null d is missing input rather than a missing
  // output buffer.
  EXPECT_EQ(RMatTriDiQL(a.data(), 2, nullptr, e.data()), ZQ_MISSING_INPUT);
  // The iteration is capped: undefined items never converge.
  Matrix undefined = {std::nan(""), std::nan(""), std::nan(""), std::nan("")};
  EXPECT_EQ(RMatDiagonalize(undefined.data(), 2, d.data()), ZQ_INTERNAL_SYSTEM_ERROR);
}

}  // namespace arrays_linear_algebra_inversion_eigen_test
