// Strings lists, keyed items and the id tables of names.
#include "runtime/text/string_lists.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "runtime/core/memory.h"
#include "runtime/numbers/number_read.h"
#include "runtime/text/char_classes.h"
#include "runtime/text/string_groom.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// Edits and searches lists kept as one zero-terminated string with a separator character between
// items, and looks up ids and names in tables ended by a row with id 0. Adding joins the parts in
// a new block and swaps it into the holder, while deleting and parsing change the caller's text in
// place. Finding runs the parser over a private copy, because parsing overwrites separators. The
// exported functions at the end only choose the width and pass their arguments on.
template <class C>
bool SameText(const C* a, u64 na, const C* b, u64 nb, bool ignore_case) {
  if (na != nb) return false;
  for (u64 i = 0; i < na; ++i) {
    // Only ASCII letters fold; all other characters must be equal as they stand.
    const C x = ignore_case ? ToUpper(a[i]) : a[i];
    const C y = ignore_case ? ToUpper(b[i]) : b[i];
    if (x != y) return false;
  }
  return true;
}

template <class C>
struct Piece {
  const C* text;
  u64 n;
};

// A new block holding the pieces in order; null when it cannot be allocated.
template <class C>
C* NewJoined(std::initializer_list<Piece<C>> pieces) {
  // Starts at one for the terminator; a sum that wraps gives null instead of a block too small.
  u64 units = 1;
  for (const Piece<C>& p : pieces)
    if (!CheckedAdd(units, p.n, &units)) return nullptr;
  C* out = static_cast<C*>(AllocItems(nullptr, units, sizeof(C)));
  if (!out) return nullptr;
  C* at = out;
  for (const Piece<C>& p : pieces) {
    // An empty piece may have a null text, which memcpy must not be given even for zero bytes.
    if (p.n) std::memcpy(at, p.text, p.n * sizeof(C));
    at += p.n;
  }
  *at = 0;
  return out;
}

}  // namespace

template <class C>
C* AddListItem(C** list, const C* item, C sep) {
  if (!list) return nullptr;
  const C sep_text[1] = {sep};
  C* joined = NewJoined<C>({{*list, Length(*list)}, {sep_text, 1}, {item, Length(item)}});
  if (!joined) return nullptr;
  // The old block goes only after the new one is complete: a failed allocation leaves the holder
  // as it was, and item may point into the old list. The held text must come from malloc, or be
  // null.
  std::free(*list);
  *list = joined;
  return joined;
}

template <class C>
bool DeleteListItem(C* list, const C* item, C sep) {
  if (!list) return false;
  const u64 item_len = Length(item);
  const u64 list_len = Length(list);
  for (u64 start = 0;;) {
    u64 stop = start;
    while (list[stop] && list[stop] != sep) ++stop;
    // The comparison is exact, and only the first matching item is removed.
    if (SameText(list + start, stop - start, item, item_len, false)) {
      // Remove the item with the separator after it, or before it for the last item.
      u64 from = start, to = stop;
      if (list[stop] == sep)
        ++to;
      else if (start > 0)
        --from;
      // Only an empty item sought in an empty list gets here, with nothing to remove.
      if (from == to) return false;
      // The count includes the terminator. Deleting "b" from "a;b;c" has from 2 and to 4, so 2
      // units move and "a;c" is left; deleting "c" has from 3 and to 5, and only the terminator
      // moves.
      std::memmove(list + from, list + to, (list_len - to + 1) * sizeof(C));
      return true;
    }
    if (!list[stop]) return false;
    start = stop + 1;
  }
}

template <class C>
C* ParseListItem(C** item, C** cursor, C sep, u32 groom) {
  if (!cursor || !*cursor) {
    if (item) *item = nullptr;
    return nullptr;
  }
  C* start = *cursor;
  C* p = start;
  while (*p && *p != sep) ++p;
  // The separator becomes the item's terminator, so the item needs no copy. At the end of the text
  // the cursor stays on the terminator, and further calls return empty items, not null; callers
  // must watch *cursor to stop.
  if (*p == sep) *p++ = 0;
  *cursor = p;
  // Grooming comes after the cursor has moved on and can only shorten the item, so the rest of the
  // list is not disturbed.
  Groom(start, groom);
  if (item) *item = start;
  return start;
}

