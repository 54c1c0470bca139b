// The fourteen continuous distributions against the mpmath values of
// tests/fixtures/probability/distributions.txt (the body: 1e-12) and distributions_far.txt (far
// tails and parameters up to 1e4: 1e-10), both written by gen_distributions.py; the dispatchers
// against the direct functions; and the edges: supports, parameters that are not positive,
// quantile ends, tails that underflow, limits at the ends of the support.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/probability_distributions.h"
#include "quor/reals.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_probability_distributions_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kPi = 3.141592653589793;

constexpr double kBodyAccuracy = 1e-12;
constexpr double kFarAccuracy = 1e-10;

using Arguments = std::vector<double>;
using Function = std::function<double(const Arguments&)>;

u64 AsCount(double n) { return static_cast<u64>(n); }

// Every function of the tables, with its DistributionId for the dispatcher check.
struct Entry {
  Function direct;
  DistributionId id;
};

template <class F>
Function Of1(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1)); };
}
template <class F>
Function Of2(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1), a.at(2)); };
}
template <class F>
Function Of3(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1), a.at(2), a.at(3)); };
}
Function OfCount(real (*f)(real, u64)) {
  return [f](const Arguments& a) { return f(a.at(0), AsCount(a.at(1))); };
}

const std::map<std::string, Entry>& Functions() {
  static const std::map<std::string, Entry> functions = {
      {"pDfUniform", {Of2(pDfUniform), 1}},
      {"pCfUniform", {Of2(pCfUniform), 1}},
      {"pQfUniform", {Of2(pQfUniform), 1}},
      {"pDfNormal", {Of2(pDfNormal), 2}},
      {"pCfNormal", {Of2(pCfNormal), 2}},
      {"pQfNormal", {Of2(pQfNormal), 2}},
      {"pDfCauchy", {Of2(pDfCauchy), 3}},
      {"pCfCauchy", {Of2(pCfCauchy), 3}},
      {"pQfCauchy", {Of2(pQfCauchy), 3}},
      {"pDfExponential", {Of1(pDfExponential), 4}},
      {"pCfExponential", {Of1(pCfExponential), 4}},
      {"pQfExponential", {Of1(pQfExponential), 4}},
      {"pDfFisherSnedecor", {Of2(pDfFisherSnedecor), 5}},
      {"pCfFisherSnedecor", {Of2(pCfFisherSnedecor), 5}},
      {"pQfFisherSnedecor", {Of2(pQfFisherSnedecor), 5}},
      {"pDfChiSquare", {OfCount(pDfChiSquare), 6}},
      {"pCfChiSquare", {OfCount(pCfChiSquare), 6}},
      {"pQfChiSquare", {OfCount(pQfChiSquare), 6}},
      {"pDfStudent", {Of3(pDfStudent), 7}},
      {"pCfStudent", {Of3(pCfStudent), 7}},
      {"pQfStudent", {Of3(pQfStudent), 7}},
      {"pDfBeta", {Of2(pDfBeta), 8}},
      {"pCfBeta", {Of2(pCfBeta), 8}},
      {"pQfBeta", {Of2(pQfBeta), 8}},
      {"pDfLogistic", {Of2(pDfLogistic), 9}},
      {"pCfLogistic", {Of2(pCfLogistic), 9}},
      {"pCfULogistic", {Of2(pCfULogistic), 0}},
      {"pQfLogistic", {Of2(pQfLogistic), 9}},
      {"pDfMaxwellBoltzmann", {Of1(pDfMaxwellBoltzmann), 10}},
      {"pCfMaxwellBoltzmann", {Of1(pCfMaxwellBoltzmann), 10}},
      {"pDfWeibull", {Of2(pDfWeibull), 11}},
      {"pCfWeibull", {Of2(pCfWeibull), 11}},
      {"pCfUWeibull", {Of2(pCfUWeibull), 0}},
      {"pQfWeibull", {Of2(pQfWeibull), 11}},
      {"pDfPareto", {Of2(pDfPareto), 12}},
      {"pCfPareto", {Of2(pCfPareto), 12}},
      {"pQfPareto", {Of2(pQfPareto), 12}},
      {"pDfRayleigh", {Of1(pDfRayleigh), 13}},
      {"pCfRayleigh", {Of1(pCfRayleigh), 13}},
      {"pDfVonMises", {Of2(pDfVonMises), 14}},
  };
  return functions;
}

