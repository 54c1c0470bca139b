/*
 * Tries the source type table row by row, touching the disk only when a listed file name needs its
 * marker file beside it.
 */
#include "console/source_type_guess.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "quor/data_io.h"
#include "quor/source_types.h"

namespace quor::console {

namespace {

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The length test must come first, or a shorter text would be read from before its start.
  return text.size() >= n && strncasecmp(text.c_str() + text.size() - n, suffix, n) == 0;
}

// Whether name is one of the blank-separated names of list.
bool IsOneOf(const std::string& name, const char* list) {
  const std::string names = std::string(" ") + list + " ";
  // The added blanks allow whole names only: " ser fid " holds " fid " but not " id ".
  return !name.empty() && names.find(" " + name + " ") != std::string::npos;
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

u32 GuessSourceType(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash stays, so "a/fid" splits into "a/" and "fid"; without one, the marker is sought in
  // the working directory.
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    if (row.extension && EndsWithNoCase(path, row.extension)) return row.code;
    if (row.fileNames && row.markerFile && IsOneOf(name, row.fileNames) &&
        IsFile(folder + row.markerFile))
      return row.code;
  }
  return DATA_SOURCE_TEXT;
}

}  // namespace quor::console
