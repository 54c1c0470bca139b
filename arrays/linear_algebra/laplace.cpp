// The discrete Laplace transform: decays from amplitudes, amplitudes from decays by a truncated
// SVD, and the kernel matrix with its grids.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_laplace.h"
#include "quor/arrays_svd.h"
#include "quor/special.h"

using namespace quor;

extern "C" QUOR_API StatusCode RArrLaplaceDecay(u64 n, real* y, const real* t, u32 m, const real* a,
                                                const real* r, real offset) {
  if (n == 0) return ZQ_OK;
  if (!t || !a || !r) return ZQ_MISSING_ARGUMENTS;
  if (!y) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) {
    real sum = 0.0;
    for (u32 j = 0; j < m; ++j) sum += a[j] * rExp(-r[j] * t[i]);
    y[i] = offset + sum;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode LaplaceInverseBySVD(const real* t, const real* y, u64 n,
                                                   const real* r, u32 m, real* a, real threshold,
                                                   real* fit) {
  if (!t || !r) return ZQ_MISSING_ARGUMENTS;
  if (!y || n == 0 || m == 0) return ZQ_MISSING_INPUT;
  u32 status = ZQ_OK;
  OwnedReals kernel;
  if (!kernel.Allocate(&status, n, m)) return status;
  real* k = kernel.get();
  for (u64 j = 0; j < m; ++j)
    for (u64 i = 0; i < n; ++i) k[j * n + i] = rExp(-r[j] * t[i]);
  // The kernel is taken apart by the solve; the fit is the decay of the amplitudes found.
  status = SolveBySVDInPlace(k, a, y, n, m, threshold);
  if (status == ZQ_OK && fit) status = RArrLaplaceDecay(n, fit, t, m, a, r, 0.0);
  return status;
}

namespace {

// n points from lo to hi, evenly spaced in the value or, when logarithmic, in its logarithm.
void FillGrid(real* x, u64 n, real lo, real hi, bool logarithmic) {
  x[0] = lo;
  const real last = static_cast<real>(n - 1);
  const real ln_lo = logarithmic ? std::log(lo) : 0.0;
  const real ln_hi = logarithmic ? std::log(hi) : 0.0;
  for (u64 i = 1; i < n; ++i) {
    const real f = static_cast<real>(i) / last;
    x[i] = logarithmic ? rExp(ln_lo + (ln_hi - ln_lo) * f) : lo + (hi - lo) * f;
  }
}

bool GridBoundsHold(real lo, real hi, bool logarithmic) {
  return lo <= hi && (!logarithmic || lo > 0);
}

}  // namespace

extern "C" QUOR_API real* NewLaplaceKernel(real* r, u32 m, real r_min, real r_max, real* t, u32 n,
                                           real t_min, real t_max, u32 mode) {
  const bool log_times = mode % 10 != 0, log_rates = mode % 100 / 10 != 0;
  if (!r || !t || m == 0 || n == 0) return nullptr;
  if (!GridBoundsHold(t_min, t_max, log_times) || !GridBoundsHold(r_min, r_max, log_rates))
    return nullptr;
  u64 items;
  if (!MatrixItems(n, m, &items)) return nullptr;
  u32 status;
  real* kernel = static_cast<real*>(AllocItems(&status, items, sizeof(real)));
  if (!kernel) return nullptr;
  FillGrid(t, n, t_min, t_max, log_times);
  FillGrid(r, m, r_min, r_max, log_rates);
  for (u64 i = 0; i < n; ++i)
    for (u64 j = 0; j < m; ++j) kernel[i * m + j] = rExp(-t[i] * r[j]);
  return kernel;
}
