// The elementary functions against the high-precision values of
// tests/fixtures/special/elementary.txt (gen_elementary.py, mpmath at 50 digits), each within
// max(1e-14, 4 eps kappa) relative of the exact value at its arguments. A row "<name>:out" holds
// the value a function stores through its out-parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "quor/special.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_elementary_reference_test {

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;
using Unary = real (*)(real);
using Binary = real (*)(real, real);
using WithOut = real (*)(real, real*);

Evaluate Of(Unary f) {
  return [f](const Args& a) { return f(a[0]); };
}
Evaluate Of(Binary f) {
  return [f](const Args& a) { return f(a[0], a[1]); };
}
// The result, or what the function stores through its out-parameter.
Evaluate Of(WithOut f, bool out) {
  return [f, out](const Args& a) {
    real stored = std::numeric_limits<double>::quiet_NaN();
    const real result = f(a[0], &stored);
    return out ? stored : result;
  };
}

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      // The C library's functions under the library's names.
      {"rSin", Of(rSin)},
      {"rCos", Of(rCos)},
      {"rTan", Of(rTan)},
      {"rAsin", Of(rAsin)},
      {"rAtan", Of(rAtan)},
      {"rAsinh", Of(rAsinh)},
      {"rAcosh", Of(rAcosh)},
      {"rAtanh", Of(rAtanh)},
      {"rSinh", Of(rSinh)},
      {"rTanh", Of(rTanh)},
      {"rCbrt", Of(rCbrt)},
      {"rSqrt", Of(rSqrt)},
      {"rLog1p", Of(rLog1p)},
      {"rExp2", Of(rExp2)},
      {"rLdexp", [](const Args& a) { return rLdexp(a[0], static_cast<i32>(a[1])); }},
      // Exponential and logarithm.
      {"rExp", Of(rExp)},
      {"rLog", Of(rLog)},
      {"rLog2", Of(rLog2)},
      {"rLog10", Of(rLog10)},
      {"rLogInBase", Of(rLogInBase)},
      {"rLogRatio", Of(rLogRatio)},
      {"rLogSym", Of(rLogSym)},
      {"rLogSym10", Of(rLogSym10)},
      {"rExpSym", Of(rExpSym)},
      {"rExpSym10", Of(rExpSym10)},
      {"rExpM1", Of(rExpM1)},
      {"rExpT1", Of(rExpT1)},
      {"rExpT2", Of(rExpT2)},
      {"rExpt", [](const Args& a) { return rExpt(a[0], static_cast<u64>(a[1])); }},
      {"rLogT1", Of(rLogT1)},
      {"rLogT2", Of(rLogT2)},
      {"rLogA", Of(rLogA)},
      // Powers and roots.
      {"rRoot", [](const Args& a) { return rRoot(a[0], static_cast<u64>(a[1])); }},
      {"rSqrtA", Of(rSqrtA)},
      {"rSqrtD", Of(rSqrtD)},
      {"rSqrtT1", Of(rSqrtT1)},
      {"rCbrtA", Of(rCbrtA)},
      {"rCbrtD", Of(rCbrtD)},
      {"rCbrtT1", Of(rCbrtT1)},
      {"rHypot", Of(rHypot)},
      {"rNorm2D", Of(rNorm2D)},
      {"rNorm3D", [](const Args& a) { return rNorm3D(a[0], a[1], a[2]); }},
      {"rSqrNorm2D", Of(rSqrNorm2D)},
      {"rSqrNorm3D", [](const Args& a) { return rSqrNorm3D(a[0], a[1], a[2]); }},
      // Circular functions and angles.
      {"rAcos", Of(rAcos)},
      {"rAcosXR", Of(rAcosXR)},
      {"rAcosXY", Of(rAcosXY)},
      {"rAsinXR", Of(rAsinXR)},
      {"rAsinXY", Of(rAsinXY)},
      {"rAtanXY", Of(rAtanXY)},
      {"rAcotanXY", Of(rAcotanXY)},
      {"rAzimuth", Of(rAzimuth)},
      {"rAtanD", Of(rAtanD)},
      {"rTanD", Of(rTanD)},
      {"rTanA", Of(rTanA)},
      {"rTanT1", Of(rTanT1)},
      {"rTanT3", Of(rTanT3)},
      {"rCosT2", Of(rCosT2)},
      {"rCosT1", Of(rCosT1)},
      {"rHsinc", Of(rHsinc)},
      {"rSec", Of(rSec)},
      {"rCosFromSin", Of(rCosFromSin)},
      {"rSinFromCos", Of(rSinFromCos)},
      {"rCosSinFromTan", Of(rCosSinFromTan, false)},
      {"rCosSinFromTan:out", Of(rCosSinFromTan, true)},
      {"rSinCosFromTan", Of(rSinCosFromTan, false)},
      {"rSinCosFromTan:out", Of(rSinCosFromTan, true)},
      {"rTan2XFromTanX", Of(rTan2XFromTanX)},
      {"rTanXFromTan2X", Of(rTanXFromTan2X)},
      {"rDegToRad", Of(rDegToRad)},
      {"rRadToDeg", Of(rRadToDeg)},
      // Hyperbolic functions.
      {"rCosh", Of(rCosh)},
      {"rSech", Of(rSech)},
      {"rCoshFromSinh", Of(rCoshFromSinh)},
      {"rSinhFromCosh", Of(rSinhFromCosh)},
      {"rTanhFromCosh", Of(rTanhFromCosh)},
      {"rTanhFromSinh", Of(rTanhFromSinh)},
      {"rCoshSinhFromTanh", Of(rCoshSinhFromTanh, false)},
      {"rCoshSinhFromTanh:out", Of(rCoshSinhFromTanh, true)},
      {"rSinhCoshFromTanh", Of(rSinhCoshFromTanh, false)},
      {"rSinhCoshFromTanh:out", Of(rSinhCoshFromTanh, true)},
      {"rCoshNRatio", [](const Args& a) { return rCoshNRatio(a[0], static_cast<i64>(a[1])); }},
      {"rSinhNRatio", [](const Args& a) { return rSinhNRatio(a[0], static_cast<i64>(a[1])); }},
  };
  return functions;
}

