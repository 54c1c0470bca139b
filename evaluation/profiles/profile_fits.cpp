// Fits of NMRD profiles by the simplex: an offset plus profile terms against frequency, and the
// paramagnetic-ion model on its own. Both search in units that keep every parameter near one:
// logarithms of the offset, correlation times and amplitudes of the multi-term fit, and fixed
// unit factors for the paramagnetic parameters.
#include "quor/profile_fits.h"

#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/profiles/profile_terms.h"
#include "evaluation/fitting/direct_fit.h"
#include "quor/arrays_search.h"
#include "quor/profiles.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"

namespace quor {
namespace {

// Unit factors of the paramagnetic-ion parameters: offset, q, r, A/hbar, Delta, tauM, tauV,
// tauR, d, D (internal value = physical value / factor). A kind-7 term uses rows 1 to 9.
constexpr real kParamagneticFactors[kParamagneticParamCount + 1] = {1,    1,    3e-10, 1000,  1e10,
                                                                    1e-7, 1e-9, 1e-10, 4e-10, 2e-9};
const real* const kTermFactors = kParamagneticFactors + 1;

constexpr real kSmallestOffset = 1e-15;
constexpr real kHertzPerMegahertz = 1e6;
constexpr real kAutoStartThird = 2.0;

// Walks the terms' parameter blocks: f(kind, block start, parameter count) for every term of a
// kind 1 to 7 (other kinds have no parameters).
template <class F>
void ForEachTermBlock(u64 N, const u32* kinds, F f) {
  u64 p = 0;
  for (u64 k = 0; k < N; ++k) {
    const u64 count = ProfileTermParamCount(kinds[k]);
    if (count == 0) continue;
    f(kinds[k], p, count);
    p += count;
  }
}

// Term parameters from physical to search units in place.
void TermsToInternal(u64 N, const u32* kinds, real* params) {
  ForEachTermBlock(N, kinds, [params](u32 kind, u64 p, u64 count) {
    if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) {
      for (u64 j = 0; j < count; ++j) params[p + j] /= kTermFactors[j];
      return;
    }
    params[p] = std::log(params[p]);
    params[p + 1] = std::log(params[p + 1]);
  });
}

// Term parameters from search units in `from` to physical units in `to` (which may be `from`).
void TermsToPhysical(u64 N, const u32* kinds, const real* from, real* to) {
  ForEachTermBlock(N, kinds, [from, to](u32 kind, u64 p, u64 count) {
    if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) {
      for (u64 j = 0; j < count; ++j) to[p + j] = from[p + j] * kTermFactors[j];
      return;
    }
    to[p] = std::exp(from[p]);
    to[p + 1] = std::exp(from[p + 1]);
    if (count > 2) to[p + 2] = from[p + 2];
  });
}

// The number of dispersion terms (kinds 1 to 6) among the N.
u64 DispersionTermCount(u64 N, const u32* kinds) {
  u64 count = 0;
  ForEachTermBlock(
      N, kinds, [&count](u32 kind, u64, u64) { count += kind != PROFILE_TERM_PARAMAGNETIC_IONS; });
  return count;
}

// Start values from the data. The values' fall from the rate nearest to x = 0 to the one
// farthest from it is shared out in equal bands, one per dispersion term in the order of the
// terms (reversed: the last term takes the first band). A term takes its band's share of the
// fall and its tau puts the term's own halfway argument (u = tau f 1e6, its third parameter at
// its start) where the values pass the middle of the band. A term whose shape does not change
// with u (the translation term of R2) keeps the first rate over the number of terms and a tau
// of 1 over the frequency there. Paramagnetic-ion terms start at their unit factors.
void AutomaticTermStarts(u32 selector, u64 n, const real* x, const real* y, u64 N, const u32* kinds,
                         bool reversed, real* params) {
  const u64 bands = DispersionTermCount(N, kinds);
  u64 nearest, farthest;
  RArrRangeAbsMinMax(n, x, &nearest, &farthest);
  const real share = bands > 0 ? (y[nearest] - y[farthest]) / static_cast<real>(bands) : 0;
  const real fallback = y[0] / static_cast<real>(N);
  u64 term = 0;
  ForEachTermBlock(N, kinds, [&](u32 kind, u64 p, u64 count) {
    if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) {
      for (u64 j = 0; j < count; ++j) params[p + j] = kTermFactors[j];
      return;
    }
    const u64 band = reversed ? bands - 1 - term : term;
    ++term;
    // The term's shape at u = f (tau = 1e-6 s, f in MHz), amplitude 1.
    const real shape[3] = {1 / kHertzPerMegahertz, 1.0, kAutoStartThird};
    auto at = [&](real u) {
      u64 index = 0;
      return VFProfileTerm(selector, u, kind, shape, &index);
    };
    const real fall = at(FitShapeStart()) - at(FitShapeEnd());
    const real field =
        FitPassageAbscissa(x, y, n, (static_cast<real>(band) + 0.5) / static_cast<real>(bands));
    const bool shaped = fall != 0 && std::isfinite(fall);
    const real amplitude = shaped ? share / fall : fallback;
    params[p] = (shaped ? FitHalfwayArgument(at) : 1.0) / (kHertzPerMegahertz * field);
    params[p + 1] = amplitude > 0 && std::isfinite(amplitude) ? amplitude : fallback;
    if (count > 2) params[p + 2] = kAutoStartThird;
  });
}

