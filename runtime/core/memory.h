// Internal allocation helpers: every array and string constructor allocates through these.
#ifndef QUOR_RUNTIME_CORE_MEMORY_H
#define QUOR_RUNTIME_CORE_MEMORY_H

#include <cstddef>

#include "quor/memory.h"
#include "quor/status.h"

namespace quor {

// Largest element counts whose byte size still fits in 64 bits.
constexpr u64 kMaxQItems = 0x1FFFFFFFFFFFFFFFull;
constexpr u64 kMaxBytes = 0xFFFFFFFFFFFFFFFEull;
constexpr u64 kMaxWItems = 0x7FFFFFFFFFFFFFFFull;

// n 8-byte items; n = 0 gives null with status ZQ_OK, a size that cannot be met null with
// ZQ_NO_MEMORY. With fill, every item is set to *fill.
void* QArrNewFill(u32* status, u64 n, const u64* fill);
// n bytes, the same rules; with fill every byte is *fill.
u8* MemNewFill(u32* status, u64 n, const u8* fill);
// n 16-bit units, the same rules; with fill every unit is *fill.
wchar* WArrNewFill(u32* status, u64 n, const u16* fill);
// n + extra 8-byte items, the first n copied from source. Null with status ZQ_OK when n + extra
// is 0 or source is null.
void* QArrNewCopyEx(u32* status, const void* source, u64 n, u64 extra);

// Allocates count items of item_size bytes (uninitialised), checking the product; the core of
// the helpers above and of the typed array constructors.
void* AllocItems(u32* status, u64 count, u64 item_size);
// The machine's physical memory in bytes; 0 when it cannot be told.
u64 PhysicalMemory();
// Resizes a block to count items, keeping the old block (and answering ZQ_NO_MEMORY) when the
// request cannot be met.
void* ReallocItems(u32* status, void* block, u64 count, u64 item_size);

// a * b, or false when it wraps around.
inline bool CheckedMul(u64 a, u64 b, u64* out) { return !__builtin_mul_overflow(a, b, out); }
inline bool CheckedAdd(u64 a, u64 b, u64* out) { return !__builtin_add_overflow(a, b, out); }

inline void MemClear(void* p, u64 n) { __builtin_memset(p, 0, static_cast<size_t>(n)); }

inline void SetStatus(u32* status, u32 value) {
  if (status) *status = value;
}

// Deletes a library object through its virtual destructor and resets the holder.
template <class T>
void KillObject(T** holder) {
  if (holder && *holder) {
    delete *holder;
    *holder = nullptr;
  }
}

}  // namespace quor

#endif
