// The simulated NMRD profile: relaxation rates against the Larmor frequency or the temperature,
// in place of the data set.
#include "data/simulation/experiments.h"

namespace quor {

namespace {

constexpr u64 kFrequencyProfile = 1;

// The profile needs the data set to itself: loaded data (other zones, a matrix of the data set
// or its linked result node) are never replaced.
bool HoldsOtherData(const cZqData& root) {
  return root.GetChildCount() > 1 || root.Points() > 0 || root.LinkedResult() != nullptr;
}

// Not available yet: the profile terms come from the evaluation engine.
StatusCode SimulateProfile(cZqData*, u64) { return ZQ_NOT_IMPLEMENTED; }

}  // namespace

StatusCode SimulateNmrdProfile(cZqData* root) {
  if (!root) return ZQ_MISSING_ARGUMENTS;
  const cZqData* zone = root->LastChild();
  if (!zone) return ZQ_MISSING_DATA_OBJECT;
  if (HoldsOtherData(*root)) return ZQ_IMPOSSIBLE_TASK;
  const u64 variable = zone->parameters.GetQword("PRVAR");
  if (variable != kFrequencyProfile && variable != kTemperatureProfile)
    return ZQ_UNKNOWN_EXPERIMENT;
  return SimulateProfile(root, variable);
}

}  // namespace quor
