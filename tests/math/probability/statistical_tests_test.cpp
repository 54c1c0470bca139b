// The t test, the confidence half-widths and the chi-square fit against the mpmath values of
// tests/fixtures/probability/statistical_tests.txt (gen_statistical_tests.py, checked against
// scipy.stats), with the console lines of the t test and the refusals of bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "quor/console.h"
#include "quor/probability_distributions.h"
#include "quor/probability_tests.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/vector_table.h"

namespace quor_test {
namespace math_probability_statistical_tests_test {

const double kNaN = std::nan("");

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The cases of the table whose names begin with prefix (a test fails when there are none).
std::vector<VectorCase> CasesOf(const std::string& prefix) {
  static const std::vector<VectorCase> all = ReadVectorTable("probability/statistical_tests.txt");
  std::vector<VectorCase> cases;
  for (const VectorCase& c : all)
    if (StartsWith(c.name, prefix)) cases.push_back(c);
  EXPECT_FALSE(cases.empty()) << prefix;
  return cases;
}

// got within tol relative of want; NaN for NaN and an exact zero for a zero.
::testing::AssertionResult Near(double got, double want, double tol) {
  if (std::isnan(want) ? std::isnan(got)
                       : (want == 0 ? got == 0 : std::fabs(got - want) <= tol * std::fabs(want)))
    return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "got %.17g, want %.17g", got, want);
  return ::testing::AssertionFailure() << text;
}

struct TestRun {
  double result = 0;
  std::string shown;
};

// StudentTest in a child process whose console is a pipe: its result and its console lines.
TestRun RunStudentTest(const std::vector<double>& x1, const std::vector<double>& x2, double p) {
  const ConsoleRun run = RunConsole(ConsoleInput::kDevNull, [&] {
    const double r = StudentTest(x1.empty() ? nullptr : x1.data(), x2.empty() ? nullptr : x2.data(),
                                 x1.size(), x2.size(), p);
    char text[64];
    std::snprintf(text, sizeof text, "%a", r);
    Report(text);
    return 0;
  });
  EXPECT_TRUE(run.exited);
  TestRun out;
  out.result = std::strtod(run.report.c_str(), nullptr);
  out.shown = run.output;
  return out;
}

// The number printed after label, NaN when the label is missing.
double NumberAfter(const std::string& shown, const std::string& label) {
  const size_t at = shown.find(label);
  if (at == std::string::npos) return kNaN;
  const std::string rest = shown.substr(at + label.size());
  if (StartsWith(rest, "NaN")) return kNaN;
  return std::strtod(rest.c_str(), nullptr);
}

// The wide console form of a real (the wide and 8-bit forms differ for zero).
std::string Printed(const char16_t* prefix, double x) {
  return Shown([&] { CoutReal(prefix, x, nullptr, 0, 10); });
}

TEST(StudentTest, AgreesWithReferences) {
  for (const VectorCase& c : CasesOf("welch_")) {
    SCOPED_TRACE(c.name);
    const std::vector<double>& x1 = c.Field("x1");
    const std::vector<double>& x2 = c.Field("x2");
    const TestRun run = RunStudentTest(x1, x2, c.Field("p").at(0));
    EXPECT_TRUE(Near(NumberAfter(run.shown, "\n t = "), c.Field("t").at(0), 1e-13));
    if (x1.size() == x2.size()) {
      EXPECT_NE(run.shown.find("\n n1=n2\n"), std::string::npos) << run.shown;
      EXPECT_EQ(run.shown.find("nu = "), std::string::npos) << run.shown;
    } else {
      EXPECT_NE(run.shown.find("\n n1!=n2. Calculating nu... \n"), std::string::npos);
      EXPECT_TRUE(Near(NumberAfter(run.shown, " nu = \n"), c.Field("nu").at(0), 1e-13));
    }
    EXPECT_TRUE(Near(run.result, c.Field("result").at(0), 1e-11));
  }
}

// Two copies of a sample with spread: t = 0, nu = 10 and the 97.5 % quantile of Student's t
// with 10 degrees of freedom (2.228138851986274, tables); exactly these two console lines.
TEST(StudentTest, IdenticalSamplesShowTheirLines) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5};
  const TestRun run = RunStudentTest(x, x, 0.975);
  EXPECT_NEAR(run.result, 2.228138851986274, 1e-11);
  EXPECT_EQ(run.shown, Printed(u"\n t = ", 0.0) + "\n n1=n2\n");
}

