// Script parameters that would size memory or time beyond reason, through the command entry
// (ZQ_CMD_RUN_SCRIPT): zero filling past the steps' bound of 2^24 values (one node or the whole
// data set) or past 64 bits, extrapolation orders, polynomial degrees and components with more
// coefficients than their window has points, inverse Laplace grids and smoothing widths beyond the
// data. Each is refused before anything is allocated, with a report line naming the parameter or
// the window, and the data stay as they were.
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
  void ExpectRefused(const std::string& script, const std::string& line,
                     StatusCode status = ZQ_ILLEGAL_PARAMETERS) {
    RefusalSession::ExpectRefused(script, status, line);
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
    StatusCode status = ZQ_ILLEGAL_PARAMETERS;
  };
  const Case cases[] = {
      // More coefficients than points: the window is too small for the fit.
      {"# QArray, 5, 0, 1, , 0, 15, 41400",
       " Zone 1: 16 points to fit, 41401 needed for 41401 free parameters\n", ZQ_WINDOW_TOO_SMALL},
      {"# Quantify, 5, 0, 0, , 0, 7, 8",
       " Zone 1, block 1: 8 points to fit, 9 needed for 9 free parameters\n", ZQ_WINDOW_TOO_SMALL},
      {"# Fit, 2, 0, 1, , 0, -1, 4294967296",
       " Zone 1: 16 points to fit, 4294967297 needed for 4294967297 free parameters\n",
       ZQ_WINDOW_TOO_SMALL},
      {"# Fit, 2, 0, 1, , 2, 9, 8", " Zone 1: 8 points to fit, 9 needed for 9 free parameters\n",
       ZQ_WINDOW_TOO_SMALL},
      // Eight exponentials: within the 18 the results hold, but 17 parameters on 8 points.
      {"# Fit, 3, 0, 1, , 2, 9, 8", " Zone 1: 8 points to fit, 17 needed for 17 free parameters\n",
       ZQ_WINDOW_TOO_SMALL},
      // 3 000 003 parameters over the 32 values of 16 complex points.
      {"# Fit, 4, 0, 1, , 0, -1, 1000000",
       " Zone 1: 16 points to fit, 1500002 needed for 3000003 free parameters\n",
       ZQ_WINDOW_TOO_SMALL},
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
    ExpectRefused(c.script, c.line, c.status);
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
