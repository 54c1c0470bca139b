/*
 * Prints split complex arrays as text, one line per value with its index, real part and imaginary
 * part. Both entry points share one template and differ only in character type; the result is n,
 * or 0 for a null array.
 */
#include "quor/console_arrays.h"
#include "quor/signal_arrays.h"
#include "runtime/console/console_arrays.h"
#include "runtime/platform/file_layer.h"

namespace quor {
namespace {

constexpr int kSignalWidth = 17, kSignalPrecision = 15;

// "\n <index>\t<re>\t<im>" per value; a file asked for here is closed before returning.
template <class C>
u32 PrintSignal(u32 n, const real* array, u32 flags, u64 file) {
  ArrayOutput out(flags, file, ArrayOutput::NoFile::kAllOnes);
  if (!array) return 0;
  // The imaginary offset is widened to u64 because n + k can exceed 32 bits.
  for (u32 k = 0; k < n; ++k)
    out.PutAscii<C>("\n " + IndexText(k) + "\t" +
                    RealField(array[k], kSignalWidth, kSignalPrecision) + "\t" +
                    RealField(array[u64{n} + k], kSignalWidth, kSignalPrecision));
  return n;
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API u32 CoutSArr(u32 n, const real* array, u32 flags, u64 file) {
  return GuardMemory(0u, [&] { return PrintSignal<wchar>(n, array, flags, file); });
}

extern "C" QUOR_API u32 CoutSArrA(u32 n, const real* array, u32 flags, u64 file) {
  return GuardMemory(0u, [&] { return PrintSignal<char>(n, array, flags, file); });
}