// Squared standard errors 10/5 = 18/9 = 2: t = 1/2 and the Welch-Satterthwaite
// nu = 16 / (4/4 + 4/8) = 32/3, shown in full.
TEST(StudentTest, SizesDifferShowNu) {
  const TestRun run = RunStudentTest({-5, 0, 0, 0, 5}, {-8, 1, 1, 1, 1, 1, 1, 1, 10}, 0.975);
  EXPECT_EQ(run.shown, Printed(u"\n t = ", 0.5) + "\n n1!=n2. Calculating nu... \n" +
                           Printed(u" nu = \n", 32.0 / 3.0));
  EXPECT_NEAR(run.result, pQfStudent0(0.975, 32.0 / 3.0), 1e-13);
}

// No spread (t = 0/0), a sample of one value beside a larger one (nu = 0/0) and missing samples
// have no answer.
TEST(StudentTest, UndefinedCases) {
  const std::vector<double> same(10, 4.25);
  const TestRun flat = RunStudentTest(same, same, 0.975);
  EXPECT_TRUE(std::isnan(flat.result));
  EXPECT_NE(flat.shown.find("\n t = NaN"), std::string::npos) << flat.shown;
  EXPECT_TRUE(std::isnan(RunStudentTest({3.0}, {1, 2, 3, 4}, 0.975).result));
  EXPECT_TRUE(std::isnan(RunStudentTest({}, {}, 0.975).result));
  EXPECT_TRUE(std::isnan(RunStudentTest({}, {1, 2, 3}, 0.975).result));
}

TEST(AnovaTest, AgreesWithReferences) {
  for (const VectorCase& c : CasesOf("anova_")) {
    SCOPED_TRACE(c.name);
    const std::vector<double>& g = c.Field("g");
    const std::vector<double>& want = c.Field("w");
    std::vector<double> w(g.size(), -1.0);
    ASSERT_EQ(pAnovaTest(static_cast<u64>(c.Field("n").at(0)), c.Field("c").at(0), g.data(),
                         c.Field("S").at(0), c.Field("A").data(), g.size(), w.data()),
              ZQ_OK);
    ASSERT_EQ(w.size(), want.size());
    for (size_t j = 0; j < w.size(); ++j) EXPECT_TRUE(Near(w[j], want[j], 1e-13)) << j;
  }
}

// Bad arguments give their status and leave the half-widths as they were; a level of 1 (whose
// normal quantile is infinite) is refused like any level outside [0, 1).
TEST(AnovaTest, RefusesBadArguments) {
  const double g[2] = {1, 1};
  const double A[4] = {1, 0, 0, 1};
  struct Case {
    const char* what;
    u64 n;
    double c;
    double S;
    const double* A;
    u64 m;
    bool has_w;
    StatusCode status;
  };
  const Case cases[] = {
      {"one point", 1, 0.95, 1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"no points", 0, 0.95, 1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"level above 1", 10, 1.5, 1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"level 1", 10, 1.0, 1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"negative level", 10, -0.1, 1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"undefined level", 10, kNaN, 1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"negative sum", 10, 0.95, -1, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"undefined sum", 10, 0.95, kNaN, A, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"no matrix", 10, 0.95, 1, nullptr, 2, true, ZQ_ILLEGAL_PARAMETERS},
      {"no parameters", 10, 0.95, 1, A, 0, true, ZQ_ILLEGAL_PARAMETERS},
      {"level above 1, no output", 10, 1.5, 1, A, 2, false, ZQ_ILLEGAL_PARAMETERS},
      {"no output", 10, 0.95, 1, A, 2, false, ZQ_MISSING_OUTPUT_BUFFER},
  };
  for (const Case& c : cases) {
    double w[2] = {-7, -7};
    EXPECT_EQ(pAnovaTest(c.n, c.c, g, c.S, c.A, c.m, c.has_w ? w : nullptr), c.status) << c.what;
    EXPECT_EQ(w[0], -7) << c.what;
    EXPECT_EQ(w[1], -7) << c.what;
  }
}

