// Strings lists (one heap string of items separated by a chosen character), the script token
// reader and the id tables of names. Plain names work on wide text, A forms on 8-bit text.
#ifndef QUOR_STRING_LISTS_H
#define QUOR_STRING_LISTS_H

#include "quor/types.h"

// What ScriptParser found.
enum TokenKind QUOR_U32_BASE {
  TOKEN_END = 1,
  TOKEN_SYMBOL = 2,
  TOKEN_NAME = 4,
  TOKEN_STRING = 8,
  TOKEN_NUMBER = 128,
};

// A row of an id table: a row with id 0 ends the table.
typedef struct NamedId {
  u32 id;
  const wchar* name;
} NamedId;
typedef struct NamedIdA {
  u32 id;
  const char* name;
} NamedIdA;

QUOR_BEGIN_C
// Appends the separator and the item to *list (null counts as empty), releasing the old
// block; returns the new list. When memory runs out *list is kept and null is returned.
QUOR_API wchar* StringsListAddItem(wchar** list, const wchar* item, wchar sep);
QUOR_API char* StringsListAddItemA(char** list, const char* item, char sep);
// Removes the first whole item equal to item, with the separator after it (the one before it
// for the last item); true when something was removed. Neighbouring items are never touched.
QUOR_API bool StringsListDeleteItem(wchar* list, const wchar* item, wchar sep);
QUOR_API bool StringsListDeleteItemA(char* list, const char* item, char sep);
// Cuts the item at *cursor out of the list text in place (its separator becomes the
// terminator), moves *cursor past it, grooms it with the GroomFlags and returns it.
QUOR_API wchar* StringsListParseItem(wchar** item, wchar** cursor, wchar sep, u32 groom);
QUOR_API char* StringsListParseItemA(char** item, char** cursor, char sep, u32 groom);
// 1-based position of the item among the groomed items; 0 when absent. A null or empty item
// finds the first empty item.
QUOR_API u64 StringsListFindItem(const wchar* list, const wchar* item, wchar sep, u32 ignore_case,
                                 u32 groom);
QUOR_API u64 StringsListFindItemA(const char* list, const char* item, char sep, u32 ignore_case,
                                  u32 groom);
// Appends to *held the item "key<assign>value" of the list, with its separator; returns *held
// (null, with *held kept, when memory runs out). Nothing changes when the key is absent.
QUOR_API wchar* AppendItemFromList(wchar** held, const wchar* key, const wchar* list, wchar assign,
                                   wchar sep);
QUOR_API char* AppendItemFromListA(char** held, const char* key, const char* list, char assign,
                                   char sep);

// One token of the text: names, numbers, quoted strings, one-character symbols. The token
// buffer needs room for the text's length plus the terminator; *end receives the index after
// the token. The Cap forms upper-case every token but a quoted string.
QUOR_API u32 ScriptParser(wchar* token, const wchar* text, u64* end);
QUOR_API u32 ScriptParserA(char* token, const char* text, u64* end);
QUOR_API u32 ScriptParserCap(wchar* token, const wchar* text, u64* end);
QUOR_API u32 ScriptParserCapA(char* token, const char* text, u64* end);

// The id of the first row whose name begins the text: 0 (wide) or 0xFFFFFFFF (8-bit) when none.
QUOR_API u32 NamedId_GetId(const NamedId* table, const wchar* text);
QUOR_API u32 NamedId_GetIdA(const NamedIdA* table, const char* text);
// The name of the first row with the id; null when none.
QUOR_API const wchar* NamedId_GetName(const NamedId* table, u32 id);
QUOR_API const char* NamedId_GetNameA(const NamedIdA* table, u32 id);
QUOR_END_C

#endif
