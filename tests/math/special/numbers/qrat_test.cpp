// Exact rationals: the operations and exports against Python's integers and fractions
// (tests/fixtures/special/qrat.txt, made by gen_qrat.py), products of words near 2^63 against
// 128-bit arithmetic, the exact edge values, the texts in both widths and the console.
#include "quor/qrat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../integer_references.h"
#include "math/special/numbers/qrat_ops.h"
#include "quor/num_flags.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/text_width_helpers.h"

namespace math_special_numbers_qrat_test {

namespace qrat = quor::qrat;

using quor_test::i128;
using quor_test::ReferenceGcd;
using quor_test::u128;

// The word range is lopsided: 2^63, the negative of kMin, does not fit. Many of the edge cases
// below turn on this.
constexpr i64 kMin = INT64_MIN;
constexpr i64 kMax = INT64_MAX;

// Prints the words as stored, without reducing or moving a sign, so 6/-4 stays "6/-4" in failure
// messages.
std::string Text(const Qrat& q) { return std::to_string(q.num) + "/" + std::to_string(q.den); }

::testing::AssertionResult Same(const Qrat& got, const Qrat& want) {
  // Compares words, not values: 2/4 is not the same as 1/2, nor 1/-2 the same as -1/2. So every
  // test that uses this also checks reduction and the place of the sign.
  if (got.num == want.num && got.den == want.den) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Text(got) << ", not " << Text(want);
}

// ---- The table of exact results -------------------------------------------------------------

struct Row {
  std::string op;
  // The words after the operation's name, kept as text because a column can hold a signed word, an
  // unsigned exponent or a number written in some radix.
  std::vector<std::string> fields;
  // Counted from 1, as editors do, for the failure messages.
  int line = 0;

  // at() throws on a row that is too short instead of reading past the end.
  i64 Word(size_t i) const { return std::strtoll(fields.at(i).c_str(), nullptr, 10); }
  // For exponents of Pow, which may lie past the signed range.
  u64 Unsigned(size_t i) const { return std::strtoull(fields.at(i).c_str(), nullptr, 10); }
  // Takes two neighbouring fields, so operand a starts at 0 and operand b at 2.
  Qrat Pair(size_t i) const { return Qrat{Word(i), Word(i + 1)}; }
  // The expected words and overflow flag at the end of the row.
  Qrat Result() const { return Pair(fields.size() - 3); }
  // Valid, like Result, only for rows that end in numerator, denominator and flag. The rows of
  // "less", "lehmer" and "text" end differently and are read by index.
  bool Overflow() const { return fields.back() == "1"; }
  std::string Where() const { return "qrat.txt:" + std::to_string(line) + " " + op; }
};

// Read once, on the first use. If the file cannot be opened the table is simply empty, and RowsOf
// is what turns that into a failure.
const std::vector<Row>& Table() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> out;
    std::ifstream in(std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/special/qrat.txt");
    std::string line;
    // Counts every line, also the skipped ones, so that Where() gives the true position in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      Row row;
      row.line = number;
      words >> row.op;
      // Splits at blanks, so a field can be neither empty nor contain a blank.
      for (std::string w; words >> w;) row.fields.push_back(w);
      out.push_back(row);
    }
    return out;
  }();
  return rows;
}

// The rows of the named operations; each must have some.
std::vector<Row> RowsOf(const std::set<std::string>& ops) {
  std::vector<Row> rows;
  // Collects the operations met, because a loop over no rows would let a test pass without
  // checking anything.
  std::set<std::string> seen;
  for (const Row& row : Table())
    if (ops.count(row.op)) {
      rows.push_back(row);
      seen.insert(row.op);
    }
  // An EXPECT, not an ASSERT: the rows that were found are still returned and tested.
  EXPECT_EQ(seen, ops) << "operations missing from qrat.txt";
  return rows;
}

// A result and its overflow flag, computed with a flag word and again without one (the value
// must not depend on it). Flags already set stay set.
void ExpectRow(const Row& row, const std::function<Qrat(u32*)>& op) {
  // Starts with a bit that has nothing to do with arithmetic. An operation that assigned the flag
  // word instead of adding to it would lose this bit and fail below.
  u32 flags = NUM_ILLEGALCHAR;
  const Qrat got = op(&flags);
  EXPECT_TRUE(Same(got, row.Result())) << row.Where();
  // Compares the whole word, so a missing overflow bit fails, and so does an unexpected extra one.
  EXPECT_EQ(flags, row.Overflow() ? NUM_ILLEGALCHAR | NUM_OVERFLOW : u32{NUM_ILLEGALCHAR})
      << row.Where();
  EXPECT_TRUE(Same(op(nullptr), got)) << row.Where() << " without a flag word";
}