TEST(ChiSquareTest, AgreesWithReferences) {
  for (const VectorCase& c : CasesOf("chi2_")) {
    SCOPED_TRACE(c.name);
    const std::vector<double>& y = c.Field("y");
    const std::vector<double>& f = c.Field("f");
    ASSERT_EQ(y.size(), f.size());
    const u64 nu = static_cast<u64>(c.Field("nu").at(0));
    double P = -1;
    double reduced = -1;
    ASSERT_EQ(pTestChiSquare(nu, y.size(), y.data(), f.data(), c.Field("s2").at(0), &P, &reduced),
              ZQ_OK);
    EXPECT_TRUE(Near(P, c.Field("P").at(0), 1e-11));
    EXPECT_TRUE(Near(reduced, c.Field("reduced").at(0), 1e-12));
    // The reduced value is optional.
    double alone = -1;
    ASSERT_EQ(
        pTestChiSquare(nu, y.size(), y.data(), f.data(), c.Field("s2").at(0), &alone, nullptr),
        ZQ_OK);
    EXPECT_EQ(alone, P);
  }
}

// A perfect fit: chi2 = 0, so P = 1 and the reduced value 0; an undefined value gives an
// undefined probability, not a perfect one.
TEST(ChiSquareTest, PerfectAndUndefinedFits) {
  const double y[4] = {1.5, -2, 3.25, 0};
  double P = -1;
  double reduced = -1;
  ASSERT_EQ(pTestChiSquare(3, 4, y, y, 0.5, &P, &reduced), ZQ_OK);
  EXPECT_EQ(P, 1.0);
  EXPECT_EQ(reduced, 0.0);
  const double with_nan[4] = {1.5, kNaN, 3.25, 0};
  ASSERT_EQ(pTestChiSquare(3, 4, with_nan, y, 0.5, &P, &reduced), ZQ_OK);
  EXPECT_TRUE(std::isnan(P));
  EXPECT_TRUE(std::isnan(reduced));
}

// Bad arguments give their status and write nothing; a negative or undefined variance is no
// variance at all.
TEST(ChiSquareTest, RefusesBadArguments) {
  const double y[2] = {1, 2};
  const double f[2] = {1.5, 2.5};
  struct Case {
    const char* what;
    u64 nu;
    u64 n;
    const double* y;
    const double* f;
    double s2;
    bool has_P;
    StatusCode status;
  };
  const Case cases[] = {
      {"no degrees of freedom", 0, 2, y, f, 1, true, ZQ_ILLEGAL_PARAMETERS},
      {"no values", 1, 0, y, f, 1, true, ZQ_ILLEGAL_PARAMETERS},
      {"negative variance", 1, 2, y, f, -1, true, ZQ_ILLEGAL_PARAMETERS},
      {"undefined variance", 1, 2, y, f, kNaN, true, ZQ_ILLEGAL_PARAMETERS},
      {"no observed values", 1, 2, nullptr, f, 1, true, ZQ_MISSING_INPUT},
      {"no expected values", 1, 2, y, nullptr, 1, true, ZQ_MISSING_INPUT},
      {"zero variance", 1, 2, y, f, 0, true, ZQ_MISSING_INPUT},
      {"no degrees of freedom, no output", 0, 2, y, f, 1, false, ZQ_ILLEGAL_PARAMETERS},
      {"no output", 1, 2, y, f, 1, false, ZQ_MISSING_OUTPUT_BUFFER},
  };
  for (const Case& c : cases) {
    double P = -7;
    double reduced = -7;
    EXPECT_EQ(pTestChiSquare(c.nu, c.n, c.y, c.f, c.s2, c.has_P ? &P : nullptr, &reduced), c.status)
        << c.what;
    EXPECT_EQ(P, -7) << c.what;
    EXPECT_EQ(reduced, -7) << c.what;
  }
}

}  // namespace math_probability_statistical_tests_test
}  // namespace quor_test
