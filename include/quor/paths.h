// Path texts: joining a folder and a name, cutting a path into its fractions and finding a
// file on a search path.
//
// '/' separates folders. A '\' in the input is read as '/', and every path the library hands
// back uses '/'. ':' is an ordinary character: there are no drive letters, so the drive
// fraction is always null.
#ifndef QUOR_PATHS_H
#define QUOR_PATHS_H

#include "quor/types.h"

// Fraction codes of NewFilePathFraction; any other code gives the whole path.
enum QUOR_U32_BASE {
  ZQ_PATH_EXTENSION = 1,   // after the last '.' of the clean name, without the dot
  ZQ_PATH_BASE_NAME = 2,   // the clean name up to its last '.'
  ZQ_PATH_CLEAN_NAME = 3,  // after the last separator
  ZQ_PATH_FOLDER = 4,      // up to and including the last separator
  ZQ_PATH_DRIVE = 5,       // always null here
};

QUOR_BEGIN_C
// Index of the first character after the last separator; 0 when there is none or path is null.
QUOR_API u64 OffsetToCleanNameInPath(const wchar* path);
QUOR_API u64 OffsetToCleanNameInPathA(const char* path);
// A new copy of the fraction the code names, or null: for a null path, for the extension of a
// clean name without '.', for the folder of a path without separator, and always for the drive.
QUOR_API wchar* NewFilePathFraction(const wchar* path, u32 code);
QUOR_API char* NewFilePathFractionA(const char* path, u32 code);
// folder + '/' + name (no second '/' when the folder ends in one); an empty folder gives the
// name alone. Null when either argument is null or memory is short.
QUOR_API wchar* NewFilePathCombination(const wchar* folder, const wchar* name);
QUOR_API char* NewFilePathCombinationA(const char* folder, const char* name);
// The full path of an existing file named name: looked for directly when name holds a '/',
// else in each folder of searchPath (folders separated by ':', as in $PATH), or, when
// searchPath is null, in the program's folder, the current folder and then the folders of
// $PATH. extension (with or without its '.') is added to a clean name that has no '.'.
// *filePart (when given) points at the clean name inside the result. Null when nothing is
// found, with ZQ_MISSING_FILE in the error slot and *filePart null.
QUOR_API wchar* NewFilePathLocator(const wchar* name, const wchar* extension,
                                   const wchar* searchPath, wchar** filePart);
QUOR_END_C

#endif
