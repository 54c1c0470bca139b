// Console menus: a table of rows shown with their keys; a key runs its row's handler, any
// other key ends the menu.
#include <cstddef>
#include <string>

#include "quor/console.h"
#include "quor/os.h"
#include "quor/status.h"
#include "runtime/console/console_output.h"
#include "runtime/console/console_terminal.h"

namespace quor {
namespace {

// Menu tables are static data of callers: text, handler and parameter at fixed places.
static_assert(sizeof(ConMenuItem) == 24 && offsetof(ConMenuItem, handler) == 8 &&
              offsetof(ConMenuItem, parameter) == 16);
static_assert(sizeof(ConMenuItemA) == sizeof(ConMenuItem));

constexpr u32 kNoRow = 0xFFFFFFFFu;
constexpr u32 kBeepMs = 300;
constexpr u32 kBeepHz = 880;
constexpr char kRule[] = "\n -----------------------------------------------------------";

template <class C>
struct MenuWidth;

template <>
struct MenuWidth<wchar> {
  using Item = ConMenuItem;
  static wchar WaitKey(const char* prompt) {
    const std::u16string wide(prompt, prompt + std::char_traits<char>::length(prompt));
    return CinWaitKbHit(wide.c_str(), 0);
  }
  static bool EndsSilently(wchar key) { return key > 32; }
};

template <>
struct MenuWidth<char> {
  using Item = ConMenuItemA;
  static char WaitKey(const char* prompt) { return CinWaitKbHitA(prompt, 0); }
  // The key is compared as a signed byte, so bytes 0x80-0xFF beep like control keys.
  static bool EndsSilently(char key) { return static_cast<signed char>(key) > 32; }
};

// Rows 1 on; the title row is no choice.
template <class Item, class K>
u32 FindRow(K key, const Item* table) {
  if (!table || !table[0].text) return kNoRow;
  for (u32 i = 1; table[i].text; ++i)
    if (static_cast<K>(table[i].text[0]) == key) return i;
  return kNoRow;
}

template <class C>
void ShowMenu(const typename MenuWidth<C>::Item* table) {
  ConSetTextColorID(CONSOLE_COLOR_INPUT);
  ConsoleWrite("\n" + ConsoleBytes(table[0].text) + kRule);
  ConSetTextColorID(CONSOLE_COLOR_NORMAL);
  for (u32 i = 1; table[i].text; ++i) {
    const C* text = table[i].text;
    const C key[] = {text[0], 0};
    ConSetTextColorID(CONSOLE_COLOR_PROMPT);
    ConsoleWrite("\n " + ConsoleBytes(key));
    ConSetTextColorID(CONSOLE_COLOR_NORMAL);
    ConsoleWrite("\t" + ConsoleBytes(text[0] ? text + 1 : text));
  }
  ConSetTextColorID(CONSOLE_COLOR_PROMPT);
  ConsoleWrite("\n other\t terminate");
  ConSetTextColorID(CONSOLE_COLOR_NORMAL);
  ConsoleWrite(kRule);
}

template <class C>
StatusCode RunMenu(const typename MenuWidth<C>::Item* table, u32 flags, void* context) {
  using Width = MenuWidth<C>;
  if (!table || !table[0].text) return ZQ_OK;
  for (;;) {
    if (flags & MENU_CLEAR_BEFORE) ConClear();
    ShowMenu<C>(table);
    const C key = Width::WaitKey("\n Your choice: ");
    const u32 row = FindRow(key, table);
    if (row == kNoRow) {
      if (Width::EndsSilently(key))
        ConsoleWrite(" other");
      else
        OsBeep(kBeepMs, kBeepHz);
      return ZQ_OK;
    }
    if (flags & MENU_CLEAR_AFTER) ConClear();
    const auto& item = table[row];
    // A row without a handler is a fault of the table, shown like a failing handler.
    const StatusCode status =
        item.handler ? item.handler(item.parameter, context) : ZQ_MISSING_FUNCTION;
    if (status != ZQ_OK) PrintError<C>(status, nullptr, 0);
    if (flags & MENU_NO_KEY_WAIT)
      ConsoleWrite("\n");
    else
      Width::WaitKey("\n Hit any key to continue");
    if (flags & MENU_ONE_ACTION) return sizeof(C) == 1 ? status : ZQ_OK;
  }
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode ConMenu(const ConMenuItem* table, u32 flags, void* context) {
  return RunMenu<wchar>(table, flags, context);
}

extern "C" QUOR_API StatusCode ConMenuA(const ConMenuItemA* table, u32 flags, void* context) {
  return RunMenu<char>(table, flags, context);
}

extern "C" QUOR_API u32 ConFindMenuItem(u16 key, const ConMenuItem* table) {
  return FindRow(static_cast<wchar>(key), table);
}

extern "C" QUOR_API u32 ConFindMenuItemA(u8 key, const ConMenuItemA* table) {
  return FindRow(static_cast<char>(key), table);
}
