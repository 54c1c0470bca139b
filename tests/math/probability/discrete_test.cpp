// The Bernoulli, Poisson, continuous Poisson and Kolmogorov distributions against the mpmath
// values of tests/fixtures/probability/discrete.txt (means and counts up to 100: 1e-12) and
// discrete_far.txt (up to 1e4 and the far tails: 1e-10), both written by gen_discrete.py, and
// their edges: the degenerate mean 0, domains, and the Bernoulli values, exact by definition.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/probability_discrete.h"
#include "quor/reals.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_probability_discrete_test {

constexpr double kEps = std::numeric_limits<double>::epsilon();

using Function = std::function<double(const std::vector<double>&)>;

u64 Count(double k) { return static_cast<u64>(k); }

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"pMfPoisson", [](const std::vector<double>& a) { return pMfPoisson(Count(a[0]), a[1]); }},
      {"pCfPoisson", [](const std::vector<double>& a) { return pCfPoisson(Count(a[0]), a[1]); }},
      {"pMfPoisson0", [](const std::vector<double>& a) { return pMfPoisson0(Count(a[0])); }},
      {"pCfPoisson0", [](const std::vector<double>& a) { return pCfPoisson0(Count(a[0])); }},
      {"pMfContPoisson", [](const std::vector<double>& a) { return pMfContPoisson(a[0], a[1]); }},
      {"pCfContPoisson", [](const std::vector<double>& a) { return pCfContPoisson(a[0], a[1]); }},
      {"pCfKolmogorovSmirnov",
       [](const std::vector<double>& a) { return pCfKolmogorovSmirnov(a[0]); }},
  };
  return functions;
}

void ExpectTableHolds(const char* table, const std::map<std::string, Function>& functions,
                      double accuracy) {
  ExpectEveryRowHolds(ReadReferenceTable("probability", table), functions,
                      [accuracy](const ReferenceRow& row, const Function& f) {
                        const double tolerance = std::max(accuracy, 4 * kEps * row.condition);
                        return AgreesWithReference(f(row.arguments), row, tolerance);
                      });
}

TEST(DiscreteDistributions, AgreeWithReferences) {
  ExpectTableHolds("discrete.txt", Functions(), 1e-12);
}

TEST(DiscreteDistributions, LargeMeansAndFarTailsAgreeWithReferences) {
  std::map<std::string, Function> far = Functions();
  far.erase("pMfPoisson0");
  far.erase("pCfPoisson0");
  ExpectTableHolds("discrete_far.txt", far, 1e-10);
}

TEST(DiscreteDistributions, Bernoulli) {
  EXPECT_EQ(pCfBernoulli(0, 0.3), 0.7);
  EXPECT_EQ(pCfBernoulli(1, 0.3), 1);
  EXPECT_EQ(pCfBernoulli(5, 0.3), 1);
  EXPECT_EQ(pMfBernoulli(0, 0.3), 0.7);
  EXPECT_EQ(pMfBernoulli(1, 0.3), 0.3);
  EXPECT_EQ(pMfBernoulli(2, 0.3), 0);
  for (double p : {-0.1, 1.5, std::nan("")}) {
    EXPECT_TRUE(std::isnan(pMfBernoulli(0, p)));
    EXPECT_TRUE(std::isnan(pCfBernoulli(3, p)));
  }
}

// The mass and the distribution function at 0 are both e^-l; the mean 0 puts all mass at 0.
TEST(DiscreteDistributions, PoissonEdges) {
  for (double l : {0.25, 3.0, 40.0}) {
    EXPECT_NEAR(pMfPoisson(0, l), std::exp(-l), 2 * kEps * std::exp(-l));
    EXPECT_NEAR(pCfPoisson(0, l), std::exp(-l), 1e-14 * std::exp(-l));
    EXPECT_NEAR(pMfContPoisson(2, l), pMfPoisson(2, l), 1e-14 * pMfPoisson(2, l));
    EXPECT_NEAR(pCfContPoisson(7, l), pCfPoisson(7, l), 1e-14 * pCfPoisson(7, l));
  }
  EXPECT_EQ(pMfPoisson(0, 0), 1);
  EXPECT_EQ(pMfPoisson(3, 0), 0);
  EXPECT_EQ(pCfPoisson(3, 0), 1);
  EXPECT_EQ(pMfPoisson0(0), 0.36787944117144233);  // e^-1
  EXPECT_EQ(pMfContPoisson(0.5, 0), 0);
  EXPECT_EQ(pMfContPoisson(0, 0), 1);
  EXPECT_EQ(pCfContPoisson(-1, 2), 0);
  EXPECT_EQ(pCfContPoisson(-1, 0), 1);
  EXPECT_TRUE(std::isnan(pMfPoisson(1, -1)));
  EXPECT_TRUE(std::isnan(pCfPoisson(1, -1)));
  EXPECT_TRUE(std::isnan(pMfContPoisson(-0.5, 1)));
  EXPECT_TRUE(std::isnan(pMfContPoisson(1, -1)));
  EXPECT_TRUE(std::isnan(pCfContPoisson(1, -1)));
  // Far beyond the mean the mass underflows to 0, not NaN.
  EXPECT_EQ(pMfPoisson(100000, 1), 0);
  EXPECT_EQ(pMfContPoisson(1e6, 2), 0);
}

// Both series meet at z = 1.18 (to the rounding now that the theta series has its y^25 term);
// the values of the mpmath table at 1.179999 and 1.18 hold them to 1e-12 each.
TEST(DiscreteDistributions, KolmogorovEdges) {
  EXPECT_EQ(pCfKolmogorovSmirnov(0), 0);
  EXPECT_TRUE(std::isnan(pCfKolmogorovSmirnov(-0.1)));
  EXPECT_TRUE(std::isnan(pCfKolmogorovSmirnov(std::nan(""))));
  EXPECT_EQ(pCfKolmogorovSmirnov(0.01), 0);  // e^(-12337) underflows
  EXPECT_EQ(pCfKolmogorovSmirnov(40), 1);
  const double below = pCfKolmogorovSmirnov(std::nextafter(1.18, 0.0));
  EXPECT_NEAR(below, pCfKolmogorovSmirnov(1.18), 1e-15);
}

}  // namespace math_probability_discrete_test
}  // namespace quor_test
