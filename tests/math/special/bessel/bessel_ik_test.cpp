// The modified Bessel functions I and K against the high-precision values of
// tests/fixtures/special/bessel_ik.txt (gen_bessel_ik.py, mpmath at 50 digits), and the edges the
// family fixes exactly: x = 0, negative and undefined arguments, symmetries in the order, the
// methods the drivers choose at their bounds, overflow, underflow, the cap on the recurrences and
// the console line of the multiplication theorem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "bessel_accuracy.h"
#include "quor/special_bessel.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_bessel_bessel_ik_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// I and K do not oscillate: the error is relative to the value, within BesselTolerance of the
// row's condition (bessel_accuracy.h).

std::string ConsoleOf(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

using Arguments = std::vector<double>;
using Evaluate = std::function<double(const Arguments&)>;

i64 Order(double n) { return static_cast<i64>(n); }

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rBesselIn", [](const Arguments& a) { return rBesselIn(a[0], Order(a[1])); }},
      {"rBesselInuDefinitive", [](const Arguments& a) { return rBesselInuDefinitive(a[0], a[1]); }},
      {"rBesselInuSeries",
       [](const Arguments& a) { return rBesselInuSeries(a[0], a[1], nullptr); }},
      {"rBesselInuAsymp", [](const Arguments& a) { return rBesselInuAsymp(a[0], a[1]); }},
      // Its console line is checked on its own below.
      {"rBesselInuThroughMultiplication",
       [](const Arguments& a) {
         double value = 0;
         ConsoleOf([&] { value = rBesselInuThroughMultiplication(a[0], a[1]); });
         return value;
       }},
      {"rBessel_I0", [](const Arguments& a) { return rBessel_I0(a[0]); }},
      {"rBesselK0", [](const Arguments& a) { return rBesselK0(a[0]); }},
      {"rBesselK0Rat", [](const Arguments& a) { return rBesselK0Rat(a[0]); }},
      {"rBesselK1Rat", [](const Arguments& a) { return rBesselK1Rat(a[0]); }},
      {"rBesselKnSeries", [](const Arguments& a) { return rBesselKnSeries(a[0], Order(a[1])); }},
      {"rBesselKnuAsympt",
       [](const Arguments& a) { return rBesselKnuAsympt(a[0], a[1], static_cast<u32>(a[2])); }},
      {"rBesselKnuDefinitive", [](const Arguments& a) { return rBesselKnuDefinitive(a[0], a[1]); }},
      {"rBessel_Knu", [](const Arguments& a) { return rBessel_Knu(a[0], a[1]); }},
  };
  return functions;
}

const std::vector<ReferenceRow>& Table() {
  static const std::vector<ReferenceRow> rows = ReadReferenceTable("bessel_ik.txt");
  return rows;
}

TEST(BesselIKReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(Table(), Functions(), [](const ReferenceRow& row, const Evaluate& f) {
    return AgreesWithReference(f(row.arguments), row, BesselTolerance(row.condition));
  });
}

// Values that the prescribed methods lost: K of real order as the difference of two I (from 1e-9
// of K_2.5(10) to all of K_15.5(30)), K_0 by the logarithmic series beyond x = 1 (a factor 20 at
// x = 20), the logarithmic series of integer orders near x = 5, and I of a negative order by its
// alternating series. They must stand in the table and hold its tolerance.
TEST(BesselIKReference, ValuesThePrescribedMethodsLost) {
  struct Case {
    const char* function;
    double x;
    double order;  // unused for rBesselK0
  };
  const Case cases[] = {{"rBesselKnuDefinitive", 10, 2.5},
                        {"rBesselKnuDefinitive", 15, 2.5},
                        {"rBesselKnuDefinitive", 17, 7.5},
                        {"rBesselKnuDefinitive", 30, 15.5},
                        {"rBesselKnuDefinitive", 4.9, 0},
                        {"rBesselKnuDefinitive", 4.99, 1},
                        {"rBesselK0", 10, 0},
                        {"rBesselK0", 15, 0},
                        {"rBesselK0", 20, 0},
                        {"rBesselInuDefinitive", 60, -99.5},
                        {"rBesselInuDefinitive", 30, -40.5}};
  for (const Case& c : cases) {
    const std::vector<double> leading = std::string(c.function) == "rBesselK0"
                                            ? std::vector<double>{c.x}
                                            : std::vector<double>{c.x, c.order};
    const auto found = RowsOf(Table(), c.function, leading);
    EXPECT_FALSE(found.empty()) << c.function << "(" << c.x << ", " << c.order
                                << ") is not in the table";
    for (const ReferenceRow* row : found) {
      const double got = Functions().at(row->function)(row->arguments);
      EXPECT_TRUE(AgreesWithReference(got, *row, BesselTolerance(row->condition)));
    }
  }
}

