// Property records of ten distributions: support, mode, mean and median with the density at
// each, spread, inflection points of the density, the narrowest interval holding half of the
// probability, shape coefficients and entropy. Each pProps... function erases the record, tests
// its parameters (a scale, width, rate, shape or number of degrees of freedom that is not
// positive, or a probability outside [0, 1], leaves it erased) and fills the fields the
// distribution defines; a field it does not define, or whose condition on the parameters is not
// met (a mean for nu <= 1), stays ___NAN. Infinite moments are ___PlsINF.
//
// The Poisson record extends the mass function to real arguments (pMfContPoisson); its half
// height width and the width of its half-probability interval are those of the normal
// distribution of the same mean and variance, 2 sqrt(2 ln 2 l) and 2 (0.6745) sqrt(l).
#ifndef QUOR_PROBABILITY_PROPS_H
#define QUOR_PROBABILITY_PROPS_H

#include <stddef.h>

#include "quor/types.h"

// PD_PROPS_FLAGS: what a record holds.
#define PD_PROPS_CONTINUOUS 0u
#define PD_PROPS_DISCRETE 1u
#define PD_PROPS_ERASED 0xFFFFFF00u

typedef struct PdProps {
  u32 Flags;  // PD_PROPS_CONTINUOUS, PD_PROPS_DISCRETE or PD_PROPS_ERASED
  real SupportLow;
  real SupportHigh;
  real Mode;
  real ModeDensity;  // the mass for the discrete distributions
  real Mean;
  real MeanDensity;
  real Median;
  real MedianDensity;
  real StdDev;
  real Variance;
  real MeanAbsDev;
  real HalfHeightWidth;  // full width of the density at half its maximum
  real LowerInflex;
  real UpperInflex;
  real NhciWidth;  // the narrowest interval holding half of the probability
  real NhciCenter;
  real Skewness;
  real ExKurtosis;
  real Entropy;  // differential entropy in nats (Shannon entropy for Bernoulli)
} PdProps;

static_assert(sizeof(PdProps) == 160 && offsetof(PdProps, SupportLow) == 8 &&
                  offsetof(PdProps, Entropy) == 152,
              "PdProps is a u32 and nineteen doubles");

QUOR_BEGIN_C
// Flags PD_PROPS_ERASED and every value ___NAN.
QUOR_API void pDPropsErase(PdProps* props);

QUOR_API void pPropsUniform(real c, real w, PdProps* props);
QUOR_API void pPropsNormal(real mu, real s, PdProps* props);
QUOR_API void pPropsCauchy(real x0, real g, PdProps* props);
QUOR_API void pPropsExponential(real l, PdProps* props);
QUOR_API void pPropsChiSquare(u64 n, PdProps* props);
QUOR_API void pPropsStudent(real nu, real mu, real s, PdProps* props);
QUOR_API void pPropsBeta(real a, real b, PdProps* props);
QUOR_API void pPropsFisherSnedecor(real d1, real d2, PdProps* props);
QUOR_API void pPropsBernoulli(real p, PdProps* props);
QUOR_API void pPropsPoisson(real l, PdProps* props);

// Print the title, then each field on a line of its own: "\n Flags = ", "\n SupportLow = " ...
// and the value with as many digits as a double holds (Flags as a number).
QUOR_API void CoutPdProps(const wchar* title, const PdProps* props);
QUOR_API void CoutPdPropsA(const char* title, const PdProps* props);
QUOR_END_C

#endif
