// A small table of light elements with a representative mass number, and the self-diffusion
// coefficient of liquid water.
#ifndef QUOR_ELEMENTS_H
#define QUOR_ELEMENTS_H

#include "quor/types.h"

// One row of the constant table; callers get pointers into it.
typedef struct ElementRecord {
  u32 z;           // atomic number; 0 ends the table
  char symbol[4];  // zero-padded
  u32 a;           // mass number
} ElementRecord;

static_assert(sizeof(ElementRecord) == 12, "ElementRecord is 12 bytes");

QUOR_BEGIN_C
// The first row whose symbol equals the text exactly and case-sensitively ("D" is deuterium);
// null for no match, a null or an empty text.
QUOR_API const ElementRecord* GetElement(const char* symbol);
// The first row with that atomic number (1 gives H, never D); null for 0 or no row.
QUOR_API const ElementRecord* GetElementByAnum(u32 z);
// The self-diffusion coefficient of water, exp(4.51145231045878 - 327362.4928869647 / T^2), in
// units of 1e-9 m^2/s, for 273.15 <= T <= 373.15 K; the undefined real outside (or for NaN).
QUOR_API real SelfDifCoefWater(real kelvin);
QUOR_END_C

#endif
