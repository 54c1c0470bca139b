// Codes that name nothing, for the tests of unknown codes: each lies far beyond the rows of its
// table, so that the next row a recipe adds (the next free number) never meets it.
#ifndef QUOR_TEST_CODES_WITHOUT_ROWS_H
#define QUOR_TEST_CODES_WITHOUT_ROWS_H

#include "quor/evaluation.h"
#include "quor/plot_kinds.h"
#include "quor/source_types.h"
#include "quor/types.h"

namespace quor_test {

// A plot kind without a row in kZqPlotKinds (it still fits the canvas id's 32 kind bits).
constexpr u32 kKindWithoutRow = 0x40000000u;
static_assert(!ZqPlotKindRowOf(kKindWithoutRow), "the plot kind without a row has one");

// A source type without a row in kZqSourceTypes (nor in the registry of formats, whose test
// asks it for the type's name).
constexpr u64 kSourceTypeWithoutRow = 1000;
static_assert(!ZqSourceTypeRowOf(kSourceTypeWithoutRow), "the source type without a row has one");

// A step id without a name in kEvpStepNames (nor a row in the library's step table, whose build
// holds the two alike).
constexpr u64 kStepIdWithoutRow = 1000;
constexpr bool IsNamedStep(u64 id) {
  for (const NamedIdA* row = kEvpStepNames; row->id != 0; ++row)
    if (row->id == id) return true;
  return false;
}
static_assert(!IsNamedStep(kStepIdWithoutRow), "the step id without a row has one");

}  // namespace quor_test

#endif
