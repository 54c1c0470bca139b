// Desktop geometry, message boxes, event pumping, the bell and the services that have no
// counterpart here (other programs' windows, drives, platform error reporting).
#include "runtime/platform/desktop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "quor/os.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/host_services.h"
#include "runtime/platform/system_texts.h"

namespace quor {

namespace {

// All bits set, because 0 is already the handle of the desktop.
constexpr u64 kNoWindow = ~u64{0};
constexpr u64 kDesktop = 0;

template <class C>
i32 ShowMessage(u32 kind, const C* text, const C* caption) {
  // An unknown kind is refused before the host sees it, with the same -1 as a lack of memory. A
  // null caption is replaced by the program's name, but an empty one stays empty.
  if (kind > ZQ_MESSAGE_YES_NO_CANCEL) return -1;
  try {
    return HostMessageBox(kind, ToPlatform(text), caption ? ToPlatform(caption) : ProgramCaption());
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // namespace

std::string ProgramCaption() {
  std::string name;
  return SystemText(kTextProgramName, false, &name) ? name : std::string();
}

void SetConsoleTitle(const std::string& title) {
  // Written to a file or pipe, the sequence would end up in the program's output.
  if (!isatty(1)) return;
  std::string clean;  // control characters would end or extend the escape sequence
  // The cast keeps bytes from 0x80 up, which are negative where plain char is signed, so UTF-8
  // titles come through whole.
  for (char c : title)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
  std::printf("\033]0;%s\007", clean.c_str());
  // The sequence has no line end, so a line-buffered stdout would hold it back.
  std::fflush(stdout);
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 OsActiveWindow(void) { return kDesktop; }
extern "C" QUOR_API u64 OsForegroundWindow(void) { return kDesktop; }
extern "C" QUOR_API u64 OsDesktopWindow(void) { return kDesktop; }

extern "C" QUOR_API bool OsWindowLocAndSize(u64 window, u32* left, u32* top, u32* height,
                                            u32* width, u32 /*flags: client area or whole*/) {
  u32 w = 0, h = 0;
  // Only the desktop handle has a size. On failure the caller's holders are left untouched.
  if (window != kDesktop || !HostScreenSize(&w, &h)) return false;
  // Written in this order so that callers may pass one holder twice (see DesktopSize).
  if (left) *left = 0;
  if (top) *top = 0;
  if (height) *height = h;
  if (width) *width = w;
  return true;
}

extern "C" QUOR_API bool OsActiveWindowLocAndSize(u32* left, u32* top, u32* height, u32* width,
                                                  u32 flags) {
  return OsWindowLocAndSize(OsActiveWindow(), left, top, height, width, flags);
}

extern "C" QUOR_API bool OsForegroundWindowLocAndSize(u32* left, u32* top, u32* height, u32* width,
                                                      u32 flags) {
  return OsWindowLocAndSize(OsForegroundWindow(), left, top, height, width, flags);
}

extern "C" QUOR_API bool DesktopSize(u32* height, u32* width) {
  // The holders double as left and top: on a screen of 1920 by 1080 both first become 0, then
  // height becomes 1080 and width 1920. Storing the size first would leave zeros.
  return OsWindowLocAndSize(OsDesktopWindow(), height, width, height, width, 0);
}

extern "C" QUOR_API u64 OsDesktopColors(u32* bitsPerPixel, u32* planes) {
  if (bitsPerPixel) *bitsPerPixel = 0;
  if (planes) *planes = 0;
  return 0;
}

extern "C" QUOR_API u64 OsIsWindowPresent(const wchar*) { return kNoWindow; }
extern "C" QUOR_API u64 OsIsWindowPresentA(const char*) { return kNoWindow; }

// tOsWaitInMs calls this in each round and adds up the results.
extern "C" QUOR_API u32 OsProcessQueuedMessages(void) { return HostPumpEvents(); }

extern "C" QUOR_API bool OsBeep(u32, u32) {
  // Pitch and length are ignored. The bell goes to standard error, so it works while standard
  // output is redirected, and it reports false when standard error is no terminal.
  if (!isatty(2)) return false;
  return write(2, "\a", 1) == 1;
}

extern "C" QUOR_API u32 OsDiskDrives(u32* mask) {
  if (mask) *mask = 0;
  return 0;
}

extern "C" QUOR_API i32 OsNoEmailsToMs(const wchar*) { return 0; }

extern "C" QUOR_API i32 OsMessage(u32 kind, const wchar* text, const wchar* caption) {
  return ShowMessage(kind, text, caption);
}

extern "C" QUOR_API i32 OsMessageA(u32 kind, const char* text, const char* caption) {
  return ShowMessage(kind, text, caption);
}
