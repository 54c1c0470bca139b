// The Bayesian DOSY transform. The decays of every trial coefficient are formed once, and the
// points are taken in blocks that stay in cache while every coefficient runs over them: each
// sum still runs over the spectra in order, point by point, so blocking changes no result.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_dosy.h"
#include "quor/reals.h"
#include "quor/special.h"

using namespace quor;

namespace {

// Points per block: a block of the series (block x nrows doubles) is read 2 nD times.
constexpr u64 kBlock = 64;
constexpr i32 kEvenG = 1;
constexpr i32 kEvenRootG = 2;

// e[r] = exp(-D g_r) for r < nrows, by the axis mode.
void FillDecays(real d, const real* g, u64 nrows, i32 mode, real* e) {
  e[0] = rExp(-d * g[0]);
  if (nrows < 2 || (mode != kEvenG && mode != kEvenRootG)) {
    for (u64 r = 1; r < nrows; ++r) e[r] = rExp(-d * g[r]);
    return;
  }
  const real steps = static_cast<real>(nrows - 1);
  if (mode == kEvenG) {
    const real q = rExp(-d * (g[nrows - 1] - g[0]) / steps);
    for (u64 r = 1; r < nrows; ++r) e[r] = e[r - 1] * q;
    return;
  }
  // exp(-D (u0 + r delta)^2) as products: each step multiplies by f h^r.
  const real u0 = std::sqrt(g[0]);
  const real delta = (std::sqrt(g[nrows - 1]) - u0) / steps;
  const real f = rExp(-d * (2.0 * delta * u0 + delta * delta));
  const real h = rExp(-2.0 * d * delta * delta);
  real k = 1.0;
  for (u64 r = 1; r < nrows; ++r) {
    e[r] = e[r - 1] * f * k;
    k *= h;
  }
}

// The misfits of one coefficient (decays e, sum of squares e2) for the points [p0, p0 + count):
// into out[0..count).
void Misfits(const real* series, u64 npts, u64 nrows, u64 p0, u64 count, const real* e, real e2,
             real* amplitude, real* out) {
  for (u64 b = 0; b < count; ++b) amplitude[b] = 0.0;
  for (u64 r = 0; r < nrows; ++r) AddScaled(count, e[r], series + r * npts + p0, amplitude);
  for (u64 b = 0; b < count; ++b) amplitude[b] = e2 > 0 ? amplitude[b] / e2 : 0.0;
  for (u64 b = 0; b < count; ++b) out[b] = 0.0;
  for (u64 r = 0; r < nrows; ++r) {
    const real* y = series + r * npts + p0;
    const real er = e[r];
    for (u64 b = 0; b < count; ++b) {
      const real misfit = amplitude[b] * er - y[b];
      out[b] += misfit * misfit;
    }
  }
}

// Turns the misfits of point p (map[d npts + p] for d < nD) into weights.
void Weights(real* map, u64 npts, u64 nD, u64 p, real y0, real sharpness) {
  real low = ___MaxReal, high = -___MaxReal;
  for (u64 d = 0; d < nD; ++d) {
    const real misfit = map[d * npts + p];
    if (misfit < low) low = misfit;
    if (misfit > high) high = misfit;
  }
  const real range = high - low;
  const real f = range != 0 ? 1.0 / range : 1.0;
  for (u64 d = 0; d < nD; ++d) {
    real& value = map[d * npts + p];
    const real x = 1000.0 * sharpness * f * (low - value);
    value = x < -5 ? 0.0 : y0 * rExp(x);
    if (value < 0) value = 0.0;
  }
}

}  // namespace

extern "C" QUOR_API StatusCode RArrBayesianDosyTransform(u64 npts, u64 nrows, const real* series,
                                                         i32 axis_mode, const real* g, u64 nD,
                                                         real* map, const real* D, real sharpness) {
  if (npts == 0 || nrows == 0 || nD == 0) return ZQ_OK;
  if (!series || !g || !D) return ZQ_MISSING_INPUT;
  if (!map) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  OwnedReals decays, squares, amplitude;
  if (!decays.Allocate(&status, nrows, nD) || !squares.Allocate(&status, nD, 1) ||
      !amplitude.Allocate(&status, kBlock, 1))
    return status;
  real* e = decays.get();
  real* e2 = squares.get();
  for (u64 d = 0; d < nD; ++d) {
    real* ed = e + d * nrows;
    FillDecays(D[d], g, nrows, axis_mode, ed);
    e2[d] = 0.0;
    for (u64 r = 0; r < nrows; ++r) e2[d] += ed[r] * ed[r];
  }
  for (u64 p0 = 0; p0 < npts; p0 += kBlock) {
    const u64 count = npts - p0 < kBlock ? npts - p0 : kBlock;
    for (u64 d = 0; d < nD; ++d)
      Misfits(series, npts, nrows, p0, count, e + d * nrows, e2[d], amplitude.get(),
              map + d * npts + p0);
    for (u64 p = p0; p < p0 + count; ++p) Weights(map, npts, nD, p, series[p], sharpness);
  }
  return ZQ_OK;
}
