// The undefined real, the infinities and the machine constants, defined by their bit patterns
// so that a client sees the exact values without any start-up code.
#include <cstring>

#include "quor/reals.h"

namespace {

constexpr u64 kExponentMask = 0x7FF0000000000000ull;
constexpr u64 kErrorHigh = 0xFFFF000000000000ull;

u64 Bits(real x) {
  u64 b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

real Real(u64 bits) {
  real x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

// Hexadecimal literals give the exact bits; the comments show the patterns.
#define QUOR_REAL_CONSTANT(name, value) extern "C" QUOR_API const real name = value

QUOR_REAL_CONSTANT(___NAN, __builtin_nan(""));                // 0x7FF8000000000000
QUOR_REAL_CONSTANT(___PlsINF, __builtin_inf());               // 0x7FF0000000000000
QUOR_REAL_CONSTANT(___MnsINF, -__builtin_inf());              // 0xFFF0000000000000
QUOR_REAL_CONSTANT(___MaxReal, 0x1.fffffffffffffp+1023);      // 0x7FEFFFFFFFFFFFFF
QUOR_REAL_CONSTANT(___SqrtMaxReal, 0x1p+512);                 // 0x5FF0000000000000
QUOR_REAL_CONSTANT(___Root3MaxReal, 0x1.428a2f98d728bp+341);  // 0x554428A2F98D728B
QUOR_REAL_CONSTANT(___Root4MaxReal, 0x1p+256);                // 0x4FF0000000000000
QUOR_REAL_CONSTANT(___Root5MaxReal, 0x1.bdb8cdadbe120p+204);  // 0x4CBBDB8CDADBE120
QUOR_REAL_CONSTANT(___LnMaxReal, 0x1.62e42fefa39efp+9);       // 0x40862E42FEFA39EF
QUOR_REAL_CONSTANT(___MinReal, 0x0.4p-1022);                  // 0x0004000000000000
QUOR_REAL_CONSTANT(___SqrtMinReal, 0x1p-512);                 // 0x1FF0000000000000
QUOR_REAL_CONSTANT(___LnMinReal, -0x1.62e42fefa39efp+9);      // 0xC0862E42FEFA39EF
QUOR_REAL_CONSTANT(___MinRegularReal, 0x1p-972);              // 0x0330000000000000
QUOR_REAL_CONSTANT(___EpsReal, 0x1p-52);                      // 0x3CB0000000000000
QUOR_REAL_CONSTANT(___2EpsReal, 0x1p-51);                     // 0x3CC0000000000000
QUOR_REAL_CONSTANT(___5EpsReal, 0x1.4p-50);                   // 0x3CD4000000000000
QUOR_REAL_CONSTANT(___SqrtEpsReal, 0x1p-26);                  // 0x3E50000000000000
QUOR_REAL_CONSTANT(___Root3EpsReal, 0x1.965fea53d6e3dp-18);   // 0x3ED965FEA53D6E3D
QUOR_REAL_CONSTANT(___Root4EpsReal, 0x1p-13);                 // 0x3F20000000000000
QUOR_REAL_CONSTANT(___Root5EpsReal, 0x1.8406003b2ae5cp-11);   // 0x3F48406003B2AE5C
QUOR_REAL_CONSTANT(___LnEpsReal, -0x1.205966f2b4f12p+5);      // 0xC04205966F2B4F12

extern "C" QUOR_API bool rIsNAN(real x) { return (Bits(x) & kExponentMask) == kExponentMask; }

extern "C" QUOR_API bool rIsPlsINF(real x) { return Bits(x) == 0x7FF0000000000000ull; }

extern "C" QUOR_API bool rIsMnsINF(real x) { return Bits(x) == 0xFFF0000000000000ull; }

extern "C" QUOR_API real rSetERR(u32 code) { return Real(kErrorHigh | code); }

extern "C" QUOR_API u32 rGetERR(real x) {
  return rIsNAN(x) ? static_cast<u32>(Bits(x) & 0xFFFFFFFFull) : 0u;
}
