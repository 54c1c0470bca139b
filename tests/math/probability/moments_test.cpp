// Moment-generating and characteristic functions, moments and entropies against the mpmath
// values of tests/fixtures/probability/moments.txt (gen_moments.py: the Weibull and logistic
// moment-generating functions by quadrature of their integrals, the rest closed forms checked
// against scipy.stats), the dispatcher against the direct functions, and the edges: where a
// function does not exist, infinite moments, the values at t = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/probability_distributions.h"
#include "quor/probability_moments.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_probability_moments_test {

// Compares moment-generating functions, characteristic functions, moments and entropies with
// stored reference rows, then with literal values at the edges. The wrappers below give functions
// of different arity one callable type, and the map ties each wrapper to the name a reference row
// carries. The table test hands rows, map and a comparison to the shared row checker, and the
// comparison derives its tolerance from the row. The remaining tests call the functions directly,
// need no table and share no state, so their order is free.
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Arguments = std::vector<double>;
using Function = std::function<double(const Arguments&)>;

// The closure holds its own copy of f. Reading through at() makes a row with too few arguments
// throw instead of reading past its end, while surplus arguments are ignored.
template <class F>
Function Of1(F f) {
  return [f](const Arguments& a) { return f(a.at(0)); };
}
template <class F>
Function Of2(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1)); };
}
// For the moment-generating functions the first argument is t and the parameters follow, the same
// order as the cells the dispatcher takes.
template <class F>
Function Of3(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1), a.at(2)); };
}
// The parts of a characteristic function; the rows end with the modulus, which the function
// does not take.
template <class F>
Function Real2(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1)).re; };
}
template <class F>
Function Imag2(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1)).im; };
}
// With t and two parameters in cells 0 to 2, the modulus sits in cell 3, which the wrapper leaves
// unread.
template <class F>
Function Real3(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1), a.at(2)).re; };
}
template <class F>
Function Imag3(F f) {
  return [f](const Arguments& a) { return f(a.at(0), a.at(1), a.at(2)).im; };
}

struct Checked {
  Function function;
  // A part can pass through zero while the modulus stays near 1, as the real part of e^(it) does
  // at t = pi/2. Measured against itself, such a part would fail on ordinary rounding.
  bool by_modulus;  // a part of a complex value, measured against its modulus
};

