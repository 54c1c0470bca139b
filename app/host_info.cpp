// The host information block: the library's own copy and the start command that completes the
// host's block, keeps it and hands control to the host.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/commands.h"
#include "app/console_front_end.h"
#include "quor/memory.h"
#include "quor/os.h"
#include "quor_version.h"  // written by the build
#include "runtime/platform/system_texts.h"

namespace quor {

namespace {

constexpr u32 kLibraryVersionMajor = QUOR_VERSION_MAJOR;
constexpr u32 kLibraryVersionMinor = QUOR_VERSION_MINOR;
constexpr u32 kLibraryVersionBuild = QUOR_VERSION_PATCH;
constexpr const char kLibraryBannerFormat[] = "Corvella %" PRIu32 ".%" PRIu32 ".%" PRIu32;

ZqAppInfo DefaultHostInfo() {
  ZqAppInfo info;
  std::memset(&info, 0, sizeof info);
  info.textCapacity = ZQ_APP_TEXT_CAPACITY;
  info.hostKind = ZQ_HOST_GUI;
  info.hostVersionMajor = 1;
  info.hostVersionMinor = 0;
  info.hostVersionBuild = 10;
  return info;
}

// The copy describes the host program, one for the process: ZQ_CMD_RUN writes it while
// application objects in other threads may read it, so both hold its lock.
ZqAppInfo& HostInfoCopy() {
  static ZqAppInfo copy = DefaultHostInfo();
  return copy;
}
std::mutex& HostInfoLock() {
  static std::mutex lock;
  return lock;
}

// Copies text into a slot of capacity units (terminator included); a text that would not fit
// leaves the slot empty, since a cut path names another file or folder.
void CopyWhole(wchar* slot, u32 capacity, const wchar* text) {
  slot[0] = 0;
  if (!text) return;
  u64 n = 0;
  while (text[n]) ++n;
  if (n >= capacity) return;
  std::memcpy(slot, text, (n + 1) * sizeof(wchar));
}

void CopySystemText(wchar* slot, u32 capacity, u32 code) {
  wchar* text = OsStringNewCopy(code);
  CopyWhole(slot, capacity, text);
  MemKill(reinterpret_cast<void**>(&text));
}

// The banner, cut to the block's capacity when that is smaller than the banner.
void WriteLibraryBanner(ZqAppInfo* info) {
  char banner[64];
  int n = std::snprintf(banner, sizeof banner, kLibraryBannerFormat, kLibraryVersionMajor,
                        kLibraryVersionMinor, kLibraryVersionBuild);
  if (n >= static_cast<int>(info->textCapacity)) n = static_cast<int>(info->textCapacity) - 1;
  for (int i = 0; i < n; ++i) info->libraryBanner[i] = static_cast<wchar>(banner[i]);
  info->libraryBanner[n] = 0;
}

void CompleteHostInfo(ZqAppInfo* info) {
  info->libraryVersionMajor = kLibraryVersionMajor;
  info->libraryVersionMinor = kLibraryVersionMinor;
  info->libraryVersionBuild = kLibraryVersionBuild;
  WriteLibraryBanner(info);
  CopySystemText(info->programFolder, info->textCapacity, kTextProgramFolder);
  CopySystemText(info->programFileName, info->textCapacity, kTextProgramFileName);
}

}  // namespace

ZqAppInfo LibraryHostInfo() {
  std::lock_guard<std::mutex> hold(HostInfoLock());
  return HostInfoCopy();
}

void SetLibraryProgramFolder(const wchar* folder) {
  std::lock_guard<std::mutex> hold(HostInfoLock());
  CopyWhole(HostInfoCopy().programFolder, ZQ_APP_TEXT_CAPACITY, folder);
}

void RunHost(ZqApp* app) {
  auto* info = RequiredRequest<ZqAppInfo>(app);
  if (!info) return;
  // The slots hold ZQ_APP_TEXT_CAPACITY units; a block that claims more or no room is refused.
  if (info->textCapacity == 0 || info->textCapacity > ZQ_APP_TEXT_CAPACITY) {
    app->status = ZQ_ILLEGAL_ARGUMENT;
    return;
  }
  CompleteHostInfo(info);
  {
    std::lock_guard<std::mutex> hold(HostInfoLock());
    std::memcpy(&HostInfoCopy(), info, sizeof *info);
  }
  if (info->hostKind == ZQ_HOST_GUI && CanNotify(app)) {
    app->hostCallback(ZQ_NOTE_BUILD_WINDOWS, app);
    // Sent without testing the quiet bit again; a host that removed its callback gets nothing.
    if (app->hostCallback) app->hostCallback(ZQ_NOTE_RUN_EVENT_LOOP, app);
  } else if (info->hostKind == ZQ_HOST_CONSOLE) {
    RunConsoleFrontEnd(app);
    // The statuses of the menus' commands were shown there; the start command itself succeeded.
    app->status = ZQ_OK;
  }
}

}  // namespace quor
