// The orthogonal polynomials against tests/fixtures/special/polynomials.txt (gen_polynomials.py:
// mpmath values at 50 digits or more, exact coefficients from Python fractions) and
// polynomial_coefficients.txt (the exact integer coefficients of T_n and U_n).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/memory.h"
#include "quor/special_polynomials.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_integrals_polynomials_test {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr u64 kMaxU64 = ~u64{0};

// Values: within 1e-13 relative of the exact value at the row's (double) arguments, or within
// 4 eps kappa where the rounding of the arguments alone allows more (near a zero of the function,
// and at high degrees, where kappa grows like n or n^2).
double PolynomialTolerance(double condition) { return std::max(1e-13, 4 * kEps * condition); }

// Degrees and indices are written in the tables as doubles (exact ones: the generator picks
// degrees that doubles hold exactly, 2^64 - 2048 the largest).
u64 Index(double d) { return static_cast<u64>(d); }

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

Evaluate OfDegree(real (*f)(real, u64)) {
  return [f](const Args& a) { return f(a[0], Index(a[1])); };
}
Evaluate OfRoot(real (*f)(u64, u64)) {
  return [f](const Args& a) { return f(Index(a[0]), Index(a[1])); };
}
// A series row holds x, n, c_0 ... c_n (and alpha last for Laguerre).
Evaluate OfSeries(real (*f)(real, const real*, u64)) {
  return [f](const Args& a) { return f(a[0], a.data() + 2, Index(a[1])); };
}

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rChebyshevT", OfDegree(rChebyshevT)},
      {"rChebyshevU", OfDegree(rChebyshevU)},
      {"rChebyshevTD", OfDegree(rChebyshevTD)},
      {"rChebyshevUD", OfDegree(rChebyshevUD)},
      {"rChebyshevTA", OfDegree(rChebyshevTA)},
      {"rChebyshevUA", OfDegree(rChebyshevUA)},
      {"rChebyshevTRoot", OfRoot(rChebyshevTRoot)},
      {"rChebyshevURoot", OfRoot(rChebyshevURoot)},
      {"rChebyshevTSeries", OfSeries(rChebyshevTSeries)},
      {"rChebyshevUSeries", OfSeries(rChebyshevUSeries)},
      {"rChebyshevWeight", [](const Args& a) { return rChebyshevWeight(a[0]); }},
      {"rLaguerrePolynomial",
       [](const Args& a) { return rLaguerrePolynomial(a[0], Index(a[1]), a[2]); }},
      {"rLaguerrePolyD", [](const Args& a) { return rLaguerrePolyD(a[0], Index(a[1]), a[2]); }},
      {"rLaguerreSeries",
       [](const Args& a) { return rLaguerreSeries(a[0], a.data() + 2, Index(a[1]), a.back()); }},
  };
  return functions;
}

bool IsTableRow(const ReferenceRow& row) {
  return row.function.find("FillPoly") != std::string::npos;
}

const std::vector<ReferenceRow>& Table() {
  static const std::vector<ReferenceRow> rows = ReadReferenceTable("polynomials.txt");
  return rows;
}

TEST(PolynomialReference, EveryValueWithinItsTolerance) {
  std::vector<ReferenceRow> values;
  for (const ReferenceRow& row : Table())
    if (!IsTableRow(row)) values.push_back(row);
  ExpectEveryRowHolds(values, Functions(), [](const ReferenceRow& row, const Evaluate& f) {
    return AgreesWithReference(f(row.arguments), row, PolynomialTolerance(row.condition));
  });
}

// ---- Coefficient tables ----

// One table of the reference: its key arguments (n, or n and alpha), the largest magnitude of its
// exact coefficients (an infinity when it lies beyond the doubles) and the coefficients.
struct ReferenceTable {
  double largest = 0;
  std::vector<const ReferenceRow*> coefficients;
};