// A complex function has two entries, one for each part, so that each row still compares a single
// double. The map is built on the first call and the returned reference stays valid until the
// program ends.
const std::map<std::string, Checked>& Functions() {
  static const std::map<std::string, Checked> functions = {
      {"pMgfUniform", {Of3(pMgfUniform), false}},
      {"pMgfNormal", {Of3(pMgfNormal), false}},
      {"pMgfExponential", {Of2(pMgfExponential), false}},
      {"pMGFLogistic", {Of3(pMGFLogistic), false}},
      {"pMGfWeibull", {Of3(pMGfWeibull), false}},
      {"pMgfBernoulli", {Of2(pMgfBernoulli), false}},
      {"pMgfPoisson", {Of2(pMgfPoisson), false}},
      {"pcChfUniform:re", {Real3(pcChfUniform), true}},
      {"pcChfUniform:im", {Imag3(pcChfUniform), true}},
      {"pcChfNormal:re", {Real3(pcChfNormal), true}},
      {"pcChfNormal:im", {Imag3(pcChfNormal), true}},
      {"pcChfCauchy:re", {Real3(pcChfCauchy), true}},
      {"pcChfCauchy:im", {Imag3(pcChfCauchy), true}},
      {"pcChfExponential:re", {Real2(pcChfExponential), true}},
      {"pcChfExponential:im", {Imag2(pcChfExponential), true}},
      {"pcChfBernoulli:re", {Real2(pcChfBernoulli), true}},
      {"pcChfBernoulli:im", {Imag2(pcChfBernoulli), true}},
      {"pcChfPoisson:re", {Real2(pcChfPoisson), true}},
      {"pcChfPoisson:im", {Imag2(pcChfPoisson), true}},
      {"pVarianceLogistic", {Of1(pVarianceLogistic), false}},
      {"pEntropyLogistic", {Of1(pEntropyLogistic), false}},
      {"pMeanWeibull", {Of2(pMeanWeibull), false}},
      {"pMedianWeibull", {Of2(pMedianWeibull), false}},
      {"pModeWeibull", {Of2(pModeWeibull), false}},
      {"pMeanMaxwellBoltzmann", {Of1(pMeanMaxwellBoltzmann), false}},
      {"pModeMaxwellBoltzmann", {Of1(pModeMaxwellBoltzmann), false}},
      {"pVarianceMaxwellBoltzmann", {Of1(pVarianceMaxwellBoltzmann), false}},
      {"pEntropyMaxwellBoltzmann", {Of1(pEntropyMaxwellBoltzmann), false}},
      {"pMeanPareto", {Of2(pMeanPareto), false}},
      {"pMedianPareto", {Of2(pMedianPareto), false}},
      {"pVariancePareto", {Of2(pVariancePareto), false}},
      {"pEntropyPareto", {Of2(pEntropyPareto), false}},
      {"pMeanRayleigh", {Of1(pMeanRayleigh), false}},
      {"pMedianRayleigh", {Of1(pMedianRayleigh), false}},
      {"pModeRayleigh", {Of1(pModeRayleigh), false}},
      {"pVarianceRayleigh", {Of1(pVarianceRayleigh), false}},
      {"pEntropyRayleigh", {Of2(pEntropyRayleigh), false}},
      {"pVarianceVonMises", {Of1(pVarianceVonMises), false}},
      {"pEntropyVonMises", {Of1(pEntropyVonMises), false}},
      {"pFisherInfoBernoulli", {Of1(pFisherInfoBernoulli), false}},
  };
  return functions;
}

// 1e-12, and 1e-10 for the von Mises concentrations above 100.
double Tolerance(const ReferenceRow& row) {
  // The name is tested first, so arguments[0], the concentration, is read just for von Mises rows.
  const bool large = row.function.find("VonMises") != std::string::npos && row.arguments[0] > 100;
  // The condition term takes over once it exceeds the base: with 1e-12 that is a condition above
  // about 1126. A condition of 1e4 gives 4 * 2.2e-16 * 1e4, about 8.9e-12.
  return std::max(large ? 1e-10 : 1e-12, 4 * kEps * row.condition);
}

TEST(Moments, AgreeWithReferences) {
  ExpectEveryRowHolds(ReadReferenceTable("probability", "moments.txt"), Functions(),
                      [](const ReferenceRow& row, const Checked& checked) {
                        const double got = checked.function(row.arguments);
                        return checked.by_modulus ? AgreesWithinAmplitude(got, row, Tolerance(row))
                                                  : AgreesWithReference(got, row, Tolerance(row));
                      });
}

TEST(Moments, DispatcherForwardsByIdentifier) {
  const real uniform[3] = {0.5, 1, 2};
  // Exact equality is meant here: forwarding has to pass the cells on unchanged and in order, with
  // t in cell 0.
  EXPECT_EQ(pMgfX(DISTRIBUTION_UNIFORM, uniform), pMgfUniform(0.5, 1, 2));
  const real normal[3] = {0.5, 1, 2};
  EXPECT_EQ(pMgfX(DISTRIBUTION_NORMAL, normal), pMgfNormal(0.5, 1, 2));
  EXPECT_TRUE(std::isnan(pMgfX(DISTRIBUTION_CAUCHY, normal)));
  const real exponential[2] = {0.5, 2};
  EXPECT_EQ(pMgfX(DISTRIBUTION_EXPONENTIAL, exponential), pMgfExponential(0.5, 2));
  const real logistic[3] = {0.3, 1, 1.5};
  EXPECT_EQ(pMgfX(DISTRIBUTION_LOGISTIC, logistic), pMGFLogistic(0.3, 1, 1.5));
  const real weibull[3] = {-1, 2, 1};
  EXPECT_EQ(pMgfX(DISTRIBUTION_WEIBULL, weibull), pMGfWeibull(-1, 2, 1));
  // Ids without a moment-generating function read nothing.
  for (u32 id : {0u, 5u, 6u, 7u, 8u, 10u, 12u, 13u, 14u, 15u})
    EXPECT_TRUE(std::isnan(pMgfX(id, nullptr))) << id;
}