// The functions of the far table: the uniform distribution has no tails beyond its support, the
// von Mises density no probability argument.
std::map<std::string, Entry> FarFunctions() {
  std::map<std::string, Entry> far = Functions();
  for (const char* name : {"pDfUniform", "pCfUniform", "pQfUniform"}) far.erase(name);
  return far;
}

void ExpectTableHolds(const char* table, const std::map<std::string, Entry>& functions,
                      double accuracy) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("probability", table);
  ExpectEveryRowHolds(rows, functions, [accuracy](const ReferenceRow& row, const Entry& entry) {
    const double tolerance = std::max(accuracy, 4 * kEps * row.condition);
    return AgreesWithReference(entry.direct(row.arguments), row, tolerance);
  });
}

TEST(Distributions, BodyAgreesWithReferences) {
  ExpectTableHolds("distributions.txt", Functions(), kBodyAccuracy);
}

TEST(Distributions, FarTailsAndLargeParametersAgreeWithReferences) {
  ExpectTableHolds("distributions_far.txt", FarFunctions(), kFarAccuracy);
}

// The dispatchers give exactly what the direct functions give, for every row of both tables;
// the chi-square degrees of freedom travel as the bits of a u64.
TEST(Distributions, DispatchersAgreeWithTheDirectFunctions) {
  for (const char* table : {"distributions.txt", "distributions_far.txt"}) {
    for (const ReferenceRow& row : ReadReferenceTable("probability", table)) {
      const Entry& entry = Functions().at(row.function);
      if (entry.id == 0) continue;  // the upper tails have no dispatcher
      real cells[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < row.arguments.size(); ++i) cells[i] = row.arguments[i];
      if (entry.id == DISTRIBUTION_CHI_SQUARE) {
        const u64 n = AsCount(row.arguments[1]);
        std::memcpy(&cells[1], &n, sizeof n);
      }
      const std::string kind = row.function.substr(0, 3);
      const double got = kind == "pDf"   ? pDfX(entry.id, cells)
                         : kind == "pCf" ? pCfX(entry.id, cells)
                                         : pQfX(entry.id, cells);
      const double want = entry.direct(row.arguments);
      EXPECT_TRUE(got == want || (std::isnan(got) && std::isnan(want)))
          << Describe(row) << ": " << got << " against " << want;
    }
  }
}

TEST(Distributions, DispatchersRefuseIdsWithoutTheirFunction) {
  // No cells are read for these: a null array is safe.
  for (DistributionId id : {0u, 15u, 1000u}) {
    EXPECT_TRUE(std::isnan(pCfX(id, nullptr)));
    EXPECT_TRUE(std::isnan(pDfX(id, nullptr)));
    EXPECT_TRUE(std::isnan(pQfX(id, nullptr)));
  }
  EXPECT_TRUE(std::isnan(pCfX(DISTRIBUTION_VON_MISES, nullptr)));
  EXPECT_TRUE(std::isnan(pQfX(DISTRIBUTION_MAXWELL_BOLTZMANN, nullptr)));
  EXPECT_TRUE(std::isnan(pQfX(DISTRIBUTION_RAYLEIGH, nullptr)));
  EXPECT_TRUE(std::isnan(pQfX(DISTRIBUTION_VON_MISES, nullptr)));
  const real von_mises[3] = {1.0, 2.0, 0.5};
  EXPECT_EQ(pDfX(DISTRIBUTION_VON_MISES, von_mises), pDfVonMises(1.0, 2.0, 0.5));
  real chi_square[2] = {2.5, 0};
  const u64 three = 3;
  std::memcpy(&chi_square[1], &three, sizeof three);
  EXPECT_EQ(pCfX(DISTRIBUTION_CHI_SQUARE, chi_square), pCfChiSquare(2.5, 3));
}

