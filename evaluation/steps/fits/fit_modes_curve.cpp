// The relaxation-curve modes of the FIT step: a line, a polynomial, exponential decays, damped
// complex oscillations, a Gaussian decay and a Gaussian plus an exponential.
#include <algorithm>
#include <cmath>

#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/multi_exp_fits.h"
#include "evaluation/fitting/multi_exp_rates.h"
#include "evaluation/steps/fits/fit.h"
#include "evaluation/steps/step_checks.h"
#include "quor/arrays_search.h"
#include "quor/arrays_sort.h"
#include "quor/arrays_sums.h"
#include "quor/fits.h"
#include "quor/host_services.h"
#include "quor/linear_fits.h"
#include "quor/os.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/signal_arrays.h"
#include "quor/special.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// Fit flags of the modes: start values from the data, the data scaled by their first minus their
// last value, and for the multi-exponential fits every new best value to the callback.
constexpr u32 kComplexFlags = kFitAutoStart | kFitNormalize;
constexpr u32 kMultiExpFlags = kComplexFlags | kFitReportBest;
// The most components the result values hold (r2 .. r19).
constexpr u64 kMostComponents = 18;
constexpr u64 kItemComponents = 2;  // also the degree of the polynomial
// The complex oscillations take at least this many points.
constexpr u64 kLeastComplexPoints = 6;
// The rate search's fit replaces a fit of mode 3 when its RMS is lower by more than this part
// of the fit's, more than the simplex's last steps could leave.
constexpr real kBetterRms = 1e-6;
// How much faster and slower than the halfway passage the two terms of mode 6 also start.
constexpr real kGaussianSpread = 3.0;

// The amplitudes in percent of their sum (added from the last) and that sum's scale 100 / sum.
real PercentScale(u64 n, const real* amplitudes) { return 100.0 / RArrSum(n, amplitudes, 1); }

// The components of the complex oscillations: item 2, 1 when missing.
u64 ComplexComponents(const EvpRecord* record) {
  const u64 given = GetEvpParameterAsQword(record, kItemComponents);
  return given == EVP_QWORD_NOT_GIVEN ? 1 : given;
}

}  // namespace

StatusCode PlanLinear(FitTarget&, FitPlan* plan) {
  plan->parameters = 2;  // slope and intercept
  plan->freeConstant = true;
  return ZQ_OK;
}

StatusCode PlanPolynomial(FitTarget& t, FitPlan* plan) {
  const u64 degree = GetEvpParameterAsQword(t.record, kItemComponents);
  if (degree == EVP_QWORD_NOT_GIVEN) {
    OsMessageA(ZQ_MESSAGE_ERROR, "Missing polynomial degree.", nullptr);
    return ZQ_MISSING_PARAMETERS;
  }
  plan->parameters = degree + 1;
  plan->freeConstant = true;  // a_0
  return ZQ_OK;
}

StatusCode PlanMultiExponential(FitTarget& t, FitPlan* plan) {
  const u64 given = GetEvpParameterAsQword(t.record, kItemComponents);
  // The result values hold the rates of at most 18 components; the automatic search starts
  // with one.
  if (given != EVP_QWORD_NOT_GIVEN && (given == 0 || given > kMostComponents))
    return ZQ_ILLEGAL_PARAMETERS;
  plan->parameters = MultiExpParameters(given == EVP_QWORD_NOT_GIVEN ? 1 : given);
  plan->least = kLeastMultiExpPoints;
  plan->freeConstant = true;
  return ZQ_OK;
}

StatusCode PlanComplexMultiExponential(FitTarget& t, FitPlan* plan) {
  // The two offsets and the phase, and an amplitude, a rate and a frequency per component.
  const u64 n = ComplexComponents(t.record);
  u64 parameters;
  if (!CheckedMul(n, 3, &parameters) || !CheckedAdd(parameters, 3, &parameters)) parameters = ~0ull;
  plan->parameters = parameters;
  plan->least = kLeastComplexPoints;
  plan->freeConstant = true;
  return ZQ_OK;
}

StatusCode PlanGaussian(FitTarget&, FitPlan* plan) {
  plan->parameters = 3;  // A, R and B
  plan->freeConstant = true;
  return ZQ_OK;
}

StatusCode PlanGaussianExponential(FitTarget&, FitPlan* plan) {
  plan->parameters = 5;  // Ag, Rg, Ae, Re and B
  plan->freeConstant = true;
  return ZQ_OK;
}