TEST(BesselIKEdges, AtZero) {
  ExpectExact({
      {"rBesselInuDefinitive(0, 0)", rBesselInuDefinitive(0.0, 0.0), 1.0},
      {"rBesselInuDefinitive(0, 2.5)", rBesselInuDefinitive(0.0, 2.5), 0.0},
      {"rBesselInuDefinitive(0, 1e-300)", rBesselInuDefinitive(0.0, 1e-300), 0.0},
      // (x/2)^nu has a pole at 0 for negative non-integer orders.
      {"rBesselInuDefinitive(0, -2.5)", rBesselInuDefinitive(0.0, -2.5), kNaN},
      {"rBesselInuDefinitive(0, -0.3)", rBesselInuDefinitive(0.0, -0.3), kNaN},
      {"rBesselInuSeries(0, -0.3)", rBesselInuSeries(0.0, -0.3, nullptr), kNaN},
      // I_-3 = I_3.
      {"rBesselInuDefinitive(0, -3)", rBesselInuDefinitive(0.0, -3.0), 0.0},
      {"rBesselIn(0, 0)", rBesselIn(0.0, 0), 1.0},
      {"rBesselIn(-0, 0)", rBesselIn(-0.0, 0), 1.0},
      {"rBesselIn(0, 5)", rBesselIn(0.0, 5), 0.0},
      {"rBesselIn(0, -4)", rBesselIn(0.0, -4), 0.0},
      {"rBessel_I0(0)", rBessel_I0(0.0), 1.0},
      // K has a pole at 0 for every order; the logarithms of the series are undefined there.
      {"rBesselKnuDefinitive(0, 0)", rBesselKnuDefinitive(0.0, 0.0), kNaN},
      {"rBesselKnuDefinitive(0, 2)", rBesselKnuDefinitive(0.0, 2.0), kNaN},
      {"rBesselKnuDefinitive(0, 0.5)", rBesselKnuDefinitive(0.0, 0.5), kNaN},
      {"rBesselKnuDefinitive(0, 30.25)", rBesselKnuDefinitive(0.0, 30.25), kNaN},
      {"rBesselK0(0)", rBesselK0(0.0), kNaN},
      {"rBesselKnSeries(0, 0)", rBesselKnSeries(0.0, 0), kNaN},
      {"rBesselKnSeries(0, 3)", rBesselKnSeries(0.0, 3), kNaN},
      {"rBessel_Knu(0, 2.5)", rBessel_Knu(0.0, 2.5), kNaN},
      {"rBessel_Knu(0, 2)", rBessel_Knu(0.0, 2.0), kNaN},
  });
}