// Tables of one kind ("rChebyshevTFillPoly" ...) by their key arguments.
std::map<Args, ReferenceTable> TablesOf(const std::string& name) {
  std::map<Args, ReferenceTable> tables;
  for (const ReferenceRow& row : Table()) {
    if (row.function == name + "Max") tables[row.arguments].largest = row.value;
    if (row.function != name) continue;
    const Args key(row.arguments.begin(), row.arguments.end() - 1);
    tables[key].coefficients.push_back(&row);
  }
  EXPECT_FALSE(tables.empty()) << name;
  return tables;
}

// A table's coefficient i: exact where its table is formed in exact arithmetic (integers below
// 2^53), else within the named tolerance (zeros exactly).
void ExpectCoefficient(double got, const ReferenceRow& row, double tolerance, bool exact_integers) {
  if (exact_integers && std::fabs(row.value) < 0x1p53 && row.value == std::floor(row.value))
    EXPECT_EQ(got, row.value) << Describe(row);
  else
    EXPECT_TRUE(AgreesWithReference(got, row, tolerance));
}

constexpr double kUntouched = -12345.5;

// FillPoly into an array of n + 1 marked elements, and NewPoly, of one table: the same
// coefficients, or the same status with the array untouched where the table cannot be held.
void ExpectTable(u64 n, const ReferenceTable& table, StatusCode beyond,
                 const std::function<StatusCode(real*)>& fill,
                 const std::function<real*(u32*)>& make,
                 const std::function<double(u64 i)>& tolerance, bool exact_integers) {
  std::vector<real> c(n + 1, kUntouched);
  const StatusCode status = fill(c.data());
  u32 new_status = 0xDEAD;
  real* made = make(&new_status);
  if (!std::isfinite(table.largest)) {
    EXPECT_EQ(status, beyond) << "degree " << n;
    EXPECT_EQ(new_status, beyond) << "degree " << n;
    EXPECT_EQ(made, nullptr);
    return;
  }
  ASSERT_EQ(status, ZQ_OK) << "degree " << n;
  ASSERT_EQ(new_status, ZQ_OK) << "degree " << n;
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(table.coefficients.size(), n + 1);
  for (u64 i = 0; i <= n; ++i) {
    ExpectCoefficient(c[i], *table.coefficients[i], tolerance(i), exact_integers);
    EXPECT_TRUE(SameBits(made[i], c[i])) << "NewPoly, degree " << n << ", coefficient " << i;
  }
  RArrKill(reinterpret_cast<void**>(&made));
}

// Each coefficient of P_n is a sum of n doublings and subtractions of one sign, each rounded once
// at most (to eps/2 relative) once the integers pass 2^53.
double ChebyshevTableTolerance(u64 n) { return std::max(1.0, static_cast<double>(n)) * kEps; }

TEST(PolynomialTables, ChebyshevCoefficientsAreTheExactIntegers) {
  struct Kind {
    const char* name;
    StatusCode (*fill)(u64, real*);
    real* (*make)(u32*, u64);
  };
  for (const Kind& kind : {Kind{"rChebyshevTFillPoly", rChebyshevTFillPoly, rChebyshevTNewPoly},
                           Kind{"rChebyshevUFillPoly", rChebyshevUFillPoly, rChebyshevUNewPoly}}) {
    SCOPED_TRACE(kind.name);
    for (const auto& entry : TablesOf(kind.name)) {
      const u64 n = Index(entry.first[0]);
      ExpectTable(
          n, entry.second, ZQ_OVERFLOW, [&](real* c) { return kind.fill(n, c); },
          [&](u32* s) { return kind.make(s, n); }, [n](u64) { return ChebyshevTableTolerance(n); },
          true);
    }
  }
}

// c_0 = prod (j + alpha)/j takes three roundings per factor, and each further coefficient six
// (a product, two reciprocals, the sum i + alpha and two more products), eps/2 relative each.
double LaguerreTableTolerance(u64 n, u64 i) {
  return (1.5 * static_cast<double>(n) + 3.0 * static_cast<double>(i) + 1.0) * kEps;
}

