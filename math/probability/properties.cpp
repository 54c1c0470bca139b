// Property records of the distributions.
//
// Densities, quantiles and mass functions at the record's centres come from the distributions
// themselves; gamma-function ratios of large parameters go through logarithms (or the Stirling
// ratio of distribution_kernels.h), so that no field overflows where the value is a double.
#include <cmath>

#include "math/probability/distribution_kernels.h"
#include "quor/console.h"
#include "quor/probability_discrete.h"
#include "quor/probability_distributions.h"
#include "quor/probability_events.h"
#include "quor/probability_props.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_beta.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The full width at half maximum and the interquartile half width of the standard normal
// distribution, 2 sqrt(2 ln 2) and the quantile of 3/4.
constexpr real kNormalHalfHeightWidth = 2.3548200450309493;
constexpr real kNormalQuartile = 0.6744897501960817;
// 1/2 + ln(2 pi)/2 and ln(4 pi).
constexpr real kNormalEntropy = 1.4189385332046727;
constexpr real kCauchyEntropy = 2.5310242469692907;
// tan(pi/6) = 1/sqrt(3): the Cauchy inflection points.
constexpr real kCauchyInflex = 0.5773502691896257;

// The fields every continuous record of a distribution symmetric about `centre` shares.
void SetCentres(PdProps* r, real centre, real density) {
  r->Mode = r->Mean = r->Median = centre;
  r->ModeDensity = r->MeanDensity = r->MedianDensity = density;
}

void SetVariance(PdProps* r, real variance) {
  r->Variance = variance;
  r->StdDev = std::sqrt(variance);
}

// From this a up, psi(a + 1/2) - psi(a) comes from the asymptotic series of psi.
constexpr real kHalfStepAsymptoticFrom = 50;
// B_2n/(2n) for n = 1 ... 4: psi(x) ~ ln x - 1/(2x) - sum of these over x^2n. At a = 50 the
// first term left out is below 1e-23.
constexpr real kDigammaTerms[4] = {1.0 / 12, -1.0 / 120, 1.0 / 252, -1.0 / 240};

// psi(a + 1/2) - psi(a), about 1/(2a). Two digamma values near ln a would leave it the absolute
// accuracy of ln a (none of its digits from a = 1e16 on); from kHalfStepAsymptoticFrom up it is
// ln(1 + 1/(2a)) + 1/(2a (2a + 1)) - sum_n B_2n/(2n) ((a + 1/2)^-2n - a^-2n), every term formed
// directly.
real DigammaHalfStep(real a) {
  if (a < kHalfStepAsymptoticFrom) return rPsi0(a + 0.5) - rPsi0(a);
  const real upper = 1.0 / ((a + 0.5) * (a + 0.5));
  const real lower = 1.0 / (a * a);
  real upper_power = 1;
  real lower_power = 1;
  real sum = 0;
  for (const real term : kDigammaTerms) {
    upper_power *= upper;
    lower_power *= lower;
    sum += term * (upper_power - lower_power);
  }
  return std::log1p(0.5 / a) + 1.0 / (2 * a * (2 * a + 1)) - sum;
}

}  // namespace

extern "C" QUOR_API void pDPropsErase(PdProps* props) {
  props->Flags = PD_PROPS_ERASED;
  real* fields[] = {
      &props->SupportLow,  &props->SupportHigh, &props->Mode,       &props->ModeDensity,
      &props->Mean,        &props->MeanDensity, &props->Median,     &props->MedianDensity,
      &props->StdDev,      &props->Variance,    &props->MeanAbsDev, &props->HalfHeightWidth,
      &props->LowerInflex, &props->UpperInflex, &props->NhciWidth,  &props->NhciCenter,
      &props->Skewness,    &props->ExKurtosis,  &props->Entropy};
  for (real* field : fields) *field = ___NAN;
}

