// The evaluation commands: one step (ZQ_CMD_RUN_EVP), the data set's own script
// (ZQ_CMD_RUN_DATA_SET_SCRIPT), a given script (ZQ_CMD_RUN_SCRIPT), each run on an undo copy of
// the data set, and undo (ZQ_CMD_UNDO).
#include <new>

#include "app/commands.h"
#include "app/evp_host_app.h"
#include "evaluation/script/runner.h"

namespace quor {

namespace {

// The status of the run; a step that ran out of memory on the way (a matrix block it could
// not make its own, a working array) ends it with ZQ_NO_MEMORY.
template <class Run>
StatusCode RunCatchingNoMemory(cZqData* data_set, Run run) {
  try {
    return run(data_set);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

// Runs the evaluation on a new version of the data set, which a failure takes away again.
// With the no-undo bit the evaluation runs on the data set itself and a failure stays. When
// the copy cannot be made nothing runs (ZQ_NO_MEMORY): a failure could not be rolled back.
template <class Run>
void RunOnNewVersion(ZqApp* app, Run run) {
  if (!DataRoot(app)) {
    app->status = ZQ_MISSING_INPUT;
    return;
  }
  const bool undo = !(app->flags & ZQ_APP_NO_UNDO);
  if (undo && !PushUndo(&app->dataRoot)) {
    app->status = ZQ_NO_MEMORY;
    return;
  }
  app->status = RunCatchingNoMemory(DataRoot(app), run);
  if (app->status && undo) PopUndo(&app->dataRoot);
}

}  // namespace

void RunEvpCommand(ZqApp* app) {
  auto* record = Request<EvpRecord>(app);
  if (DataRoot(app) && !record) {
    app->status = ZQ_MISSING_ARGUMENTS;
    return;
  }
  AppEvpHost host(app);
  RunOnNewVersion(app, [&](cZqData* data_set) { return RunEvp(data_set, record, &host); });
}

void RunDataSetScript(ZqApp* app) {
  app->argument = 0;
  AppEvpHost host(app);
  RunOnNewVersion(app, [&](cZqData* data_set) { return RunEvpScript(data_set, nullptr, &host); });
}

void RunScript(ZqApp* app) {
  const char* script = Request<const char>(app);
  AppEvpHost host(app);
  RunOnNewVersion(app, [&](cZqData* data_set) { return RunEvpScript(data_set, script, &host); });
}

void Undo(ZqApp* app) {
  app->result = 0;
  if (!PopUndo(&app->dataRoot)) return;
  Notify(app, ZQ_NOTE_VERSION_RESTORED);
  app->result = 1;
}

}  // namespace quor
