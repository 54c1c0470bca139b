// Allocation of the blocks of a node's data matrix (values, row statistics, row kinds, point
// flags). Every block goes through these, so a test can make any one of them fail.
#ifndef QUOR_DATA_DATA_MATRIX_H
#define QUOR_DATA_DATA_MATRIX_H

#include <atomic>
#include <cstddef>

#include "quor/types.h"

namespace quor {

// count items of item_size bytes, the product checked; null with ZQ_NO_MEMORY when it cannot
// be had. count 0 gives null with status ZQ_OK.
void* MatrixBlockAlloc(u32* status, u64 count, u64 item_size);
// Room for at least needed items, growing *capacity geometrically; on failure the old block
// and *capacity stay and the status is ZQ_NO_MEMORY.
void* MatrixBlockGrow(u32* status, void* block, u64* capacity, u64 needed, u64 item_size);
// Takes one allocation from the test budget: false (status ZQ_NO_MEMORY) once it is spent. The
// block allocations above take theirs themselves; a deep copy takes one for every node it makes.
bool TakeMatrixAllocation(u32* status);

// For tests: the next `successes` allocations (blocks, and the nodes of deep copies) succeed,
// every later one fails as if memory had run out; ~0 (the default) lifts the limit.
void SetMatrixAllocationBudget(u64 successes);

// The count of holders of something several nodes share after a copy (a matrix block, a text,
// a description), made with one holder. It is counted atomically, so the holders may let go
// in any order and on any thread; the last one frees what they shared.
class HolderCount {
 public:
  // One holder more.
  void Add() { holders_.fetch_add(1, std::memory_order_relaxed); }
  // One holder fewer: true for the last, which frees what was shared.
  bool Drop() { return holders_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  // Whether more than one holds it.
  bool Shared() const { return holders_.load(std::memory_order_acquire) > 1; }

 private:
  std::atomic<u64> holders_{1};
};

// A block of items that several nodes hold after a copy (a node and its undo versions) until
// one of them writes: Write first gives the writer a copy of its own (copy on write), so a
// block that is shared is never written. The holders are counted atomically, so copies may be
// released in any order and on any thread. Sharing and writing stay with the one thread that
// uses the tree (two application objects never share one), so a block found held alone stays
// so while it is written. The callers say how many items are in use; the block keeps only its
// capacity. The count of holders and the capacity head the block's one allocation, the items
// follow them.
template <class T>
class SharedItems {
 public:
  SharedItems() = default;
  ~SharedItems() { Release(); }
  SharedItems(const SharedItems&) = delete;
  SharedItems& operator=(const SharedItems&) = delete;

  // The items for reading; null without a block.
  const T* Read() const { return block_ ? ItemsOf(block_) : nullptr; }
  // The items for writing. When another holder shares the block, its first `count` items are
  // first copied into a block of this holder's own (null with ZQ_NO_MEMORY and nothing changed
  // when that copy cannot be had). Null with ZQ_OK without a block.
  T* Write(u64 count, u32* status);
  // Write, except that without a block a new one of count items, each fill, is made first.
  T* WriteOrMake(u64 count, T fill, u32* status);
  // A new block of count uninitialised items held alone, the old one let go; count 0 leaves
  // no block and gives null with ZQ_OK. Null with ZQ_NO_MEMORY leaves no block either.
  T* Allocate(u64 count, u32* status);
  // Room for `needed` items (at least 1) keeping the first `count`, in a block of its own: its
  // own block grows geometrically (and may move), a shared block is copied into a new one.
  // Null with ZQ_NO_MEMORY, and nothing changed, when the room cannot be had.
  T* Reserve(u64 needed, u64 count, u32* status);
  // Holds other's block (none when other has none), letting go of its own.
  void Share(const SharedItems& other);
  void Release();
  void Swap(SharedItems& other) {
    Header* b = block_;
    block_ = other.block_;
    other.block_ = b;
  }
  bool IsShared() const { return block_ && block_->holders.Shared(); }

 private:
  // The start of every block.
  struct Header {
    HolderCount holders;
    u64 capacity;  // in items, the header not counted
  };
  // The header takes the room of this many items, so that the items after it are aligned as
  // they are in an array of their own (a block starts aligned for any type).
  static constexpr u64 kHeaderItems = (sizeof(Header) + sizeof(T) - 1) / sizeof(T);
  static_assert(alignof(T) <= alignof(std::max_align_t) &&
                    alignof(Header) <= alignof(std::max_align_t),
                "a block from the heap must be aligned for its header and its items");

  static T* ItemsOf(Header* block) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(block) + kHeaderItems * sizeof(T));
  }
  // A block of room for capacity items, held by one; null with ZQ_NO_MEMORY without memory.
  static Header* NewBlock(u64 capacity, u32* status);
  // Holds block alone (a block of its own) and returns its items.
  T* Adopt(Header* block);
  // A new block of its own with room for needed items, the first count copied from the block
  // held now; null with ZQ_NO_MEMORY (nothing changed) without memory.
  T* CopyToOwnBlock(u64 needed, u64 count, u32* status);
  // Room for needed items in the block held alone, growing it geometrically; null with
  // ZQ_NO_MEMORY (the block as it was) without memory.
  T* GrowOwnBlock(u64 needed, u32* status);

  Header* block_ = nullptr;
};

extern template class SharedItems<real>;
extern template class SharedItems<u32>;

}  // namespace quor

#endif
