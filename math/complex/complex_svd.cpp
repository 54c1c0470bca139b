// Singular value decomposition of a complex matrix: the template of math/linear/bidiagonal_svd.h
// on the complex array kernels, run on a copy of the input.
#include <cmath>

#include "math/complex/complex_arrays.h"
#include "math/complex/complex_ops.h"
#include "math/linear/bidiagonal_svd.h"
#include "quor/complex.h"
#include "quor/complex_arrays.h"
#include "quor/console.h"
#include "quor/memory.h"

using namespace quor;

namespace {

// The complex entries' kernels of the one decomposition template.
struct ComplexKernels {
  using Scalar = Complex;
  static constexpr bool kHasPhases = true;
  static constexpr u32 kMaxSweeps = 100;

  static Complex Conj(Complex z) { return {z.re, -z.im}; }
  static bool IsZero(Complex z) { return cNormL1(z) == 0; }
  static real Abs(Complex z) { return cAbs(z); }
  static real& Re(Complex& z) { return z.re; }
  // The modulus a with the phase of w; 0 when w is 0.
  static Complex WithPhaseOf(real a, Complex w) {
    const real m = cAbs(w);
    return m == 0 ? Complex(0.0, 0.0) : (std::fabs(a) / m) * w;
  }
  static real Norm(u64 n, const Complex* x) { return CArrNorm(static_cast<u32>(n), x); }
  static Complex Dot(u64 n, const Complex* x, const Complex* y) {
    Complex d;
    CArrDotProduct(static_cast<u32>(n), x, y, d);
    return d;
  }
  static void AddScaled(u64 n, Complex t, const Complex* x, Complex* y) {
    CArrAdd(static_cast<u32>(n), x, y, t);
  }
  // By the conjugate phase of d and then its modulus: 1 / d would need |d|^2, which underflows
  // or overflows for moduli beyond about 1e+-154.
  static void DivideItems(u64 n, Complex* x, Complex d) {
    const real m = cAbs(d);
    const Complex unit = Conj(d) / m;
    for (u64 i = 0; i < n; ++i) x[i] = (x[i] * unit) / m;
  }
  static void ScaleItems(u64 n, Complex* x, Complex t) {
    CArrMulConst(static_cast<u32>(n), x, x, t);
  }
  static void Negate(u64 n, Complex* x) { ScaleItems(n, x, Complex(-1.0)); }
  static void Rotation(real& a, real& b, real& c, real& s) { rRotg(a, b, c, s); }
  static void RotatePair(u64 n, Complex* x, Complex* y, real c, real s) {
    CArrRot(static_cast<u32>(n), x, y, c, s);
  }
};

// The working blocks of one call, released on every path.
struct Workspace {
  Complex* copy = nullptr;
  Complex* e = nullptr;
  Complex* w = nullptr;
  ~Workspace() {
    CMatKill(reinterpret_cast<void**>(&copy));
    CArrKill(reinterpret_cast<void**>(&e));
    CArrKill(reinterpret_cast<void**>(&w));
  }
};

}  // namespace

extern "C" QUOR_API StatusCode CMatSVD(const Complex* x, u32 n, u32 p, Complex* u, Complex* s,
                                       Complex* v, u32 job) {
  if (!x || n == 0 || p == 0) return ZQ_MISSING_ARGUMENTS;
  if (!u || !s || !v) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  Workspace ws;
  const u64 rows = n, cols = p;
  ws.copy = CMatNewCopy(&status, x, rows, cols);
  if (status != ZQ_OK) return status;
  ws.e = CArrNew(&status, rows + 1 > cols ? rows + 1 : cols);
  if (status != ZQ_OK) return status;
  ws.w = CArrNew(&status, rows);
  if (status != ZQ_OK) return status;

  const bool converged =
      BidiagonalSvd<ComplexKernels>::Decompose(ws.copy, rows, cols, u, s, v, job, ws.e, ws.w);
  const u64 order = cols < rows + 1 ? cols : rows + 1;
  for (u64 i = 0; i < order; ++i) s[i].im = 0.0;
  if (!converged) {
    Cout(u"\n", u" Full SVD - Failure!\n", u"  The SVD could not be calculated.\n");
    return ZQ_SOLUTION_NOT_FOUND;
  }
  return ZQ_OK;
}
