// The zone queries: one table row per command, naming whether the data set itself may be
// asked for and what the answer is.
#include "app/commands.h"
#include "quor/os.h"

namespace quor {

namespace {

void Word(ZqApp* app, u64 value) { app->result = value; }
// The result is the word of what Get() returns. No block is allocated here, unlike in
// ParameterText and ParameterValue, which malloc their answers.
template <class C>
void Text(ZqApp* app, const OwnedText<C>& text) {
  app->result = AsWord(text.Get());
}

void Folder(ZqApp* app, const cZqData& n) { Text(app, n.Info().source_folder); }
void FileName(ZqApp* app, const cZqData& n) { Text(app, n.Info().file_name); }
void FilePath(ZqApp* app, const cZqData& n) { Text(app, n.Info().source_path); }
void ParameterCount(ZqApp* app, const cZqData& n) { Word(app, n.parameters.Count()); }
void ExperimentName(ZqApp* app, const cZqData& n) { app->result = AsWord(n.GetExperimentName()); }
void SourceType(ZqApp* app, const cZqData& n) { Word(app, n.source_type); }
void NodeName(ZqApp* app, const cZqData& n) { app->result = AsWord(n.source_type_name); }
void HostValue(ZqApp* app, const cZqData& n) { Word(app, n.Info().host_value); }
void ChildCount(ZqApp* app, const cZqData& n) { Word(app, n.GetChildCount()); }
void PointCount(ZqApp* app, const cZqData& n) { Word(app, n.Points()); }
// The axis ends go through SetRealResult because the u64 parameter of Word would convert the
// number and drop its fraction: 2.5 would arrive as 2.
void XStart(ZqApp* app, const cZqData& n) { SetRealResult(app, n.x_start); }
void XEnd(ZqApp* app, const cZqData& n) { SetRealResult(app, n.x_end); }
void XUnit(ZqApp* app, const cZqData& n) { Text(app, n.x_unit); }
void GridType(ZqApp* app, const cZqData& n) { Word(app, n.x_grid_type); }

// The target column picks the node and the last column reads it, so one answer function serves
// several commands: XStart reads the zone itself for ZQ_CMD_ZONE_X_START and the zone's first
// child for ZQ_CMD_BLOCK_X_START.
constexpr ZoneQueryRow kZoneQueries[] = {
    {ZQ_CMD_ZONE_SOURCE_PATH, ZoneQueryTarget::kNodeOrSelf, Folder},
    {ZQ_CMD_ZONE_SOURCE_PATH_TOO, ZoneQueryTarget::kNodeOrSelf, Folder},
    {ZQ_CMD_ZONE_FILE_NAME, ZoneQueryTarget::kNodeOrSelf, FileName},
    {ZQ_CMD_ZONE_FILE_PATH, ZoneQueryTarget::kNodeOrSelf, FilePath},
    {ZQ_CMD_PARAMETER_COUNT, ZoneQueryTarget::kNodeOrSelf, ParameterCount},
    {ZQ_CMD_EXPERIMENT_NAME, ZoneQueryTarget::kNodeOrSelf, ExperimentName},
    {ZQ_CMD_SOURCE_TYPE, ZoneQueryTarget::kNodeOrSelf, SourceType},
    {ZQ_CMD_ZONE_NAME, ZoneQueryTarget::kNodeOrSelf, NodeName},
    {ZQ_CMD_ZONE_INDEX_WORD, ZoneQueryTarget::kNodeOrSelf, HostValue},
    {ZQ_CMD_BLOCK_COUNT, ZoneQueryTarget::kZone, ChildCount},
    {ZQ_CMD_ZONE_X_START, ZoneQueryTarget::kZone, XStart},
    {ZQ_CMD_ZONE_X_END, ZoneQueryTarget::kZone, XEnd},
    {ZQ_CMD_ZONE_X_UNIT, ZoneQueryTarget::kZone, XUnit},
    {ZQ_CMD_ZONE_GRID_TYPE, ZoneQueryTarget::kZone, GridType},
    {ZQ_CMD_BLOCK_POINT_COUNT, ZoneQueryTarget::kFirstBlock, PointCount},
    {ZQ_CMD_BLOCK_X_START, ZoneQueryTarget::kFirstBlock, XStart},
    {ZQ_CMD_BLOCK_X_END, ZoneQueryTarget::kFirstBlock, XEnd},
    {ZQ_CMD_BLOCK_X_UNIT, ZoneQueryTarget::kFirstBlock, XUnit},
    {ZQ_CMD_BLOCK_GRID_TYPE, ZoneQueryTarget::kFirstBlock, GridType},
};

// The zone index word request of ZQ_CMD_SET_ZONE_INDEX_WORD.
void SetHostValue(ZqApp* app, const ZqZoneWordRequest& request) {
  cZqData* zone = FindZone(app, request.zoneIndex, false, &app->status);
  if (!zone) return;
  // The word is written through EditInfo, since Info() serves for reading; a null from it is
  // reported as lack of memory and leaves the word as it was.
  if (NodeInfo* info = zone->EditInfo())
    info->host_value = *request.value;
  else
    app->status = ZQ_NO_MEMORY;
}

}  // namespace

// Indices count the children of the data set from 0. With self_allowed, the index just past the
// last one names the data set itself: with 3 zones, 3 answers the root, and with none, 0 does.
// Without it that index goes to GetChild like the others. The status is written only on failure,
// so a caller's earlier value survives a successful lookup.
cZqData* FindZone(const ZqApp* app, u64 index, bool self_allowed, StatusCode* status) {
  cZqData* root = DataRoot(app);
  if (!root) {
    *status = ZQ_MISSING_DATA_OBJECT;
    return nullptr;
  }
  cZqData* node = self_allowed && index == root->GetChildCount() ? root : root->GetChild(index);
  if (!node) *status = ZQ_ILLEGAL_ARGUMENT;
  return node;
}

ZoneQueryTable ZoneQueries() {
  return {kZoneQueries, sizeof(kZoneQueries) / sizeof(kZoneQueries[0])};
}

void RunZoneQuery(ZqApp* app, const ZoneQueryRow& row) {
  const cZqData* node =
      FindZone(app, app->argument, row.target == ZoneQueryTarget::kNodeOrSelf, &app->status);
  // The assignment inside the condition moves node from the zone to its first block. A zone
  // without blocks leaves node null, which also keeps the answer below from running; a zone that
  // was not found keeps the status FindZone set.
  if (node && row.target == ZoneQueryTarget::kFirstBlock && !(node = node->FirstChild()))
    app->status = ZQ_ILLEGAL_ARGUMENT;
  if (node) row.answer(app, *node);
}

// A wrong index, a missing data set or an unset folder ends quietly: the lookup's status goes to a
// local, and app->status is not touched here.
void OpenZoneLocation(ZqApp* app) {
  StatusCode ignored;
  const cZqData* zone = FindZone(app, app->argument, false, &ignored);
  if (zone && zone->Info().source_folder.IsSet()) OsShellOpen(zone->Info().source_folder.Get());
}

void SetZoneIndexWord(ZqApp* app) {
  const auto* request = Request<const ZqZoneWordRequest>(app);
  // The new word is passed by pointer and SetHostValue dereferences it unchecked, so null must be
  // stopped here; a pointed-to 0 is stored like other values.
  if (!request || !request->value) {
    app->status = ZQ_MISSING_ARGUMENTS;
    return;
  }
  SetHostValue(app, *request);
}

}  // namespace quor
