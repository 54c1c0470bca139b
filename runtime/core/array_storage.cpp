// The allocation of 8-byte arrays, which every layer from the special functions up makes, and
// the growth of item blocks that are appended to one by one. The other array operations are in
// arrays/basics/.
#include "runtime/core/array_storage.h"

#include "quor/memory.h"
#include "runtime/core/exports.h"

namespace quor {

void* GrowItems(u32* status, void* block, u64* capacity, u64 needed, u64 item_size) {
  SetStatus(status, ZQ_OK);
  if (needed <= *capacity) return block;
  u64 wanted = *capacity + *capacity / 2;
  if (wanted < *capacity || wanted < needed) wanted = needed;
  void* grown = ReallocItems(status, block, wanted, item_size);
  if (*status == ZQ_OK) *capacity = wanted;
  return grown;
}

}  // namespace quor

using namespace quor;

// Doubles, 64-bit integers and pointers share one body per operation.
extern "C" QUOR_API real* RArrNew(u32* status, u64 n) {
  return ItemsNewFill<real>(status, n, nullptr);
}
extern "C" QUOR_API i64* IQArrNew(u32*, u64) QUOR_ALIAS_OF(RArrNew);
extern "C" QUOR_API u64* UQArrNew(u32*, u64) QUOR_ALIAS_OF(RArrNew);
extern "C" QUOR_API void** RPArrNew(u32*, u64) QUOR_ALIAS_OF(RArrNew);

extern "C" QUOR_API real* RArrNew0(u32* status, u64 n) { return RArrNewZeroed(status, n); }
extern "C" QUOR_API i64* IQArrNew0(u32*, u64) QUOR_ALIAS_OF(RArrNew0);
extern "C" QUOR_API u64* UQArrNew0(u32*, u64) QUOR_ALIAS_OF(RArrNew0);
extern "C" QUOR_API void** RPArrNew0(u32*, u64) QUOR_ALIAS_OF(RArrNew0);
