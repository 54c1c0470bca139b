// The relaxation-curve modes of the FIT step: a line, a polynomial, exponential decays, damped
// complex oscillations, a Gaussian decay and a Gaussian plus an exponential.
#include <cmath>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/fits/fit.h"
#include "evaluation/steps/step_checks.h"
#include "quor/arrays_means.h"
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

namespace quor {

namespace {

// Fit flags of the modes: every new best value to the callback, the data scaled by their first
// minus their last value, start values from the data.
constexpr u32 kMultiExpFlags = 0x80060000u;
constexpr u32 kComplexFlags = 0x60000u;
// The most components the result values hold (r2 .. r19).
constexpr u64 kMostComponents = 18;
constexpr u64 kItemComponents = 2;  // also the degree of the polynomial
// The complex oscillations take at least this many points.
constexpr u64 kLeastComplexPoints = 6;
constexpr real kTwoPi = 6.283185307179586;
constexpr real kPi = 3.141592653589793;

// The fit curve of a mode (one value per point of the node, times `channels`) and its
// residuals (one per point, or per window point and channel), undefined throughout.
struct FitCurves {
  StatusCode Allocate(u64 fit_values, u64 residual_values) {
    const StatusCode status = fit.Allocate(fit_values, ___NAN);
    return status ? status : residuals.Allocate(residual_values, ___NAN);
  }
  FitArray fit, residuals;
};

// The model's curve over the window and its residuals (model minus data) at every point.
template <class Model>
void FillWindow(const FitTarget& t, FitCurves* curves, Model model) {
  for (u64 i = t.first; i <= t.last; ++i) {
    curves->fit[i] = model(t.x[i]);
    curves->residuals[i] = curves->fit[i] - t.y[i];
  }
}

real WindowRms(const FitTarget& t, const FitCurves& curves) {
  return RArrRms(t.count, curves.residuals.Data() + t.first);
}

StatusCode CheckWindowResiduals(FitTarget& t, const FitCurves& curves) {
  return CheckFitResiduals(*t.node, t.record, curves.residuals.Data() + t.first, t.count);
}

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
  return ZQ_OK;
}

StatusCode PlanPolynomial(FitTarget& t, FitPlan* plan) {
  const u64 degree = GetEvpParameterAsQword(t.record, kItemComponents);
  if (degree == EVP_QWORD_NOT_GIVEN) {
    OsMessageA(ZQ_MESSAGE_ERROR, "Missing polynomial degree.", nullptr);
    return ZQ_MISSING_PARAMETERS;
  }
  plan->parameters = degree + 1;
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
  return ZQ_OK;
}

StatusCode PlanComplexMultiExponential(FitTarget& t, FitPlan* plan) {
  // The two offsets and the phase, and an amplitude, a rate and a frequency per component.
  const u64 n = ComplexComponents(t.record);
  u64 parameters;
  if (!CheckedMul(n, 3, &parameters) || !CheckedAdd(parameters, 3, &parameters)) parameters = ~0ull;
  plan->parameters = parameters;
  plan->least = kLeastComplexPoints;
  return ZQ_OK;
}

StatusCode PlanGaussian(FitTarget&, FitPlan* plan) {
  plan->parameters = 3;  // A, R and B
  return ZQ_OK;
}

StatusCode PlanGaussianExponential(FitTarget&, FitPlan* plan) {
  plan->parameters = 5;  // Ag, Rg, Ae, Re and B
  return ZQ_OK;
}

StatusCode FitLinear(FitTarget& t) {
  real a, b;
  if (StatusCode status = LinearRegression(t.x + t.first, t.y + t.first, t.count, &a, &b, nullptr))
    return status;
  // Only the finite pairs take part, so the residuals of the others are undefined: the line
  // itself must be.
  if (!std::isfinite(a) || !std::isfinite(b))
    return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE, "the line has a = %g and b = %g", a,
                        b);
  FitCurves curves;
  if (StatusCode status = curves.Allocate(t.node->Points(), t.node->Points())) return status;
  FillWindow(t, &curves, [a, b](real x) { return a * x + b; });
  real* results = t.node->WritableResults();
  if (StatusCode status = t.node->StoreFitRow(curves.fit.Data())) return status;
  // The store may have moved the matrix.
  const real* x = t.node->GetRow(0);
  const real* y = t.node->GetRow(1);
  u64 m = t.count;
  real sum = 0.0;
  for (u64 i = t.first; i <= t.last; ++i) {
    if (rIsNotNAN(x[i]) && rIsNotNAN(y[i]))
      sum += y[i];
    else
      --m;
  }
  const real mean = sum / static_cast<real>(m);
  real total = 0.0, residual = 0.0;
  for (u64 i = t.first; i <= t.last; ++i) {
    if (!rIsNotNAN(x[i]) || !rIsNotNAN(y[i])) continue;
    total += (y[i] - mean) * (y[i] - mean);
    residual += curves.residuals[i] * curves.residuals[i];
  }
  results[0] = a;
  results[1] = b;
  t.record->results = results;
  return AppendReport(t.record,
                      " Mode: Linear\n y = a * x + b\n a: %15.4g\n b: %15.4g\n R^2: %13.4g\n", a, b,
                      1.0 - residual / total);
}