StatusCode FitLinear(FitTarget& t, FitOutcome* out) {
  real a, b;
  if (StatusCode status = LinearRegression(t.x + t.first, t.y + t.first, t.count, &a, &b, nullptr))
    return status;
  // Only the finite pairs take part, so the residuals of the others are undefined: the line
  // itself must be.
  if (!std::isfinite(a) || !std::isfinite(b))
    return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE, "the line has a = %g and b = %g", a,
                        b);
  out->Evaluate(t, [a, b](real x) { return a * x + b; });
  u64 m = t.count;
  real sum = 0.0;
  for (u64 i = t.first; i <= t.last; ++i) {
    if (rIsNotNAN(t.x[i]) && rIsNotNAN(t.y[i]))
      sum += t.y[i];
    else
      --m;
  }
  const real mean = sum / static_cast<real>(m);
  real total = 0.0, residual = 0.0;
  for (u64 i = t.first; i <= t.last; ++i) {
    if (!rIsNotNAN(t.x[i]) || !rIsNotNAN(t.y[i])) continue;
    const real r = out->residuals[i - t.first];
    total += (t.y[i] - mean) * (t.y[i] - mean);
    residual += r * r;
  }
  out->results.Put(ZQ_SLOT_SLOPE, a);
  out->results.Put(ZQ_SLOT_INTERCEPT, b);
  out->recordTakesResults = true;
  out->report.Add(" Mode: Linear\n y = a * x + b\n a: %15.4g\n b: %15.4g\n R^2: %13.4g\n", a, b,
                  1.0 - residual / total);
  return ZQ_OK;
}

StatusCode FitPolynomial(FitTarget& t, FitOutcome* out) {
  const u64 degree = GetEvpParameterAsQword(t.record, kItemComponents);
  // Degree + 1 coefficients, their normal equations within the step's bound.
  const u64 m = degree + 1;
  StatusCode status = CheckStepValues(t.record, "Degree", m, m);
  if (status) return status;
  FitArray a, weights;
  status = a.Allocate(m, 0.0);
  if (!status) status = weights.Allocate(t.count, 1.0);
  if (status) return status;
  status =
      MultiLinearFit(m, a.Data(), t.count, t.x + t.first, t.y + t.first, weights.Data(), ruPower);
  if (status) return status;
  out->Evaluate(t, [&](real x) {
    real sum = 0.0;
    for (u64 k = 0; k < m; ++k) sum += a[k] * ruPower(x, k);
    return sum;
  });
  out->results.PutCount(m);
  out->results.Put(ZQ_SLOT_COEFFICIENT, a.Data(), m);
  out->report.Add(" Mode: Polynomial\n y = Sum_k (a_k * x^k)\n Order %llu\n",
                  static_cast<unsigned long long>(degree));
  for (u64 k = 0; k < m; ++k)
    out->report.Add(" a%llu: %g\n", static_cast<unsigned long long>(k), a[k]);
  out->report.Add(" Residuals RMS: %g\n", out->ResidualRms(t));
  return ZQ_OK;
}

