// Running one step: the walk down the data tree to the target nodes, the prepare and apply
// passes on each, and the report and result notifications to the host.
#include <cstring>

#include "data/loading/source_types.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "evaluation/steps/step_table.h"
#include "quor/memory.h"
#include "quor/status.h"
#include "quor/strings.h"

namespace quor {

namespace {

constexpr u64 kEveryChild = ~0ull;

// The passes of the step's row; a step without a row is unknown.
StatusCode PrepareEvp(const StepRow* row, cZqData* node, EvpRecord* record, ZqApp* app) {
  if (!row) return ZQ_UNKNOWN_PROCEDURE_MODE;
  return row->prepare ? row->prepare(node, record, app) : ZQ_OK;
}

StatusCode ApplyEvp(const StepRow* row, cZqData* node, EvpRecord* record, ZqApp* app) {
  if (!row) return ZQ_UNKNOWN_PROCEDURE_MODE;
  return row->apply ? row->apply(node, record, app) : ZQ_OK;
}

StatusCode PrepareAndApply(const StepRow* row, cZqData* node, EvpRecord* record, ZqApp* app) {
  const StatusCode status = PrepareEvp(row, node, record, app);
  return status ? status : ApplyEvp(row, node, record, app);
}

// Replaces the record's report by the host's text: "#NAME", the outcome, the step's own lines
// and a final line end. Null when memory runs out.
char* NewStepReport(const EvpRecord* record, StatusCode status) {
  const char* name = EvpName(record->stepId);
  char* text = nullptr;
  bool ok = StringAppendA(&text, "#") && StringAppendA(&text, name ? name : "");
  if (ok && status == ZQ_OK) {
    ok = StringAppendA(&text, ": completed\n");
  } else if (ok) {
    ok = StringAppendA(&text, "\n Error: ") && StringAppendA(&text, ZqErrorStringA(status)) &&
         StringAppendA(&text, "\n Stop evaluation\n");
  }
  if (ok && record->report) ok = StringAppendA(&text, record->report);
  if (ok) ok = StringAppendA(&text, "\n");
  if (!ok) MemKill(reinterpret_cast<void**>(&text));
  return text;
}

}  // namespace

cZqData* FindStrongestChild(cZqData* node) {
  cZqData* strongest = node->FirstChild();
  if (!strongest) return nullptr;
  real largest = strongest->GetRowStatistic(1, ROW_STAT_MAX_POWER);
  for (cZqData* child = strongest->NextSibling(); child; child = child->NextSibling()) {
    const real value = child->GetRowStatistic(1, ROW_STAT_MAX_POWER);
    if (value > largest) {
      largest = value;
      strongest = child;
    }
  }
  return strongest;
}

StatusCode EvaluateNode(cZqData* target, EvpRecord* record, ZqApp* app) {
  return EvaluateNodeWith(FindStep(record->stepId), target, record, app);
}

StatusCode EvaluateNodeWith(const StepRow* row, cZqData* target, EvpRecord* record, ZqApp* app) {
  if (!(record->flags & EVP_ON_CHILDREN)) return PrepareAndApply(row, target, record, app);
  if (!target->FirstChild()) return ZQ_OK;
  cZqData* reference = nullptr;
  if (record->flags & EVP_REF_FIRST)
    reference = target->FirstChild();
  else if (record->flags & EVP_REF_LAST)
    reference = target->LastChild();
  else if (record->flags & EVP_REF_STRONGEST)
    reference = FindStrongestChild(target);
  StatusCode status = reference ? PrepareEvp(row, reference, record, app) : ZQ_OK;
  for (cZqData* child = target->FirstChild(); child && !status; child = child->NextSibling())
    status =
        reference ? ApplyEvp(row, child, record, app) : PrepareAndApply(row, child, record, app);
  return status;
}

StatusCode RunEvpOnTree(cZqData* node, EvpRecord* record, ZqApp* app) {
  if (!record) return ZQ_OK;
  record->flags &= ~EVP_RESULT_READY;
  if (record->stepId == EVP_NONE || record->mode == 0 || !node) return ZQ_OK;
  const u64 height = node->Height();
  if (height != record->targetLevel) {
    const u64 index = height == 2   ? record->zoneIndex
                      : height == 1 ? record->blockIndex
                                    : kEveryChild;
    if (index != kEveryChild) {
      cZqData* child = node->GetChild(index);
      return child ? RunEvpOnTree(child, record, app) : ZQ_OK;
    }
    for (cZqData* child = node->FirstChild(); child; child = child->NextSibling())
      if (const StatusCode status = RunEvpOnTree(child, record, app)) return status;
    return ZQ_OK;
  }
  cZqData* target = record->resultNode ? node->LinkedResult() : node;
  if (!target) return ZQ_INTERFACE_ERROR;
  const StatusCode status = EvaluateNode(target, record, app);
  if (status == ZQ_OK && (record->flags & EVP_RESULT_READY) && ReportsWanted(app)) {
    app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(record));
    app->hostCallback(ZQ_NOTE_RESULT_READY, app);
  }
  return status;
}

StatusCode RunEvp(cZqData* node, EvpRecord* record, ZqApp* app) {
  if (!record) return ZQ_OK;
  record->flags &= ~EVP_RESULT_READY;
  if (record->mode == 0) return ZQ_OK;
  StatusCode status = ZQ_OK;
  if (record->stepId == EVP_EXPORT)
    status = ExportNotImplemented(node, record);
  else if (record->stepId != EVP_NONE)
    status = RunEvpOnTree(node, record, app);
  if (ReportsWanted(app)) {
    // Without memory for the text the host gets no report; the step's status stands.
    if (char* text = NewStepReport(record, status)) {
      MemKill(reinterpret_cast<void**>(&record->report));
      record->report = text;
      app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(record));
      app->hostCallback(ZQ_NOTE_STEP_REPORT, app);
      MemKill(reinterpret_cast<void**>(&record->report));
      app->argument = 0;
    }
  }
  return status;
}

}  // namespace quor