TEST(PolynomialTables, LaguerreCoefficientsAreTheExactRationals) {
  for (const auto& entry : TablesOf("rLaguerreFillPoly")) {
    const u64 n = Index(entry.first[0]);
    const real alpha = entry.first[1];
    SCOPED_TRACE(testing::Message() << "n = " << n << ", alpha = " << alpha);
    ExpectTable(
        n, entry.second, ZQ_OVERFLOW, [&](real* c) { return rLaguerreFillPoly(n, c, alpha); },
        [&](u32* s) { return rLaguerreNewPoly(s, n, alpha); },
        [n](u64 i) { return LaguerreTableTolerance(n, i); }, false);
  }
}

// The first coefficient of long tables whose running product would overflow on its way.
TEST(PolynomialTables, LaguerreFirstCoefficientOfLongTables) {
  bool any = false;
  for (const ReferenceRow& row : Table()) {
    if (row.function != "rLaguerreFillPolyFirst") continue;
    any = true;
    const u64 n = Index(row.arguments[0]);
    std::vector<real> c(n + 1);
    ASSERT_EQ(rLaguerreFillPoly(n, c.data(), row.arguments[1]), ZQ_OK) << Describe(row);
    EXPECT_TRUE(AgreesWithReference(c[0], row, LaguerreTableTolerance(n, 0)));
  }
  EXPECT_TRUE(any);
}

// ---- Integer tables ----

struct IntegerTable {
  char kind = 0;  // 'T' or 'U'
  u64 n = 0;
  std::vector<i64> coefficients;
  bool fits = true;  // every coefficient lies within the signed 64-bit range
};

std::vector<IntegerTable> ReadIntegerTables() {
  const std::string path =
      std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/special/polynomial_coefficients.txt";
  std::ifstream in(path);
  std::vector<IntegerTable> tables;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    IntegerTable table;
    fields >> table.kind >> table.n;
    for (std::string field; fields >> field;) {
      errno = 0;
      const long long v = std::strtoll(field.c_str(), nullptr, 10);
      if (errno == ERANGE) table.fits = false;
      table.coefficients.push_back(v);
    }
    EXPECT_EQ(table.coefficients.size(), table.n + 1) << line.substr(0, 40);
    tables.push_back(table);
  }
  EXPECT_FALSE(tables.empty()) << "cannot read " << path;
  return tables;
}

TEST(PolynomialTables, IntegerCoefficientsAreExactOrAnOverflow) {
  std::set<char> overflowed;
  for (const IntegerTable& table : ReadIntegerTables()) {
    const bool t = table.kind == 'T';
    SCOPED_TRACE(testing::Message() << table.kind << "_" << table.n);
    std::vector<i64> c(table.n + 1, 77);
    const StatusCode status =
        t ? rChebyshevTFillPolyIQ(table.n, c.data()) : rChebyshevUFillPolyIQ(table.n, c.data());
    u32 new_status = 0xDEAD;
    i64* made =
        t ? rChebyshevTNewPolyIQ(&new_status, table.n) : rChebyshevUNewPolyIQ(&new_status, table.n);
    if (!table.fits) {
      overflowed.insert(table.kind);
      EXPECT_EQ(status, ZQ_OVERFLOW);
      EXPECT_EQ(new_status, ZQ_OVERFLOW);
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(c, std::vector<i64>(table.n + 1, 77)) << "the array was written";
      continue;
    }
    ASSERT_EQ(status, ZQ_OK);
    ASSERT_EQ(new_status, ZQ_OK);
    EXPECT_EQ(c, table.coefficients);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::vector<i64>(made, made + table.n + 1), table.coefficients);
    IQArrKill(reinterpret_cast<void**>(&made));
  }
  // The tables reach one degree past the signed range of each kind.
  EXPECT_EQ(overflowed, (std::set<char>{'T', 'U'}));
}

