// The setup text: one line per setting, "Key value\r\n", in the order of the key table, each
// value written by its key's format (%i, %u or %lg; flags as 0 or 1). Numbers are written and
// read in the C locale whatever the program's locale.
#ifndef QUOR_GUI_SETUP_TEXT_H
#define QUOR_GUI_SETUP_TEXT_H

#include <cstddef>
#include <string>

#include "gui/dialogs/setup_values.h"

namespace quor::gui {

// The longest setup text, its terminating zero included.
constexpr size_t kSetupTextCapacity = 8192;

// The text of every setting of values.
std::string WriteSetupText(const SetupValues& values);

// Reads text against the lines' templates in order, as a scanf of the whole template would: a
// key must match exactly, white space in the template matches any run of white space, "%i"
// takes an optional sign and a decimal, 0x-prefixed hexadecimal or 0-prefixed octal number,
// "%u" an unsigned decimal one and "%lg" a real number. Reading stops at the first mismatch or
// at the end of the text; the settings read so far keep their new values, the others their old
// ones. Answers the number of settings read.
u32 ReadSetupText(const char* text, SetupValues* values);

// One value of kind at the start of text, white space before it skipped (a flag is read as an
// unsigned number and kept as 0 or 1). Answers the characters used, 0 without a number of the
// kind (also for one outside the kind's range).
size_t ReadSetupValue(const char* text, SetupKind kind, SetupValue* value);

// The value as the setup text writes it.
std::string FormatSetupValue(SetupKind kind, const SetupValue& value);

// The stored setup text (ZQ_CMD_READ_SETUP_TEXT) read over the program's values; without one they
// stay.
void ReadStoredSetupText();
// The program's values written as the stored setup text (ZQ_CMD_WRITE_SETUP_TEXT).
void StoreSetupText();

}  // namespace quor::gui

#endif
