// The mathematical constants against their values from mpmath (50 digits, written here to 22
// significant digits): the compiler rounds each literal to the nearest double, which is what
// every constant must be.
#include "runtime/numbers/real_constants.h"

#include <gtest/gtest.h>

#include <iomanip>

namespace runtime_numbers_real_constants_test {

// Pairs a constant of the library with a literal written out independently. Both are held as real,
// so they are compared at the same precision, and the name serves only to tell in a failure
// message which row broke.
struct Constant {
  const char* name;
  real value;
  real reference;
};

// Being constexpr, the table also requires that each constant it lists can be evaluated at compile
// time. Derived constants such as kTwoOverPi have their own literal instead of an expression in
// kPi, because computing from an already rounded value can land on a neighbouring double. A
// reference needs at least 17 significant digits to pin down its double.
constexpr Constant kConstants[] = {
    {"kPi", quor::kPi, 3.141592653589793238463},
    {"kHalfPi", quor::kHalfPi, 1.570796326794896619231},
    {"kQuarterPi", quor::kQuarterPi, 0.7853981633974483096157},
    {"kTwoOverPi", quor::kTwoOverPi, 0.6366197723675813430755},
    {"kInversePi", quor::kInversePi, 0.3183098861837906715378},
    {"kTwoPi", quor::kTwoPi, 6.283185307179586476925},
    {"kPiSquaredOverThree", quor::kPiSquaredOverThree, 3.289868133696452872945},
    {"kPiSquaredOverEight", quor::kPiSquaredOverEight, 1.233700550136169827354},
    {"kLn2", quor::kLn2, 0.6931471805599453094172},
    {"kFourLn2", quor::kFourLn2, 2.772588722239781237669},
    {"kSqrtLnFour", quor::kSqrtLnFour, 1.177410022515474691012},
    {"kLn3", quor::kLn3, 1.098612288668109691395},
    {"kLog10Of2", quor::kLog10Of2, 0.3010299956639811952137},
    {"kInverseLn10", quor::kInverseLn10, 0.4342944819032518276511},
    {"kLn10", quor::kLn10, 2.302585092994045684018},
    {"kRadiansPerDegree", quor::kRadiansPerDegree, 0.01745329251994329576924},
    {"kDegreesPerRadian", quor::kDegreesPerRadian, 57.29577951308232087680},
    {"kLnPi", quor::kLnPi, 1.144729885849400174143},
    {"kLnTwoPi", quor::kLnTwoPi, 1.837877066409345483561},
    {"kLnSqrtTwoPi", quor::kLnSqrtTwoPi, 0.9189385332046727417803},
    {"kInverseSqrtTwoPi", quor::kInverseSqrtTwoPi, 0.3989422804014326779399},
    {"kSqrtTwoPi", quor::kSqrtTwoPi, 2.506628274631000502416},
    {"kSqrtTwoOverPi", quor::kSqrtTwoOverPi, 0.7978845608028653558799},
    {"kEulerGamma", quor::kEulerGamma, 0.5772156649015328606065},
    {"kInverseE", quor::kInverseE, 0.3678794411714423215955},
    {"kInverseSqrtPi", quor::kInverseSqrtPi, 0.5641895835477562869481},
    {"kTwoInverseSqrtPi", quor::kTwoInverseSqrtPi, 1.128379167095512573896},
    {"kFourInverseSqrtPi", quor::kFourInverseSqrtPi, 2.256758334191025147792},
    {"kHalfSqrtPi", quor::kHalfSqrtPi, 0.8862269254527580136491},
    {"kTwoSqrtPi", quor::kTwoSqrtPi, 3.544907701811032054596},
    {"kSqrt3", quor::kSqrt3, 1.732050807568877293527},
    {"kHalfSqrt3", quor::kHalfSqrt3, 0.8660254037844386467637},
    {"kSqrtTwo", quor::kSqrtTwo, 1.414213562373095048802},
    {"kSqrtHalf", quor::kSqrtHalf, 0.7071067811865475244008},
    {"kSqrtHalfPi", quor::kSqrtHalfPi, 1.253314137315500251208},
    {"kInverseSqrtTwelve", quor::kInverseSqrtTwelve, 0.2886751345948128822546},
};

// The comparison is exact, with no tolerance: near pi adjacent doubles lie about 4.4e-16 apart,
// and a constant that is off by one such step fails. EXPECT rather than ASSERT lets the loop go
// on, so one run names each wrong constant. Seventeen digits in the message are enough to make two
// neighbouring doubles print differently.
TEST(RealConstants, EachIsTheDoubleNearestToItsValue) {
  for (const Constant& c : kConstants)
    EXPECT_EQ(c.value, c.reference)
        << c.name << ": " << std::setprecision(17) << c.value << ", nearest " << c.reference;
}

}  // namespace runtime_numbers_real_constants_test