TEST(QratTable, ReductionNegationAndReciprocal) {
  // Maps the names used in the file to the functions. Each row holds one operand at fields 0 and
  // 1, followed by the result and the overflow flag.
  const std::map<std::string, Qrat (*)(const Qrat&, u32*)> ops = {
      {"reduce", qrat::Reduce}, {"negate", qrat::Negation}, {"inverse", qrat::Inverse}};
  for (const Row& row : RowsOf({"reduce", "negate", "inverse"}))
    ExpectRow(row, [&](u32* flags) { return ops.at(row.op)(row.Pair(0), flags); });
}

TEST(QratTable, SumsDifferencesProductsQuotientsAndMeans) {
  const std::map<std::string, Qrat (*)(const Qrat&, const Qrat&, u32*)> ops = {
      {"add", qrat::Sum},      {"sub", qrat::Difference},       {"mul", qrat::Product},
      {"div", qrat::Quotient}, {"meana", qrat::ArithmeticMean}, {"meanh", qrat::HarmonicMean}};
  for (const Row& row : RowsOf({"add", "sub", "mul", "div", "meana", "meanh"})) {
    // Operands take fields 0 to 3; the result follows from field 4 on.
    const Qrat a = row.Pair(0), b = row.Pair(2);
    ExpectRow(row, [&](u32* flags) { return ops.at(row.op)(a, b, flags); });
  }
}

TEST(QratTable, ExportedMeansAgree) {
  for (const Row& row : RowsOf({"meana", "meanh"})) {
    const Qrat a = row.Pair(0), b = row.Pair(2);
    // The exported means take no flag word, so rows that overflow are compared by their words
    // alone.
    const Qrat got = row.op == "meana" ? QratMeanA(a, b) : QratMeanH(a, b);
    EXPECT_TRUE(Same(got, row.Result())) << row.Where();
    // p = 1 and p = 0 of the Lehmer mean are these two means.
    EXPECT_TRUE(Same(QratMeanLehmer(a, b, row.op == "meana" ? 1 : 0), got)) << row.Where();
  }
}

TEST(QratTable, ComparisonOrdersEveryPair) {
  // Field 4, after the two operands, holds 1 when the first is less than the second.
  for (const Row& row : RowsOf({"less"}))
    EXPECT_EQ(qrat::Less(row.Pair(0), row.Pair(2)), row.fields.at(4) == "1") << row.Where();
}

TEST(QratTable, Powers) {
  for (const Row& row : RowsOf({"pow", "pows"})) {
    // Both kinds of row keep the exponent in field 2: "pow" reads it as unsigned, "pows" as
    // signed.
    const Qrat a = row.Pair(0);
    if (row.op == "pow")
      ExpectRow(row, [&](u32* flags) { return qrat::Pow(a, row.Unsigned(2), flags); });
    else
      ExpectRow(row, [&](u32* flags) { return qrat::PowSigned(a, row.Word(2), flags); });
  }
}

TEST(QratTable, LehmerMeans) {
  for (const Row& row : RowsOf({"lehmer"})) {
    // The layout is a, b, the exponent p and the result at field 5, without an overflow flag at
    // the end. That is why Result() is not used here.
    const Qrat got = QratMeanLehmer(row.Pair(0), row.Pair(2), row.Word(4));
    EXPECT_TRUE(Same(got, row.Pair(5))) << row.Where();
  }
}

using VaFunction = StatusCode (*)(Qrat*, u64, ...);

// The count is the only thing that tells a fold how many values follow, so it must match the
// arguments passed by value after it.
TEST(QratTable, VariableArgumentFoldsOfFourValues) {
  const std::map<std::string, VaFunction> functions = {{"vasum", QratVaSum},
                                                       {"vaproduct", QratVaProduct},
                                                       {"vasumabs", QratVaSumAbs},
                                                       {"vasuminv", QratVaSumInv},
                                                       {"vasumsqr", QratVaSumSqr}};
  for (const Row& row : RowsOf({"vasum", "vaproduct", "vasumabs", "vasuminv", "vasumsqr"})) {
    // A filler value unlike the expected results, so that a fold which leaves its output untouched
    // is noticed.
    Qrat out{99, 99};
    const StatusCode status =
        functions.at(row.op)(&out, 4, row.Pair(0), row.Pair(2), row.Pair(4), row.Pair(6));
    EXPECT_TRUE(Same(out, row.Result())) << row.Where();
    // The folds report overflow through their status, where the two-operand functions use a flag
    // word.
    EXPECT_EQ(status, row.Overflow() ? u32{ZQ_OVERFLOW} : u32{ZQ_OK}) << row.Where();
  }
}

TEST(QratTable, TextOfTheExactValueInEveryRadix) {
  for (const Row& row : RowsOf({"text"})) {
    const Qrat q = row.Pair(0);
    const u32 radix = static_cast<u32>(row.Word(2));
    // The expected text stays a string here, as its digits belong to the row's radix.
    const std::string& want = row.fields.at(3);
    // The longest text is in radix 2: a sign, 63 digits, the slash and 64 digits make 129
    // characters, plus the terminator.
    char narrow[130];
    wchar wide[130];
    // The returned length leaves out the terminator.
    EXPECT_EQ(QratToBufferA(q, narrow, radix), want.size()) << row.Where();
    EXPECT_EQ(std::string(narrow), want) << row.Where();
    EXPECT_EQ(QratToBuffer(q, wide, radix), want.size()) << row.Where();
    EXPECT_EQ(std::u16string(wide), quor_test::Widen(want)) << row.Where();
  }
}

