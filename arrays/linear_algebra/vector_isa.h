// The vector instructions of the numeric kernels that are compiled twice: for plain x86-64
// (SSE2, what the library is built for) and for AVX2, chosen at run time. Both compilations
// perform the same operations on every item in the same order and neither contracts a product
// and a sum, so they give the same bits; AVX2 only does four items per instruction where SSE2
// does two.
#ifndef QUOR_ARRAYS_LINEAR_ALGEBRA_VECTOR_ISA_H
#define QUOR_ARRAYS_LINEAR_ALGEBRA_VECTOR_ISA_H

#include <cstring>

#include "quor/types.h"

namespace quor {

enum class VectorIsa { kBaseline, kAvx2 };

// AVX2 when the processor and the system support it, otherwise the baseline; asked once.
inline VectorIsa ProcessorVectorIsa() {
  static const VectorIsa isa = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? VectorIsa::kAvx2 : VectorIsa::kBaseline;
  }();
  return isa;
}

// Vectors of four and of two doubles: one AVX2 register or two SSE2 registers, one SSE2
// register. The helpers that take or return them are always inlined into a kernel of one
// compilation, so no call passes them across the two, and GCC's note on the passing convention
// of such values (-Wpsabi) does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef real Lanes4 __attribute__((vector_size(4 * sizeof(real))));
typedef real Lanes2 __attribute__((vector_size(2 * sizeof(real))));

template <class V>
constexpr u64 kLanes = sizeof(V) / sizeof(real);

// Loads and stores of any alignment.
template <class V>
inline V Load(const real* p) __attribute__((always_inline));
template <class V>
inline V Load(const real* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
inline void Store(real* p, const V& v) __attribute__((always_inline));
template <class V>
inline void Store(real* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}
#pragma GCC diagnostic pop

}  // namespace quor

#endif