namespace {

// One fit of mode 3: its n components (rates ascending), offset, RMS and residuals (model minus
// data).
struct ComponentFit {
  FitArray amplitudes, rates, residuals;
  u64 n = 0;
  real offset = 0, rms = 0;
  StatusCode Allocate(u64 components, u64 points) {
    StatusCode status = amplitudes.Allocate(components, 0.0);
    if (!status) status = rates.Allocate(components, 0.0);
    return status ? status : residuals.Allocate(points, 0.0);
  }
  void Swap(ComponentFit& other) {
    amplitudes.Swap(other.amplitudes);
    rates.Swap(other.rates);
    residuals.Swap(other.residuals);
    std::swap(n, other.n);
    std::swap(offset, other.offset);
    std::swap(rms, other.rms);
  }
  // The fit's status; on success the rates put in ascending order with their amplitudes.
  StatusCode Sorted(StatusCode status) {
    if (status == ZQ_TOO_MANY_CALLS) status = ZQ_OK;
    if (!status)
      RArrHeapSortR(rates.Data(), n, amplitudes.Data(), nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    return status;
  }
};

// What keeps a fit's components from being the data's: a component that ends at a rate limit
// of the window or without amplitude, or two that end at one rate. Each is judged at the
// precision MultiExpFit works to (kMultiExpResolution): a log-rate within it of a limit or of
// another's, an amplitude within it of 0 in units of the values' range. Nearer than that, the
// search's last steps decide on which side a component ends.
struct ComponentFlaw {
  enum Kind { None, WithoutAmplitude, AtLimit, OneRate } kind = None;
  u64 k = 0;       // the component (the first of the two at one rate)
  real limit = 0;  // the limit it ends at
};

ComponentFlaw FindFlaw(const FitTarget& t, const ComponentFit& f) {
  real lowest, highest;
  MultiExpRateLimits(t.x + t.first, t.count, &lowest, &highest);
  u64 low, high;
  const real range = RArrRangeMinMax(t.count, t.y + t.first, &low, &high);
  ComponentFlaw flaw;
  for (u64 k = 0; k < f.n && flaw.kind == ComponentFlaw::None; ++k) {
    flaw.k = k;
    if (!(std::fabs(f.amplitudes[k]) > kMultiExpResolution * range)) {
      flaw.kind = ComponentFlaw::WithoutAmplitude;
    } else if (k + 1 < f.n && std::log(f.rates[k + 1] / f.rates[k]) <= kMultiExpResolution) {
      flaw.kind = ComponentFlaw::OneRate;
    } else {
      for (const real limit : {lowest, highest})
        if (std::fabs(std::log(f.rates[k] / limit)) <= kMultiExpResolution) {
          flaw.kind = ComponentFlaw::AtLimit;
          flaw.limit = limit;
        }
    }
  }
  return flaw;
}

// The components of a fit that the data did not tell apart: ZQ_NO_CONVERGENCE with the report
// line of the flaw.
StatusCode RefuseFlaw(const FitTarget& t, const ComponentFit& f, const ComponentFlaw& flaw) {
  const unsigned long long c = flaw.k + 1, of = f.n;
  switch (flaw.kind) {
    case ComponentFlaw::WithoutAmplitude:
      return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE,
                          "component %llu of %llu ends without amplitude (RMS of residues %.4g)", c,
                          of, f.rms);
    case ComponentFlaw::AtLimit:
      return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE,
                          "component %llu of %llu ends at the rate limit %g of the window (RMS "
                          "of residues %.4g)",
                          c, of, flaw.limit, f.rms);
    case ComponentFlaw::OneRate:
      return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE,
                          "components %llu and %llu of %llu end at one rate %g (RMS of residues "
                          "%.4g)",
                          c, c + 1, of, f.rates[flaw.k], f.rms);
    case ComponentFlaw::None:
      break;
  }
  return ZQ_OK;
}

// MultiExpFit of f's n components over the window, from its values (with kFitAutoStart from the
// data's); the rates then ascending. The host's callback follows the run.
StatusCode FitComponents(const FitTarget& t, u32 flags, MinimizerCallback callback,
                         ComponentFit* f) {
  return f->Sorted(MultiExpFit(flags, t.count, t.x + t.first, t.y + t.first, f->n,
                               f->amplitudes.Data(), f->rates.Data(), &f->offset, &f->rms,
                               f->residuals.Data(), callback));
}

// The fit of f's n components that the rate search finds (MultiExpRateSearch), and when it is
// better than f by more than kBetterRms of f's RMS, or f is flawed, MultiExpFit from it; that
// replaces f when its RMS is lower.
StatusCode SearchComponents(const FitTarget& t, MinimizerCallback callback, bool flawed,
                            MultiExpRateSearch* search, ComponentFit* f) {
  ComponentFit trial;
  StatusCode status = trial.Allocate(f->n, t.count);
  if (status) return status;
  trial.n = f->n;
  search->Find(f->n, trial.amplitudes.Data(), trial.rates.Data(), &trial.offset, &trial.rms);
  if (!flawed && !(trial.rms < f->rms * (1 - kBetterRms))) return ZQ_OK;
  if ((status = FitComponents(t, kMultiExpFlags & ~u32{kFitAutoStart}, callback, &trial)))
    return status;
  if (trial.rms < f->rms) f->Swap(trial);
  return ZQ_OK;
}

