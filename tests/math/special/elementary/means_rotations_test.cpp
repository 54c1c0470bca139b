// Means of two reals, variable-argument sums and means, and the Givens and Jacobi rotations:
// the values of tests/fixtures/special/means.txt (gen_means.py, mpmath at 50 digits), the exact
// edges, and the defining properties of the rotations on random and ill-conditioned inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/reals.h"
#include "quor/special_means.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_means_rotations_test {

constexpr double kEps = std::numeric_limits<double>::epsilon();

using Arguments = std::vector<double>;

// The values of a table row handed to a variable-argument function.
template <class Count>
double WithValues(real (*f)(Count, ...), const Arguments& v) {
  switch (v.size()) {
    case 1:
      return f(1, v[0]);
    case 2:
      return f(2, v[0], v[1]);
    case 3:
      return f(3, v[0], v[1], v[2]);
    case 4:
      return f(4, v[0], v[1], v[2], v[3]);
    case 5:
      return f(5, v[0], v[1], v[2], v[3], v[4]);
    default:
      ADD_FAILURE() << "no call with " << v.size() << " values";
      return 0;
  }
}

// How closely a function can follow its reference. The means built on rPow, which is
// exp(y ln x), inherit its relative error of about 2 eps |y ln x| on every power: for an order p
// applied to both arguments that is a few eps times the larger |ln x| (times |p| too where the
// powers are not taken back by a root, as in the Lehmer mean of a real order).
enum class Accuracy { kConditioned, kThroughLogarithm, kThroughLogarithmOfOrder };

struct Function {
  std::function<double(const Arguments&)> evaluate;
  Accuracy accuracy;
};

double Tolerance(const ReferenceRow& row, Accuracy accuracy) {
  const double conditioned = ConditionedTolerance(row.condition);
  if (accuracy == Accuracy::kConditioned) return conditioned;
  const double largest_log = std::fmax(std::fabs(std::log(std::fabs(row.arguments[0]))),
                                       std::fabs(std::log(std::fabs(row.arguments[1]))));
  const double order =
      accuracy == Accuracy::kThroughLogarithmOfOrder ? 1 + std::fabs(row.arguments[2]) : 1;
  return std::fmax(conditioned, kEps * (8 + 4 * order * largest_log));
}

