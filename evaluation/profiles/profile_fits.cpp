// Fits of NMRD profiles by the simplex: an offset plus profile terms against frequency, and the
// paramagnetic-ion model on its own. Both search in units that keep every parameter near one:
// logarithms of the offset, correlation times and amplitudes of the multi-term fit, and fixed
// unit factors for the paramagnetic parameters.
#include "quor/profile_fits.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/profiles/profile_terms.h"
#include "evaluation/fitting/direct_fit.h"
#include "evaluation/fitting/separable_scan.h"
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
// The least offset and amplitude the scan hands the simplex, a part of the largest |y|.
constexpr real kSmallestShare = 1e-12;
constexpr real kHertzPerMegahertz = 1e6;
constexpr real kAutoStartThird = 2.0;
// The grid of Cole-Cole's alpha: kAlphaSpacing apart over kScanAlpha in the scan; the moves of
// one term take it on over kFarAlpha too (its values above the scan's), past the poles of its
// shape at 4 and 12 (where alpha = 4 mod 8 makes it 1 / (1 - (u tau)^(alpha / 2))), about which
// it peaks sharply at its correlation time and a profile's optimum may lie, beyond what the scan
// can afford.
constexpr real kScanAlpha[] = {0.2, 2.0};
constexpr real kFarAlpha[] = {2.0, 14.0};
constexpr real kAlphaSpacing = 0.3;
// The limits of the shapes that the moves of one term try (ProfileScan::LimitPoints): Cole-Cole's
// poles, rising and falling, and a stretching exponent that makes a step of the term between two
// neighbouring abscissae (an abscissa 1.4 % from the step sees the term within 1e-6 of its
// plateau).
constexpr real kPoleAlpha[] = {-12.0, -4.0, 4.0, 12.0};
constexpr real kStepExponent = 1000;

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

