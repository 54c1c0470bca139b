// Running one step: the walk down the data tree to the target nodes, the prepare and apply
// passes on each, and the report and result notifications to the host.
#include <cstring>
#include <new>
#include <string>

#include "data/formats/registry.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "evaluation/script/script_work.h"
#include "evaluation/steps/step_table.h"
#include "quor/memory.h"
#include "quor/printf.h"
#include "quor/status.h"
#include "quor/strings.h"

namespace quor {

WorkCounter g_walk_visits;

namespace {

constexpr u64 kEveryChild = ~0ull;
// What a step tells the runner about its run; cleared before every run.
constexpr u32 kStepOutcomeFlags = EVP_RESULT_READY | EVP_STOPPED;

// The passes of the step's row; a step without a row is unknown.
StatusCode PrepareEvp(const StepRow* row, cZqData* node, EvpRecord* record, EvpHost* host) {
  if (!row) return kUnknownStepStatus;
  return row->prepare ? row->prepare(node, record, host) : ZQ_OK;
}

StatusCode ApplyEvp(const StepRow* row, cZqData* node, EvpRecord* record, EvpHost* host) {
  if (!row) return kUnknownStepStatus;
  return row->apply ? row->apply(node, record, host) : ZQ_OK;
}

StatusCode PrepareAndApply(const StepRow* row, cZqData* node, EvpRecord* record, EvpHost* host) {
  const StatusCode status = PrepareEvp(row, node, record, host);
  return status ? status : ApplyEvp(row, node, record, host);
}

// Frames the record's report for the host: "#NAME" and the outcome before the step's own
// lines, a line end after them. False when memory runs out.
bool FrameReport(EvpRecord* record, StatusCode status) {
  const char* name = EvpStepName(record->stepId);
  try {
    std::string head = std::string("#") + (name ? name : "");
    if (status == ZQ_OK)
      head += (record->flags & EVP_STOPPED) ? ": stopped by the user\n" : ": completed\n";
    else
      head += std::string("\n Error: ") + ZqErrorStringA(status) + "\n Stop evaluation\n";
    return WrapReport(record, head.c_str(), "\n") == ZQ_OK;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Where the walk stands: how far below the node the step started on, and the zone and block
// positions it took on the way.
struct Place {
  u64 depth = 0;
  u64 zone = kEveryChild;
  u64 block = kEveryChild;

  Place Below(u64 position) const {
    Place child = *this;
    ++child.depth;
    if (depth == 0) child.zone = position;
    if (depth == 1) child.block = position;
    return child;
  }
  // The index of the record that chooses among this node's children: the zone index below the
  // data set, the block index below a zone.
  u64 ChildIndex(const EvpRecord& record) const {
    return depth == 0 ? record.zoneIndex : depth == 1 ? record.blockIndex : kEveryChild;
  }
};

// The record's target written as a script names it ("1z3", "0z0b5", "2e").
std::string TargetText(const EvpRecord& record) {
  char text[96];
  u64 length = 0;
  EvpLineAppendTarget(text, sizeof text, &length, &record);
  return std::string(text, length < sizeof text ? length : sizeof text - 1);
}

// The node at place in words, for the report.
std::string NodeName(const Place& place) {
  char text[80];
  if (place.depth == 0) return "the data set";
  if (place.depth == 1) {
    SprintfToBufferA(text, sizeof text, "zone %llu", static_cast<unsigned long long>(place.zone));
  } else {
    SprintfToBufferA(text, sizeof text, "block %llu of zone %llu",
                     static_cast<unsigned long long>(place.block),
                     static_cast<unsigned long long>(place.zone));
  }
  return text;
}

// Adds " Target T: what\n" to the report and answers status.
StatusCode TargetFails(EvpRecord* record, StatusCode status, const std::string& what) {
  AppendReport(record, " Target %s: %s\n", TargetText(*record).c_str(), what.c_str());
  return status;
}

// The index names no child of node: a zone or block the data do not hold.
StatusCode MissingChild(EvpRecord* record, const cZqData& node, const Place& place, u64 index) {
  char what[160];
  const auto count = static_cast<unsigned long long>(node.GetChildCount());
  const auto missing = static_cast<unsigned long long>(index);
  if (place.depth == 0)
    SprintfToBufferA(what, sizeof what, "no zone %llu in %llu zones", missing, count);
  else
    SprintfToBufferA(what, sizeof what, "no block %llu in the %llu blocks of %s", missing, count,
                     NodeName(place).c_str());
  return TargetFails(record, kMissingTargetStatus, what);
}

// Evaluates the node the walk reached (or its linked result node) and announces its result.
StatusCode EvaluateTarget(cZqData* node, const Place& place, EvpRecord* record, EvpHost* host) {
  cZqData* target = record->resultNode ? node->LinkedResult() : node;
  if (!target)
    return TargetFails(record, kMissingResultStatus,
                       NodeName(place) + " has no linked result node");
  const StatusCode status = EvaluateNode(target, record, host);
  if (status == ZQ_OK && (record->flags & EVP_RESULT_READY) && ReportsWanted(host))
    host->ReportResult(record);
  return status;
}

// True when some line of descent goes levels generations down from node (always for 0); the
// search ends at the first such line and never looks deeper.
bool ReachesDown(const cZqData* node, u64 levels, WorkTally& visits) {
  visits.Add(1);
  if (levels == 0) return true;
  for (const cZqData* child = node->FirstChild(); child; child = child->NextSibling())
    if (ReachesDown(child, levels - 1, visits)) return true;
  return false;
}

// Walks from node to the nodes of the target level; *targets counts the nodes evaluated.
StatusCode Walk(cZqData* node, const Place& place, EvpRecord* record, EvpHost* host, u64* targets) {
  g_walk_visits.Add(1);
  if (HasHeight(*node, record->targetLevel)) {
    ++*targets;
    return EvaluateTarget(node, place, record, host);
  }
  const u64 index = place.ChildIndex(*record);
  if (index != kEveryChild) {
    cZqData* child = node->GetChild(index);
    if (!child) return MissingChild(record, *node, place, index);
    return Walk(child, place.Below(index), record, host, targets);
  }
  u64 position = 0;
  for (cZqData* child = node->FirstChild(); child; child = child->NextSibling(), ++position)
    if (const StatusCode status = Walk(child, place.Below(position), record, host, targets))
      return status;
  return ZQ_OK;
}

}  // namespace

bool HasHeight(const cZqData& node, u64 level) {
  // No tree is that high, and one level more would wrap.
  if (level == ~0ull) return false;
  WorkTally visits(g_walk_visits);
  return !ReachesDown(&node, level + 1, visits) && ReachesDown(&node, level, visits);
}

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

StatusCode EvaluateNode(cZqData* target, EvpRecord* record, EvpHost* host) {
  return EvaluateNodeWith(FindStep(record->stepId), target, record, host);
}

StatusCode EvaluateNodeWith(const StepRow* row, cZqData* target, EvpRecord* record, EvpHost* host) {
  if (!(record->flags & EVP_ON_CHILDREN)) return PrepareAndApply(row, target, record, host);
  if (!target->FirstChild()) return ZQ_OK;
  cZqData* reference = nullptr;
  if (record->flags & EVP_REF_FIRST)
    reference = target->FirstChild();
  else if (record->flags & EVP_REF_LAST)
    reference = target->LastChild();
  else if (record->flags & EVP_REF_STRONGEST)
    reference = FindStrongestChild(target);
  StatusCode status = reference ? PrepareEvp(row, reference, record, host) : ZQ_OK;
  for (cZqData* child = target->FirstChild(); child && !status; child = child->NextSibling())
    status =
        reference ? ApplyEvp(row, child, record, host) : PrepareAndApply(row, child, record, host);
  return status;
}

StatusCode RunEvpOnTree(cZqData* node, EvpRecord* record, EvpHost* host) {
  if (!record) return ZQ_OK;
  record->flags &= ~kStepOutcomeFlags;
  if (record->stepId == EVP_NONE || record->mode == 0 || !node) return ZQ_OK;
  if (!FindStep(record->stepId)) {
    AppendReport(record, " Unknown step id: %llu\n",
                 static_cast<unsigned long long>(record->stepId));
    return kUnknownStepStatus;
  }
  u64 targets = 0;
  const StatusCode status = Walk(node, Place{}, record, host, &targets);
  if (status == ZQ_OK && targets == 0) {
    char what[64];
    SprintfToBufferA(what, sizeof what, "no node of level %llu",
                     static_cast<unsigned long long>(record->targetLevel));
    return TargetFails(record, kMissingTargetStatus, what);
  }
  return status;
}

StatusCode ReportEvp(EvpRecord* record, StatusCode status, EvpHost* host) {
  if (!ReportsWanted(host)) return status;
  // Without memory for the text the host gets no report; the step's status stands.
  if (FrameReport(record, status)) host->ReportStep(record);
  MemKill(reinterpret_cast<void**>(&record->report));
  return status;
}

StatusCode RunEvp(cZqData* node, EvpRecord* record, EvpHost* host) {
  if (!record) return ZQ_OK;
  record->flags &= ~kStepOutcomeFlags;
  if (record->mode == 0) return ZQ_OK;
  StatusCode status = ZQ_OK;
  {
    ReportRun run(record);
    if (record->stepId == EVP_EXPORT)
      status = ExportNotImplemented(node, record);
    else if (record->stepId != EVP_NONE)
      status = RunEvpOnTree(node, record, host);
  }
  return ReportEvp(record, status, host);
}

}  // namespace quor