extern "C" QUOR_API void pPropsUniform(real c, real w, PdProps* r) {
  pDPropsErase(r);
  if (!(w > 0)) return;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = c - w / 2;
  r->SupportHigh = c + w / 2;
  SetCentres(r, c, 1.0 / w);
  r->Variance = w * w / 12;
  r->StdDev = kInverseSqrtTwelve * w;
  r->MeanAbsDev = w / 4;
  r->HalfHeightWidth = w;
  r->LowerInflex = r->SupportLow;
  r->UpperInflex = r->SupportHigh;
  r->NhciWidth = w / 2;
  r->NhciCenter = c;
  r->Skewness = 0;
  r->ExKurtosis = -1.2;
  r->Entropy = std::log(r->SupportHigh - r->SupportLow);
}

extern "C" QUOR_API void pPropsNormal(real mu, real s, PdProps* r) {
  pDPropsErase(r);
  if (!(s > 0)) return;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = ___MnsINF;
  r->SupportHigh = ___PlsINF;
  SetCentres(r, mu, kInverseSqrtTwoPi / s);
  r->Variance = s * s;
  r->StdDev = s;
  r->MeanAbsDev = kSqrtTwoOverPi * s;
  r->HalfHeightWidth = kNormalHalfHeightWidth * s;
  r->LowerInflex = mu - s;
  r->UpperInflex = mu + s;
  r->NhciWidth = 2 * kNormalQuartile * s;
  r->NhciCenter = mu;
  r->Skewness = 0;
  r->ExKurtosis = 0;
  r->Entropy = kNormalEntropy + std::log(s);
}

extern "C" QUOR_API void pPropsCauchy(real x0, real g, PdProps* r) {
  pDPropsErase(r);
  if (!(g > 0)) return;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = ___MnsINF;
  r->SupportHigh = ___PlsINF;
  r->Mode = r->Median = x0;
  r->ModeDensity = r->MedianDensity = kInversePi / g;
  r->Variance = r->StdDev = r->MeanAbsDev = ___PlsINF;
  r->HalfHeightWidth = 2 * g;
  r->LowerInflex = x0 - kCauchyInflex * g;
  r->UpperInflex = x0 + kCauchyInflex * g;
  r->NhciWidth = 2 * g;
  r->NhciCenter = x0;
  r->Entropy = std::log(g) + kCauchyEntropy;
}

// The density falls convexly from its maximum at 0: it has no inflection point.
extern "C" QUOR_API void pPropsExponential(real l, PdProps* r) {
  pDPropsErase(r);
  if (!(l > 0)) return;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = 0;
  r->SupportHigh = ___PlsINF;
  r->Mode = 0;
  r->ModeDensity = l;
  r->Mean = 1.0 / l;
  r->MeanDensity = kInverseE * l;
  r->Median = kLn2 / l;
  r->MedianDensity = l / 2;
  r->Variance = r->Mean * r->Mean;
  r->StdDev = r->Mean;
  r->MeanAbsDev = 2 * kInverseE / l;  // E|X - 1/l| = 2/(e l)
  r->HalfHeightWidth = r->Median;
  r->NhciWidth = r->Median;
  r->NhciCenter = r->Median / 2;
  r->Skewness = 2;
  r->ExKurtosis = 6;
  r->Entropy = 1.0 - std::log(l);
}

extern "C" QUOR_API void pPropsChiSquare(u64 n, PdProps* r) {
  pDPropsErase(r);
  if (n == 0) return;
  const real k = static_cast<real>(n);
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = 0;
  r->SupportHigh = ___PlsINF;
  r->Mode = n > 2 ? k - 2 : 0.0;
  r->ModeDensity = pDfChiSquare(r->Mode, n);
  r->Mean = k;
  r->MeanDensity = pDfChiSquare(k, n);
  const real wilson_hilferty = 1.0 - 2.0 / (9.0 * k);
  r->Median = k * wilson_hilferty * wilson_hilferty * wilson_hilferty;
  r->MedianDensity = pDfChiSquare(r->Median, n);
  SetVariance(r, 2 * k);
  r->Skewness = std::sqrt(8.0 / k);
  r->ExKurtosis = 12.0 / k;
  r->Entropy = k / 2 + kLn2 + rGammaLn(k / 2) + (1.0 - k / 2) * rPsi0(k / 2);
}

