// The complex singular value decomposition: singular values against numpy
// (tests/fixtures/complex/svd.txt, gen_svd.py) for every job code, U S V^H against the input,
// the columns of U and V orthonormal, the factors not asked for untouched, the same matrices
// scaled near the ends of the range, closed forms for 1 x 1 and zero matrices, and the statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "quor/complex_arrays.h"
#include "quor/status.h"

namespace quor_test {
namespace math_complex_complex_svd_test {

using C = std::complex<double>;

struct SvdCase {
  std::string name;
  u32 n = 0, p = 0;
  std::vector<Complex> x;
  std::vector<double> s;  // numpy's, non-increasing
};

std::vector<SvdCase> ReadCases() {
  std::vector<SvdCase> cases;
  std::ifstream in(std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/complex/svd.txt");
  EXPECT_TRUE(in.good()) << "svd.txt cannot be read";
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    SvdCase c;
    row >> c.name >> c.n >> c.p;
    c.x.resize(static_cast<size_t>(c.n) * c.p);
    for (Complex& z : c.x) row >> z.re >> z.im;
    c.s.resize(std::min(c.n, c.p));
    for (double& v : c.s) row >> v;
    EXPECT_FALSE(row.fail()) << line.substr(0, 40);
    cases.push_back(c);
  }
  EXPECT_FALSE(cases.empty());
  return cases;
}

C Std(Complex z) { return {z.re, z.im}; }
const Complex kSentinel(-7.25, 3.5);

// The result of one call, the blocks filled with a sentinel before it.
struct Result {
  u32 status;
  std::vector<Complex> u, s, v;
};

Result Decompose(const SvdCase& c, u32 job) {
  Result r;
  r.u.assign(static_cast<size_t>(c.n) * c.n, kSentinel);
  r.s.assign(std::min(c.n + 1, c.p), kSentinel);
  r.v.assign(static_cast<size_t>(c.p) * c.p, kSentinel);
  r.status = CMatSVD(c.x.data(), c.n, c.p, r.u.data(), r.s.data(), r.v.data(), job);
  return r;
}

bool Untouched(const std::vector<Complex>& b, size_t from) {
  for (size_t i = from; i < b.size(); ++i)
    if (!(b[i].re == kSentinel.re && b[i].im == kSentinel.im)) return false;
  return true;
}

// max |(A^H A)(i, j) - delta_ij| over the first k columns of A (rows x ...).
double OrthogonalityResidual(const std::vector<Complex>& a, u32 rows, u32 k) {
  double worst = 0;
  for (u32 i = 0; i < k; ++i)
    for (u32 j = 0; j < k; ++j) {
      C d = 0;
      for (u32 r = 0; r < rows; ++r)
        d += std::conj(Std(a[size_t(i) * rows + r])) * Std(a[size_t(j) * rows + r]);
      worst = std::max(worst, std::abs(d - C(i == j ? 1.0 : 0.0)));
    }
  return worst;
}

// max |(U S V^H)(i, j) - X(i, j)| over the first min(n, p) columns of U and V.
double ReconstructionError(const SvdCase& c, const Result& r) {
  const u32 k = std::min(c.n, c.p);
  double worst = 0;
  for (u32 i = 0; i < c.n; ++i)
    for (u32 j = 0; j < c.p; ++j) {
      C a = 0;
      for (u32 l = 0; l < k; ++l)
        a += Std(r.u[size_t(l) * c.n + i]) * r.s[l].re * std::conj(Std(r.v[size_t(l) * c.p + j]));
      worst = std::max(worst, std::abs(a - Std(c.x[size_t(j) * c.n + i])));
    }
  return worst;
}

TEST(ComplexSvd, SingularValuesFactorsAndResidualsForEveryJob) {
  const u32 jobs[] = {0, 1, 10, 11, 20, 21, 111, 321};
  for (const SvdCase& c : ReadCases()) {
    const u32 k = std::min(c.n, c.p);
    const double smax = c.s.empty() ? 0 : c.s[0];
    const double tol = 1e-12 * std::max(smax, 1.0);
    for (u32 job : jobs) {
      SCOPED_TRACE(c.name + " job " + std::to_string(job));
      const Result r = Decompose(c, job);
      ASSERT_EQ(r.status, ZQ_OK);
      for (u32 i = 0; i < k; ++i) {
        EXPECT_NEAR(r.s[i].re, c.s[i], tol) << i;
        EXPECT_EQ(r.s[i].im, 0.0);
        if (i > 0) {
          EXPECT_LE(r.s[i].re, r.s[i - 1].re);
        }
      }
      if (c.n < c.p) {
        EXPECT_EQ(r.s[c.n].re, 0.0);
      }
      const u32 u_digit = job % 100 / 10;
      const bool want_u = u_digit != 0, want_v = job % 10 != 0;
      const u32 ncu = u_digit == 1 ? c.n : k;
      if (want_u) {
        EXPECT_LT(OrthogonalityResidual(r.u, c.n, ncu), 1e-13 * c.n);
        EXPECT_TRUE(Untouched(r.u, size_t(ncu) * c.n));
      } else {
        EXPECT_TRUE(Untouched(r.u, 0));
      }
      if (want_v) {
        EXPECT_LT(OrthogonalityResidual(r.v, c.p, c.p), 1e-13 * c.p);
      } else {
        EXPECT_TRUE(Untouched(r.v, 0));
      }
      // X = U S V^H, or, with one factor alone, |X^H u_i| = s_i and |X v_i| = s_i.
      double worst = 0;
      if (want_u && want_v) {
        worst = ReconstructionError(c, r);
      } else if (want_u) {
        for (u32 l = 0; l < k; ++l) {
          double norm2 = 0;
          for (u32 j = 0; j < c.p; ++j) {
            C a = 0;
            for (u32 i = 0; i < c.n; ++i)
              a += std::conj(Std(c.x[size_t(j) * c.n + i])) * Std(r.u[size_t(l) * c.n + i]);
            norm2 += std::norm(a);
          }
          worst = std::max(worst, std::fabs(std::sqrt(norm2) - c.s[l]));
        }
      } else if (want_v) {
        for (u32 l = 0; l < k; ++l) {
          double norm2 = 0;
          for (u32 i = 0; i < c.n; ++i) {
            C a = 0;
            for (u32 j = 0; j < c.p; ++j)
              a += Std(c.x[size_t(j) * c.n + i]) * Std(r.v[size_t(l) * c.p + j]);
            norm2 += std::norm(a);
          }
          worst = std::max(worst, std::fabs(std::sqrt(norm2) - c.s[l]));
        }
      }
      EXPECT_LT(worst, tol);
    }
  }
}

// Scaled by powers of two (exact, so the values scale exactly too) to where the squared modulus
// of an entry underflows or overflows: every value and both factors must still come out.
TEST(ComplexSvd, MatricesNearTheEndsOfTheRangeKeepTheirValuesAndFactors) {
  for (const double scale : {std::ldexp(1.0, -560), std::ldexp(1.0, 560)}) {
    for (SvdCase c : ReadCases()) {
      SCOPED_TRACE(c.name + " scale " + std::to_string(std::log2(scale)));
      for (Complex& z : c.x) z = Complex(z.re * scale, z.im * scale);
      const u32 k = std::min(c.n, c.p);
      const double tol = 1e-12 * std::max(c.s.empty() ? 0 : c.s[0], 1.0) * scale;
      const Result r = Decompose(c, 11);
      ASSERT_EQ(r.status, ZQ_OK);
      for (u32 i = 0; i < k; ++i) EXPECT_NEAR(r.s[i].re, c.s[i] * scale, tol) << i;
      EXPECT_LT(OrthogonalityResidual(r.u, c.n, c.n), 1e-13 * c.n);
      EXPECT_LT(OrthogonalityResidual(r.v, c.p, c.p), 1e-13 * c.p);
      EXPECT_LT(ReconstructionError(c, r), tol);
    }
  }
}

// A wide matrix has one value more than U has columns; a NaN, which no test of zero catches, must
// not carry the phase step into the column after U.
TEST(ComplexSvd, AWideMatrixWithANaNWritesNothingPastU) {
  const u32 n = 2, p = 3;
  std::vector<Complex> x(n * p, Complex(1.0, -1.0));
  x[3] = Complex(std::numeric_limits<double>::quiet_NaN(), 0.0);
  std::vector<Complex> u(n * (n + 1), kSentinel), s(n + 1), v(p * p);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CMatSVD(x.data(), n, p, u.data(), s.data(), v.data(), 11), ZQ_SOLUTION_NOT_FOUND);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Untouched(u, n * n));
}

