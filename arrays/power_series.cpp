// Arithmetic on truncated power series by their coefficient recurrences; the exponential forms
// carry the binomial coefficient C(k, j) in every product term.
#include <cmath>

#include "arrays/linear_algebra_kernels.h"
#include "quor/arrays_series.h"
#include "quor/special_factorials.h"
#include "quor/status.h"

using namespace quor;

namespace {

// The weight of a_j b_(k-j) in coefficient k: 1 for OGFs, C(k, j) for EGFs, formed
// incrementally along j.
struct Binomials {
  bool exponential;
  real c = 1;
  u64 k = 0;
  // Resets the running coefficient to C(row, 0) = 1, so it has to precede the first Next of each
  // row.
  void Start(u64 row) {
    k = row;
    c = 1;
  }
  // C(k, j) for j = 1, 2, ... in turn.
  real Next(u64 j) {
    if (!exponential) return 1;
    // C(k, j) comes from C(k, j - 1), so j must rise by one per call from 1. Row 4 gives 1 * 4 / 1
    // = 4, 4 * 3 / 2 = 6, 6 * 2 / 3 = 4 and 4 * 1 / 4 = 1. Multiplying before dividing keeps each
    // quotient whole as long as the product is exact.
    c = c * static_cast<real>(k - j + 1) / static_cast<real>(j);
    return c;
  }
};

// Runs op into a temporary when the output is one of the inputs, then copies.
template <class Op>
StatusCode IntoOutput(u64 n, const real* a, const real* b, real* out, Op op) {
  // Product and Quotient read low input coefficients again after writing the outputs of the same
  // index, so working directly in an input would feed results back into the sums.
  if (out != a && out != b) return op(out);
  u32 status = ZQ_OK;
  OwnedReals temp;
  if (!temp.Allocate(&status, n, 1)) return status;
  const StatusCode s = op(temp.get());
  // Copies only on success, so a refused operation leaves the shared input as it was.
  if (s == ZQ_OK)
    for (u64 i = 0; i < n; ++i) out[i] = temp.get()[i];
  return s;
}

// An empty series counts as missing input, which lets the recurrences read a[0] and b[0]
// unconditionally.
StatusCode Checked(u64 n, const real* a, const real* b, const real* out) {
  if (!a || !b || n == 0) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZQ_OK;
}

// c = a / b (a null a stands for the series 1).
StatusCode Quotient(bool egf, u64 n, const real* a, const real* b, real* c) {
  if (b[0] == 0) return ZQ_ILLEGAL_DATA;
  Binomials w{egf};
  for (u64 k = 0; k < n; ++k) {
    real s = a ? a[k] : (k == 0 ? 1.0 : 0.0);
    w.Start(k);
    // Solves a = b c for c_k; c[k - j] has an index below k and is already final. For 1 / (1 - x),
    // b = 1, -1, 0 gives 1, 1, 1 as an OGF; as an EGF the weight C(2, 1) = 2 makes it 1, 1, 2.
    for (u64 j = 1; j <= k; ++j) s -= w.Next(j) * b[j] * c[k - j];
    c[k] = s / b[0];
  }
  return ZQ_OK;
}

StatusCode Product(bool egf, u64 n, const real* a, const real* b, real* c) {
  Binomials w{egf};
  for (u64 k = 0; k < n; ++k) {
    // The j = 0 term stands outside the loop because its weight is 1 and Next starts at j = 1.
    real s = a[0] * b[k];
    w.Start(k);
    for (u64 j = 1; j <= k; ++j) s += w.Next(j) * a[j] * b[k - j];
    c[k] = s;
  }
  return ZQ_OK;
}

StatusCode Root(bool egf, u64 n, const real* a, real* b) {
  // Written as a negation so that NaN is refused too; zero is refused because b[0] divides every
  // later coefficient.
  if (!(a[0] > 0)) return ZQ_ILLEGAL_DATA;
  b[0] = std::sqrt(a[0]);
  Binomials w{egf};
  for (u64 k = 1; k < n; ++k) {
    real s = 0, middle = 0;
    w.Start(k);
    // The terms j and k - j are equal, weights included, so half of them are summed and doubled;
    // an even k has one unpaired middle term. For the OGF 1, 2, 1: b_1 = 2 / 2 = 1, then b_2 = (1
    // - 0 - 1) / 2 = 0.
    for (u64 j = 1; 2 * j <= k; ++j) {
      const real cw = w.Next(j);
      if (2 * j < k)
        s += cw * b[j] * b[k - j];
      else
        middle = cw * b[j] * b[j];
    }
    b[k] = (a[k] - 2 * s - middle) / (2 * b[0]);
  }
  return ZQ_OK;
}

StatusCode Reciprocal(bool egf, u64 n, const real* a, real* b) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  // With a single input, a is passed twice so that the overlap test compares out with it alone.
  return IntoOutput(n, a, a, b, [&](real* out) { return Quotient(egf, n, nullptr, a, out); });
}