// ---- Products and sums near 2^63 against 128-bit arithmetic ---------------------------------

// num/den of exact wide values in lowest terms with den > 0; false when it does not fit.
bool LowestWords(i128 num, i128 den, Qrat* out) {
  // Moves the sign to the numerator first, so 6/-4 becomes -6/4 and then -3/2. In 128 bits even
  // -2^63 can be negated. den must not be 0.
  if (den < 0) num = -num, den = -den;
  const u128 magnitude = num < 0 ? u128(-num) : u128(num);
  const u128 g = ReferenceGcd(magnitude, u128(den));
  const i128 n = num / i128(g), d = den / i128(g);
  // The numerator may be as low as -2^63, but the denominator is positive and must stop at 2^63 -
  // 1.
  if (n < kMin || n > kMax || d > kMax) return false;
  *out = Qrat{static_cast<i64>(n), static_cast<i64>(d)};
  return true;
}

TEST(QratWide, ReducedResultsOfOverflowingProductsAreExact) {
  // A fixed seed makes every run test the same numbers.
  std::mt19937_64 random(2106);
  // Gives a number of exactly the asked length by setting its top bit: factor(16) lies between
  // 32768 and 65535. That keeps the products reliably large.
  auto factor = [&](int bits) { return i64((random() >> (64 - bits)) | (u64{1} << (bits - 1))); };
  auto sign = [&] { return random() & 1 ? -1 : 1; };
  // Counts the cross products that leave the 64-bit range, to prove at the end that the test
  // reaches the cases it is meant for.
  int overflowing = 0;
  for (int round = 0; round < 20000; ++round) {
    // a = (n1 g1) / (d1 g2), b = (n2 g2) / (d2 g1): cross products of about 2^100.
    const i64 g1 = factor(31), g2 = factor(30), n1 = factor(16), n2 = factor(12), d1 = factor(15),
              d2 = factor(14);
    // g1 and g2 sit crosswise, so they cancel in a b and leave n1 n2 over d1 d2, of at most 28 and
    // 29 bits. The reduced product therefore fits although the plain one needs more than 80 bits.
    // The denominator of b takes either sign.
    const Qrat a{sign() * n1 * g1, d1 * g2}, b{sign() * n2 * g2, -sign() * d2 * g1};
    struct {
      const char* what;
      Qrat got;
      i128 num, den;
    } checks[] = {
        {"a b", qrat::Product(a, b), i128(a.num) * b.num, i128(a.den) * b.den},
        {"a / b", qrat::Quotient(a, b), i128(a.num) * b.den, i128(a.den) * b.num},
        {"a + b", qrat::Sum(a, b), i128(a.num) * b.den + i128(b.num) * a.den, i128(a.den) * b.den},
        {"a - b", qrat::Difference(a, b), i128(a.num) * b.den - i128(b.num) * a.den,
         i128(a.den) * b.den},
    };
    for (const auto& c : checks) {
      // Looks at the unreduced numerator and denominator, since these are what a 64-bit formula
      // would have to hold.
      if (c.num > kMax || c.den > kMax || c.num < kMin || c.den < kMin) ++overflowing;
      Qrat want;
      // Quotients, sums and differences often do not fit even when reduced. Such cases are passed
      // over here; overflow results have their own tests.
      if (LowestWords(c.num, c.den, &want)) {
        EXPECT_TRUE(Same(c.got, want)) << c.what << " of " << Text(a) << " and " << Text(b);
      }
    }
  }
  // There are 20000 rounds of four checks, so this asks for more than one overflow per round on
  // average.
  EXPECT_GT(overflowing, 20000);  // the cases are the ones 64-bit products would wrap
}

// ---- Exact edge values ------------------------------------------------------------------------

struct EdgeCase {
  const char* what;
  // Computed while the table is being built, so the calls have all run before the first
  // comparison.
  Qrat got;
  Qrat want;
};

// Goes on after a mismatch, so one run lists all the wrong cases by name.
void ExpectEdges(const std::vector<EdgeCase>& cases) {
  for (const EdgeCase& c : cases) EXPECT_TRUE(Same(c.got, c.want)) << c.what;
}