StatusCode FitPolynomial(FitTarget& t) {
  const u64 degree = GetEvpParameterAsQword(t.record, kItemComponents);
  // Degree + 1 coefficients, their normal equations within the step's bound.
  const u64 m = degree + 1;
  StatusCode status = CheckStepValues(t.record, "Degree", m, m);
  if (status) return status;
  FitArray a, weights;
  FitCurves curves;
  status = a.Allocate(m, 0.0);
  if (!status) status = weights.Allocate(t.count, 1.0);
  if (!status) status = curves.Allocate(t.node->Points(), t.node->Points());
  if (status) return status;
  status =
      MultiLinearFit(m, a.Data(), t.count, t.x + t.first, t.y + t.first, weights.Data(), ruPower);
  if (status) return status;
  FillWindow(t, &curves, [&](real x) {
    real sum = 0.0;
    for (u64 k = 0; k < m; ++k) sum += a[k] * ruPower(x, k);
    return sum;
  });
  if ((status = CheckWindowResiduals(t, curves))) return status;
  real* results = t.node->WritableResults();
  if ((status = t.node->StoreFitRow(curves.fit.Data()))) return status;
  results[0] = static_cast<real>(m);
  for (u64 k = 0; k < m && k < kResultCount - 1; ++k) results[1 + k] = a[k];
  status = AppendReport(t.record, " Mode: Polynomial\n y = Sum_k (a_k * x^k)\n Order %llu\n",
                        static_cast<unsigned long long>(degree));
  for (u64 k = 0; k < m && !status; ++k)
    status = AppendReport(t.record, " a%llu: %g\n", static_cast<unsigned long long>(k), a[k]);
  return status ? status : AppendReport(t.record, " Residuals RMS: %g\n", WindowRms(t, curves));
}

