// Internal access to the system texts of OsStringNewCopy: folders, the program's path and
// its command line, as platform bytes.
#ifndef QUOR_RUNTIME_PLATFORM_SYSTEM_TEXTS_H
#define QUOR_RUNTIME_PLATFORM_SYSTEM_TEXTS_H

#include <string>
#include <vector>

#include "quor/types.h"

namespace quor {

// A text in a list. Containers hold the library's own types, so that the template code they
// instantiate stays inside the library instead of joining its exported symbols.
struct TextItem {
  std::string text;
};
using TextItems = std::vector<TextItem>;

// System text codes (see quor/os.h).
enum : u32 {
  kTextDesktopFolder = 3,
  kTextTemporaryFolder = 4,
  kTextCurrentFolder = 5,
  kTextProgramPath = 6,
  kTextProgramFolder = 7,
  kTextProgramFileName = 8,
  kTextProgramName = 9,
  kTextCommandLine = 10,
};

// The text of code; false for an unknown code or a failure (the mapped error recorded).
// wide_command_line selects the wide form of code 10 (the arguments after the program's name,
// each non-empty one followed by a blank) instead of the whole command line.
bool SystemText(u32 code, bool wide_command_line, std::string* out);

// The arguments the process was started with (from /proc/self/cmdline).
TextItems ProcessArguments();

}  // namespace quor

#endif
