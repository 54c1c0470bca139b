/*
 * Turns the processing setup into text and back, and passes that text to and from the
 * configuration file. Writing and reading both walk kSetupKeys by index, so the table's order is
 * the order of the lines and the reader never searches for a key. Integers go through the small
 * parser at the top and reals through StringToRealA; DefaultSetupValues uses the same
 * ReadSetupValue for the default texts. Storing only queues the text, so loading looks at the
 * queue first.
 */
#include "gui/dialogs/setup_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "gui/shell/config_writes.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"
#include "quor/number_read.h"

namespace quor::gui {

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t SkipWhite(const char* text, size_t i) {
  while (IsWhite(text[i])) ++i;
  return i;
}

// 99 exceeds every radix used here (8, 10 and 16), so any other character, the terminating zero
// included, ends the digits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Digits of radix from text[i]; answers the index after them (i when there are none) and the
// magnitude, false when it passes limit.
bool ReadDigits(const char* text, size_t* i, u32 radix, u64 limit, u64* magnitude) {
  u64 m = 0;
  size_t k = *i;
  for (; DigitValue(text[k]) < static_cast<int>(radix); ++k) {
    m = m * radix + static_cast<u64>(DigitValue(text[k]));
    // Testing after each digit keeps m at or below limit, at most 2^32 - 1, before the next
    // multiplication, so the u64 cannot overflow.
    if (m > limit) return false;
  }
  *i = k;
  *magnitude = m;
  return true;
}

// An integer as "%i" (signed) or "%u" reads it; answers the characters used, 0 without one.
size_t ReadInteger(const char* text, bool isSigned, i64* out) {
  size_t i = SkipWhite(text, 0);
  bool negative = false;
  // An unsigned number leaves a '-' unread; no digit is then found there and the answer is 0
  // characters.
  if (text[i] == '+' || (isSigned && text[i] == '-')) negative = text[i++] == '-';
  u32 radix = 10;
  size_t digits = i;
  if (isSigned && text[i] == '0') {
    // The prefix counts only with a hexadecimal digit after it: "0x1F" gives 31, while "0xg" is
    // read as octal 0 with one character used. A leading 0 otherwise selects octal, so "010" gives
    // 8.
    if ((text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16) {
      radix = 16;
      digits = i + 2;
    } else {
      radix = 8;
    }
  }
  const u64 limit = SetupMagnitudeLimit(isSigned ? kSetupSigned : kSetupUnsigned, negative);
  u64 magnitude = 0;
  size_t end = digits;
  if (!ReadDigits(text, &end, radix, limit, &magnitude) || end == digits) return 0;
  *out = negative ? -static_cast<i64>(magnitude) : static_cast<i64>(magnitude);
  return end;
}

}  // namespace

size_t ReadSetupValue(const char* text, SetupKind kind, SetupValue* value) {
  if (kind == kSetupReal) {
    NumFlags flags = 0;
    u64 end = 0;
    const double x = StringToRealA(text, &flags, &end, 10);
    if ((flags & NUM_UNDEFINED) || end == 0) return 0;
    value->r = x;
    return static_cast<size_t>(end);
  }
  i64 n = 0;
  const size_t used = ReadInteger(text, kind == kSetupSigned, &n);
  if (used == 0) return 0;
  if (kind == kSetupSigned)
    value->i = static_cast<i32>(n);
  else if (kind == kSetupUnsigned)
    value->u = static_cast<u32>(n);
  else
    value->flag = n != 0 ? 1 : 0;
  return used;
}

std::string FormatSetupValue(SetupKind kind, const SetupValue& value) {
  switch (kind) {
    case kSetupSigned:
      return FormatC("%i", static_cast<int>(value.i));
    case kSetupUnsigned:
      return FormatC("%u", static_cast<unsigned>(value.u));
    case kSetupReal:
      // Six significant digits: 0.12345678 is written as 0.123457.
      return FormatC("%g", value.r);
    case kSetupFlag:
      return value.flag ? "1" : "0";
  }
  return std::string();
}

std::string WriteSetupText(const SetupValues& values) {
  std::string text;
  for (u32 k = 0; k < kSetupKeyCount; ++k) {
    text += kSetupKeys[k].key;
    text += ' ';
    text += FormatSetupValue(kSetupKeys[k].kind, values.value[k]);
    text += "\r\n";
  }
  return text;
}

u32 ReadSetupText(const char* text, SetupValues* values) {
  if (!text) return 0;
  size_t i = 0;
  for (u32 k = 0; k < kSetupKeyCount; ++k) {
    // The line break before a key is template white space; the text's first key has none.
    if (k > 0) i = SkipWhite(text, i);
    const char* key = kSetupKeys[k].key;
    const size_t length = std::strlen(key);
    if (std::strncmp(text + i, key, length) != 0) return k;
    i = SkipWhite(text, i + length);
    // Worked on as a copy, so that a value that fails to parse leaves the old one in place.
    SetupValue value = values->value[k];
    const size_t used = ReadSetupValue(text + i, kSetupKeys[k].kind, &value);
    if (used == 0) return k;
    values->value[k] = value;
    i += used;
  }
  return kSetupKeyCount;
}

void ReadStoredSetupText() {
  GuiState& g = Gui();
  // A setup not written yet is newer than the file's.
  if (const std::optional<std::string> pending = PendingConfigText(ZQ_CMD_WRITE_SETUP_TEXT)) {
    ReadSetupText(pending->c_str(), &g.setup);
    return;
  }
  if (SendQuietly(ZQ_CMD_READ_SETUP_TEXT, 0) != ZQ_OK || !g.app || !g.app->result) return;
  ReadSetupText(reinterpret_cast<const char*>(static_cast<uintptr_t>(g.app->result)), &g.setup);
  // Freed only now, as the text is parsed in place in the result's memory.
  Send(ZQ_CMD_FREE_RESULT, reinterpret_cast<uintptr_t>(&g.app->result));
}

void StoreSetupText() {
  const std::string text = WriteSetupText(Gui().setup);
  QueueConfigWrite({ZQ_CMD_WRITE_SETUP_TEXT, text});
}

}  // namespace quor::gui
