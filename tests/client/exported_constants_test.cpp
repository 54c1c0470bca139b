// A program linked to libQuor64.so sees the exported constants with their exact bits, without
// calling anything first.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "quor/complex.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/status.h"

namespace client_exported_constants_test {

// Comparing bits rather than values lets a NaN match itself and tells 0 from -0, which == cannot
// do.
u64 Bits(double x) {
  u64 b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(ExportedConstants, HaveTheirBitPatterns) {
  struct Row {
    // A reference ties the row to the constant itself, so its value is read when the loop compares
    // it.
    const double& value;
    u64 bits;
  };
  // The epsilon rows can be checked by hand: 0x3CB is an exponent field of 971, and 971 - 1023 =
  // -52, so ___EpsReal is 2^-52. ___5EpsReal has the field 0x3CD and the fraction 0x4, giving 1.25
  // * 2^-50 = 5 * 2^-52.
  const Row rows[] = {
      {___NAN, 0x7FF8000000000000ull},
      {___PlsINF, 0x7FF0000000000000ull},
      {___MnsINF, 0xFFF0000000000000ull},
      {___MaxReal, 0x7FEFFFFFFFFFFFFFull},
      {___SqrtMaxReal, 0x5FF0000000000000ull},
      {___Root3MaxReal, 0x554428A2F98D728Bull},
      {___Root4MaxReal, 0x4FF0000000000000ull},
      {___Root5MaxReal, 0x4CBBDB8CDADBE120ull},
      {___LnMaxReal, 0x40862E42FEFA39EFull},
      {___MinReal, 0x0004000000000000ull},
      {___SqrtMinReal, 0x1FF0000000000000ull},
      {___LnMinReal, 0xC0862E42FEFA39EFull},
      {___MinRegularReal, 0x0330000000000000ull},
      {___EpsReal, 0x3CB0000000000000ull},
      {___2EpsReal, 0x3CC0000000000000ull},
      {___5EpsReal, 0x3CD4000000000000ull},
      {___SqrtEpsReal, 0x3E50000000000000ull},
      {___Root3EpsReal, 0x3ED965FEA53D6E3Dull},
      {___Root4EpsReal, 0x3F20000000000000ull},
      {___Root5EpsReal, 0x3F48406003B2AE5Cull},
      {___LnEpsReal, 0xC04205966F2B4F12ull},
  };
  for (const Row& r : rows) EXPECT_EQ(Bits(r.value), r.bits) << std::hex << r.bits;
}

// The complex constants, both parts bit for bit: UndefinedComplex carries ___NAN's pattern.
TEST(ExportedConstants, ComplexConstantsHaveTheirBitPatterns) {
  struct Row {
    const Complex& value;
    u64 re, im;
  };
  const Row rows[] = {
      {ComplexZero, 0, 0},
      {ComplexOne, 0x3FF0000000000000ull, 0},
      {ComplexTwo, 0x4000000000000000ull, 0},
      {ComplexI, 0, 0x3FF0000000000000ull},
      {UndefinedComplex, 0x7FF8000000000000ull, 0x7FF8000000000000ull},
      {ComplexMinusOne, 0xBFF0000000000000ull, 0},
      {ComplexMinusI, 0, 0xBFF0000000000000ull},
  };
  // Each part is compared by itself, so a wrong sign on a zero fails too: ComplexMinusOne must
  // have +0 as its imaginary part.
  for (const Row& r : rows) {
    EXPECT_EQ(Bits(r.value.re), r.re) << std::hex << r.re;
    EXPECT_EQ(Bits(r.value.im), r.im) << std::hex << r.im;
  }
  void* lib = dlopen(QUOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // The lookup by name asks the library for its own object, besides the one the linker bound for
  // the table above.
  const auto* undefined = static_cast<const Complex*>(dlsym(lib, "UndefinedComplex"));
  ASSERT_NE(undefined, nullptr);
  EXPECT_EQ(Bits(undefined->im), 0x7FF8000000000000ull);
  // The looked-up pointer leads into the library, so closing comes after the last read through it.
  dlclose(lib);
}

// The same values, looked up by name as a program loading the library at run time would.
TEST(ExportedConstants, ReadByNameThroughDlsym) {
  void* lib = dlopen(QUOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const auto* nan = static_cast<const double*>(dlsym(lib, "___NAN"));
  const auto* eps = static_cast<const double*>(dlsym(lib, "___EpsReal"));
  // dlsym answers null for a name that is not exported, so both pointers are checked before they
  // are read.
  ASSERT_NE(nan, nullptr);
  ASSERT_NE(eps, nullptr);
  // A NaN is unequal even to itself and needs the bit comparison; the epsilon is an ordinary
  // number and can use ==.
  EXPECT_EQ(Bits(*nan), 0x7FF8000000000000ull);
  EXPECT_EQ(*eps, 0x1p-52);
  dlclose(lib);
}

TEST(ExportedConstants, ErrorCarriedInNaNRoundTrips) {
  // The codes reach from ZQ_OK to all 32 bits set, so a code that is cut short or sign-extended on
  // its way through the NaN would show. Even ZQ_OK must give a NaN.
  for (u32 code : std::initializer_list<u32>{ZQ_OK, ZQ_ALLOCATION_FAILURE, ZQ_ILLEGAL_ARGUMENT,
                                             ZQ_NO_MEMORY, 0xFFFFFFFFu}) {
    const double x = rSetERR(code);
    EXPECT_TRUE(rIsNAN(x));
    EXPECT_EQ(rGetERR(x), code);
  }
  EXPECT_STREQ(ZqErrorStringA(ZQ_NO_MEMORY), "Allocation failure");
}

TEST(ExportedConstants, ReleaseThroughAnAlias) {
  void* block = nullptr;
  ASSERT_EQ(MemDefaultAllocOrFree(0, &block), ZQ_OK);  // freeing null is harmless
  void* p = malloc(16);
  // The block comes from malloc, and the call takes the pointer's address so that it can set the
  // caller's pointer to null.
  RArrKill(&p);
  EXPECT_EQ(p, nullptr);
}

}  // namespace client_exported_constants_test
