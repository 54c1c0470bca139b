// The simulated NMRD profile: relaxation rates against the Larmor frequency or the temperature,
// summed from the terms of the evaluation engine's profile models, in place of the data set.
#include <memory>
#include <new>
#include <vector>

#include "data/simulation/experiments.h"
#include "quor/arrays_grids.h"
#include "quor/profiles.h"
#include "quor/random.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

constexpr u64 kFrequencyProfile = 1;
constexpr u64 kTransverse = 2;
constexpr u32 kSelectR1 = 1;
constexpr u32 kSelectR2 = 2;
constexpr char kProfileExperiment[] = "NMRD profile";

// The term kind of each family, in the order the families are summed.
constexpr u32 kFamilyKinds[kProfileFamilyCount] = {
    PROFILE_TERM_BPP,       PROFILE_TERM_TRANSLATION,
    PROFILE_TERM_LORENTZ,   PROFILE_TERM_STRETCHED_LORENTZ,
    PROFILE_TERM_COLE_COLE, PROFILE_TERM_SOLOMON,
};

// The profile needs the data set to itself: loaded data (other zones, a matrix of the data set
// or its linked result node) are never replaced.
bool HoldsOtherData(const cZqData& root) {
  return root.GetChildCount() > 1 || root.Points() > 0 || root.LinkedResult() != nullptr;
}

// The terms of every family in order: their kinds, and their parameters one term after the
// other as the term functions read them (frequency: tau, weight[, shape]; temperature: tau0,
// activation energy, BRLX, weight[, shape]).
struct TermList {
  std::vector<u32> kinds;
  std::vector<real> parameters;

  StatusCode Build(const SimulationParameters& p, bool temperature) {
    try {
      for (u32 f = 0; f < kProfileFamilyCount; ++f) {
        const ProfileTerms& family = p.terms[f];
        for (u64 j = 0; j < family.count; ++j) {
          kinds.push_back(kFamilyKinds[f]);
          parameters.push_back(family.times[j]);
          if (temperature) {
            parameters.push_back(family.activation_energies[j]);
            parameters.push_back(p.relaxation_frequency);
          }
          parameters.push_back(family.weights[j]);
          if (family.shapes) parameters.push_back(family.shapes[j]);
        }
      }
    } catch (const std::bad_alloc&) {
      return ZQ_NO_MEMORY;
    }
    return ZQ_OK;
  }

  // The sum of every term at x (MHz or K).
  real Sum(u32 selector, real x, bool temperature) const {
    u64 index = 0;
    real sum = 0;
    for (const u32 kind : kinds)
      sum += temperature ? VTProfileTerm(selector, x, kind, parameters.data(), &index)
                         : VFProfileTerm(selector, x, kind, parameters.data(), &index);
    return sum;
  }
};

// A temperature profile's terms follow Arrhenius laws in 1/T: its grid lies above 0 K.
StatusCode CheckTemperatures(real first, real last) {
  return first > 0 && last > 0 ? ZQ_OK : ZQ_ILLEGAL_PARAMETERS;
}

StatusCode CheckProfile(const SimulationParameters& p, bool temperature) {
  StatusCode status = RequireCount(p.profile_points);
  if (!status) status = RequireReals({p.noise, p.profile_first, p.profile_last, p.rate_offset});
  if (!status && temperature) status = RequireReals({p.relaxation_frequency});
  if (!status && temperature) status = CheckTemperatures(p.profile_first, p.profile_last);
  if (!status) status = CheckGrid(p.profile_grid, p.profile_first, p.profile_last);
  if (!status) status = CheckPointTotal(1, p.profile_points);
  return status;
}

// Row 0 the abscissae of the profile grid, row 1 (S + ROFF) + S noise, S the terms' sum: the
// noise is relative to the terms, not to the offset.
StatusCode FillProfile(cZqData* node, const SimulationParameters& p, const TermList& terms,
                       bool temperature) {
  const u64 n = p.profile_points;
  const StatusCode status = node->SetData(n, 2, p.profile_grid, p.profile_first, p.profile_last);
  if (status) return status;
  const u32 selector = p.relaxation_type == kTransverse ? kSelectR2 : kSelectR1;
  real* x = node->GetRow(0);
  real* rate = node->GetRow(1);
  for (u64 j = 0; j < n; ++j) {
    x[j] = RArrGridValue(j, p.profile_grid, n, p.profile_first, p.profile_last);
    const real sum = terms.Sum(selector, x[j], temperature);
    rate[j] = (sum + p.rate_offset) + sum * pRgNormal(0.0, p.noise);
  }
  return CheckFiniteResult(*node);
}

// The profile is made whole in a data set of its own, marked, and only then becomes root, so
// that a failure leaves root as it was; root keeps its older versions.
StatusCode SimulateProfile(cZqData* root, bool temperature) {
  const cZqData* zone = root->LastChild();
  SimulationParameters p;
  StatusCode status = ReadSimulationParameters(&zone->parameters, &p);
  if (!status) status = CheckProfile(p, temperature);
  TermList terms;
  if (!status) status = terms.Build(p, temperature);
  if (status) return status;
  std::unique_ptr<cZqData> made(new (std::nothrow) cZqData(0));
  if (!made) return ZQ_NO_MEMORY;
  cZqData* holder = made.get();
  if (temperature) {
    if (!(holder = new (std::nothrow) cZqData(0))) return ZQ_NO_MEMORY;
    made->SetLinkedResult(holder);
  }
  status = FillProfile(holder, p, terms, temperature);
  if (!status) status = StampSimulation(made.get(), zone->parameters, kProfileExperiment);
  if (status) return status;
  cZqData* versions = root->DetachPreviousVersion();
  status = root->Assign(*made);
  root->SetPreviousVersion(versions);
  return status;
}

}  // namespace

StatusCode SimulateNmrdProfile(cZqData* root) {
  if (!root) return ZQ_MISSING_ARGUMENTS;
  const cZqData* zone = root->LastChild();
  if (!zone) return ZQ_MISSING_DATA_OBJECT;
  if (HoldsOtherData(*root)) return ZQ_IMPOSSIBLE_TASK;
  const u64 variable = zone->parameters.GetQword("PRVAR");
  if (variable != kFrequencyProfile && variable != kTemperatureProfile)
    return ZQ_UNKNOWN_EXPERIMENT;
  return SimulateProfile(root, variable == kTemperatureProfile);
}

}  // namespace quor
