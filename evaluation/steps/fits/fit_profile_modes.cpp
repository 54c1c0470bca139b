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
#include "evaluation/fitting/multi_term_fits.h"
#include "evaluation/fitting/separable_scan.h"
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
// A fit of more terms also starts from the kFewerStarts best fits of one term fewer, the new
// term at the places of the scan's grid of tau kAddedPlacements times as dense.
constexpr u64 kFewerStarts = 2;
constexpr real kAddedPlacements = 0.25;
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

// The term shapes of MultiTermFunctionFit that modes 7 to 9 sum.
constexpr u32 kBppShape = 6;
constexpr u32 kStretchedLorentzShape = 7;
constexpr u32 kSolomonShape = 8;

// What sets modes 7 to 9 apart. The common extra parameter of modes 8 and 9 starts at each of
// extraStart (the model's own first) and is searched, for Solomon's eta, which runs over decades
// of both signs, as asinh eta on the grid AppendSolomonEtaGrid makes, else as itself over a grid
// up to extraReach, extraSpacing apart. The terms start at `places` places: the term's own
// halfway, or u = 1 where the middle one of the Solomon term's three dispersions falls.
constexpr u64 kMostExtraStarts = 7;
struct DispersionMode {
  FitStepMode mode = FitStepMode::Bpp;
  u32 termKind = 0;  // the shape of MultiTermFunctionFit
  u64 maxComponents = 0;
  const char* tooMany = nullptr;  // the message for more components
  bool extra = false;             // the mode has the extra parameter
  u64 extraStarts = 0;
  real extraStart[kMostExtraStarts] = {};
  u64 places = 1;
  bool extraOverDecades = false;
  real extraReach = 0, extraSpacing = 0;
  real otherDispersion = 0;     // the argument u where the shape disperses beside u = 1 (0: none)
  const char* model = nullptr;  // the report's model lines
};

// Solomon's eta, the ratio of the two Larmor frequencies, is scanned over decades, negative too
// (a partner of negative gyromagnetic ratio, such as 15N beside 1H, swaps the weights of the
// outer dispersions); the stretching exponent of the stretched Lorentz term up to 5, and with a
// held offset from -5 (a negative one rises with the field; with a free offset the terms of
// -eta are those of eta with c, offset - c, StretchedMirror).
DispersionMode BppMode() {
  DispersionMode m;
  m.mode = FitStepMode::Bpp;
  m.termKind = kBppShape;
  m.maxComponents = 9;
  m.tooMany = "Too many components for BPP";
  m.otherDispersion = 0.5;
  m.model = " Model: BPP\n Sum [c*(1/(1+(v*tau)^2) + 4/(1+4(v*tau)^2))] + offset\n";
  return m;
}

DispersionMode StretchedLorentzMode() {
  DispersionMode m;
  m.mode = FitStepMode::StretchedLorentz;
  m.termKind = kStretchedLorentzShape;
  m.maxComponents = 6;
  m.tooMany = "Too many components";
  m.extra = true;
  m.extraStarts = 1;
  m.extraStart[0] = 2.0;
  m.extraReach = 5.0;
  m.extraSpacing = 0.3;
  m.model = " Model: stretched Lorentz\n Sum_i [c_i/(1+(v*tau_i)^eta)] + offset\n";
  return m;
}

DispersionMode SolomonMode() {
  DispersionMode m;
  m.mode = FitStepMode::Solomon;
  m.termKind = kSolomonShape;
  m.maxComponents = 6;
  m.tooMany = "Too many components";
  m.extra = true;
  const real starts[] = {100.0, 0.3, 1.0, 3.0, 10.0, -3.0, -10.0};
  m.extraStarts = sizeof starts / sizeof starts[0];
  std::copy(starts, starts + m.extraStarts, m.extraStart);
  m.places = 2;
  m.extraOverDecades = true;
  m.model =
      " Model: Solomon\n Sum c*[1/(1+((1-eta)*v*tau)^2)\n   + 3/(1+(v*tau)^2)\n"
      "   + 6/(1+((1+eta)*v*tau)^2)] + offset\n";
  return m;
}

const DispersionMode kDispersionModes[] = {BppMode(), StretchedLorentzMode(), SolomonMode()};

// The report lines of the paramagnetic-ion parameters: the offset, then the nine of the model.
const char* const kParamagneticLines[10] = {
    " offset = %e\n", " q      = %e\n", " r_IS   = %e\n", " A/hbar = %e\n", " delta  = %e\n",
    " tau_m  = %e\n", " tau_v  = %e\n", " tau_R  = %e\n", " d      = %e\n", " D      = %e\n"};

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
    if (static_cast<u64>(row.mode) == mode) return &row;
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