// A scale, width, rate, shape or number of degrees of freedom that is not positive is undefined
// for every function of the distribution, the quantiles included.
TEST(Distributions, ParametersThatAreNotPositiveAreUndefined) {
  for (double bad : {0.0, -1.0}) {
    const std::vector<double> values = {
        pDfUniform(0, 0, bad),        pCfUniform(0, 0, bad),        pQfUniform(0.5, 0, bad),
        pDfNormal(0, 0, bad),         pCfNormal(0, 0, bad),         pQfNormal(0.3, 0, bad),
        pDfCauchy(0, 0, bad),         pCfCauchy(0, 0, bad),         pQfCauchy(0.3, 0, bad),
        pDfExponential(1, bad),       pCfExponential(1, bad),       pQfExponential(0.3, bad),
        pDfFisherSnedecor(1, bad, 2), pCfFisherSnedecor(1, 2, bad), pQfFisherSnedecor(0.3, bad, 2),
        pDfStudent(0, bad, 0, 1),     pCfStudent(0, 1, 0, bad),     pQfStudent(0.3, bad, 0, 1),
        pQfStudent(0.3, 2, 0, bad),   pDfBeta(0.5, bad, 1),         pCfBeta(0.5, 1, bad),
        pQfBeta(0.5, bad, 1),         pDfLogistic(0, 0, bad),       pCfLogistic(0, 0, bad),
        pCfULogistic(0, 0, bad),      pQfLogistic(0.3, 0, bad),     pDfMaxwellBoltzmann(1, bad),
        pCfMaxwellBoltzmann(1, bad),  pDfWeibull(1, bad, 1),        pCfWeibull(1, 1, bad),
        pCfUWeibull(1, 1, bad),       pQfWeibull(0.3, bad, 1),      pQfWeibull(0.3, 1, bad),
        pDfPareto(2, bad, 1),         pCfPareto(2, 1, bad),         pQfPareto(0.3, bad, 1),
        pDfRayleigh(1, bad),          pCfRayleigh(1, bad),          pDfVonMises(1, bad, 0),
    };
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_TRUE(std::isnan(values[i])) << "case " << i << " with " << bad;
  }
  EXPECT_TRUE(std::isnan(pDfChiSquare(1, 0)));
  EXPECT_TRUE(std::isnan(pCfChiSquare(1, 0)));
  EXPECT_TRUE(std::isnan(pQfChiSquare(0.5, 0)));
}

// Outside the support a density is 0 and a distribution function 0 below, 1 above.
TEST(Distributions, OutsideTheSupportDensitiesAreZero) {
  EXPECT_EQ(pDfExponential(-1, 1), 0);
  EXPECT_EQ(pCfExponential(-1, 1), 0);
  EXPECT_EQ(pDfWeibull(-1, 1, 1), 0);
  EXPECT_EQ(pCfWeibull(-1, 2, 1), 0);
  EXPECT_EQ(pCfUWeibull(-1, 2, 1), 1);
  EXPECT_EQ(pDfChiSquare(-0.5, 3), 0);
  EXPECT_EQ(pCfChiSquare(-0.5, 3), 0);
  EXPECT_EQ(pDfFisherSnedecor(-1, 1, 5), 0);
  EXPECT_EQ(pCfFisherSnedecor(-1, 3, 5), 0);
  EXPECT_EQ(pDfBeta(1.5, 2, 2), 0);
  EXPECT_EQ(pDfBeta(-0.5, 2, 2), 0);
  EXPECT_EQ(pCfBeta(-0.5, 2, 2), 0);
  EXPECT_EQ(pCfBeta(1.5, 2, 2), 1);
  EXPECT_EQ(pDfPareto(0.5, 1, 2), 0);
  EXPECT_EQ(pCfPareto(0.5, 1, 2), 0);
  EXPECT_EQ(pDfRayleigh(-1, 1), 0);
  EXPECT_EQ(pCfRayleigh(-1, 1), 0);
  EXPECT_EQ(pDfMaxwellBoltzmann(0, 1), 0);
  EXPECT_EQ(pCfMaxwellBoltzmann(0, 1), 0);
  EXPECT_EQ(pDfMaxwellBoltzmann(-1, 1), 0);
  EXPECT_EQ(pDfUniform(2.5, 0, 4), 0);
  EXPECT_EQ(pCfUniform(-2.5, 0, 4), 0);
  EXPECT_EQ(pCfUniform(2.5, 0, 4), 1);
  EXPECT_TRUE(std::isnan(pDfVonMises(2 * kPi, 1, 0)));
  EXPECT_TRUE(std::isnan(pDfVonMises(-0.1, 1, 0)));
  EXPECT_GT(pDfVonMises(0, 1, 0), 0);
}

