// The dispatchers by DistributionId: one table holds, for every id, what each dispatcher calls.
// Each entry reads the cells of its distribution only (argument first); an id that has no
// function of the kind asked for gives ___NAN without reading the cells.
#include <cstring>

#include "math/probability/distribution_dispatch.h"
#include "quor/probability_distributions.h"
#include "quor/probability_moments.h"
#include "quor/reals.h"

using namespace quor;

namespace {

// The chi-square degrees of freedom travel as the bits of an unsigned 64-bit integer.
u64 CellAsCount(const real* cell) {
  u64 n;
  // The bits are copied, not converted: a count of 5 stored this way reads as a subnormal double
  // near 2.5e-323, which a cast to u64 would turn into 0.
  std::memcpy(&n, cell, sizeof n);
  return n;
}

// Each macro makes a captureless lambda, so that functions of two, three or four arguments share
// the one signature the table stores; the caller's array must hold at least that many cells.
#define QUOR_CELLS2(f) [](const real* c) { return f(c[0], c[1]); }
#define QUOR_CELLS3(f) [](const real* c) { return f(c[0], c[1], c[2]); }
#define QUOR_CELLS4(f) [](const real* c) { return f(c[0], c[1], c[2], c[3]); }

// The position of a row is its id, so a row inserted or moved renumbers those after it. Columns
// bind by position: distribution function, density, quantile, then the pMgf family, which no
// dispatcher below selects.
const DistributionEntry kEntries[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {QUOR_CELLS3(pCfUniform), QUOR_CELLS3(pDfUniform), QUOR_CELLS3(pQfUniform),
     QUOR_CELLS3(pMgfUniform)},
    {QUOR_CELLS3(pCfNormal), QUOR_CELLS3(pDfNormal), QUOR_CELLS3(pQfNormal),
     QUOR_CELLS3(pMgfNormal)},
    {QUOR_CELLS3(pCfCauchy), QUOR_CELLS3(pDfCauchy), QUOR_CELLS3(pQfCauchy),
     QUOR_CELLS3(pMgfCauchy)},
    {QUOR_CELLS2(pCfExponential), QUOR_CELLS2(pDfExponential), QUOR_CELLS2(pQfExponential),
     QUOR_CELLS2(pMgfExponential)},
    {QUOR_CELLS3(pCfFisherSnedecor), QUOR_CELLS3(pDfFisherSnedecor), QUOR_CELLS3(pQfFisherSnedecor),
     nullptr},
    {[](const real* c) { return pCfChiSquare(c[0], CellAsCount(c + 1)); },
     [](const real* c) { return pDfChiSquare(c[0], CellAsCount(c + 1)); },
     [](const real* c) { return pQfChiSquare(c[0], CellAsCount(c + 1)); }, nullptr},
    {QUOR_CELLS4(pCfStudent), QUOR_CELLS4(pDfStudent), QUOR_CELLS4(pQfStudent), nullptr},
    {QUOR_CELLS3(pCfBeta), QUOR_CELLS3(pDfBeta), QUOR_CELLS3(pQfBeta), nullptr},
    {QUOR_CELLS3(pCfLogistic), QUOR_CELLS3(pDfLogistic), QUOR_CELLS3(pQfLogistic),
     QUOR_CELLS3(pMGFLogistic)},
    {QUOR_CELLS2(pCfMaxwellBoltzmann), QUOR_CELLS2(pDfMaxwellBoltzmann), nullptr, nullptr},
    {QUOR_CELLS3(pCfWeibull), QUOR_CELLS3(pDfWeibull), QUOR_CELLS3(pQfWeibull),
     QUOR_CELLS3(pMGfWeibull)},
    {QUOR_CELLS3(pCfPareto), QUOR_CELLS3(pDfPareto), QUOR_CELLS3(pQfPareto), nullptr},
    {QUOR_CELLS2(pCfRayleigh), QUOR_CELLS2(pDfRayleigh), nullptr, nullptr},
    {nullptr, QUOR_CELLS3(pDfVonMises), nullptr, nullptr},
};

#undef QUOR_CELLS2
#undef QUOR_CELLS3
#undef QUOR_CELLS4

constexpr DistributionId kEntryCount = sizeof kEntries / sizeof kEntries[0];

// The member pointer picks the column, so one body serves all three dispatchers. An id out of
// range and an empty slot both end as a null function: id 14 has only a density, so its quantile
// is ___NAN and params is not touched.
real Dispatch(DistributionId id, CellFunction DistributionEntry::*kind, const real* params) {
  const CellFunction function = FindDistribution(id) ? FindDistribution(id)->*kind : nullptr;
  return function ? function(params) : ___NAN;
}

}  // namespace

namespace quor {

// With 15 rows the ids 1 to 14 are found; 0 gives nullptr although row 0 exists. The result points
// into the static table, and its members can still be null, so each needs a test before the call.
const DistributionEntry* FindDistribution(DistributionId id) {
  return id > 0 && id < kEntryCount ? &kEntries[id] : nullptr;
}

}  // namespace quor

extern "C" QUOR_API real pCfX(DistributionId id, const real* params) {
  return Dispatch(id, &DistributionEntry::cf, params);
}

extern "C" QUOR_API real pDfX(DistributionId id, const real* params) {
  return Dispatch(id, &DistributionEntry::df, params);
}

extern "C" QUOR_API real pQfX(DistributionId id, const real* params) {
  return Dispatch(id, &DistributionEntry::qf, params);
}