extern "C" QUOR_API void pPropsStudent(real nu, real mu, real s, PdProps* r) {
  pDPropsErase(r);
  if (!(nu > 0) || !(s > 0)) return;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = ___MnsINF;
  r->SupportHigh = ___PlsINF;
  r->Mode = r->Median = mu;
  r->ModeDensity = r->MedianDensity = pDfStudent(mu, nu, mu, s);
  if (nu > 1) {
    r->Mean = mu;
    r->MeanDensity = r->ModeDensity;
    // 2 Gamma((nu + 1)/2)/Gamma(nu/2) sqrt(nu/pi) s/(nu - 1), the gamma ratio being
    // sqrt(nu/2) GammaHalfRatio(nu/2): sqrt(2/pi) s GammaHalfRatio(nu/2) nu/(nu - 1), with no
    // product of nu and s that could overflow.
    r->MeanAbsDev = kSqrtTwoOverPi * s * GammaHalfRatio(nu / 2) * (nu / (nu - 1));
  }
  if (nu > 2) SetVariance(r, s * s * (nu / (nu - 2)));
  r->HalfHeightWidth = 2 * s * std::sqrt(nu * std::expm1(kLn2 * 2 / (nu + 1)));
  const real inflex = s * std::sqrt(nu / (nu + 2));
  r->LowerInflex = mu - inflex;
  r->UpperInflex = mu + inflex;
  r->NhciWidth = 2 * (pQfStudent(0.75, nu, mu, s) - mu);
  r->NhciCenter = mu;
  if (nu > 3) r->Skewness = 0;
  if (nu > 4) r->ExKurtosis = 6 / (nu - 4);
  // ln(sqrt(nu) B(nu/2, 1/2)) = ln sqrt(2 pi) - ln GammaHalfRatio(nu/2): the large logarithms of
  // the beta function cancel analytically, not in rounded sums.
  r->Entropy = (nu + 1) / 2 * DigammaHalfStep(nu / 2) + kLnSqrtTwoPi -
               std::log(GammaHalfRatio(nu / 2)) + std::log(s);
}

extern "C" QUOR_API void pPropsBeta(real a, real b, PdProps* r) {
  pDPropsErase(r);
  if (!(a > 0) || !(b > 0)) return;
  const real sum = a + b;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = 0;
  r->SupportHigh = 1;
  if (a > 1 && b > 1) {
    r->Mode = (a - 1) / (sum - 2);
    r->ModeDensity = pDfBeta(r->Mode, a, b);
  }
  r->Mean = a / sum;
  r->MeanDensity = pDfBeta(r->Mean, a, b);
  r->Median = pQfBeta(0.5, a, b);
  r->MedianDensity = pDfBeta(r->Median, a, b);
  SetVariance(r, a * b / (sum * sum * (sum + 1)));
  // 2 a^a b^b / (B(a, b) (a + b)^(a + b + 1)), in logarithms.
  r->MeanAbsDev =
      2 * std::exp(a * std::log(a) + b * std::log(b) - rBetaLn(a, b) - (sum + 1) * std::log(sum));
  const real d = std::sqrt((a - 1) * (b - 1) / (sum - 3)) / (sum - 2);
  if (std::isfinite(d)) {
    if (a > 2 && b > 1) r->LowerInflex = r->Mode - d;
    if (b > 2 && a > 1) r->UpperInflex = r->Mode + d;
  }
  r->Skewness = 2 * (b - a) * std::sqrt(sum + 1) / ((sum + 2) * std::sqrt(a * b));
  r->ExKurtosis =
      6 * ((a - b) * (a - b) * (sum + 1) - a * b * (sum + 2)) / (a * b * (sum + 2) * (sum + 3));
  r->Entropy = rBetaLn(a, b) - (a - 1) * rPsi0(a) - (b - 1) * rPsi0(b) + (sum - 2) * rPsi0(sum);
}

