// Exclusive creation of new files, for the temporary-file and new-file services and for the
// file object's temporary names.
#ifndef QUOR_RUNTIME_PLATFORM_TEMP_FILES_H
#define QUOR_RUNTIME_PLATFORM_TEMP_FILES_H

#include <string>

namespace quor {

// Creates folder/prefix + six random characters + ".tmp" with O_EXCL (folder "" is the
// temporary folder) and answers its descriptor (above 2, close-on-exec) with the path in
// *path; -1 with errno set on failure.
int CreateTemporaryFile(const std::string& folder, const std::string& prefix, std::string* path);

// Creates path read-write, refusing an existing file; the descriptor (above 2, close-on-exec)
// or -1 with errno set.
int CreateNewFile(const std::string& path);

}  // namespace quor

#endif