// The scan of the multi-term fit's dispersion terms (kinds 1 to 6; paramagnetic-ion terms keep
// their starts and stand in the points' fixed part): theta is, term by term, ln tau and, for
// kinds 4 to 6, the third parameter in the units of its grid: the stretching exponent and the
// Cole-Cole alpha as they are, Solomon's delta, which runs over decades of both signs, as asinh
// delta. A term is placed by its halfway argument, a Solomon term also by its dispersions at
// u = 1/|1 - delta|, 1 and 1/|1 + delta|. With whole (the search of every term), its Solomon
// terms move over finer grids where the moves end (FineMoves) and its best fit is sampled about
// (SamplesBestFit: its pairs of terms, and every parameter at once, about it and over the box).
class ProfileScan : public SeparableModel {
 public:
  ProfileScan(u32 selector, u64 n, const real* x, u64 N, const u32* kinds, bool whole)
      : selector_(selector), n_(n), x_(x), whole_(whole) {
    ForEachTermBlock(N, kinds, [this](u32 kind, u64, u64 count) {
      if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) return;
      kinds_.push_back(kind);
      // The dispersions of every shape the term's grid of third parameters gives it.
      std::vector<real> thirds = {0.0}, positions;
      if (count > 2) {
        thirds.clear();
        AppendThirdGrid(kind, 1, &thirds);
      }
      for (real searched : thirds) {
        const real third = Third(kind, searched);
        // The shape at u = f (tau = 1e-6 s, f in MHz), amplitude 1.
        const real shape[3] = {1 / kHertzPerMegahertz, 1.0, third};
        positions.push_back(FitHalfwayArgument([&](real u) {
          u64 index = 0;
          return VFProfileTerm(selector_, u, kind, shape, &index);
        }));
        if (kind == PROFILE_TERM_SOLOMON) {
          positions.push_back(1.0);
          positions.push_back(1 / std::fabs(1 - third));
          positions.push_back(1 / std::fabs(1 + third));
        }
      }
      positions_.push_back(std::move(positions));
    });
    for (u64 k = 0; k < kinds_.size(); ++k)
      for (u64 o = 0; o < Own(k); ++o) parameter_.emplace_back(k, o);
    for (u64 i = 0; i < n; ++i) lnU_.push_back(std::log(std::fabs(x[i]) * kHertzPerMegahertz));
    sortedLnU_ = lnU_;
    std::sort(sortedLnU_.begin(), sortedLnU_.end());
    sortedLnU_.erase(std::unique(sortedLnU_.begin(), sortedLnU_.end()), sortedLnU_.end());
  }
  u64 Terms() const override { return kinds_.size(); }
  u64 Shared() const override { return 0; }
  u64 Own(u64 k) const override { return ProfileTermParamCount(kinds_[k]) > 2 ? 2 : 1; }
  // The term of amplitude 1; the Lorentz and stretched-Lorentz shapes as VFProfileTerm has them,
  // the power of u = tau x 1e6 from ln u.
  void Column(u64 k, const real*, const real* own, real* column) const override {
    const u32 kind = kinds_[k];
    if (kind == PROFILE_TERM_LORENTZ || kind == PROFILE_TERM_STRETCHED_LORENTZ) {
      const real power = kind == PROFILE_TERM_LORENTZ ? 2.0 : own[1];
      for (u64 i = 0; i < n_; ++i) column[i] = 1 / (1 + std::exp(power * (own[0] + lnU_[i])));
      return;
    }
    const real p[3] = {std::exp(own[0]), 1.0, Own(k) > 1 ? Third(kind, own[1]) : 0.0};
    for (u64 i = 0; i < n_; ++i) {
      u64 index = 0;
      column[i] = VFProfileTerm(selector_, x_[i], kind, p, &index);
    }
  }
  void Grid(u64 j, const real*, real density, std::vector<real>* values) const override {
    const u64 k = parameter_[j].first;
    if (parameter_[j].second == 0) {
      AppendTimeGrid(x_, n_, kHertzPerMegahertz, positions_[k], density, values);
    } else {
      AppendThirdGrid(kinds_[k], density, values);
    }
  }
  // The moves of one term take Cole-Cole's alpha on over kFarAlpha, above the scan's grid at the
  // density (which ends on kFarAlpha's first value where it is as dense as the scan's finest).
  void FarGrid(u64 j, const real*, real density, std::vector<real>* values) const override {
    const u32 kind = kinds_[parameter_[j].first];
    if (parameter_[j].second == 0 || kind != PROFILE_TERM_COLE_COLE) return;
    std::vector<real> scan, far;
    AppendThirdGrid(kind, density, &scan);
    AppendUniform(kFarAlpha[0], kFarAlpha[1], kAlphaSpacing, density, &far);
    for (real alpha : far)
      if (scan.empty() || alpha > scan.back()) values->push_back(alpha);
  }
  bool Alike(u64 k, u64 j) const override { return kinds_[k] == kinds_[j]; }
  // A stretched Lorentz term as a step (beta = +-kStepExponent) between each two neighbouring
  // abscissae and at each one (where it halves, and a slight shift of tau sets that point's
  // value alone); a Cole-Cole term at each pole of its shape (kPoleAlpha) between each two.
  void LimitPoints(u64 k, std::vector<std::vector<real>>* points) const override {
    const u32 kind = kinds_[k];
    if (kind != PROFILE_TERM_STRETCHED_LORENTZ && kind != PROFILE_TERM_COLE_COLE) return;
    const std::vector<real>& lnU = sortedLnU_;
    for (u64 i = 0; i < lnU.size(); ++i) {
      // ln tau where u = 1 at the abscissa, and halfway to the next one.
      const real at = -lnU[i];
      const real between = i + 1 < lnU.size() ? -(lnU[i] + lnU[i + 1]) / 2 : NAN;
      if (kind == PROFILE_TERM_COLE_COLE) {
        if (std::isfinite(between))
          for (real alpha : kPoleAlpha) points->push_back({between, alpha});
        continue;
      }
      for (real beta : {-kStepExponent, kStepExponent}) {
        points->push_back({at, beta});
        if (std::isfinite(between)) points->push_back({between, beta});
      }
    }
  }

  // A Solomon term with eta of the other sign: where |eta| is large its outer dispersions, at
  // u = 1/|1 - eta| and 1/|1 + eta|, stay nearly where they were and trade their weights.
  void MirrorPoints(u64 k, const real* own, std::vector<std::vector<real>>* points) const override {
    if (kinds_[k] == PROFILE_TERM_SOLOMON && own[1] != 0) points->push_back({own[0], -own[1]});
  }

  // A Solomon term: its grid of tau spans the outer dispersions of every eta, and they shift fast
  // with eta, so that its valleys can lie between the points of the moves' grids.
  bool FineMoves(u64 k) const override { return whole_ && kinds_[k] == PROFILE_TERM_SOLOMON; }
  bool SamplesBestFit() const override { return whole_; }

  // A term's third parameter from the units of its grid, and back.
  static real Third(u32 kind, real searched) {
    return kind == PROFILE_TERM_SOLOMON ? std::sinh(searched) : searched;
  }
  static real Searched(u32 kind, real third) {
    return kind == PROFILE_TERM_SOLOMON ? std::asinh(third) : third;
  }

 private:
  // The grids of the third parameters: beta of the stretched Lorentz term -3.5 to 3.5 (about 0
  // the term is nearly flat and can stand for the offset, which the fit keeps above 0; below it
  // the term rises), Solomon's delta as the Solomon fit's eta, Cole-Cole's alpha 0.2 to 2.
  static void AppendThirdGrid(u32 kind, real density, std::vector<real>* values) {
    if (kind == PROFILE_TERM_SOLOMON)
      AppendSolomonEtaGrid(density, values);
    else if (kind == PROFILE_TERM_COLE_COLE)
      AppendUniform(kScanAlpha[0], kScanAlpha[1], kAlphaSpacing, density, values);
    else
      AppendUniform(-3.5, 3.5, 0.5, density, values);
  }

  u32 selector_;
  u64 n_;
  const real* x_;
  bool whole_;
  std::vector<u32> kinds_;
  std::vector<std::vector<real>> positions_;    // of each term
  std::vector<std::pair<u64, u64>> parameter_;  // term and place in it of each of theta
  std::vector<real> lnU_;                       // ln |x| 1e6: ln u of tau = 1 s
  std::vector<real> sortedLnU_;                 // those of the distinct |x|, ascending
};

