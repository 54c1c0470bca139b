// The NMRD-profile modes of the FIT step.
#include "evaluation/steps/fits/fit_profile_modes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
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
// The terms of modes 7 to 9 start this many times apart in tau.
constexpr real kComponentSpread = 10.0;
// A fit of modes 7 to 9 passes through every point when its mean squared residual, in units
// of the values' range, is at most kExactSquares; two such fits are the same when each
// parameter agrees to kSameParameter of its size (or of 1).
constexpr real kExactSquares = 1e-18;
constexpr real kSameParameter = 1e-4;
// Scaled, automatic starts, relative residuals.
constexpr u32 kProfileFitFlags = kFitNormalize | kFitAutoStart | kFitRelative;
// The bounds the profile fits are handed (2^-1024 and the largest double): no limit at all.
constexpr real kLowestBound = 5.562684646268003e-309;
constexpr real kHighestBound = std::numeric_limits<real>::max();
constexpr u32 kParamagneticContributions =
    kParamagneticDipolar | kParamagneticScalar | kParamagneticOuterSphere;

// The term kind of MultiTermFunctionFit, the largest number of components, the starts of the
// common extra parameter of modes 7 to 9 (none: no extra parameter; the first is the model's
// own start, the others are tried beside it), how many places the terms are tried at
// (DispersionPlace) and the report's model lines.
constexpr u64 kMostExtraStarts = 7;
struct DispersionMode {
  u64 mode;
  u32 termKind;
  u64 maxComponents;
  const char* tooMany;
  u64 extraStarts;
  real extraStart[kMostExtraStarts];
  u64 places;
  const char* model;
};

