// Running one step: the walk down the data tree to the target nodes, the prepare and apply
// passes on each, and the report and result notifications to the host.
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "data/formats/registry.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "evaluation/script/script_work.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/memory.h"
#include "quor/printf.h"
#include "quor/status.h"
#include "quor/strings.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
thread_local u64 g_walk_visits = 0;
#endif

namespace {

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
// lines (a failure's ending with failed_line), a line end after them. False when memory runs
// out.
bool FrameReport(EvpRecord* record, StatusCode status, const char* failed_line) {
  const char* name = EvpStepName(record->stepId);
  try {
    std::string head = std::string("#") + (name ? name : "");
    if (status == ZQ_OK)
      head += (record->flags & EVP_STOPPED) ? ": stopped by the user\n" : ": completed\n";
    else
      head += std::string("\n Error: ") + ZqErrorStringA(status) + "\n" + failed_line;
    return WrapReport(record, head.c_str(), "\n") == ZQ_OK;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Where the walk stands: how far below the node the step started on, and the zone and block
// positions it took on the way.
struct Place {
  u64 depth = 0;
  u64 zone = ZQ_EVERY;
  u64 block = ZQ_EVERY;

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
    return depth == 0 ? record.zoneIndex : depth == 1 ? record.blockIndex : ZQ_EVERY;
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

// The node the passes run on where the walk reached node: node, or its linked result node.
StatusCode ResolveTarget(cZqData* node, const Place& place, EvpRecord* record, cZqData** target) {
  *target = record->resultNode ? node->LinkedResult() : node;
  if (*target) return ZQ_OK;
  return TargetFails(record, kMissingResultStatus, NodeName(place) + " has no linked result node");
}

// Evaluates the node the walk reached (or its linked result node) and announces its result.
StatusCode EvaluateTarget(cZqData* node, const Place& place, EvpRecord* record, EvpHost* host) {
  cZqData* target;
  if (const StatusCode status = ResolveTarget(node, place, record, &target)) return status;
  const StatusCode status = EvaluateNode(target, record, host);
  if (status == ZQ_OK && (record->flags & EVP_RESULT_READY) && ReportsWanted(host))
    host->ReportResult(record);
  return status;
}

// True when some line of descent goes levels generations down from node (always for 0); the
// search ends at the first such line and never looks deeper.
bool ReachesDown(const cZqData* node, u64 levels) {
  QUOR_ADD_WORK(g_walk_visits, 1);
  if (levels == 0) return true;
  for (const cZqData* child = node->FirstChild(); child; child = child->NextSibling())
    if (ReachesDown(child, levels - 1)) return true;
  return false;
}

// What the walk does with each node of the target level it reaches.
using VisitTarget = std::function<StatusCode(cZqData* node, const Place& place)>;

// Walks from node to the nodes of the target level and visits each; *targets counts them.
StatusCode Walk(cZqData* node, const Place& place, EvpRecord* record, const VisitTarget& visit,
                u64* targets) {
  QUOR_ADD_WORK(g_walk_visits, 1);
  if (HasHeight(*node, record->targetLevel)) {
    ++*targets;
    return visit(node, place);
  }
  const u64 index = place.ChildIndex(*record);
  if (index != ZQ_EVERY) {
    cZqData* child = node->GetChild(index);
    if (!child) return MissingChild(record, *node, place, index);
    return Walk(child, place.Below(index), record, visit, targets);
  }
  u64 position = 0;
  for (cZqData* child = node->FirstChild(); child; child = child->NextSibling(), ++position)
    if (const StatusCode status = Walk(child, place.Below(position), record, visit, targets))
      return status;
  return ZQ_OK;
}

// A step that found no point to work on in any node it targeted did nothing: it fails, naming
// the zone (of the first such node), so that it never reads as completed.
StatusCode NoPointsFails(EvpRecord* record, const Place& place) {
  if (place.depth == 0)
    AppendReport(record, " Data set: no point to work on\n");
  else
    AppendReport(record, " Zone %llu: no point to work on\n",
                 static_cast<unsigned long long>(place.zone + 1));
  return ZQ_MISSING_INPUT;
}

// The step's checks on every node its apply passes will reach (each target, or with
// EVP_ON_CHILDREN each of its children), in their order, before any pass runs.
StatusCode CheckTargets(const StepRow& row, cZqData* node, EvpRecord* record) {
  u64 values = DataSetValues(*node);
  u64 targets = 0;
  return Walk(
      node, Place{}, record,
      [&](cZqData* at, const Place& place) {
        cZqData* target;
        if (const StatusCode status = ResolveTarget(at, place, record, &target)) return status;
        if (!(record->flags & EVP_ON_CHILDREN)) return row.check(*target, record, &values);
        for (const cZqData* child = target->FirstChild(); child; child = child->NextSibling())
          if (const StatusCode status = row.check(*child, record, &values)) return status;
        return StatusCode{ZQ_OK};
      },
      &targets);
}

}  // namespace

bool HasHeight(const cZqData& node, u64 level) {
  // No tree is that high, and one level more would wrap.
  if (level == ~0ull) return false;
  return !ReachesDown(&node, level + 1) && ReachesDown(&node, level);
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
  // Children without points for the step are passed over; the target has none when no child
  // had any.
  bool worked = false, empty = false;
  for (cZqData* child = target->FirstChild(); child && !status; child = child->NextSibling()) {
    status =
        reference ? ApplyEvp(row, child, record, host) : PrepareAndApply(row, child, record, host);
    if (status == kNoPointsStatus) {
      empty = true;
      status = ZQ_OK;
    } else {
      worked = worked || status == ZQ_OK;
    }
  }
  return status == ZQ_OK && empty && !worked ? kNoPointsStatus : status;
}

StatusCode RunEvpOnTree(cZqData* node, EvpRecord* record, EvpHost* host) {
  if (!record) return ZQ_OK;
  record->flags &= ~kStepOutcomeFlags;
  if (record->stepId == EVP_NONE || record->mode == 0 || !node) return ZQ_OK;
  const StepRow* row = FindStep(record->stepId);
  if (!row) {
    AppendReport(record, " Unknown step id: %llu\n",
                 static_cast<unsigned long long>(record->stepId));
    return kUnknownStepStatus;
  }
  if (row->check)
    if (const StatusCode status = CheckTargets(*row, node, record)) return status;
  // Targets in which the step finds no point to work on are counted and passed over.
  u64 targets = 0, empty = 0;
  Place first_empty;
  const StatusCode status = Walk(
      node, Place{}, record,
      [&](cZqData* at, const Place& place) {
        const StatusCode evaluated = EvaluateTarget(at, place, record, host);
        if (evaluated != kNoPointsStatus) return evaluated;
        if (empty++ == 0) first_empty = place;
        return StatusCode{ZQ_OK};
      },
      &targets);
  if (status == ZQ_OK && targets == 0) {
    char what[64];
    SprintfToBufferA(what, sizeof what, "no node of level %llu",
                     static_cast<unsigned long long>(record->targetLevel));
    return TargetFails(record, kMissingTargetStatus, what);
  }
  if (status == ZQ_OK && empty == targets) return NoPointsFails(record, first_empty);
  return status;
}

StatusCode ReportEvp(EvpRecord* record, StatusCode status, EvpHost* host, const char* failed_line) {
  if (!ReportsWanted(host)) return status;
  // Without memory for the text the host gets no report; the step's status stands.
  if (FrameReport(record, status, failed_line)) host->ReportStep(record);
  MemKill(reinterpret_cast<void**>(&record->report));
  return status;
}

StatusCode RunEvp(cZqData* node, EvpRecord* record, EvpHost* host) {
  return RunEvpWithin(node, record, host, kStopEvaluationLine, nullptr);
}

StatusCode RunEvpWithin(cZqData* node, EvpRecord* record, EvpHost* host, const char* failed_line,
                        std::string* own_lines) {
  if (!record) return ZQ_OK;
  record->flags &= ~kStepOutcomeFlags;
  if (record->mode == 0) return ZQ_OK;
  StatusCode status = ZQ_OK;
  {
    ReportRun run(record);
    if (record->stepId == EVP_EXPORT)
      status = ExportNotImplemented(node, nullptr);
    else if (record->stepId != EVP_NONE)
      status = RunEvpOnTree(node, record, host);
  }
  if (own_lines) *own_lines = record->report ? record->report : "";
  return ReportEvp(record, status, host, failed_line);
}

}  // namespace quor