TEST(BesselIKEdges, NegativeAndUndefinedArguments) {
  ExpectExact({
      {"rBesselIn(-1, 2)", rBesselIn(-1.0, 2), kNaN},
      {"rBesselIn(-1e-300, 0)", rBesselIn(-1e-300, 0), kNaN},
      {"rBesselInuDefinitive(-1, 0)", rBesselInuDefinitive(-1.0, 0.0), kNaN},
      {"rBesselInuDefinitive(-30, 2.5)", rBesselInuDefinitive(-30.0, 2.5), kNaN},
      {"rBesselInuSeries(-1, 2)", rBesselInuSeries(-1.0, 2.0, nullptr), kNaN},
      {"rBesselInuAsymp(-20, 1)", rBesselInuAsymp(-20.0, 1.0), kNaN},
      {"rBesselInuThroughMultiplication(-1, 0)", rBesselInuThroughMultiplication(-1.0, 0.0), kNaN},
      {"rBessel_I0(-1)", rBessel_I0(-1.0), kNaN},
      {"rBesselK0(-1)", rBesselK0(-1.0), kNaN},
      {"rBesselK0Rat(0.5)", rBesselK0Rat(0.5), kNaN},
      {"rBesselK0Rat(-2)", rBesselK0Rat(-2.0), kNaN},
      {"rBesselK1Rat(0.9999999999999999)", rBesselK1Rat(0.9999999999999999), kNaN},
      {"rBesselKnSeries(-1, 2)", rBesselKnSeries(-1.0, 2), kNaN},
      {"rBesselKnuAsympt(-20, 1, 10)", rBesselKnuAsympt(-20.0, 1.0, 10), kNaN},
      {"rBesselKnuDefinitive(-1, 0)", rBesselKnuDefinitive(-1.0, 0.0), kNaN},
      {"rBesselKnuDefinitive(-20, 2.5)", rBesselKnuDefinitive(-20.0, 2.5), kNaN},
      {"rBessel_Knu(-1, 2.5)", rBessel_Knu(-1.0, 2.5), kNaN},
      {"rBesselIn(NaN, 1)", rBesselIn(kNaN, 1), kNaN},
      {"rBesselInuDefinitive(NaN, 1)", rBesselInuDefinitive(kNaN, 1.0), kNaN},
      {"rBesselInuDefinitive(1, NaN)", rBesselInuDefinitive(1.0, kNaN), kNaN},
      {"rBesselInuDefinitive(30, NaN)", rBesselInuDefinitive(30.0, kNaN), kNaN},
      {"rBesselInuDefinitive(1, +inf)", rBesselInuDefinitive(1.0, kInf), kNaN},
      {"rBesselInuSeries(1, NaN)", rBesselInuSeries(1.0, kNaN, nullptr), kNaN},
      {"rBessel_I0(NaN)", rBessel_I0(kNaN), kNaN},
      {"rBesselK0(NaN)", rBesselK0(kNaN), kNaN},
      {"rBesselK0Rat(NaN)", rBesselK0Rat(kNaN), kNaN},
      {"rBesselKnSeries(NaN, 1)", rBesselKnSeries(kNaN, 1), kNaN},
      {"rBesselKnuDefinitive(NaN, 1)", rBesselKnuDefinitive(kNaN, 1.0), kNaN},
      {"rBesselKnuDefinitive(1, NaN)", rBesselKnuDefinitive(1.0, kNaN), kNaN},
      {"rBesselKnuDefinitive(30, NaN)", rBesselKnuDefinitive(30.0, kNaN), kNaN},
      {"rBesselKnuDefinitive(1, -inf)", rBesselKnuDefinitive(1.0, -kInf), kNaN},
      {"rBessel_Knu(NaN, 2.5)", rBessel_Knu(kNaN, 2.5), kNaN},
  });
}

// I_-n = I_n for integer orders and K_-nu = K_nu for every order, exactly; rBesselIn is the real
// driver at the same order.
TEST(BesselIKEdges, SymmetriesInTheOrderAreExact) {
  const double xs[] = {1e-8, 0.7, 1.9, 2.0, 5.0, 16.9, 17.0, 18.5, 33.3, 120.0, 700.0};
  const i64 integers[] = {0, 1, 2, 3, 7, 22, 64, 100};
  const double reals[] = {0.25, 0.5, 2.5, 7.75, 33.3, 99.5};
  for (double x : xs) {
    for (i64 n : integers) {
      const double value = rBesselIn(x, n);
      EXPECT_TRUE(SameBits(rBesselIn(x, -n), value)) << "I_-" << n << "(" << x << ")";
      EXPECT_TRUE(SameBits(rBesselInuDefinitive(x, static_cast<double>(n)), value))
          << "rBesselInuDefinitive(" << x << ", " << n << ")";
      EXPECT_TRUE(SameBits(rBesselInuDefinitive(x, -static_cast<double>(n)), value))
          << "rBesselInuDefinitive(" << x << ", -" << n << ")";
      const double k = rBesselKnuDefinitive(x, static_cast<double>(n));
      EXPECT_TRUE(SameBits(rBesselKnuDefinitive(x, -static_cast<double>(n)), k))
          << "K_-" << n << "(" << x << ")";
    }
    for (double nu : reals) {
      EXPECT_TRUE(SameBits(rBesselKnuDefinitive(x, -nu), rBesselKnuDefinitive(x, nu)))
          << "K_-" << nu << "(" << x << ")";
    }
  }
}

