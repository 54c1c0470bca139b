// Complex vectors and matrices: the kernels and products against plain loops over
// std::complex on random data, the storage and conversion statuses, the rotation generator
// against closed forms.
#include "math/complex/complex_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "quor/complex_arrays.h"
#include "quor/memory.h"
#include "quor/signal_arrays.h"

namespace quor_test {
namespace math_complex_complex_arrays_test {

using C = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The seed fixes the generator's sequence, so a failure repeats, and callers pass different seeds
// to get unrelated operands. C++ leaves open which of the two constructor arguments is drawn
// first, so no test may rely on a particular value.
std::vector<Complex> Random(size_t n, unsigned seed) {
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> d(-2.0, 2.0);
  std::vector<Complex> v(n);
  for (auto& z : v) z = Complex(d(g), d(g));
  return v;
}
C Std(Complex z) { return {z.re, z.im}; }

// The tolerance is absolute and applies to each part on its own. A tolerance of 0 asks for equal
// values, though -0.0 still equals 0.0, and a NaN in either operand fails.
void ExpectNear(Complex got, C want, double tol) {
  EXPECT_NEAR(got.re, want.real(), tol);
  EXPECT_NEAR(got.im, want.imag(), tol);
}

TEST(ComplexArrayStorage, AllocationCopyAndFill) {
  u32 st = 7;
  for (auto make : {CArrNew, CArrNew0}) {
    Complex* a = make(&st, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(st, ZQ_OK);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(a[i].re == 0 && a[i].im == 0);
    CArrKill(reinterpret_cast<void**>(&a));
    EXPECT_EQ(make(&st, 0), nullptr);
    EXPECT_EQ(st, ZQ_OK);
    // At 16 bytes an element, 2^60 elements need 2^64 bytes, which wraps to 0 in 64-bit
    // arithmetic. The size has to be checked before multiplying, or the request would look empty.
    EXPECT_EQ(make(&st, 1ull << 60), nullptr);
    EXPECT_EQ(st, ZQ_NO_MEMORY);
  }
  // Here the element count itself wraps: 2^32 * 2^32 = 2^64 becomes 0. That must not pass for the
  // empty matrix below, which also gives null but with ZQ_OK.
  EXPECT_EQ(CMatNew(&st, 1ull << 32, 1ull << 32), nullptr);
  EXPECT_EQ(st, ZQ_NO_MEMORY);
  EXPECT_EQ(CMatNew0(&st, 3, 0), nullptr);
  EXPECT_EQ(st, ZQ_OK);

  const auto src = Random(6, 1);
  Complex* m = CMatNewCopy(&st, src.data(), 2, 3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::memcmp(m, src.data(), 6 * sizeof(Complex)), 0);
  // A null source is no error for this call: the result is null and the status ZQ_OK, unlike
  // CArrNewFromSArr, which reports ZQ_MISSING_INPUT.
  EXPECT_EQ(CArrNewCopy(&st, 4, nullptr), nullptr);
  EXPECT_EQ(st, ZQ_OK);

  std::vector<Complex> dst(6);
  EXPECT_EQ(CMatCopy(src.data(), 3, 2, dst.data()), ZQ_OK);
  EXPECT_EQ(std::memcmp(dst.data(), src.data(), sizeof(Complex) * 6), 0);
  // The order of the checks shows here: a zero count succeeds before the pointers matter, and with
  // both pointers null the output is reported ahead of the input.
  EXPECT_EQ(CArrCopy(0, nullptr, nullptr), ZQ_OK);
  EXPECT_EQ(CArrCopy(2, nullptr, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CArrCopy(2, nullptr, dst.data()), ZQ_MISSING_INPUT);

  const Complex v(1.5, -2.5);
  EXPECT_EQ(CArrFill(6, m, v), ZQ_OK);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(m[i].re == 1.5 && m[i].im == -2.5);
  EXPECT_EQ(CArrFill(3, nullptr, v), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CArrZero(6, m), ZQ_OK);
  // Start 1 and stride 2 write indices 1, 3 and 5 of the six. The zeroing before it makes the
  // skipped even elements recognizable.
  EXPECT_EQ(CArrSkipFill(6, m, 1, 2, v), ZQ_OK);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i].re, i % 2 ? 1.5 : 0.0) << i;
  // Unlike CArrCopy, a zero count is an error status here, and a stride of 0, which would never
  // advance, is refused.
  EXPECT_EQ(CArrSkipFill(0, m, 1, 2, v), ZQ_MISSING_INPUT);
  EXPECT_EQ(CArrSkipFill(6, m, 0, 0, v), ZQ_ILLEGAL_ARGUMENT);
  CMatKill(reinterpret_cast<void**>(&m));
  EXPECT_EQ(m, nullptr);
}

// The split layout holds n real parts followed by n imaginary parts, so element i lies at s[i] and
// s[n + i], and 9 complex values take 18 reals.
TEST(ComplexArrayStorage, SplitLayoutRoundTripIsExact) {
  const auto src = Random(9, 2);
  u32 st = 7;
  real* s = SArrNewFromCArr(&st, 9, src.data());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(st, ZQ_OK);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(s[i], src[i].re);
    EXPECT_EQ(s[9 + i], src[i].im);
  }
  Complex* back = CArrNewFromSArr(&st, 9, s);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back, src.data(), 9 * sizeof(Complex)), 0);
  std::vector<Complex> again(9);
  EXPECT_EQ(CArrFillFromSArr(9, s, again.data()), ZQ_OK);
  EXPECT_EQ(std::memcmp(again.data(), src.data(), 9 * sizeof(Complex)), 0);
  EXPECT_EQ(CArrFillFromSArr(9, nullptr, again.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFillFromCArr(9, src.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrFillFromCArr(0, nullptr, nullptr), ZQ_OK);
  SArrKill(reinterpret_cast<void**>(&s));
  CArrKill(reinterpret_cast<void**>(&back));

  // A missing source still hands out the block, with ZQ_MISSING_INPUT.
  Complex* zeroed = CArrNewFromSArr(&st, 3, nullptr);
  EXPECT_EQ(st, ZQ_MISSING_INPUT);
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(zeroed[2].re, 0.0);
  CArrKill(reinterpret_cast<void**>(&zeroed));
  real* unset = SArrNewFromCArr(&st, 3, nullptr);
  EXPECT_EQ(st, ZQ_MISSING_INPUT);
  // Only the pointer is checked: the contents of this block are not asserted, whereas the complex
  // block above is expected to be zeroed.
  EXPECT_NE(unset, nullptr);
  SArrKill(reinterpret_cast<void**>(&unset));
}

TEST(ComplexArrayKernels, AgreeWithStdComplexLoops) {
  const u32 n = 37;
  const auto x = Random(n, 3), y0 = Random(n, 4);
  const Complex a(0.75, -1.25);
  const double tol = 1e-14;

  // y0 stays untouched as the reference, because CArrAdd accumulates into y.
  auto y = y0;
  ASSERT_EQ(CArrAdd(n, x.data(), y.data(), a), ZQ_OK);
  for (u32 i = 0; i < n; ++i) ExpectNear(y[i], Std(y0[i]) + Std(a) * Std(x[i]), tol);

  ASSERT_EQ(CArrMulConst(n, x.data(), y.data(), a), ZQ_OK);
  for (u32 i = 0; i < n; ++i) ExpectNear(y[i], Std(a) * Std(x[i]), tol);
  // Source and destination may be the same array, so each element's two parts must both be read
  // before either is written.
  y = x;
  ASSERT_EQ(CArrMulConst(n, y.data(), y.data(), a), ZQ_OK);
  for (u32 i = 0; i < n; ++i) ExpectNear(y[i], Std(a) * Std(x[i]), tol);

  ASSERT_EQ(CArrConjugate(n, x.data(), y.data()), ZQ_OK);
  for (u32 i = 0; i < n; ++i) ExpectNear(y[i], std::conj(Std(x[i])), 0);
  y = x;
  // A null output means conjugate in place, not a missing argument.
  ASSERT_EQ(CArrConjugate(n, y.data(), nullptr), ZQ_OK);
  for (u32 i = 0; i < n; ++i) ExpectNear(y[i], std::conj(Std(x[i])), 0);

  // The starting value must be overwritten, not added to. The first operand is the conjugated one,
  // as the loop below shows.
  Complex dot(9, 9);
  ASSERT_EQ(CArrDotProduct(n, x.data(), y0.data(), dot), ZQ_OK);
  C want = 0;
  double sq = 0;
  for (u32 i = 0; i < n; ++i) {
    want += std::conj(Std(x[i])) * Std(y0[i]);
    sq += std::norm(Std(x[i]));
  }
  ExpectNear(dot, want, 1e-13);
  EXPECT_NEAR(CArrNorm(n, x.data()), std::sqrt(sq), 1e-14 * std::sqrt(sq));

  // c^2 + s^2 = 0.36 + 0.64 = 1. Both new values depend on both old ones, so the expectations use
  // x and y0, not the already rotated p.
  auto p = x, q = y0;
  const double c = 0.6, s = -0.8;
  ASSERT_EQ(CArrRot(n, p.data(), q.data(), c, s), ZQ_OK);
  for (u32 i = 0; i < n; ++i) {
    ExpectNear(p[i], c * Std(x[i]) + s * Std(y0[i]), tol);
    ExpectNear(q[i], c * Std(y0[i]) - s * Std(x[i]), tol);
  }
  ASSERT_EQ(CArrSwap(n, p.data(), q.data()), ZQ_OK);
  ExpectNear(q[5], c * Std(x[5]) + s * Std(y0[5]), tol);
}

TEST(ComplexArrayKernels, SmallCasesAndStatuses) {
  // A zero factor must leave y as it was: a NaN part stays NaN and does not spread to the other
  // part.
  std::vector<Complex> y{{kNaN, 1}, {2, kNaN}};
  const std::vector<Complex> x{{1, 1}, {1, 1}};
  EXPECT_EQ(CArrAdd(2, x.data(), y.data(), Complex(0, 0)), ZQ_OK);
  EXPECT_TRUE(std::isnan(y[0].re) && y[0].im == 1 && y[1].re == 2);

  const Complex i1(0, 1);
  Complex dot;
  // conj(i) * i = 1, while a product without conjugation would give -1.
  EXPECT_EQ(CArrDotProduct(1, &i1, &i1, dot), ZQ_OK);
  EXPECT_TRUE(dot.re == 1 && dot.im == 0);
  dot = Complex(5, 5);
  // Even when the call reports an error, the result is reset to zero, so the old 5 + 5i does not
  // survive.
  EXPECT_EQ(CArrDotProduct(0, &i1, &i1, dot), ZQ_MISSING_INPUT);
  EXPECT_TRUE(dot.re == 0 && dot.im == 0);

  Complex p(1, 2), q(3, 4);
  // With c = 0 and s = 1, p takes the old q and q takes minus the old p.
  EXPECT_EQ(CArrRot(1, &p, &q, 0, 1), ZQ_OK);
  EXPECT_TRUE(p.re == 3 && p.im == 4 && q.re == -1 && q.im == -2);

  // Far beyond the range of squared moduli the norm still comes out.
  const std::vector<Complex> big{{3e200, 4e200}, {0, 0}};
  // 3e200 squared is 9e400, past the largest double near 1.8e308, and 3e-200 squared underflows to
  // 0, so a plain sum of squares gives infinity or 0. Dividing by the expected 5e200 makes the
  // tolerance relative.
  EXPECT_NEAR(CArrNorm(2, big.data()) / 5e200, 1.0, 1e-15);
  const std::vector<Complex> tiny{{3e-200, 0}, {0, 4e-200}};
  EXPECT_NEAR(CArrNorm(2, tiny.data()) / 5e-200, 1.0, 1e-15);
  EXPECT_EQ(CArrNorm(0, big.data()), 0.0);
  EXPECT_EQ(CArrNorm(3, nullptr), 0.0);

  // These kernels answer a zero count and a null pointer with the same status, unlike the storage
  // functions, which tell input from output and accept an empty copy.
  for (StatusCode st : {CArrAdd(0, x.data(), y.data(), p), CArrAdd(2, nullptr, y.data(), p),
                        CArrMulConst(2, x.data(), nullptr, p), CArrConjugate(0, x.data(), y.data()),
                        CArrConjugate(2, nullptr, y.data()), CArrRot(2, nullptr, y.data(), 1, 0),
                        CArrSwap(0, y.data(), y.data()), CArrSwap(2, y.data(), nullptr)})
    EXPECT_EQ(st, ZQ_MISSING_ARGUMENTS);
}

// Matrices are stored by columns: element (i, j) of a matrix with r rows lies at j * r + i. The
// three dimensions differ, so a mixed-up stride shows in the result.
TEST(ComplexMatrixOps, ProductsAgreeWithStdComplexLoops) {
  const u32 r = 5, k = 4, c = 3;
  const auto a = Random(r * k, 5), b = Random(k * c, 6), v = Random(k, 7), w = Random(r, 8);
  std::vector<Complex> out(r * c);
  ASSERT_EQ(CMatByMat(a.data(), b.data(), r, k, c, out.data()), ZQ_OK);
  for (u32 i = 0; i < r; ++i)
    for (u32 j = 0; j < c; ++j) {
      C sum = 0;
      for (u32 l = 0; l < k; ++l) sum += Std(a[l * r + i]) * Std(b[j * k + l]);
      ExpectNear(out[j * r + i], sum, 1e-14);
    }
  std::vector<Complex> mv(r), vm(k);
  ASSERT_EQ(CMatByCArr(a.data(), v.data(), r, k, mv.data()), ZQ_OK);
  for (u32 i = 0; i < r; ++i) {
    C sum = 0;
    for (u32 j = 0; j < k; ++j) sum += Std(a[j * r + i]) * Std(v[j]);
    ExpectNear(mv[i], sum, 1e-14);
  }
  // The row vector is not conjugated here, in contrast to CArrDotProduct.
  ASSERT_EQ(CArrByCMat(w.data(), a.data(), r, k, vm.data()), ZQ_OK);
  for (u32 j = 0; j < k; ++j) {
    C sum = 0;
    for (u32 i = 0; i < r; ++i) sum += Std(w[i]) * Std(a[j * r + i]);
    ExpectNear(vm[j], sum, 1e-14);
  }

  // By columns this is (1, 2), (3, 4). Ones from the left give the column sums 3 and 7, ones from
  // the right the row sums 4 and 6, so swapping the two products cannot go unnoticed.
  const std::vector<Complex> m2{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const std::vector<Complex> ones{{1, 0}, {1, 0}};
  std::vector<Complex> o2(2);
  ASSERT_EQ(CArrByCMat(ones.data(), m2.data(), 2, 2, o2.data()), ZQ_OK);
  EXPECT_TRUE(o2[0].re == 3 && o2[1].re == 7);
  ASSERT_EQ(CMatByCArr(m2.data(), ones.data(), 2, 2, o2.data()), ZQ_OK);
  EXPECT_TRUE(o2[0].re == 4 && o2[1].re == 6);

  EXPECT_EQ(CMatByMat(a.data(), b.data(), r, 0, c, out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(CMatByMat(a.data(), b.data(), r, k, c, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CMatByCArr(nullptr, v.data(), r, k, mv.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(CArrByCMat(w.data(), a.data(), r, k, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(ComplexMatrixOps, TransposeAndAdjoint) {
  const u32 r = 2, c = 3;
  const auto a = Random(r * c, 9);
  std::vector<Complex> t(r * c);
  ASSERT_EQ(CMatTranspose(a.data(), r, c, t.data()), ZQ_OK);
  for (u32 i = 0; i < r; ++i)
    for (u32 j = 0; j < c; ++j) ExpectNear(t[i * c + j], Std(a[j * r + i]), 0);
  // In place, a non-square matrix needs a real permutation: for 2 by 3 the stored order 0 1 2 3 4
  // 5 becomes 0 2 4 1 3 5. A single row, as below, keeps its order.
  auto in_place = a;
  ASSERT_EQ(CMatTranspose(in_place.data(), r, c, in_place.data()), ZQ_OK);
  EXPECT_EQ(std::memcmp(in_place.data(), t.data(), sizeof(Complex) * r * c), 0);
  auto row = a;
  ASSERT_EQ(CMatTranspose(row.data(), 1, 6, row.data()), ZQ_OK);
  EXPECT_EQ(std::memcmp(row.data(), a.data(), sizeof(Complex) * 6), 0);

  std::vector<Complex> h(r * c);
  ASSERT_EQ(CMatAdjoint(a.data(), r, c, h.data()), ZQ_OK);
  for (u32 i = 0; i < r; ++i)
    for (u32 j = 0; j < c; ++j) ExpectNear(h[i * c + j], std::conj(Std(a[j * r + i])), 0);
  // A null output selects the in-place adjoint, whereas CMatTranspose rejects it with
  // ZQ_MISSING_OUTPUT_BUFFER.
  auto hp = a;
  ASSERT_EQ(CMatAdjoint(hp.data(), r, c, nullptr), ZQ_OK);
  EXPECT_EQ(std::memcmp(hp.data(), h.data(), sizeof(Complex) * r * c), 0);
  // A 1 by 1 matrix has nothing to move but must still be conjugated.
  Complex one(1, 2);
  ASSERT_EQ(CMatAdjoint(&one, 1, 1, nullptr), ZQ_OK);
  EXPECT_TRUE(one.re == 1 && one.im == -2);

  EXPECT_EQ(CMatTranspose(nullptr, r, c, t.data()), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CMatTranspose(a.data(), 0, c, t.data()), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CMatTranspose(a.data(), r, c, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CMatAdjoint(a.data(), r, 0, h.data()), ZQ_MISSING_ARGUMENTS);
}

TEST(ComplexMatrixOps, RotationGenerator) {
  // r takes the sign of whichever of a and b is larger in modulus. z packs the rotation into one
  // number: s when |a| > |b|, otherwise 1 / c, or 1 when c is 0. For (3, -4), r = -5, c = -0.6, s
  // = 0.8 and z = -1 / 0.6. The 1e300 row would overflow if squared directly.
  struct Case {
    double a, b, r, c, s, z;
  } cases[] = {
      {3, 4, 5, 0.6, 0.8, 1 / 0.6},
      {0, 0, 0, 1, 0, 0},
      {4, 3, 5, 0.8, 0.6, 0.6},
      {-4, 3, -5, 0.8, -0.6, -0.6},
      {3, -4, -5, -0.6, 0.8, -1 / 0.6},
      {0, 2, 2, 0, 1, 1},
      {1e300, 1e300, std::sqrt(2.0) * 1e300, std::sqrt(0.5), std::sqrt(0.5), std::sqrt(2.0)},
  };
  for (const Case& t : cases) {
    double a = t.a, b = t.b, c = 9, s = 9;
    // The call works in place: a comes back as r and b as z, which is why the failure messages
    // print the inputs from t.
    quor::rRotg(a, b, c, s);
    // The tolerance scales with r, so the all-zero case must come out exactly.
    EXPECT_NEAR(a, t.r, 1e-15 * std::fabs(t.r)) << t.a << " " << t.b;
    EXPECT_NEAR(c, t.c, 1e-15) << t.a << " " << t.b;
    EXPECT_NEAR(s, t.s, 1e-15) << t.a << " " << t.b;
    EXPECT_NEAR(b, t.z, 1e-15 * std::max(1.0, std::fabs(t.z))) << t.a << " " << t.b;
  }
}

}  // namespace math_complex_complex_arrays_test
}  // namespace quor_test