StatusCode Divide(bool egf, u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  return IntoOutput(n, a, b, c, [&](real* out) { return Quotient(egf, n, a, b, out); });
}

StatusCode Multiply(bool egf, u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  return IntoOutput(n, a, b, c, [&](real* out) { return Product(egf, n, a, b, out); });
}

StatusCode SquareRoot(bool egf, u64 n, const real* a, real* b) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  return IntoOutput(n, a, a, b, [&](real* out) { return Root(egf, n, a, out); });
}

StatusCode Rescale(u64 n, const real* a, real* b, bool multiply) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  // Item k depends on a[k] alone, so b may be a, as the in-place entry points rely on. Multiplying
  // turns 1, 1, 1, 1 into 1, 1, 2, 6.
  for (u64 k = 0; k < n; ++k) b[k] = multiply ? rMulByFact(a[k], k) : rDivByFact(a[k], k);
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrOgf1Div(u64 n, const real* a, real* b) {
  return Reciprocal(false, n, a, b);
}
extern "C" QUOR_API StatusCode RArrEgf1Div(u64 n, const real* a, real* b) {
  return Reciprocal(true, n, a, b);
}
extern "C" QUOR_API StatusCode RArrOgfDiv(u64 n, const real* a, const real* b, real* c) {
  return Divide(false, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrEgfDiv(u64 n, const real* a, const real* b, real* c) {
  return Divide(true, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrOgfMul(u64 n, const real* a, const real* b, real* c) {
  return Multiply(false, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrEgfMul(u64 n, const real* a, const real* b, real* c) {
  return Multiply(true, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrEgfAdd(u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  // Sums need no binomial weights and no temporary, even when c is an input.
  for (u64 k = 0; k < n; ++k) c[k] = a[k] + b[k];
  return ZQ_OK;
}
extern "C" QUOR_API StatusCode RArrEgfSub(u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  for (u64 k = 0; k < n; ++k) c[k] = a[k] - b[k];
  return ZQ_OK;
}
extern "C" QUOR_API StatusCode RArrOgfSqrt(u64 n, const real* a, real* b) {
  return SquareRoot(false, n, a, b);
}
extern "C" QUOR_API StatusCode RArrEgfSqrt(u64 n, const real* a, real* b) {
  return SquareRoot(true, n, a, b);
}
extern "C" QUOR_API StatusCode RArrEgfOfOgf(u64 n, const real* a, real* b) {
  return Rescale(n, a, b, true);
}
extern "C" QUOR_API StatusCode RArrOgfOfEgf(u64 n, const real* a, real* b) {
  return Rescale(n, a, b, false);
}
extern "C" QUOR_API StatusCode RArrIpEgfOfOgf(u64 n, real* a) { return Rescale(n, a, a, true); }
extern "C" QUOR_API StatusCode RArrIpOgfOfEgf(u64 n, real* a) { return Rescale(n, a, a, false); }
