// The console layer: printing texts, numbers and status messages in eight colours, reading
// keys, lines and numbers, screen control and menus. The plain names take wide text, the A
// forms 8-bit text. Text reaches the terminal as UTF-8 bytes on standard output; colours and
// screen control are ANSI sequences written only when standard output is a terminal.
#ifndef QUOR_CONSOLE_H
#define QUOR_CONSOLE_H

#include "quor/grid_types.h"
#include "quor/types.h"

// Unused trailing text arguments of Cout / CoutPrompt may be left out in C++.
#ifdef __cplusplus
#define QUOR_CONSOLE_OPT = nullptr
#else
#define QUOR_CONSOLE_OPT
#endif

// ConsoleColor: the colours of ConSetTextColorID.
#define CONSOLE_COLOR_NORMAL 0u   // normal text; every other unlisted value too
#define CONSOLE_COLOR_ERROR 1u    // bright red
#define CONSOLE_COLOR_GREEN 2u    // bright green
#define CONSOLE_COLOR_BLUE 3u     // bright blue
#define CONSOLE_COLOR_PROMPT 4u   // bright yellow: prompts, menu keys
#define CONSOLE_COLOR_INPUT 5u    // bright cyan: typed input, echoed keys, menu titles
#define CONSOLE_COLOR_MAGENTA 6u  // bright magenta
#define CONSOLE_COLOR_GREY 7u     // grey

// MenuFlags: options of ConMenu.
#define MENU_ONE_ACTION 4u    // return after the first handler has run
#define MENU_CLEAR_BEFORE 8u  // clear the screen before each showing
#define MENU_CLEAR_AFTER 16u  // clear the screen after a choice, before the handler runs
#define MENU_NO_KEY_WAIT 32u  // after an action print a line feed instead of waiting for a key

typedef StatusCode (*ConMenuHandler)(u32 parameter, void* context);

// One row of a menu table; the table ends with a row whose text is null. Row 0 holds the
// title (and, by convention, the menu's flags as its parameter); in every later row the first
// character is the row's key and the rest the label.
typedef struct ConMenuItem {
  const wchar* text;
  ConMenuHandler handler;
  u32 parameter;
} ConMenuItem;

typedef struct ConMenuItemA {
  const char* text;
  ConMenuHandler handler;
  u32 parameter;
} ConMenuItemA;

QUOR_BEGIN_C

// ---- Output -------------------------------------------------------------------------------
// Null strings print nothing.
QUOR_API void Cout(const wchar* s1, const wchar* s2 QUOR_CONSOLE_OPT,
                   const wchar* s3 QUOR_CONSOLE_OPT, const wchar* s4 QUOR_CONSOLE_OPT,
                   const wchar* s5 QUOR_CONSOLE_OPT, const wchar* s6 QUOR_CONSOLE_OPT);
QUOR_API void CoutA(const char* s1, const char* s2 QUOR_CONSOLE_OPT,
                    const char* s3 QUOR_CONSOLE_OPT, const char* s4 QUOR_CONSOLE_OPT,
                    const char* s5 QUOR_CONSOLE_OPT, const char* s6 QUOR_CONSOLE_OPT);
QUOR_API void CoutStr(const wchar* s);
QUOR_API void CoutStrA(const char* s);
QUOR_API void CoutChr(wchar c);
QUOR_API void CoutChrA(char c);
QUOR_API void CoutChar(const wchar* prefix, wchar c, const wchar* suffix);
QUOR_API void CoutCharA(const char* prefix, char c, const char* suffix);
QUOR_API void CoutBool(const wchar* prefix, u8 value, const wchar* suffix);
QUOR_API void CoutBoolA(const char* prefix, u8 value, const char* suffix);
// Blanks pad the digits up to min_width (0 pads nothing).
QUOR_API void CoutDword(const wchar* prefix, u32 value, const wchar* suffix, u32 min_width,
                        u32 radix);
QUOR_API void CoutDwordA(const char* prefix, u32 value, const char* suffix, u32 min_width,
                         u32 radix);