// The methods the drivers choose on either side of their bounds (T(x), A(x), N(x), x = 18).
TEST(BesselIKEdges, DriversChooseTheirMethodsAtTheBounds) {
  ExpectExact({
      // T(20) = 9.42: the asymptotic form below it (for either sign), the series above.
      {"rBesselInuDefinitive(20, 5)", rBesselInuDefinitive(20.0, 5.0), rBesselInuAsymp(20.0, 5.0)},
      {"rBesselInuDefinitive(20, -5.5)", rBesselInuDefinitive(20.0, -5.5),
       rBesselInuAsymp(20.0, -5.5)},
      {"rBesselInuDefinitive(20, 12)", rBesselInuDefinitive(20.0, 12.0),
       rBesselInuSeries(20.0, 12.0, nullptr)},
      // The asymptotic form needs x > 18.
      {"rBesselInuDefinitive(18, 2)", rBesselInuDefinitive(18.0, 2.0),
       rBesselInuSeries(18.0, 2.0, nullptr)},
      // Orders from -1 up take the series, whose terms there have one sign.
      {"rBesselInuDefinitive(5, -0.75)", rBesselInuDefinitive(5.0, -0.75),
       rBesselInuSeries(5.0, -0.75, nullptr)},
      // A(20) = 10.23: the asymptotic expansion with count 10.
      {"rBesselKnuDefinitive(20, 4)", rBesselKnuDefinitive(20.0, 4.0),
       rBesselKnuAsympt(20.0, 4.0, 10)},
      {"rBesselKnuDefinitive(20, 10.2)", rBesselKnuDefinitive(20.0, 10.2),
       rBesselKnuAsympt(20.0, 10.2, 10)},
      // Integer orders: the rational K_0 from x = 2 up to N(x), the series below x = 2.
      {"rBesselKnuDefinitive(10, 0)", rBesselKnuDefinitive(10.0, 0.0), rBesselK0Rat(10.0)},
      {"rBesselKnuDefinitive(2, 0)", rBesselKnuDefinitive(2.0, 0.0), rBesselK0Rat(2.0)},
      {"rBesselKnuDefinitive(1.5, 2)", rBesselKnuDefinitive(1.5, 2.0), rBesselKnSeries(1.5, 2)},
      // N(10) = 15.3: the series above it.
      {"rBesselKnuDefinitive(10, 16)", rBesselKnuDefinitive(10.0, 16.0), rBesselKnSeries(10.0, 16)},
      // K_0 beyond x = 1 is the rational form.
      {"rBesselK0(1)", rBesselK0(1.0), rBesselK0Rat(1.0)},
      {"rBesselK0(20)", rBesselK0(20.0), rBesselK0Rat(20.0)},
  });
}

