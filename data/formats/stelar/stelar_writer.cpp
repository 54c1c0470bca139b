// The Stelar data file writer. A zone is written in layout 1 ("ZONE" first, two integer columns,
// or three with the time first when "EXPT" is not 0), whatever layout it was read from, so that
// the Stelar reader rebuilds the zone's parameters and samples from the file.
#include "data/formats/stelar/stelar_writer.h"

#include <stdio.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "data/loading/ascii_zone.h"
#include "data/loading/file_units.h"
#include "data/tree/data_node.h"
#include "data/tree/time_axis.h"
#include "quor/arrays_grids.h"
#include "quor/number_text.h"
#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/new_file.h"
#include "runtime/numbers/number_text.h"

namespace quor {

namespace {

constexpr u64 kNotFound = cZqAsciPars::kNotFound;
// The largest absolute value is written as this integer; "VFAC" scales the integers back.
constexpr real kLargestInteger = 1000000.0;
constexpr real kIntegerLimit = 2147483647.0;
// Times from this many units on fit no signed 64-bit integer.
constexpr real kTimeUnitLimit = 9.2e18;
constexpr u64 kXRow = 0, kRealRow = 1, kImagRow = 2, kSampleRows = 3;

constexpr char kLineEnd[] = "\r\n";
constexpr char kItemSeparator = '=';
constexpr char kTemporaryPrefix[] = ".~ZQsdf";
constexpr NewFileDialog kSaveDialog = {u"Specify a new Stelar data file", nullptr, u"sdf",
                                       u"Stelar data files (.sdf)|*.sdf|All files|*.*|",
                                       ZQ_MISSING_FILE};

// Items not copied from the zone: "ZONE", "VFAC" and "DATA" are written at their own places;
// the section lines of layout 2 and its delay list "TAU" have no place in layout 1, whose
// items (BGRD, BINI, BEND, NBLK) the reader derived from them already.
const char* const kItemsNotCopied[] = {"ZONE", "VERSION", "NMRD SEQUENCE NAME",
                                       "TAU",  "VFAC",    "DATA"};

bool IsNotCopied(const std::string& name) {
  return std::any_of(std::begin(kItemsNotCopied), std::end(kItemsNotCopied),
                     [&name](const char* item) { return name == item; });
}

// Line ends, character 26 and other control characters would break the item's line; the
// reader turns them into blanks anyway.
std::string OnOneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

// What the zone's blocks hold, checked before anything is written.
struct ZoneSurvey {
  u64 blocks = 0;
  u64 points = 0;
  bool time_column = false;
  real largest = 0.0;  // the largest absolute real or imaginary value
};

// The experiment code as the reader takes it: absent or undefined counts as 0.
u64 ExperimentCode(const cZqAsciPars& parameters) {
  const u64 code = parameters.GetQword("EXPT");
  return code == kNotFound ? 0 : code;
}

StatusCode SurveyBlock(const cZqData& block, ZoneSurvey* survey) {
  if (block.Rows() < kSampleRows || !block.HasMatrix()) return ZQ_MISSING_INPUT;
  if (block.Points() != survey->points) return ZQ_ILLEGAL_DATA_SIZE;
  const real* x = block.GetRow(kXRow);
  const real* re = block.GetRow(kRealRow);
  const real* im = block.GetRow(kImagRow);
  for (u64 i = 0; i < survey->points; ++i) {
    if (!std::isfinite(re[i]) || !std::isfinite(im[i])) return ZQ_ILLEGAL_DATA;
    if (survey->time_column && !(std::fabs(x[i] * kStelarTimeUnitsPerSecond) < kTimeUnitLimit))
      return ZQ_ILLEGAL_DATA;
    survey->largest = std::max({survey->largest, std::fabs(re[i]), std::fabs(im[i])});
  }
  return ZQ_OK;
}

StatusCode SurveyZone(const cZqData& zone, ZoneSurvey* survey) {
  const cZqData* first = zone.FirstChild();
  if (zone.parameters.Count() == 0 || !first || first->Points() == 0) return ZQ_MISSING_INPUT;
  survey->points = first->Points();
  survey->time_column = ExperimentCode(zone.parameters) != 0;
  for (const cZqData* block = first; block; block = block->NextSibling()) {
    if (const StatusCode status = SurveyBlock(*block, survey)) return status;
    ++survey->blocks;
  }
  return ZQ_OK;
}

// An item the reader needs to rebuild the zone as it is now: its value replaces a stale one
// (replace_stale) and it is added when the zone lacks it (add_when_absent).
struct NeededItem {
  const char* name;
  std::string value;
  bool replace_stale;
  bool add_when_absent;
};

// The reader's block count: 0 stands for one block.
bool BlockCountIsStale(u64 written, u64 blocks) { return (written == 0 ? 1 : written) != blocks; }

std::vector<NeededItem> NeededItems(const cZqData& zone, const ZoneSurvey& survey) {
  const cZqAsciPars& parameters = zone.parameters;
  const cZqData& first = *zone.FirstChild();
  const bool x_grid = !survey.time_column;  // the reader computes x from XOFF and DW
  // The dwell time of the block's grid; with one point any finite one gives x end = x start.
  const real dw = survey.points > 1
                      ? (first.x_end - first.x_start) /
                            (static_cast<real>(survey.points - 1) * kSecondsPerMicrosecond)
                      : 0.0;
  const bool zone_grid = zone.x_grid_type == GRID_LINEAR || zone.x_grid_type == GRID_LOGARITHMIC;
  const char* experiment = zone.Info().experiment_name.Get();
  return {
      {"NBLK", std::to_string(survey.blocks),
       BlockCountIsStale(parameters.GetQword("NBLK"), survey.blocks), true},
      {"BS", std::to_string(survey.points), parameters.GetQword("BS") != survey.points, true},
      {kFirstPointItem, AllDigits(first.x_start),
       std::isfinite(first.x_start) && FirstPointSeconds(parameters) != first.x_start,
       x_grid && std::isfinite(first.x_start)},
      {kDwellTimeItem, AllDigits(dw), false, x_grid && std::isfinite(dw)},
      {"EXP", experiment ? experiment : "", false, experiment && *experiment},
      {"BGRD", zone.x_grid_type == GRID_LOGARITHMIC ? "LOG" : "LIN", false, zone_grid},
      {"BINI", AllDigits(zone.x_start), false, zone_grid && std::isfinite(zone.x_start)},
      {"BEND", AllDigits(zone.x_end), false, zone_grid && std::isfinite(zone.x_end)},
  };
}

NeededItem* FindNeeded(std::vector<NeededItem>* needed, const std::string& name) {
  for (NeededItem& item : *needed)
    if (name == item.name) return &item;
  return nullptr;
}

StatusCode AppendItem(cZqAsciPars* list, const std::string& name, const std::string& value,
                      const std::string& unit) {
  return list->Append(OnOneLine(name).c_str(), OnOneLine(value).c_str(), OnOneLine(unit).c_str());
}

// "ZONE" first, the zone's own items in their order, the items the reader still needs, then
// "VFAC" and "DATA".
StatusCode BuildItems(const cZqData& zone, const ZoneSurvey& survey, real vfac, cZqAsciPars* out) {
  std::vector<NeededItem> needed = NeededItems(zone, survey);
  const std::string zone_number = std::to_string(zone.zone_number ? zone.zone_number : 1);
  StatusCode status = out->Append("ZONE", zone_number.c_str(), nullptr);
  std::string name, value, unit, data_value;
  const cZqAsciPars& in = zone.parameters;
  for (u64 at = in.NextItem(0, &name, &value, &unit); !status && at != kNotFound;
       at = in.NextItem(at, &name, &value, &unit)) {
    if (name == "DATA" && data_value.empty()) data_value = value;
    if (IsNotCopied(name)) continue;
    NeededItem* item = FindNeeded(&needed, name);
    if (item) item->add_when_absent = false;
    status = AppendItem(out, name, item && item->replace_stale ? item->value : value, unit);
  }
  for (const NeededItem& item : needed)
    if (!status && item.add_when_absent) status = AppendItem(out, item.name, item.value, "");
  if (!status) status = out->Append("VFAC", AllDigits(vfac).c_str(), nullptr);
  if (!status) status = AppendItem(out, "DATA", data_value, "");
  return status;
}

// value / largest scaled to the integer range, rounded half away from zero.
i32 ScaledInteger(real value, real largest) {
  const real scaled = largest > 0 ? std::round(value / largest * kLargestInteger) : 0.0;
  return static_cast<i32>(std::clamp(scaled, -kIntegerLimit, kIntegerLimit));
}

StatusCode AppendDataLines(const cZqData& zone, const ZoneSurvey& survey, cZqAsciZone* out) {
  char line[96];
  for (const cZqData* block = zone.FirstChild(); block; block = block->NextSibling()) {
    const real* x = block->GetRow(kXRow);
    const real* re = block->GetRow(kRealRow);
    const real* im = block->GetRow(kImagRow);
    for (u64 i = 0; i < survey.points; ++i) {
      const i32 r = ScaledInteger(re[i], survey.largest);
      const i32 m = ScaledInteger(im[i], survey.largest);
      if (survey.time_column)
        snprintf(line, sizeof line, "%" PRId64 "\t%" PRId32 "\t%" PRId32,
                 static_cast<i64>(std::llround(x[i] * kStelarTimeUnitsPerSecond)), r, m);
      else
        snprintf(line, sizeof line, "%" PRId32 "\t%" PRId32, r, m);
      if (const StatusCode status = out->AppendDataLine(line)) return status;
    }
  }
  return ZQ_OK;
}

StatusCode FailureOf(const cZqFile& file) {
  return file.LastError() ? file.LastError() : ZQ_FILE_SYSTEM_ERROR;
}

// The discriminator line and the zone, the whole content of a new Stelar data file.
StatusCode WriteComplete(cZqFile* file, cZqAsciZone* zone) {
  if (!file->WriteLine(kStelarDiscriminator)) return FailureOf(*file);
  return zone->WriteStelarZone(file);
}

StatusCode WriteNewFile(const std::string& target, cZqAsciZone* zone) {
  return quor::WriteNewFile(target, kTemporaryPrefix,
                            [zone](cZqFile* file) { return WriteComplete(file, zone); });
}

}  // namespace

StatusCode ExportStelarZone(cZqAsciZone* export_zone, cZqData* zone_node) {
  if (!export_zone || !zone_node) return ZQ_MISSING_INPUT;
  try {
    ZoneSurvey survey;
    if (const StatusCode status = SurveyZone(*zone_node, &survey)) return status;
    const real vfac = survey.largest > 0 ? survey.largest / kLargestInteger : 1.0;
    export_zone->Reset();
    if (const StatusCode status = BuildItems(*zone_node, survey, vfac, &export_zone->parameters))
      return status;
    return AppendDataLines(*zone_node, survey, export_zone);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

StatusCode cZqAsciZone::WriteStelarZone(cZqFile* file) {
  if (!file || !file->IsOpen()) return ZQ_UNDEFINED_FILE;
  try {
    std::string header, name, value, unit;
    for (u64 at = parameters.NextItem(0, &name, &value, &unit); at != kNotFound;
         at = parameters.NextItem(at, &name, &value, &unit)) {
      header.append(kLineEnd).append(name).push_back(kItemSeparator);
      if (!unit.empty()) header.append(unit).push_back(kItemSeparator);
      header.append(value);
    }
    header.append(kLineEnd);
    if (!file->WriteBlock(header.data(), header.size()) ||
        !file->WriteBlock(data_text_, data_length_))
      return FailureOf(*file);
    return ZQ_OK;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

StatusCode WriteStelarData(cZqAsciZone* export_zone, const wchar* path) {
  if (!export_zone) return ZQ_MISSING_INPUT;
  try {
    cZqFile target;
    if (const StatusCode status = NameNewFile(&target, path, kSaveDialog)) return status;
    return WriteNewFile(target.PlatformName(), export_zone);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
