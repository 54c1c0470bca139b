// REPORT: a node's data table written into the step report.
#include <charconv>
#include <cmath>
#include <new>
#include <string>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// The decimals of "%g" and the room of its longest text (DBL_MAX has 309 integer digits).
constexpr int kCellDecimals = 6;
constexpr u64 kCellRoom = 320;
// A line's start: a line end, a blank, the point's index and a tab.
constexpr u64 kIndexRoom = 16;

// Appends the formatted text to table.
template <class... Args>
void AppendFormatted(std::string* table, const char* format, Args... args) {
  char cell[64];
  const u64 length = SprintfToBufferA(cell, sizeof cell, format, args...);
  table->append(cell, length);
}

// Appends the engine's "%g" text of x: its fixed layout with 6 decimals, correctly rounded, a
// '-' before a negative value and "NaN", "+INF", "-INF" for values without digits.
void AppendCell(real x, std::string* text) {
  if (std::isnan(x)) {
    *text += "NaN";
  } else if (std::isinf(x)) {
    *text += x > 0 ? "+INF" : "-INF";
  } else {
    char digits[kCellRoom];
    if (x < 0) *text += '-';
    const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(x),
                                   std::chars_format::fixed, kCellDecimals);
    text->append(digits, end.ptr);
  }
}

// The node's lines: its zone and block (when the target names them), its channel and point
// counts and its table, per point the index and x, then the value of every row after row 0.
void AppendNodeText(const cZqData& node, const EvpRecord& record, std::string* text) {
  if (record.zoneIndex != kAllOnes)
    AppendFormatted(text, " Zone: %u\n", static_cast<unsigned>(record.zoneIndex + 1));
  if (record.blockIndex != kAllOnes)
    AppendFormatted(text, " Block: %u\n", static_cast<unsigned>(record.blockIndex + 1));
  AppendFormatted(text, " Channels: %u\n Points: %u", static_cast<unsigned>(node.Rows()),
                  static_cast<unsigned>(node.Points()));
  // The cells are the "%u" and "%g" texts of the printf engine, written without parsing a
  // format per cell.
  const u64 points = node.Points();
  const real* x = node.GetRow(0);
  for (u64 i = 0; i < points; ++i) {
    char index[kIndexRoom] = "\n ";
    const auto end = std::to_chars(index + 2, index + sizeof index - 1, static_cast<unsigned>(i));
    *end.ptr = '\t';
    text->append(index, end.ptr + 1);
    AppendCell(x[i], text);
    for (u64 r = 1; r < node.Rows(); ++r) {
      *text += ' ';
      AppendCell(node.GetRow(r)[i], text);
    }
  }
  *text += "\n";
}

}  // namespace

StatusCode EvpReport(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (!node->HasMatrix()) return ZQ_MISSING_INPUT;
  try {
    std::string text;
    AppendNodeText(*node, *record, &text);
    return AppendReportText(record, text.data(), text.size());
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
