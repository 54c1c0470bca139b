// Strings in two widths: the plain names take wide (UTF-16) text, the A twins 8-bit text.
//
// Strings are NUL-terminated with no header. New... results and held strings belong to the
// caller, who releases them with KillString / KillStringA. Lengths, offsets and counts are
// characters; all ones means "not found" as a result and "from the start", "to the end" or
// "unlimited" as an argument. ...ToBuffer copies take a capacity that includes the terminator
// and return the characters written without it. White is 1-32 in both widths (bytes 0x80-0xFF
// are never white); case mapping is ASCII only. Widening turns a byte into a signed 16-bit
// value (0x80-0xFF -> 0xFF80-0xFFFF); narrowing keeps the low byte.
#ifndef QUOR_STRINGS_H
#define QUOR_STRINGS_H

#include "quor/types.h"

// Options of StringsCompare.
typedef u32 StringCompareFlags;
#define STRING_COMPARE_NO_CASE 0x1u
#define STRING_COMPARE_SKIP_LEADING_WHITE 0x2u
#define STRING_COMPARE_WHITE_REST_EQUAL 0x4u

// Options of StringGroom.
typedef u32 GroomFlags;
#define GROOM_CLEAR_BIT7 0x1u  // 8-bit form only
#define GROOM_KEEP_LEADING_WHITE 0x2u
#define GROOM_KEEP_TRAILING_WHITE 0x4u
#define GROOM_KEEP_BLANK_RUNS 0x8u
#define GROOM_KEEP_CONTROLS 0x10u
#define GROOM_KEEP_CR 0x20u
#define GROOM_KEEP_LF 0x40u
#define GROOM_KEEP_TAB 0x80u
#define GROOM_UPPER_CASE 0x100u
#define GROOM_LOWER_CASE 0x200u
#define GROOM_NOTHING 0x8000u

// Options of the extended substring search.
#define LOCATE_NO_CASE 0x1u

QUOR_BEGIN_C

// Length and tests.
QUOR_API u64 StringLen(const wchar* s);
QUOR_API u64 StringLenA(const char* s);
QUOR_API bool StringIsEmpty(const wchar* s);
QUOR_API bool StringIsEmptyA(const char* s);
QUOR_API bool StringIsChrPresent(const wchar* s, wchar c);
QUOR_API bool StringIsChrPresentA(const char* s, char c);
QUOR_API u64 StringCharCount(const wchar* s, wchar c);
QUOR_API u64 StringCharCountA(const char* s, char c);

// Allocation and copies (null when memory runs out).
// Room for n characters; n copies of fill, or the empty text when fill is 0.
QUOR_API wchar* NewString(u64 n, wchar fill);
QUOR_API char* NewStringA(u64 n, char fill);
// Characters first..last inclusive; last beyond the text means to its end.
QUOR_API wchar* NewCopyString(const wchar* s, u64 first, u64 last);
QUOR_API char* NewCopyStringA(const char* s, u64 first, u64 last);
// A copy with room for extra more characters.
QUOR_API wchar* NewCopyStringEx(const wchar* s, u64 extra);
QUOR_API char* NewCopyStringExA(const char* s, u64 extra);
// Characters start up to, not including, end; an end beyond the text stops at its end.
QUOR_API wchar* NewCopyStringSection(const wchar* s, u64 start, u64 end);
QUOR_API char* NewCopyStringSectionA(const char* s, u64 start, u64 end);
// The index-th item of a list separated by sep.
QUOR_API wchar* NewCopyStringItem(const wchar* s, u64 index, wchar sep);
QUOR_API char* NewCopyStringItemA(const char* s, u64 index, char sep);
QUOR_API wchar* NewCopyStringAW(const char* s8);
QUOR_API char* NewCopyStringWA(const wchar* s16);
// n strings (at most 100, null counting as empty) joined in order.
QUOR_API wchar* NewStringsConcat(u64 n, ...);
QUOR_API char* NewStringsConcatA(u64 n, ...);

// Buffer copies.
QUOR_API u64 StringToBuffer(const wchar* s, wchar* buf, u64 cap);
QUOR_API u64 StringToBufferA(const char* s, char* buf, u64 cap);
QUOR_API u64 StringSectionToBuffer(const wchar* s, u64 first, u64 last, wchar* buf, u64 cap);
QUOR_API u64 StringSectionToBufferA(const char* s, u64 first, u64 last, char* buf, u64 cap);
QUOR_API u64 StringToBufferAW(const char* s8, wchar* buf16, u64 cap);
QUOR_API u64 StringToBufferWA(const wchar* s16, char* buf8, u64 cap);

