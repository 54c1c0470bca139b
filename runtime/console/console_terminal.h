// The terminal under the console layer: bytes out on standard output, ANSI sequences when it
// is a terminal, and standard input read through one buffer on descriptor 0 (never stdio), so
// that keys, lines and terminal answers share what was read ahead.
#ifndef QUOR_RUNTIME_CONSOLE_CONSOLE_TERMINAL_H
#define QUOR_RUNTIME_CONSOLE_CONSOLE_TERMINAL_H

#include <string>

#include "quor/types.h"

namespace quor {

// Writes the bytes to standard output at once (through stdout, flushed, so that they keep
// their order with other stdio output of the process).
void ConsoleWrite(const std::string& bytes);
void ConsoleWrite(const char* bytes);

bool ConsoleOutputIsTerminal();  // standard output
bool ConsoleInputIsTerminal();   // standard input

// Writes the sequence when standard output is a terminal; true when written.
bool ConsoleControl(const std::string& sequence);

// The ANSI selection of a colour identifier (unknown identifiers select normal text).
const char* ColorSequence(u32 color);

// The screen's width and height in cells; false without a terminal.
bool ConsoleScreenSize(u32* width, u32* height);

// While alive, standard input (when it is a terminal) delivers each byte at once without
// echo. The previous mode comes back when the guard ends, at exit and on SIGINT, SIGTERM,
// SIGHUP and SIGQUIT (restored before the signal is raised again). Nested guards are inert.
class RawConsoleInput {
 public:
  RawConsoleInput();
  ~RawConsoleInput();
  RawConsoleInput(const RawConsoleInput&) = delete;
  RawConsoleInput& operator=(const RawConsoleInput&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// The next input byte (0-255); kInputTimeout when none came within timeout_ms (negative:
// wait as long as it takes), kInputEnd at the end of input or on a read error.
constexpr int kInputTimeout = -1;
constexpr int kInputEnd = -2;
int ReadInputByte(int timeout_ms);
// Puts bytes back in front of what is still to be read.
void UnreadInput(const std::string& bytes);
// Drops the input typed ahead on a terminal (kept as it is when input is not a terminal).
void DiscardTypedAhead();

// One line without its line end (and without a CR before it). At most max_units bytes are
// kept and the rest of the line is dropped. False at the end of input with nothing read.
bool ReadInputLine(u64 max_units, std::string* line);

// A key: its character (a Unicode code point, decoded from UTF-8), 0 for a key without one
// (escape sequences of arrows and function keys are swallowed), or 27 for Escape and at the
// end of input. lead_byte receives the first byte of the key (its character for ASCII).
u32 ReadConsoleKey(u8* lead_byte);

// Asks the terminal where the cursor is (1-based answer turned into 0-based cells); false
// when there is no terminal or no answer within the time-out.
bool QueryCursorPosition(u32* column, u32* row);
constexpr int kCursorQueryTimeoutMs = 500;

}  // namespace quor

#endif
