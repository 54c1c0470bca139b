// Flags of the library's list items and evaluation records.
#ifndef QUOR_CONTAINERS_H
#define QUOR_CONTAINERS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The u32 flags word of a list item or evaluation record (the field that follows the
// object's virtual table pointer) ANDed with the mask; 0 for a null item.
QUOR_API u32 TestEvpFlags(const void* item, u32 mask);
QUOR_END_C

#endif
