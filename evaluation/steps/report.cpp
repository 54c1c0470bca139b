// REPORT: a node's data table written into the step report.
#include <new>
#include <string>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"
#include "quor/strings.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// The table: per point its index and x, then the value of every row after row 0.
void AppendTable(const cZqData& node, std::string* table) {
  char cell[64];
  const u64 points = node.Points();
  const real* x = node.GetRow(0);
  for (u64 i = 0; i < points; ++i) {
    SprintfToBufferA(cell, sizeof cell, "\n %u\t%g", static_cast<unsigned>(i), x[i]);
    *table += cell;
    for (u64 r = 1; r < node.Rows(); ++r) {
      SprintfToBufferA(cell, sizeof cell, " %g", node.GetRow(r)[i]);
      *table += cell;
    }
  }
  *table += "\n";
}

}  // namespace

StatusCode EvpReport(cZqData* node, EvpRecord* record, ZqApp*) {
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (!node->HasMatrix()) return ZQ_MISSING_INPUT;
  StatusCode status = ZQ_OK;
  if (record->zoneIndex != kAllOnes)
    status = AppendReport(record, " Zone: %u\n", static_cast<unsigned>(record->zoneIndex + 1));
  if (!status && record->blockIndex != kAllOnes)
    status = AppendReport(record, " Block: %u\n", static_cast<unsigned>(record->blockIndex + 1));
  if (!status)
    status = AppendReport(record, " Channels: %u\n Points: %u", static_cast<unsigned>(node->Rows()),
                          static_cast<unsigned>(node->Points()));
  if (status) return status;
  try {
    std::string table;
    AppendTable(*node, &table);
    return StringAppendA(&record->report, table.c_str()) ? ZQ_OK : ZQ_NO_MEMORY;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
