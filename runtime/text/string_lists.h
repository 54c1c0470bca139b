// Strings lists and id tables as templates over the text width, for internal callers.
#ifndef QUOR_RUNTIME_TEXT_STRING_LISTS_H
#define QUOR_RUNTIME_TEXT_STRING_LISTS_H

#include "quor/string_lists.h"

namespace quor {

template <class C>
C* AddListItem(C** list, const C* item, C sep);
template <class C>
bool DeleteListItem(C* list, const C* item, C sep);
template <class C>
C* ParseListItem(C** item, C** cursor, C sep, u32 groom);
template <class C>
u64 FindListItem(const C* list, const C* item, C sep, bool ignore_case, u32 groom);
template <class C>
C* AppendKeyedItem(C** held, const C* key, const C* list, C assign, C sep);

}  // namespace quor

#endif