// offset + the terms at frequency x, the terms' parameters in physical units.
real ProfileModel(const FitData& d, real offset, const real* physical, real x) {
  u64 index = 0;
  real model = offset;
  for (u64 k = 0; k < d.termCount; ++k)
    model += VFProfileTerm(d.flags, x, d.kinds[k], physical, &index);
  return model;
}

// The fit data of the multi-term fit: flags the term selector, rates the caller's parameter
// array (search units), amplitudes the fit's own copy in physical units (allocated once per
// fit), offset the logarithm of the offset.
u32 ProfileTermsTarget(FitMinimizer* m) {
  const FitData& d = *m->fitData;
  const real offset = std::exp(*d.offset);
  TermsToPhysical(d.termCount, d.kinds, d.rates, d.amplitudes);
  real total = 0;
  for (u64 i = 0; i < d.count; ++i)
    total += ResidualNorm(d.y[i], ProfileModel(d, offset, d.amplitudes, d.x[i]), m->flags);
  m->currentValue = total;
  return ZQ_OK;
}

real ParamagneticModel(u64 selector, const real* internal, real x) {
  real p[kParamagneticParamCount + 1];
  for (u64 j = 0; j <= kParamagneticParamCount; ++j) p[j] = internal[j] * kParamagneticFactors[j];
  return ParamagneticIonRate(x, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8],
                             p[9]);
}

// The fit data of the paramagnetic fit: flags the term selector, rates the ten parameters in
// search units; the bounds (search units) count only with kFitBoundsPenalty, and only for free
// parameters.
u32 ParamagneticIonTarget(FitMinimizer* m) {
  const FitData& d = *m->fitData;
  real total = 0;
  for (u64 i = 0; i < d.count; ++i) {
    const real miss = ParamagneticModel(d.flags, d.rates, d.x[i]) - d.y[i] / d.yScale;
    total += miss * miss;
  }
  if ((m->flags & kFitBoundsPenalty) && d.lowerBounds && d.upperBounds) {
    for (u64 j = 0; j <= kParamagneticParamCount; ++j) {
      if (!m->freeParams[j]) continue;
      const real lo = std::fmin(d.lowerBounds[j], d.upperBounds[j]);
      const real hi = std::fmax(d.lowerBounds[j], d.upperBounds[j]);
      const real v = d.rates[j];
      if (v < lo || v > hi) total *= 2;
    }
  }
  m->currentValue = total;
  return ZQ_OK;
}

// The settings both profile fits share: the term selector in the fit data's flags, the points,
// the bounds, and the simplex's budget, tolerance and first step.
void SetUpProfileFit(DirectFit& fit, u32 flags, u32 selector, u64 n, const real* x, const real* y,
                     const real* lowerBounds, const real* upperBounds, real initialStep) {
  FitData& d = fit.data();
  d.flags = selector;
  d.count = n;
  d.x = x;
  d.y = y;
  d.lowerBounds = const_cast<real*>(lowerBounds);  // read only
  d.upperBounds = const_cast<real*>(upperBounds);
  FitMinimizer& m = fit.minimizer();
  m.flags = flags;
  m.maxCalls = 100000;
  m.initialStep = initialStep;
  m.tolerance = 1e-5;
}