QUOR_API void CoutLong(const wchar* prefix, i32 value, const wchar* suffix, u32 min_width,
                       u32 radix);
QUOR_API void CoutLongA(const char* prefix, i32 value, const char* suffix, u32 min_width,
                        u32 radix);
// The most negative value prints "_InvalidQLONG", all ones "_InvalidQWORD".
QUOR_API void CoutQlong(const wchar* prefix, i64 value, const wchar* suffix, u32 radix);
QUOR_API void CoutQlongA(const char* prefix, i64 value, const char* suffix, u32 radix);
QUOR_API void CoutQword(const wchar* prefix, u64 value, const wchar* suffix, u32 radix);
QUOR_API void CoutQwordA(const char* prefix, u64 value, const char* suffix, u32 radix);
// "NULL", "INVALID" for all ones, else "0x" and upper-case hexadecimal digits.
QUOR_API void CoutPointer(const wchar* prefix, const void* p, const wchar* suffix);
QUOR_API void CoutPointerA(const char* prefix, const void* p, const char* suffix);
QUOR_API void CoutReal(const wchar* prefix, real x, const wchar* suffix, u32 digits, u32 radix);
QUOR_API void CoutRealA(const char* prefix, real x, const char* suffix, u32 digits, u32 radix);
// The name of each set NumFlags bit, each followed by a blank.
QUOR_API void CoutNumFlags(const wchar* prefix, u32 flags, const wchar* suffix);
QUOR_API void CoutNumFlagsA(const char* prefix, u32 flags, const char* suffix);
// The bytes as digit text in a mode of quor/mem_digits.h (ZQ_MEM_BINARY or ZQ_MEM_HEX).
QUOR_API void CoutMemA(const char* prefix, const u8* bytes, u64 count, i64 mode);
// As Cout, in the prompt colour.
QUOR_API void CoutPrompt(const wchar* s1, const wchar* s2 QUOR_CONSOLE_OPT,
                         const wchar* s3 QUOR_CONSOLE_OPT, const wchar* s4 QUOR_CONSOLE_OPT,
                         const wchar* s5 QUOR_CONSOLE_OPT, const wchar* s6 QUOR_CONSOLE_OPT);
QUOR_API void CoutPromptA(const char* s1, const char* s2 QUOR_CONSOLE_OPT,
                          const char* s3 QUOR_CONSOLE_OPT, const char* s4 QUOR_CONSOLE_OPT,
                          const char* s5 QUOR_CONSOLE_OPT, const char* s6 QUOR_CONSOLE_OPT);
// In the error colour: " Error <status>: <message>" for a status, else the text; then a line
// feed. With wait set, waits for a key and returns it; else returns the colour change's result.
QUOR_API u32 CoutError(StatusCode status, const wchar* text, u32 wait);
QUOR_API u32 CoutErrorA(StatusCode status, const char* text, u32 wait);
// The text of the library's printf engine (see quor/printf.h).
QUOR_API void Coutf(const wchar* format, ...);
QUOR_API void CoutfA(const char* format, ...);

// Non-zero when the colour was set (standard output is a terminal).
QUOR_API u32 ConSetTextColorID(u32 color);
// One markup command: "C" and a colour letter (e g h i m p) prints the rest in that colour,
// "T" sets the terminal's title, "Xs" clears the screen. "S" (a shell command) runs nothing
// and answers ZQ_SHELL_COMMAND_ERROR; everything else answers ZQ_OK.
QUOR_API i32 ConScipio(const wchar* text);
QUOR_API i32 ConScipioA(const char* text);