// Solomon's eta, the ratio of the two Larmor frequencies, is tried over decades, negative too
// (a partner of negative gyromagnetic ratio, such as 15N beside 1H, swaps the weights of the
// outer dispersions), and the term at each of its dispersions: from one start alone the search
// ends in a local minimum whenever the dispersions lie far from where it puts them.
const DispersionMode kDispersionModes[] = {
    {7,
     6,
     9,
     "Too many components for BPP",
     0,
     {},
     1,
     " Model: BPP\n Sum [c*(1/(1+(v*tau)^2) + 4/(1+4(v*tau)^2))] + offset\n"},
    {8,
     7,
     6,
     "Too many components",
     1,
     {2.0},
     1,
     " Model: stretched Lorentz\n Sum_i [c_i/(1+(v*tau_i)^eta)] + offset\n"},
    {9,
     8,
     6,
     "Too many components",
     7,
     {100.0, 0.3, 1.0, 3.0, 10.0, -3.0, -10.0},
     2,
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

// Where a term of modes 7 to 9 starts: the u that the values' halfway abscissa stands for.
// Place 0 is the term's own halfway; place 1 is u = 1, where the middle one of the Solomon
// term's three dispersions falls, for values whose window shows little of the others.
real DispersionPlace(u64 mode, u64 place, real eta) {
  if (place == 1) return 1.0;
  return FitHalfwayArgument([mode, eta](real u) { return DispersionTerm(mode, u, eta); });
}

// One fit of modes 7 to 9 in a window's units, from one start.
struct DispersionFit {
  u64 N = 0;
  real offset = 0, eta = 0;
  real c[9] = {}, tau[9] = {};
  u64 count = 0;  // free parameters
  real starts[20] = {}, fitted[20] = {};
  real squares = 0;  // of the residuals, in the window's units
};

// Fits from eta's start and the place of the terms: the terms share the fall of the values
// from the nearest end to the offset (the value farthest from x = 0, or 0 when held) and start
// kComponentSpread times apart around that place.
StatusCode FitDispersionStart(const FitTarget& t, const DispersionMode& m, const ScaledWindow& w,
                              u64 N, real etaStart, u64 place, DispersionFit* f) {
  const bool held = OffsetFlags(t.record) != 0;
  const u64 extras = m.extraStarts != 0 ? 1 : 0;
  real* eta = extras ? &f->eta : nullptr;
  f->N = N;
  f->offset = held ? 0.0 : w.Farthest();
  f->eta = etaStart;
  const real top = DispersionTerm(m.mode, 0.0, f->eta);
  const real tau0 = DispersionPlace(m.mode, place, f->eta) / w.Halfway();
  u32 kinds[9];
  for (u64 k = 0; k < N; ++k) {
    kinds[k] = m.termKind;
    f->c[k] = (w.Nearest() - f->offset) / top / static_cast<real>(N);
    f->tau[k] = tau0 * std::pow(kComponentSpread, static_cast<real>(k) - (N - 1) / 2.0);
  }
  f->count = CollectDispersionParameters(held, N, f->offset, f->c, f->tau, eta, f->starts);
  const u32 extraFree[] = {1};
  const StatusCode status =
      MultiTermFunctionFit(OffsetFlags(t.record), t.count, w.X(), w.Y(), N, kinds, f->c, f->tau,
                           &f->offset, extras, eta, extras ? extraFree : nullptr);
  if (status != ZQ_OK) return status;
  CollectDispersionParameters(held, N, f->offset, f->c, f->tau, eta, f->fitted);
  f->squares = 0;
  for (u64 i = 0; i < t.count; ++i) {
    const real r = DispersionModel(m.mode, N, f->c, f->tau, f->offset, f->eta, w.X()[i]) - w.Y()[i];
    f->squares += r * r;
  }
  return ZQ_OK;
}

// True when two fits that both pass through every point have different parameters: the
// points do not decide between them. Components are compared by |tau| (the model has tau only
// squared or in magnitude) in ascending order, everything in the window's units, to
// kSameParameter of the value or of 1.
bool DifferentExactFits(const DispersionFit& a, const DispersionFit& b) {
  auto differ = [](real p, real q) {
    return std::fabs(p - q) >
           kSameParameter * std::fmax(1.0, std::fmax(std::fabs(p), std::fabs(q)));
  };
  auto components = [](const DispersionFit& f) {
    std::vector<std::pair<real, real>> list;
    for (u64 k = 0; k < f.N; ++k) list.emplace_back(std::fabs(f.tau[k]), f.c[k]);
    std::sort(list.begin(), list.end());
    return list;
  };
  if (differ(a.offset, b.offset) || differ(a.eta, b.eta)) return true;
  const auto ca = components(a), cb = components(b);
  for (u64 k = 0; k < a.N; ++k)
    if (differ(ca[k].first, cb[k].first) || differ(ca[k].second, cb[k].second)) return true;
  return false;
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
  plan->parameters = 2 * N + (m->extraStarts != 0 ? 1 : 0) + FreeOffset(t.record);
  plan->freeConstant = FreeOffset(t.record) != 0 && N > 0;  // no term: the constant alone
  return ZQ_OK;
}

StatusCode FitDispersionTerms(FitTarget& t, FitOutcome* out) {
  const DispersionMode* m = FindDispersionMode(t.record->mode);
  const u64 N = DispersionComponents(t.record);
  const bool held = OffsetFlags(t.record) != 0;
  const u64 extras = m->extraStarts != 0 ? 1 : 0;
  // Fitted in the window's units: x over the abscissa where the values pass halfway between
  // their ends, y from the value farthest from x = 0 (from 0 when the offset is held there) over
  // their range. Every start of the extra parameter and every place of the terms gives a fit;
  // the one of the smallest sum of squares is kept (the first of equal ones). A search that
  // spends its budget fails on its own, and another start may still converge.
  ScaledWindow w;
  if (StatusCode status =
          w.Take(t, FitHalfwayAbscissa(t.x + t.first, t.y + t.first, t.count), held))
    return status;
  DispersionFit best, exact, run;
  bool fitted = false, exactSeen = false;
  StatusCode failure = ZQ_OK;
  for (u64 e = 0; e < (extras ? m->extraStarts : 1); ++e) {
    for (u64 place = 0; place < m->places; ++place) {
      const StatusCode status =
          FitDispersionStart(t, *m, w, N, extras ? m->extraStart[e] : 0.0, place, &run);
      if (status == ZQ_TOO_MANY_CALLS) {
        failure = status;
        continue;
      }
      if (status != ZQ_OK) return status;
      // Points that more than one set of parameters passes through exactly leave the
      // parameters undecided.
      if (run.squares <= kExactSquares * static_cast<real>(t.count)) {
        if (exactSeen && DifferentExactFits(exact, run))
          return RefuseOnNode(t.record, *t.node, ZQ_WINDOW_TOO_SMALL,
                              "%llu points fit more than one set of the %llu free parameters",
                              static_cast<unsigned long long>(t.count),
                              static_cast<unsigned long long>(run.count));
        exact = run;
        exactSeen = true;
      }
      if (fitted && !(run.squares < best.squares)) continue;
      best = run;
      fitted = true;
    }
  }
  if (!fitted) return failure;
  real offset = best.offset, eta = best.eta;
  real* c = best.c;
  real* tau = best.tau;
  // Back in the data's units.
  offset = held ? 0.0 : w.Offset(offset);
  for (u64 k = 0; k < N; ++k) {
    c[k] = w.Amplitude(c[k]);
    tau[k] = w.Rate(tau[k]);
  }
  out->Evaluate(t, [&](real x) { return DispersionModel(m->mode, N, c, tau, offset, eta, x); });
  if (StatusCode refused = RefuseUnmovedFit(t, *out, best.starts, best.fitted, best.count))
    return refused;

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
