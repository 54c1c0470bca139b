// The message table of the status codes.
#include "quor/status.h"

namespace {

// Row n holds the text of code n for ZQ_OK..ZQ_ILLEGAL_SCRIPT; the one row beyond that range is
// ZQ_UNKNOWN_MOL_SCRIPT.
const char* const kRows[] = {
    "",
    "Allocation failure",
    "Cannot start Application",
    "Internal system error",
    "Shell command error",
    "Console management error",
    "Clipboard access error",
    "Missing module",
    "Interface error",
    "Not yet implemented",
    "Unknown command",
    "Illegal mode",
    "Not this list item",
    "Missing list item",
    "Missing input data",
    "Illegal data",
    "Illegal data type",
    "Illegal data size",
    "Missing output buffer",
    "Output buffer overrun",
    "Missing/unknown function",
    "Missing parameters",
    "Missing argument(s)",
    "Missing cZqData object",
    "Illegal input",
    "Illegal parameters",
    "Illegal argument",
    "Illegal format",
    "Wrong input format",
    "Wrong output format",
    "Wrong parameters count",
    "Wrong arguments count",
    "Size mismatch",
    "No solution",
    "Multiple solutions",
    "Solution not found",
    "No convergence",
    "Time limit exceeded",
    "Too many items",
    "Too many iterations",
    "Division by zero",
    "Overflow",
    "Underflow",
    "Matrix operation failure",
    "Unknown ID",
    "Duplicate ID",
    "Impossible task",
    "Internal error",
    "File system error",
    "Missing disk",
    "Bad disk FAT",
    "Disk not ready",
    "Wrong disk",
    "Disk is full",
    "Disk is write protected",
    "Missing folder",
    "Missing file",
    "File sharing error",
    "File not accessible",
    "Illegal file name",
    "Illegal file",
    "Bad file discriminator",
    "Unexpected file end",
    "Undefined file",
    "Unknown function",
    "Unknown data source",
    "Unknown experiment",
    "Missing/Invalid evaluation task script",
    "Unknown evaluation procedure",
    "Unknown evaluation procedure mode",
    "Illegal evaluation window",
    "Evaluation window is too small",
    "Expected a sorted array",
    "Too many function calls",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 74..79
    "Mixed scoring type",
    nullptr,  // 81
    "Missing or illegal script",
};

// Answers for the null rows of the table and for codes past its end.
const char kUnnamed[] = "Unnamed error";
const char kMolScript[] = "Unkown mol-script type";

// Counted in 16-bit units, terminator included, so a text can have at most 255 characters.
constexpr unsigned kWideCapacity = 256;
// The wide text ZqErrorString answers, one buffer per thread (as strerror's): hosts in other
// threads asking for other texts do not overwrite it while it is read.
thread_local wchar g_wide_message[kWideCapacity];

}  // namespace

// Only the bits under ZQ_STATUS_MASK choose the text. The result is a constant string that must
// not be freed, and it is never null: code 0 gives an empty text, 74 falls on a null row and gives
// the unnamed text, 82 gives the last row.
extern "C" QUOR_API const char* ZqErrorStringA(u32 code) {
  const u32 row = code & ZQ_STATUS_MASK;
  // This code lies beyond the table, so it has to be tested before the range check, which would
  // answer with the unnamed text.
  if (row == ZQ_UNKNOWN_MOL_SCRIPT) return kMolScript;
  if (row >= sizeof(kRows) / sizeof(kRows[0]) || kRows[row] == nullptr) return kUnnamed;
  return kRows[row];
}

// Widens the text of ZqErrorStringA into the calling thread's buffer. The next call on the same
// thread overwrites it, so a caller that needs the text longer must copy it, and must not free the
// pointer.
extern "C" QUOR_API const wchar* ZqErrorString(u32 code) {
  const char* text = ZqErrorStringA(code);
  unsigned i = 0;
  // The i + 1 bound keeps one unit free for the terminator; a longer text would be cut. Going
  // through u8 stops a char above 127 from being sign-extended where char is signed.
  for (; text[i] != '\0' && i + 1 < kWideCapacity; ++i)
    g_wide_message[i] = static_cast<wchar>(static_cast<u8>(text[i]));
  g_wide_message[i] = 0;
  return g_wide_message;
}