StatusCode FitMultiExponential(FitTarget& t) {
  const u64 given = GetEvpParameterAsQword(t.record, kItemComponents);
  const bool automatic = given == EVP_QWORD_NOT_GIVEN;
  u64 n = automatic ? AutomaticComponents(t.count) : given;
  FitArray rates, amplitudes;
  FitCurves curves;
  StatusCode status = rates.Allocate(n, 0.0);
  if (!status) status = amplitudes.Allocate(n, 0.0);
  if (!status) status = curves.Allocate(t.node->Points(), t.node->Points());
  if (status) return status;
  real offset = 0.0, rms = 0.0;
  if (t.host) t.host->NoteFittedSibling(t.node->SiblingIndex());
  const auto callback = reinterpret_cast<MinimizerCallback>(t.record->fitOptions);
  real* residuals = curves.residuals.Data() + t.first;
  status = automatic
               ? MultiExpAutoFit(kMultiExpFlags, t.count, t.x + t.first, t.y + t.first, &n,
                                 amplitudes.Data(), rates.Data(), &offset, &rms, residuals,
                                 callback, nullptr)
               : MultiExpFit(kMultiExpFlags, t.count, t.x + t.first, t.y + t.first, n,
                             amplitudes.Data(), rates.Data(), &offset, &rms, residuals, callback);
  if (status == ZQ_TOO_MANY_CALLS) status = ZQ_OK;
  if (status) return status;
  if ((status = CheckFitResiduals(*t.node, t.record, residuals, t.count))) return status;
  RArrHeapSortR(rates.Data(), n, amplitudes.Data(), nullptr, nullptr, nullptr, nullptr, nullptr);
  // The fit's residuals are model minus data.
  for (u64 i = t.first; i <= t.last; ++i) curves.fit[i] = t.y[i] + curves.residuals[i];
  real* results = t.node->WritableResults();
  if ((status = t.node->ReplaceRowsOfKind(FitRow, curves.fit.Data(), 1))) return status;
  if (t.node->Depth() == 1 &&
      (status = t.node->SetResultComponents(rates.Data(), amplitudes.Data(), n)))
    return status;
  results[0] = static_cast<real>(n);
  results[1] = offset;
  for (u64 k = 0; k < n && k < kMostComponents; ++k) results[2 + k] = rates[k];
  const real s = PercentScale(n, amplitudes.Data());
  status = AppendReport(t.record,
                        automatic ? " Mode: Multiexponential\n Components Found: %u\n"
                                    " Weights[%%],  Rates[1/s], T[s]:\n"
                                  : " Mode: Multiexponential\n Components Preset: %u\n"
                                    " Weights[%%],  Rates[1/s], T[s]:\n",
                        static_cast<unsigned>(n));
  for (u64 k = 0; k < n && !status; ++k)
    status = AppendReport(t.record, " %9.3g, %9.5g, %9.5g\n", amplitudes[k] * s, rates[k],
                          1.0 / rates[k]);
  return status ? status
                : AppendReport(t.record,
                               " Weights scale factor: %10.4g\n Offset estimate: %10.4g\n"
                               " RMS of residues: %10.4g\n",
                               1.0 / s, offset, rms);
}

StatusCode FitComplexMultiExponential(FitTarget& t) {
  if (t.node->Rows() < 3) return ZQ_ILLEGAL_DATA_SIZE;
  const u64 n = ComplexComponents(t.record);
  // The simplex over the 3 n + 3 parameters within the step's bound.
  StatusCode status = CheckStepValues(t.record, "Components", 3 * n + 4, 3 * n + 3);
  if (status) return status;
  const u64 points = t.node->Points();
  FitArray amplitudes, rates, frequencies, data;
  FitCurves curves;
  status = amplitudes.Allocate(n, 1.0);
  if (!status) status = rates.Allocate(n, 1.0);
  if (!status) status = frequencies.Allocate(n, 1.0);
  if (!status) status = data.Allocate(2 * t.count, 0.0);
  if (!status) status = curves.Allocate(2 * points, 2 * t.count);
  if (status) return status;
  const real* re = t.y + t.first;
  const real* im = t.node->GetRow(2) + t.first;
  SArrFillFromTwoRArrs(t.count, data.Data(), re, im);
  real offset[2] = {0.0, 0.0};
  real phase = 0.0, rms = 0.0;
  status = MultiExpComplexFit(kComplexFlags, t.count, t.x + t.first, data.Data(), n,
                              amplitudes.Data(), rates.Data(), frequencies.Data(), offset, &phase,
                              &rms, curves.residuals.Data());
  if (status == ZQ_TOO_MANY_CALLS) status = ZQ_OK;
  if (status) return status;
  if ((status = CheckFitResiduals(*t.node, t.record, curves.residuals.Data(), 2 * t.count)))
    return status;
  // The fit's residuals are data minus model.
  for (u64 j = 0; j < t.count; ++j) {
    curves.fit[t.first + j] = re[j] - curves.residuals[j];
    curves.fit[points + t.first + j] = im[j] - curves.residuals[t.count + j];
  }
  real* results = t.node->WritableResults();
  if ((status = t.node->ReplaceRowsOfKind(FitRow, curves.fit.Data(), 2))) return status;
  results[0] = static_cast<real>(n);
  results[1] = offset[0];
  results[2] = offset[1];
  results[3] = phase;
  const real s = PercentScale(n, amplitudes.Data());
  status = AppendReport(t.record,
                        " Mode: Complex Multi Exponential\n Components: %u\n"
                        " Weights[%%], Rates[1/s], T[s], Frequency [Hz]:\n",
                        static_cast<unsigned>(n));
  for (u64 k = 0; k < n && !status; ++k)
    status = AppendReport(t.record, " %9.3g, %9.5g, %9.5e, %9.5g\n", amplitudes[k] * s, rates[k],
                          1.0 / rates[k], frequencies[k] / kTwoPi);
  // The degree sign is the byte 0xB0 of the 8-bit report.
  return status ? status
                : AppendReport(t.record,
                               " Weights scale factor: %10.4g\n Offset real: %10.4g\n"
                               " Offset imag: %10.4g\n Starting phase [\xB0]: %6.4g\n"
                               " RMS of residues: %10.4g\n",
                               1.0 / s, offset[0], offset[1], phase * 180.0 / kPi, rms);
}