TEST(ComplexSvd, OneByOneAndZeroMatricesHaveClosedForms) {
  const Complex z(3.0, -4.0);
  Complex u, s, v;
  ASSERT_EQ(CMatSVD(&z, 1, 1, &u, &s, &v, 11), ZQ_OK);
  EXPECT_NEAR(s.re, 5.0, 1e-15);
  EXPECT_EQ(s.im, 0.0);
  EXPECT_NEAR(u.re, 0.6, 1e-15);
  EXPECT_NEAR(u.im, -0.8, 1e-15);
  EXPECT_NEAR(v.re, 1.0, 1e-15);
  EXPECT_NEAR(v.im, 0.0, 1e-15);

  const u32 n = 4, p = 3;
  std::vector<Complex> x(n * p, Complex(0.0, 0.0)), uu(n * n), ss(p), vv(p * p);
  ASSERT_EQ(CMatSVD(x.data(), n, p, uu.data(), ss.data(), vv.data(), 11), ZQ_OK);
  for (u32 i = 0; i < p; ++i) EXPECT_EQ(ss[i].re, 0.0);
  for (u32 j = 0; j < n; ++j)
    for (u32 i = 0; i < n; ++i) {
      EXPECT_EQ(uu[j * n + i].re, i == j ? 1.0 : 0.0);
      EXPECT_EQ(uu[j * n + i].im, 0.0);
    }
  for (u32 j = 0; j < p; ++j)
    for (u32 i = 0; i < p; ++i) EXPECT_EQ(vv[j * p + i].re, i == j ? 1.0 : 0.0);
}

