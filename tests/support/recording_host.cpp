/*
 * Connects the library's plain function callbacks to host objects. A notification finds its host
 * through a map keyed by the application object, while drawing calls go to the host constructed
 * last, which drawing_host holds. Answer logs a notification, offers it to react, and only then
 * loads or exports by itself.
 */
#include "support/recording_host.h"

#include <cstring>
#include <map>

namespace quor_test {

namespace {

std::map<const ZqApp*, RecordingAppHost*>& Hosts() {
  // Made on first use, so a host with static storage in another source file can be constructed
  // before this file's own statics.
  static std::map<const ZqApp*, RecordingAppHost*> hosts;
  return hosts;
}

RecordingAppHost* drawing_host = nullptr;

constexpr u32 kPixelHeightQuery = 41;
constexpr u32 kPixelWidthQuery = 42;
constexpr i64 kCanvasPixels = 400;

}  // namespace

RecordingAppHost::RecordingAppHost() : load(LoadZqDataEx), write(ExportToFileEx) {
  app = LibCommand(ZQ_CMD_CREATE, nullptr);
  if (!app) return;
  // Registered before the callback is installed, so Callback can find this host from the first
  // notification on.
  Hosts()[app] = this;
  app->hostCallback = Callback;
  drawing_host = this;
}

RecordingAppHost::~RecordingAppHost() {
  // Drawing calls do not go back to an older host that still lives; from here they are answered
  // but not recorded until another host is constructed.
  if (drawing_host == this) drawing_host = nullptr;
  // Erased before ZQ_CMD_DESTROY, so a notification sent during that command finds no host and is
  // answered 0 instead of reaching an object under destruction.
  Hosts().erase(app);
  LibCommand(ZQ_CMD_DESTROY, app);
}

ZqApp* RecordingAppHost::Send(u32 code, u64 argument) {
  app->argument = argument;
  return LibCommand(code, app);
}

std::vector<u32> RecordingAppHost::Codes() const {
  std::vector<u32> codes;
  for (const Notification& n : notes) codes.push_back(n.code);
  return codes;
}

ZqAppInfo RecordingAppHost::MakeInfo(u32 host_kind) const {
  ZqAppInfo info;
  std::memset(&info, 0, sizeof info);
  info.textCapacity = ZQ_APP_TEXT_CAPACITY;
  info.hostKind = host_kind;
  info.hostVersionMajor = 2;
  info.hostVersionMinor = 4;
  info.hostVersionBuild = 31;
  std::strcpy(info.hostBanner, "RecordingHost 2.4.31a");
  info.drawCallback = Draw;
  return info;
}

i64 RecordingAppHost::Draw(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer) {
  if (drawing_host) {
    drawing_host->primitives.push_back(RecordPrimitive(handle, opcode, x1, y1, x2, y2, pointer));
  }
  return opcode == kPixelHeightQuery || opcode == kPixelWidthQuery ? kCanvasPixels : 0;
}

u32 RecordingAppHost::Callback(u32 code, ZqApp* app) {
  auto found = Hosts().find(app);
  return found == Hosts().end() ? 0 : found->second->Answer(code);
}

u32 RecordingAppHost::Answer(u32 code) {
  notes.push_back({code, app->code, app->argument});
  u32 answer = 0;
  // When react returns false, whatever it wrote to answer is dropped and the handling below
  // decides.
  if (react && react(code, &answer)) return answer;
  if (code == ZQ_NOTE_LOAD_FILE) {
    const auto* record = reinterpret_cast<const ZqHostFileRecord*>(app->argument);
    load_records.push_back(*record);
    return load(record->dataSet, record->sourceType, record->path);
  }
  if (code == ZQ_NOTE_EXPORT_FILE) {
    const auto* request = reinterpret_cast<const ZqExportRequest*>(app->argument);
    export_records.push_back(*request);
    return write(request->node, request->format, request->path);
  }
  return 0;
}

std::u16string Wide(const std::string& text) {
  std::u16string wide;
  // The step through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would be extended to
  // 0xFFE9.
  for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string Narrow(const wchar* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

}  // namespace quor_test
