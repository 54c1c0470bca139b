// FFCPROFILE: the NMRD profile of a data set, made of its zones' relaxation rates (each zone's
// curve fitted by a multi-exponential FIT step) against their field or temperature, sorted by
// the abscissa and stored as rows of kind ROW_PROFILE.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "evaluation/steps/fits/fit.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_sort.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "quor/reals.h"
#include "quor/result_slots.h"

namespace quor {

namespace {

// Rates a zone fit leaves in its result values r2 .. r19.
constexpr u64 kMaxProfileRates = kResultCount - 2;
constexpr u64 kFieldProfile = 1;
constexpr u64 kTemperatureProfile = 2;

// The experiment names of the zones a profile takes when no index is given.
bool IsRelaxationExperiment(const char* name) {
  static const char* const kNames[] = {"PP/S", "PP1E/S", "NP/S", "NP1E/S"};
  if (!name) return false;
  for (const char* known : kNames)
    if (std::strcmp(name, known) == 0) return true;
  return false;
}

// The zones to use, in child order: the listed indices (items 1, 2 ... up to the first missing
// or negative one), else every zone of a relaxation experiment. ZQ_ILLEGAL_PARAMETERS for an
// index beyond the zones or one listed twice.
StatusCode ChooseZones(const cZqData* set, const EvpRecord* record, std::vector<u8>* chosen,
                       u64* count) {
  const u64 zones = set->GetChildCount();
  chosen->assign(zones, 0);
  *count = 0;
  for (u64 item = 1;; ++item) {
    const u64 z = GetEvpParameterAsQword(record, item);
    if (z == EVP_QWORD_NOT_GIVEN) break;
    if (z >= zones || (*chosen)[z]) return ZQ_ILLEGAL_PARAMETERS;
    (*chosen)[z] = 1;
    ++*count;
  }
  if (*count > 0) return ZQ_OK;
  u64 z = 0;
  for (const cZqData* zone = set->FirstChild(); zone; zone = zone->NextSibling(), ++z) {
    if (IsRelaxationExperiment(zone->GetExperimentName())) {
      (*chosen)[z] = 1;
      ++*count;
    }
  }
  return ZQ_OK;
}

// The FIT step that fits the relaxation curve of zone z: mode 3 on level 1 over the whole
// curve, K components or, when K is unset, as many as the data support.
StatusCode MakeZoneFit(u64 z, u64 K, EvpRecord* fit) {
  char parameters[48];
  std::snprintf(parameters, sizeof parameters, "0,-1, %lli",
                K == EVP_QWORD_NOT_GIVEN ? -1ll : static_cast<long long>(K));
  fit->stepId = EVP_FIT;
  fit->mode = 3;
  fit->targetLevel = 1;
  fit->zoneIndex = z;
  const u64 length = std::strlen(parameters) + 1;
  fit->parameters = static_cast<char*>(std::malloc(length));
  if (!fit->parameters) return ZQ_NO_MEMORY;
  std::memcpy(fit->parameters, parameters, length);
  return ZQ_OK;
}

// What the fit of zone z would refuse before it fits (a curve of fewer points than its
// parameters, values that are not numbers), with the fit's line in the profile's report.
StatusCode CheckZoneFit(cZqData* zone, u64 z, u64 K, EvpRecord* record) {
  ScopedEvpRecord scoped;
  EvpRecord* fit = &scoped.record;
  StatusCode status = MakeZoneFit(z, K, fit);
  if (!status) status = CheckFitStep(zone, fit);
  if (status && fit->report) AppendReport(record, "%s", fit->report);
  return status;
}

// Fits the relaxation curve of zone, child z of set.
StatusCode FitZone(cZqData* set, cZqData* zone, u64 z, u64 K, EvpHost* host) {
  ScopedEvpRecord scoped;
  EvpRecord* fit = &scoped.record;
  if (StatusCode status = MakeZoneFit(z, K, fit)) return status;
  // A zone of level 1 is the node the walk from the data set reaches for zone z (the data set
  // is then higher than its zones): the run starts there, so that no fit walks the whole data
  // set. Any other zone leaves the walk to decide, as for any record.
  cZqData* start = HasHeight(*zone, fit->targetLevel) ? zone : set;
  return RunEvp(start, fit, host);
}

// The rates, ascending, that the multi-exponential fit of the zone left in its result values
// (as many as its components, at most kMaxProfileRates); none when the zone's values are those
// of another fit.
ResultRun ZoneRates(const cZqData* zone) {
  if (zone->ResultLayout() != ZQ_RESULTS_EXPONENTIALS) return ResultRun{};
  return zone->FindResultRun(ZQ_SLOT_RATE);
}

}  // namespace

StatusCode EvpFfcProfile(cZqData* set, EvpRecord* record, EvpHost* host) {
  const u64 zones = set->GetChildCount();
  u64 K = GetEvpParameterAsQword(record, 0);
  if (zones == 0 || K == 0) return ZQ_OK;
  if (K != EVP_QWORD_NOT_GIVEN && K > kMaxProfileRates) return ZQ_ILLEGAL_PARAMETERS;
  std::vector<u8> chosen;
  u64 P = 0;
  StatusCode status = ChooseZones(set, record, &chosen, &P);
  if (status != ZQ_OK) return status;
  // Nothing to build is no failure: the steps before this one keep what they did.
  if (P == 0) {
    OsMessageA(ZQ_MESSAGE_ERROR, "No zones to build an NMRD profile", nullptr);
    return ZQ_OK;
  }
  const u64 mode = record->mode;
  const char* abscissa = mode == kFieldProfile         ? "BRLX"
                         : mode == kTemperatureProfile ? "TEMP"
                                                       : nullptr;
  // Every chosen zone needs its curve, one its fit can take, and for a field or temperature
  // profile its field or temperature, before the first one is fitted.
  u64 z = 0;
  for (cZqData* zone = set->FirstChild(); zone; zone = zone->NextSibling(), ++z) {
    if (!chosen[z]) continue;
    if (!zone->HasMatrix()) {
      OsMessagefA(ZQ_MESSAGE_ERROR, "Need to build Relax curve in zone %u",
                  static_cast<unsigned>(z + 1));
      return ZQ_MISSING_INPUT;
    }
    const real v = abscissa ? zone->parameters.GetReal(abscissa) : 0.0;
    if (!std::isfinite(v))
      return RefuseOnNode(record, *zone, ZQ_MISSING_PARAMETERS, "%s is %g", abscissa, v);
    if ((status = CheckZoneFit(zone, z, K, record))) return status;
  }
  std::vector<real> profile;  // K + 1 rows of P points
  u64 point = 0;
  z = 0;
  for (cZqData* zone = set->FirstChild(); zone; zone = zone->NextSibling(), ++z) {
    if (!chosen[z]) continue;
    status = FitZone(set, zone, z, K, host);
    if (status != ZQ_OK) return status;
    if (point == 0) {
      if (K == EVP_QWORD_NOT_GIVEN) K = ZoneRates(zone).count;
      if (K == 0) return ZQ_MISSING_INPUT;
      try {
        profile.assign(P * (K + 1), ___NAN);
      } catch (const std::bad_alloc&) {
        return ZQ_NO_MEMORY;
      }
      AppendReport(record, " Components: %u\n", static_cast<unsigned>(K));
      if (mode == kFieldProfile) AppendReport(record, " # BRLX [MHz]  Rates [1/s]\n");
      if (mode == kTemperatureProfile) AppendReport(record, " # T [K]  Rates [1/s]\n");
    }
    const real v = abscissa ? zone->parameters.GetReal(abscissa) : ___NAN;
    profile[point] = v;
    AppendReport(record, " %3u %10.5g", static_cast<unsigned>(z + 1), v);
    // Rates beyond the zone's own components stay undefined.
    const ResultRun rates = ZoneRates(zone);
    for (u64 c = 0; c < K; ++c) {
      const real rate = c < rates.count ? zone->Results()[rates.first + c] : ___NAN;
      profile[(c + 1) * P + point] = rate;
      AppendReport(record, " %10g", rate);
    }
    AppendReport(record, "\n");
    ++point;
  }

  // Row 0 sorted ascending, every rate row reordered with it.
  real* x = profile.data();
  std::vector<real> unsorted(x, x + P);
  for (u64 c = 1; c <= K; ++c) {
    std::copy(unsorted.begin(), unsorted.end(), x);
    RArrHeapSortR(x, P, x + c * P, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  cZqData* target = set;
  if (mode == kTemperatureProfile) {
    if (!set->LinkedResult()) set->SetLinkedResult(new cZqData(0));
    target = set->LinkedResult();
  }
  status = target->SetData(P, K + 1, 0, x[0], x[P - 1]);
  if (status != ZQ_OK) return status;
  for (u64 r = 0; r <= K; ++r) target->SetRow(x + r * P, P, r);
  for (u64 r = 0; r <= K; ++r)
    if ((status = target->SetKindOfRow(r, ROW_PROFILE)) != ZQ_OK) return status;
  SetEvpFlags(record, EVP_RESULT_READY);
  return ZQ_OK;
}

}  // namespace quor
