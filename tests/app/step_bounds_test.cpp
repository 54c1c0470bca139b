// Script parameters that would size memory or time beyond reason, through the command entry
// (122): zero filling past the steps' bound of 2^24 values (one node or the whole data set) or
// past 64 bits, extrapolation orders and polynomial degrees not below their window, inverse
// Laplace grids and smoothing widths beyond the data. Each is refused before anything is
// allocated, with a report line naming the parameter, and the data stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "refusal_session.h"

namespace quor_test {
namespace app_step_bounds_test {

constexpr unsigned kFids = 15;
constexpr unsigned kPoints = 256;
// The steps' bound: 2^24 values.
constexpr char kBeyondBound[] = ": the result needs more than 16777216 values\n";

class StepBounds : public RefusalSession {
 protected:
  void ExpectRefused(const std::string& script, const std::string& line) {
    RefusalSession::ExpectRefused(script, ZQ_ILLEGAL_PARAMETERS, line);
  }
};

TEST_F(StepBounds, ZeroFillWithinTheBoundOfTheDataSet) {
  LoadBrukerSeries(kFids, kPoints);
  struct Case {
    const char* script;
    const char* line;
  };
  const Case cases[] = {
      // 256 x 2^64 points: beyond 64 bits, where the count would wrap to 0.
      {"# ZeroFill, 1, 0, 0, , 64", " Power"},
      {"# ZeroFill, 1, 0, 0, , 1e300", " Power"},
      // 256 x 2^17 points x 3 rows in one block.
      {"# ZeroFill, 1, 0, 0, , 17", " Power"},
      {"# ZeroFill, 1, 0, 0, , 0, 1e12", " Size"},
      // 2,796,203 points x 3 = 2^23 + 1 values fit one block, but not two of the fifteen.
      {"# ZeroFill, 1, 0, 0, , 0, 2796203", " Size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRefused(c.script, std::string(c.line) + kBeyondBound);
  }
  // Within the bound: 15 x 3 x 256 x 2^4 values.
  Run("# ZeroFill, 1, 0, 0, , 4");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Root()->GetChild(0)->GetChild(kFids - 1)->Points(), kPoints << 4);
}

TEST_F(StepBounds, OrdersDegreesAndGridsWithinTheirWindow) {
  LoadCurves();
  const std::string grid = std::string(" Grid points") + kBeyondBound;
  struct Case {
    const char* script;
    std::string line;
  };
  const Case cases[] = {
      {"# QArray, 5, 0, 1, , 0, 15, 41400",
       " Order 41400: not below the 16 points of the window\n"},
      {"# Quantify, 5, 0, 0, , 0, 7, 8", " Order 8: not below the 8 points of the window\n"},
      {"# Fit, 2, 0, 1, , 0, -1, 4294967296",
       " Degree 4294967296: not below the 16 points of the window\n"},
      {"# Fit, 2, 0, 1, , 2, 9, 8", " Degree 8: not below the 8 points of the window\n"},
      // As many exponentials as points: within the 18 the results hold, but no fit.
      {"# Fit, 3, 0, 1, , 2, 9, 8", " Components 8: not below the 8 points of the window\n"},
      {"# Fit, 4, 0, 1, , 0, -1, 1000000",
       " Components 1000000: not below the 16 points of the window\n"},
      // A kernel of 16 x 10^7 values.
      {"# ILT, 1, 0, 1, , 0, -1, 10000000", grid},
      // 5000 rates: the simplex (and the SVD's right factor) of about 5000^2 values.
      {"# ILT, 2, 0, 1, , 0, -1, 5000", grid},
      // A smoothing width of 10^6 nepers on a grid of 40 rates over 3 decades.
      {"# ILT, 1, 0, 1, , 0, -1, 40, 1e-3, 1, , 1e6",
       " Resolution: wider than the grid of 40 points\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRefused(c.script, c.line);
  }
}

TEST_F(StepBounds, InverseLaplaceStoppedByItsBudgetSaysSo) {
  LoadCurves();
  // Without a budget the start distribution is all there is: far from the discrete fit.
  Run("# ILT, 1, 0, 1z0, , 0, -1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("\n Stopped by the call budget of 0 calls, far from a fit\n"),
            std::string::npos)
      << reports[0];
  // The truncated SVD has no budget.
  Forget();
  Run("# ILT, 2, 0, 1z0, , 0, -1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find("Stopped"), std::string::npos) << reports[0];
}

}  // namespace app_step_bounds_test
}  // namespace quor_test
