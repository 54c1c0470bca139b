// The NMRD-profile modes of the FIT step.
#include "evaluation/steps/fits/fit_profile_modes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "arrays/profiles/profile_terms.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/steps/step_checks.h"
#include "quor/arrays_search.h"
#include "quor/fits.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "quor/profile_fits.h"
#include "quor/profiles.h"
#include "quor/reals.h"
#include "quor/scalars.h"

namespace quor {

namespace {

constexpr u64 kItemComponents = 2;  // also the relaxation kind of modes 10 and 11
constexpr u64 kItemOffsetSwitch = 3;
constexpr u64 kItemOffsetStart = 4;
constexpr u64 kItemFirstKind = 5;
constexpr u64 kMaxProfileTerms = 19;
// The terms of modes 7 to 9 start this many times apart in tau, and the halfway argument of a
// term is sought between exp(-kHalfwaySearch) and exp(kHalfwaySearch).
constexpr real kComponentSpread = 10.0;
constexpr real kHalfwaySearch = 40.0;
constexpr u32 kProfileFitFlags = 0x60100;  // scaled, automatic starts, relative residuals
// The bounds the profile fits are handed (2^-1024 and the largest double): no limit at all.
constexpr real kLowestBound = 5.562684646268003e-309;
constexpr real kHighestBound = std::numeric_limits<real>::max();
constexpr u32 kParamagneticContributions =
    kParamagneticDipolar | kParamagneticScalar | kParamagneticOuterSphere;

// The term kind of MultiTermFunctionFit, the largest number of components and the start of the
// common extra parameter of modes 7 to 9.
struct DispersionMode {
  u64 mode;
  u32 termKind;
  u64 maxComponents;
  const char* tooMany;
  real extraStart;  // 0: no extra parameter
  const char* model;
};

const DispersionMode kDispersionModes[] = {
    {7, 6, 9, "Too many components for BPP", 0,
     " Model: BPP\n Sum [c*(1/(1+(v*tau)^2) + 4/(1+4(v*tau)^2))] + offset\n"},
    {8, 7, 6, "Too many components", 2.0,
     " Model: stretched Lorentz\n Sum_i [c_i/(1+(v*tau_i)^eta)] + offset\n"},
    {9, 8, 6, "Too many components", 100.0,
     " Model: Solomon\n Sum c*[1/(1+((1-eta)*v*tau)^2)\n   + 3/(1+(v*tau)^2)\n"
     "   + 6/(1+((1+eta)*v*tau)^2)] + offset\n"},
};

// The report lines of the paramagnetic-ion parameters: the offset, then the nine of the model.
const char* const kParamagneticLines[10] = {
    " offset = %e\n", " q      = %e\n", " r_IS   = %e\n", " A/hbar = %e\n", " delta  = %e\n",
    " tau_m  = %e\n", " tau_v  = %e\n", " tau_R  = %e\n", " d      = %e\n", " D      = %e\n"};

// Start values of the nine parameters of a paramagnetic-ion term in mode 11.
const real kIonTermStarts[kParamagneticParamCount] = {1.0,  3e-10, 1000.0, 1e10, 1e-7,
                                                      1e-9, 1e-10, 1e-9,   1e-10};

const char* TermName(u32 kind) {
  static const char* const kNames[] = {
      "BPP",     "Translation", "Lorentz",          "Stretched Lorentz",
      "Solomon", "Cole-Cole",   "Paramagnetic ions"};
  return kNames[kind - 1];
}

// Item 3 equal to 0 holds the offset.
u32 OffsetFlags(const EvpRecord* record) {
  return GetEvpParameterAsQword(record, kItemOffsetSwitch) == 0 ? u32{kFitFixedOffset} : 0u;
}

// 1 when the offset is fitted, 0 when item 3 holds it.
u64 FreeOffset(const EvpRecord* record) { return OffsetFlags(record) ? 0 : 1; }

// The row of modes 7 to 9 (null for another mode) and its number of components (item 2, 1
// when missing).
const DispersionMode* FindDispersionMode(u64 mode) {
  for (const DispersionMode& row : kDispersionModes)
    if (row.mode == mode) return &row;
  return nullptr;
}

u64 DispersionComponents(const EvpRecord* record) {
  const u64 n = GetEvpParameterAsQword(record, kItemComponents);
  return n == EVP_QWORD_NOT_GIVEN ? 1 : n;
}

// The term kinds of mode 11: items 5, 6, ... up to the first that is no kind; ZQ_TOO_MANY_ITEMS
// when more than kMaxProfileTerms are given.
StatusCode ReadTermKinds(const EvpRecord* record, u32 (&kinds)[kMaxProfileTerms], u64* terms) {
  for (*terms = 0;; ++*terms) {
    const u64 k = GetEvpParameterAsQword(record, kItemFirstKind + *terms);
    if (ProfileTermParamCount(k < 8 ? static_cast<u32>(k) : 0) == 0) return ZQ_OK;
    if (*terms == kMaxProfileTerms) return ZQ_TOO_MANY_ITEMS;
    kinds[*terms] = static_cast<u32>(k);
  }
}

// The relaxation kind of item 2: R1 (1) or R2 (2); a missing item means `missing`, any other
// value is refused (0).
u32 RelaxationKind(const EvpRecord* record, u32 missing) {
  const u64 kind = GetEvpParameterAsQword(record, kItemComponents);
  if (kind == EVP_QWORD_NOT_GIVEN) return missing;
  return kind == kProfileR1 || kind == kProfileR2 ? static_cast<u32>(kind) : 0;
}

// The model of modes 7 to 9 at x.
real DispersionModel(u64 mode, u64 N, const real* c, const real* tau, real offset, real eta,
                     real x) {
  real v = offset;
  for (u64 k = 0; k < N; ++k) {
    const real u = tau[k] * x;
    if (mode == 7) {
      v += c[k] / (u * u + 1) + c[k] / (u * u + 0.25);
    } else if (mode == 8) {
      v += c[k] / (rPow(u, eta) + 1);
    } else {
      v += c[k] / (rPow((1 - eta) * u, 2) + 1) + 3 * c[k] / (rPow(u, 2) + 1) +
           6 * c[k] / (rPow((1 + eta) * u, 2) + 1);
    }
  }
  return v;
}

// One term of modes 7 to 9 of amplitude 1 at u = tau x.
real DispersionTerm(u64 mode, real u, real eta) {
  const real one = 1.0;
  return DispersionModel(mode, 1, &one, &u, 0.0, eta, 1.0);
}

// The u at which a term of modes 7 to 9 falls to half its value at u = 0 (bisection in ln u).
real HalfwayArgument(u64 mode, real eta) {
  const real half = DispersionTerm(mode, 0.0, eta) / 2;
  real low = -kHalfwaySearch, high = kHalfwaySearch;
  for (int i = 0; i < 64; ++i) {
    const real middle = (low + high) / 2;
    (DispersionTerm(mode, std::exp(middle), eta) > half ? low : high) = middle;
  }
  return std::exp((low + high) / 2);
}

// The free parameters of modes 7 to 9 in the order of the fit (the offset unless held, the
// amplitudes, the rates, eta when the mode has it); their count.
u64 CollectDispersionParameters(bool heldOffset, u64 N, real offset, const real* c, const real* tau,
                                const real* eta, real* into) {
  u64 n = 0;
  if (!heldOffset) into[n++] = offset;
  for (u64 k = 0; k < N; ++k) into[n++] = c[k];
  for (u64 k = 0; k < N; ++k) into[n++] = tau[k];
  if (eta) into[n++] = *eta;
  return n;
}

}  // namespace

StatusCode PlanDispersionTerms(FitTarget& t, FitPlan* plan) {
  const DispersionMode* m = FindDispersionMode(t.record->mode);
  if (!m) return ZQ_UNKNOWN_PROCEDURE_MODE;
  const u64 N = DispersionComponents(t.record);
  if (N > m->maxComponents) {
    OsMessageA(ZQ_MESSAGE_ERROR, m->tooMany, nullptr);
    return ZQ_ILLEGAL_PARAMETERS;
  }
  // c and tau of every term, the common eta of modes 8 and 9, and the offset unless held.
  plan->parameters = 2 * N + (m->extraStart != 0 ? 1 : 0) + FreeOffset(t.record);
  plan->freeConstant = FreeOffset(t.record) != 0 && N > 0;  // no term: the constant alone
  return ZQ_OK;
}

StatusCode FitDispersionTerms(FitTarget& t, FitOutcome* out) {
  const DispersionMode* m = FindDispersionMode(t.record->mode);
  const u64 N = DispersionComponents(t.record);
  const bool held = OffsetFlags(t.record) != 0;
  // Fitted in the window's units: x over the abscissa where the values pass halfway between
  // their ends, y from the value farthest from x = 0 (from 0 when the offset is held there) over
  // their range. The terms share the fall of the values from the nearest end to the offset and
  // start kComponentSpread times apart around the term that falls to half there.
  ScaledWindow w;
  if (StatusCode status =
          w.Take(t, FitHalfwayAbscissa(t.x + t.first, t.y + t.first, t.count), held))
    return status;
  real offset = held ? 0.0 : w.Farthest(), eta = m->extraStart;
  const real top = DispersionTerm(m->mode, 0.0, eta);
  const real tau0 = HalfwayArgument(m->mode, eta) / w.Halfway();
  u32 kinds[9];
  real c[9], tau[9];
  for (u64 k = 0; k < N; ++k) {
    kinds[k] = m->termKind;
    c[k] = (w.Nearest() - offset) / top / static_cast<real>(N);
    tau[k] = tau0 * std::pow(kComponentSpread, static_cast<real>(k) - (N - 1) / 2.0);
  }
  const u32 extraFree[] = {1};
  const u64 extras = m->extraStart != 0 ? 1 : 0;
  real starts[20], fitted[20];
  const u64 count =
      CollectDispersionParameters(held, N, offset, c, tau, extras ? &eta : nullptr, starts);
  const StatusCode status =
      MultiTermFunctionFit(OffsetFlags(t.record), t.count, w.X(), w.Y(), N, kinds, c, tau, &offset,
                           extras, extras ? &eta : nullptr, extras ? extraFree : nullptr);
  if (status != ZQ_OK) return status;
  CollectDispersionParameters(held, N, offset, c, tau, extras ? &eta : nullptr, fitted);
  // Back in the data's units.
  offset = held ? 0.0 : w.Offset(offset);
  for (u64 k = 0; k < N; ++k) {
    c[k] = w.Amplitude(c[k]);
    tau[k] = w.Rate(tau[k]);
  }
  out->Evaluate(t, [&](real x) { return DispersionModel(m->mode, N, c, tau, offset, eta, x); });
  if (StatusCode refused = RefuseUnmovedFit(t, *out, starts, fitted, count)) return refused;

  FitReport& report = out->report;
  report.Add("%s", m->model);
  report.Add(" Components: %llu\n", static_cast<unsigned long long>(N));
  report.Add(" Offset: %g\n", offset);
  if (extras) report.Add(" Eta: %g\n", eta);
  for (u64 k = 0; k < N; ++k)
    report.Add(" tau%llu: %g c%llu: %g\n", static_cast<unsigned long long>(k), std::fabs(tau[k]),
               static_cast<unsigned long long>(k), c[k]);
  report.Add(" Residuals RMS: %g\n", out->ResidualRms(t));

  out->SetResult(0, static_cast<real>(N));
  out->SetResult(1, offset);
  u64 next = 2;
  if (extras) out->SetResult(next++, eta);
  for (u64 k = 0; k < N; ++k) {
    out->SetResult(next + k, std::fabs(tau[k]));
    out->SetResult(next + N + k, c[k]);
  }
  return ZQ_OK;
}

StatusCode PlanParamagneticIons(FitTarget& t, FitPlan* plan) {
  if (RelaxationKind(t.record, kProfileR1) == 0) return ZQ_ILLEGAL_ARGUMENT;
  plan->parameters = kParamagneticParamCount;  // the offset is held
  // but the ion rate takes any positive level of its own: correlation times short against
  // every field make it flat, q scales it.
  plan->freeConstant = true;
  return ZQ_OK;
}

StatusCode FitParamagneticIons(FitTarget& t, FitOutcome* out) {
  const u32 kind = RelaxationKind(t.record, kProfileR1);
  // offset, q, r_IS, A/hbar, delta, tau_m, tau_v, tau_R, d, D; the offset held.
  real p[10] = {0, 2.0, 2.7e-10, 1000.0, 1e10, 1e-7, 1e-9, 1e-10, 1e-9, 1e-10};
  real starts[10];
  std::copy(p, p + 10, starts);
  const u32 free[10] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  real lower[10], upper[10];
  for (u64 j = 0; j < 10; ++j) {
    lower[j] = kLowestBound;
    upper[j] = kHighestBound;
  }
  const StatusCode status =
      AquaionsFfcProfileFit(0, kParamagneticContributions | kind, t.count, t.x + t.first,
                            t.y + t.first, p, free, lower, upper, out->residuals.Data());
  if (status != ZQ_OK) return status;
  out->CurveFromResiduals(t, FitOutcome::Residuals::DataMinusModel);
  // The model's rates are those of its physical units: values far from them (rates in other
  // units) leave the search nowhere to go. (The fit's unit factors give these starts back
  // exactly.)
  if (StatusCode refused = RefuseUnmovedFit(t, *out, starts + 1, p + 1, 9)) return refused;

  out->report.Add(" Model: Paramagnetic ions\n");
  for (u64 j = 0; j < 10; ++j) out->report.Add(kParamagneticLines[j], p[j]);
  out->report.Add(" Residuals RMS: %g\n", out->ResidualRms(t));
  for (u64 j = 0; j < 10; ++j) out->SetResult(j, p[j]);
  return ZQ_OK;
}

StatusCode PlanProfileTerms(FitTarget& t, FitPlan* plan) {
  if (RelaxationKind(t.record, 0) == 0) return ZQ_ILLEGAL_ARGUMENT;
  u32 kinds[kMaxProfileTerms];
  u64 terms;
  if (StatusCode status = ReadTermKinds(t.record, kinds, &terms)) return status;
  // Every parameter of every term, and the offset unless held.
  plan->parameters = FreeOffset(t.record);
  plan->freeConstant = FreeOffset(t.record) != 0;
  for (u64 j = 0; j < terms; ++j) plan->parameters += ProfileTermParamCount(kinds[j]);
  return ZQ_OK;
}

StatusCode FitProfileTerms(FitTarget& t, FitOutcome* out) {
  EvpRecord* record = t.record;
  const u32 kind = RelaxationKind(record, 0);
  // Without a start of its own the offset starts at the rate farthest from x = 0, in the
  // data's units.
  real offset = GetEvpParameterAsReal(record, kItemOffsetStart);
  if (!std::isfinite(offset)) {
    u64 farthest;
    RArrAbsMax(t.count, t.x + t.first, &farthest);
    offset = t.y[t.first + farthest];
  }
  u32 kinds[kMaxProfileTerms];
  u64 terms;
  ReadTermKinds(record, kinds, &terms);  // accepted by the plan
  u32 selector = kind;
  u64 P = 1;
  for (u64 j = 0; j < terms; ++j) {
    if (kinds[j] == PROFILE_TERM_PARAMAGNETIC_IONS) selector |= kParamagneticContributions;
    P += ProfileTermParamCount(kinds[j]);
  }

  FitArray params, lower, upper;
  StatusCode status = params.Allocate(P, 1.0);
  if (status == ZQ_OK) status = lower.Allocate(P, kLowestBound);
  if (status == ZQ_OK) status = upper.Allocate(P, kHighestBound);
  if (status != ZQ_OK) return status;
  std::vector<u32> free;
  try {
    free.assign(P, 1);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  for (u64 j = 0, p = 0; j < terms; p += ProfileTermParamCount(kinds[j]), ++j)
    if (kinds[j] == PROFILE_TERM_PARAMAGNETIC_IONS)
      for (u64 i = 0; i < kParamagneticParamCount; ++i) params[p + i] = kIonTermStarts[i];

  status =
      MultiTermFfcProfileFit(kProfileFitFlags | OffsetFlags(record), selector, t.count,
                             t.x + t.first, t.y + t.first, terms, kinds, &offset, params.Data(),
                             free.data(), lower.Data(), upper.Data(), out->residuals.Data());
  if (status != ZQ_OK) return status;
  out->CurveFromResiduals(t, FitOutcome::Residuals::DataMinusModel);

  // One component row per term over every point of the node.
  const u64 n = t.node->Points();
  if (terms > 0) {
    status = out->termRows.Allocate(terms * n, ___NAN);
    if (status != ZQ_OK) return status;
    for (u64 i = 0; i < n; ++i) {
      u64 index = 0;
      for (u64 j = 0; j < terms; ++j)
        out->termRows[j * n + i] =
            offset + VFProfileTerm(selector, t.x[i], kinds[j], params.Data(), &index);
    }
  }
  out->terms = terms;
  out->termRowsGiven = true;

  FitReport& report = out->report;
  report.Add(" Components: %llu\n", static_cast<unsigned long long>(terms));
  report.Add(" Offset: %g\n", offset);
  for (u64 j = 0, p = 0; j < terms; ++j) {
    report.Add(" Model: %s\n", TermName(kinds[j]));
    const u64 count = ProfileTermParamCount(kinds[j]);
    if (kinds[j] == PROFILE_TERM_PARAMAGNETIC_IONS) {
      for (u64 i = 0; i < count; ++i) report.Add(kParamagneticLines[1 + i], params[p + i]);
    } else {
      report.Add(" tau: %e\n c: %g\n", params[p], params[p + 1]);
      if (count > 2) report.Add(" beta: %g\n", params[p + 2]);
    }
    p += count;
  }
  report.Add(" Residuals RMS: %g\n", out->ResidualRms(t));

  out->SetResult(0, static_cast<real>(terms));
  out->SetResult(1, offset);
  for (u64 j = 0; j < P; ++j) out->SetResult(2 + j, params[j]);
  return ZQ_OK;
}

}  // namespace quor