// ---- Input --------------------------------------------------------------------------------
// Reads one line (at most capacity - 1 characters are kept, the rest of the line is dropped)
// and grooms it with StringGroom's flags. ZQ_OK; ZQ_MISSING_INPUT at the end of input;
// ZQ_MISSING_OUTPUT_BUFFER for no buffer; ZQ_NO_MEMORY when memory runs out.
QUOR_API StatusCode CinToBuffer(const wchar* prompt, wchar* buffer, u32 capacity, u32 groom);
QUOR_API StatusCode CinToBufferA(const char* prompt, char* buffer, u32 capacity, u32 groom);
// The line as a new string (KillString / KillStringA), null at the end of input.
QUOR_API wchar* CinNewString(const wchar* prompt);
QUOR_API char* CinNewStringA(const char* prompt);
// One key without waiting for Enter. flag 0 waits for a key with a character; another flag
// answers 0 for a key without one (arrows, function keys). At the end of input, or without
// standard input, 27 (Escape). Without a terminal, a key is the first character of the next
// input line (an empty line is the line feed) and the rest of that line is dropped.
QUOR_API wchar CinGetKey(u32 flag);
QUOR_API char CinGetKeyA(u32 flag);
// Prints the prompt (may be null), reads a key as CinGetKey does and echoes it.
QUOR_API wchar CinWaitKbHit(const wchar* prompt, u32 flag);
QUOR_API char CinWaitKbHitA(const char* prompt, u32 flag);
// Numbers read from one line; flags (may be null) receives the reader's NumFlags word. A line
// that cannot be read gives the kind's undefined value with NUM_UNDEFINED. The unsigned
// readers refuse a minus sign (NUM_ILLEGALCHAR).
QUOR_API u32 CinDword(const wchar* prompt, u32* flags);
QUOR_API u32 CinDwordA(const char* prompt, u32* flags);
QUOR_API i32 CinLong(const wchar* prompt, u32* flags);
QUOR_API i32 CinLongA(const char* prompt, u32* flags);
QUOR_API u64 CinQword(const wchar* prompt, u32* flags);
QUOR_API u64 CinQwordA(const char* prompt, u32* flags);
QUOR_API i64 CinQlong(const wchar* prompt, u32* flags);
QUOR_API i64 CinQlongA(const char* prompt, u32* flags);
QUOR_API real CinReal(const wchar* prompt, u32* flags);
QUOR_API real CinRealA(const char* prompt, u32* flags);
// Numbers between min and max, with up to three re-prompts ("    Illegal! Try again: ",
// "    Too large! Try again: ", "    Too small! Try again: ").
QUOR_API u32 CinDwordMm(const wchar* prompt, u32 min, u32 max, u32* flags);
QUOR_API u32 CinDwordMmA(const char* prompt, u32 min, u32 max, u32* flags);
QUOR_API i32 CinLongMm(const wchar* prompt, i32 min, i32 max, u32* flags);
QUOR_API i32 CinLongMmA(const char* prompt, i32 min, i32 max, u32* flags);
QUOR_API u64 CinQwordMm(const wchar* prompt, u64 min, u64 max, u32* flags);
QUOR_API u64 CinQwordMmA(const char* prompt, u64 min, u64 max, u32* flags);
QUOR_API i64 CinQlongMm(const wchar* prompt, i64 min, i64 max, u32* flags);
QUOR_API i64 CinQlongMmA(const char* prompt, i64 min, i64 max, u32* flags);
QUOR_API real CinRealMm(const wchar* prompt, real min, real max, u32* flags);
QUOR_API real CinRealMmA(const char* prompt, real min, real max, u32* flags);
// Reals from one line into array. *count 0: up to capacity reals, their number returned in
// *count; else exactly *count reals are needed. ZQ_OK, ZQ_MISSING_ARGUMENTS or
// ZQ_ILLEGAL_PARAMETERS.
QUOR_API StatusCode CinRArr(const wchar* prompt, u32* count, real* array, u32 capacity);
QUOR_API StatusCode CinRArrA(const char* prompt, u32* count, real* array, u32 capacity);
// Integers typed on one line, up to capacity of them, each read where the previous one ended.
// A non-zero *count asks for exactly that many (and replaces the capacity); 0 takes what the
// line holds and writes the number back. An item ends the list when it is no integer of the
// kind (not a number, a fraction, out of the kind's range, or run into other text as "12abc");
// it is stored but not counted. ZQ_OK; ZQ_MISSING_ARGUMENTS without the array or count, for a
// count and capacity of 0, when no line can be read, or when fewer than *count items are typed
// (those read stay in the array); ZQ_ILLEGAL_PARAMETERS for a capacity below a non-zero count.
// The 32-bit kinds read each item as a number rounded to the kind (-2147483647 ... 2147483647
// and 0 ... 4294967294: the readers keep all ones for an undefined word); the 64-bit kinds read
// the digits exactly, over the whole range of the kind.
QUOR_API StatusCode CinIArr(const wchar* prompt, u32* count, i32* array, u32 capacity);
QUOR_API StatusCode CinIArrA(const char* prompt, u32* count, i32* array, u32 capacity);
QUOR_API StatusCode CinUArr(const wchar* prompt, u32* count, u32* array, u32 capacity);
QUOR_API StatusCode CinUArrA(const char* prompt, u32* count, u32* array, u32 capacity);
QUOR_API StatusCode CinIQArr(const wchar* prompt, u32* count, i64* array, u32 capacity);
QUOR_API StatusCode CinIQArrA(const char* prompt, u32* count, i64* array, u32 capacity);
QUOR_API StatusCode CinUQArr(const wchar* prompt, u32* count, u64* array, u32 capacity);
QUOR_API StatusCode CinUQArrA(const char* prompt, u32* count, u64* array, u32 capacity);
// Asks for a sample grid: type (GRID_LINEAR ... GRID_SQUARE), minimum, maximum, count.
// ZQ_OK, or ZQ_ILLEGAL_DATA when the input ends or a value is still outside its limits after the
// re-prompts (the values read so far are stored).
QUOR_API StatusCode CinRArrGrid(u64* type, real* minimum, real* maximum, u64* count);
// Destination bits of the console's array printers (quor/console_arrays.h).
#define OUTPUT_TO_CONSOLE 1u
#define OUTPUT_TO_FILE 2u
// OUTPUT_TO_CONSOLE, OUTPUT_TO_FILE or both.
QUOR_API u32 CinOutputDestination(void);
// Bytes written as digit text (MemFromAsci's modes) into buffer.
QUOR_API StatusCode CinMemA(const char* prompt, u8* buffer, u64 capacity, i64 mode);