// ---- Exact values ----

TEST(PolynomialEdges, ExactValues) {
  const double x = 0.37;
  const double t4 = rChebyshevT(x, 4);
  const double c2[] = {0, 0, 1};
  const double c5[] = {5};
  ExpectExact({
      {"T(0.5, 3)", rChebyshevT(0.5, 3), -1},
      {"T(1, 0)", rChebyshevT(1, 0), 1},
      {"T(1, 7)", rChebyshevT(1, 7), 1},
      {"T(1, 100)", rChebyshevT(1, 100), 1},
      {"T(1, 2^64 - 1)", rChebyshevT(1, kMaxU64), 1},
      {"T(-1, 9)", rChebyshevT(-1, 9), -1},
      {"T(-1, 2^64 - 1)", rChebyshevT(-1, kMaxU64), -1},
      {"T(-1, 2^63)", rChebyshevT(-1, u64{1} << 63), 1},
      {"T(0, 2^63 + 2)", rChebyshevT(0, (u64{1} << 63) + 2), -1},
      {"T(1.5, 2^64 - 1)", rChebyshevT(1.5, kMaxU64), kInf},
      {"T(-1.5, 2^64 - 1)", rChebyshevT(-1.5, kMaxU64), -kInf},
      {"T(NaN, 20)", rChebyshevT(NAN, 20), NAN},
      {"T(NaN, 3)", rChebyshevT(NAN, 3), NAN},
      {"U(NaN, 5000)", rChebyshevU(NAN, 5000), NAN},
      {"T(x, 8) = 2 T_4^2 - 1", rChebyshevT(x, 8), 2 * t4 * t4 - 1},
      {"U(1, 3)", rChebyshevU(1, 3), 4},
      {"U(1, 1025)", rChebyshevU(1, 1025), 1026},
      {"U(-1, 1025)", rChebyshevU(-1, 1025), -1026},
      {"U(1, 2^64 - 1)", rChebyshevU(1, kMaxU64), 0x1p64},
      {"U(x, 0)", rChebyshevU(x, 0), 1},
      {"U(1e300, 2^40)", rChebyshevU(1e300, u64{1} << 40), kInf},
      {"TD(1, 3)", rChebyshevTD(1, 3), 9},
      {"TD(1, 6)", rChebyshevTD(1, 6), 36},
      {"TD(1, 1000)", rChebyshevTD(1, 1000), 1e6},
      {"TD(-1, 6)", rChebyshevTD(-1, 6), -36},
      {"UD(0, 2)", rChebyshevUD(0, 2), 0},
      {"UD(0.5, 3)", rChebyshevUD(0.5, 3), 2},
      {"UD(1, 6)", rChebyshevUD(1, 6), 112},
      {"UD(-1, 6)", rChebyshevUD(-1, 6), -112},
      {"UD(-1, 7)", rChebyshevUD(-1, 7), 168},
      {"UD(1e200, 10)", rChebyshevUD(1e200, 10), kInf},
      {"UD(-1e200, 10)", rChebyshevUD(-1e200, 10), -kInf},
      {"TA(x, 0)", rChebyshevTA(x, 0), x},
      {"TA(x, 1)", rChebyshevTA(x, 1), x * x / 2},
      {"TA(1e200, 10)", rChebyshevTA(1e200, 10), kInf},
      {"UA(x, 0)", rChebyshevUA(x, 0), x},
      {"TRoot(2, 2)", rChebyshevTRoot(2, 2), NAN},
      {"TRoot(0, 0)", rChebyshevTRoot(0, 0), NAN},
      {"TRoot(2, 5)", rChebyshevTRoot(2, 5), 0},
      {"TRoot(2^63 - 1, 2^64 - 1)", rChebyshevTRoot((u64{1} << 63) - 1, kMaxU64), 0},
      {"URoot(2, 2)", rChebyshevURoot(2, 2), NAN},
      {"URoot(1, 3)", rChebyshevURoot(1, 3), 0},
      {"TSeries(x, (0, 0, 1), 2)", rChebyshevTSeries(x, c2, 2), (2 * x) * x - 1},
      {"USeries(x, (5), 0)", rChebyshevUSeries(x, c5, 0), 5},
      {"TSeries(x, null)", rChebyshevTSeries(x, nullptr, 2), NAN},
      {"USeries(x, null)", rChebyshevUSeries(x, nullptr, 2), NAN},
      {"Weight(0)", rChebyshevWeight(0), 1},
      {"Weight(1)", rChebyshevWeight(1), kInf},
      {"Weight(-1)", rChebyshevWeight(-1), kInf},
      {"Weight(1.5)", rChebyshevWeight(1.5), NAN},
      {"Weight(NaN)", rChebyshevWeight(NAN), NAN},
      {"L(x, 1, 2.5)", rLaguerrePolynomial(x, 1, 2.5), (1 + 2.5) - x},
      {"L(0, 2, 1)", rLaguerrePolynomial(0, 2, 1), 3},
      {"L(x, 0, 7)", rLaguerrePolynomial(x, 0, 7), 1},
      {"L(x, max + 1, 0)", rLaguerrePolynomial(x, QUOR_LAGUERRE_MAX_DEGREE + 1, 0), NAN},
      {"L(x, 2^64 - 1, 0)", rLaguerrePolynomial(x, kMaxU64, 0), NAN},
      {"LD(x, 1, 2.5)", rLaguerrePolyD(x, 1, 2.5), -1},
      {"LD(x, 0, 2.5)", rLaguerrePolyD(x, 0, 2.5), 0},
      {"LSeries(x, (5), 0)", rLaguerreSeries(x, c5, 0, 1), 5},
      {"LSeries(x, null)", rLaguerreSeries(x, nullptr, 2, 0), NAN},
  });
}