// I is the undefined real where it overflows, as the exponential of the library is (I_0 by its
// series excepted, whose sum becomes +infinity); K is +infinity where it overflows, also beyond
// the cap on the recurrence where x <= nu/2.
TEST(BesselIKEdges, Overflow) {
  ExpectExact({
      {"rBesselInuDefinitive(714, 0)", rBesselInuDefinitive(714.0, 0.0), kNaN},
      {"rBesselInuDefinitive(1000, 0)", rBesselInuDefinitive(1000.0, 0.0), kNaN},
      {"rBesselInuDefinitive(1000, 50.5)", rBesselInuDefinitive(1000.0, 50.5), kNaN},
      {"rBesselInuDefinitive(+inf, 2)", rBesselInuDefinitive(kInf, 2.0), kNaN},
      {"rBesselIn(1000, 3)", rBesselIn(1000.0, 3), kNaN},
      {"rBesselInuAsymp(800, 0)", rBesselInuAsymp(800.0, 0.0), kNaN},
      {"rBesselInuSeries(1000, 50)", rBesselInuSeries(1000.0, 50.0, nullptr), kNaN},
      // I of a negative order below -1 overflows with K.
      {"rBesselInuDefinitive(1e-300, -2.5)", rBesselInuDefinitive(1e-300, -2.5), kNaN},
      {"rBesselInuDefinitive(1e-3, -200.5)", rBesselInuDefinitive(1e-3, -200.5), kNaN},
      {"rBessel_I0(1000)", rBessel_I0(1000.0), kInf},
      {"rBesselKnuDefinitive(1e-300, 2.5)", rBesselKnuDefinitive(1e-300, 2.5), kInf},
      {"rBesselKnuDefinitive(1e-200, 2)", rBesselKnuDefinitive(1e-200, 2.0), kInf},
      {"rBesselKnuDefinitive(5e-324, 1)", rBesselKnuDefinitive(5e-324, 1.0), kInf},
      {"rBesselKnuDefinitive(0.5, 172)", rBesselKnuDefinitive(0.5, 172.0), kInf},
      {"rBesselKnuDefinitive(10, 500)", rBesselKnuDefinitive(10.0, 500.0), kInf},
      {"rBesselKnuDefinitive(30, 900.5)", rBesselKnuDefinitive(30.0, 900.5), kInf},
      {"rBesselKnuDefinitive(1, 1e300)", rBesselKnuDefinitive(1.0, 1e300), kInf},
      {"rBesselKnuDefinitive(20, 2e6)", rBesselKnuDefinitive(20.0, 2e6), kInf},
      {"rBesselKnuDefinitive(20, 2e6 + 0.5)", rBesselKnuDefinitive(20.0, 2e6 + 0.5), kInf},
      {"rBesselKnSeries(1e-200, 2)", rBesselKnSeries(1e-200, 2), kInf},
  });
}

// Below the smallest double K and I are 0, and K is 0 at +infinity.
TEST(BesselIKEdges, Underflow) {
  ExpectExact({
      {"rBesselKnuDefinitive(750, 0)", rBesselKnuDefinitive(750.0, 0.0), 0.0},
      {"rBesselKnuDefinitive(1000, 100)", rBesselKnuDefinitive(1000.0, 100.0), 0.0},
      {"rBesselKnuDefinitive(1000, 0.5)", rBesselKnuDefinitive(1000.0, 0.5), 0.0},
      {"rBesselKnuDefinitive(+inf, 2)", rBesselKnuDefinitive(kInf, 2.0), 0.0},
      {"rBesselKnuAsympt(800, 1, 10)", rBesselKnuAsympt(800.0, 1.0, 10), 0.0},
      {"rBesselK0Rat(800)", rBesselK0Rat(800.0), 0.0},
      {"rBesselK1Rat(1000)", rBesselK1Rat(1000.0), 0.0},
      {"rBesselK0(800)", rBesselK0(800.0), 0.0},
      {"rBesselInuDefinitive(1e-5, 100)", rBesselInuDefinitive(1e-5, 100.0), 0.0},
      {"rBesselIn(1, 1000)", rBesselIn(1.0, 1000), 0.0},
      {"rBesselIn(1, -2^63)", rBesselIn(1.0, INT64_MIN), 0.0},
      {"rBesselInuDefinitive(10, -1e300)", rBesselInuDefinitive(10.0, -1e300), 0.0},
  });
}

