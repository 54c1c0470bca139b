// Commands on the data set as a whole: loading (with the host loading the instrument files),
// closing, counting zones and exporting (with the host writing the instrument formats).
#include <new>

#include "app/commands.h"
#include "data/export/results_csv.h"
#include "data/formats/registry.h"

namespace quor {

namespace {

// Deletes the zones appended after the first keep ones: a failed load into an existing data
// set leaves it as it was.
void DropZonesAfter(cZqData* root, u64 keep) {
  while (root->GetChildCount() > keep) {
    cZqData* zone = root->LastChild();
    KillObject(&zone);
  }
}

// A new zone at the end of root holding the ready-made parameter items of text.
StatusCode AppendSimulationZone(cZqData* root, const char* text) {
  auto* zone = new (std::nothrow) cZqData(0);
  if (!zone) return ZQ_NO_MEMORY;
  root->AppendChild(zone);
  return zone->parameters.AppendText(text);
}

StatusCode LoadInto(ZqApp* app, cZqData* root, const ZqLoadRequest& request, const wchar* path) {
  StatusCode status = ZQ_OK;
  if (request.sourceType == DATA_SOURCE_SIMULATION)
    status = AppendSimulationZone(root, request.simulationText);
  if (!status) status = root->LoadBySourceType(request.sourceType, path);
  if (status == ZQ_UNKNOWN_DATA_SOURCE) {
    ZqHostFileRecord record{request.sourceType, root, path, 0};
    status = NotifyWithRecord(app, ZQ_NOTE_LOAD_FILE, AsWord(&record), status);
  }
  return status;
}

}  // namespace

void LoadData(ZqApp* app) {
  const auto* request = RequiredRequest<const ZqLoadRequest>(app);
  if (!request) return;
  const wchar* path = nullptr;
  if (request->loadFlags & ZQ_LOAD_PATH_GIVEN) {
    if (!request->path) {
      app->status = ZQ_MISSING_FILE;
      return;
    }
    path = request->path;
  }
  cZqData* root = DataRoot(app);
  const bool created = !root;
  if (created && !(root = new (std::nothrow) cZqData(0))) {
    app->status = ZQ_NO_MEMORY;
    return;
  }
  app->dataRoot = root;
  const u64 zones_before = root->GetChildCount();
  const StatusCode status = LoadInto(app, root, *request, path);
  // The host may have taken the data set out or replaced it during ZQ_NOTE_LOAD_FILE.
  if (status && DataRoot(app) == root) {
    if (created) {
      KillObject(&root);
      app->dataRoot = nullptr;
    } else {
      DropZonesAfter(root, zones_before);
    }
  }
  app->status = status;
}

void CloseDataCommand(ZqApp* app) { CloseData(app); }

void ZoneCount(ZqApp* app) {
  const cZqData* root = DataRoot(app);
  app->result = root ? root->GetChildCount() : 0;
}

void ExportData(ZqApp* app) {
  auto* request = RequiredRequest<ZqExportRequest>(app, ZQ_ILLEGAL_ARGUMENT);
  if (!request) return;
  cZqData* node = DataRoot(app);
  if (request->zoneIndex != ZQ_EXPORT_WHOLE) {
    StatusCode status;
    node = FindZone(app, static_cast<u64>(request->zoneIndex), false, &status);
    if (!node) {
      app->status = ZQ_ILLEGAL_ARGUMENT;
      return;
    }
    if (request->blockIndex != ZQ_EXPORT_WHOLE)
      node = node->GetChild(static_cast<u64>(request->blockIndex));
  }
  StatusCode status = ExportZoneResults(node, request->format, request->option, request->path);
  // A file the results table cannot be created as (an existing one above all) is a name to
  // choose anew.
  if (status == ZQ_FILE_SYSTEM_ERROR) status = ZQ_ILLEGAL_FILE_NAME;
  if (status == ZQ_UNKNOWN_DATA_SOURCE) {
    request->node = node;
    status = NotifyWithRecord(app, ZQ_NOTE_EXPORT_FILE, AsWord(request), status);
  }
  app->status = status;
}

}  // namespace quor
