// Memory handed across the interface: the array allocation every layer uses and the one release
// operation.
#ifndef QUOR_MEMORY_H
#define QUOR_MEMORY_H

#include "quor/types.h"

// Orders two pointer-sized items: negative when a sorts before b.
typedef i32 (*ZqCompare)(u64 a, u64 b);

QUOR_BEGIN_C
// Frees the block *holder points to and sets *holder to null; null holders and pointers are
// ignored. Every ...Kill export below is this same operation.
QUOR_API void MemKill(void** holder);
QUOR_API void CArrKill(void** holder);
QUOR_API void CFArrKill(void** holder);
QUOR_API void CMatKill(void** holder);
QUOR_API void IArrKill(void** holder);
QUOR_API void IMatKill(void** holder);
QUOR_API void IQArrKill(void** holder);
QUOR_API void IQMatKill(void** holder);
QUOR_API void KillString(void** holder);
QUOR_API void KillStringA(void** holder);
QUOR_API void RArrKill(void** holder);
QUOR_API void RMatKill(void** holder);
QUOR_API void RPArrKill(void** holder);
QUOR_API void SArrKill(void** holder);
QUOR_API void UArrKill(void** holder);
QUOR_API void UMatKill(void** holder);
QUOR_API void UQArrKill(void** holder);
QUOR_API void UQMatKill(void** holder);

// Arrays of n items of 8 bytes: New leaves the items undefined, New0 zeroes them. The status
// comes first: ZQ_OK, or ZQ_NO_MEMORY (null) when the heap refuses or the count is too large.
// The integer and pointer names are the same operations; quor/arrays.h has the other kinds.
QUOR_API real* RArrNew(u32* status, u64 n);
QUOR_API real* RArrNew0(u32* status, u64 n);
QUOR_API i64* IQArrNew(u32* status, u64 n);
QUOR_API u64* UQArrNew(u32* status, u64 n);
QUOR_API void** RPArrNew(u32* status, u64 n);
QUOR_API i64* IQArrNew0(u32* status, u64 n);
QUOR_API u64* UQArrNew0(u32* status, u64 n);
QUOR_API void** RPArrNew0(u32* status, u64 n);

// Copies n bytes (overlap allowed); returns dest.
QUOR_API void* MemCopy(void* dest, const void* src, u64 n);
QUOR_API void* MemZero(void* p, u64 n);
// Writes and reads back four patterns on every byte, restoring it; returns the count of bad
// bytes and the first bad address.
QUOR_API u64 MemTest(u8* p, u64 n, u8** first_bad);
// size > 0 allocates into *holder, size 0 frees *holder; blocks of these hooks are released
// only through them.
QUOR_API StatusCode MemDefaultAllocOrFree(u64 size, void** holder);
QUOR_API StatusCode MemGlobalAllocOrFree(u64 size, void** holder);
// The largest block the allocator gives now, never more than the machine's physical memory.
QUOR_API u64 MemDefaultMaxAllocatableBlock(void);
QUOR_API u64 MemGlobalMaxAllocatableBlock(void);

QUOR_API void InvertBytesOrder(u8* p, u64 n);
// Heap sort of pointer-sized items; a null cmp compares them as unsigned numbers, a negative
// order (read as i32) sorts descending.
QUOR_API void HeapSortByPointers(u64 n, u64* items, ZqCompare cmp, u32 order);
QUOR_API real* rSwap(real* a, real* b);
// Reserved: computes nothing and answers ZQ_NOT_IMPLEMENTED.
QUOR_API StatusCode CrcFromMem(u64 a, u64 b, u64 c, u64 d);
QUOR_END_C

#endif