TEST(ComplexSvd, InputStaysUnchanged) {
  const SvdCase c = ReadCases().front();
  std::vector<Complex> copy = c.x;
  std::vector<Complex> u(c.n * c.n), s(std::min(c.n + 1, c.p)), v(c.p * c.p);
  ASSERT_EQ(CMatSVD(copy.data(), c.n, c.p, u.data(), s.data(), v.data(), 11), ZQ_OK);
  for (size_t i = 0; i < copy.size(); ++i) {
    EXPECT_EQ(copy[i].re, c.x[i].re);
    EXPECT_EQ(copy[i].im, c.x[i].im);
  }
}

TEST(ComplexSvd, MissingArgumentsAndNonConvergence) {
  Complex x[4] = {Complex(1.0, 0.0), Complex(2.0, 0.0), Complex(3.0, 1.0), Complex(0.0, 4.0)};
  Complex u[4], s[2], v[4];
  EXPECT_EQ(CMatSVD(nullptr, 2, 2, u, s, v, 11), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CMatSVD(x, 0, 2, u, s, v, 11), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CMatSVD(x, 2, 0, u, s, v, 11), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CMatSVD(x, 2, 2, nullptr, s, v, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CMatSVD(x, 2, 2, u, nullptr, v, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CMatSVD(x, 2, 2, u, s, nullptr, 0), ZQ_MISSING_OUTPUT_BUFFER);
  // A NaN keeps every convergence test false: the sweeps run out and the call says so rather
  // than answering a partial result as a success.
  x[1] = Complex(std::numeric_limits<double>::quiet_NaN(), 0.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CMatSVD(x, 2, 2, u, s, v, 11), ZQ_SOLUTION_NOT_FOUND);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("SVD"), std::string::npos) << out;
}

}  // namespace math_complex_complex_svd_test
}  // namespace quor_test
