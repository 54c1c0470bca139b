// Command 142: writes a text into a new file, named by the host or chosen in a save dialog.
#include "app/commands.h"
#include "quor/dialogs.h"
#include "quor/files.h"
#include "quor/memory.h"
#include "quor/os.h"

namespace quor {

namespace {

constexpr wchar kDialogTitle[] = u"Select a new file";
constexpr u32 kErrorBox = 2;
constexpr char kInvalidFile[] = "Invalid file.";
// Read-write, and only a new file: an existing one is never overwritten.
constexpr u32 kNewFileMode = ZQ_OPEN_READ_WRITE | ZQ_OPEN_CREATE_NEW;

struct TextFileKind {
  u64 kind;
  const wchar* filter;
  const wchar* extension;
};

constexpr TextFileKind kKinds[] = {
    {ZQ_TEXT_FILE_PLAIN, u"Text files (*.txt)|*.txt|", u"txt"},
    {ZQ_TEXT_FILE_CSV, u"Comma-Separated Values (*.csv)|*.csv|", u"csv"},
};

// The path the user picks for kind, null for another kind or a cancelled dialog.
wchar* NewChosenPath(u64 kind) {
  for (const TextFileKind& k : kKinds)
    if (k.kind == kind)
      return NewOsFileSelectDialog(kDialogTitle, nullptr, k.extension, k.filter, ZQ_DIALOG_SAVE, 0,
                                   nullptr);
  return nullptr;
}

StatusCode WriteNewFile(const wchar* path, const char* text) {
  u64 file = FileOpen(path, kNewFileMode);
  if (file == ZQ_INVALID_HANDLE) {
    OsMessageA(kErrorBox, kInvalidFile, nullptr);
    return ZQ_FILE_NOT_ACCESSIBLE;
  }
  bool written = !text || FileWriteA(file, text);
  written = FileClose(&file, 1) && written;
  return written ? ZQ_OK : ZQ_FILE_NOT_ACCESSIBLE;
}

}  // namespace

void WriteTextFile(ZqApp* app) {
  const auto* request = RequiredRequest<const ZqTextFileRequest>(app);
  if (!request) return;
  if (request->path) {
    app->status = WriteNewFile(request->path, request->text);
    return;
  }
  wchar* chosen = NewChosenPath(request->kind);
  if (!chosen) return;
  app->status = WriteNewFile(chosen, request->text);
  MemKill(reinterpret_cast<void**>(&chosen));
}

}  // namespace quor
