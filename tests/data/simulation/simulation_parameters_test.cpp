// Reading the simulation parameters of a zone: units, counts, grid texts and lists.
#include "data/simulation/simulation_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quor/arrays_grids.h"
#include "quor/status.h"
#include "simulation_fixture.h"

namespace quor_test {
namespace data_simulation_simulation_parameters_test {

using quor::cZqAsciPars;
using quor::ReadSimulationParameters;
using quor::SimulationParameters;

// The value a count reads as when its item is absent: 2^64 - 1. It differs from 0, so a count
// given as 0 can still be told from one that was left out.
constexpr u64 kAllOnes = ~0ull;

// Fills the list through AppendText, the call the fixture also uses for a zone, so items are
// separated by carriage returns here too.
cZqAsciPars ListOf(const std::string& text) {
  cZqAsciPars list;
  list.AppendText(text.c_str());
  return list;
}

TEST(SimulationParameters, ReadsEveryValueInItsUnit) {
  // The component lists mix their separators on purpose: comma and blank in TDCY, blanks in WDCY,
  // semicolons in FOFF. They also cover a leading plus sign and numbers that start with a decimal
  // point.
  const cZqAsciPars list = ListOf(SimulationText({
      {"NOISE", "0.01"},  {"BS", "256"},           {"XOFF", "-12.5"}, {"DW", "2"},
      {"RPHS", "30"},     {"BSLNR", "0.25"},       {"BSLNI", "-0.5"}, {"EDLY", "(1/1000)"},
      {"PW90", "1e-5"},   {"NLPL", "2"},           {"NGSS", "1"},     {"TDCY", "1e-3, 2e-3, .5e-3"},
      {"WDCY", "1 -2 3"}, {"FOFF", "-100;+50;.5"}, {"NBLK", "7.4"},   {"BGRD", "LIN"},
      {"BINI", "0.001"},  {"BEND", "2"},           {"NRLX", "1"},     {"TRLX", "0.1"},
      {"WRLX", "4"},      {"SRLX", "0"},           {"PRVAR", "1"},    {"RLXTYP", "2"},
      {"NBRLX", "20"},    {"BRLXGRD", "LOG"},      {"BRLX", "2e7"},   {"BRLXINI", "0.01"},
      {"BRLXEND", "40"},  {"ROFF", "0.25"},        {"SLOREN", "1"},   {"SLORET", "1e-9"},
      {"SLOREW", "1e9"},  {"SLOREB", "0.7"},       {"SLOREAE", "17"},
  }));
  SimulationParameters p;
  ASSERT_EQ(ReadSimulationParameters(&list, &p), ZQ_OK);
  // Values taken over as written are compared exactly. Those that are scaled or computed, such as
  // DW=2 becoming 2e-6, are compared with EXPECT_DOUBLE_EQ, which allows for rounding in the last
  // digits.
  EXPECT_EQ(p.noise, 0.01);
  EXPECT_EQ(p.points, 256u);
  EXPECT_DOUBLE_EQ(p.first_time, -12.5e-6);  // microseconds in the text, seconds here
  EXPECT_DOUBLE_EQ(p.dwell, 2e-6);
  EXPECT_EQ(p.receiver_phase, 30.0);
  EXPECT_EQ(p.baseline_re, 0.25);
  EXPECT_EQ(p.baseline_im, -0.5);
  EXPECT_DOUBLE_EQ(p.echo_delay, 1e-3);  // an expression
  EXPECT_EQ(p.pulse_width, 1e-5);
  // NLPL=2 and NGSS=1 add up to 3 components, and that sum is the length of all three component
  // lists. The assertion stops the test before the loop could index arrays of another length.
  ASSERT_EQ(p.ComponentCount(), 3u);
  const double times[] = {1e-3, 2e-3, 0.5e-3}, weights[] = {1, -2, 3}, offsets[] = {-100, 50, .5};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(p.decay_times[c], times[c]);
    EXPECT_EQ(p.decay_weights[c], weights[c]);
    EXPECT_EQ(p.frequency_offsets[c], offsets[c]);
  }
  EXPECT_EQ(p.blocks, 7u);  // a count is rounded
  EXPECT_EQ(p.block_grid, GRID_LINEAR);
  EXPECT_EQ(p.block_first, 0.001);
  EXPECT_EQ(p.block_last, 2.0);
  ASSERT_EQ(p.relaxation_count, 1u);
  EXPECT_EQ(p.relaxation_times[0], 0.1);
  EXPECT_EQ(p.relaxation_weights[0], 4.0);
  EXPECT_EQ(p.relaxation_widths[0], 0.0);
  EXPECT_EQ(p.profile_variable, 1u);
  EXPECT_EQ(p.relaxation_type, 2u);
  EXPECT_EQ(p.profile_points, 20u);
  EXPECT_EQ(p.profile_grid, GRID_LOGARITHMIC);
  EXPECT_EQ(p.relaxation_frequency, 2e7);
  EXPECT_EQ(p.profile_first, 0.01);
  EXPECT_EQ(p.profile_last, 40.0);
  EXPECT_EQ(p.rate_offset, 0.25);
  const quor::ProfileTerms& stretched = p.terms[quor::PROFILE_STRETCHED_LORENTZ];
  ASSERT_EQ(stretched.count, 1u);
  EXPECT_EQ(stretched.times[0], 1e-9);
  EXPECT_EQ(stretched.weights[0], 1e9);
  EXPECT_EQ(stretched.shapes[0], 0.7);
  // Activation energies belong to temperature profiles only.
  EXPECT_EQ(stretched.activation_energies, nullptr);
  // The text gives terms to the stretched family alone; a family without a count item has 0 terms,
  // not all ones.
  for (u32 f : {quor::PROFILE_BPP, quor::PROFILE_SOLOMON}) EXPECT_EQ(p.terms[f].count, 0u);
}

// What the text leaves out: no defaults beyond "none" for the component and term counts.
TEST(SimulationParameters, MissingValuesReadAsUndefinedOrAllOnes) {
  // The list is not empty but holds none of the items checked below. Reading it still succeeds:
  // the reader reports no missing value, and it is the simulator that answers
  // ZQ_MISSING_PARAMETERS when an experiment needs one.
  const cZqAsciPars list = ListOf("EXP=S1P");
  SimulationParameters p;
  ASSERT_EQ(ReadSimulationParameters(&list, &p), ZQ_OK);
  // An undefined value is NaN, which compares unequal even to itself, so only isnan can detect it.
  for (double v : {p.noise, p.first_time, p.dwell, p.receiver_phase, p.baseline_re, p.baseline_im,
                   p.echo_delay, p.pulse_width, p.block_first, p.block_last, p.relaxation_frequency,
                   p.profile_first, p.profile_last, p.rate_offset})
    EXPECT_TRUE(std::isnan(v));
  for (u64 count : {p.points, p.blocks, p.profile_variable, p.relaxation_type, p.profile_points})
    EXPECT_EQ(count, kAllOnes);
  EXPECT_EQ(p.ComponentCount(), 0u);
  EXPECT_EQ(p.relaxation_count, 0u);
  for (const quor::ProfileTerms& family : p.terms) EXPECT_EQ(family.count, 0u);
  // A missing grid text gives type 0, unlike a missing block or point count, which gives all ones.
  EXPECT_EQ(p.block_grid, 0u);
  EXPECT_EQ(p.profile_grid, 0u);
}

// Only the exact text "LIN" selects the linear grid. "Lin" differs in case and "LINEAR" merely
// begins with it, so both come out logarithmic, while an empty or absent text gives 0.
TEST(SimulationParameters, GridTextsAreComparedWhole) {
  const struct {
    const char* text;  // null: no BGRD item
    u64 type;
  } cases[] = {{"LIN", GRID_LINEAR},
               {"LOG", GRID_LOGARITHMIC},
               {"Lin", GRID_LOGARITHMIC},
               {"LINEAR", GRID_LOGARITHMIC},
               {"", 0},
               {nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    // The null case must not reach the concatenation, since adding a null pointer to a std::string
    // is undefined. It uses a list with another item instead, so that BGRD alone is absent.
    const cZqAsciPars list = ListOf(c.text ? std::string("BGRD=") + c.text : "NBLK=3");
    SimulationParameters p;
    ASSERT_EQ(ReadSimulationParameters(&list, &p), ZQ_OK);
    EXPECT_EQ(p.block_grid, c.type);
  }
}

TEST(SimulationParameters, ListFailuresLeaveNoArray) {
  // A list shorter than its count is a format error: NLPL=2 and NGSS=1 ask for 3 values, but
  // TDCY=1 2 holds 2. A required list that is absent gives ZQ_NOT_THIS_LIST_ITEM, as with SRLX
  // under NRLX=2, or BPPAE once PRVAR=2 makes activation energies necessary.
  const struct {
    const char* text;
    StatusCode status;
  } cases[] = {
      {"NLPL=2\rNGSS=1\rTDCY=1 2\rWDCY=1 1 1\rFOFF=0 0 0", ZQ_WRONG_INPUT_FORMAT},
      {"NLPL=2\rNGSS=1\rWDCY=1 1 1\rFOFF=0 0 0", ZQ_NOT_THIS_LIST_ITEM},
      {"NLPL=1\rTDCY=1\rWDCY=1\rFOFF=x", ZQ_WRONG_INPUT_FORMAT},
      // A count no text of that length could hold is refused before anything is allocated.
      {"NLPL=1e15\rTDCY=1 2 3\rWDCY=1\rFOFF=0", ZQ_WRONG_INPUT_FORMAT},
      {"NRLX=2\rTRLX=1 2\rWRLX=1 1", ZQ_NOT_THIS_LIST_ITEM},
      {"PRVAR=2\rBPPN=1\rBPPT=1e-9\rBPPW=1e9", ZQ_NOT_THIS_LIST_ITEM},
      {"COLEN=2\rCOLET=1 2\rCOLEW=1 2\rCOLEB=0.5", ZQ_WRONG_INPUT_FORMAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const cZqAsciPars list = ListOf(c.text);
    SimulationParameters p;
    EXPECT_EQ(ReadSimulationParameters(&list, &p), c.status);
    // A failure leaves no partial result. With FOFF=x, for example, TDCY=1 and WDCY=1 are readable
    // by themselves, yet neither array may remain.
    EXPECT_EQ(p.decay_times, nullptr);
    EXPECT_EQ(p.decay_weights, nullptr);
    EXPECT_EQ(p.relaxation_times, nullptr);
    for (const quor::ProfileTerms& family : p.terms) {
      EXPECT_EQ(family.times, nullptr);
      EXPECT_EQ(family.weights, nullptr);
    }
  }
}

// Lists are read only where their count asks for them.
TEST(SimulationParameters, ListsWithoutTheirCountAreNotRead) {
  // BPPAE=x is not a number and would fail if it were parsed, so ZQ_OK shows that PRVAR=1 skips
  // it. The TRLX and TDCY lists stand without NRLX, NLPL or NGSS and are passed over in the same
  // way.
  const cZqAsciPars list =
      ListOf("TRLX=0.1\rWRLX=1\rSRLX=0\rTDCY=1\rPRVAR=1\rBPPN=1\rBPPT=1e-9\rBPPW=1e9\rBPPAE=x");
  SimulationParameters p;
  ASSERT_EQ(ReadSimulationParameters(&list, &p), ZQ_OK);
  EXPECT_EQ(p.relaxation_count, 0u);
  EXPECT_EQ(p.relaxation_times, nullptr);
  EXPECT_EQ(p.decay_times, nullptr);
  ASSERT_EQ(p.terms[quor::PROFILE_BPP].count, 1u);
  EXPECT_EQ(p.terms[quor::PROFILE_BPP].activation_energies, nullptr);  // PRVAR 1

  // The counterpart with PRVAR=2: the same BPP term now has its activation energy read, and the
  // value is kept as written. A fresh record keeps the result apart from the one above.
  const cZqAsciPars temperature = ListOf("PRVAR=2\rBPPN=1\rBPPT=1e-9\rBPPW=1e9\rBPPAE=1.5e4");
  SimulationParameters q;
  ASSERT_EQ(ReadSimulationParameters(&temperature, &q), ZQ_OK);
  ASSERT_NE(q.terms[quor::PROFILE_BPP].activation_energies, nullptr);
  EXPECT_EQ(q.terms[quor::PROFILE_BPP].activation_energies[0], 1.5e4);
}

TEST(SimulationParameters, MissingListOrRecord) {
  SimulationParameters p;
  // The list is empty but present, so in the second call the record is the only thing missing and
  // the two status codes can be told apart.
  const cZqAsciPars list;
  EXPECT_EQ(ReadSimulationParameters(nullptr, &p), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ReadSimulationParameters(&list, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace data_simulation_simulation_parameters_test
}  // namespace quor_test