// Division by zero gives an infinity, 1/0 or -1/0, and 0/0 counts as 1/0. Inverse and Pow with
// exponent 1 leave common factors in place, so 1/(6/4) is 4/6, while (6/4)^2 is reduced to 9/4.
// The exponent -2^63 is included because its magnitude does not fit a signed word.
TEST(QratEdges, Operations) {
  ExpectEdges({
      {"1/2 + 1/3", qrat::Sum({1, 2}, {1, 3}), {5, 6}},
      {"2/3 * 3/4", qrat::Product({2, 3}, {3, 4}), {1, 2}},
      {"(1/2) / (1/4)", qrat::Quotient({1, 2}, {1, 4}), {2, 1}},
      {"(1/2) / 0", qrat::Quotient({1, 2}, {0, 1}), {1, 0}},
      {"(-1/2) / 0", qrat::Quotient({-1, 2}, {0, 1}), {-1, 0}},
      {"6/-4", qrat::Reduce({6, -4}), {-3, 2}},
      {"0/5", qrat::Reduce({0, 5}), {0, 1}},
      {"5/0", qrat::Reduce({5, 0}), {1, 0}},
      {"-5/0", qrat::Reduce({-5, 0}), {-1, 0}},
      {"0/0", qrat::Reduce({0, 0}), {1, 0}},
      // Negating the words of -2^63 / -2 would keep its sign; its value is 2^62.
      {"-2^63/-2", qrat::Reduce({kMin, -2}), {INT64_C(1) << 62, 1}},
      {"1/0 + 5", qrat::Sum({1, 0}, {5, 1}), {1, 0}},
      {"1/0 - 1/0", qrat::Difference({1, 0}, {1, 0}), {1, 0}},
      {"-(3/-2)", qrat::Negation({3, -2}), {3, 2}},
      {"1/(3/-4)", qrat::Inverse({3, -4}), {-4, 3}},
      {"1/(-3/4)", qrat::Inverse({-3, 4}), {-4, 3}},
      {"1/(6/4), not reduced", qrat::Inverse({6, 4}), {4, 6}},
      {"1/(0/5)", qrat::Inverse({0, 5}), {1, 0}},
      {"1/(0/-5)", qrat::Inverse({0, -5}), {-1, 0}},
      {"1/(1/0)", qrat::Inverse({1, 0}), {0, 1}},
      {"1/(-1/0)", qrat::Inverse({-1, 0}), {0, 1}},
      {"1/(-2^63/2)", qrat::Inverse({kMin, 2}), {-1, INT64_C(1) << 62}},
      {"(6/4)^0", qrat::Pow({6, 4}, 0), {1, 1}},
      {"(6/4)^1, a copy", qrat::Pow({6, 4}, 1), {6, 4}},
      {"(6/4)^2", qrat::Pow({6, 4}, 2), {9, 4}},
      {"(-2/3)^5", qrat::Pow({-2, 3}, 5), {-32, 243}},
      {"(2/3)^-3", qrat::PowSigned({2, 3}, -3), {27, 8}},
      {"(-2/3)^-3", qrat::PowSigned({-2, 3}, -3), {-27, 8}},
      {"(2/-3)^-1", qrat::PowSigned({2, -3}, -1), {-3, 2}},
      {"0^-1", qrat::PowSigned({0, 1}, -1), {1, 0}},
      {"1^(-2^63)", qrat::PowSigned({1, 1}, kMin), {1, 1}},
      {"(-1)^(-2^63)", qrat::PowSigned({-1, 1}, kMin), {1, 1}},
      {"2^62", qrat::Pow({2, 1}, 62), {INT64_C(1) << 62, 1}},
      {"(-2)^63", qrat::Pow({-2, 1}, 63), {kMin, 1}},
  });
}

// The Lehmer mean is (a^p + b^p) / (a^(p-1) + b^(p-1)). For 1/2 and 1/3 with p = 2 that is (13/36)
// / (5/6) = 13/30, and with p = -1 it is (2 + 3) / (4 + 9) = 5/13.
TEST(QratEdges, Means) {
  ExpectEdges({
      {"QratMeanA(1/2, 1/3)", QratMeanA({1, 2}, {1, 3}), {5, 12}},
      {"QratMeanH(1/2, 1/3)", QratMeanH({1, 2}, {1, 3}), {2, 5}},
      {"QratMeanLehmer(1/2, 1/3, 2)", QratMeanLehmer({1, 2}, {1, 3}, 2), {13, 30}},
      {"QratMeanLehmer(1/2, 1/3, -1)", QratMeanLehmer({1, 2}, {1, 3}, -1), {5, 13}},
      // The sign on the numerator, not in the reciprocal's denominator.
      {"QratMeanH(-1/2, -1/3)", QratMeanH({-1, 2}, {-1, 3}), {-2, 5}},
      {"QratMeanH(1/-2, 1/-3)", QratMeanH({1, -2}, {1, -3}), {-2, 5}},
      {"QratMeanH(0, 1/3)", QratMeanH({0, 1}, {1, 3}), {0, 1}},
      {"QratMeanH(0, 0)", QratMeanH({0, 1}, {0, 1}), {0, 1}},
      {"QratMeanH(1, -1)", QratMeanH({1, 1}, {-1, 1}), {1, 0}},
      // Means that fit although the sum of the two does not.
      {"QratMeanA(max, max)", QratMeanA({kMax, 1}, {kMax, 1}), {kMax, 1}},
      {"QratMeanA(min, min)", QratMeanA({kMin, 1}, {kMin, 1}), {kMin, 1}},
      {"QratMeanH(min, min)", QratMeanH({kMin, 1}, {kMin, 1}), {kMin, 1}},
      {"QratMeanA(max, max - 2)", QratMeanA({kMax, 1}, {kMax - 2, 1}), {kMax - 1, 1}},
  });
}

