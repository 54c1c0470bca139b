// The script runner: cuts a script into step lines, parses each into a record, walks the data
// tree to the step's target nodes and runs the step's prepare and apply passes there, reporting
// each step to the host (ZQ_NOTE_STEP_REPORT) and each result (ZQ_NOTE_RESULT_READY).
#ifndef QUOR_EVALUATION_SCRIPT_RUNNER_H
#define QUOR_EVALUATION_SCRIPT_RUNNER_H

#include <string>

#include "data/tree/data_node.h"
#include "evaluation/script/evp_host.h"
#include "evaluation/steps/step_table.h"
#include "quor/evaluation.h"
#include "quor/status.h"

namespace quor {

// What the runner answers for a step it cannot run: a name or id without a step, a target the
// data do not hold (a zone, a block, a level), a target field with characters it cannot read,
// a linked result node the target lacks. A report line names the cause.
constexpr StatusCode kUnknownStepStatus = ZQ_UNKNOWN_PROCEDURE_MODE;
constexpr StatusCode kMissingTargetStatus = ZQ_MISSING_DATA_OBJECT;
constexpr StatusCode kUnreadableTargetStatus = ZQ_ILLEGAL_SCRIPT;
constexpr StatusCode kMissingResultStatus = ZQ_MISSING_INPUT;

// Runs every section of script (null or empty: the data set's own script) on the data set;
// the status of the first section that fails, else ZQ_OK. ZQ_MISSING_SCRIPT without a script
// or for a text without "#", ZQ_MISSING_INPUT without a data set, ZQ_NO_MEMORY.
StatusCode RunEvpScript(cZqData* data_set, const char* script, EvpHost* host);
// Reads one section (the text after its "#"; cut at its first "//" in place) into a record
// the caller initialised with EvpRecordInit; *runs tells whether the line runs a step (false for
// an empty line, a line without mode and a line of mode 0). A line that would run but names no
// step answers kUnknownStepStatus, one whose target field holds characters after its parts
// kUnreadableTargetStatus, each with a report line that names the text. ZQ_NO_MEMORY (and
// *runs false) when a text of the record could not be made; the caller releases the record's
// texts (ReleaseEvpTexts).
StatusCode ReadEvpLine(char* section, EvpRecord* record, bool* runs);
// Parses one section (the text after its "#"; cut at its first "//" in place) and runs it with
// RunEvp; ZQ_OK for an empty line, a line without mode or a line of mode 0. A line ReadEvpLine
// refuses runs nothing; its report goes to the host as a failed step's.
StatusCode ParseEvpLine(cZqData* node, char* section, EvpHost* host);
// The line that ends the head of a failed step's report when the run stops at it.
constexpr char kStopEvaluationLine[] = " Stop evaluation\n";

// Runs the record's step below node (the data set), then hands its report to the host
// (ZQ_NOTE_STEP_REPORT) when it wants reports. Mode 0 or a null record: ZQ_OK, no report.
StatusCode RunEvp(cZqData* node, EvpRecord* record, EvpHost* host);
// RunEvp for a step that another step runs and goes on after, whatever its status (the zone
// fits of FFCPROFILE): a failure's report ends its head with failed_line in place of
// kStopEvaluationLine, and own_lines (when given) receives the step's own report lines, the
// reason of a refusal among them, before they are framed and handed to the host.
StatusCode RunEvpWithin(cZqData* node, EvpRecord* record, EvpHost* host, const char* failed_line,
                        std::string* own_lines);
// Frames the record's report with its outcome ("#NAME: completed", or the error form whose head
// ends with failed_line) and hands it to the host (ZQ_NOTE_STEP_REPORT) when it wants reports;
// answers status.
StatusCode ReportEvp(EvpRecord* record, StatusCode status, EvpHost* host,
                     const char* failed_line = kStopEvaluationLine);
// Walks down from node (the data set) to the nodes of the record's target level, choosing
// among a data set's children by the zone index and among a zone's by the block index, and
// evaluates each (or its linked result node); ZQ_NOTE_RESULT_READY for every target whose step set
// EVP_RESULT_READY. A step with checks (StepRow::check) first has them made on every node its
// apply passes will reach, so that its refusal comes before any node changes. A step id without
// a step answers kUnknownStepStatus before the walk; an index beyond the children there are, or
// a target level no node has, answers kMissingTargetStatus, a missing linked result node
// kMissingResultStatus. Targets in which the step finds no point to work on (kNoPointsStatus)
// are passed over; when every target was one, the step answers ZQ_MISSING_INPUT with a report
// line naming the zone of the first.
StatusCode RunEvpOnTree(cZqData* node, EvpRecord* record, EvpHost* host);
// The prepare and apply passes on target, or with EVP_ON_CHILDREN on each of its children
// (prepared once on a reference child when the flags name one); children without points for
// the step are passed over, and kNoPointsStatus answers a target none of whose children had any.
StatusCode EvaluateNode(cZqData* target, EvpRecord* record, EvpHost* host);
// EvaluateNode with the passes of row (null: an unknown step, kUnknownStepStatus from the
// first pass that runs).
StatusCode EvaluateNodeWith(const StepRow* row, cZqData* target, EvpRecord* record, EvpHost* host);
// node.Height() == level, told without walking the whole subtree: the search goes at most one
// level deeper than level and stops at the first line of descent that decides, so a data set
// whose first zone holds blocks is told apart from its zones' level at once.
bool HasHeight(const cZqData& node, u64 level);
// The first child whose squared modulus of the complex signal (row 1 and 2) is largest.
cZqData* FindStrongestChild(cZqData* node);

}  // namespace quor

#endif
