// FFCPROFILE: the NMRD profile of a data set, made of its zones' relaxation rates (each zone's
// curve fitted by a multi-exponential FIT step) against their field or temperature, sorted by
// the abscissa and stored as rows of kind ROW_PROFILE. A zone whose fit fails stays in the
// profile without rates (undefined), and the report names it with the fit's reason; the step
// fails only when no zone could be fitted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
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

// The line that ends the head of a failed zone fit's report: the profile goes on without it.
constexpr char kZoneLeftOutLine[] = " Zone left out of the NMRD profile\n";

// At most this many zone numbers in a message box; the report names every one.
constexpr u64 kMostZonesInMessage = 10;

// What a chosen zone gave the profile: its abscissa and, when its fit failed, the fit's status
// and its reason (the fit's own report lines, without the zone's name, joined by "; ").
struct ZonePoint {
  const cZqData* zone = nullptr;
  u64 z = 0;
  real abscissa = ___NAN;
  StatusCode status = ZQ_OK;
  std::string why;
};

// The fit's own lines as one text: each without its leading blanks, its line end and the name
// of the zone it refers to ("Zone 3: "), joined by "; ".
std::string ReasonOf(const std::string& lines, u64 z) {
  const std::string own = "Zone " + std::to_string(z + 1) + ": ";
  std::string why;
  u64 begin = 0;
  while (begin < lines.size()) {
    u64 end = lines.find('\n', begin);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(begin, end - begin);
    begin = end + 1;
    line.erase(0, line.find_first_not_of(' '));
    if (line.compare(0, own.size(), own) == 0) line.erase(0, own.size());
    if (line.empty()) continue;
    if (!why.empty()) why += "; ";
    why += line;
  }
  return why;
}

// Fits the relaxation curve of zone, child z of set, with K components (unset: as many as the
// data support). Its report goes to the host as any step's; a failure there says that the
// profile goes on without the zone, and its reason is kept in point->why. Only a zone of level
// 1 is the node its fit reaches: any other zone's fit is left to the walk from the data set and
// never counts as the zone's.
StatusCode FitZone(cZqData* set, cZqData* zone, u64 K, EvpHost* host, ZonePoint* point) {
  ScopedEvpRecord scoped;
  EvpRecord* fit = &scoped.record;
  if (StatusCode status = MakeZoneFit(point->z, K, fit)) return status;
  // A zone of level 1 is the node the walk from the data set reaches for zone z (the data set
  // is then higher than its zones): the run starts there, so that no fit walks the whole data
  // set.
  const bool own_level = HasHeight(*zone, fit->targetLevel);
  std::string lines;
  StatusCode status = RunEvpWithin(own_level ? zone : set, fit, host, kZoneLeftOutLine, &lines);
  if (status == ZQ_OK && !own_level) {
    status = kMissingTargetStatus;
    lines = " the zone is no node of level 1\n";
  }
  if (status != ZQ_OK) point->why = ReasonOf(lines, point->z);
  return status;
}

// The rates, ascending, that the multi-exponential fit of the zone left in its result values
// (as many as its components, at most kMaxProfileRates); none when the zone's values are those
// of another fit.
ResultRun ZoneRates(const cZqData* zone) {
  if (zone->ResultLayout() != ZQ_RESULTS_EXPONENTIALS) return ResultRun{};
  return zone->FindResultRun(ZQ_SLOT_RATE);
}

// "zone 3" or "zones 2, 5, 7" (numbers counted from 1), naming at most `most` of them and how
// many more there are.
std::string ZoneList(const std::vector<u64>& numbers, u64 most) {
  std::string text = numbers.size() == 1 ? "zone " : "zones ";
  for (u64 k = 0; k < numbers.size() && k < most; ++k)
    text += (k ? ", " : "") + std::to_string(numbers[k]);
  if (numbers.size() > most) text += " and " + std::to_string(numbers.size() - most) + " more";
  return text;
}

