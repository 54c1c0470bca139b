// The frame of the FIT step: what it refuses before any mode runs, and the nodes it leaves
// alone.
#include "evaluation/steps/fits/fit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"

namespace quor_test {
namespace evaluation_steps_fits_fit_test {

TEST(FitStep, NodesWithoutACurve) {
  // One past the last mode of the table.
  constexpr u64 kUnknownMode = static_cast<u64>(quor::FitStepMode::End);
  struct Case {
    const char* what;
    u64 rows;  // rows of 5 points (0: an empty node)
    u64 mode;
    const char* parameters;
    StatusCode status;
  };
  const Case cases[] = {
      {"no points, no window", 0, 3, nullptr, quor::kNoPointsStatus},
      {"no points, no window, unknown mode", 0, kUnknownMode, ", , 2", quor::kNoPointsStatus},
      {"no points, a first point", 0, 1, "2", ZQ_MISSING_INPUT},
      {"no points, a last point", 0, 3, ", 4", ZQ_MISSING_INPUT},
      {"one row", 1, 1, nullptr, ZQ_ILLEGAL_DATA_SIZE},
      {"one row, mode 3", 1, 3, "0, 4, 1", ZQ_ILLEGAL_DATA_SIZE},
      {"one row, mode 6", 1, 6, nullptr, ZQ_ILLEGAL_DATA_SIZE},
      {"one past the last mode", 2, kUnknownMode, nullptr, ZQ_UNKNOWN_PROCEDURE_MODE},
      {"a mode far beyond", 3, 1000, "0, 4", ZQ_UNKNOWN_PROCEDURE_MODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cZqData node(0);
    for (u64 r = 0; r < c.rows; ++r) {
      const Values v = Table(5, [r](double i) { return r + i; });
      ASSERT_EQ(node.AppendRow(v.data(), v.size(), nullptr), ZQ_OK);
    }
    const cZqData before(node);
    StepRecord r(EVP_FIT, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::ApplyFitStep(&node, &r.r, nullptr), c.status);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    ExpectSameContent(node, before);
  }
}

// Values near the largest double: each is a number, while the fitted model lands far on the
// other side of one of them, so that model minus data overflows. The frame refuses such a fit
// for every mode before anything is stored: its report holds the refusal alone (no line of the
// mode) and the node stays as it was. The line is judged only at the points that take part (a
// pair with an undefined value is left out of the fit and of the check).
TEST(FitStep, RefusesResidualsThatAreNotNumbers) {
  constexpr double kBig = 1.5e308, kLargest = 1.7e308;
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    Values x, y;
    const char* refusal;  // the whole report, or (ending in "at ") its head
  };
  // One value far below the others: the offset and amplitudes that fit the rest stay near
  // kLargest, so the residual there is model minus data = +INF (the decay), data minus model =
  // -INF (the oscillation, whose imaginary channel is 0).
  const Values x12 = Table(12, [](double i) { return 0.5 + i; });
  const Values one_low = Table(12, [=](double i) { return i == 5 ? -kLargest : kLargest; });
  const Case cases[] = {
      // Slope ~0 and intercept kBig / 3 through the three pairs after the undefined one: the
      // line stands at 5e307 where the data are -1.5e308.
      {"a line",
       1,
       nullptr,
       {0, 0.1, 0.2, 0.3},
       {___NAN, kBig, -kBig, kBig},
       " Data set: the fit leaves residual 2 of the window at +INF\n"},
      {"a constant", 2, ", , 0", x12, Values(12, 1e308),
       " Data set: the fit leaves residual 0 of the window at "},
      {"a decay", 3, ", , 1", x12, one_low,
       " Data set: the fit leaves residual 5 of the window at +INF\n"},
      {"an oscillation", 4, ", , 1", x12, one_low,
       " Data set: the fit leaves residual 5 of the window at -INF\n"},
      {"a Gaussian", 5, nullptr, x12, one_low,
       " Data set: the fit leaves residual 0 of the window at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<cZqData> node(NewSignalNode(c.x, c.y, Values(c.x.size(), 0.0)));
    const cZqData before(*node);
    StepRecord r(EVP_FIT, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::ApplyFitStep(node.get(), &r.r, nullptr), ZQ_NO_CONVERGENCE);
    const std::string refusal = c.refusal;
    const std::string report = r.Report();
    if (refusal.back() == '\n') {
      EXPECT_EQ(report, refusal);
    } else {
      EXPECT_EQ(report.rfind(refusal, 0), 0u) << report;
      EXPECT_EQ(report.find('\n'), report.size() - 1) << report;
    }
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    ExpectSameContent(*node, before);
  }
}

// The test of each FIT mode against curves of known parameters (closed forms, or scipy's fits of
// tests/fixtures/fits/): fit_modes_curve_test.cpp for the relaxation curves,
// fit_profile_modes_test.cpp for the NMRD profiles.
const std::pair<quor::FitStepMode, const char*> kKnownCurveTests[] = {
    {quor::FitStepMode::Linear, "FitModes.LineThroughExactPoints"},
    {quor::FitStepMode::Polynomial, "FitModes.PolynomialsThroughExactPoints"},
    {quor::FitStepMode::MultiExponential, "FitModes.MultiExponentialFindsTwoRates"},
    {quor::FitStepMode::ComplexMultiExponential, "FitModes.DampedComplexOscillation"},
    {quor::FitStepMode::Gaussian, "FitModes.GaussianDecaysAgreeWithScipy"},
    {quor::FitStepMode::GaussianExponential, "FitModes.GaussianDecaysAgreeWithScipy"},
    {quor::FitStepMode::Bpp, "FitProfileModes.BppSum"},
    {quor::FitStepMode::StretchedLorentz,
     "FitProfileModes.StretchedLorentzWithHeldOffsetAndSolomon"},
    {quor::FitStepMode::Solomon, "FitProfileModes.StretchedLorentzWithHeldOffsetAndSolomon"},
    {quor::FitStepMode::ParamagneticIons, "FitProfileModes.ParamagneticIonsInBothRelaxationKinds"},
    {quor::FitStepMode::MultiTermProfile, "FitProfileModes.MultiTermProfileOfOneBppTerm"},
};

// True when this program holds the test "Suite.Name" (whatever filter or shard runs).
bool ProgramHasTest(const std::string& name) {
  const testing::UnitTest& program = *testing::UnitTest::GetInstance();
  for (int s = 0; s < program.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *program.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t)
      if (name == std::string(suite.name()) + "." + suite.GetTestInfo(t)->name()) return true;
  }
  return false;
}

// A FIT mode without a test against a curve of known parameters would go unchecked: every mode
// of the table names one above, and this program holds it.
TEST(FitStep, EveryModeHasItsKnownCurveTest) {
  for (u64 mode = 1; mode < static_cast<u64>(quor::FitStepMode::End); ++mode) {
    const char* test = nullptr;
    for (const auto& [m, name] : kKnownCurveTests)
      if (static_cast<u64>(m) == mode) test = name;
    if (!test) {
      ADD_FAILURE()
          << "FIT mode " << mode
          << " has no test in kKnownCurveTests of tests/evaluation/steps/fits/fit_test.cpp";
      continue;
    }
    EXPECT_TRUE(ProgramHasTest(test)) << "FIT mode " << mode << ": kKnownCurveTests names " << test
                                      << ", which is no test of this program";
  }
}

}  // namespace evaluation_steps_fits_fit_test
}  // namespace quor_test
