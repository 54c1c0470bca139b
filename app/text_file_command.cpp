// ZQ_CMD_WRITE_TEXT_FILE: writes a text into a new file, named by the host or chosen in a save
// dialog.
#include <cstring>
#include <new>

#include "app/commands.h"
#include "quor/dialogs.h"
#include "quor/host_services.h"
#include "quor/memory.h"
#include "quor/os.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/new_file.h"
#include "runtime/platform/paths.h"

namespace quor {

namespace {

constexpr wchar kDialogTitle[] = u"Select a new file";
constexpr char kInvalidFile[] = "Invalid file.";
constexpr char kTemporaryPrefix[] = ".~ZQtxt";

struct TextFileKind {
  u64 kind;
  const wchar* filter;
  const wchar* extension;
};

constexpr TextFileKind kKinds[] = {
    {ZQ_TEXT_FILE_PLAIN, u"Text files (*.txt)|*.txt|", u"txt"},
    {ZQ_TEXT_FILE_CSV, u"Comma-Separated Values (*.csv)|*.csv|", u"csv"},
};

const TextFileKind* FindKind(u64 kind) {
  for (const TextFileKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The path the user picks for kind, null for a cancelled dialog.
wchar* NewChosenPath(const TextFileKind& kind) {
  return NewOsFileSelectDialog(kDialogTitle, nullptr, kind.extension, kind.filter, ZQ_DIALOG_SAVE,
                               0, nullptr);
}

// Writes text (null: nothing) as a new file; an existing file is refused and left as it is.
// A file that cannot be made is shown as "Invalid file."; every failure but a lack of memory
// is ZQ_FILE_NOT_ACCESSIBLE. Never throws, so that the caller frees the dialog's path.
StatusCode WriteText(const wchar* path, const char* text) {
  bool created = false;
  StatusCode status = ZQ_OK;
  try {
    status = WriteNewFile(PlatformPath(path), kTemporaryPrefix, [&created, text](cZqFile* file) {
      created = true;
      if (!text || file->WriteBlock(text, std::strlen(text))) return ZQ_OK;
      return ZQ_FILE_NOT_ACCESSIBLE;
    });
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  if (status == ZQ_OK || status == ZQ_NO_MEMORY) return status;
  if (!created) OsMessageA(ZQ_MESSAGE_ERROR, kInvalidFile, nullptr);
  return ZQ_FILE_NOT_ACCESSIBLE;
}

}  // namespace

void WriteTextFile(ZqApp* app) {
  const auto* request = RequiredRequest<const ZqTextFileRequest>(app);
  if (!request) return;
  if (request->path) {
    app->status = WriteText(request->path, request->text);
    return;
  }
  const TextFileKind* kind = FindKind(request->kind);
  if (!kind) {
    // Without a path the kind chooses the dialog's filter; there is no dialog for another kind.
    app->status = ZQ_NOT_IMPLEMENTED;
    return;
  }
  wchar* chosen = NewChosenPath(*kind);
  if (!chosen) return;
  app->status = WriteText(chosen, request->text);
  MemKill(reinterpret_cast<void**>(&chosen));
}

}  // namespace quor