StatusCode BuildProfile(cZqData* set, EvpRecord* record, EvpHost* host) {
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
  // Every chosen zone needs its curve, and for a field or temperature profile its field or
  // temperature, before the first one is fitted.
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
  }

  // Every zone is fitted; one whose fit fails is left out (its rates undefined), and the count
  // of components not given is that of the first zone fitted.
  std::vector<ZonePoint> points;
  std::vector<u64> failed;  // zone numbers, counted from 1
  z = 0;
  for (cZqData* zone = set->FirstChild(); zone; zone = zone->NextSibling(), ++z) {
    if (!chosen[z]) continue;
    ZonePoint point;
    point.zone = zone;
    point.z = z;
    point.abscissa = abscissa ? zone->parameters.GetReal(abscissa) : ___NAN;
    point.status = FitZone(set, zone, K, host, &point);
    if (point.status == ZQ_NO_MEMORY) return point.status;
    if (point.status == ZQ_OK && ZoneRates(zone).count == 0) {
      point.status = ZQ_MISSING_INPUT;
      point.why = "the fit left no rates";
    }
    if (point.status == ZQ_OK && K == EVP_QWORD_NOT_GIVEN) K = ZoneRates(zone).count;
    if (point.status != ZQ_OK) failed.push_back(z + 1);
    points.push_back(std::move(point));
  }

  if (K != EVP_QWORD_NOT_GIVEN) AppendReport(record, " Components: %u\n", static_cast<unsigned>(K));
  if (mode == kFieldProfile) AppendReport(record, " # BRLX [MHz]  Rates [1/s]\n");
  if (mode == kTemperatureProfile) AppendReport(record, " # T [K]  Rates [1/s]\n");
  const u64 rows = K == EVP_QWORD_NOT_GIVEN ? 0 : K;
  std::vector<real> profile(P * (rows + 1), ___NAN);  // K + 1 rows of P points
  for (u64 point = 0; point < P; ++point) {
    const ZonePoint& p = points[point];
    profile[point] = p.abscissa;
    AppendReport(record, " %3u %10.5g", static_cast<unsigned>(p.z + 1), p.abscissa);
    if (p.status != ZQ_OK) {
      AppendReport(record, "  fit failed: %s%s%s\n", ZqErrorStringA(p.status),
                   p.why.empty() ? "" : "; ", p.why.c_str());
      continue;
    }
    // Rates beyond the zone's own components stay undefined.
    const ResultRun rates = ZoneRates(p.zone);
    for (u64 c = 0; c < rows; ++c) {
      const real rate = c < rates.count ? p.zone->Results()[rates.first + c] : ___NAN;
      profile[(c + 1) * P + point] = rate;
      AppendReport(record, " %10g", rate);
    }
    AppendReport(record, "\n");
  }
  if (failed.size() == P) {
    const std::string named = ZoneList(failed, kMostZonesInMessage);
    AppendReport(record, " Fits failed in %llu of %llu zones (%s): no NMRD profile\n",
                 static_cast<unsigned long long>(failed.size()), static_cast<unsigned long long>(P),
                 ZoneList(failed, failed.size()).c_str());
    OsMessagefA(ZQ_MESSAGE_ERROR, "No NMRD profile: the %s of %s failed", P == 1 ? "fit" : "fits",
                named.c_str());
    return points[0].status;
  }
  if (!failed.empty())
    AppendReport(record, " Fits failed in %llu of %llu zones (%s): their rates are undefined\n",
                 static_cast<unsigned long long>(failed.size()), static_cast<unsigned long long>(P),
                 ZoneList(failed, failed.size()).c_str());

  // Row 0 sorted ascending, every rate row reordered with it.
  real* x = profile.data();
  std::vector<real> unsorted(x, x + P);
  for (u64 c = 1; c <= rows; ++c) {
    std::copy(unsorted.begin(), unsorted.end(), x);
    RArrHeapSortR(x, P, x + c * P, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  cZqData* target = set;
  if (mode == kTemperatureProfile) {
    if (!set->LinkedResult()) set->SetLinkedResult(new cZqData(0));
    target = set->LinkedResult();
  }
  status = target->SetData(P, rows + 1, 0, x[0], x[P - 1]);
  if (status != ZQ_OK) return status;
  for (u64 r = 0; r <= rows; ++r) target->SetRow(x + r * P, P, r);
  for (u64 r = 0; r <= rows; ++r)
    if ((status = target->SetKindOfRow(r, ROW_PROFILE)) != ZQ_OK) return status;
  SetEvpFlags(record, EVP_RESULT_READY);
  return ZQ_OK;
}

}  // namespace

StatusCode EvpFfcProfile(cZqData* set, EvpRecord* record, EvpHost* host) {
  try {
    return BuildProfile(set, record, host);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
