// The element table and the self-diffusion coefficient of water.
#include "quor/elements.h"

#include "quor/reals.h"
#include "quor/special.h"
#include "quor/strings.h"

namespace {

const ElementRecord kElements[] = {
    {1, "H", 1},    {1, "D", 2},    {3, "Li", 6},   {4, "Be", 9},  {5, "B", 11},
    {6, "C", 12},   {7, "N", 14},   {8, "O", 16},   {9, "F", 19},  {11, "Na", 23},
    {12, "Mg", 24}, {13, "Al", 27}, {14, "Si", 28}, {15, "P", 31}, {16, "S", 32},
    {17, "Cl", 35}, {35, "Br", 79}, {53, "I", 127}, {0, "", 0},
};

// The fit of the self-diffusion coefficient, ln D = a - b / T^2 (D in 1e-9 m^2/s), and the
// temperatures of liquid water it holds for.
constexpr real kWaterLnScale = 4.51145231045878;
constexpr real kWaterSlope = 327362.4928869647;                // K^2
constexpr real kWaterLowest = 273.15, kWaterHighest = 373.15;  // K

// The first row (before the end row) for which matches(row) holds, or null.
template <class Match>
const ElementRecord* FirstElement(Match matches) {
  for (const ElementRecord* row = kElements; row->z != 0; ++row)
    if (matches(*row)) return row;
  return nullptr;
}

}  // namespace

extern "C" QUOR_API const ElementRecord* GetElement(const char* symbol) {
  if (!symbol || !*symbol) return nullptr;
  return FirstElement([symbol](const ElementRecord& row) {
    return StringsCompareA(row.symbol, symbol, 0, 0) == 0;
  });
}

extern "C" QUOR_API const ElementRecord* GetElementByAnum(u32 z) {
  if (z == 0) return nullptr;
  return FirstElement([z](const ElementRecord& row) { return row.z == z; });
}

extern "C" QUOR_API real SelfDifCoefWater(real kelvin) {
  // The negated test also refuses a NaN.
  if (!(kelvin >= kWaterLowest && kelvin <= kWaterHighest)) return ___NAN;
  const real inverse = 1 / kelvin;
  return rExp(kWaterLnScale - kWaterSlope * (inverse * inverse));
}