extern "C" QUOR_API void pPropsFisherSnedecor(real d1, real d2, PdProps* r) {
  pDPropsErase(r);
  if (!(d1 > 0) || !(d2 > 0)) return;
  r->Flags = PD_PROPS_CONTINUOUS;
  r->SupportLow = 0;
  r->SupportHigh = ___PlsINF;
  if (!rIsDifferentRel(d1, 2.0, ___5EpsReal)) {
    r->Mode = 0;
    r->ModeDensity = 1;
  } else if (d1 > 2) {
    r->Mode = ((d1 - 2) / d1) * (d2 / (d2 + 2));
    r->ModeDensity = pDfFisherSnedecor(r->Mode, d1, d2);
  }
  if (d2 > 2) {
    r->Mean = d2 / (d2 - 2);
    r->MeanDensity = pDfFisherSnedecor(r->Mean, d1, d2);
  }
  r->Median = pQfFisherSnedecor(0.5, d1, d2);
  r->MedianDensity = pDfFisherSnedecor(r->Median, d1, d2);
  if (d2 > 4) {
    const real ratio = d2 / (d2 - 2);
    SetVariance(r, 2 * ratio * ratio * (d1 + d2 - 2) / (d1 * (d2 - 4)));
  }
  if (d1 > 2) {
    const real t = std::sqrt(2 * (d1 + d2) * (d1 - 2) / (d2 + 4)) / (d2 + 2);
    const real m = (d1 - 2) / (d2 + 2);
    r->LowerInflex = (d2 / d1) * (m - t);
    r->UpperInflex = (d2 / d1) * (m + t);
  }
  if (d2 > 6) {
    r->Skewness = ((2 * d1 + d2 - 2) / (d2 - 6)) * std::sqrt(8 * (d2 - 4) / (d1 * (d1 + d2 - 2)));
  }
  if (d2 > 8) {
    r->ExKurtosis = 12 * (d1 * (5 * d2 - 22) * (d1 + d2 - 2) + (d2 - 4) * (d2 - 2) * (d2 - 2)) /
                    (d1 * (d2 - 6) * (d2 - 8) * (d1 + d2 - 2));
  }
  // ln B(d1/2, d2/2) + ln(d2/d1) + (1 - d1/2) psi(d1/2) - (1 + d2/2) psi(d2/2)
  //   + ((d1 + d2)/2) psi((d1 + d2)/2)
  const real a = d1 / 2;
  const real b = d2 / 2;
  r->Entropy = rBetaLn(a, b) + std::log(d2 / d1) + (1 - a) * rPsi0(a) - (1 + b) * rPsi0(b) +
               (a + b) * rPsi0(a + b);
}

extern "C" QUOR_API void pPropsBernoulli(real p, PdProps* r) {
  pDPropsErase(r);
  if (!IsProbability(p)) return;
  const real q = 1.0 - p;
  r->Flags = PD_PROPS_DISCRETE;
  r->SupportLow = 0;
  r->SupportHigh = 1;
  r->Mode = r->Mean = r->Median = p;
  // The mass interpolated linearly between k = 0 and k = 1, at p.
  r->ModeDensity = r->MeanDensity = r->MedianDensity = pSymBilinearForm(p, p);
  SetVariance(r, p * q);
  r->MeanAbsDev = 2 * p * q;
  r->HalfHeightWidth = 0.5;
  r->LowerInflex = 0;
  r->UpperInflex = 1;
  r->NhciWidth = 0;
  r->NhciCenter = p < 0.5 ? 0.0 : 1.0;
  r->Skewness = (q - p) / std::sqrt(p * q);
  r->ExKurtosis = (1 - 6 * p * q) / (p * q);
  r->Entropy = -p * std::log(p) - q * std::log(q);
}