// The series of integer orders cannot form (n - 1)! from n = 172 on; the driver takes those
// orders by the recurrence, and more than 2^20 steps of it where x > nu/2 give the undefined
// real at once.
TEST(BesselIKEdges, LimitsOfTheSeriesAndTheRecurrence) {
  ExpectExact({
      {"rBesselKnSeries(10, 172)", rBesselKnSeries(10.0, 172), kNaN},
      {"rBesselKnSeries(1, -2^63)", rBesselKnSeries(1.0, INT64_MIN), kNaN},
      {"rBesselKnSeries(1, 2^63 - 1)", rBesselKnSeries(1.0, INT64_MAX), kNaN},
      {"rBesselKnuDefinitive(1e7, 5e6)", rBesselKnuDefinitive(1e7, 5e6), kNaN},
      {"rBesselKnuDefinitive(1e7, 5e6 + 0.5)", rBesselKnuDefinitive(1e7, 5e6 + 0.5), kNaN},
  });
  // K_200(10) is finite: the recurrence serves it where the series cannot.
  const double k200 = rBesselKnuDefinitive(10.0, 200.0);
  EXPECT_TRUE(std::isfinite(k200)) << k200;
  // K_200(10) = 2.7943800184867711549924489741e232 (mpmath, 30 digits).
  EXPECT_NEAR(k200 / 2.7943800184867711549924489741e232, 1.0, kBesselAccuracy);
}

// The series reports its term count; a negative integer order -n is I_n with a count of 0, and a
// series that does not settle is the undefined real with the terms it took.
TEST(BesselIKEdges, SeriesCount) {
  i32 count = -1;
  EXPECT_EQ(rBesselInuSeries(2.0, 0.5, &count), rBesselInuSeries(2.0, 0.5, nullptr));
  EXPECT_GT(count, 1);
  EXPECT_LT(count, 40);
  count = -1;
  EXPECT_TRUE(SameBits(rBesselInuSeries(2.0, -3.0, &count), rBesselInuSeries(2.0, 3.0, nullptr)));
  EXPECT_EQ(count, 0);
  count = -1;
  EXPECT_TRUE(std::isnan(rBesselInuSeries(1000.0, 50.0, &count)));
  EXPECT_GT(count, 0);
  EXPECT_LE(count, 1000);
  count = -1;
  EXPECT_TRUE(std::isnan(rBesselInuSeries(-1.0, 0.0, &count)));
  EXPECT_EQ(count, 0);
}

// The multiplication theorem writes "\n cycles = \n" and its term count on every call with
// x >= 0; nothing else in the family writes.
TEST(BesselIKEdges, MultiplicationTheoremWritesItsTermCount) {
  const std::string label = "\n cycles = \n";
  struct Case {
    double x;
    double nu;
  };
  for (const Case& c : {Case{0.5, 0.0}, Case{2.0, 2.5}, Case{1e-3, 10.0}}) {
    const std::string out = ConsoleOf([&] { rBesselInuThroughMultiplication(c.x, c.nu); });
    ASSERT_EQ(out.compare(0, label.size(), label), 0) << out;
    const double count = std::stod(out.substr(label.size()));
    EXPECT_GE(count, 1) << out;
    EXPECT_LE(count, 1000) << out;
  }
  // At x = 0 the first term, J_0(0) = 1, is the sum.
  double at_zero = 0;
  const std::string one_term =
      ConsoleOf([&] { at_zero = rBesselInuThroughMultiplication(0.0, 0.0); });
  ASSERT_EQ(one_term.compare(0, label.size(), label), 0) << one_term;
  EXPECT_EQ(std::stod(one_term.substr(label.size())), 1.0) << one_term;
  EXPECT_EQ(at_zero, 1.0);
  // Terms fall faster the smaller x is.
  const std::string slow = ConsoleOf([] { rBesselInuThroughMultiplication(2.0, 0.0); });
  const std::string fast = ConsoleOf([] { rBesselInuThroughMultiplication(1e-3, 0.0); });
  EXPECT_GT(std::stod(slow.substr(label.size())), std::stod(fast.substr(label.size())));
  EXPECT_EQ(ConsoleOf([] {
              rBesselInuThroughMultiplication(-1.0, 0.0);
              rBesselIn(3.0, 2);
              rBesselInuDefinitive(30.0, -40.5);
              rBesselInuSeries(3.0, 1.0, nullptr);
              rBesselInuAsymp(30.0, 1.0);
              rBessel_I0(3.0);
              rBesselK0(0.5);
              rBesselKnSeries(0.5, 3);
              rBesselKnuDefinitive(3.0, 2.5);
              rBesselKnuDefinitive(30.0, 50.5);
              rBessel_Knu(1.0, 2.5);
            }),
            "");
}

}  // namespace math_special_bessel_bessel_ik_test
}  // namespace quor_test
