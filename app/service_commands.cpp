// The small service commands: status texts, shell open, local time, releasing what the library
// handed out, deleting library objects, the record notification and the console printers.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/commands.h"
#include "app/local_time_text.h"
#include "quor/console.h"
#include "quor/memory.h"
#include "quor/os.h"
#include "quor/time.h"
#include "runtime/core/containers.h"

namespace quor {

namespace {

// ZQ_CMD_NOTIFY_17 compares the fifth 64-bit word of its record with this value.
constexpr u64 kRecordWordOffset = 32;
constexpr u64 kRecordMarker = 13;

}  // namespace

char* NewLocalTimeText(const ZqSystemTime& time) {
  constexpr size_t kCapacity = 50;
  auto* text = static_cast<char*>(std::malloc(kCapacity));
  if (text)
    std::snprintf(text, kCapacity, "%u-%u-%u %u:%u:%u", unsigned{time.year}, unsigned{time.month},
                  unsigned{time.day}, unsigned{time.hour}, unsigned{time.minute},
                  unsigned{time.second});
  return text;
}

void ErrorTextW(ZqApp* app) {
  if (auto* request = RequiredRequest<ZqMessageRequest>(app))
    request->wideText = ZqErrorString(request->statusCode);
}

void ErrorTextA(ZqApp* app) {
  if (auto* request = RequiredRequest<ZqMessageRequest>(app))
    request->text = ZqErrorStringA(request->statusCode);
}

void ShellOpenCommand(ZqApp* app) {
  const auto* target = Request<const wchar>(app);
  app->status = target && target[0] ? OsShellOpen(target) : ZQ_UNDEFINED_FILE;
}

void LocalTimeText(ZqApp* app) {
  ZqSystemTime now;
  tOsLocalTime(&now);
  char* text = NewLocalTimeText(now);
  if (!text) app->status = ZQ_NO_MEMORY;
  app->result = AsWord(text);
}

// Every object a host holds (data sets, plots) derives first from the list item, whose
// destructor is virtual. A host that deletes the data set still hanging from the object
// leaves no dangling data root behind.
void DeleteObject(ZqApp* app) {
  auto** holder = Request<cZqListItem*>(app);
  if (!holder || !*holder) return;
  if (*holder == static_cast<cZqListItem*>(DataRoot(app))) app->dataRoot = nullptr;
  KillObject(holder);
}

void FreeResult(ZqApp* app) { MemKill(Request<void*>(app)); }

void NotifyRecord(ZqApp* app) {
  const auto* record = RequiredRequest<const u8>(app);
  if (!record) return;
  u64 word;
  std::memcpy(&word, record + kRecordWordOffset, sizeof word);
  app->result = word == kRecordMarker ? kRecordMarker : 0;
  Notify(app, ZQ_NOTE_RECORD);
}

void NotAvailable(ZqApp* app) { app->status = ZQ_NOT_IMPLEMENTED; }

void NoOperation(ZqApp*) {}

void ConsoleMarkup(ZqApp* app) {
  if (const auto* text = Request<const wchar>(app)) ConScipio(text);
}

void ConsolePrintW(ZqApp* app) { Cout(Request<const wchar>(app)); }

void ConsolePrintA(ZqApp* app) { CoutA(Request<const char>(app)); }

void ConsoleMenuCommand(ZqApp* app) {
  if (const auto* table = RequiredRequest<const ConMenuItem>(app))
    ConMenu(table, table[0].parameter, app);
}

}  // namespace quor