// The fit of one component fewer than f, without the flawed component or with the two at one
// rate taken as one (their amplitudes added, at the rate of their weighted logarithm), fitted
// from the others.
StatusCode FitFewerComponents(const FitTarget& t, MinimizerCallback callback, const ComponentFit& f,
                              const ComponentFlaw& flaw, ComponentFit* fewer) {
  StatusCode status = fewer->Allocate(f.n - 1, t.count);
  if (status) return status;
  fewer->n = f.n - 1;
  fewer->offset = f.offset;
  for (u64 k = 0, j = 0; k < f.n; ++k) {
    if (k == flaw.k) continue;
    fewer->amplitudes[j] = f.amplitudes[k];
    fewer->rates[j] = f.rates[k];
    if (flaw.kind == ComponentFlaw::OneRate && k == flaw.k + 1) {
      const real a = f.amplitudes[k - 1], b = f.amplitudes[k];
      const real w = a + b != 0 ? a / (a + b) : 0.5;
      fewer->amplitudes[j] = a + b;
      fewer->rates[j] = std::exp(w * std::log(f.rates[k - 1]) + (1 - w) * std::log(f.rates[k]));
    }
    ++j;
  }
  return FitComponents(t, kMultiExpFlags & ~u32{kFitAutoStart}, callback, fewer);
}

// Brings the fit to components the data tell apart. Every fit that does not meet every point
// (FitsEveryPoint) is set beside the rate search's (MultiExpRateSearch), which solves the
// offset and the amplitudes exactly for each set of rates it tries and so costs a small part of
// one MultiExpFit; where that finds a better fit, or the fit is flawed (FindFlaw), MultiExpFit
// runs again from the search's fit, once for each count of components. The automatic search
// then drops a flawed component when the fit of one fewer fits as well: it meets every point,
// or the component it leaves out does not take the RMS below kMultiExpFewerRms of that fit's,
// as the automatic search asks of every component it adds. A fit still flawed fails, unless it
// meets every point.
StatusCode SettleComponents(const FitTarget& t, bool automatic, MinimizerCallback callback,
                            ComponentFit* fit) {
  MultiExpRateSearch search;
  bool taken = false, searched = false;
  for (;;) {
    // (Residuals that are not numbers are the frame's to refuse.)
    if (!std::isfinite(fit->rms)) return ZQ_OK;
    const ComponentFlaw flaw = FindFlaw(t, *fit);
    const bool flawed = flaw.kind != ComponentFlaw::None;
    const bool meetsEveryPoint = FitsEveryPoint(t, fit->rms);
    if (!flawed && (searched || meetsEveryPoint)) return ZQ_OK;
    StatusCode status;
    if (flawed && automatic && fit->n > 1) {
      ComponentFit fewer;
      if ((status = FitFewerComponents(t, callback, *fit, flaw, &fewer))) return status;
      if (FitsEveryPoint(t, fewer.rms) || fewer.rms * kMultiExpFewerRms <= fit->rms) {
        fit->Swap(fewer);
        searched = false;
        continue;
      }
    }
    if (searched) return meetsEveryPoint ? ZQ_OK : RefuseFlaw(t, *fit, flaw);
    if (!taken && (status = search.Take(t.count, t.x + t.first, t.y + t.first,
                                        automatic ? AutomaticComponents(t.count) : fit->n)))
      return status;
    taken = true;
    searched = true;
    if ((status = SearchComponents(t, callback, flawed, &search, fit))) return status;
  }
}

}  // namespace

