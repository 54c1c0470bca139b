// The sine and cosine integrals Si and Ci.
//
// Up to x = 4 both are rational functions of x^2 (Si = x P/Q, Ci = gamma + ln x + x^2 N/D);
// beyond it they are formed from the auxiliary functions f and g, each a rational function of
// 1/x^2: Si = pi/2 - f cos x - g sin x and Ci = f sin x - g cos x. Si is odd; Ci of a negative
// argument is complex and has no real value.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_expint.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The rational forms hold up to this argument; the auxiliary functions beyond it.
constexpr real kRationalLimit = 4.0;

// Si(x) = x P(x^2) / Q(x^2) on [0, 4].
constexpr real kSineNumerator[8] = {1.0,
                                    -0.045439340981633,
                                    0.0011545722575101668,
                                    -1.4101853682133025e-05,
                                    9.432808094387131e-08,
                                    -3.5320197899716837e-10,
                                    7.08240282274876e-13,
                                    -6.053382120104225e-16};
constexpr real kSineDenominator[7] = {1.0,
                                      0.010116214573922557,
                                      4.9917511616975513e-05,
                                      1.556549863087456e-07,
                                      3.280675710557897e-10,
                                      4.504909757538658e-13,
                                      3.2110705119371216e-16};

// Ci(x) = gamma + ln x + x^2 N(x^2) / D(x^2) on (0, 4].
constexpr real kCosineNumerator[7] = {-0.25,
                                      0.007518515244388983,
                                      -0.0001275283422402677,
                                      1.052973638462392e-06,
                                      -4.68889508144848e-09,
                                      1.0648080289118924e-11,
                                      -9.937284888575855e-15};
constexpr real kCosineDenominator[8] = {1.0,
                                        0.011592605689110734,
                                        6.721268008142544e-05,
                                        2.5553327708612963e-07,
                                        6.970712957609589e-10,
                                        1.3853635277277863e-12,
                                        1.8910605471305976e-15,
                                        1.3975961673137686e-18};

// f(x) = (1/x) Fn(y) / Fd(y) and g(x) = y Gn(y) / Gd(y), y = 1/x^2, for x > 4.
constexpr real kAuxFNumerator[11] = {1.0,
                                     744.4370681619367,
                                     196396.37289514687,
                                     23775031.012543183,
                                     1430734038.2127464,
                                     43373623887.04325,
                                     640533830574.022,
                                     4209681805710.7695,
                                     10079518298036.857,
                                     4948166881999.52,
                                     -494701168645.41595};
constexpr real kAuxFDenominator[10] = {1.0,
                                       746.4370681619276,
                                       197865.24703158395,
                                       24153567.016512685,
                                       1474789521.9298546,
                                       45859511584.77658,
                                       708501308149.5154,
                                       5060844645934.751,
                                       14346854917158.102,
                                       11153549350991.426};
constexpr real kAuxGNumerator[11] = {1.0,
                                     813.5952011516862,
                                     235239.1816264782,
                                     31255757.079577874,
                                     2062975951.4676335,
                                     68305220542.3625,
                                     1090495284503.6278,
                                     7576645832578.344,
                                     18100448746466.457,
                                     6432916131430.495,
                                     -1365171376708.7168};
constexpr real kAuxGDenominator[10] = {1.0,
                                       819.5952011514515,
                                       240036.75283557878,
                                       32602666.164709084,
                                       2233555432.7809935,
                                       78746501734.183,
                                       1398667106964.1458,
                                       11716472337173.66,
                                       40183908730765.664,
                                       39965325788749.08};

struct Auxiliary {
  real f;
  real g;
};

// f and g for finite x > 4.
Auxiliary AuxiliaryFunctions(real x) {
  const real r = 1.0 / x;
  const real y = r * r;  // 1/x^2 without forming x^2, which overflows first
  return {r * Horner(kAuxFNumerator, y) / Horner(kAuxFDenominator, y),
          y * Horner(kAuxGNumerator, y) / Horner(kAuxGDenominator, y)};
}

}  // namespace

extern "C" QUOR_API real rSineIntegral(real x) {
  if (std::isnan(x)) return ___NAN;
  if (x < 0) return -rSineIntegral(-x);
  if (x <= kRationalLimit) {
    const real s = x * x;
    return x * Horner(kSineNumerator, s) / Horner(kSineDenominator, s);
  }
  if (x == ___PlsINF) return kHalfPi;
  const Auxiliary a = AuxiliaryFunctions(x);
  return kHalfPi - a.f * rCos(x) - a.g * rSin(x);
}

extern "C" QUOR_API real rCosineIntegral(real x) {
  if (!(x > 0)) return ___NAN;  // x <= 0 and a NaN
  if (x <= kRationalLimit) {
    const real s = x * x;
    // std::log keeps the subnormal arguments, which the library's logarithm refuses.
    return kEulerGamma + std::log(x) +
           s * Horner(kCosineNumerator, s) / Horner(kCosineDenominator, s);
  }
  if (x == ___PlsINF) return 0.0;
  const Auxiliary a = AuxiliaryFunctions(x);
  return a.f * rSin(x) - a.g * rCos(x);
}