template <class C>
u64 FindListItem(const C* list, const C* item, C sep, bool ignore_case, u32 groom) {
  try {
    std::basic_string<C> copy = list ? std::basic_string<C>(list) : std::basic_string<C>();
    C* cursor = copy.data();
    const u64 item_len = Length(item);
    for (u64 position = 1;; ++position) {
      const C* piece = ParseListItem<C>(nullptr, &cursor, sep, groom);
      const u64 piece_len = Length(piece);
      if (item_len == 0) {
        // This search always ends, since parsing past the end gives empty items: in "a;b" an empty
        // item is found at position 3.
        if (piece_len == 0) return position;
      } else {
        // An empty piece ends the search only when no text follows it; in "a;;b" the piece at
        // position 2 is passed over and "b" is found at 3.
        if (*cursor == 0 && piece_len == 0) return 0;
        if (SameText(piece, piece_len, item, item_len, ignore_case)) return position;
      }
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory looks the same to the caller as an item that is not found.
    return 0;
  }
}

template <class C>
C* AppendKeyedItem(C** held, const C* key, const C* list, C assign, C sep) {
  if (!held) return nullptr;
  if (!key || !list) return *held;
  const u64 key_len = Length(key);
  for (u64 i = 0; list[i]; ++i) {
    // A key counts only at the start of an item and directly before assign, so "b" is not taken
    // from inside "a=b=2" nor from "bc=2".
    const bool at_item_start = i == 0 || list[i - 1] == sep;
    if (!at_item_start || !StartsWith(list + i, key, false) || list[i + key_len] != assign)
      continue;
    u64 stop = i + key_len;
    while (list[stop] && list[stop] != sep) ++stop;
    if (list[stop] == sep) ++stop;  // the separator goes with the item
    // For key "b" in "a=1;b=2;c=3", i is 4 and stop ends at 8, so "b=2;" is appended.
    return AppendText(held, list + i, stop - i);
  }
  return *held;
}

#define QUOR_INSTANTIATE_LISTS(C)                                 \
  template C* AddListItem<C>(C**, const C*, C);                   \
  template bool DeleteListItem<C>(C*, const C*, C);               \
  template C* ParseListItem<C>(C**, C**, C, u32);                 \
  template u64 FindListItem<C>(const C*, const C*, C, bool, u32); \
  template C* AppendKeyedItem<C>(C**, const C*, const C*, C, C);
QUOR_INSTANTIATE_LISTS(char)
QUOR_INSTANTIATE_LISTS(char16_t)
#undef QUOR_INSTANTIATE_LISTS

namespace {

// The id of the first row whose name begins text, or `none`.
template <class Row, class C>
u32 IdOfName(const Row* table, const C* text, u32 none) {
  if (!table || !text) return none;
  // The first name that begins the text wins, so a longer name must stand before a shorter one
  // that begins it: after "A", a row "AB" is never reached.
  for (; table->id != 0; ++table)
    if (table->name && StartsWith(text, table->name, false)) return table->id;
  return none;
}

template <class Row>
auto NameOfId(const Row* table, u32 id) -> decltype(table->name) {
  // Id 0 marks the end row, so it can never name an entry.
  if (!table || id == 0) return nullptr;
  for (; table->id != 0; ++table)
    if (table->id == id) return table->name;
  return nullptr;
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API wchar* StringsListAddItem(wchar** list, const wchar* item, wchar sep) {
  return AddListItem(list, item, sep);
}
extern "C" QUOR_API char* StringsListAddItemA(char** list, const char* item, char sep) {
  return AddListItem(list, item, sep);
}
extern "C" QUOR_API bool StringsListDeleteItem(wchar* list, const wchar* item, wchar sep) {
  return DeleteListItem(list, item, sep);
}
extern "C" QUOR_API bool StringsListDeleteItemA(char* list, const char* item, char sep) {
  return DeleteListItem(list, item, sep);
}
extern "C" QUOR_API wchar* StringsListParseItem(wchar** item, wchar** cursor, wchar sep,
                                                u32 groom) {
  return ParseListItem(item, cursor, sep, groom);
}
extern "C" QUOR_API char* StringsListParseItemA(char** item, char** cursor, char sep, u32 groom) {
  return ParseListItem(item, cursor, sep, groom);
}
extern "C" QUOR_API u64 StringsListFindItem(const wchar* list, const wchar* item, wchar sep,
                                            u32 ignore_case, u32 groom) {
  return FindListItem(list, item, sep, ignore_case != 0, groom);
}
extern "C" QUOR_API u64 StringsListFindItemA(const char* list, const char* item, char sep,
                                             u32 ignore_case, u32 groom) {
  return FindListItem(list, item, sep, ignore_case != 0, groom);
}
extern "C" QUOR_API wchar* AppendItemFromList(wchar** held, const wchar* key, const wchar* list,
                                              wchar assign, wchar sep) {
  return AppendKeyedItem(held, key, list, assign, sep);
}
extern "C" QUOR_API char* AppendItemFromListA(char** held, const char* key, const char* list,
                                              char assign, char sep) {
  return AppendKeyedItem(held, key, list, assign, sep);
}

extern "C" QUOR_API u32 NamedId_GetId(const NamedId* table, const wchar* text) {
  return IdOfName(table, text, 0u);
}
extern "C" QUOR_API u32 NamedId_GetIdA(const NamedIdA* table, const char* text) {
  // No match gives 0xFFFFFFFF here but 0 in the wide twin.
  return IdOfName(table, text, 0xFFFFFFFFu);
}
extern "C" QUOR_API const wchar* NamedId_GetName(const NamedId* table, u32 id) {
  return NameOfId(table, id);
}
extern "C" QUOR_API const char* NamedId_GetNameA(const NamedIdA* table, u32 id) {
  return NameOfId(table, id);
}
