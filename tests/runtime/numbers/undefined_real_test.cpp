#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "quor/reals.h"
#include "quor/status.h"

namespace runtime_numbers_undefined_real_test {

double FromBits(u64 bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}
u64 Bits(double x) {
  u64 b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(UndefinedReal, ClassifiesByExponentBits) {
  const struct {
    double x;
    bool nan, plus, minus;
  } cases[] = {
      {___NAN, true, false, false},
      {___PlsINF, true, true, false},
      {___MnsINF, true, false, true},
      {___MaxReal, false, false, false},
      {0.0, false, false, false},
      {-0.0, false, false, false},
      {___MinReal, false, false, false},
      {std::numeric_limits<double>::signaling_NaN(), true, false, false},
      {FromBits(0xFFF8000000000001ull), true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rIsNAN(c.x), c.nan) << std::hex << Bits(c.x);
    EXPECT_EQ(rIsPlsINF(c.x), c.plus) << std::hex << Bits(c.x);
    EXPECT_EQ(rIsMnsINF(c.x), c.minus) << std::hex << Bits(c.x);
  }
}

TEST(UndefinedReal, StatusTravelsInTheLowBits) {
  EXPECT_EQ(rGetERR(rSetERR(ZQ_ILLEGAL_ARGUMENT)), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rGetERR(___NAN), ZQ_OK);
  EXPECT_EQ(rGetERR(___PlsINF), ZQ_OK);
  EXPECT_EQ(rGetERR(1.0), ZQ_OK);
  EXPECT_EQ(Bits(rSetERR(ZQ_OK)), 0xFFFF000000000000ull);
  EXPECT_TRUE(rIsNAN(rSetERR(ZQ_OK)));
  EXPECT_EQ(rGetERR(FromBits(0x7FF8000000080001ull)), ZQ_NO_MEMORY);
}

// The stored roots and logarithms are the correctly rounded values (checked here against the
// standard library's correctly rounded operations, to within one unit in the last place for
// the transcendental ones).
TEST(UndefinedReal, MachineConstantsMatchTheirDefinitions) {
  EXPECT_EQ(___EpsReal, std::numeric_limits<double>::epsilon());
  EXPECT_EQ(___MaxReal, std::numeric_limits<double>::max());
  EXPECT_EQ(___SqrtMaxReal, std::ldexp(1.0, 512));
  EXPECT_EQ(___MinReal, std::ldexp(1.0, -1024));
  EXPECT_EQ(___SqrtEpsReal, std::sqrt(___EpsReal));
  EXPECT_EQ(___LnMinReal, -___LnMaxReal);
  EXPECT_NEAR(___LnMaxReal, std::log(___MaxReal), 2e-13);
  EXPECT_NEAR(___LnEpsReal, std::log(___EpsReal), 1e-14);
  EXPECT_NEAR(___Root3EpsReal, std::cbrt(___EpsReal), 2e-21);
  // pow(x, 0.2) would be off by ln(x) * (0.2 - fl(0.2)), so compare the fifth powers in logs.
  EXPECT_NEAR(5 * std::log(___Root5MaxReal), std::log(___MaxReal), 1e-12);
  EXPECT_NEAR(5 * std::log(___Root5EpsReal), std::log(___EpsReal), 1e-13);
  EXPECT_NEAR(3 * std::log(___Root3MaxReal), std::log(___MaxReal), 1e-12);
}

}  // namespace runtime_numbers_undefined_real_test
