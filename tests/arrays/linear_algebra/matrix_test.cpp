// Real matrices: special matrices against their definitions, products against plain loops on
// random data, rearrangements and running sums on small cases worked by hand, reductions
// against closed forms, and the statuses of missing or aliased blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays.h"
#include "quor/arrays_matrix.h"
#include "quor/memory.h"
#include "quor/status.h"

namespace arrays_linear_algebra_matrix_test {

using Matrix = std::vector<double>;

// The caller's generator moves on with each call, so successive matrices differ, while the fixed
// seeds in the tests make every run repeat the same data.
Matrix Random(size_t n, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> value(-10, 10);
  Matrix m(n);
  for (double& x : m) x = value(rng);
  return m;
}

// Item (i, j) of a column-major matrix of the given rows.
double At(const Matrix& m, size_t rows, size_t i, size_t j) { return m[j * rows + i]; }

// Every item of got within 1e-13 of the largest magnitude of expected.
void ExpectClose(const Matrix& got, const Matrix& expected) {
  // A failed ASSERT leaves only this helper, but that is enough to keep the loop below from
  // reading past the shorter vector.
  ASSERT_EQ(got.size(), expected.size());
  double scale = 0;
  // One scale serves all items, because cancellation can leave a small item with the rounding
  // error of large terms. With a largest magnitude of 100 each item may be off by 1e-11; if all
  // expected items are 0, only exact zeros pass.
  for (double x : expected) scale = std::max(scale, std::fabs(x));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-13 * scale) << i;
}

// The product of a (n x k) and b (k x p) by the textbook triple loop.
Matrix PlainProduct(const Matrix& a, const Matrix& b, size_t n, size_t k, size_t p) {
  Matrix c(n * p, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < p; ++j) {
      double s = 0;
      // The inner index l runs over the columns of a and the rows of b, so a is addressed with n
      // rows and b with k.
      for (size_t l = 0; l < k; ++l) s += At(a, n, i, l) * At(b, k, l, j);
      c[j * n + i] = s;
    }
  return c;
}

// The result has cols rows, so item (i, j) moves to index i * cols + j. For a 2 x 3 matrix stored
// as 1 2 3 4 5 6 this gives 1 3 5 2 4 6.
Matrix PlainTranspose(const Matrix& a, size_t rows, size_t cols) {
  Matrix t(a.size());
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j) t[i * cols + j] = At(a, rows, i, j);
  return t;
}

