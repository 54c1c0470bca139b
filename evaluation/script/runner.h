// The script runner: cuts a script into step lines, parses each into a record, walks the data
// tree to the step's target nodes and runs the step's prepare and apply passes there, reporting
// each step to the host (notification 20) and each result (53).
#ifndef QUOR_EVALUATION_SCRIPT_RUNNER_H
#define QUOR_EVALUATION_SCRIPT_RUNNER_H

#include "data/tree/data_node.h"
#include "evaluation/steps/step_table.h"
#include "quor/app.h"
#include "quor/evaluation.h"

namespace quor {

// Runs every section of script (null or empty: the data set's own script) on the data set;
// the status of the first section that fails, else ZQ_OK. ZQ_MISSING_SCRIPT without a script
// or for a text without "#", ZQ_MISSING_INPUT without a data set, ZQ_NO_MEMORY.
StatusCode RunEvpScript(cZqData* data_set, const char* script, ZqApp* app);
// Reads one section (the text after its "#"; cut at its first "//" in place) into a record
// the caller initialised with EvpRecordInit; *runs tells whether the line runs a step (false for
// an empty line, a line without mode and a line of mode 0). ZQ_NO_MEMORY when a text of the
// record could not be made; the caller releases the record's texts (ReleaseEvpTexts).
StatusCode ReadEvpLine(char* section, EvpRecord* record, bool* runs);
// Parses one section (the text after its "#"; cut at its first "//" in place) and runs it with
// RunEvp; ZQ_OK for an empty line, a line without mode or a line of mode 0.
StatusCode ParseEvpLine(cZqData* node, char* section, ZqApp* app);
// Runs the record's step below node, then hands its report to the host (notification 20) when
// app wants notifications. Mode 0 or a null record: ZQ_OK, no report.
StatusCode RunEvp(cZqData* node, EvpRecord* record, ZqApp* app);
// Walks down to the nodes of the record's target level (by zone and block index) and
// evaluates each; notification 53 for every target whose step set EVP_RESULT_READY.
StatusCode RunEvpOnTree(cZqData* node, EvpRecord* record, ZqApp* app);
// The prepare and apply passes on target, or with EVP_ON_CHILDREN on each of its children
// (prepared once on a reference child when the flags name one).
StatusCode EvaluateNode(cZqData* target, EvpRecord* record, ZqApp* app);
// EvaluateNode with the passes of row (null: an unknown step, ZQ_UNKNOWN_PROCEDURE_MODE from
// the first pass that runs).
StatusCode EvaluateNodeWith(const StepRow* row, cZqData* target, EvpRecord* record, ZqApp* app);
// The first child whose squared modulus of the complex signal (row 1 and 2) is largest.
cZqData* FindStrongestChild(cZqData* node);

// True when app is given, has a host callback and is not quiet.
inline bool ReportsWanted(const ZqApp* app) {
  return app && app->hostCallback && !(app->flags & ZQ_APP_QUIET);
}

}  // namespace quor

#endif