StatusCode FitMultiExponential(FitTarget& t, FitOutcome* out) {
  const u64 given = GetEvpParameterAsQword(t.record, kItemComponents);
  const bool automatic = given == EVP_QWORD_NOT_GIVEN;
  ComponentFit fit;
  fit.n = automatic ? AutomaticComponents(t.count) : given;
  StatusCode status = fit.Allocate(fit.n, t.count);
  if (status) return status;
  if (t.host) t.host->NoteFittedSibling(t.node->SiblingIndex());
  const auto callback = reinterpret_cast<MinimizerCallback>(t.record->fitOptions);
  if (automatic) {
    status = fit.Sorted(MultiExpAutoFit(
        kMultiExpFlags, t.count, t.x + t.first, t.y + t.first, &fit.n, fit.amplitudes.Data(),
        fit.rates.Data(), &fit.offset, &fit.rms, fit.residuals.Data(), callback, nullptr));
  } else {
    status = FitComponents(t, kMultiExpFlags, callback, &fit);
  }
  if (status || (status = SettleComponents(t, automatic, callback, &fit))) return status;
  const u64 n = fit.n;
  real* amplitudes = fit.amplitudes.Data();
  real* rates = fit.rates.Data();
  std::copy(fit.residuals.Data(), fit.residuals.Data() + t.count, out->residuals.Data());
  out->CurveFromResiduals(t, FitOutcome::Residuals::ModelMinusData);
  out->amplitudes.Swap(fit.amplitudes);
  out->rates.Swap(fit.rates);
  const real offset = fit.offset, rms = fit.rms;
  out->components = n;
  out->results.PutCount(n);
  out->results.Put(ZQ_SLOT_OFFSET, offset);
  out->results.Put(ZQ_SLOT_RATE, rates, n);
  const real s = PercentScale(n, amplitudes);
  // Components that carry nothing of the curve have no weights to give (residuals that are not
  // numbers are the frame's to refuse).
  if (!std::isfinite(s) && std::isfinite(rms))
    return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE,
                        "the components have no amplitude (RMS of residues %.4g)", rms);
  out->report.Add(automatic ? " Mode: Multiexponential\n Components Found: %u\n"
                              " Weights[%%],  Rates[1/s], T[s]:\n"
                            : " Mode: Multiexponential\n Components Preset: %u\n"
                              " Weights[%%],  Rates[1/s], T[s]:\n",
                  static_cast<unsigned>(n));
  for (u64 k = 0; k < n; ++k)
    out->report.Add(" %9.3g, %9.5g, %9.5g\n", amplitudes[k] * s, rates[k], 1.0 / rates[k]);
  out->report.Add(
      " Weights scale factor: %10.4g\n Offset estimate: %10.4g\n"
      " RMS of residues: %10.4g\n",
      1.0 / s, offset, rms);
  return ZQ_OK;
}

StatusCode FitComplexMultiExponential(FitTarget& t, FitOutcome* out) {
  if (t.node->Rows() < 3) return ZQ_ILLEGAL_DATA_SIZE;
  const u64 n = ComplexComponents(t.record);
  // The simplex over the 3 n + 3 parameters within the step's bound.
  StatusCode status = CheckStepValues(t.record, "Components", 3 * n + 4, 3 * n + 3);
  if (status) return status;
  FitArray amplitudes, rates, frequencies, data;
  status = amplitudes.Allocate(n, 1.0);
  if (!status) status = rates.Allocate(n, 1.0);
  if (!status) status = frequencies.Allocate(n, 1.0);
  if (!status) status = data.Allocate(2 * t.count, 0.0);
  if (status) return status;
  SArrFillFromTwoRArrs(t.count, data.Data(), t.y + t.first, t.node->GetRow(2) + t.first);
  real offset[2] = {0.0, 0.0};
  real phase = 0.0, rms = 0.0;
  status = MultiExpComplexFit(kComplexFlags, t.count, t.x + t.first, data.Data(), n,
                              amplitudes.Data(), rates.Data(), frequencies.Data(), offset, &phase,
                              &rms, out->residuals.Data());
  if (status == ZQ_TOO_MANY_CALLS) status = ZQ_OK;
  if (status) return status;
  out->CurveFromResiduals(t, FitOutcome::Residuals::DataMinusModel);
  out->results.PutCount(n);
  out->results.Put(ZQ_SLOT_OFFSET, offset[0]);
  out->results.Put(ZQ_SLOT_IMAGINARY_OFFSET, offset[1]);
  out->results.Put(ZQ_SLOT_PHASE, phase);
  const real s = PercentScale(n, amplitudes.Data());
  out->report.Add(
      " Mode: Complex Multi Exponential\n Components: %u\n"
      " Weights[%%], Rates[1/s], T[s], Frequency [Hz]:\n",
      static_cast<unsigned>(n));
  for (u64 k = 0; k < n; ++k)
    out->report.Add(" %9.3g, %9.5g, %9.5e, %9.5g\n", amplitudes[k] * s, rates[k], 1.0 / rates[k],
                    frequencies[k] / kTwoPi);
  // The degree sign is the byte 0xB0 of the 8-bit report.
  out->report.Add(
      " Weights scale factor: %10.4g\n Offset real: %10.4g\n"
      " Offset imag: %10.4g\n Starting phase [\xB0]: %6.4g\n"
      " RMS of residues: %10.4g\n",
      1.0 / s, offset[0], offset[1], phase * 180.0 / kPi, rms);
  return ZQ_OK;
}