TEST(Matrix, IdentityAndVandermonde) {
  // The 7s make an item that the fill skips show up in the comparison.
  Matrix m(6, 7.0);
  ASSERT_EQ(RMatFillIdentity(m.data(), 2, 3), ZQ_OK);
  // Stored by columns: (1 0), (0 1) and a last column of zeros.
  EXPECT_EQ(m, (Matrix{1, 0, 0, 1, 0, 0}));
  Matrix square(4, 7.0);
  ASSERT_EQ(RMatFillIdentity(square.data(), 2, 0), ZQ_OK);  // cols 0: square
  EXPECT_EQ(square, (Matrix{1, 0, 0, 1}));
  Matrix tall(6, 7.0);
  ASSERT_EQ(RMatFillIdentity(tall.data(), 3, 2), ZQ_OK);
  EXPECT_EQ(tall, (Matrix{1, 0, 0, 0, 1, 0}));
  // Zero rows are an error, unlike zero columns, which ask for a square matrix.
  EXPECT_EQ(RMatFillIdentity(m.data(), 0, 3), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFillIdentity(nullptr, 2, 3), ZQ_MISSING_OUTPUT_BUFFER);

  const double x[] = {2, 3};
  Matrix v(6, 0.0);
  // Item (i, j) is x[i] to the power j, so each stored column holds one power of all the points.
  ASSERT_EQ(RMatFillVandermonde(v.data(), x, 2, 3), ZQ_OK);
  EXPECT_EQ(v, (Matrix{1, 1, 2, 3, 4, 9}));  // rows (1 2 4) and (1 3 9)
  Matrix v2(4, 0.0);
  // Here too 0 columns mean square: two points give the powers 0 and 1.
  ASSERT_EQ(RMatFillVandermonde(v2.data(), x, 2, 0), ZQ_OK);
  EXPECT_EQ(v2, (Matrix{1, 1, 2, 3}));
  EXPECT_EQ(RMatFillVandermonde(v.data(), nullptr, 2, 3), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFillVandermonde(v.data(), x, 0, 3), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFillVandermonde(nullptr, x, 2, 3), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Matrix, NewSpecialMatrices) {
  // 99 serves as a mark: it shows whether a call set the status or left it alone.
  u32 status = 99;
  real* id = RMatNewIdentity(&status, 3, 0);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(Matrix(id, id + 9), (Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  RMatKill(reinterpret_cast<void**>(&id));
  // The release takes the address of the pointer and sets it to null.
  EXPECT_EQ(id, nullptr);

  status = 99;
  EXPECT_EQ(RMatNewIdentity(&status, 0, 3), nullptr);
  EXPECT_EQ(status, 99u);  // rows 0: the status is left alone
  // The points are null as well, yet no status is set: the zero row count is decided first.
  EXPECT_EQ(RMatNewVandermonde(&status, nullptr, 0, 3), nullptr);
  EXPECT_EQ(status, 99u);

  // The powers of these points up to the third, such as 0.125, -8 and 27, are exact in binary, so
  // they can be compared without a tolerance.
  const double x[] = {0.5, -2, 3};
  real* v = RMatNewVandermonde(&status, x, 3, 4);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 4; ++j) EXPECT_EQ(v[j * 3 + i], std::pow(x[i], j));
  RMatKill(reinterpret_cast<void**>(&v));
  // A fill that fails releases the new matrix and passes its status on.
  EXPECT_EQ(RMatNewVandermonde(&status, nullptr, 3, 4), nullptr);
  EXPECT_EQ(status, ZQ_MISSING_INPUT);

  real* zeros = RMatNew0(&status, 2, 3);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(Matrix(zeros, zeros + 6), Matrix(6, 0.0));
  RMatKill(reinterpret_cast<void**>(&zeros));
  // rows * cols beyond 64 bits, or beyond the heap: refused before the heap is asked.
  EXPECT_EQ(RMatNew0(&status, 1ull << 33, 1ull << 33), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  // 2^61 items still fit in 64 bits, but at 8 bytes each they take 2^64 bytes, which again wraps
  // to 0.
  EXPECT_EQ(RMatNew0(&status, 1ull << 31, 1ull << 30), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  EXPECT_EQ(RMatNewIdentity(&status, 1ull << 31, 1ull << 30), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
}

TEST(Matrix, GramMatrixOfRandomVectors) {
  std::mt19937_64 rng(5);
  const size_t k = 4, n = 7;
  // Vector i starts at index i * n, its items lying next to each other.
  const Matrix vectors = Random(k * n, rng);  // the columns of an n x k matrix V
  Matrix expected(k * k);
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) {
      double s = 0;
      for (size_t l = 0; l < n; ++l) s += vectors[i * n + l] * vectors[j * n + l];
      // Item (i, j) is the scalar product of vectors i and j, that is V^T V, of size k x k.
      expected[j * k + i] = s;
    }
  u32 status;
  real* g = RMatNewGram(&status, k, n, vectors.data());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  // Copied so that the comparisons can use the helpers on vectors; the block itself is released
  // below.
  const Matrix got(g, g + k * k);
  ExpectClose(got, expected);
  // Compared without a tolerance: items (i, j) and (j, i) must agree to the last bit, not just
  // within rounding.
  EXPECT_EQ(got, PlainTranspose(got, k, k));  // exactly symmetric
  RMatKill(reinterpret_cast<void**>(&g));

  Matrix out(4);
  EXPECT_EQ(RMatFillGram(2, out.data(), 0, vectors.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFillGram(0, out.data(), 2, vectors.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFillGram(2, out.data(), 2, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatFillGram(2, nullptr, 2, vectors.data()), ZQ_MISSING_OUTPUT_BUFFER);
  // The new matrix is not handed out when its fill fails, and the status of the fill comes
  // through.
  EXPECT_EQ(RMatNewGram(&status, 2, 2, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_MISSING_INPUT);
}

TEST(Matrix, AppendAndRemoveRows) {
  const double src[] = {1, 2, 3, 4, 5, 6};  // 3 x 2: columns (1 2 3) and (4 5 6)
  // Growing from 3 to 5 rows moves every column after the first, since columns are stored one
  // after the other; the zeros follow each column instead of standing together at the end.
  real* grown = NewRMatAppendRows0(src, 3, 2, 2);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(Matrix(grown, grown + 10), (Matrix{1, 2, 3, 0, 0, 4, 5, 6, 0, 0}));
  RMatKill(reinterpret_cast<void**>(&grown));
  // Adding no rows still yields a separate block, which has to be released like any other.
  real* same = NewRMatAppendRows0(src, 3, 2, 0);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(Matrix(same, same + 6), Matrix(src, src + 6));
  RMatKill(reinterpret_cast<void**>(&same));

  // The last two rows go, leaving the first row (1 4).
  real* shrunk = NewRMatRemoveRows(src, 3, 2, 2);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(Matrix(shrunk, shrunk + 2), (Matrix{1, 4}));
  RMatKill(reinterpret_cast<void**>(&shrunk));

  EXPECT_EQ(NewRMatAppendRows0(nullptr, 3, 2, 1), nullptr);
  // 3 + (2^64 - 1) wraps to 2, fewer rows than the source has.
  EXPECT_EQ(NewRMatAppendRows0(src, 3, 2, ~0ull), nullptr);  // rows + k overflows
  // At least one row has to remain.
  EXPECT_EQ(NewRMatRemoveRows(src, 3, 2, 3), nullptr);       // k = rows
  EXPECT_EQ(NewRMatRemoveRows(src, 3, 2, 4), nullptr);
  EXPECT_EQ(NewRMatRemoveRows(src, 0, 2, 0), nullptr);
  EXPECT_EQ(NewRMatRemoveRows(src, 3, 0, 0), nullptr);
  EXPECT_EQ(NewRMatRemoveRows(nullptr, 3, 2, 1), nullptr);
  EXPECT_EQ(NewRMatFromAsciFile(), ZQ_NOT_IMPLEMENTED);
}

TEST(Matrix, CopyFillSumAndDifference) {
  const double a[] = {1, 2, 3, 4, 5, 6}, b[] = {0.5, -1, 2, 8, 0, 1};
  Matrix c(6);
  ASSERT_EQ(RMatSum(a, b, 2, 3, c.data()), ZQ_OK);
  EXPECT_EQ(c, (Matrix{1.5, 1, 5, 12, 5, 7}));
  // The same six items now read as 3 x 2: working item by item, the result depends on the shape
  // only through the number of items.
  ASSERT_EQ(RMatDiff(a, b, 3, 2, c.data()), ZQ_OK);
  EXPECT_EQ(c, (Matrix{0.5, 3, 1, -4, 5, 5}));
  Matrix in_place(a, a + 6);
  // The output may be the first operand, because each item depends only on the items at its own
  // position.
  ASSERT_EQ(RMatSum(in_place.data(), b, 2, 3, in_place.data()), ZQ_OK);
  EXPECT_EQ(in_place, (Matrix{1.5, 1, 5, 12, 5, 7}));

  ASSERT_EQ(RMatCopy(2, 3, a, c.data()), ZQ_OK);
  EXPECT_EQ(c, Matrix(a, a + 6));
  ASSERT_EQ(RMatFill(3, 2, c.data(), -2.5), ZQ_OK);
  EXPECT_EQ(c, Matrix(6, -2.5));
  ASSERT_EQ(RMatZero(2, 3, c.data()), ZQ_OK);
  EXPECT_EQ(c, Matrix(6, 0.0));

  // The calls run while the table is built, before the first comparison; a failure therefore names
  // the index of its case.
  struct Case {
    StatusCode got, expected;
  };
  // A matrix with no rows or no columns succeeds even with null pointers, so the size is checked
  // ahead of the blocks.
  const Case cases[] = {
      {RMatCopy(0, 3, nullptr, nullptr), ZQ_OK},
      {RMatCopy(2, 3, a, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatCopy(2, 3, nullptr, c.data()), ZQ_MISSING_INPUT},
      {RMatFill(2, 0, nullptr, 1), ZQ_OK},
      {RMatFill(2, 3, nullptr, 1), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatZero(2, 3, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatSum(nullptr, b, 2, 3, c.data()), ZQ_MISSING_INPUT},
      {RMatSum(a, nullptr, 2, 3, c.data()), ZQ_MISSING_INPUT},
      {RMatSum(a, b, 2, 3, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatDiff(nullptr, b, 2, 3, c.data()), ZQ_MISSING_INPUT},
      {RMatDiff(a, nullptr, 2, 3, c.data()), ZQ_MISSING_INPUT},
      {RMatDiff(a, b, 2, 3, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatSum(nullptr, nullptr, 0, 3, nullptr), ZQ_OK},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(Matrix, ProductsAgreeWithPlainLoops) {
  std::mt19937_64 rng(17);
  // Each shape is n, k, p. Among them are a single item, an inner size of 1 (a column times a
  // row), a plain scalar product with n = p = 1, and sizes that differ in all three directions,
  // where swapped dimensions would show.
  const size_t shapes[][3] = {{1, 1, 1}, {3, 4, 5}, {7, 1, 3}, {1, 6, 1}, {13, 9, 11}};
  for (const auto& shape : shapes) {
    const size_t n = shape[0], k = shape[1], p = shape[2];
    SCOPED_TRACE(testing::Message() << n << " x " << k << " x " << p);
    const Matrix a = Random(n * k, rng), b = Random(k * p, rng);
    const Matrix expected = PlainProduct(a, b, n, k, p);
    // The 99s must be replaced: a product that added to the old contents of c would fail.
    Matrix c(n * p, 99.0);
    ASSERT_EQ(RMatByMat(a.data(), b.data(), n, k, p, c.data()), ZQ_OK);
    ExpectClose(c, expected);
    // a . (b^T)^T: b handed over in its p x k transpose.
    const Matrix bt = PlainTranspose(b, k, p);
    Matrix ct(n * p, 99.0);
    ASSERT_EQ(RMatByMatT(a.data(), bt.data(), n, k, p, ct.data()), ZQ_OK);
    ExpectClose(ct, expected);
    // a . x for the first column of b.
    Matrix y(n, 99.0);
    // The first k items of b are its first column, so the result must be the first column of the
    // product, its first n items.
    ASSERT_EQ(RMatByRArr(a.data(), n, k, b.data(), y.data()), ZQ_OK);
    ExpectClose(y, Matrix(expected.begin(), expected.begin() + n));
  }
}

TEST(Matrix, SquareProductsInPlace) {
  std::mt19937_64 rng(23);
  const size_t rows = 5, cols = 3;
  const Matrix a = Random(rows * cols, rng);
  // A square factor keeps the 5 x 3 shape: it must be 5 x 5 from the left and 3 x 3 from the
  // right. That is why the result fits into the block of a.
  const Matrix left = Random(rows * rows, rng), right = Random(cols * cols, rng);
  Matrix l = a;
  ASSERT_EQ(RMatBySquareMatL(l.data(), rows, cols, left.data()), ZQ_OK);
  ExpectClose(l, PlainProduct(left, a, rows, rows, cols));
  Matrix r = a;
  ASSERT_EQ(RMatBySquareMatR(r.data(), rows, cols, right.data()), ZQ_OK);
  ExpectClose(r, PlainProduct(a, right, rows, cols, cols));

  // The square of a square matrix, the matrix given twice.
  const Matrix s = Random(16, rng);
  const Matrix square = PlainProduct(s, s, 4, 4, 4);
  // The factor shares its block with the result here, so the products must not read items of the
  // factor that they have already overwritten.
  Matrix sl = s, sr = s;
  ASSERT_EQ(RMatBySquareMatL(sl.data(), 4, 4, sl.data()), ZQ_OK);
  ExpectClose(sl, square);
  ASSERT_EQ(RMatBySquareMatR(sr.data(), 4, 4, sr.data()), ZQ_OK);
  ExpectClose(sr, square);

  // The exchange matrix swaps the two rows from the left and the two columns from the right.
  const double swap[] = {0, 1, 1, 0};
  Matrix two = {1, 2, 3, 4, 5, 6};  // 2 x 3: rows (1 3 5) and (2 4 6)
  // Each stored column (1 2), (3 4), (5 6) has its two items exchanged.
  ASSERT_EQ(RMatBySquareMatL(two.data(), 2, 3, swap), ZQ_OK);
  EXPECT_EQ(two, (Matrix{2, 1, 4, 3, 6, 5}));
  Matrix three = {1, 2, 3, 4, 5, 6};  // 3 x 2
  // The columns (1 2 3) and (4 5 6) change places as a whole.
  ASSERT_EQ(RMatBySquareMatR(three.data(), 3, 2, swap), ZQ_OK);
  EXPECT_EQ(three, (Matrix{4, 5, 6, 1, 2, 3}));

  EXPECT_EQ(RMatBySquareMatL(nullptr, 2, 2, swap), ZQ_MISSING_INPUT);
  // A null square factor gives ZQ_MISSING_OUTPUT_BUFFER and a null matrix ZQ_MISSING_INPUT, from
  // either side.
  EXPECT_EQ(RMatBySquareMatL(two.data(), 2, 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatBySquareMatR(nullptr, 2, 2, swap), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatBySquareMatR(two.data(), 2, 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  // Zero rows are nothing to do here, whereas RMatByMat reports a zero size as missing input.
  EXPECT_EQ(RMatBySquareMatL(two.data(), 0, 2, swap), ZQ_OK);
}

TEST(Matrix, DiagonalScaling) {
  const Matrix m = {1, 2, 3, 4};  // rows (1 3) and (2 4)
  const double d[] = {10, -1};
  Matrix l = m, r = m;
  // From the left, d[i] scales row i: the first row (1 3) becomes (10 30), the second (2 4)
  // becomes (-2 -4).
  ASSERT_EQ(RMatByDiagL(l.data(), 2, d), ZQ_OK);
  EXPECT_EQ(l, (Matrix{10, -2, 30, -4}));
  // From the right, d[j] scales column j, so the first column becomes (10 20) and the second (-3
  // -4).
  ASSERT_EQ(RMatByDiagR(r.data(), 2, d), ZQ_OK);
  EXPECT_EQ(r, (Matrix{10, 20, -3, -4}));
  EXPECT_EQ(RMatByDiagL(nullptr, 2, d), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatByDiagR(l.data(), 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Matrix, ProductStatuses) {
  const double a[] = {1, 2, 3, 4};
  double c[4];
  struct Case {
    StatusCode got, expected;
  };
  // A zero in any of the sizes is missing input, even when all the blocks are given.
  const Case cases[] = {
      {RMatByMat(a, a, 0, 2, 2, c), ZQ_MISSING_INPUT},
      {RMatByMat(a, a, 2, 0, 2, c), ZQ_MISSING_INPUT},
      {RMatByMat(a, a, 2, 2, 0, c), ZQ_MISSING_INPUT},
      {RMatByMat(nullptr, a, 2, 2, 2, c), ZQ_MISSING_INPUT},
      {RMatByMat(a, nullptr, 2, 2, 2, c), ZQ_MISSING_INPUT},
      {RMatByMat(a, a, 2, 2, 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatByMatT(a, nullptr, 2, 2, 2, c), ZQ_MISSING_INPUT},
      {RMatByMatT(a, a, 2, 2, 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
      {RMatByRArr(a, 0, 2, a, c), ZQ_MISSING_INPUT},
      {RMatByRArr(a, 2, 2, nullptr, c), ZQ_MISSING_INPUT},
      {RMatByRArr(nullptr, 2, 2, a, c), ZQ_MISSING_INPUT},
      {RMatByRArr(a, 2, 2, a, nullptr), ZQ_MISSING_OUTPUT_BUFFER},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

// A product written over one of its factors would read items it has already replaced.
TEST(Matrix, ProductIntoItsOwnFactorIsRefused) {
  Matrix a = {1, 2, 3, 4}, b = {5, 6, 7, 8};
  // Kept to show that the refusals come before anything is written.
  const Matrix before = a;
  EXPECT_EQ(RMatByMat(a.data(), b.data(), 2, 2, 2, a.data()), ZQ_ILLEGAL_ARGUMENT);
  // The output is the second factor this time, and in the last call it is the vector.
  EXPECT_EQ(RMatByMat(b.data(), a.data(), 2, 2, 2, a.data()), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RMatByMatT(a.data(), b.data(), 2, 2, 2, a.data()), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RMatByRArr(b.data(), 2, 2, a.data(), a.data()), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(a, before);
}

TEST(Matrix, TransposeInPlaceAndIntoAnother) {
  std::mt19937_64 rng(3);
  const Matrix a = Random(6, rng);  // 2 x 3
  Matrix t(6);
  ASSERT_EQ(RMatTranspose(a.data(), 2, 3, t.data()), ZQ_OK);
  EXPECT_EQ(t, PlainTranspose(a, 2, 3));
  Matrix same = a;
  // The block changes from 2 x 3 to 3 x 2, so this is more than swapping pairs across the
  // diagonal: item (0, 1) moves from index 2 to index 1, and item (1, 0) from 1 to 3.
  ASSERT_EQ(RMatTranspose(same.data(), 2, 3, same.data()), ZQ_OK);
  EXPECT_EQ(same, PlainTranspose(a, 2, 3));
  EXPECT_EQ(RMatTranspose(nullptr, 2, 3, t.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatTranspose(a.data(), 2, 3, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Matrix, ReversedColumnsAndRows) {
  const Matrix m = {1, 2, 3, 4, 5, 6};  // 2 x 3: columns (1 2), (3 4), (5 6)
  Matrix c(6), r(6);
  ASSERT_EQ(RMatReverseC(2, 3, m.data(), c.data()), ZQ_OK);
  EXPECT_EQ(c, (Matrix{5, 6, 3, 4, 1, 2}));
  // Reversing the rows turns each stored column around: (1 2) becomes (2 1).
  ASSERT_EQ(RMatReverseR(2, 3, m.data(), r.data()), ZQ_OK);
  EXPECT_EQ(r, (Matrix{2, 1, 4, 3, 6, 5}));
  Matrix in_place = m;
  ASSERT_EQ(RMatReverseC(3, 2, in_place.data(), in_place.data()), ZQ_OK);
  EXPECT_EQ(in_place, (Matrix{4, 5, 6, 1, 2, 3}));
  // Works on the result of the column reversal above. Both together reverse the whole storage, 1
  // ... 6 becoming 6 ... 1; with three rows the middle one stays in place.
  ASSERT_EQ(RMatReverseR(3, 2, in_place.data(), in_place.data()), ZQ_OK);
  EXPECT_EQ(in_place, (Matrix{6, 5, 4, 3, 2, 1}));
  // An empty matrix is missing input for the reversals.
  EXPECT_EQ(RMatReverseC(0, 2, m.data(), c.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatReverseR(2, 0, m.data(), c.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatReverseC(2, 3, nullptr, c.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatReverseR(2, 3, m.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Matrix, RunningSums) {
  const Matrix m = {1, 2, 3, 4};  // columns (1 2) and (3 4)
  Matrix c(4), r(4);
  // Sums run down each column and start afresh in the next: (1 2) gives (1 3) and (3 4) gives (3
  // 7).
  ASSERT_EQ(RMatRunningSumC(2, 2, m.data(), c.data()), ZQ_OK);
  EXPECT_EQ(c, (Matrix{1, 3, 3, 7}));
  // Sums run along the rows: (1 3) gives (1 4) and (2 4) gives (2 6), stored by columns as 1 2 4
  // 6.
  ASSERT_EQ(RMatRunningSumR(2, 2, m.data(), r.data()), ZQ_OK);
  EXPECT_EQ(r, (Matrix{1, 2, 4, 6}));
  Matrix wide = {1, 2, 3, 4, 5, 6};  // 2 x 3, summed along its rows in place
  // The rows (1 3 5) and (2 4 6) become (1 4 9) and (2 6 12). In place each sum needs the one
  // before it and the item not yet replaced.
  ASSERT_EQ(RMatRunningSumR(2, 3, wide.data(), wide.data()), ZQ_OK);
  EXPECT_EQ(wide, (Matrix{1, 2, 4, 6, 9, 12}));
  Matrix tall = {1, 2, 3, 4, 5, 6};  // 3 x 2, down its columns in place
  ASSERT_EQ(RMatRunningSumC(3, 2, tall.data(), tall.data()), ZQ_OK);
  EXPECT_EQ(tall, (Matrix{1, 3, 6, 4, 9, 15}));
  EXPECT_EQ(RMatRunningSumC(2, 2, nullptr, c.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatRunningSumC(2, 2, m.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RMatRunningSumR(2, 2, nullptr, r.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatRunningSumR(2, 2, m.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  // Unlike the reversals, the running sums accept an empty matrix.
  EXPECT_EQ(RMatRunningSumR(0, 2, m.data(), r.data()), ZQ_OK);
}

TEST(Matrix, Reductions) {
  const double m[] = {1, 2, 3, 4, 5, 6};  // 2 x 3: diagonal 1, 4
  EXPECT_EQ(RMatTrace(2, 3, m), 5.0);
  EXPECT_EQ(RMatTrace(3, 2, m), 1.0 + 5.0);  // 3 x 2: items (0,0) = 1 and (1,1) = 5
  // The reductions return their value directly and have no status, so NaN stands for an empty or
  // missing matrix.
  EXPECT_TRUE(std::isnan(RMatTrace(0, 3, m)));
  EXPECT_TRUE(std::isnan(RMatTrace(2, 3, nullptr)));
  // The power 0 makes each item count as 1, which gives the number of items.
  EXPECT_EQ(RMatSumOfPowersI(2, 3, m, 0), 6.0);
  EXPECT_EQ(RMatSumOfPowersI(2, 3, m, 2), 91.0);   // 1 + 4 + ... + 36
  EXPECT_EQ(RMatSumOfPowersI(3, 2, m, 3), 441.0);  // (6 * 7 / 2)^2
  EXPECT_TRUE(std::isnan(RMatSumOfPowersI(0, 3, m, 2)));
  EXPECT_TRUE(std::isnan(RMatSumOfPowersI(2, 3, nullptr, 2)));
  const double pythagoras[] = {3, 4};
  EXPECT_EQ(RMatNormL2(1, 2, pythagoras), 5.0);
  EXPECT_DOUBLE_EQ(RMatNormL2(2, 3, m), std::sqrt(91.0));
  EXPECT_TRUE(std::isnan(RMatNormL2(2, 0, m)));
}

TEST(Matrix, VandermondeDeterminant) {
  const double x[] = {1, 2, 4};
  // The factors are x_i - x_j for i < j: (1 - 2)(1 - 4)(2 - 4) = -6. Taking x_j - x_i instead
  // would turn the sign whenever the number of pairs is odd, as with these three.
  EXPECT_EQ(RMatVandermondeDeterminant(3, x), -6.0);
  const double twice[] = {1, 1};
  EXPECT_EQ(RMatVandermondeDeterminant(2, twice), 0.0);
  // Points 1 ... n: the product of (i - j) over i < j is (-1)^(n(n-1)/2) 1! 2! ... (n-1)!.
  const double five[] = {1, 2, 3, 4, 5};
  // Ten pairs make the sign positive: 1! 2! 3! 4! = 1 * 2 * 6 * 24 = 288.
  EXPECT_EQ(RMatVandermondeDeterminant(5, five), 288.0);
  const double six[] = {1, 2, 3, 4, 5, 6};
  // One more point multiplies by 5! = 120, and the fifteen pairs make the sign negative.
  EXPECT_EQ(RMatVandermondeDeterminant(6, six), -34560.0);
  // Points closer than one epsilon count as equal.
  const double close[] = {0.0, 3, 1e-16};
  // Multiplied out, the factors would give about 9e-16; the result is exactly 0 because 0 and
  // 1e-16 lie within one epsilon, about 2.2e-16. The two are not neighbours in the list, so each
  // pair has to be compared.
  EXPECT_EQ(RMatVandermondeDeterminant(3, close), 0.0);
  // A single point has no pairs, and the empty product is 1.
  EXPECT_EQ(RMatVandermondeDeterminant(1, x), 1.0);
  EXPECT_TRUE(std::isnan(RMatVandermondeDeterminant(0, x)));
  EXPECT_TRUE(std::isnan(RMatVandermondeDeterminant(3, nullptr)));
}

}  // namespace arrays_linear_algebra_matrix_test
