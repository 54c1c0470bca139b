// Allocation of the spin engine's tables and objects. Every allocation of the engine goes
// through these, so that the tests can make the n-th of them fail and check that each failure
// leaves an instance as it was.
#ifndef QUOR_SPINSIM_SPIN_MEMORY_H
#define QUOR_SPINSIM_SPIN_MEMORY_H

#include <cstdlib>
#include <new>

#include "quor/types.h"

namespace quor {

// False when the allocation about to be made is to fail (see SetSpinAllocationFailure).
bool SpinAllocationAllowed();
// From now on the allocation after `successes` successful ones fails, and every later one too;
// all ones (the default) lets every allocation through. For tests.
void SetSpinAllocationFailure(u64 successes);

// count zeroed items of T, null when the count is 0 or the block cannot be had (checked size).
template <class T>
T* SpinNewArray(u64 count) {
  if (count == 0 || count > (~0ull >> 1) / sizeof(T) || !SpinAllocationAllowed()) return nullptr;
  return static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)));
}
template <class T>
void SpinFree(T*& block) {
  std::free(const_cast<void*>(static_cast<const void*>(block)));
  block = nullptr;
}
// A new object, null when it cannot be had.
template <class T, class... Args>
T* SpinNewObject(Args&&... args) {
  if (!SpinAllocationAllowed()) return nullptr;
  return new (std::nothrow) T(static_cast<Args&&>(args)...);
}

}  // namespace quor

#endif