// The values at the ends of the supports, exact by their formulas.
TEST(Distributions, LimitsAtTheEndsOfTheSupport) {
  EXPECT_EQ(pDfUniform(-2, 0, 4), 0.125);  // half of 1/w at either end
  EXPECT_EQ(pDfUniform(2, 0, 4), 0.125);
  EXPECT_EQ(pDfUniform(1.999, 0, 4), 0.25);
  EXPECT_EQ(pDfUniform(-1.999, 0, 4), 0.25);
  EXPECT_TRUE(std::isnan(pDfChiSquare(0, 1)));
  EXPECT_EQ(pDfChiSquare(0, 2), 0.5);
  EXPECT_EQ(pDfChiSquare(0, 3), 0);
  EXPECT_EQ(pDfBeta(0, 1, 3), 3);
  EXPECT_EQ(pDfBeta(1, 2, 1), 2);
  EXPECT_EQ(pDfBeta(0, 0.5, 2), kInf);
  EXPECT_EQ(pDfBeta(1, 2, 0.5), kInf);
  EXPECT_EQ(pDfBeta(0, 2, 2), 0);
  EXPECT_EQ(pDfFisherSnedecor(0, 2, 5), 1);
  EXPECT_EQ(pDfFisherSnedecor(0, 3, 5), 0);
  EXPECT_EQ(pDfFisherSnedecor(0, 1, 5), kInf);
  EXPECT_EQ(pDfWeibull(0, 1, 2), 0.5);
  EXPECT_EQ(pDfWeibull(0, 0.5, 2), kInf);
  EXPECT_EQ(pDfWeibull(0, 2, 2), 0);
  EXPECT_EQ(pDfPareto(2, 2, 3), 1.5);  // alpha/xm at xm
}

TEST(Distributions, QuantileEnds) {
  EXPECT_EQ(pQfNormal0(0), -kInf);
  EXPECT_EQ(pQfNormal0(1), kInf);
  EXPECT_TRUE(std::isnan(pQfNormal0(1.5)));
  EXPECT_TRUE(std::isnan(pQfNormal0(-0.1)));
  EXPECT_EQ(pQfExponential(0, 2), 0);
  EXPECT_EQ(pQfExponential(1, 2), kInf);
  EXPECT_EQ(pQfWeibull(0, 2, 1), -kInf);
  EXPECT_EQ(pQfPareto(0, 2, 1), -kInf);
  EXPECT_EQ(pQfPareto(1, 2, 1), kInf);
  EXPECT_EQ(pQfCauchy0(0), -kInf);
  EXPECT_EQ(pQfCauchy(1, 0, 2), kInf);
  EXPECT_EQ(pQfLogistic(0, 0, 1), -kInf);
  EXPECT_EQ(pQfStudent(1, 3, 0, 1), kInf);
  EXPECT_EQ(pQfStudent0(0, 3), -kInf);
  EXPECT_EQ(pQfChiSquare(0, 4), 0);
  EXPECT_EQ(pQfChiSquare(1, 4), kInf);
  EXPECT_EQ(pQfFisherSnedecor(0, 3, 4), 0);
  EXPECT_EQ(pQfFisherSnedecor(1, 3, 4), kInf);
  EXPECT_EQ(pQfUniform(0, 1, 2), 0);
  EXPECT_EQ(pQfUniform(1, 1, 2), 2);
  EXPECT_EQ(pQfBeta(0, 2, 3), 0);
  EXPECT_EQ(pQfBeta(1, 2, 3), 1);
  for (double p : {-0.5, 1.5}) {
    EXPECT_TRUE(std::isnan(pQfStudent(p, 3, 0, 1)));
    EXPECT_TRUE(std::isnan(pQfChiSquare(p, 3)));
    EXPECT_TRUE(std::isnan(pQfBeta(p, 2, 3)));
    EXPECT_TRUE(std::isnan(pQfUniform0(p)));
  }
}

