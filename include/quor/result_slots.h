// What the 20 result values of a fitted node hold (r0 first), by the fit that wrote them last:
// one row per layout, a FIT mode's or the ILT step's. A node records the layout of its last fit
// beside its values, and every reader (the data plot, the CSV results export, FFCPROFILE) reads
// the values by their row: a slot that no run of the row covers holds nothing of that fit. The
// rows say where the values are; they move none (the places are those files and callers read).
#ifndef QUOR_RESULT_SLOTS_H
#define QUOR_RESULT_SLOTS_H

#include <stddef.h>

#include "quor/types.h"

// Who wrote a node's result values last. The FIT modes' layouts have the modes' numbers; the
// layouts of other steps are numbered from 256 on, beyond any mode, so that a new mode's number
// is free. No two rows of kZqResultSlots have one layout (the library's build checks it).
enum ZqResultLayout QUOR_U32_BASE {
  // No fit recorded (values a caller wrote itself): read as r0 the number of components and r1
  // the offset, the components at the head of the linked result node.
  ZQ_RESULTS_UNRECORDED = 0,
  ZQ_RESULTS_LINE = 1,                  // FIT 1
  ZQ_RESULTS_POLYNOMIAL = 2,            // FIT 2
  ZQ_RESULTS_EXPONENTIALS = 3,          // FIT 3
  ZQ_RESULTS_COMPLEX_EXPONENTIALS = 4,  // FIT 4
  ZQ_RESULTS_GAUSSIAN = 5,              // FIT 5
  ZQ_RESULTS_GAUSSIAN_EXPONENTIAL = 6,  // FIT 6
  ZQ_RESULTS_BPP = 7,                   // FIT 7
  ZQ_RESULTS_STRETCHED_LORENTZ = 8,     // FIT 8
  ZQ_RESULTS_SOLOMON = 9,               // FIT 9
  ZQ_RESULTS_PARAMAGNETIC_IONS = 10,    // FIT 10
  ZQ_RESULTS_PROFILE_TERMS = 11,        // FIT 11
  // ILT: the discrete components found before the distribution.
  ZQ_RESULTS_DISCRETE_COMPONENTS = 256,
};

// What one slot holds.
enum ZqSlotRole QUOR_U32_BASE {
  ZQ_SLOT_END = 0,     // ends the runs of a row
  ZQ_SLOT_COUNT = 1,   // N: components, terms or coefficients (a whole number)
  ZQ_SLOT_OFFSET = 2,  // the constant the model adds (the real one of a complex model)
  ZQ_SLOT_IMAGINARY_OFFSET = 3,
  ZQ_SLOT_PHASE = 4,  // radians
  ZQ_SLOT_SLOPE = 5,
  ZQ_SLOT_INTERCEPT = 6,
  ZQ_SLOT_COEFFICIENT = 7,  // a_k of the power x^k, k = 0, 1, ...
  ZQ_SLOT_AMPLITUDE = 8,
  ZQ_SLOT_RATE = 9,               // R of exp(-R x) or exp(-(R x)^2), in 1/x
  ZQ_SLOT_SQUARED_RATE = 10,      // R^2 of exp(-(R x)^2)
  ZQ_SLOT_CORRELATION_TIME = 11,  // tau of a dispersion term of v tau
  ZQ_SLOT_EXPONENT = 12,          // eta of the stretched Lorentz or Solomon terms
  ZQ_SLOT_PARAMETER = 13,         // a parameter of the model, in the order its fit reports them
};

// How many slots a run takes, other than a fixed number.
enum ZqSlotRunLength QUOR_U32_BASE {
  ZQ_SLOTS_PER_COUNT = 0xFF,  // one per N of the row's ZQ_SLOT_COUNT slot
  ZQ_SLOTS_TO_LAST = 0xFE,    // every slot to the last (undefined after the fit's last value)
};

// What else a layout says.
enum ZqResultSlotsFlags QUOR_U32_BASE {
  // A zone keeps the N components (rate, amplitude) of this fit at the head of its linked
  // result node (N from the ZQ_SLOT_COUNT slot); after a fit of any other layout it keeps none.
  ZQ_RESULTS_ZONE_COMPONENTS = 0x1,
};

// A run of slots of one role; the runs of a row follow one another from r0 on, cut at the last
// slot.
typedef struct ZqSlotRun {
  u8 role;    // ZqSlotRole
  u8 length;  // slots, or a ZqSlotRunLength
} ZqSlotRun;

#define ZQ_MOST_SLOT_RUNS 6

typedef struct ZqResultSlots {
  u32 layout;                         // ZqResultLayout
  u32 flags;                          // ZqResultSlotsFlags
  ZqSlotRun runs[ZQ_MOST_SLOT_RUNS];  // up to the first of role ZQ_SLOT_END
} ZqResultSlots;

