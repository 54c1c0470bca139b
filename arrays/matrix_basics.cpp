// Allocation, copy and transposition of real matrices (column-major doubles).
#include "arrays/array_storage.h"
#include "quor/arrays.h"

using namespace quor;

extern "C" QUOR_API real* RMatNew(u32* status, u64 rows, u64 cols) {
  u64 n;
  // MatrixItems fills n from rows and cols, and when it returns false the call ends with
  // ZQ_NO_MEMORY and a null pointer, so n is used only after it succeeded; RMatNewCopy keeps the
  // same order.
  if (!MatrixItems(rows, cols, &n)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  return RArrNew(status, n);
}

extern "C" QUOR_API real* RMatNewCopy(u32* status, u64 rows, u64 cols, const real* src) {
  u64 n;
  if (!MatrixItems(rows, cols, &n)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  return RArrNewCopy(status, n, src);
}

extern "C" QUOR_API StatusCode RMatTranspose(const real* src, u32 rows, u32 cols, real* dst) {
  return TransposeItems(src, rows, cols, dst);
}