// The model of modes 7 to 9 at x: the offset and the mode's terms, MultiTermFunctionFit's.
real DispersionModel(const DispersionMode& m, u64 N, const real* c, const real* tau, real offset,
                     real eta, real x) {
  real v = offset;
  for (u64 k = 0; k < N; ++k) v += MultiTermValue(m.termKind, x, c[k], tau[k], eta);
  return v;
}

// One term of modes 7 to 9 of amplitude 1 at u = tau x.
real DispersionTerm(const DispersionMode& m, real u, real eta) {
  return MultiTermValue(m.termKind, u, 1.0, 1.0, eta);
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

// One fit of modes 7 to 9 in a window's units.
struct DispersionFit {
  u64 N = 0;
  real offset = 0, eta = 0;
  real c[9] = {}, tau[9] = {};
  u64 count = 0;  // free parameters
  real starts[20] = {}, fitted[20] = {};
  real squares = 0;  // of the residuals, in the window's units
};

// The sum of squared residuals of the fit in the window's units.
real DispersionSquares(const DispersionMode& m, const ScaledWindow& w, u64 n,
                       const DispersionFit& f) {
  real squares = 0;
  for (u64 i = 0; i < n; ++i) {
    const real r = DispersionModel(m, f.N, f.c, f.tau, f.offset, f.eta, w.X()[i]) - w.Y()[i];
    squares += r * r;
  }
  return squares;
}

// MultiTermFunctionFit from the values f holds (its offset held unless item 3 frees it); f
// takes the fitted values and keeps its start values in `starts`.
StatusCode PolishDispersion(const FitTarget& t, const DispersionMode& m, const ScaledWindow& w,
                            DispersionFit* f) {
  const bool held = OffsetFlags(t.record) != 0;
  const u64 extras = m.extra ? 1 : 0;
  real* eta = extras ? &f->eta : nullptr;
  u32 kinds[9];
  for (u64 k = 0; k < f->N; ++k) kinds[k] = m.termKind;
  f->count = CollectDispersionParameters(held, f->N, f->offset, f->c, f->tau, eta, f->starts);
  const u32 extraFree[] = {1};
  const StatusCode status =
      MultiTermFunctionFit(OffsetFlags(t.record), t.taken, w.X(), w.Y(), f->N, kinds, f->c, f->tau,
                           &f->offset, extras, eta, extras ? extraFree : nullptr);
  if (status != ZQ_OK) return status;
  CollectDispersionParameters(held, f->N, f->offset, f->c, f->tau, eta, f->fitted);
  f->squares = DispersionSquares(m, w, t.taken, *f);
  return ZQ_OK;
}

// The scan of modes 7 to 9 in the window's units: theta is the extra parameter of modes 8 and
// 9 (in the units of its grid), then ln tau of every term. The grid of tau places the term's
// dispersions at every abscissa of the scan: u = 1 (the whole shape of the stretched Lorentz
// term), u = 1/2 beside it for BPP, and for Solomon also the outer ones at u = 1/|1 - eta| and
// 1/|1 + eta| of the scan's eta.
class DispersionScan : public SeparableModel {
 public:
  DispersionScan(const DispersionMode& m, u64 N, const ScaledWindow& w, u64 n, bool held)
      : m_(m), N_(N), w_(w), n_(n), held_(held) {}
  u64 Terms() const override { return N_; }
  u64 Shared() const override { return m_.extra ? 1 : 0; }
  u64 Own(u64) const override { return 1; }
  real Eta(const real* shared) const {
    if (!m_.extra) return 0;
    return m_.extraOverDecades ? std::sinh(shared[0]) : shared[0];
  }
  real Searched(real eta) const { return m_.extraOverDecades ? std::asinh(eta) : eta; }
  // The term of amplitude 1, the model's own.
  void Column(u64, const real* shared, const real* own, real* column) const override {
    const real eta = Eta(shared), tau = std::exp(own[0]);
    const real* x = w_.X();
    for (u64 i = 0; i < n_; ++i) column[i] = MultiTermValue(m_.termKind, x[i], 1.0, tau, eta);
  }
  void Grid(u64 j, const real* shared, real density, std::vector<real>* values) const override {
    if (j < Shared() && m_.extraOverDecades)
      AppendSolomonEtaGrid(density, values);
    else if (j < Shared() && held_)
      AppendUniform(-m_.extraReach, m_.extraReach, m_.extraSpacing, density, values);
    else if (j < Shared())
      AppendUniform(m_.extraSpacing, m_.extraReach, m_.extraSpacing, density, values);
    else
      AppendTimeGrid(w_.X(), n_, 1.0, Positions(shared), density, values);
  }
  bool Alike(u64, u64) const override { return true; }
  // A term's one parameter, tau: where the moves end, its move over a finer grid costs little.
  bool FineMoves(u64) const override { return true; }
  // The Solomon fit with eta of the other sign: where |eta| is small its outer dispersions, at
  // u = 1/|1 - eta| and 1/|1 + eta|, trade their weights (1 and 6) about u = 1.
  void SharedMirrorPoints(const real* shared,
                          std::vector<std::vector<real>>* points) const override {
    if (m_.mode == FitStepMode::Solomon && shared[0] != 0) points->push_back({-shared[0]});
  }
  // The arguments u where the term disperses for the shared parameters.
  std::vector<real> Positions(const real* shared) const {
    std::vector<real> positions = {1.0};
    if (m_.otherDispersion > 0) positions.push_back(m_.otherDispersion);
    if (m_.mode == FitStepMode::Solomon) {
      const real eta = Eta(shared);
      positions.push_back(1 / std::fabs(1 - eta));
      positions.push_back(1 / std::fabs(1 + eta));
    }
    return positions;
  }

 private:
  const DispersionMode& m_;
  u64 N_;
  const ScaledWindow& w_;
  u64 n_;
  bool held_;
};

// With a free offset, stretched-Lorentz terms of exponent -eta are those of eta with their
// amplitudes negated and the offset raised by them: c / (1 + u^-eta) = c - c / (1 + u^eta). The
// fit is told in the form of a positive eta.
void StretchedMirror(const DispersionMode& m, bool held, DispersionFit* f) {
  if (m.mode != FitStepMode::StretchedLorentz || held || !(f->eta < 0)) return;
  f->eta = -f->eta;
  for (u64 k = 0; k < f->N; ++k) {
    f->offset += f->c[k];
    f->c[k] = -f->c[k];
  }
}

// The fit of a polished scan point: the terms with their tau positive, in the window's units.
DispersionFit FromScan(const DispersionScan& scan, const DispersionMode& m, bool held, u64 N,
                       const SeparableFit& s) {
  DispersionFit f;
  f.N = N;
  f.offset = s.offset;
  f.eta = scan.Eta(s.theta.data());
  for (u64 k = 0; k < N; ++k) {
    f.c[k] = s.amplitudes[k];
    f.tau[k] = std::exp(s.theta[scan.Shared() + k]);
  }
  f.squares = s.squares;
  StretchedMirror(m, held, &f);
  return f;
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

// The polished fits of N terms (the best first): from the mode's own start, tried first; for
// more than one term also from the best fits of one term fewer with the new term placed over the
// window (kAddedPlacements); and from the scan.
StatusCode ScanDispersion(const FitTarget& t, const DispersionMode& m, const ScaledWindow& w, u64 N,
                          std::vector<SeparableFit>* fits) {
  const bool held = OffsetFlags(t.record) != 0;
  DispersionScan scan(m, N, w, t.taken, held);
  // The mode's own starts, its first tried first: eta at each of its starts, the terms
  // kComponentSpread times apart around the tau that puts the term's halfway (or, place 1, u = 1)
  // where the values pass theirs.
  std::vector<std::vector<real>> starts;
  for (u64 e = 0; e < (m.extra ? m.extraStarts : 1); ++e)
    for (u64 place = 0; place < m.places; ++place) {
      const real eta = m.extra ? m.extraStart[e] : 0.0;
      starts.emplace_back();
      if (m.extra) starts.back().push_back(scan.Searched(eta));
      const real u =
          place == 1 ? 1.0
                     : FitHalfwayArgument([&m, eta](real v) { return DispersionTerm(m, v, eta); });
      for (u64 k = 0; k < N; ++k)
        starts.back().push_back(std::log(u / w.Halfway()) +
                                std::log(kComponentSpread) *
                                    (static_cast<real>(k) - (static_cast<real>(N) - 1) / 2));
    }
  const u64 own = starts.size();
  if (N > 1) {
    std::vector<SeparableFit> fewer;
    if (StatusCode status = ScanDispersion(t, m, w, N - 1, &fewer)) return status;
    std::vector<real> placements;
    for (u64 f = 0; f < fewer.size() && f < kFewerStarts; ++f) {
      placements.clear();
      scan.Grid(scan.Shared(), fewer[f].theta.data(), kAddedPlacements, &placements);
      for (real added : placements) {
        starts.push_back(fewer[f].theta);
        starts.back().push_back(added);
      }
    }
  }
  SeparablePoints points;
  points.n = t.taken;
  points.y = w.Y();
  points.freeOffset = !held;
  return SeparableSearch(points, scan, starts, own, fits);
}

// The fit of modes 7 to 9 from the scan and its polish. Every polished fit that passes
// through every point is compared with the best one: points that two sets of parameters pass
// through leave the parameters undecided, and are refused. The best then starts the mode's own
// search (MultiTermFunctionFit), whose result is kept unless that search fails.
StatusCode SearchDispersion(const FitTarget& t, const DispersionMode& m, const ScaledWindow& w,
                            u64 N, DispersionFit* best) {
  const bool held = OffsetFlags(t.record) != 0;
  DispersionScan scan(m, N, w, t.taken, held);
  std::vector<SeparableFit> fits;
  if (StatusCode status = ScanDispersion(t, m, w, N, &fits)) return status;
  if (fits.empty()) return ZQ_NO_CONVERGENCE;
  *best = FromScan(scan, m, held, N, fits[0]);
  const real exact = kExactSquares * static_cast<real>(t.taken);
  if (best->squares <= exact)
    for (const SeparableFit& other : fits)
      if (other.squares <= exact && DifferentExactFits(*best, FromScan(scan, m, held, N, other)))
        return RefuseOnNode(t.record, *t.node, ZQ_WINDOW_TOO_SMALL,
                            "%llu points fit more than one set of the %llu free parameters",
                            static_cast<unsigned long long>(t.taken),
                            static_cast<unsigned long long>(2 * N + (m.extra ? 1 : 0) + !held));
  DispersionFit polished = *best;
  const StatusCode status = PolishDispersion(t, m, w, &polished);
  if (status != ZQ_OK && status != ZQ_TOO_MANY_CALLS) return status;
  if (status == ZQ_OK && polished.squares <= best->squares) *best = polished;
  StretchedMirror(m, held, best);
  return ZQ_OK;
}

// Beyond this many times its largest value over the points, a term's plateau (its value at zero
// frequency, below the dispersion, or for a term that rises with the field its limit at infinite
// frequency, above it) says that every point lies far in its tail: there a term falls or rises
// as a power of v tau, and the points fix only the plateau over that power of tau, not the two
// apart (the deviation from the power is 1e-6 of the term, below what any profile's noise
// lets one see). A search that follows that valley runs the plateau and tau off to the ends of
// the doubles. Likewise, where the offset is free, a term that changes over the points by less
// than a kTailOnly-th of its swing from one plateau to the other: the points lie at the start
// of its dispersion, where it departs from its plateau as a power of v tau, and the offset
// takes up the plateau, so that the search runs the offset, the amplitude and tau off together.
constexpr real kTailOnly = 1e6;

// Refuses term k (of terms) when the points cannot fix its parameters: when it changes by no
// more than what a least-squares search resolves of the values (kRangeResolution of their
// range) over the points the fit takes, so that it adds nothing the offset does not (a tau so
// short that the term is flat, so long that it is gone, or no amplitude); or when the points
// show only its tail or, with a free offset, only the start of its dispersion (kTailOnly); or
// when fewer of them than the `shaping` parameters that place and shape the term (tau, and a
// stretching exponent, eta or alpha that no other term shares) lie off its two plateaus by more
// than a kTailOnly-th of its swing: the rest see the plateaus alone, so that the term's whole
// change falls between two neighbouring points or at one, where a tau anywhere in that gap and any
// steepness beyond some value give one fit (a stretched Lorentz term that the search makes a
// step, its exponent running to the hundreds or thousands, to meet one noisy point).
// value(i) is the term at taken point i, at(v) the term at frequency v (or v tau), taken at 0
// and infinity for its plateaus.
template <class Term, class At>
StatusCode RefuseTermThePointsDoNotFix(const FitTarget& t, u64 k, u64 terms, u64 shaping,
                                       real range, At at, Term value) {
  const real below = at(0.0), above = at(INFINITY);
  // fmax keeps the other limit where one is not a number (0 times infinity); the swing is then
  // not a number and refuses nothing.
  const real plateau = std::fmax(std::fabs(below), std::fabs(above));
  const real swing = std::fabs(below - above);
  real low = INFINITY, high = -INFINITY, largest = 0;
  u64 changing = 0;
  for (u64 i = 0; i < t.taken; ++i) {
    const real v = value(i);
    low = std::fmin(low, v);
    high = std::fmax(high, v);
    largest = std::fmax(largest, std::fabs(v));
    if (!(std::fmin(std::fabs(v - below), std::fabs(v - above)) * kTailOnly <= swing)) ++changing;
  }
  const char* why = nullptr;
  if (!(high - low > kRangeResolution * range))
    why = "term %llu of %llu does not change over the points fitted";
  else if (std::fabs(plateau) > kTailOnly * largest)
    why =
        "term %llu of %llu lies beyond the points, which show only its tail and do not fix its "
        "parameters";
  else if (OffsetFlags(t.record) == 0 && swing > kTailOnly * (high - low))
    why =
        "term %llu of %llu lies beyond the points, which show only the start of its dispersion "
        "and do not fix its parameters";
  else if (changing < shaping)
    why = "term %llu of %llu changes at too few of the points to fix its parameters";
  if (!why) return ZQ_OK;
  return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE, why,
                      static_cast<unsigned long long>(k + 1),
                      static_cast<unsigned long long>(terms));
}

// The parameters of terms of one dispersion kind (1 to 6) by tau ascending, in the places of
// those terms, so that the terms a search may leave in either order are told in one.
void SortAlikeTerms(u64 terms, const u32* kinds, real* params) {
  std::vector<u64> at(terms);
  for (u64 j = 0, p = 0; j < terms; p += ProfileTermParamCount(kinds[j]), ++j) at[j] = p;
  for (u64 k = 0; k < terms; ++k) {
    if (kinds[k] == PROFILE_TERM_PARAMAGNETIC_IONS) continue;
    // The shortest tau among the terms of kind k from k on takes place k.
    u64 shortest = k;
    for (u64 j = k + 1; j < terms; ++j)
      if (kinds[j] == kinds[k] && params[at[j]] < params[at[shortest]]) shortest = j;
    if (shortest != k)
      for (u64 i = 0; i < ProfileTermParamCount(kinds[k]); ++i)
        std::swap(params[at[k] + i], params[at[shortest] + i]);
  }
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
  plan->parameters = 2 * N + (m->extra ? 1 : 0) + FreeOffset(t.record);
  plan->freeConstant = FreeOffset(t.record) != 0 && N > 0;  // no term: the constant alone
  return ZQ_OK;
}

StatusCode FitDispersionTerms(FitTarget& t, FitOutcome* out) {
  const DispersionMode* m = FindDispersionMode(t.record->mode);
  const u64 N = DispersionComponents(t.record);
  const bool held = OffsetFlags(t.record) != 0;
  // Fitted in the window's units: x over the abscissa where the values pass halfway between
  // their ends, y from the value farthest from x = 0 (from 0 when the offset is held there) over
  // their range.
  ScaledWindow w;
  if (StatusCode status = w.Take(t, FitHalfwayAbscissa(t.tx, t.ty, t.taken), held)) return status;
  DispersionFit best;
  if (N > 0) {
    if (StatusCode status = SearchDispersion(t, *m, w, N, &best)) return status;
    // In the window's units the values' range is 1. A term's tau places it, and the mode's eta
    // shapes it where no other term shares that eta.
    const u64 shaping = m->extra && N == 1 ? 2 : 1;
    for (u64 k = 0; k < N; ++k) {
      const auto term = [&](real u) { return best.c[k] * DispersionTerm(*m, u, best.eta); };
      if (StatusCode refused = RefuseTermThePointsDoNotFix(
              t, k, N, shaping, 1.0, term, [&](u64 i) { return term(best.tau[k] * w.X()[i]); }))
        return refused;
    }
  } else {
    // Without a term only the offset and eta are free: the mode's own search from its start,
    // which fails when nothing moves.
    best.offset = held ? 0.0 : w.Farthest();
    best.eta = m->extraStart[0];
    if (StatusCode status = PolishDispersion(t, *m, w, &best)) return status;
  }
  // The terms by |tau| ascending, whatever order the search left them in.
  for (u64 k = 1; k < N; ++k)
    for (u64 j = k; j > 0 && std::fabs(best.tau[j]) < std::fabs(best.tau[j - 1]); --j) {
      std::swap(best.tau[j], best.tau[j - 1]);
      std::swap(best.c[j], best.c[j - 1]);
    }
  real offset = best.offset, eta = best.eta;
  real* c = best.c;
  real* tau = best.tau;
  // Back in the data's units.
  offset = held ? 0.0 : w.Offset(offset);
  for (u64 k = 0; k < N; ++k) {
    c[k] = w.Amplitude(c[k]);
    tau[k] = w.Rate(tau[k]);
  }
  out->Evaluate(t, [&](real x) { return DispersionModel(*m, N, c, tau, offset, eta, x); });
  // Without a term nothing is scanned: the search started from the data's own values.
  if (N == 0)
    if (StatusCode status = out->search.Record(best.starts, best.fitted, best.count)) return status;

  FitReport& report = out->report;
  report.Add("%s", m->model);
  report.Add(" Components: %llu\n", static_cast<unsigned long long>(N));
  report.Add(" Offset: %g\n", offset);
  if (m->extra) report.Add(" Eta: %g\n", eta);
  for (u64 k = 0; k < N; ++k)
    report.Add(" tau%llu: %g c%llu: %g\n", static_cast<unsigned long long>(k), std::fabs(tau[k]),
               static_cast<unsigned long long>(k), c[k]);
  report.Add(" Residuals RMS: %g\n", out->ResidualRms(t));

  for (u64 k = 0; k < N; ++k) tau[k] = std::fabs(tau[k]);
  out->results.PutCount(N);
  out->results.Put(ZQ_SLOT_OFFSET, offset);
  if (m->extra) out->results.Put(ZQ_SLOT_EXPONENT, eta);
  out->results.Put(ZQ_SLOT_CORRELATION_TIME, tau, N);
  out->results.Put(ZQ_SLOT_AMPLITUDE, c, N);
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
      AquaionsFfcProfileFit(0, kParamagneticContributions | kind, t.taken, t.tx, t.ty, p, free,
                            lower, upper, out->residuals.Data());
  if (status != ZQ_OK) return status;
  out->CurveFromResiduals(t, FitOutcome::Residuals::DataMinusModel);
  // The model's rates are those of its physical units: values far from them (rates in other
  // units) leave the search nowhere to go. (The fit's unit factors give these starts back
  // exactly.)
  if (StatusCode status = out->search.Record(starts + 1, p + 1, 9)) return status;

  out->report.Add(" Model: Paramagnetic ions\n");
  for (u64 j = 0; j < 10; ++j) out->report.Add(kParamagneticLines[j], p[j]);
  out->report.Add(" Residuals RMS: %g\n", out->ResidualRms(t));
  out->results.Put(ZQ_SLOT_OFFSET, p[0]);
  out->results.Put(ZQ_SLOT_PARAMETER, p + 1, 9);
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
    RArrAbsMax(t.taken, t.tx, &farthest);
    offset = t.ty[farthest];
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
  status = MultiTermFfcProfileFit(kProfileFitFlags | OffsetFlags(record), selector, t.taken, t.tx,
                                  t.ty, terms, kinds, &offset, params.Data(), free.data(),
                                  lower.Data(), upper.Data(), out->residuals.Data());
  if (status != ZQ_OK) return status;
  out->CurveFromResiduals(t, FitOutcome::Residuals::DataMinusModel);
  SortAlikeTerms(terms, kinds, params.Data());
  // Every dispersion term shapes the fit.
  u64 lowest, highest;
  const real range = RArrRangeMinMax(t.taken, t.ty, &lowest, &highest);
  for (u64 j = 0, p = 0; j < terms; p += ProfileTermParamCount(kinds[j]), ++j) {
    if (kinds[j] == PROFILE_TERM_PARAMAGNETIC_IONS) continue;
    const auto at = [&](real v) {
      u64 index = p;
      return VFProfileTerm(selector, v, kinds[j], params.Data(), &index);
    };
    // Its parameters but the amplitude place and shape it.
    const u64 shaping = ProfileTermParamCount(kinds[j]) - 1;
    if (StatusCode refused = RefuseTermThePointsDoNotFix(t, j, terms, shaping, range, at,
                                                         [&](u64 i) { return at(t.tx[i]); }))
      return refused;
  }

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

  out->results.PutCount(terms);
  out->results.Put(ZQ_SLOT_OFFSET, offset);
  out->results.Put(ZQ_SLOT_PARAMETER, params.Data(), P);
  return ZQ_OK;
}

}  // namespace quor