TEST(Moments, WhereTheyDoNotExist) {
  // For rate 2 the function is 2 / (2 - t), so t = 2 is its pole and already outside the domain.
  EXPECT_TRUE(std::isnan(pMgfExponential(2, 2)));
  // A logistic of scale s has the function for |t| < 1/s. Both ends are excluded, and 0.99 of the
  // upper end must still give a number.
  EXPECT_TRUE(std::isnan(pMGFLogistic(1 / 1.5, 0, 1.5)));
  EXPECT_TRUE(std::isnan(pMGFLogistic(-1 / 1.5, 0, 1.5)));
  EXPECT_FALSE(std::isnan(pMGFLogistic(0.99 / 1.5, 0, 1.5)));
  EXPECT_TRUE(std::isnan(pMgfCauchy(0.1, 0, 1)));
  // Weibull: shape 1 only below t = 1/l, smaller shapes only for t <= 0; no partial sums.
  EXPECT_TRUE(std::isnan(pMGfWeibull(1, 1, 1)));
  EXPECT_TRUE(std::isnan(pMGfWeibull(0.1, 0.5, 1)));
  EXPECT_FALSE(std::isnan(pMGfWeibull(-0.1, 0.5, 1)));
  // A Weibull of shape 1 and scale 2 is an exponential of mean 2, hence 1 / (1 - 2t). At t = 0.45
  // this is 10, and the tolerance grows with it to 20 epsilon, so the check is relative.
  for (double t : {-0.5, -0.1, 0.2, 0.45}) {
    EXPECT_NEAR(pMGfWeibull(t, 1, 2), 1 / (1 - 2 * t), 2 * kEps / (1 - 2 * t));
  }
  EXPECT_TRUE(std::isnan(pMgfPoisson(0.5, -1)));
  EXPECT_TRUE(std::isnan(pMgfNormal(0.5, 0, 0)));
  EXPECT_TRUE(std::isnan(pMgfUniform(0.5, 0, -1)));
  EXPECT_TRUE(std::isnan(pMgfNormal(40, 0, 1)));  // e^800 is beyond the doubles
  for (Complex c : {pcChfExponential(1, 0), pcChfUniform(1, 0, 0), pcChfNormal(1, 0, -1),
                    pcChfCauchy(1, 0, 0), pcChfPoisson(1, -1)}) {
    // An undefined characteristic function is reported as NaN in the real part with 0 in the
    // imaginary part, so callers have to test re.
    EXPECT_TRUE(std::isnan(c.re));
    EXPECT_EQ(c.im, 0);
  }
}