// rRoot raises |x| to the double nearest 1/n (pow(|x|, 1.0 / n)); that rounding (up to eps/2
// relative) reaches the result as eps |ln x| / (2n) relative, which the condition in x alone
// (1/n) does not cover.
double Tolerance(const ReferenceRow& row) {
  const double conditioned = ConditionedTolerance(row.condition);
  if (row.function != "rRoot") return conditioned;
  const double through_logarithm = 4 * std::numeric_limits<double>::epsilon() *
                                   std::fabs(std::log(std::fabs(row.arguments[0]))) /
                                   row.arguments[1];
  return std::max(conditioned, through_logarithm);
}

TEST(ElementaryReference, EveryCaseWithinItsConditionedTolerance) {
  ExpectEveryRowHolds(ReadReferenceTable("elementary.txt"), Functions(),
                      [](const ReferenceRow& row, const Evaluate& f) {
                        return AgreesWithReference(f(row.arguments), row, Tolerance(row));
                      });
}

// The edges the conventions fix, which every caller relies on.
TEST(ElementaryEdges, ExponentialAndHypotenuse) {
  EXPECT_TRUE(std::isnan(rExp(709.79)));
  EXPECT_EQ(rExp(-709.79), 0.0);
  EXPECT_EQ(rExp(0.0), 1.0);
  EXPECT_EQ(rHypot(3, 4), 5.0);
  EXPECT_EQ(rHypot(0, 0), 0.0);
  EXPECT_TRUE(std::isfinite(rHypot(1e300, 1e300)));
  EXPECT_TRUE(std::isnan(rSqrt(-1.0)));
}

}  // namespace math_special_elementary_elementary_reference_test
}  // namespace quor_test
