// Storage kernels behind every array and matrix family: one template per operation over the
// element type, the thin forms the array files use, and the index that stands for none. They
// stand in the runtime so that every layer that makes, copies or grows arrays can use them.
#ifndef QUOR_RUNTIME_CORE_ARRAY_STORAGE_H
#define QUOR_RUNTIME_CORE_ARRAY_STORAGE_H

#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {

// The index a search answers, and an index pointer receives, where there is none.
constexpr u64 kNoIndex = ~0ull;

// n items of T, each set to *fill when fill is given. Status ZQ_OK first; n = 0 gives null; a
// count whose byte size cannot be met gives null and ZQ_NO_MEMORY before the heap is asked.
template <class T>
T* ItemsNewFill(u32* status, u64 n, const T* fill) {
  T* p = static_cast<T*>(AllocItems(status, n, sizeof(T)));
  if (p && fill) {
    const T value = *fill;
    for (u64 i = 0; i < n; ++i) p[i] = value;
  }
  return p;
}

// n + extra items, the first n copied from src; null with status ZQ_OK when n + extra is 0 or
// src is missing.
template <class T>
T* ItemsNewCopyEx(u32* status, const T* src, u64 n, u64 extra) {
  SetStatus(status, ZQ_OK);
  u64 total;
  if (!CheckedAdd(n, extra, &total)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  if (total == 0 || !src) return nullptr;
  T* p = static_cast<T*>(AllocItems(status, total, sizeof(T)));
  if (p)
    for (u64 i = 0; i < n; ++i) p[i] = src[i];
  return p;
}

template <class T>
void CopyItems(const T* src, u64 n, T* dst) {
  for (u64 i = 0; i < n; ++i) dst[i] = src[i];
}

template <class T>
void FillItems(T* a, u64 n, const T* value) {
  const T v = *value;
  for (u64 i = 0; i < n; ++i) a[i] = v;
}

// visit(i) for i = start, start + step, ... below n; the index never wraps around. The step
// must be at least 1 (a step of 0 would never move on).
template <class Visit>
void ForEachStride(u64 n, u64 start, u64 step, Visit visit) {
  for (u64 i = start; i < n; i += step) {
    visit(i);
    if (n - i <= step) return;
  }
}

template <class T>
void SkipFillItems(T* a, u64 n, u64 start, u64 step, const T* value) {
  const T v = *value;
  ForEachStride(n, start, step, [a, v](u64 i) { a[i] = v; });
}

// The status rules of the exported copy and fill operations.
template <class T>
StatusCode CopyChecked(u64 n, const T* src, T* dst) {
  if (n == 0) return ZQ_OK;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  if (!src) return ZQ_MISSING_INPUT;
  CopyItems(src, n, dst);
  return ZQ_OK;
}

template <class T>
StatusCode FillChecked(u64 n, T* a, T value) {
  if (n == 0) return ZQ_OK;
  if (!a) return ZQ_MISSING_OUTPUT_BUFFER;
  FillItems(a, n, &value);
  return ZQ_OK;
}

// rows * cols, or false when the product does not fit in 64 bits.
inline bool MatrixItems(u64 rows, u64 cols, u64* n) { return CheckedMul(rows, cols, n); }

// The same for allocating operations: a product beyond 64 bits writes ZQ_NO_MEMORY.
inline bool MatrixItems(u32* status, u64 rows, u64 cols, u64* n) {
  if (MatrixItems(rows, cols, n)) return true;
  SetStatus(status, ZQ_NO_MEMORY);
  return false;
}

// dst (cols x rows) from src (rows x cols), both column-major, walked column by column of src.
// The same block goes through a copy; ZQ_NO_MEMORY leaves it untouched.
template <class T>
StatusCode TransposeItems(const T* src, u64 rows, u64 cols, T* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  u64 n;
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  if (n == 0) return ZQ_OK;
  T* copy = nullptr;
  if (src == dst) {
    u32 status;
    copy = ItemsNewCopyEx(&status, src, n, 0);
    if (!copy) return status;
    src = copy;
  }
  for (u64 j = 0; j < cols; ++j)
    for (u64 i = 0; i < rows; ++i) dst[i * cols + j] = src[j * rows + i];
  MemKill(reinterpret_cast<void**>(&copy));
  return ZQ_OK;
}

// Thin forms named for their element kinds.
inline u32* IArrNewFill(u32* status, u64 n, const u32* fill) {
  return ItemsNewFill(status, n, fill);
}
inline float* FArrNewFill(u32* status, u64 n, const float* fill) {
  return ItemsNewFill(status, n, fill);
}
inline u64* IQArrNewFill(u32* status, u64 n, const u64* fill) {
  return ItemsNewFill(status, n, fill);
}
inline u32* IArrNewCopyEx(u32* status, const u32* src, u64 n, u64 extra) {
  return ItemsNewCopyEx(status, src, n, extra);
}
inline u64* IQArrNewCopyEx(u32* status, const u64* src, u64 n, u64 extra) {
  return ItemsNewCopyEx(status, src, n, extra);
}
inline u32* IArrNewZeroed(u32* status, u64 n) {
  const u32 zero = 0;
  return ItemsNewFill(status, n, &zero);
}
inline real* RArrNewZeroed(u32* status, u64 n) {
  const real zero = 0.0;
  return ItemsNewFill(status, n, &zero);
}
inline u64* IQArrNewZeroed(u32* status, u64 n) {
  const u64 zero = 0;
  return ItemsNewFill(status, n, &zero);
}
inline u8* MemNewZeroed(u32* status, u64 n) {
  const u8 zero = 0;
  return MemNewFill(status, n, &zero);
}
inline void RArrCopyItems(const real* src, u64 n, real* dst) { CopyItems(src, n, dst); }
inline void IQArrCopyItems(const u64* src, u64 n, u64* dst) { CopyItems(src, n, dst); }
inline void IArrCopyItems(const u32* src, u64 n, u32* dst) { CopyItems(src, n, dst); }
inline void RArrFillItems(real* a, u64 n, const real* value) { FillItems(a, n, value); }
inline void IQArrFillItems(u64* a, u64 n, const u64* value) { FillItems(a, n, value); }
inline void IArrFillItems(u32* a, u64 n, const u32* value) { FillItems(a, n, value); }
inline void RArrSkipFillItems(real* a, u64 n, u64 start, u64 step, const real* value) {
  SkipFillItems(a, n, start, step, value);
}

// Makes room for at least `needed` items in a block of *capacity items, growing the capacity
// at least by half each time so that n appends copy O(n) items in all. On failure the old
// block and *capacity stay as they were and the status is ZQ_NO_MEMORY.
void* GrowItems(u32* status, void* block, u64* capacity, u64 needed, u64 item_size);

}  // namespace quor

#endif
