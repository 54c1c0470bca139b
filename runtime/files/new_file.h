// New files that appear whole or not at all: the content is written into a temporary file
// beside the target, synced, and only then given the target's name, never over another file.
#ifndef QUOR_RUNTIME_FILES_NEW_FILE_H
#define QUOR_RUNTIME_FILES_NEW_FILE_H

#include <functional>
#include <string>

#include "quor/host_services.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

class cZqFile;

// The save dialog that asks for a new file when no path is given.
struct NewFileDialog {
  const wchar* title;
  const wchar* initial_folder;  // null: the folder of the last file chosen
  const wchar* default_extension;
  const wchar* filter;
  StatusCode cancelled;        // the answer when the dialog is cancelled
  u32 flags = ZQ_DIALOG_SAVE;  // the dialog's flags (ZQ_DIALOG_...)
};

// Names target for a new file: by path, taken as it is (no folder, no default extension; a
// bare name lies in the current folder, never on the search path), or without one by the
// save dialog. ZQ_ILLEGAL_FILE_NAME for a blank or rejected path; dialog.cancelled when the
// dialog is cancelled.
StatusCode NameNewFile(cZqFile* target, const wchar* path, const NewFileDialog& dialog);

// Writes the whole content into file, which is open read-write, empty, at position 0; answers
// ZQ_OK or the status of the failure (the file is closed and removed afterwards either way).
using NewFileContent = std::function<StatusCode(cZqFile* file)>;

// Writes a new file at target (a platform path; a bare name lies in the current folder)
// through write_content. The temporary file (temporary_prefix, random characters, ".tmp") is
// made in the target's folder with the mode a new file gets, filled, synced and moved to the
// target with a no-replace move; then the folder is synced. write_content runs only once the
// temporary file exists. On every failure the temporary file is removed and nothing stands
// under the target's name.
// ZQ_ILLEGAL_FILE_NAME for an empty target; ZQ_FILE_SYSTEM_ERROR when the name is taken (a
// dangling link too), before or during the write; the file layer's status (ZQ_FILE_SYSTEM_ERROR
// to ZQ_FILE_NOT_ACCESSIBLE) when the temporary file cannot be made, written, synced or moved;
// else what write_content answers.
StatusCode WriteNewFile(const std::string& target, const char* temporary_prefix,
                        const NewFileContent& write_content);

// The folder that holds target, with its final '/', where the writers here make its temporary
// file. A bare name lies in the current folder ("./"; "" would mean the temporary folder).
std::string FolderOf(const std::string& target);

// The name that path stands for once its symbolic links are followed: the name of the file a
// link (or a chain of them) names, whether that file exists yet or not (a dangling link, as
// dotfiles layouts make, names the file to be made); path itself when it is no link. A link
// relative to its folder is read from there. Links in the folders above are left as they are.
std::string LinkedPath(const std::string& path);

// Writes the file at target through write_content as WriteNewFile does, but takes the place of
// a file of that name: the complete, synced temporary file is renamed over it, so that the
// target holds either the old content or the whole new one. The new file takes the old one's
// mode (or the mode a new file gets) and, where it may, its owner; a link is followed
// (LinkedPath): the file it names is replaced, or made when it does not exist yet, and the link
// stays. ZQ_FILE_SYSTEM_ERROR when the target names something other than a file; else the
// statuses of PreparedFile.
StatusCode WriteReplacingFile(const std::string& target, const char* temporary_prefix,
                              const NewFileContent& write_content);

// A complete file waiting beside its target under a temporary name, for writers that finish
// several files before any of them takes its place. The temporary file is removed unless it
// was moved into place.
class PreparedFile {
 public:
  PreparedFile() = default;
  ~PreparedFile();
  PreparedFile(const PreparedFile&) = delete;
  PreparedFile& operator=(const PreparedFile&) = delete;

  // Makes the temporary file (temporary_prefix, random characters, ".tmp") in the target's
  // folder with the mode of the file the target names (a new file's mode without one) and, where
  // the process may give it, that file's owner and group; fills
  // it through write_content and syncs it. ZQ_ILLEGAL_FILE_NAME for an empty target; the file
  // layer's status when the file cannot be made, written or synced; else what write_content
  // answers. On failure nothing is left behind.
  StatusCode Prepare(const std::string& target, const char* temporary_prefix,
                     const NewFileContent& write_content);
  // Gives the prepared file the target's name only while that name is free (MoveIntoPlace).
  StatusCode PlaceNew();
  // Gives the prepared file the target's name, replacing the file there (the file a link
  // names, through the link). The file layer's status when the move fails.
  StatusCode Replace();

 private:
  StatusCode Placed(StatusCode status);

  std::string temporary_, target_;
};

// Gives the complete file at from the name target, atomically and only while target is free: a
// file that took the name meanwhile is never replaced (ZQ_FILE_SYSTEM_ERROR). Else the file
// layer's status.
StatusCode MoveIntoPlace(const std::string& from, const std::string& target);

}  // namespace quor

#endif