QUOR_TABLE ZqResultSlots kZqResultSlots[] = {
    {ZQ_RESULTS_UNRECORDED,
     ZQ_RESULTS_ZONE_COMPONENTS,
     {{ZQ_SLOT_COUNT, 1}, {ZQ_SLOT_OFFSET, 1}, {ZQ_SLOT_END, 0}}},
    // slope a, intercept b of a x + b
    {ZQ_RESULTS_LINE, 0, {{ZQ_SLOT_SLOPE, 1}, {ZQ_SLOT_INTERCEPT, 1}, {ZQ_SLOT_END, 0}}},
    // N = degree + 1, a_0 .. a_(N-1)
    {ZQ_RESULTS_POLYNOMIAL,
     0,
     {{ZQ_SLOT_COUNT, 1}, {ZQ_SLOT_COEFFICIENT, ZQ_SLOTS_PER_COUNT}, {ZQ_SLOT_END, 0}}},
    // N, offset, the N rates ascending (their amplitudes only in the zone's result node)
    {ZQ_RESULTS_EXPONENTIALS,
     ZQ_RESULTS_ZONE_COMPONENTS,
     {{ZQ_SLOT_COUNT, 1},
      {ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_RATE, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_END, 0}}},
    // N, real offset, imaginary offset, phase (the components are not kept)
    {ZQ_RESULTS_COMPLEX_EXPONENTIALS,
     0,
     {{ZQ_SLOT_COUNT, 1},
      {ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_IMAGINARY_OFFSET, 1},
      {ZQ_SLOT_PHASE, 1},
      {ZQ_SLOT_END, 0}}},
    // B, A, R^2 of A exp(-(R x)^2) + B
    {ZQ_RESULTS_GAUSSIAN,
     0,
     {{ZQ_SLOT_OFFSET, 1}, {ZQ_SLOT_AMPLITUDE, 1}, {ZQ_SLOT_SQUARED_RATE, 1}, {ZQ_SLOT_END, 0}}},
    // B, Ag, Rg (signed), Ae, Re of Ag exp(-(Rg x)^2) + Ae exp(-Re x) + B
    {ZQ_RESULTS_GAUSSIAN_EXPONENTIAL,
     0,
     {{ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_AMPLITUDE, 1},
      {ZQ_SLOT_RATE, 1},
      {ZQ_SLOT_AMPLITUDE, 1},
      {ZQ_SLOT_RATE, 1},
      {ZQ_SLOT_END, 0}}},
    // N, offset, the N |tau|, the N amplitudes c
    {ZQ_RESULTS_BPP,
     0,
     {{ZQ_SLOT_COUNT, 1},
      {ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_CORRELATION_TIME, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_AMPLITUDE, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_END, 0}}},
    // N, offset, eta, the N |tau|, the N amplitudes c
    {ZQ_RESULTS_STRETCHED_LORENTZ,
     0,
     {{ZQ_SLOT_COUNT, 1},
      {ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_EXPONENT, 1},
      {ZQ_SLOT_CORRELATION_TIME, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_AMPLITUDE, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_END, 0}}},
    {ZQ_RESULTS_SOLOMON,
     0,
     {{ZQ_SLOT_COUNT, 1},
      {ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_EXPONENT, 1},
      {ZQ_SLOT_CORRELATION_TIME, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_AMPLITUDE, ZQ_SLOTS_PER_COUNT},
      {ZQ_SLOT_END, 0}}},
    // offset, then q, r_IS, A/hbar, delta, tau_m, tau_v, tau_R, d, D
    {ZQ_RESULTS_PARAMAGNETIC_IONS,
     0,
     {{ZQ_SLOT_OFFSET, 1}, {ZQ_SLOT_PARAMETER, 9}, {ZQ_SLOT_END, 0}}},
    // N terms, offset, the parameters of the terms in term order
    {ZQ_RESULTS_PROFILE_TERMS,
     0,
     {{ZQ_SLOT_COUNT, 1},
      {ZQ_SLOT_OFFSET, 1},
      {ZQ_SLOT_PARAMETER, ZQ_SLOTS_TO_LAST},
      {ZQ_SLOT_END, 0}}},
    // N discrete components, offset (the components only in the zone's result node)
    {ZQ_RESULTS_DISCRETE_COMPONENTS,
     ZQ_RESULTS_ZONE_COMPONENTS,
     {{ZQ_SLOT_COUNT, 1}, {ZQ_SLOT_OFFSET, 1}, {ZQ_SLOT_END, 0}}},
};

// ZqResultSlotsOf(layout): the row of layout, null for a layout without one.
QUOR_TABLE_LOOKUP(ZqResultSlots, ZqResultSlotsOf, kZqResultSlots, layout)

#endif