// Zeros of odd polynomials at 0, of whichever sign.
TEST(PolynomialEdges, OddDegreesVanishAtZero) {
  for (u64 n : {u64{3}, u64{17}, u64{1025}, kMaxU64 - 2, kMaxU64}) {
    EXPECT_EQ(rChebyshevT(0, n), 0.0) << n;
    EXPECT_EQ(rChebyshevU(0, n), 0.0) << n;
  }
}

// L_2(x) = (x^2 - 4x + 2)/2 through the series of its own coefficients.
TEST(PolynomialEdges, LaguerreSeriesOfOneMemberIsThatMember) {
  const double c[] = {0, 0, 1};
  for (double x : {0.0, 0.25, 3.0, -7.5}) {
    EXPECT_EQ(rLaguerreSeries(x, c, 2, 0), rLaguerrePolynomial(x, 2, 0)) << x;
    EXPECT_NEAR(rLaguerrePolynomial(x, 2, 0), (x * x - 4 * x + 2) / 2, 1e-15 * (1 + x * x));
  }
}

// The duplication formula for T_8 holds bit for bit where it is used: beyond +-1 and inside.
TEST(PolynomialEdges, DegreeEightIsTheDuplicatedFourth) {
  for (double x : {-3.25, -1.0, -0.9, -0.2, 0.001, 0.37, 0.8, 1.0, 1.0000001, 12.0}) {
    const double t4 = rChebyshevT(x, 4);
    EXPECT_TRUE(SameBits(rChebyshevT(x, 8), (2.0 * t4) * t4 - 1.0)) << x;
  }
}

// ---- Statuses ----

