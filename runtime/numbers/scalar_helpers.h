// Guards for converting reals to integers without undefined behaviour; shared by the rounding
// helpers and the number readers.
#ifndef QUOR_RUNTIME_NUMBERS_SCALAR_HELPERS_H
#define QUOR_RUNTIME_NUMBERS_SCALAR_HELPERS_H

#include "quor/scalars.h"
#include "quor/types.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

constexpr i64 kI64Undefined = QUOR_I64_UNDEFINED;
constexpr real kTwoPow63 = 0x1p63;
constexpr real kTwoPow64 = 0x1p64;

// True when x converts to i64 (a NaN and |x| >= 2^63 do not; -2^63 is the marker itself).
inline bool FitsI64(real x) { return x > -kTwoPow63 && x < kTwoPow63; }
// True when x converts to u64.
inline bool FitsU64(real x) { return x > -1.0 && x < kTwoPow64; }

}  // namespace quor

#endif