struct FoldCase {
  const char* what;
  // Takes the address of the output, so the loop can fill it before the call.
  std::function<StatusCode(Qrat*)> call;
  StatusCode status;
  Qrat want;
};

TEST(QratEdges, VariableArgumentFolds) {
  // The call as text and as a function of the output address.
#define FOLD(call) #call, [](Qrat * out) { return call; }
  // FOLD expands to two initialisers, the text and the function. The commas in a call are shielded
  // by its own parentheses, so the macro sees one argument, and the lambda's parameter must be
  // named out because the calls refer to it. In the last case max + 1 wraps to -2^63 and adding -1
  // wraps back to max, yet the status still reports the overflow.
  const FoldCase cases[] = {
      {FOLD(QratVaSumAbs(out, 2, Qrat{-1, 2}, Qrat{-1, 3})), ZQ_OK, {5, 6}},
      {FOLD(QratVaSumInv(out, 2, Qrat{1, 2}, Qrat{1, 3})), ZQ_OK, {5, 1}},
      {FOLD(QratVaSumSqr(out, 2, Qrat{1, 2}, Qrat{-1, 2})), ZQ_OK, {1, 2}},
      {FOLD(QratVaProduct(out, 3, Qrat{2, 3}, Qrat{3, 4}, Qrat{-1, 1})), ZQ_OK, {-1, 2}},
      {FOLD(QratVaSum(out, 3, Qrat{1, 2}, Qrat{1, 3}, Qrat{1, -6})), ZQ_OK, {2, 3}},
      // A negative denominator given: the value is below zero all the same.
      {FOLD(QratVaSumAbs(out, 1, Qrat{3, -2})), ZQ_OK, {3, 2}},
      {FOLD(QratVaSumAbs(out, 2, Qrat{3, -2}, Qrat{1, -2})), ZQ_OK, {2, 1}},
      {FOLD(QratVaSumAbs(out, 2, Qrat{1, 2}, Qrat{-3, -2})), ZQ_OK, {2, 1}},
      // One value: its reciprocal with the sign on the numerator, its square, a plain copy.
      {FOLD(QratVaSumInv(out, 1, Qrat{-2, 3})), ZQ_OK, {-3, 2}},
      {FOLD(QratVaSumInv(out, 1, Qrat{2, -3})), ZQ_OK, {-3, 2}},
      {FOLD(QratVaSumSqr(out, 1, Qrat{6, -4})), ZQ_OK, {9, 4}},
      {FOLD(QratVaSum(out, 1, Qrat{6, 4})), ZQ_OK, {6, 4}},
      {FOLD(QratVaProduct(out, 1, Qrat{6, 4})), ZQ_OK, {6, 4}},
      {FOLD(QratVaSumAbs(out, 1, Qrat{6, 4})), ZQ_OK, {6, 4}},
      // Nothing to read.
      {FOLD(QratVaSum(out, 0)), ZQ_OK, {0, 1}},
      {FOLD(QratVaProduct(out, 0)), ZQ_OK, {1, 1}},
      {FOLD(QratVaSumInv(out, 0)), ZQ_OK, {0, 1}},
      // Results past the words: 2^63 wraps to -2^63, 2^64 to 0.
      {FOLD(QratVaSum(out, 2, Qrat{kMax, 1}, Qrat{1, 1})), ZQ_OVERFLOW, {kMin, 1}},
      {FOLD(QratVaProduct(out, 2, Qrat{INT64_C(1) << 32, 1}, Qrat{INT64_C(1) << 32, 1})),
       ZQ_OVERFLOW,
       {0, 1}},
      {FOLD(QratVaSumSqr(out, 1, Qrat{INT64_C(1) << 32, 3})), ZQ_OVERFLOW, {0, 1}},
      {FOLD(QratVaSumAbs(out, 1, Qrat{kMin, 1})), ZQ_OVERFLOW, {kMin, 1}},
      // An overflow on the way is reported although the last step fits.
      {FOLD(QratVaSum(out, 3, Qrat{kMax, 1}, Qrat{1, 1}, Qrat{-1, 1})), ZQ_OVERFLOW, {kMax, 1}},
  };
#undef FOLD
  for (const FoldCase& c : cases) {
    Qrat out{99, 99};
    // Has to come before the comparison below, as this is the line that makes the call.
    EXPECT_EQ(c.call(&out), c.status) << c.what;
    EXPECT_TRUE(Same(out, c.want)) << c.what;
  }
  // With nowhere to store a result the call answers with a status of its own.
  EXPECT_EQ(QratVaSum(nullptr, 1, Qrat{1, 2}), u32{ZQ_MISSING_OUTPUT_BUFFER});
}