// The term parameters (physical units) of the dispersion terms in the scan's theta.
std::vector<real> ScanTheta(u64 N, const u32* kinds, const real* params) {
  std::vector<real> theta;
  ForEachTermBlock(N, kinds, [&](u32 kind, u64 p, u64 count) {
    if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) return;
    theta.push_back(std::log(params[p]));
    if (count > 2) theta.push_back(ProfileScan::Searched(kind, params[p + 2]));
  });
  return theta;
}

// The searches of the dispersion terms and of the lists of them with terms left out: a fit of
// several terms also starts from the best fits of each list of one term fewer (up to
// kRecursiveTerms terms), the term left out put back at the places of its grids kAddedPlacements
// times as dense as the scan's finest.
constexpr u64 kRecursiveTerms = 3;
constexpr u64 kFewerStarts = 2;
constexpr real kAddedPlacements = 0.25;
struct TermSearch {
  const SeparablePoints& points;
  u32 selector;
  const real* x;
  const std::vector<u32>& kinds;  // of the dispersion terms
  std::map<u64, std::vector<SeparableFit>> done;

  // The fits of the terms in `terms` (a bit per term) from the starts and the scan.
  StatusCode Fits(u64 terms, const std::vector<std::vector<real>>& own,
                  std::vector<SeparableFit>* fits) {
    std::vector<u32> listed;
    for (u64 k = 0; k < kinds.size(); ++k)
      if (terms >> k & 1) listed.push_back(kinds[k]);
    // Only the search of all the terms moves its Solomon terms over finer grids (FineMoves) and
    // samples about its best fit (SamplesBestFit), the dearest of the moves: the fits of fewer
    // terms only seed it.
    const bool whole = terms == (u64{1} << kinds.size()) - 1;
    ProfileScan scan(selector, points.n, x, listed.size(), listed.data(), whole);
    std::vector<std::vector<real>> starts = own;
    if (listed.size() > 1 && listed.size() <= kRecursiveTerms) {
      for (u64 left = 0; left < kinds.size(); ++left) {
        if (!(terms >> left & 1)) continue;
        const u64 fewerTerms = terms & ~(u64{1} << left);
        if (!done.count(fewerTerms)) {
          std::vector<SeparableFit> fewer;
          if (StatusCode status = Fits(fewerTerms, {}, &fewer)) return status;
          done[fewerTerms] = std::move(fewer);
        }
        // The term's place in theta: after the parameters of the terms listed before it.
        u64 at = 0, place = 0;
        for (u64 k = 0; k < left; ++k)
          if (terms >> k & 1) at += scan.Own(place++);
        std::vector<std::vector<real>> grids(scan.Own(place));
        for (u64 j = 0; j < grids.size(); ++j)
          scan.Grid(at + j, nullptr, kAddedPlacements, &grids[j]);
        const std::vector<SeparableFit>& fewer = done[fewerTerms];
        for (u64 f = 0; f < fewer.size() && f < kFewerStarts; ++f)
          for (real tau : grids[0])
            for (u64 t = 0; t < (grids.size() > 1 ? grids[1].size() : 1); ++t) {
              std::vector<real> theta(fewer[f].theta.begin(), fewer[f].theta.begin() + at);
              theta.push_back(tau);
              if (grids.size() > 1) theta.push_back(grids[1][t]);
              theta.insert(theta.end(), fewer[f].theta.begin() + at, fewer[f].theta.end());
              starts.push_back(std::move(theta));
            }
      }
    }
    return SeparableSearch(points, scan, starts, own.size(), fits);
  }
};

