// The console host's guess of the source type of the data file named on its command line, told
// by the file's name as the table of quor/source_types.h describes each type's files.
#ifndef QUOR_CONSOLE_SOURCE_TYPE_GUESS_H
#define QUOR_CONSOLE_SOURCE_TYPE_GUESS_H

#include <string>

#include "quor/types.h"

namespace quor::console {

// The type of the first row whose extension ends path (in any case), or whose file names hold
// the file's name with the row's marker file standing in the same folder; DATA_SOURCE_TEXT (a
// text table) for any other file.
u32 GuessSourceType(const std::string& path);

}  // namespace quor::console

#endif