// One simplex run; the budget's end counts as a success with the best parameters found.
StatusCode RunProfileFit(DirectFit& fit, MinimizerTarget target) {
  const StatusCode status = fit.Run(target);
  return status == ZQ_TOO_MANY_CALLS ? ZQ_OK : status;
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode MultiTermFfcProfileFit(u32 flags, u32 selector, u64 n, const real* x,
                                                      const real* y, u64 N, const u32* kinds,
                                                      real* offset, real* params,
                                                      const u32* freeFlags, const real* lowerBounds,
                                                      const real* upperBounds, real* residuals) {
  if (!x || !y || (N > 0 && !kinds)) return ZQ_MISSING_INPUT;
  if (!offset) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_ILLEGAL_ARGUMENT;
  u64 termParams = 0;
  ForEachTermBlock(N, kinds, [&termParams](u32, u64, u64 count) { termParams += count; });
  if (termParams > 0 && !params) return ZQ_MISSING_OUTPUT_BUFFER;

  // The physical copy the target evaluates the terms from and the best fit so far (the offset,
  // then the term parameters, in search units), allocated once for the whole fit.
  u32 status = ZQ_OK;
  OwnedReals physical, best;
  if (!physical.Allocate(&status, termParams, 1) || !best.Allocate(&status, 1 + termParams, 1))
    return status;
  DirectFit fit;
  status = fit.Allocate(1 + termParams);
  if (status != ZQ_OK) return status;
  fit.Set(0, offset, !(flags & kFitFixedOffset));
  for (u64 j = 0; j < termParams; ++j) fit.Set(1 + j, &params[j], !freeFlags || freeFlags[j]);
  // The bounds stand in the fit data but this fit never reads them.
  SetUpProfileFit(fit, flags, selector, n, x, y, lowerBounds, upperBounds, 5.0);
  FitData& d = fit.data();
  d.termCount = N;
  d.kinds = const_cast<u32*>(kinds);  // read only
  d.rates = params;
  d.amplitudes = physical.get();
  d.offset = offset;

  // Automatic starts try the dispersion terms in their order and, with two or more, reversed,
  // and keep the fit of the smaller target value (the first of equal ones).
  const bool automatic = (flags & kFitAutoStart) != 0;
  const int orders = automatic && DispersionTermCount(N, kinds) > 1 ? 2 : 1;
  const real offsetStart = *offset > 0 ? *offset : kSmallestOffset;
  real bestValue = 0;
  for (int order = 0; order < orders; ++order) {
    if (automatic) AutomaticTermStarts(selector, n, x, y, N, kinds, order == 1, params);
    *offset = std::log(offsetStart);
    TermsToInternal(N, kinds, params);
    status = RunProfileFit(fit, ProfileTermsTarget);
    if (status != ZQ_OK) return status;
    const real value = fit.minimizer().currentValue;
    if (order > 0 && !(value < bestValue)) continue;
    bestValue = value;
    best.get()[0] = *offset;
    RArrCopyItems(params, termParams, best.get() + 1);
  }
  *offset = best.get()[0];
  RArrCopyItems(best.get() + 1, termParams, params);

  const real fittedOffset = std::exp(*offset);
  TermsToPhysical(N, kinds, params, params);
  if (residuals)
    for (u64 i = 0; i < n; ++i) residuals[i] = y[i] - ProfileModel(d, fittedOffset, params, x[i]);
  *offset = fittedOffset;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode AquaionsFfcProfileFit(u32 flags, u32 selector, u64 n, const real* x,
                                                     const real* y, real* params,
                                                     const u32* freeFlags, const real* lowerBounds,
                                                     const real* upperBounds, real* residuals) {
  if (!x || !y) return ZQ_MISSING_INPUT;
  if (!params) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_ILLEGAL_ARGUMENT;
  constexpr u64 count = kParamagneticParamCount + 1;
  DirectFit fit;
  StatusCode status = fit.Allocate(count);
  if (status != ZQ_OK) return status;
  for (u64 j = 0; j < count; ++j) params[j] /= kParamagneticFactors[j];
  for (u64 j = 0; j < count; ++j) {
    const bool free = (!freeFlags || freeFlags[j]) && !(j == 0 && (flags & kFitFixedOffset));
    fit.Set(j, &params[j], free);
  }
  SetUpProfileFit(fit, flags, selector, n, x, y, lowerBounds, upperBounds, 0.5);
  FitData& d = fit.data();
  d.rates = params;
  status = RunProfileFit(fit, ParamagneticIonTarget);
  if (status != ZQ_OK) return status;
  if (residuals)
    for (u64 i = 0; i < n; ++i)
      residuals[i] = y[i] / d.yScale - ParamagneticModel(selector, params, x[i]);
  for (u64 j = 0; j < count; ++j) params[j] *= kParamagneticFactors[j];
  return ZQ_OK;
}