// The automatic start values: the scan of the dispersion terms and its polish from the band
// starts (AutomaticTermStarts, in both orders with two or more such terms, tried first) and
// from the scan's best points. The offset and the amplitudes follow the best fit, none below
// kSmallestShare of the largest |y| (the fit searches their logarithms); a held offset stays.
StatusCode ScanTermStarts(u32 flags, u32 selector, u64 n, const real* x, const real* y, u64 N,
                          const u32* kinds, real* offset, real* params) {
  const int orders = DispersionTermCount(N, kinds) > 1 ? 2 : 1;
  std::vector<std::vector<real>> starts;
  for (int order = 0; order < orders; ++order) {
    AutomaticTermStarts(selector, n, x, y, N, kinds, order == 1, params);
    starts.push_back(ScanTheta(N, kinds, params));
  }
  // The points: the paramagnetic-ion terms at their starts are the fixed part; relative
  // residuals weigh each squared deviation by 1 / y^2 (a value of 0 is left to the simplex).
  std::vector<real> fixed(n, 0.0), weights(n, 1.0);
  real largest = 0;
  for (u64 i = 0; i < n; ++i) {
    ForEachTermBlock(N, kinds, [&](u32 kind, u64 p, u64) {
      if (kind != PROFILE_TERM_PARAMAGNETIC_IONS) return;
      u64 index = p;
      fixed[i] += VFProfileTerm(selector, x[i], kind, params, &index);
    });
    if (flags & kFitRelative) weights[i] = y[i] != 0 ? 1 / (y[i] * y[i]) : 0.0;
    largest = std::fmax(largest, std::fabs(y[i]));
  }
  SeparablePoints points;
  points.n = n;
  points.y = y;
  points.weights = weights.data();
  points.fixed = fixed.data();
  points.freeOffset = !(flags & kFitFixedOffset);
  points.heldOffset = *offset;
  points.positive = true;
  std::vector<u32> dispersive;
  ForEachTermBlock(N, kinds, [&](u32 kind, u64, u64) {
    if (kind != PROFILE_TERM_PARAMAGNETIC_IONS) dispersive.push_back(kind);
  });
  TermSearch search{points, selector, x, dispersive, {}};
  std::vector<SeparableFit> fits;
  if (StatusCode status = search.Fits((u64{1} << dispersive.size()) - 1, starts, &fits))
    return status;
  if (fits.empty()) return ZQ_OK;  // the band starts stay
  const SeparableFit& best = fits[0];
  const real least = kSmallestShare * largest;
  if (points.freeOffset) *offset = std::fmax(best.offset, least);
  u64 j = 0, k = 0;
  ForEachTermBlock(N, kinds, [&](u32 kind, u64 p, u64 count) {
    if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) return;
    params[p] = std::exp(best.theta[j++]);
    params[p + 1] = std::fmax(best.amplitudes[k++], least);
    if (count > 2) params[p + 2] = ProfileScan::Third(kind, best.theta[j++]);
  });
  return ZQ_OK;
}

// What the targets of the profile fits read. The minimiser hands its target the address of
// `data` (the first member), whose own fields these fits leave at their initial values.
struct ProfileFitRecord {
  FitData data;
  u32 selector = 0;  // the term selector of VFProfileTerm and ParamagneticIonRate
  u64 count = 0;
  const real* x = nullptr;
  const real* y = nullptr;
  // The multi-term fit: its terms, their parameters in search units (the caller's array), the
  // logarithm of the offset, and the fit's own copy of the terms' parameters in physical units.
  u64 termCount = 0;
  const u32* kinds = nullptr;
  const real* searched = nullptr;
  const real* logOffset = nullptr;
  real* physical = nullptr;
  // The paramagnetic fit: its ten parameters in search units and their bounds (search units,
  // read only under kFitBoundsPenalty).
  const real* ionParameters = nullptr;
  const real* lowerBounds = nullptr;
  const real* upperBounds = nullptr;

  ProfileFitRecord() { FitDataInit(&data); }
  static const ProfileFitRecord& Of(const FitMinimizer* m) {
    return *reinterpret_cast<const ProfileFitRecord*>(m->fitData);
  }
};

// offset + the terms at frequency x, the terms' parameters in physical units.
real ProfileModel(const ProfileFitRecord& r, real offset, const real* physical, real x) {
  u64 index = 0;
  real model = offset;
  for (u64 k = 0; k < r.termCount; ++k)
    model += VFProfileTerm(r.selector, x, r.kinds[k], physical, &index);
  return model;
}