// The order is strict, so equal values such as 2/4 and 1/2, or 1/0 and 1/0, are not less. The
// infinities lie outside all finite values. The two fractions just above 1 have cross products
// that differ by exactly 1, near 2^126, so rounding to floating point could not tell them apart.
TEST(QratEdges, ComparisonWithInfinitiesAndNegativeDenominators) {
  const struct {
    Qrat a, b;
    bool less;
  } cases[] = {
      {{3, -2}, {0, 1}, true},
      {{0, 1}, {3, -2}, false},
      {{1, -3}, {1, -2}, false},
      {{1, -2}, {1, -3}, true},
      {{-1, -3}, {1, 2}, true},
      {{kMin, 1}, {kMax, 1}, true},
      {{kMax, kMax - 1}, {kMax - 1, kMax - 2}, true},
      {{-1, 0}, {1, 0}, true},
      {{1, 0}, {-1, 0}, false},
      {{1, 0}, {1, 0}, false},
      {{1, 0}, {kMax, 1}, false},
      {{kMax, 1}, {1, 0}, true},
      {{-1, 0}, {kMin, 1}, true},
      {{kMin, 1}, {-1, 0}, false},
      {{2, 4}, {1, 2}, false},
      {{1, kMin}, {0, 1}, true},
      {{kMin, kMin}, {1, 1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qrat::Less(c.a, c.b), c.less) << Text(c.a) << " < " << Text(c.b);
}

// Results that do not fit: the flag, and the wrapped formula in lowest terms.
TEST(QratEdges, OverflowIsFlaggedAndAnsweredWithTheWrappedWords) {
  const struct {
    const char* what;
    // Takes the flag pointer as an argument so that each case can run with a flag word and again
    // with null.
    std::function<Qrat(u32*)> op;
    Qrat want;
  } cases[] = {
      {"-(-2^63)",
       [](u32* f) {
         // The value 2^63 wraps back to -2^63, so the negation returns its own input.
         return qrat::Negation({kMin, 1}, f);
       },
       {kMin, 1}},
      {"-2^63 / -1",
       [](u32* f) {
         return qrat::Reduce({kMin, -1}, f);
       },
       {kMin, 1}},
      {"max + 1",
       [](u32* f) {
         return qrat::Sum({kMax, 1}, {1, 1}, f);
       },
       {kMin, 1}},
      {"2^32 2^32",
       [](u32* f) {
         // The numerator 2^64 wraps to 0, and 0 in lowest terms has the denominator 1.
         return qrat::Product({1LL << 32, 1}, {1LL << 32, 1}, f);
       },
       {0, 1}},
      // 2^62 * 3 wraps to -2^62, over 1.
      {"2^62 * 3",
       [](u32* f) {
         return qrat::Product({1LL << 62, 1}, {3, 1}, f);
       },
       {-(1LL << 62), 1}},
      // The denominator 2^63 has no positive word: the signed infinity of the value's sign.
      {"1/(-2^63)",
       [](u32* f) {
         return qrat::Inverse({kMin, 1}, f);
       },
       {-1, 0}},
      {"1/-2^63 reduced",
       [](u32* f) {
         return qrat::Reduce({1, kMin}, f);
       },
       {-1, 0}},
      {"(1/2)^63",
       [](u32* f) {
         // The denominator would be 2^63, one past the largest word. The value is positive, so the
         // answer is 1/0.
         return qrat::Pow({1, 2}, 63, f);
       },
       {1, 0}},
  };
  for (const auto& c : cases) {
    u32 flags = 0;
    EXPECT_TRUE(Same(c.op(&flags), c.want)) << c.what;
    // The word started at 0, so overflow must be the only bit set.
    EXPECT_EQ(flags, u32{NUM_OVERFLOW}) << c.what;
    EXPECT_TRUE(Same(c.op(nullptr), c.want)) << c.what << " without a flag word";
  }
}

// ---- Text -------------------------------------------------------------------------------------

struct WriteCase {
  Qrat q;
  u32 radix;
  // The return value carries either the length of the text or, for a radix that is refused, the
  // error code.
  u64 result;
  std::string text;
};

TEST(QratText, WrittenInBothWidths) {
  // -2^63 in binary: a one and 63 zeros after the sign, 65 characters in all.
  const std::string minus_two_63 = "-1" + std::string(63, '0');
  const WriteCase cases[] = {
      {{3, 4}, 10, 3, "3/4"},
      {{-5, 1}, 10, 2, "-5"},
      {{10, 3}, 2, 7, "1010/11"},
      {{6, -4}, 10, 4, "-3/2"},
      {{255, 16}, 16, 5, "FF/10"},
      {{0, -7}, 10, 1, "0"},
      {{5, 0}, 10, 3, "1/0"},
      {{-5, 0}, 10, 4, "-1/0"},
      {{kMin, -1}, 10, 19, "9223372036854775808"},
      {{1, kMin}, 10, 22, "-1/9223372036854775808"},
      {{kMin, 1}, 2, 65, minus_two_63},
      // The longest text there is.
      {{kMax, kMin}, 2, 129, "-" + std::string(63, '1') + "/1" + std::string(63, '0')},
      {{3, 4}, 1, ZQ_ILLEGAL_ARGUMENT, ""},
      {{3, 4}, 0, ZQ_ILLEGAL_ARGUMENT, ""},
      {{3, 4}, 17, ZQ_ILLEGAL_ARGUMENT, ""},
  };
  for (const WriteCase& c : cases) {
    char narrow[130];
    wchar wide[130];
    // Filled with a character first, so the refused radices prove that the buffer is set to an
    // empty string and not just left alone.
    narrow[0] = 'x';
    wide[0] = u'x';
    EXPECT_EQ(QratToBufferA(c.q, narrow, c.radix), c.result) << c.text;
    EXPECT_EQ(std::string(narrow), c.text);
    EXPECT_EQ(QratToBuffer(c.q, wide, c.radix), c.result) << c.text;
    EXPECT_EQ(std::u16string(wide), quor_test::Widen(c.text));
  }
  // A null buffer gives 0, not the length that the text would need.
  EXPECT_EQ(QratToBufferA({1, 2}, nullptr, 10), 0u);
  EXPECT_EQ(QratToBuffer({1, 2}, nullptr, 10), 0u);
}

struct ReadCase {
  std::string text;
  Qrat want;
  // Compared as a whole word, so an extra flag fails just as a missing one does.
  u32 flags;
};

TEST(QratText, ReadInBothWidths) {
  constexpr u32 kNoStruct = NUM_NOSTRUCT;
  constexpr u32 kPast32Bits = NUM_U32OVERFLOW | NUM_I32OVERFLOW;
  // Text that is no rational keeps the numerator read so far over 0 and sets NUM_NOSTRUCT: "3 4"
  // gives 3/0. A proper "3/0" is reduced to the infinity 1/0 and raises no flag, so the flags are
  // what tells the two apart.
  const ReadCase cases[] = {
      {"3/4", {3, 4}, 0},
      {"-6 / 8", {-3, 4}, 0},
      {" 7 ", {7, 1}, 0},
      {"6/-4", {-3, 2}, 0},
      {"3/0", {1, 0}, 0},
      {"-3/0", {-1, 0}, 0},
      {"0/-9", {0, 1}, 0},
      {"-9223372036854775808/2", {-(INT64_C(1) << 62), 1}, 0},
      // Words past 32 bits: the reader notes the narrower types they do not fit.
      {"5000000000/3", {5000000000, 3}, 0},
      {"3/-5000000000", {-3, 5000000000}, kPast32Bits},
      {"-9223372036854775808", {kMin, 1}, kPast32Bits},
      {"3 4", {3, 0}, NUM_ILLEGALCHAR | kNoStruct},
      {"3.5", {3, 0}, NUM_ILLEGALCHAR | kNoStruct},
      {"3/x", {3, 0}, NUM_UNDEFINED | NUM_ILLEGALCHAR | kNoStruct},
      {"3/4/5", {3, 0}, NUM_ILLEGALCHAR | kNoStruct},
      {"3/", {3, 0}, NUM_UNDEFINED | kNoStruct},
      {"abc", {1, 0}, NUM_UNDEFINED | NUM_ILLEGALCHAR | kNoStruct},
      {"", {1, 0}, NUM_UNDEFINED | kNoStruct},
      {"0x10/3", {0, 0}, NUM_ILLEGALCHAR | kNoStruct},
      // A value with no Qrat form: -1/2^63.
      {"1/-9223372036854775808", {-1, 0}, NUM_OVERFLOW | kPast32Bits},
  };
  for (const ReadCase& c : cases) {
    Qrat narrow{99, 99}, wide{99, 99};
    EXPECT_EQ(StringToQratA(c.text.c_str(), &narrow, nullptr, 0), c.flags) << c.text;
    EXPECT_TRUE(Same(narrow, c.want)) << c.text;
    EXPECT_EQ(StringToQrat(quor_test::Widen(c.text).c_str(), &wide, nullptr, 0), c.flags) << c.text;
    EXPECT_TRUE(Same(wide, c.want)) << c.text;
  }
  // A numerator past the words: the reader's clamp over 0, its overflow flags and no structure.
  Qrat q{};
  const u32 flags = StringToQratA("99999999999999999999/2", &q, nullptr, 0);
  EXPECT_TRUE(Same(q, {kMax, 0}));
  // Only these three bits are checked; others may be set as well.
  EXPECT_EQ(flags & (NUM_OVERFLOW | NUM_I64OVERFLOW | NUM_NOSTRUCT),
            u32{NUM_OVERFLOW | NUM_I64OVERFLOW | NUM_NOSTRUCT});
  // A null text is answered like an empty one, with the same flags and the value 1/0.
  EXPECT_EQ(StringToQratA(nullptr, &q, nullptr, 0), u32{NUM_UNDEFINED | kNoStruct});
  EXPECT_TRUE(Same(q, {1, 0}));
  // Without an output the text is still read and its flags are returned.
  EXPECT_EQ(StringToQratA("5/10", nullptr, nullptr, 0), 0u);
}

// Random values of every size: the text reads back as the value in lowest terms.
TEST(QratText, RoundTripsOfRandomRationals) {
  // The flags that mean the text was not read as a rational. The 32-bit overflow flags are left
  // out on purpose, since large but valid words raise them.
  constexpr u32 kNotARational = NUM_UNDEFINED | NUM_ILLEGALCHAR | NUM_FRACTIONAL | NUM_NOSTRUCT |
                                NUM_OVERFLOW | NUM_I64OVERFLOW | NUM_I64UNDERFLOW;
  std::mt19937_64 random(16);
  for (int round = 0; round < 20000; ++round) {
    const int shift = static_cast<int>(random() % 64);
    // The signed shift by 0 to 63 bits gives numerators of every size and both signs. The
    // denominator is shifted by at least one bit, which keeps it positive, and setting its lowest
    // bit keeps it from being 0.
    const Qrat q{static_cast<i64>(random()) >> shift,
                 static_cast<i64>(random() >> (1 + random() % 63)) | 1};
    char narrow[130];
    wchar wide[130];
    QratToBufferA(q, narrow, 10);
    QratToBuffer(q, wide, 10);
    Qrat back{}, back_wide{};
    EXPECT_EQ(StringToQratA(narrow, &back, nullptr, 0) & kNotARational, 0u) << narrow;
    EXPECT_EQ(StringToQrat(wide, &back_wide, nullptr, 0) & kNotARational, 0u) << narrow;
    // The same value (cross products in 128 bits), in lowest terms with a positive denominator.
    EXPECT_EQ(i128(back.num) * q.den, i128(q.num) * back.den) << narrow;
    EXPECT_GT(back.den, 0) << narrow;
    // The numerator is widened before it is negated, as -2^63 has no positive 64-bit word. For a
    // value of 0 the gcd is the denominator itself, so this also demands 0/1.
    EXPECT_EQ(ReferenceGcd(back.num < 0 ? u128(-i128(back.num)) : u128(back.num), u128(back.den)),
              1u)
        << narrow;
    // The narrow text was checked in full above, so equality is enough for the wide one.
    EXPECT_TRUE(Same(back_wide, back)) << narrow;
  }
}

// ---- Console ------------------------------------------------------------------------------------

TEST(QratConsole, ReadsLinesAndPrintsValues) {
  // The piped input holds three lines for four reads, so the last read meets the end of input.
  // Narrow and wide calls alternate, which also shows that both take their lines from the same
  // stream in order.
  const auto run = quor_test::RunConsole(
      quor_test::ConsoleInput::kPipe,
      [] {
        Qrat a{}, b{}, c{}, d{};
        const u32 fa = CinQratA(&a, "a?", 0);     // groomed: "6 / -4"
        const u32 fb = CinQrat(&b, u"b?", 0);     // kept as typed, blanks and all
        const u32 fc = CinQratA(&c, nullptr, 0);  // "3 4": no rational
        const u32 fd = CinQrat(&d, u"d?", 0);     // the end of input
        // Each reading is reported as its stored words and its flags, one line each, apart from
        // the console output.
        for (const auto& [q, f] : {std::pair{a, fa}, {b, fb}, {c, fc}, {d, fd}})
          quor_test::Report(Text(q) + " " + std::to_string(f));
        // Printing reduces the value: 6/-4 appears as -3/2, and -2^63/-1 as 2^63, which no signed
        // numerator could hold. A null text before the value prints nothing.
        CoutQratA("x=", Qrat{6, -4}, ";", 0);
        CoutQrat(u"[", Qrat{kMin, -1}, u"]", 0);
        CoutQratA(nullptr, Qrat{10, 5}, "\n", 0);
        return 0;
      },
      "  6 / -4  \n\t-10/ 4 \n3 4\n");
  // The first two lines are valid and reduced, without flags. "3 4" keeps 3 over 0 with its two
  // flags, and the end of input reads like an empty value, 1/0 with NUM_UNDEFINED only.
  EXPECT_EQ(run.report, "-3/2 0\n-5/2 0\n3/0 " + std::to_string(NUM_ILLEGALCHAR | NUM_NOSTRUCT) +
                            "\n1/0 " + std::to_string(NUM_UNDEFINED) + "\n");
  // Searched for inside the output, since the other prompts surround it.
  EXPECT_NE(run.output.find(" a? "), std::string::npos) << run.output;
  // One unbroken string, so it also checks that narrow and wide writes come out in the order of
  // the calls.
  EXPECT_NE(run.output.find("x=-3/2;[9223372036854775808]2\n"), std::string::npos) << run.output;
}

}  // namespace math_special_numbers_qrat_test
