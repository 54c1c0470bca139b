/*
 * Checks the evaluators that pick an array operation by a numeric code. A table pairs codes with
 * reference loops, and one test runs RArrEval against it on two lengths and several constants,
 * comparing item by item for exact equality. Further tests cover rounding and clamping of counts,
 * refused codes, statuses, and the New forms, which hand back a block through a pointer they also
 * release and reset. The matrix tests apply the same codes down the columns and along the rows of
 * column-major data, where item (i, j) lies at j * rows + i.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "quor/arrays.h"
#include "quor/arrays_eval.h"
#include "quor/arrays_smoothing.h"
#include "quor/memory.h"
#include "quor/status.h"

namespace arrays_basics_array_eval_test {

using Items = std::vector<double>;

// The generator is seeded afresh in each call, so the same seed and count repeat the same items
// within a build. Values lie in [-2, 2), so both signs turn up for the operations that treat them
// differently.
Items RandomItems(unsigned seed, size_t n) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> v(-2, 2);
  Items x(n);
  for (double& e : x) e = v(rng);
  return x;
}

// What each code makes of src and the old dst, written as plain loops.
struct Expected {
  // Written as a plain number in the table, so the comparison also pins the numbering itself and
  // not just the EVAL_ names.
  u32 code;
  // The old dst is passed along because codes 22, 23, 24, 42 and 43 build on it or leave part of
  // it standing; the other loops ignore that argument.
  std::function<Items(const Items& src, const Items& dst, double c)> loop;
};

// Item i of src moved k places up, the vacated places filled by fill(edge item).
Items Shifted(const Items& src, long k, bool repeat) {
  // The length is signed because i - k goes below zero for an upward shift; with size_t it would
  // wrap to a huge index.
  const long n = static_cast<long>(src.size());
  Items out(src.size());
  for (long i = 0; i < n; ++i) {
    // With src {1, 2, 3} and k = 1 the result is {0, 1, 2}, or {1, 1, 2} with repeat; k = -1 with
    // repeat gives {2, 3, 3}. A shift by n or more leaves no valid source index, so the whole
    // result is fill.
    const long from = i - k;
    out[i] = from >= 0 && from < n ? src[from] : (repeat ? (k > 0 ? src[0] : src[n - 1]) : 0.0);
  }
  return out;
}

// The result has its own storage, so src stays intact for the next code that the caller tries.
Items Map(const Items& x, const std::function<double(double)>& f) {
  Items out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = f(x[i]);
  return out;
}

// Both arrays must have the same length, since the length of x alone bounds the reads from y.
Items Zip(const Items& x, const Items& y, const std::function<double(double, double)>& f) {
  Items out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = f(x[i], y[i]);
  return out;
}

// Codes 40 and 41 have no entry: 40 is compared in GaussianSmoothingByCode below and 41 in the
// noise test of elementwise_test.cpp. An operation given a new meaning must be changed here too,
// or the comparison fails.
std::vector<Expected> PlainLoops() {
  return {
      {1, [](const Items& s, const Items&, double) { return s; }},
      {2, [](const Items& s, const Items&, double c) { return Items(s.size(), c); }},
      {3, [](const Items& s, const Items&,
             double c) { return Map(s, [c](double x) { return x + c; }); }},
      {4, [](const Items& s, const Items&,
             double c) { return Map(s, [c](double x) { return x * c; }); }},
      {5, [](const Items& s, const Items&,
             double) { return Map(s, [](double x) { return std::fabs(x); }); }},
      {6, [](const Items& s, const Items&, double) { return Map(s, [](double x) { return -x; }); }},
      {7,
       [](const Items& s, const Items&, double) { return Map(s, [](double x) { return x * x; }); }},
      {8, [](const Items& s, const Items&,
             double) { return Map(s, [](double x) { return x * std::fabs(x); }); }},
      {9,
       [](const Items& s, const Items&, double) {
         // The sum is built strictly from the first item on. Floating-point addition depends on
         // its order, and the caller compares exactly, so another order of adding could fail by a
         // last digit.
         Items out(s.size());
         double sum = 0;
         for (size_t i = 0; i < s.size(); ++i) out[i] = sum += s[i];
         return out;
       }},
      {10, [](const Items& s, const Items&,
              double c) { return Map(s, [c](double x) { return std::min(x, c); }); }},
      {11, [](const Items& s, const Items&,
              double c) { return Map(s, [c](double x) { return x > c ? 0.0 : x - c; }); }},
      {12, [](const Items& s, const Items&,
              double c) { return Map(s, [c](double x) { return std::max(x, c); }); }},
      {13, [](const Items& s, const Items&,
              double c) { return Map(s, [c](double x) { return x < c ? 0.0 : x - c; }); }},
      {14, [](const Items& s, const Items&,
              double c) { return Map(s, [c](double x) { return std::clamp(x, -c, c); }); }},
      {15,
       [](const Items& s, const Items&, double c) {
         // Soft threshold: the magnitude shrinks by c, stops at 0, and the sign is put back. For c
         // = 0.3, -1 becomes -0.7 and 0.2 becomes 0. A negative c widens instead: for c = -1.4, -1
         // becomes -2.4.
         return Map(s, [c](double x) { return std::copysign(std::max(std::fabs(x) - c, 0.0), x); });
       }},
      {16, [](const Items& s, const Items&, double) { return Items(s.rbegin(), s.rend()); }},
      {17,
       [](const Items& s, const Items&, double) {
         // The lower half is rounded down: of 11 items the first 5 are kept and the other 6, the
         // middle one included, become 0.
         Items out(s.size(), 0.0);
         std::copy(s.begin(), s.begin() + s.size() / 2, out.begin());
         return out;
       }},
      {18,
       [](const Items& s, const Items&, double) {
         Items out = s;
         // For an odd length the middle item stays where it is: with 11 items half is 5 and upper
         // is 6, so item 0 trades with item 6 and item 5 is not touched.
         const size_t half = s.size() / 2, upper = (s.size() + 1) / 2;
         for (size_t i = 0; i < half; ++i) std::swap(out[i], out[i + upper]);
         return out;
       }},
      {19,
       [](const Items& s, const Items&, double c) {
         const long n = static_cast<long>(s.size()), k = std::lround(c);
         Items out(s.size());
         // The remainder in C++ takes the sign of the dividend, so n is added before the second
         // remainder. With n = 11 and c = -1.4, k is -1 and item 0 goes to (-1 + 11) % 11 = 10.
         for (long i = 0; i < n; ++i) out[((i + k) % n + n) % n] = s[i];
         return out;
       }},
      {20,
       [](const Items& s, const Items&, double c) { return Shifted(s, std::lround(c), false); }},
      {21, [](const Items& s, const Items&, double c) { return Shifted(s, std::lround(c), true); }},
      {22,
       [](const Items& s, const Items& d, double c) {
         // Needs c to round to 0 or more, because a negative count would wrap in the cast; the
         // caller skips negative constants for this code.
         const size_t k = static_cast<size_t>(std::lround(c));
         // The last k items have no partner k places on and keep their old dst value. With 11
         // items and c = 2.6, k is 3, so items 0 to 7 are written and 8 to 10 stay.
         Items out = d;
         for (size_t i = 0; i + k < s.size(); ++i) out[i] = s[i] - s[i + k];
         return out;
       }},
      {23, [](const Items& s, const Items& d,
              double c) { return Zip(s, d, [c](double x, double y) { return y + c * x; }); }},
      {24, [](const Items& s, const Items& d,
              double) { return Zip(s, d, [](double x, double y) { return y * x; }); }},
      {39,
       [](const Items& s, const Items&, double) {
         Items out = s;
         std::sort(out.begin(), out.end());
         return out;
       }},
      {42, [](const Items& s, const Items& d,
              double c) { return Zip(s, d, [c](double x, double y) { return y - c * x; }); }},
      {43, [](const Items& s, const Items& d,
              double) { return Zip(s, d, [](double x, double y) { return y / x; }); }},
  };
}

// The odd and the even length take both ways through the halving codes. As counts, the constants
// 0.3, 2.6 and -1.4 round to 0, 3 and -1, so rotations and shifts run with no move, a move up and
// a move down.
TEST(ArrayEval, CodesAgreeWithPlainLoops) {
  for (size_t n : {11u, 12u}) {
    const Items src = RandomItems(41, n), dst0 = RandomItems(42, n);
    for (double c : {0.3, 2.6, -1.4}) {
      for (const Expected& e : PlainLoops()) {
        // The plain loops of the self difference look ahead only, and a band needs c >= 0.
        if ((e.code == 22 || e.code == 14) && c < 0) continue;
        SCOPED_TRACE(testing::Message() << "code " << e.code << " n " << n << " c " << c);
        // Taken fresh for every code: the accumulating codes read dst, and a result left by the
        // code before would no longer match what the loop gets from dst0.
        Items dst = dst0;
        ASSERT_EQ(RArrEval(n, src.data(), dst.data(), e.code, c), ZQ_OK);
        const Items want = e.loop(src, dst0, c);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(dst[i], want[i]) << "item " << i;
      }
    }
  }
}

TEST(ArrayEval, ThePartsOwnCases) {
  const double src[] = {1, 2, 3, 4, 5};
  double dst[5];
  // Filling reads no input, so a null source is accepted here.
  ASSERT_EQ(RArrEval(5, nullptr, dst, EVAL_FILL, 7), ZQ_OK);
  for (double v : dst) EXPECT_EQ(v, 7.0);
  // Half away from zero: 1.5 rotates by 2, -1.4 by -1.
  ASSERT_EQ(RArrEval(5, src, dst, EVAL_ROTATE, 1.5), ZQ_OK);
  EXPECT_EQ(std::vector<double>(dst, dst + 5), (std::vector<double>{4, 5, 1, 2, 3}));
  ASSERT_EQ(RArrEval(5, src, dst, EVAL_ROTATE, -1.4), ZQ_OK);
  EXPECT_EQ(std::vector<double>(dst, dst + 5), (std::vector<double>{2, 3, 4, 5, 1}));
  // -2.5 rounds away from zero to -3, and on five items three places down is the same as two
  // places up, hence the result of the 1.5 case again.
  ASSERT_EQ(RArrEval(5, src, dst, EVAL_ROTATE, -2.5), ZQ_OK);
  EXPECT_EQ(std::vector<double>(dst, dst + 5), (std::vector<double>{4, 5, 1, 2, 3}));
  // Counts beyond 32 bits are clamped.
  ASSERT_EQ(RArrEval(5, src, dst, EVAL_SHIFT_ZERO, 1e30), ZQ_OK);
  for (double v : dst) EXPECT_EQ(v, 0.0);
  // Shifting down vacates places at the upper end, so the repeated edge item is the last one, 5;
  // at this distance it fills the whole array.
  ASSERT_EQ(RArrEval(5, src, dst, EVAL_SHIFT_REPEAT, -1e30), ZQ_OK);
  for (double v : dst) EXPECT_EQ(v, 5.0);
  double acc[] = {10, 10, 10, 10, 10};
  ASSERT_EQ(RArrEval(5, src, acc, EVAL_ADD_SCALED, 2), ZQ_OK);
  EXPECT_EQ(std::vector<double>(acc, acc + 5), (std::vector<double>{12, 14, 16, 18, 20}));
  // Takes back exactly what the step before added: 12 - 2 * 1 = 10 up to 20 - 2 * 5 = 10.
  ASSERT_EQ(RArrEval(5, src, acc, EVAL_SUB_SCALED, 2), ZQ_OK);
  for (double v : acc) EXPECT_EQ(v, 10.0);
  const double zeros[] = {0, 1, 0, 1, 0};
  // dst is divided by src, so the zeros are divisors. 10 / 0 must come out as NaN, not as the
  // infinity of plain floating-point division.
  ASSERT_EQ(RArrEval(5, zeros, acc, EVAL_DIV_INTO, 0), ZQ_OK);
  EXPECT_TRUE(std::isnan(acc[0]));
  EXPECT_EQ(acc[1], 10.0);
}

TEST(ArrayEval, CodesWithoutAnOperation) {
  const double src[] = {1, 2};
  double dst[] = {-5, -5};
  // 0 lies below the table, 25, 30 and 38 fall in the gap between codes 24 and 39, 44 comes right
  // after the last entry, and the rest probe large values up to the top of u32. The two checks on
  // dst show that a refused code writes nothing.
  for (u32 code : {0u, 25u, 30u, 38u, 44u, 1000u, ~0u}) {
    EXPECT_EQ(RArrEval(2, src, dst, code, 1), ZQ_NOT_IMPLEMENTED) << code;
    EXPECT_EQ(dst[0], -5.0);
    EXPECT_EQ(dst[1], -5.0);
  }
}

TEST(ArrayEval, StatusesOfTheSelectedOperation) {
  const double src[] = {1, 2};
  double dst[2];
  EXPECT_EQ(RArrEval(2, nullptr, dst, EVAL_COPY, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEval(2, src, nullptr, EVAL_COPY, 0), ZQ_MISSING_OUTPUT_BUFFER);
  // With filling, a source is never missing, so the output block is the one thing left to report.
  EXPECT_EQ(RArrEval(2, src, nullptr, EVAL_FILL, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrEval(2, nullptr, dst, EVAL_ABS, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEval(2, nullptr, dst, EVAL_CLIP_FIRST, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEval(2, nullptr, dst, EVAL_SORT, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEval(2, src, nullptr, EVAL_SELF_DIFF, 1), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(ArrayEval, NewResults) {
  const double src[] = {1, -2, 3};
  real* result = nullptr;
  // result must be null or a block the function may release before the call, since it is both read
  // and replaced.
  ASSERT_EQ(NewRArrEval(3, src, &result, EVAL_ABS, 0), ZQ_OK);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::vector<double>(result, result + 3), (std::vector<double>{1, 2, 3}));
  // The block already held is released first (the leak checker of the sanitizer build sees it
  // otherwise), and a failing code leaves the pointer null.
  EXPECT_EQ(NewRArrEval(3, src, &result, 26, 0), ZQ_NOT_IMPLEMENTED);
  EXPECT_EQ(result, nullptr);
  // The accumulating codes start from a zeroed block.
  ASSERT_EQ(NewRArrEval(3, src, &result, EVAL_SUB_SCALED, 2), ZQ_OK);
  // Each item is 0 - 2 * src: -2, 4 and -6. Any other start value in the new block would show
  // here.
  EXPECT_EQ(std::vector<double>(result, result + 3), (std::vector<double>{-2, 4, -6}));
  EXPECT_EQ(NewRArrEval(3, nullptr, &result, EVAL_COPY, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(result, nullptr);
  ASSERT_EQ(NewRArrEval(3, src, &result, EVAL_FILL, 1), ZQ_OK);
  // A count of zero succeeds but gives no block, and the block held from the fill is still let go;
  // callers must not take a good status as proof of a non-null result.
  EXPECT_EQ(NewRArrEval(0, src, &result, EVAL_COPY, 0), ZQ_OK);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(NewRArrEval(3, src, nullptr, EVAL_COPY, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

// Code 40 is the Gaussian smoother with width c.
TEST(ArrayEval, GaussianSmoothingByCode) {
  const Items src = RandomItems(5, 40);
  Items by_code(src.size()), direct(src.size());
  // The two results are compared for exact equality, so the code has to reach the same arithmetic
  // as the direct call with the same width.
  ASSERT_EQ(RArrEval(src.size(), src.data(), by_code.data(), EVAL_GAUSS_SMOOTH, 3.5), ZQ_OK);
  ASSERT_EQ(RArrGaussSmooth(src.size(), src.data(), direct.data(), 3.5), ZQ_OK);
  EXPECT_EQ(by_code, direct);
}

// A column-major rows x cols matrix, item (i, j) at j rows + i.
struct Matrix {
  // rows is also the distance in items between neighbours along a row.
  size_t rows, cols;
  Items items;
  // No bounds check: with 4 rows, (1, 2) is item 2 * 4 + 1 = 9, and a row index of 4 would
  // silently land in the next column.
  double& at(size_t i, size_t j) { return items[j * rows + i]; }
};

TEST(MatrixEval, ColumnsAndRowsAgreeWithPlainLoops) {
  const size_t rows = 4, cols = 3;
  const Items src = RandomItems(11, rows * cols);
  // Down the columns: the running sum restarts at every column; the reversal keeps columns.
  Matrix by_columns{rows, cols, Items(rows * cols)}, by_rows{rows, cols, Items(rows * cols)};
  for (size_t j = 0; j < cols; ++j) {
    double running = 0;
    for (size_t i = 0; i < rows; ++i) by_columns.at(i, j) = running += src[j * rows + i];
  }
  for (size_t i = 0; i < rows; ++i) {
    double running = 0;
    for (size_t j = 0; j < cols; ++j) by_rows.at(i, j) = running += src[j * rows + i];
  }
  // Sums of up to four items from [-2, 2) cannot reach -9, so an item left unwritten would be
  // noticed.
  Items dst(rows * cols, -9.0);
  ASSERT_EQ(RMatEvalC(rows, cols, src.data(), dst.data(), EVAL_RUNNING_SUM, 0), ZQ_OK);
  EXPECT_EQ(dst, by_columns.items);
  // dst still holds the column sums at this point; the row form must start over from src and not
  // add to them.
  ASSERT_EQ(RMatEvalR(rows, cols, src.data(), dst.data(), EVAL_RUNNING_SUM, 0), ZQ_OK);
  for (size_t k = 0; k < dst.size(); ++k) EXPECT_NEAR(dst[k], by_rows.items[k], 1e-15) << k;

  // Code 16 reverses the order of the rows both ways: along the rows it is the matrix
  // reversal of the rows, which reads every column backwards.
  Matrix reversed{rows, cols, Items(rows * cols)};
  // Item (i, j) takes the source item from row rows - 1 - i of the same column, so with 4 rows,
  // row 0 receives row 3.
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j) reversed.at(i, j) = src[j * rows + (rows - 1 - i)];
  ASSERT_EQ(RMatEvalC(rows, cols, src.data(), dst.data(), EVAL_REVERSE, 0), ZQ_OK);
  EXPECT_EQ(dst, reversed.items);
  ASSERT_EQ(RMatEvalR(rows, cols, src.data(), dst.data(), EVAL_REVERSE, 0), ZQ_OK);
  EXPECT_EQ(dst, reversed.items);

  // The item-wise codes give the same both ways.
  for (u32 code :
       std::vector<u32>{EVAL_ADD_CONST, EVAL_SQUARE, EVAL_CLIP_FIRST + 2, EVAL_ADD_SCALED}) {
    // Both blocks start from the same 1.0 because the scaled addition adds to what is there; with
    // different starts the two ways could not agree.
    Items c_way(rows * cols, 1.0), r_way(rows * cols, 1.0);
    ASSERT_EQ(RMatEvalC(rows, cols, src.data(), c_way.data(), code, 0.5), ZQ_OK) << code;
    ASSERT_EQ(RMatEvalR(rows, cols, src.data(), r_way.data(), code, 0.5), ZQ_OK) << code;
    EXPECT_EQ(c_way, r_way) << code;
  }
}

TEST(MatrixEval, StatusesAndCodesWithoutARowForm) {
  const Items src = RandomItems(3, 6);
  Items dst(6, -9.0);
  // Along rows, a code whose items depend on their neighbours has no meaning here.
  for (u32 code :
       std::vector<u32>{EVAL_ZERO_UPPER_HALF, EVAL_ROTATE, EVAL_SORT, EVAL_GAUSS_SMOOTH, 0}) {
    EXPECT_EQ(RMatEvalR(2, 3, src.data(), dst.data(), code, 1), ZQ_NOT_IMPLEMENTED) << code;
    // The fill value is still in place after every refused code, so the code is judged before any
    // item is written.
    EXPECT_EQ(dst, Items(6, -9.0)) << code;
  }
  // Down columns, the first failing column ends the walk with its status.
  EXPECT_EQ(RMatEvalC(2, 3, src.data(), dst.data(), 30, 1), ZQ_NOT_IMPLEMENTED);
  EXPECT_EQ(RMatEvalC(2, 3, nullptr, dst.data(), EVAL_COPY, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatEvalC(2, 3, src.data(), nullptr, EVAL_COPY, 0), ZQ_MISSING_OUTPUT_BUFFER);
  // Without columns there is nothing to walk, so not even the missing blocks are reported.
  EXPECT_EQ(RMatEvalC(2, 0, nullptr, nullptr, EVAL_COPY, 0), ZQ_OK);

  // New results: a block held before is released (the leak checker of the sanitizer build
  // would report it), a failure leaves the pointer null.
  real* result = nullptr;
  ASSERT_EQ(NewRMatEvalC(2, 3, src.data(), &result, EVAL_ABS, 0), ZQ_OK);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(result[k], std::fabs(src[k])) << k;
  ASSERT_EQ(NewRMatEvalR(2, 3, src.data(), &result, EVAL_RUNNING_SUM, 0), ZQ_OK);
  // In a 2 x 3 matrix, item 4 is row 0 of column 2, the end of row 0, whose items lie at 0, 2 and
  // 4.
  EXPECT_EQ(result[4], src[0] + src[2] + src[4]);
  EXPECT_EQ(NewRMatEvalR(2, 3, src.data(), &result, EVAL_SORT, 0), ZQ_NOT_IMPLEMENTED);
  EXPECT_EQ(result, nullptr);
  ASSERT_EQ(NewRMatEvalC(2, 3, src.data(), &result, EVAL_ADD_SCALED, 2), ZQ_OK);
  EXPECT_EQ(result[5], 2 * src[5]);  // from a zeroed block
  // The last call succeeded and left a block in result, which has to be given back here; the
  // earlier ones were released by the calls that followed them.
  RArrKill(reinterpret_cast<void**>(&result));
}

}  // namespace arrays_basics_array_eval_test