// Held strings: h is the address of the caller's pointer; each returns the held string, or null
// when h is null or memory runs out (the held string is then left as it was).
QUOR_API wchar* StringAppend(wchar** h, const wchar* t);
QUOR_API char* StringAppendA(char** h, const char* t);
QUOR_API wchar* StringReplace(wchar** h, const wchar* t);
QUOR_API char* StringReplaceA(char** h, const char* t);
// Makes c the last non-white character.
QUOR_API wchar* StringEnforceLastChr(wchar** h, wchar c);
QUOR_API char* StringEnforceLastChrA(char** h, char c);
// A, B, ..., Z, AA, AB, ...
QUOR_API wchar* StringNextAlphaCount(wchar** h);
QUOR_API char* StringNextAlphaCountA(char** h);

// Searches: an index, or all ones.
QUOR_API u64 StringIndex1stChr(const wchar* s, wchar c);
QUOR_API u64 StringIndex1stChrA(const char* s, char c);
QUOR_API u64 StringIndexLastChr(const wchar* s, wchar c);
QUOR_API u64 StringIndexLastChrA(const char* s, char c);
QUOR_API u64 StringIndex1stNonWhite(const wchar* s);
QUOR_API u64 StringIndex1stNonWhiteA(const char* s);
QUOR_API u64 StringIndexLastNonWhite(const wchar* s);
QUOR_API u64 StringIndexLastNonWhiteA(const char* s);
// found (optional) receives the character found, or 0.
QUOR_API u64 StringIndex1stOfChars(const wchar* s, const wchar* set, wchar* found);
QUOR_API u64 StringIndex1stOfCharsA(const char* s, const char* set, char* found);
QUOR_API u64 StringIndexLastOfChars(const wchar* s, const wchar* set, wchar* found);
QUOR_API u64 StringIndexLastOfCharsA(const char* s, const char* set, char* found);
// Offset of item n of a list separated by any character of seps (null or empty: ",").
QUOR_API u64 StringIndexNthItem(const wchar* s, u64 n, const wchar* seps);
QUOR_API u64 StringIndexNthItemA(const char* s, u64 n, const char* seps);

// Comparison.
QUOR_API bool StringStartsWith(const wchar* s, const wchar* prefix, u8 skipWhite);
QUOR_API bool StringStartsWithA(const char* s, const char* prefix, u8 skipWhite);
QUOR_API bool StringEndsWith(const wchar* s, const wchar* suffix);
QUOR_API bool StringEndsWithA(const char* s, const char* suffix);
// -1, 0 or 1 by the STRING_COMPARE_... flags; a non-zero wildcard in a matches any character
// of b. 8-bit characters order as signed bytes, wide ones unsigned.
QUOR_API i32 StringsCompare(const wchar* a, const wchar* b, StringCompareFlags flags,
                            wchar wildcard);
QUOR_API i32 StringsCompareA(const char* a, const char* b, StringCompareFlags flags, char wildcard);

// Substring search. n and m are the text's and the pattern's lengths (0: measured); a text with
// a given length may hold 0 characters. table (optional, 256 entries) is one built internally
// for the same pattern and options. The result points at the first match, or is null.
QUOR_API wchar* StringLocateSubString(const wchar* text, const wchar* pattern, u64 n, u64 m,
                                      const u64* table);
QUOR_API char* StringLocateSubStringA(const char* text, const char* pattern, u64 n, u64 m,
                                      const u64* table);
// LOCATE_NO_CASE ignores ASCII case; a non-zero wildcard in the pattern matches any character.
QUOR_API wchar* StringLocateSubStringEx(const wchar* text, const wchar* pattern, u64 n, u64 m,
                                        u32 options, wchar wildcard, const u64* table);
QUOR_API char* StringLocateSubStringExA(const char* text, const char* pattern, u64 n, u64 m,
                                        u32 options, char wildcard, const u64* table);
// Removes the first match in place; true when one was removed (or the pattern is empty). A
// given n is the text's length.
QUOR_API bool StringDeleteSubString(wchar* text, const wchar* pattern, u64 n, u64 m,
                                    const u64* table);
QUOR_API bool StringDeleteSubStringA(char* text, const char* pattern, u64 n, u64 m,
                                     const u64* table);

// Clean-up in place; each returns the string.
QUOR_API wchar* StringGroom(wchar* s, GroomFlags flags);
QUOR_API char* StringGroomA(char* s, GroomFlags flags);
// Backslash escapes: \" \' \? \\ \a \b \e \f \l \n \r \t \v, octal \ooo (1-3 digits),
// hexadecimal \xhh (1-2 digits) and \uhhhh (1-4 digits).
QUOR_API wchar* StringRestoreEscapes(wchar* s);
QUOR_API char* StringRestoreEscapesA(char* s);
// Ends s at the first occurrence of marker; flags has no effect.
QUOR_API wchar* StringCutoffComments(wchar* s, const wchar* marker, u32 flags);
QUOR_API char* StringCutoffCommentsA(char* s, const char* marker, u32 flags);
QUOR_API wchar* StringReplaceChrByChr(wchar* s, wchar from, wchar to);
QUOR_API char* StringReplaceChrByChrA(char* s, char from, char to);

QUOR_END_C

#endif