const std::map<std::string, Function>& Functions() {
  using A = const Arguments&;
  static const std::map<std::string, Function> functions = {
      {"rMeanA", {[](A a) { return rMeanA(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanG", {[](A a) { return rMeanG(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanH", {[](A a) { return rMeanH(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanH2", {[](A a) { return rMeanH2(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanRms", {[](A a) { return rMeanRms(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanHero", {[](A a) { return rMeanHero(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanAGM", {[](A a) { return rMeanAGM(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanMAGM", {[](A a) { return rMeanMAGM(a[0], a[1]); }, Accuracy::kConditioned}},
      {"rMeanHeroK",
       {[](A a) { return rMeanHeroK(a[0], a[1], static_cast<u64>(a[2])); },
        Accuracy::kThroughLogarithm}},
      {"rMeanHoelder",
       {[](A a) { return rMeanHoelder(a[0], a[1], a[2]); }, Accuracy::kThroughLogarithm}},
      {"rMeanHoelderI",
       {[](A a) { return rMeanHoelderI(a[0], a[1], static_cast<i64>(a[2])); },
        Accuracy::kThroughLogarithm}},
      {"rMeanLehmer",
       {[](A a) { return rMeanLehmer(a[0], a[1], a[2]); }, Accuracy::kThroughLogarithmOfOrder}},
      {"rMeanLehmerI",
       {[](A a) { return rMeanLehmerI(a[0], a[1], static_cast<i64>(a[2])); },
        Accuracy::kConditioned}},
      {"rVaSum", {[](A a) { return WithValues(rVaSum, a); }, Accuracy::kConditioned}},
      {"rVaProduct", {[](A a) { return WithValues(rVaProduct, a); }, Accuracy::kConditioned}},
      {"rVaSumSquares", {[](A a) { return WithValues(rVaSumSquares, a); }, Accuracy::kConditioned}},
      {"rVaSumInv", {[](A a) { return WithValues(rVaSumInv, a); }, Accuracy::kConditioned}},
      {"rVaSumLnAbs", {[](A a) { return WithValues(rVaSumLnAbs, a); }, Accuracy::kConditioned}},
      {"rVaMeanA", {[](A a) { return WithValues(rVaMeanA, a); }, Accuracy::kConditioned}},
      {"rVaMeanH", {[](A a) { return WithValues(rVaMeanH, a); }, Accuracy::kConditioned}},
      {"rVaMeanRms", {[](A a) { return WithValues(rVaMeanRms, a); }, Accuracy::kConditioned}},
  };
  return functions;
}

TEST(MeansReference, EveryCaseWithinItsTolerance) {
  for (const ReferenceRow& row : ReadReferenceTable("means.txt")) {
    const auto function = Functions().find(row.function);
    ASSERT_NE(function, Functions().end()) << "no function " << row.function;
    EXPECT_TRUE(AgreesWithReference(function->second.evaluate(row.arguments), row,
                                    Tolerance(row, function->second.accuracy)));
  }
}

TEST(Means, ExactEdges) {
  const double nan = std::nan("");
  ExpectExact({
      {"rMeanAGM(1, 0)", rMeanAGM(1, 0), 0.0},
      {"rMeanAGM(0, 1)", rMeanAGM(0, 1), 0.0},
      {"rMeanAGM(-1, 2)", rMeanAGM(-1, 2), nan},
      {"rMeanAGM(2, -1)", rMeanAGM(2, -1), nan},
      {"rMeanAGM(NaN, 2)", rMeanAGM(nan, 2), nan},
      {"rMeanAGM(2, NaN)", rMeanAGM(2, nan), nan},
      {"rMeanAGM(5, 5)", rMeanAGM(5, 5), 5.0},
      {"rMeanMAGM(3, 0)", rMeanMAGM(3, 0), 0.0},
      {"rMeanMAGM(-3, 1)", rMeanMAGM(-3, 1), nan},
      {"rMeanMAGM(5, 5)", rMeanMAGM(5, 5), 5.0},
      {"rMeanH(1, -1)", rMeanH(1, -1), nan},
      {"rMeanH(0, 5)", rMeanH(0, 5), 0.0},
      {"rMeanH(5, 0)", rMeanH(5, 0), 0.0},
      {"rMeanH(1, 3)", rMeanH(1, 3), 1.5},
      {"rMeanH(-1, -3)", rMeanH(-1, -3), -1.5},
      {"rMeanH2(0, 3)", rMeanH2(0, 3), 0.0},
      {"rMeanG(-1, 4)", rMeanG(-1, 4), nan},
      {"rMeanG(-4, -1)", rMeanG(-4, -1), 2.0},
      {"rMeanG(0, -4)", rMeanG(0, -4), 0.0},
      {"rMeanG(-1e-200, 1e-200)", rMeanG(-1e-200, 1e-200), nan},
      {"rMeanHeroK(2, 3, 0)", rMeanHeroK(2, 3, 0), nan},
      {"rMeanHeroK(2, 3, 1)", rMeanHeroK(2, 3, 1), rMeanA(2, 3)},
      {"rMeanHeroK(2, 3, 2)", rMeanHeroK(2, 3, 2), rMeanHero(2, 3)},
      {"rMeanHeroK(8, 8, 5)", rMeanHeroK(8, 8, 5), 8.0},
      {"rMeanHoelder(2, 8, 0)", rMeanHoelder(2, 8, 0), rMeanG(2, 8)},
      {"rMeanLehmer(2, 8, 0)", rMeanLehmer(2, 8, 0), rMeanH(2, 8)},
      {"rMeanLehmerI(2, 8, 0)", rMeanLehmerI(2, 8, 0), rMeanH(2, 8)},
      {"rMeanLehmerI(2, 8, 1)", rMeanLehmerI(2, 8, 1), rMeanA(2, 8)},
      {"rMeanHoelderI(2, 8, -2)", rMeanHoelderI(2, 8, -2), rMeanH2(2, 8)},
      {"rMeanHoelderI(2, 8, -1)", rMeanHoelderI(2, 8, -1), rMeanH(2, 8)},
      {"rMeanHoelderI(2, 8, 0)", rMeanHoelderI(2, 8, 0), rMeanG(2, 8)},
      {"rMeanHoelderI(2, 8, 1)", rMeanHoelderI(2, 8, 1), rMeanA(2, 8)},
      {"rMeanHoelderI(2, 8, 2)", rMeanHoelderI(2, 8, 2), rMeanRms(2, 8)},
      {"rMeanA(max, max)", rMeanA(1.7e308, 1.7e308), 1.7e308},
  });
  // The arithmetic-geometric mean of 1 and 2 (1.4567910310469068692 to 20 digits, mpmath)
  // within the stopping tolerance of the iteration.
  EXPECT_NEAR(rMeanAGM(1, 2), 1.4567910310469068692, 5 * kEps * 1.5);
}

// The Heronian mean of order 3 against its expanded closed form.
TEST(Means, HeronianOfOrderThree) {
  for (const auto& [a, b] : std::vector<std::pair<double, double>>{
           {1, 8}, {2, 3}, {1e-3, 5e4}, {1e100, 1e101}, {0.25, 0.25}}) {
    const double want =
        (a + std::cbrt(a * a) * std::cbrt(b) + std::cbrt(a) * std::cbrt(b * b) + b) / 4;
    EXPECT_NEAR(rMeanHeroK(a, b, 3), want, 1e-13 * want) << a << " " << b;
  }
}

// Huge orders end at once through the closed form of the geometric sum of the inner terms, and
// agree with the term-by-term sum where both serve. References: mpmath at 50 digits, the sum
// (a + b + sum_{i=1}^{k-1} a^(i/k) b^((k-i)/k))/(k + 1), term by term for k <= 4097 and by
// its geometric closed form above.
TEST(Means, HeronianMeansOfHugeOrderEndAtOnce) {
  const struct {
    double a, b;
    u64 k;
    double want;
  } cases[] = {
      {2, 8, 4096, 4.3282491656502240433},
      {2, 8, 4097, 4.3282491256101342334},
      {2, 8, 1000000000000ull, 4.328085122667562137},
      {2, 8, 9223372036854775808ull, 4.3280851226668902222},
      {1e-3, 5e5, 1000000000ull, 24962.408465219356987},
      {3, 3, 10000000000ull, 3},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(rMeanHeroK(c.a, c.b, c.k), c.want, 1e-13 * c.want)
        << c.a << " " << c.b << " " << c.k;
  }
}

TEST(VariableArguments, EdgesAndShortLists) {
  ExpectExact({
      {"rVaSumInv(2, 2, 2)", rVaSumInv(2, 2.0, 2.0), 1.0},
      {"rVaSumInv(3, 1, 0, 5)", rVaSumInv(3, 1.0, 0.0, 5.0), 0.0},
      {"rVaMeanH(2, 1, 3)", rVaMeanH(2, 1.0, 3.0), 1.5},
      {"rVaMeanH(3, 1, 0, 3)", rVaMeanH(3, 1.0, 0.0, 3.0), 0.0},
      {"rVaSumLnAbs(2, -1, 0)", rVaSumLnAbs(2, -1.0, 0.0), std::nan("")},
      {"rVaSumLnAbs(1, -1)", rVaSumLnAbs(1, -1.0), 0.0},
      {"rVaProduct(0)", rVaProduct(0), 1.0},
      {"rVaSum(0)", rVaSum(0), 0.0},
      {"rVaMeanA(0)", rVaMeanA(0), std::nan("")},
      {"rVaMeanH(0)", rVaMeanH(0), std::nan("")},
      {"rVaMeanRms(0)", rVaMeanRms(0), std::nan("")},
      {"rVaMeanRms(2, 3, 4)", rVaMeanRms(2, 3.0, 4.0), std::sqrt(12.5)},
      {"rVaMeanRms(1, -7)", rVaMeanRms(1, -7.0), 7.0},
      {"rVaSum(1, -0.0)", rVaSum(1, -0.0), -0.0},
      {"rVaMeanA(1, 4)", rVaMeanA(1, 4.0), 4.0},
      {"rVaSumSquares(0)", rVaSumSquares(0), 0.0},
  });
}

int g_calls = 0;
double CountedSquare(double x) {
  ++g_calls;
  return x * x;
}

TEST(VariableArguments, FunctionOfEveryValue) {
  g_calls = 0;
  EXPECT_EQ(rVaSumFunc(3, CountedSquare, 1.0, 2.0, 3.0), 14.0);
  EXPECT_EQ(g_calls, 3);
  EXPECT_EQ(rVaProductFunc(3, CountedSquare, 1.0, -2.0, 3.0), 36.0);
  EXPECT_EQ(g_calls, 6);
  EXPECT_EQ(rVaSumFunc(1, CountedSquare, -5.0), 25.0);
  EXPECT_EQ(rVaSumFunc(0, CountedSquare), 0.0);
  EXPECT_EQ(rVaProductFunc(0, CountedSquare), 1.0);
  EXPECT_TRUE(std::isnan(rVaSumFunc(2, nullptr, 1.0, 2.0)));
  EXPECT_TRUE(std::isnan(rVaProductFunc(2, nullptr, 1.0, 2.0)));
}

// Random pairs over many decades, and pairs one of which is negligible, huge or tiny.
std::vector<std::pair<double, double>> RotationPairs() {
  std::vector<std::pair<double, double>> pairs = {
      {3, 4},           {-3, 4},     {1, 1e-300},       {1e-300, 1}, {1e300, 1e300}, {-1e300, 1e-5},
      {1e-310, 3e-310}, {5, -1e-17}, {1e308, -1.3e308}, {0, -2},     {-2, 0},        {1, 1},
  };
  std::mt19937_64 rng(156);
  std::uniform_real_distribution<double> mantissa(-1, 1), decade(-30, 30);
  for (int i = 0; i < 2000; ++i)
    pairs.emplace_back(mantissa(rng) * std::pow(10, decade(rng)),
                       mantissa(rng) * std::pow(10, decade(rng)));
  return pairs;
}

TEST(GivensRotation, ZeroesTheSecondComponentOrthogonally) {
  for (const auto& [a0, b0] : RotationPairs()) {
    double a = a0, b = b0, c = 0, s = 0;
    rGivensRotation(&a, &b, &c, &s);
    const long double la = a0, lb = b0;
    const long double norm = std::hypot(la, lb);
    EXPECT_EQ(b, 0.0);
    // A subnormal norm is rounded to the subnormal grid.
    EXPECT_LE(std::fabs(static_cast<double>(a - norm)),
              4 * kEps * static_cast<double>(norm) + std::numeric_limits<double>::denorm_min())
        << a0 << " " << b0;
    EXPECT_NEAR(c * c + s * s, 1.0, 4 * kEps) << a0 << " " << b0;
    // The rotated pair (c a0 + s b0, -s a0 + c b0) is (r, 0).
    EXPECT_LE(std::fabs(static_cast<double>((-s * la + c * lb) / norm)), 1e-15) << a0 << " " << b0;
    EXPECT_NEAR(static_cast<double>((c * la + s * lb) / norm), 1.0, 4 * kEps) << a0 << " " << b0;
  }
}

TEST(GivensRotation, Edges) {
  double a = 3, b = 4, c = 0, s = 0;
  rGivensRotation(&a, &b, &c, &s);
  EXPECT_EQ(a, 5.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 0.6);
  EXPECT_EQ(s, 0.8);
  a = 0, b = 0;
  rGivensRotation(&a, &b, &c, &s);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(s, 0.0);
}

struct Symmetric {
  double p, q, e;  // [[p, e], [e, q]]
};

// Random blocks, blocks whose off-diagonal element is tiny, just above and just below the
// threshold of being dropped, blocks with (nearly) equal diagonals, and scaled ones.
std::vector<Symmetric> JacobiBlocks() {
  std::vector<Symmetric> blocks = {
      {1, 5, 1e-20},
      {5, 1, 1e-20},
      {2, 2, 1},
      {2, 2, -1},
      {2, 2, 0},
      {1, 5, 0},
      {3, -3, 4},
      {-1e300, 1e300, 1e299},
      {1e-300, 2e-300, 3e-300},
      {1, 1 + 1e-15, 1e-3},
      {1, 1 + 1e-15, -1e-3},
      {0, 1, 2 * 5 * 0x1p-52},
      {0, 1, 0.5 * 5 * 0x1p-52},
      {1e8, 1e8, 1e-8},
  };
  std::mt19937_64 rng(157);
  std::uniform_real_distribution<double> entry(-1, 1), decade(-12, 12);
  for (int i = 0; i < 2000; ++i) {
    const double scale = std::pow(10, decade(rng));
    blocks.push_back({entry(rng) * scale, entry(rng) * scale,
                      entry(rng) * scale * std::pow(10, decade(rng) / 2)});
  }
  return blocks;
}

TEST(JacobiRotation, DiagonalisesIntoTheEigenvalues) {
  for (const Symmetric& m : JacobiBlocks()) {
    double app = m.p, aqq = m.q, apq = m.e, c = 2, s = 2;
    rJacobiRotation(&app, &aqq, &apq, &c, &s);
    const long double p = m.p, q = m.q, e = m.e;
    const long double norm = std::sqrt(p * p + q * q + 2 * e * e);
    EXPECT_EQ(apq, 0.0);
    EXPECT_NEAR(c * c + s * s, 1.0, 4 * kEps) << m.p << " " << m.q << " " << m.e;
    // J^T A J with J = [[c, s], [-s, c]].
    const long double rotated_pp = c * c * p + s * s * q - 2 * s * c * e;
    const long double rotated_qq = s * s * p + c * c * q + 2 * s * c * e;
    const long double rotated_pq = (c * c - s * s) * e + s * c * (p - q);
    EXPECT_LE(std::fabs(static_cast<double>(rotated_pq / norm)), 1e-15)
        << m.p << " " << m.q << " " << m.e;
    EXPECT_LE(std::fabs(static_cast<double>((rotated_pp - app) / norm)), 4 * kEps);
    EXPECT_LE(std::fabs(static_cast<double>((rotated_qq - aqq) / norm)), 4 * kEps);
    // The closed-form eigenvalues (p + q)/2 +- sqrt(((p - q)/2)^2 + e^2).
    const long double centre = (p + q) / 2, radius = std::hypot((p - q) / 2, e);
    const double high = static_cast<double>(centre + radius);
    const double low = static_cast<double>(centre - radius);
    const double first = std::fmax(app, aqq), second = std::fmin(app, aqq);
    EXPECT_LE(std::fabs(first - high), 4 * kEps * static_cast<double>(norm))
        << m.p << " " << m.q << " " << m.e;
    EXPECT_LE(std::fabs(second - low), 4 * kEps * static_cast<double>(norm))
        << m.p << " " << m.q << " " << m.e;
  }
}

TEST(JacobiRotation, NegligibleOffDiagonalPutsTheLargerFirst) {
  struct Expected {
    Symmetric m;
    double app, aqq, c, s;
  };
  for (const Expected& x : std::vector<Expected>{
           {{1, 5, 1e-20}, 5, 1, 0, 1},
           {{5, 1, 1e-20}, 5, 1, 1, 0},
           {{1, 5, 0}, 5, 1, 0, 1},
           {{2, 2, 0}, 2, 2, 1, 0},
       }) {
    double app = x.m.p, aqq = x.m.q, apq = x.m.e, c = 7, s = 7;
    rJacobiRotation(&app, &aqq, &apq, &c, &s);
    EXPECT_EQ(app, x.app) << x.m.p << " " << x.m.q;
    EXPECT_EQ(aqq, x.aqq) << x.m.p << " " << x.m.q;
    EXPECT_EQ(apq, 0.0);
    EXPECT_EQ(c, x.c);
    EXPECT_EQ(s, x.s);
  }
  // Equal diagonals: a rotation by 45 degrees onto 2 -+ 1.
  double app = 2, aqq = 2, apq = 1, c = 0, s = 0;
  rJacobiRotation(&app, &aqq, &apq, &c, &s);
  EXPECT_EQ(std::fabs(c), std::sqrt(0.5));
  EXPECT_EQ(std::fabs(s), std::sqrt(0.5));
  EXPECT_EQ(std::fmin(app, aqq), 1.0);
  EXPECT_EQ(std::fmax(app, aqq), 3.0);
}

}  // namespace math_special_elementary_means_rotations_test
}  // namespace quor_test