TEST(PolynomialTables, MissingArrayIsMissingOutputBuffer) {
  EXPECT_EQ(rChebyshevTFillPoly(4, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(rChebyshevUFillPoly(4, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(rChebyshevTFillPolyIQ(4, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(rChebyshevUFillPolyIQ(4, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(rLaguerreFillPoly(4, nullptr, 0), ZQ_MISSING_OUTPUT_BUFFER);
  // The array is looked at before the degree.
  EXPECT_EQ(rChebyshevTFillPoly(kMaxU64, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(rLaguerreFillPoly(kMaxU64, nullptr, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

// Degrees beyond every table are refused before anything is written or allocated: the arrays
// here have one element, which a table of that degree would overrun.
TEST(PolynomialTables, HugeDegreesAreRefusedUntouched) {
  real one = kUntouched;
  i64 one_integer = 77;
  u32 status = 0;
  for (u64 n : {u64{QUOR_CHEBYSHEV_T_MAX_DEGREE + 1}, u64{1} << 40, kMaxU64}) {
    EXPECT_EQ(rChebyshevTFillPoly(n, &one), ZQ_OVERFLOW);
    EXPECT_EQ(rChebyshevUFillPoly(n, &one), ZQ_OVERFLOW);
    EXPECT_EQ(rChebyshevTFillPolyIQ(n, &one_integer), ZQ_OVERFLOW);
    EXPECT_EQ(rChebyshevUFillPolyIQ(n, &one_integer), ZQ_OVERFLOW);
    EXPECT_EQ(rChebyshevTNewPoly(&status, n), nullptr);
    EXPECT_EQ(status, ZQ_OVERFLOW);
    EXPECT_EQ(rChebyshevUNewPolyIQ(&status, n), nullptr);
    EXPECT_EQ(status, ZQ_OVERFLOW);
  }
  for (u64 n : {u64{QUOR_LAGUERRE_MAX_DEGREE + 1}, u64{1} << 40, kMaxU64}) {
    EXPECT_EQ(rLaguerreFillPoly(n, &one, 0), ZQ_TOO_MANY_ITEMS);
    EXPECT_EQ(rLaguerreNewPoly(&status, n, 0), nullptr);
    EXPECT_EQ(status, ZQ_TOO_MANY_ITEMS);
  }
  EXPECT_EQ(one, kUntouched);
  EXPECT_EQ(one_integer, 77);
}

TEST(PolynomialTables, LaguerreAlphaNotANumberIsIllegal) {
  for (double alpha : {double(NAN), kInf, -kInf}) {
    real c[3] = {kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(rLaguerreFillPoly(2, c, alpha), ZQ_ILLEGAL_ARGUMENT);
    EXPECT_EQ(c[0], kUntouched);
    u32 status = 0;
    EXPECT_EQ(rLaguerreNewPoly(&status, 2, alpha), nullptr);
    EXPECT_EQ(status, ZQ_ILLEGAL_ARGUMENT);
  }
}

// A status word that held a failure reads ZQ_OK after a table that succeeds, and a missing
// status word is accepted.
TEST(PolynomialTables, NewPolyStatusWord) {
  u32 status = ZQ_OVERFLOW;
  real* a = rChebyshevTNewPoly(&status, 4);
  EXPECT_EQ(status, ZQ_OK);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::vector<real>(a, a + 5), (std::vector<real>{1, 0, -8, 0, 8}));
  RArrKill(reinterpret_cast<void**>(&a));
  EXPECT_EQ(a, nullptr);

  real* b = rChebyshevUNewPoly(nullptr, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::vector<real>(b, b + 6), (std::vector<real>{0, 6, 0, -32, 0, 32}));
  RArrKill(reinterpret_cast<void**>(&b));

  real* l = rLaguerreNewPoly(nullptr, 2, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::vector<real>(l, l + 3), (std::vector<real>{1, -2, 0.5}));
  RArrKill(reinterpret_cast<void**>(&l));

  EXPECT_EQ(rChebyshevTNewPolyIQ(nullptr, kMaxU64), nullptr);
}

}  // namespace math_special_integrals_polynomials_test
}  // namespace quor_test