extern "C" QUOR_API void pPropsPoisson(real l, PdProps* r) {
  pDPropsErase(r);
  if (!(l > 0)) return;
  const real root = std::sqrt(l);
  r->Flags = PD_PROPS_DISCRETE;
  r->SupportLow = 0;
  r->SupportHigh = ___PlsINF;
  r->Mode = r->Mean = l;
  r->ModeDensity = r->MeanDensity = pMfContPoisson(l, l);
  r->Median = rFloor((l * (3 * l + 1) - 0.06) / (3 * l));
  r->MedianDensity = pMfContPoisson(r->Median, l);
  SetVariance(r, l);
  // E|X - l| = 2 e^-l l^(m + 1)/m! with m = floor(l), that is 2 (m + 1) P(X = m + 1).
  const real m = rFloor(l);
  r->MeanAbsDev = 2 * (m + 1) * pMfContPoisson(m + 1, l);
  r->HalfHeightWidth = kNormalHalfHeightWidth * root;
  r->LowerInflex = l >= 1 ? l - root : 0.0;
  r->UpperInflex = l + root;
  r->NhciWidth = 2 * kNormalQuartile * root;
  r->NhciCenter = l;
  r->Skewness = 1 / root;
  r->ExKurtosis = 1 / l;
}

namespace {

// The prefixes of the printed fields, in record order, for either width of text.
#define QUOR_PD_PROPS_LABELS(P)                                                                  \
  {                                                                                              \
    P##"\n Flags = ", P##"\n SupportLow = ", P##"\n SupportHigh = ", P##"\n Mode = ",            \
        P##"\n ModeDensity = ", P##"\n Mean = ", P##"\n MeanDensity = ", P##"\n Median = ",      \
        P##"\n MedianDensity = ", P##"\n StdDev = ", P##"\n Variance = ", P##"\n MeanAbsDev = ", \
        P##"\n HalfHeightWidth = ", P##"\n LowerInflex = ", P##"\n UpperInflex = ",              \
        P##"\n NhciWidth = ", P##"\n NhciCenter = ", P##"\n Skewness = ", P##"\n ExKurtosis = ", \
        P##"\n Entropy = "                                                                       \
  }

constexpr int kFieldCount = 20;

// The values in record order, Flags as the real of its unsigned value.
void FieldValues(const PdProps* r, real (&values)[kFieldCount]) {
  const real list[kFieldCount] = {static_cast<real>(r->Flags),
                                  r->SupportLow,
                                  r->SupportHigh,
                                  r->Mode,
                                  r->ModeDensity,
                                  r->Mean,
                                  r->MeanDensity,
                                  r->Median,
                                  r->MedianDensity,
                                  r->StdDev,
                                  r->Variance,
                                  r->MeanAbsDev,
                                  r->HalfHeightWidth,
                                  r->LowerInflex,
                                  r->UpperInflex,
                                  r->NhciWidth,
                                  r->NhciCenter,
                                  r->Skewness,
                                  r->ExKurtosis,
                                  r->Entropy};
  for (int i = 0; i < kFieldCount; ++i) values[i] = list[i];
}

constexpr u32 kAllDigits = 0;
constexpr u32 kDecimal = 10;

}  // namespace

extern "C" QUOR_API void CoutPdProps(const wchar* title, const PdProps* props) {
  static const wchar* const kLabels[kFieldCount] = QUOR_PD_PROPS_LABELS(u);
  real values[kFieldCount];
  FieldValues(props, values);
  Cout(title);
  for (int i = 0; i < kFieldCount; ++i)
    CoutReal(kLabels[i], values[i], nullptr, kAllDigits, kDecimal);
}

extern "C" QUOR_API void CoutPdPropsA(const char* title, const PdProps* props) {
  static const char* const kLabels[kFieldCount] = QUOR_PD_PROPS_LABELS();
  real values[kFieldCount];
  FieldValues(props, values);
  CoutA(title);
  for (int i = 0; i < kFieldCount; ++i)
    CoutRealA(kLabels[i], values[i], nullptr, kAllDigits, kDecimal);
}