TEST(Moments, ValuesAtZeroAndExactForms) {
  // At t = 0 the expectation of e^(tX) is 1 whatever the parameters. The uniform closed form
  // becomes 0/0 there, so a plain evaluation would give NaN.
  EXPECT_EQ(pMgfUniform(0, 3, 2), 1);
  EXPECT_NEAR(pMGFLogistic(0, 2, 3), 1, 2 * kEps);
  EXPECT_EQ(pMgfNormal(0, 2, 3), 1);
  EXPECT_EQ(pMgfExponential(0, 2), 1);
  EXPECT_EQ(pMGfWeibull(0, 3, 2), 1);
  EXPECT_EQ(pMgfPoisson(0, 5), 1);
  // A Poisson variable of mean 0 is constantly 0, so the result is exp(0 * (e^3 - 1)) = 1 at t = 3
  // as well.
  EXPECT_EQ(pMgfPoisson(3, 0), 1);
  for (Complex c : {pcChfExponential(0, 2), pcChfUniform(0, 1, 2), pcChfPoisson(1.5, 0)}) {
    EXPECT_EQ(c.re, 1);
    EXPECT_EQ(c.im, 0);
  }
  // A Cauchy of half width 2 at location 0: e^(-2|t|), real.
  const Complex cauchy = pcChfCauchy(-0.75, 0, 2);
  // The negative t checks that its absolute value is used: 2 * 0.75 gives e^(-1.5), where a lost
  // sign would give e^(1.5).
  EXPECT_NEAR(cauchy.re, std::exp(-1.5), 2 * kEps);
  EXPECT_EQ(cauchy.im, 0);
  EXPECT_EQ(pcChfNormal(1.3, 0, 2).im, 0);
}

TEST(Moments, InfiniteAndDegenerateMoments) {
  EXPECT_EQ(pMeanPareto(2, 1), kInf);
  // For shape 0.5 the closed form a b / (b - 1) would give 2 * 0.5 / -0.5 = -2, a finite but
  // meaningless mean. Shapes up to 1 must therefore be caught before the formula, and shapes up to
  // 2 for the variance.
  EXPECT_EQ(pMeanPareto(2, 0.5), kInf);
  EXPECT_EQ(pVariancePareto(2, 2), kInf);
  EXPECT_EQ(pModeWeibull(1, 3), 0);
  EXPECT_EQ(pModeWeibull(0.5, 3), 0);
  // The mode is l ((k - 1) / k)^(1/k), here (1/2)^(1/2). For shapes up to 1 the base is zero or
  // negative, and the mode is 0 instead.
  EXPECT_NEAR(pModeWeibull(2, 1), std::sqrt(0.5), 2 * kEps);
  EXPECT_EQ(pMeanVonMises(1.25), 1.25);
  EXPECT_EQ(pMedianVonMises(-2), -2);
  EXPECT_EQ(pModeVonMises(3), 3);
  // The information is 1 / (p (1 - p)), so 1 / 0.25 = 4. At p = 0 and p = 1 the divisor vanishes,
  // and NaN is expected there, not infinity.
  EXPECT_EQ(pFisherInfoBernoulli(0.5), 4);
  for (double bad : {0.0, -1.0}) {
    EXPECT_TRUE(std::isnan(pMeanMaxwellBoltzmann(bad)));
    EXPECT_TRUE(std::isnan(pVarianceRayleigh(bad)));
    EXPECT_TRUE(std::isnan(pEntropyLogistic(bad)));
    EXPECT_TRUE(std::isnan(pMeanWeibull(bad, 1)));
    EXPECT_TRUE(std::isnan(pMedianPareto(1, bad)));
    EXPECT_TRUE(std::isnan(pVarianceVonMises(bad)));
    EXPECT_TRUE(std::isnan(pEntropyVonMises(bad)));
  }
  EXPECT_TRUE(std::isnan(pFisherInfoBernoulli(0)));
  EXPECT_TRUE(std::isnan(pFisherInfoBernoulli(1)));
  // Large concentrations: the circular variance tends to 1/(2 kappa), the entropy stays finite.
  EXPECT_NEAR(pVarianceVonMises(1e6), 0.5e-6, 1e-11);
  // The Bessel function I0(kappa) grows about like e^kappa and leaves the doubles a little above
  // kappa = 700, so a finite entropy here requires a scaled or logarithmic form.
  EXPECT_TRUE(std::isfinite(pEntropyVonMises(1e6)));
}

}  // namespace math_probability_moments_test
}  // namespace quor_test
