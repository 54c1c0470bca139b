// Commands that edit zones: extracting a block into a zone of its own, the parameter listing,
// setting and reading parameters, and restoring a zone from older versions of the data set.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/commands.h"

namespace quor {

namespace {

// A parameter value is answered in a block of this size, holding at most kMaxValueLength
// characters.
constexpr u64 kValueBlockSize = 4096;
constexpr u64 kMaxValueLength = 1023;
constexpr char kItemSeparator = '\t';
constexpr char kSequenceSuffix[] = "/S";

// Copies the zone's identity into the new zone that will hold one of its blocks: source, names,
// files, parameters and first index word, with "NBLK" 1 and a sequence name without "/S".
StatusCode CopyZoneIdentity(const cZqData& zone, cZqData* target) {
  target->source_type = zone.source_type;
  target->source_type_name = zone.source_type_name;
  NodeInfo* info = target->EditInfo();
  if (!info) return ZQ_NO_MEMORY;
  const NodeInfo& from = zone.Info();
  info->experiment_type = from.experiment_type;
  StatusCode status = info->file_name.CopyFrom(from.file_name);
  if (!status) status = info->source_folder.CopyFrom(from.source_folder);
  if (!status) status = info->source_path.CopyFrom(from.source_path);
  if (!status) status = target->parameters.Assign(zone.parameters);
  if (!status) status = target->parameters.Replace("NBLK", "1", nullptr);
  if (!status) status = info->experiment_name.CopyFrom(from.experiment_name);
  if (status || !info->experiment_name.IsSet()) return status;
  std::string name = info->experiment_name.Get();
  const size_t suffix = sizeof kSequenceSuffix - 1;
  if (name.size() < suffix || name.compare(name.size() - suffix, suffix, kSequenceSuffix) != 0)
    return ZQ_OK;
  name.resize(name.size() - suffix);
  status = info->experiment_name.Set(name.c_str());
  if (!status) status = target->parameters.Replace("EXP", name.c_str(), nullptr);
  return status;
}

// A new zone holding a deep copy of block and the identity of zone; null without memory.
cZqData* NewZoneOfBlock(const cZqData& zone, const cZqData& block) {
  auto* target = new (std::nothrow) cZqData(0);
  auto* copy = new (std::nothrow) cZqData(0);
  StatusCode status = target && copy ? copy->CopyFrom(block) : ZQ_NO_MEMORY;
  if (!status) {
    target->AppendChild(copy);
    copy = nullptr;
    status = CopyZoneIdentity(zone, target);
  }
  KillObject(&copy);
  if (status) KillObject(&target);
  return target;
}

char* NewParameterListing(const cZqAsciPars& parameters) {
  std::string listing, name, value;
  for (u64 offset = parameters.NextItem(0, &name, &value, nullptr);
       offset != cZqAsciPars::kNotFound;
       offset = parameters.NextItem(offset, &name, &value, nullptr)) {
    listing += name;
    listing += kItemSeparator;
    listing += value;
    listing += kItemSeparator;
  }
  auto* text = static_cast<char*>(std::malloc(listing.size() + 1));
  if (text) std::memcpy(text, listing.c_str(), listing.size() + 1);
  return text;
}

void RestoreZoneFrom(ZqApp* app, bool oldest) {
  // Nothing to restore is no failure; only a copy that ran out of memory is reported.
  if (RestoreZone(DataRoot(app), app->argument, oldest) == ZQ_NO_MEMORY) app->status = ZQ_NO_MEMORY;
}

// The request of ZQ_CMD_SET_PARAMETER and ZQ_CMD_PARAMETER_VALUE, or null with status
// ZQ_MISSING_INPUT when it or its name is missing.
const ZqParameterRequest* NamedParameterRequest(ZqApp* app) {
  const auto* request = RequiredRequest<const ZqParameterRequest>(app, ZQ_MISSING_INPUT);
  if (request && (!request->name || !request->name[0])) {
    app->status = ZQ_MISSING_INPUT;
    return nullptr;
  }
  return request;
}

}  // namespace

void ExtractBlock(ZqApp* app) {
  // The argument packs the zone and the block as a canvas id does (the desktop program sends the
  // id of the canvas whose block it extracts).
  const cZqData* zone = FindZone(app, ZQ_CANVAS_ZONE(app->argument), false, &app->status);
  if (!zone) return;
  const cZqData* block = zone->GetChild(ZQ_CANVAS_BLOCK(app->argument));
  if (!block) {
    app->status = ZQ_ILLEGAL_ARGUMENT;
    return;
  }
  cZqData* target = NewZoneOfBlock(*zone, *block);
  if (!target) {
    app->status = ZQ_NO_MEMORY;
    return;
  }
  DataRoot(app)->AppendChild(target);
}

void ParameterText(ZqApp* app) {
  app->result = 0;
  StatusCode ignored;
  const cZqData* node = FindZone(app, app->argument, true, &ignored);
  if (!node) return;
  char* text = NewParameterListing(node->parameters);
  if (!text) app->status = ZQ_NO_MEMORY;
  app->result = AsWord(text);
}

void SetParameter(ZqApp* app) {
  const auto* request = NamedParameterRequest(app);
  if (!request) return;
  cZqData* root = DataRoot(app);
  if (!root) {
    app->status = ZQ_MISSING_DATA_OBJECT;
    return;
  }
  if (request->zoneIndex == ZQ_EVERY) {
    // A value that reads as a number that is not finite in any zone is set in none.
    for (cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling())
      if ((app->status = zone->parameters.CheckFiniteReplacement(request->name, request->value)))
        return;
    for (cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling())
      app->status = zone->parameters.Replace(request->name, request->value, nullptr);
    return;
  }
  cZqData* zone = FindZone(app, request->zoneIndex, false, &app->status);
  if (zone &&
      !(app->status = zone->parameters.CheckFiniteReplacement(request->name, request->value)))
    app->status = zone->parameters.Replace(request->name, request->value, nullptr);
}

void ParameterValue(ZqApp* app) {
  app->result = 0;
  const auto* request = NamedParameterRequest(app);
  if (!request) return;
  const cZqData* node = FindZone(app, request->zoneIndex, true, &app->status);
  if (!node) return;
  std::string value;
  if (node->parameters.GetText(request->name, &value, nullptr) == cZqAsciPars::kNotFound) {
    app->status = ZQ_MISSING_PARAMETERS;
    return;
  }
  auto* text = static_cast<char*>(std::malloc(kValueBlockSize));
  if (!text) {
    app->status = ZQ_NO_MEMORY;
    return;
  }
  const size_t n = value.size() < kMaxValueLength ? value.size() : kMaxValueLength;
  std::memcpy(text, value.data(), n);
  text[n] = 0;
  app->result = AsWord(text);
}

void RestoreZoneLatest(ZqApp* app) { RestoreZoneFrom(app, false); }

void RestoreZoneOldest(ZqApp* app) { RestoreZoneFrom(app, true); }

}  // namespace quor