StatusCode FitGaussian(FitTarget& t, FitOutcome* out) {
  real p, error, a, b, runs;
  if (StatusCode status = MonoGaus3ParFit(t.x, t.y, t.first, t.last, &p, &error, &a, &b, &runs))
    return status;
  out->Evaluate(t, [&](real x) { return a * rExp(-p * x * x) + b; });
  out->results.Put(ZQ_SLOT_OFFSET, b);
  out->results.Put(ZQ_SLOT_AMPLITUDE, a);
  out->results.Put(ZQ_SLOT_SQUARED_RATE, p);
  out->report.Add(
      " Mode: Gaussian\n A*exp(-(R*x)^2)+B\n A: %20.4g\n R: %20.4g\n B: %20.4g\n"
      " RMS of residues: %10.4g\n",
      a, rSqrt(p), b, out->ResidualRms(t));
  return ZQ_OK;
}

StatusCode FitGaussianExponential(FitTarget& t, FitOutcome* out) {
  // The parameters in the order Ag, Rg, Ae, Re, B; term 0 is the Gaussian A exp(-(R x)^2), term
  // 1 the exponential A exp(-R x).
  auto model = [](const real* p, real x) {
    return p[0] * rExp(-p[1] * x * p[1] * x) + p[2] * rExp(-p[3] * x) + p[4];
  };
  // Fitted in the window's units: x over its span, y from its value farthest from x = 0 over its
  // range. Both terms start with half the fall from the value nearest to x = 0 to that farthest
  // from it. They fall to half of it where the values pass halfway, or one term kGaussianSpread
  // times faster and the other as much slower (either way round); the best of the three fits is
  // kept.
  ScaledWindow w;
  if (StatusCode status = w.Take(t, FitAbscissaSpan(t.x + t.first, t.count), false)) return status;
  const u32 kinds[2] = {2, 1};
  const real fall = w.Nearest() - w.Farthest(), halfway = w.Halfway();
  const real spreads[3] = {1.0, kGaussianSpread, 1.0 / kGaussianSpread};
  real starts[5], fitted[5], best = 0;
  for (u64 k = 0; k < 3; ++k) {
    real amplitudes[2] = {fall / 2, fall / 2};
    real rates[2] = {std::sqrt(kLn2) / halfway * spreads[k], kLn2 / halfway / spreads[k]};
    real offset = w.Farthest();
    const real start[5] = {amplitudes[0], rates[0], amplitudes[1], rates[1], offset};
    if (StatusCode status = MultiTermFunctionFit(0, t.count, w.X(), w.Y(), 2, kinds, amplitudes,
                                                 rates, &offset, 0, nullptr, nullptr))
      return status;
    const real end[5] = {amplitudes[0], rates[0], amplitudes[1], rates[1], offset};
    real squares = 0;
    for (u64 i = 0; i < t.count; ++i) {
      const real r = model(end, w.X()[i]) - w.Y()[i];
      squares += r * r;
    }
    if (k > 0 && !(squares < best)) continue;
    best = squares;
    std::copy(start, start + 5, starts);
    std::copy(end, end + 5, fitted);
  }
  // Back in the data's units.
  const real p[5] = {w.Amplitude(fitted[0]), w.Rate(fitted[1]), w.Amplitude(fitted[2]),
                     w.Rate(fitted[3]), w.Offset(fitted[4])};
  const real ag = p[0], rg = p[1], ae = p[2], re = p[3], b = p[4];
  out->Evaluate(t, [&](real x) { return model(p, x); });
  if (StatusCode status = out->search.Record(starts, fitted, 5)) return status;
  out->results.Put(ZQ_SLOT_OFFSET, b);
  out->results.Put(ZQ_SLOT_AMPLITUDE, ag);
  out->results.Put(ZQ_SLOT_RATE, rg);
  out->results.Put(ZQ_SLOT_AMPLITUDE, ae);
  out->results.Put(ZQ_SLOT_RATE, re);
  out->report.Add(
      " Mode: Gaussian + Exponential\n Ag*exp(-(Rg*x)^2) + Ae*exp(-Re*x) + B\n"
      " Ag: %20.4g\n Rg: %20.4g\n Ae: %20.4g\n Re: %20.4g\n B:  %20.4g\n"
      " RMS of residues: %10.4g\n",
      ag, std::fabs(rg), ae, re, b, out->ResidualRms(t));
  return ZQ_OK;
}

}  // namespace quor
