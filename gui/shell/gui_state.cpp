/*
 * Keeps the program's single state record and carries commands, messages and text between the
 * program and the library. Commands go through Send, which needs both the application object and
 * the command entry in the record; the quiet variants wrap a send and put the quiet flag back
 * afterwards. Messages and shell opens use the host services stored in the record and give a fixed
 * answer when the service is null. The text helpers keep numbers independent of the locale and
 * undo the library's widening of bytes.
 */
#include "gui/shell/gui_state.h"

#include <locale.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quor::gui {

namespace {

constexpr char kProgramName[] = "WinQuor";
constexpr u32 kHostVersion[3] = {1, 0, 520};

// Built on first use, so a static initialiser in another source can reach the record whatever
// order they run in.
GuiState& StateRecord() {
  static GuiState state;
  return state;
}

// The static initialisation of the record, before the entry runs.
const bool kInitialised = (InitGuiState(), true);

}  // namespace

// All tables are resized together, so that a page index below size() is valid in each of them. A
// smaller n drops the entries from n on.
void PageRegistry::Resize(size_t n) {
  page.resize(n, nullptr);
  info.resize(n, nullptr);
  parameters.resize(n, nullptr);
  report.resize(n, nullptr);
  plotTabs.resize(n, nullptr);
  for (auto& table : plotPage) table.resize(n, nullptr);
}

// Forgets the pointers only; the widgets themselves are not deleted.
void PageRegistry::Clear() {
  page.clear();
  info.clear();
  parameters.clear();
  report.clear();
  plotTabs.clear();
  for (auto& table : plotPage) table.clear();
}

GuiState& Gui() { return StateRecord(); }

// Resets pointers without releasing what they point to, so anything still owned through the record
// must be dealt with first.
void InitGuiState() {
  GuiState& g = StateRecord();
  std::memset(&g.info, 0, sizeof g.info);
  g.info.textCapacity = ZQ_APP_TEXT_CAPACITY;
  g.info.hostKind = ZQ_HOST_GUI;
  g.info.hostVersionMajor = 1;
  g.info.hostVersionMinor = 0;
  g.info.hostVersionBuild = 10;
  g.app = nullptr;
  g.mainWindow = nullptr;
  g.pageContainer = nullptr;
  g.splash = nullptr;
  g.menuBar = nullptr;
  g.statusBar = nullptr;
  g.zoneTabs = nullptr;
  g.counterStrip = nullptr;
  g.zoneCounter = nullptr;
  g.profilesPage = nullptr;
  g.profilesButton = nullptr;
  g.pages.Clear();
  g.progressWindow = nullptr;
  g.progressBox = nullptr;
  g.progressButton = nullptr;
  g.fitStoppedByUser = false;
  g.evaluationRunning = false;
  g.exitAfterEvaluation = false;
  g.configBusySaid = false;
  g.aboutWindow = nullptr;
  g.copySurfaceActive = false;
  g.setup = DefaultSetupValues();
  g.entry = nullptr;
  std::memset(&g.services, 0, sizeof g.services);
  (void)kInitialised;
}

std::string FormatC(const char* format, ...) {
  // One C locale object for the program's life; uselocale switches this thread only.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous = c_locale ? uselocale(c_locale) : static_cast<locale_t>(nullptr);
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so the second pass needs a copy of its own.
  va_list again;
  va_copy(again, args);
  std::string text;
  // This pass only measures: 1.5 with "%.2f" gives 4, and the next pass gets room for 5, its
  // closing zero landing on the string's own terminator. An error or an empty result leaves the
  // text empty.
  const int length = std::vsnprintf(nullptr, 0, format, args);
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(&text[0], text.size() + 1, format, again);
  }
  va_end(again);
  va_end(args);
  if (c_locale) uselocale(previous);
  return text;
}

void WriteHostBanner(ZqAppInfo* info) {
  info->hostVersionMajor = kHostVersion[0];
  info->hostVersionMinor = kHostVersion[1];
  info->hostVersionBuild = kHostVersion[2];
  // The text is cut to textCapacity, which must be set beforehand, as InitGuiState does; a
  // capacity of 0 would write nothing.
  std::snprintf(info->hostBanner, info->textCapacity, "%s %" PRIu32 ".%" PRIu32 ".%" PRIu32 "a",
                kProgramName, kHostVersion[0], kHostVersion[1], kHostVersion[2]);
}

ZqApp* Send(u32 code, u64 argument) {
  GuiState& g = Gui();
  if (!g.app || !g.entry) return nullptr;
  // The argument lives in the shared object, so a command sent from within another one overwrites
  // it.
  g.app->argument = argument;
  return g.entry(code, g.app);
}

u32 SendQuietly(u32 code, u64 argument) {
  return RunQuietly([code, argument] { Send(code, argument); });
}

u32 RunQuietly(const std::function<void()>& send) {
  GuiState& g = Gui();
  if (!g.app) return ZQ_MISSING_ARGUMENTS;
  // The earlier state of the flag is remembered so that a quiet run inside another leaves the
  // outer one quiet.
  const u32 quiet = g.app->flags & ZQ_APP_QUIET;
  g.app->flags |= ZQ_APP_QUIET;
  send();
  // The object is looked up again because the command may have removed it; only the quiet bit is
  // restored, and other flags the command changed stay.
  if (g.app) g.app->flags = (g.app->flags & ~ZQ_APP_QUIET) | quiet;
  return g.app ? g.app->status : ZQ_MISSING_ARGUMENTS;
}

i32 ShowMessage(u32 kind, const std::string& text) {
  const ZqHostServices& s = Gui().services;
  // Without a box service the answer is -1, the same as a question closed without a choice.
  if (!s.message_box) return -1;
  return s.message_box(s.context, kind, text.c_str(), kProgramName);
}

StatusCode ShellOpen(const std::string& target) {
  const ZqHostServices& s = Gui().services;
  if (!s.shell_open) return ZQ_NOT_IMPLEMENTED;
  return s.shell_open(s.context, target.c_str());
}

void AlertNotImplemented() { ShowMessage(ZQ_MESSAGE_WARNING, "Not implemented."); }

bool RefusedWhileEvaluating() {
  if (!Gui().evaluationRunning) return false;
  ShowMessage(ZQ_MESSAGE_WARNING, kEvaluationRunningMessage);
  return true;
}

std::string Utf8(const wchar* text) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i]; ++i) {
    u32 c = text[i];
    // The unit 0xFFC3, for instance, gives back the byte 0xC3.
    if (c >= 0xFF80) {  // a byte the library widened
      out += static_cast<char>(c & 0xFF);
      continue;
    }
    // Reading one unit ahead stays inside the text, as at worst it meets the closing zero. The
    // pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Byte by byte, as the library widens platform text: the library turns each unit back into its
// byte, so every path survives the round trip.
std::u16string Wide(const std::string& utf8) {
  // The step through signed char extends the sign even where char is unsigned: the byte 0xC3
  // becomes 0xFFC3, which Utf8 recognises, and not 0x00C3, which it would encode as a character of
  // two bytes.
  std::u16string out;
  out.reserve(utf8.size());
  for (const char c : utf8)
    out += static_cast<char16_t>(static_cast<i16>(static_cast<signed char>(c)));
  return out;
}

}  // namespace quor::gui