u32 ProfileTermsTarget(FitMinimizer* m) {
  const ProfileFitRecord& r = ProfileFitRecord::Of(m);
  const real offset = std::exp(*r.logOffset);
  TermsToPhysical(r.termCount, r.kinds, r.searched, r.physical);
  real total = 0;
  for (u64 i = 0; i < r.count; ++i)
    total += ResidualNorm(r.y[i], ProfileModel(r, offset, r.physical, r.x[i]), m->flags);
  m->currentValue = total;
  return ZQ_OK;
}

real ParamagneticModel(u64 selector, const real* internal, real x) {
  real p[kParamagneticParamCount + 1];
  for (u64 j = 0; j <= kParamagneticParamCount; ++j) p[j] = internal[j] * kParamagneticFactors[j];
  return ParamagneticIonRate(x, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8],
                             p[9]);
}

// The bounds count only with kFitBoundsPenalty, and only for free parameters.
u32 ParamagneticIonTarget(FitMinimizer* m) {
  const ProfileFitRecord& r = ProfileFitRecord::Of(m);
  real total = 0;
  for (u64 i = 0; i < r.count; ++i) {
    const real miss = ParamagneticModel(r.selector, r.ionParameters, r.x[i]) - r.y[i];
    total += miss * miss;
  }
  if ((m->flags & kFitBoundsPenalty) && r.lowerBounds && r.upperBounds) {
    for (u64 j = 0; j <= kParamagneticParamCount; ++j) {
      if (!m->freeParams[j]) continue;
      const real lo = std::fmin(r.lowerBounds[j], r.upperBounds[j]);
      const real hi = std::fmax(r.lowerBounds[j], r.upperBounds[j]);
      const real v = r.ionParameters[j];
      if (v < lo || v > hi) total *= 2;
    }
  }
  m->currentValue = total;
  return ZQ_OK;
}

// The settings both profile fits share: the record the targets read (its term selector and
// points), and the simplex's budget, tolerance and first step.
void SetUpProfileFit(DirectFit& fit, ProfileFitRecord* record, u32 flags, u32 selector, u64 n,
                     const real* x, const real* y, real initialStep) {
  record->selector = selector;
  record->count = n;
  record->x = x;
  record->y = y;
  FitMinimizer& m = fit.minimizer();
  m.fitData = &record->data;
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

  // The physical copy the target evaluates the terms from, allocated once for the whole fit.
  u32 status = ZQ_OK;
  OwnedReals physical;
  if (!physical.Allocate(&status, termParams, 1)) return status;
  DirectFit fit;
  status = fit.Allocate(1 + termParams);
  if (status != ZQ_OK) return status;
  fit.Set(0, offset, !(flags & kFitFixedOffset));
  for (u64 j = 0; j < termParams; ++j) fit.Set(1 + j, &params[j], !freeFlags || freeFlags[j]);
  // The bounds are accepted and change nothing.
  static_cast<void>(lowerBounds);
  static_cast<void>(upperBounds);
  ProfileFitRecord record;
  SetUpProfileFit(fit, &record, flags, selector, n, x, y, 5.0);
  record.termCount = N;
  record.kinds = kinds;
  record.searched = params;
  record.physical = physical.get();
  record.logOffset = offset;

  // Automatic starts come from the scan of the terms and its polish.
  if (*offset <= 0) *offset = kSmallestOffset;
  if (flags & kFitAutoStart) {
    try {
      status = ScanTermStarts(flags, selector, n, x, y, N, kinds, offset, params);
    } catch (const std::bad_alloc&) {
      status = ZQ_NO_MEMORY;
    }
    if (status != ZQ_OK) return status;
  }
  *offset = std::log(*offset);
  TermsToInternal(N, kinds, params);
  status = RunProfileFit(fit, ProfileTermsTarget);
  if (status != ZQ_OK) return status;

  const real fittedOffset = std::exp(*offset);
  TermsToPhysical(N, kinds, params, params);
  if (residuals)
    for (u64 i = 0; i < n; ++i)
      residuals[i] = y[i] - ProfileModel(record, fittedOffset, params, x[i]);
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
  ProfileFitRecord record;
  SetUpProfileFit(fit, &record, flags, selector, n, x, y, 0.5);
  record.ionParameters = params;
  record.lowerBounds = lowerBounds;
  record.upperBounds = upperBounds;
  status = RunProfileFit(fit, ParamagneticIonTarget);
  if (status != ZQ_OK) return status;
  if (residuals)
    for (u64 i = 0; i < n; ++i) residuals[i] = y[i] - ParamagneticModel(selector, params, x[i]);
  for (u64 j = 0; j < count; ++j) params[j] *= kParamagneticFactors[j];
  return ZQ_OK;
}
