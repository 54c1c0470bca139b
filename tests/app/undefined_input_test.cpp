// Evaluation scripts on data whose abscissae or values are not numbers, through the command
// entry (ZQ_CMD_RUN_SCRIPT): a Bruker series whose block delays stand in a list the reader does not
// read, relaxation curves with one undefined point, blocks whose window holds one, zones without
// their field. The steps refuse with a status that names what is missing, the run is taken
// back, and the report names the zone (and block) and the point; the line and the profile fits
// leave such a point out instead.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "refusal_session.h"

namespace quor_test {
namespace app_undefined_input_test {

constexpr unsigned kFids = 15;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using UndefinedInput = RefusalSession;

TEST_F(UndefinedInput, BrukerSeriesWithoutBlockDelaysIsNotFitted) {
  LoadBrukerSeries(kFids, 256);
  ASSERT_TRUE(std::isnan(Root()->GetChild(0)->parameters.GetReal("BINI")));
  ExpectRefused(
      "# GroupDelay, 1, 0, 0, ,\n"
      "# ZeroFill, 1, 0, 0, , 1,\n"
      "# Fourier, 1, 0, 0, ,\n"
      "# QArray, 3, 512, 1, , 0, -1\n"
      "# Fit, 3, 0, 1, , 0, -1\n",
      ZQ_MISSING_PARAMETERS, "\n Zone 1: no delay for curve point 0 (BINI NaN, BEND NaN)\n");
  // The steps before the curve ran; the fit never did.
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(UndefinedInput, FitsOfACurveWithAnUndefinedPoint) {
  struct Case {
    const char* script;
    u64 row;  // the row of zone 2 whose point 5 is planted
    double value;
    const char* line;
    bool leftOut = false;  // the fit's report says the point is left out
    u64 rows = 4;          // of zone 2 after the fit: its fit row, and the term's row of FIT 11
  };
  const Case cases[] = {
      {"# Fit, 3, 0, 1, , 0, -1", 0, kNaN, " Zone 2: point 5 has x = NaN\n"},
      {"# Fit, 3, 0, 1, , 0, -1, 1", 1, kNaN, " Zone 2: point 5 has y = NaN\n"},
      {"# Fit, 2, 0, 1, , 0, -1, 2", 1, kInf, " Zone 2: point 5 has y = +INF\n"},
      {"# Fit, 4, 0, 1, , 0, -1, 1", 2, -kInf, " Zone 2: point 5 has the imaginary value = -INF\n"},
      {"# Fit, 5, 0, 1, , 0, -1", 0, kInf, " Zone 2: point 5 has x = +INF\n"},
      {"# Fit, 6, 0, 1, , 0, -1", 1, kNaN, " Zone 2: point 5 has y = NaN\n"},
      {"# ILT, 1, 0, 1, , 0, -1", 1, kNaN, " Zone 2: point 5 has y = NaN\n"},
      {"# ILT, 2, 0, 1, , 0, -1", 0, kInf, " Zone 2: point 5 has x = +INF\n"},
      // The point lies outside the window: zone 2 is fitted like the others.
      {"# Fit, 3, 0, 1, , 6, -1, 1", 1, kNaN, nullptr},
      // The line takes only the points whose x and y are both numbers.
      {"# Fit, 1, 0, 1, , 0, -1", 1, kNaN, nullptr},
      // So do the profile models, which say so: the undefined rates of a profile are points left
      // out. The paramagnetic-ion model and the profile terms explain nothing of zone 1's
      // recovery: zone 2 alone, and its rise by a stretched-Lorentz term (a falling one, such as
      // BPP's, with the amplitude above 0 the multi-term fit keeps, leaves nothing to fit).
      {"# Fit, 7, 0, 1, , 0, -1, 1", 1, kNaN, nullptr, true},
      {"# Fit, 10, 0, 1z1, , 0, -1, 1", 0, kNaN, nullptr, true},
      {"# Fit, 11, 0, 1z1, , 0, -1, 1, 1, 0.5, 4", 1, kNaN, nullptr, true, 5},
  };
  LoadCurves();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const double kept = Root()->GetChild(1)->GetRow(c.row)[5];
    Root()->GetChild(1)->GetRow(c.row)[5] = c.value;
    if (c.line) {
      // Zone 1 was fitted before zone 2 refused; the run takes it back too.
      ExpectRefused(c.script, ZQ_MISSING_INPUT, c.line);
    } else {
      Run(c.script);
      EXPECT_EQ(host.app->status, ZQ_OK);
      EXPECT_EQ(Root()->GetChild(1)->Rows(), c.rows);
      ASSERT_FALSE(reports.empty());
      EXPECT_EQ(
          reports.back().find(" Points left out: 1 of 16 (not numbers)\n") != std::string::npos,
          c.leftOut)
          << reports.back();
      host.Send(ZQ_CMD_UNDO);
      ASSERT_EQ(host.app->status, ZQ_OK);
    }
    Root()->GetChild(1)->GetRow(c.row)[5] = kept;
  }
}

TEST_F(UndefinedInput, FitWhoseResidualsAreNotNumbers) {
  // Values near the largest double: their sum, and so the constant's normal equation, is
  // infinite, while each value is a number.
  LoadCurves();
  cZqData* zone = Root()->GetChild(3);
  for (u64 i = 0; i < zone->Points(); ++i) zone->GetRow(1)[i] = 1e308;
  ExpectRefused("# Fit, 2, 0, 1, , 0, -1, 0", ZQ_NO_CONVERGENCE,
                "\n Zone 4: the fit leaves residual 0 of the window at +INF\n");
}

TEST_F(UndefinedInput, QuantitiesOfAWindowHoldingAnUndefinedPoint) {
  struct Case {
    const char* script;
    u64 row;  // the row of block 3 of zone 2 whose point 4 is planted
    const char* line;
  };
  const Case cases[] = {
      {"# QArray, 1, 0, 1, , 0, 15", 1,
       " Zone 2, block 3: the Real value over the window is NaN\n"},
      {"# QArray, 3, 512, 1, , 0, 15", 2,
       " Zone 2, block 3: the Magnitude value over the window is NaN\n"},
      {"# QArray, 3, 0, 1, , 0, 15", 2,
       " Zone 2, block 3: the second value over the window is NaN\n"},
      {"# Quantify, 1, 0, 0, , 2, 6", 1,
       " Zone 2, block 3: the Real value over the window is NaN\n"},
  };
  Load(RecoveryZones());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    real* row = Root()->GetChild(1)->GetChild(2)->GetRow(c.row);
    const double kept = row[4];
    row[4] = kNaN;
    ExpectRefused(c.script, ZQ_MISSING_INPUT, c.line);
    Root()->GetChild(1)->GetChild(2)->GetRow(c.row)[4] = kept;
  }
  // Without a second value, the imaginary channel is not measured.
  Root()->GetChild(1)->GetChild(2)->GetRow(2)[4] = kNaN;
  Run("# QArray, 1, 256, 1, , 0, 15");
  EXPECT_EQ(host.app->status, ZQ_OK);
}

TEST_F(UndefinedInput, ProfileOfZonesWithoutTheirField) {
  std::vector<SignalZone> zones = RecoveryZones();
  zones[2].omit.push_back("BRLX");
  LoadCurves(zones);
  ExpectRefused("# FFCProfile, 1, 0, 2, , 1", ZQ_MISSING_PARAMETERS, " Zone 3: BRLX is NaN\n");
  // A profile over the other zones, or one without an abscissa, is built.
  Run("# FFCProfile, 1, 0, 2, , 1, 0, 1, 3");
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Root()->Points(), 3u);
}

}  // namespace app_undefined_input_test
}  // namespace quor_test