StatusCode FitGaussian(FitTarget& t) {
  FitCurves curves;
  if (StatusCode status = curves.Allocate(t.node->Points(), t.node->Points())) return status;
  real p, error, a, b, runs;
  if (StatusCode status = MonoGaus3ParFit(t.x, t.y, t.first, t.last, &p, &error, &a, &b, &runs))
    return status;
  FillWindow(t, &curves, [&](real x) { return a * rExp(-p * x * x) + b; });
  if (StatusCode status = CheckWindowResiduals(t, curves)) return status;
  real* results = t.node->WritableResults();
  if (StatusCode status = t.node->StoreFitRow(curves.fit.Data())) return status;
  results[0] = b;
  results[1] = a;
  results[2] = p;
  return AppendReport(t.record,
                      " Mode: Gaussian\n A*exp(-(R*x)^2)+B\n A: %20.4g\n R: %20.4g\n B: %20.4g\n"
                      " RMS of residues: %10.4g\n",
                      a, rSqrt(p), b, WindowRms(t, curves));
}

StatusCode FitGaussianExponential(FitTarget& t) {
  FitCurves curves;
  if (StatusCode status = curves.Allocate(t.node->Points(), t.node->Points())) return status;
  // Term 0 is the Gaussian A exp(-(R x)^2), term 1 the exponential A exp(-R x).
  const u32 kinds[2] = {2, 1};
  real amplitudes[2] = {1.0, 1.0}, rates[2] = {1.0, 1.0}, offset = 0.0;
  if (StatusCode status = MultiTermFunctionFit(0, t.count, t.x + t.first, t.y + t.first, 2, kinds,
                                               amplitudes, rates, &offset, 0, nullptr, nullptr))
    return status;
  const real ag = amplitudes[0], rg = rates[0], ae = amplitudes[1], re = rates[1];
  FillWindow(t, &curves,
             [&](real x) { return ag * rExp(-rg * x * rg * x) + ae * rExp(-re * x) + offset; });
  if (StatusCode status = CheckWindowResiduals(t, curves)) return status;
  real* results = t.node->WritableResults();
  if (StatusCode status = t.node->StoreFitRow(curves.fit.Data())) return status;
  results[0] = offset;
  results[1] = ag;
  results[2] = rg;
  results[3] = ae;
  results[4] = re;
  return AppendReport(t.record,
                      " Mode: Gaussian + Exponential\n Ag*exp(-(Rg*x)^2) + Ae*exp(-Re*x) + B\n"
                      " Ag: %20.4g\n Rg: %20.4g\n Ae: %20.4g\n Re: %20.4g\n B:  %20.4g\n"
                      " RMS of residues: %10.4g\n",
                      ag, std::fabs(rg), ae, re, offset, WindowRms(t, curves));
}

}  // namespace quor