// Symmetries and centres that hold exactly.
TEST(Distributions, CentresAndComplements) {
  for (double nu : {0.5, 3.0, 1e4}) EXPECT_EQ(pQfStudent(0.5, nu, 1.25, 7), 1.25);
  // The root of the distribution function by mpmath.findroot at 40 digits (scipy.stats.t.ppf
  // gives 2.2281388519649385, 1e-11 away).
  EXPECT_NEAR(pQfStudent(0.975, 10, 0, 1), 2.2281388519862742, 1e-12 * 2.23);
  EXPECT_EQ(pQfLogistic(0.5, 3, 2), 3);
  EXPECT_EQ(pQfNormal0(0.5), 0);
  EXPECT_EQ(pQfCauchy0(0.5), 0);
  for (double x : {-3.0, -0.5, 0.0, 0.7, 2.0, 12.0}) {
    EXPECT_NEAR(pCfUWeibull(x, 1.5, 2) + pCfWeibull(x, 1.5, 2), 1.0, 2 * kEps);
    EXPECT_NEAR(pCfULogistic(x, 1, 2) + pCfLogistic(x, 1, 2), 1.0, 2 * kEps);
    EXPECT_NEAR(pQfLogistic(pCfLogistic(x, 1, 2), 1, 2), x, 1e-14 * (1 + std::fabs(x)));
  }
  // sigma sqrt(2 ln 2) is the Rayleigh median.
  EXPECT_NEAR(pCfRayleigh(3 * std::sqrt(2 * std::log(2.0)), 3), 0.5, 2 * kEps);
}

// Far tails give 0 where the value lies below the doubles, never NaN, and large parameters give
// finite densities (chi-square n = 300 at its mode: 0.0163, once 2e-63 by overflowing powers).
TEST(Distributions, TailsUnderflowToZeroAndLargeParametersStayFinite) {
  EXPECT_EQ(pDfNormal0(60), 0);
  EXPECT_EQ(pCfNormal0(-60), 0);
  EXPECT_EQ(pCfNormal0(60), 1);
  EXPECT_EQ(pDfChiSquare(1e5, 3), 0);
  EXPECT_EQ(pCfChiSquare(1e5, 3), 1);
  EXPECT_EQ(pDfStudent(1e300, 1e4, 0, 1), 0);
  EXPECT_EQ(pDfLogistic(-1e5, 0, 1), 0);
  EXPECT_EQ(pCfLogistic(-1e5, 0, 1), 0);
  EXPECT_EQ(pCfULogistic(1e5, 0, 1), 0);
  EXPECT_EQ(pDfExponential(1e5, 1), 0);
  EXPECT_EQ(pDfWeibull(1e3, 3, 1), 0);
  EXPECT_EQ(pDfRayleigh(1e200, 1), 0);
  EXPECT_EQ(pDfBeta(0.999, 1e4, 1e4), 0);
  EXPECT_EQ(pDfFisherSnedecor(1e300, 1e4, 1e4), 0);
  EXPECT_EQ(pDfVonMises(kPi, 1e6, 0), 0);
}

}  // namespace math_probability_distributions_test
}  // namespace quor_test
