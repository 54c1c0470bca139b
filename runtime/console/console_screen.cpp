// Screen control with ANSI sequences: clearing the screen or parts of it, and the cursor.
// Erasing keeps the cells' colours as the terminal has them.
#include <algorithm>
#include <cerrno>
#include <string>

#include "quor/console.h"
#include "quor/status.h"
#include "runtime/console/console_terminal.h"
#include "runtime/platform/os_error.h"

namespace quor {
namespace {

constexpr const char* kSaveCursor = "\0337";
constexpr const char* kRestoreCursor = "\0338";

// Moves the cursor to a 0-based cell.
std::string CursorTo(u64 column, u64 row) {
  return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Erases count cells from the cursor on (the cursor stays).
std::string EraseCells(u64 count) { return "\033[" + std::to_string(count) + "X"; }

u64 Clamp(u32 value, u32 limit) { return value < limit ? value : limit - 1; }

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API u32 ConClear(void) { return ConsoleControl("\033[H\033[2J") ? 1 : 0; }

extern "C" QUOR_API u32 ConClearEndOfLine(void) { return ConsoleControl("\033[K") ? 1 : 0; }

extern "C" QUOR_API u32 ConClearEndOfScreen(void) { return ConsoleControl("\033[J") ? 1 : 0; }

extern "C" QUOR_API void ConClearSection(u32 column1, u32 row1, u32 column2, u32 row2,
                                         u8 move_cursor) {
  u32 width = 0, height = 0;
  if (!ConsoleOutputIsTerminal() || !ConsoleScreenSize(&width, &height)) return;
  const u64 c1 = Clamp(column1, width), r1 = Clamp(row1, height);
  const u64 c2 = Clamp(column2, width), r2 = Clamp(row2, height);
  const u64 first = r1 * width + c1, end = r2 * width + c2;
  if (end <= first) return;
  // Line by line, so that erasing never wraps or scrolls.
  std::string sequence = kSaveCursor;
  for (u64 cell = first; cell < end;) {
    const u64 row = cell / width, column = cell % width;
    const u64 count = std::min<u64>(end - cell, width - column);
    sequence += CursorTo(column, row) + EraseCells(count);
    cell += count;
  }
  sequence += move_cursor ? CursorTo(c1, r1) : std::string(kRestoreCursor);
  ConsoleWrite(sequence);
}

extern "C" QUOR_API StatusCode ConGetOrSetCursorLocation(u32* column, u32* row, u8 get) {
  if (get) {
    u32 c = 0, r = 0;
    if (!QueryCursorPosition(&c, &r)) {
      RecordPlatformCode(ConsoleOutputIsTerminal() && ConsoleInputIsTerminal() ? ETIMEDOUT
                                                                               : ENOTTY);
      return ZQ_CONSOLE_ERROR;
    }
    if (column) *column = c;
    if (row) *row = r;
    return ZQ_OK;
  }
  if (!ConsoleControl(CursorTo(column ? *column : 0, row ? *row : 0))) {
    RecordPlatformCode(ENOTTY);
    return ZQ_CONSOLE_ERROR;
  }
  return ZQ_OK;
}