// ---- Screen control -----------------------------------------------------------------------
// Non-zero on success, 0 without a terminal.
QUOR_API u32 ConClear(void);
QUOR_API u32 ConClearEndOfLine(void);
QUOR_API u32 ConClearEndOfScreen(void);
// Blanks the cells from (column1, row1) up to, not including, (column2, row2) in reading
// order, positions clamped to the screen.
QUOR_API void ConClearSection(u32 column1, u32 row1, u32 column2, u32 row2, u8 move_cursor);
// get != 0: reads the cursor position; get == 0: moves the cursor. ZQ_OK, or ZQ_CONSOLE_ERROR
// (no terminal, or no answer to the position query).
QUOR_API StatusCode ConGetOrSetCursorLocation(u32* column, u32* row, u8 get);

// ---- Menus --------------------------------------------------------------------------------
// Shows the menu, reads a key and runs the row's handler until a key of no row is pressed
// (or once with MENU_ONE_ACTION). ConMenu returns ZQ_OK; ConMenuA the last handler's status
// when MENU_ONE_ACTION ends it, else ZQ_OK.
QUOR_API StatusCode ConMenu(const ConMenuItem* table, u32 flags, void* context);
QUOR_API StatusCode ConMenuA(const ConMenuItemA* table, u32 flags, void* context);
// The index of the first item row (row 1 on; the title row is never a choice) whose text
// begins with key, or 0xFFFFFFFF.
QUOR_API u32 ConFindMenuItem(u16 key, const ConMenuItem* table);
QUOR_API u32 ConFindMenuItemA(u8 key, const ConMenuItemA* table);

QUOR_END_C

#endif
