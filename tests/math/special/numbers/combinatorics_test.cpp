// Integer combinatorics against exact integers: the committed table of
// tests/fixtures/special/combinatorics.txt (Python's arbitrary-precision integers, by closed
// forms and other routes than the library's), random cases against 128-bit arithmetic, and the
// status word on both sides of every 64-bit limit, with and without a status pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quor/num_flags.h"
#include "quor/special_combinatorics.h"

namespace math_special_numbers_combinatorics_test {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr u64 kAllOnes = ~u64{0};
constexpr u64 kMinSigned = u64{1} << 63;  // -2^63 as a bit pattern, and its magnitude
constexpr u32 kPastWord = NUM_U64OVERFLOW | NUM_OVERFLOW;
constexpr u32 kPastSigned = NUM_I64OVERFLOW | NUM_OVERFLOW;
// What a status word holds before a call, so that a function that forgets to store its flags
// is caught.
constexpr u32 kStale = 0xA5A5A5A5u;

// An exact integer of any size from the reference table: its sign, whether its magnitude
// reaches 2^64, its magnitude when it does not, and its residue modulo 2^64 where known.
struct ExactValue {
  bool negative = false;
  bool past_word = false;  // |v| >= 2^64
  u64 magnitude = 0;       // |v| when below 2^64
  bool has_residue = false;
  u64 residue = 0;  // v mod 2^64 in [0, 2^64)

  bool FitsWord() const { return !negative && !past_word; }
  bool FitsSigned() const {
    return !past_word && (negative ? magnitude <= kMinSigned : magnitude < kMinSigned);
  }
};

bool ParseExact(const std::string& text, ExactValue* v) {
  const std::string huge = "huge";
  if (text.compare(0, huge.size(), huge) == 0) {
    v->past_word = true;
    if (text.size() == huge.size()) return true;
    if (text[huge.size()] != ':') return false;
    v->has_residue = true;
    return std::istringstream(text.substr(huge.size() + 1)) >> v->residue ? true : false;
  }
  size_t i = 0;
  v->negative = text[0] == '-';
  if (v->negative) ++i;
  if (i == text.size()) return false;
  u128 magnitude = 0;
  u64 residue = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    residue = residue * 10 + digit;                                 // modulo 2^64
    if (magnitude <= kAllOnes) magnitude = magnitude * 10 + digit;  // saturates past 2^64
  }
  v->past_word = magnitude > kAllOnes;
  v->magnitude = static_cast<u64>(magnitude);
  v->has_residue = true;
  v->residue = v->negative ? 0 - residue : residue;
  return true;
}

// How a function answers a value beyond its word.
enum class Answer {
  kWord,            // all ones with NUM_OVERFLOW past 2^64 - 1
  kSigned,          // -2^63 with NUM_OVERFLOW outside the signed range
  kWrappingWord,    // the value modulo 2^64, NUM_U64OVERFLOW | NUM_OVERFLOW past 2^64 - 1
  kWrappingSigned,  // as kWrappingWord, and NUM_I64OVERFLOW | NUM_OVERFLOW outside the signed range
};

struct Expected {
  u64 bits;
  u32 flags;
};

::testing::AssertionResult Expect(Answer answer, const ExactValue& v, Expected* e) {
  switch (answer) {
    case Answer::kWord:
      *e = v.FitsWord() ? Expected{v.magnitude, 0} : Expected{kAllOnes, NUM_OVERFLOW};
      return ::testing::AssertionSuccess();
    case Answer::kSigned:
      *e = v.FitsSigned() ? Expected{v.residue, 0} : Expected{kMinSigned, NUM_OVERFLOW};
      return ::testing::AssertionSuccess();
    case Answer::kWrappingWord:
    case Answer::kWrappingSigned:
      if (!v.has_residue) return ::testing::AssertionFailure() << "no residue for a recurrence";
      e->bits = v.residue;
      e->flags = v.past_word ? kPastWord : 0;
      if (answer == Answer::kWrappingSigned && !v.FitsSigned()) e->flags |= kPastSigned;
      return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure();
}

// Arguments of a case, read as 128-bit integers and narrowed to the function's types.
using Args = std::vector<i128>;
u64 U(i128 x) { return static_cast<u64>(x); }
i64 I(i128 x) { return static_cast<i64>(x); }

struct Function {
  size_t arity;
  Answer answer;
  // The result as a bit pattern.
  std::function<u64(const Args&, u32*)> call;
};

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"uFactorial",
       {1, Answer::kWord, [](const Args& a, u32* s) { return uFactorial(U(a[0]), s); }}},
      {"uDoubleFactorial",
       {1, Answer::kWord, [](const Args& a, u32* s) { return uDoubleFactorial(U(a[0]), s); }}},
      {"uCatalanNumber",
       {1, Answer::kWord, [](const Args& a, u32* s) { return uCatalanNumber(U(a[0]), s); }}},
      {"uEulerNumber",
       {1, Answer::kWord, [](const Args& a, u32* s) { return uEulerNumber(U(a[0]), s); }}},
      {"uBellNumber",
       {1, Answer::kWord, [](const Args& a, u32* s) { return uBellNumber(U(a[0]), s); }}},
      {"uFibonacci",
       {1, Answer::kWrappingWord, [](const Args& a, u32* s) { return uFibonacci(U(a[0]), s); }}},
      {"uLucas",
       {1, Answer::kWrappingWord, [](const Args& a, u32* s) { return uLucas(U(a[0]), s); }}},
      {"iFactorial",
       {1, Answer::kSigned, [](const Args& a, u32* s) { return U(iFactorial(I(a[0]), s)); }}},
      {"iDoubleFactorial",
       {1, Answer::kSigned, [](const Args& a, u32* s) { return U(iDoubleFactorial(I(a[0]), s)); }}},
      {"iEulerNumber",
       {1, Answer::kSigned, [](const Args& a, u32* s) { return U(iEulerNumber(I(a[0]), s)); }}},
      {"iFibonacci",
       {1, Answer::kWrappingSigned,
        [](const Args& a, u32* s) { return U(iFibonacci(I(a[0]), s)); }}},
      {"iLucas",
       {1, Answer::kWrappingSigned, [](const Args& a, u32* s) { return U(iLucas(I(a[0]), s)); }}},
      {"uBinomial",
       {2, Answer::kWord, [](const Args& a, u32* s) { return uBinomial(U(a[0]), U(a[1]), s); }}},
      {"iBinomial",
       {2, Answer::kSigned,
        [](const Args& a, u32* s) { return U(iBinomial(I(a[0]), I(a[1]), s)); }}},
      {"uCentralBinomial",
       {1, Answer::kWord, [](const Args& a, u32* s) { return uCentralBinomial(U(a[0]), s); }}},
      {"uCountMultisets",
       {2, Answer::kWord,
        [](const Args& a, u32* s) { return uCountMultisets(U(a[0]), U(a[1]), s); }}},
      {"iCountMultisets",
       {2, Answer::kSigned,
        [](const Args& a, u32* s) { return U(iCountMultisets(I(a[0]), I(a[1]), s)); }}},
      {"iPochhammer",
       {2, Answer::kSigned,
        [](const Args& a, u32* s) { return U(iPochhammer(I(a[0]), I(a[1]), s)); }}},
      {"uStirling1",
       {2, Answer::kWord, [](const Args& a, u32* s) { return uStirling1(U(a[0]), U(a[1]), s); }}},
      {"uStirling2",
       {2, Answer::kWord, [](const Args& a, u32* s) { return uStirling2(U(a[0]), U(a[1]), s); }}},
      {"iStirling1",
       {2, Answer::kSigned,
        [](const Args& a, u32* s) { return U(iStirling1(U(a[0]), U(a[1]), s)); }}},
  };
  return functions;
}

bool ParseArgument(const std::string& text, i128* x) {
  ExactValue v;
  if (!ParseExact(text, &v) || v.past_word) return false;
  *x = v.negative ? -static_cast<i128>(v.magnitude) : static_cast<i128>(v.magnitude);
  return true;
}

std::string Show(const std::string& name, const Args& args) {
  std::string s = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    const i128 x = args[i];
    s += (i ? ", " : "") + (x < 0 ? "-" + std::to_string(U(-x)) : std::to_string(U(x)));
  }
  return s + ")";
}

TEST(Combinatorics, EveryCaseOfTheExactTableWithAndWithoutAStatusWord) {
  const std::string path =
      std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/special/combinatorics.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::map<std::string, int> cases;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 3u) << path << ":" << number;
    const auto f = Functions().find(words[0]);
    ASSERT_NE(f, Functions().end()) << path << ":" << number << ": " << words[0];
    ASSERT_EQ(words.size(), f->second.arity + 2) << path << ":" << number;
    Args args(f->second.arity);
    for (size_t i = 0; i < args.size(); ++i)
      ASSERT_TRUE(ParseArgument(words[i + 1], &args[i])) << path << ":" << number;
    ExactValue value;
    ASSERT_TRUE(ParseExact(words.back(), &value)) << path << ":" << number;
    Expected want;
    ASSERT_TRUE(Expect(f->second.answer, value, &want)) << path << ":" << number;

    const std::string what = Show(words[0], args) + " at line " + std::to_string(number);
    u32 status = kStale;
    EXPECT_EQ(f->second.call(args, &status), want.bits) << what;
    // The Catalan lookup leaves the word as it was when it answers from its table.
    const bool keeps_word = words[0] == "uCatalanNumber" && want.flags == 0;
    EXPECT_EQ(status, keeps_word ? kStale : want.flags) << what;
    EXPECT_EQ(f->second.call(args, nullptr), want.bits) << what << " without a status word";
    ++cases[words[0]];
  }
  // Every function has cases in the table.
  for (const auto& f : Functions()) EXPECT_GT(cases[f.first], 0) << f.first;
}

// The values and status words stated for the edges, written out from their definitions.
TEST(Combinatorics, StatedEdges) {
  const struct {
    const char* what;
    std::function<u64(u32*)> call;
    u64 bits;
    u32 flags;
  } cases[] = {
      {"uFactorial(20)", [](u32* s) { return uFactorial(20, s); }, 2432902008176640000u, 0},
      {"uFactorial(21)", [](u32* s) { return uFactorial(21, s); }, kAllOnes, NUM_OVERFLOW},
      {"uDoubleFactorial(0)", [](u32* s) { return uDoubleFactorial(0, s); }, 1, 0},
      {"uDoubleFactorial(1)", [](u32* s) { return uDoubleFactorial(1, s); }, 1, 0},
      {"uDoubleFactorial(33)", [](u32* s) { return uDoubleFactorial(33, s); }, 6332659870762850625u,
       0},
      {"uDoubleFactorial(34)", [](u32* s) { return uDoubleFactorial(34, s); }, kAllOnes,
       NUM_OVERFLOW},
      {"iDoubleFactorial(-1)", [](u32* s) { return U(iDoubleFactorial(-1, s)); }, 1, 0},
      {"iDoubleFactorial(-3)", [](u32* s) { return U(iDoubleFactorial(-3, s)); }, U(-1), 0},
      {"iDoubleFactorial(-5)", [](u32* s) { return U(iDoubleFactorial(-5, s)); }, kMinSigned,
       NUM_FRACTIONAL | NUM_UNDEFINED},
      {"iDoubleFactorial(min)", [](u32* s) { return U(iDoubleFactorial(INT64_MIN + 1, s)); },
       kMinSigned, NUM_FRACTIONAL | NUM_UNDEFINED},
      {"iDoubleFactorial(-2)", [](u32* s) { return U(iDoubleFactorial(-2, s)); }, kMinSigned,
       NUM_UNDEFINED},
      {"iDoubleFactorial(-2^63)", [](u32* s) { return U(iDoubleFactorial(INT64_MIN, s)); },
       kMinSigned, NUM_UNDEFINED},
      {"uCatalanNumber(36)", [](u32* s) { return uCatalanNumber(36, s); }, 11959798385860453492u,
       0},
      {"uCatalanNumber(37)", [](u32* s) { return uCatalanNumber(37, s); }, kAllOnes, NUM_OVERFLOW},
      {"iEulerNumber(2)", [](u32* s) { return U(iEulerNumber(2, s)); }, U(-1), 0},
      {"iEulerNumber(4)", [](u32* s) { return U(iEulerNumber(4, s)); }, 5, 0},
      {"iEulerNumber(3)", [](u32* s) { return U(iEulerNumber(3, s)); }, 0, 0},
      {"iEulerNumber(-3)", [](u32* s) { return U(iEulerNumber(-3, s)); }, 0, 0},
      // A negative even index is read as an unsigned one, far past the table.
      {"iEulerNumber(-2)", [](u32* s) { return U(iEulerNumber(-2, s)); }, kMinSigned, NUM_OVERFLOW},
      {"uFibonacci(93)", [](u32* s) { return uFibonacci(93, s); }, 12200160415121876738u, 0},
      // F_94 = F_92 + F_93 = 7540113804746346429 + 12200160415121876738, less 2^64.
      {"uFibonacci(94)", [](u32* s) { return uFibonacci(94, s); },
       7540113804746346429u + 12200160415121876738u, kPastWord},
      {"iFibonacci(93)", [](u32* s) { return U(iFibonacci(93, s)); }, 12200160415121876738u,
       kPastSigned},
      {"iFibonacci(-6)", [](u32* s) { return U(iFibonacci(-6, s)); }, U(-8), 0},
      {"iFibonacci(-7)", [](u32* s) { return U(iFibonacci(-7, s)); }, 13, 0},
      {"uLucas(92)", [](u32* s) { return uLucas(92, s); }, 16860207025497407047u, 0},
      {"iLucas(91)", [](u32* s) { return U(iLucas(91, s)); }, 10420180999117162549u, kPastSigned},
      {"iLucas(-2)", [](u32* s) { return U(iLucas(-2, s)); }, 3, 0},
      {"iLucas(-3)", [](u32* s) { return U(iLucas(-3, s)); }, U(-4), 0},
      {"uBinomial(67, 33)", [](u32* s) { return uBinomial(67, 33, s); }, 14226520737620288370u, 0},
      {"uBinomial(68, 34)", [](u32* s) { return uBinomial(68, 34, s); }, kAllOnes, NUM_OVERFLOW},
      {"uBinomial(5, 7)", [](u32* s) { return uBinomial(5, 7, s); }, 0, 0},
      {"iBinomial(-1, 3)", [](u32* s) { return U(iBinomial(-1, 3, s)); }, U(-1), 0},
      {"iBinomial(-2, 2)", [](u32* s) { return U(iBinomial(-2, 2, s)); }, 3, 0},
      {"iPochhammer(3, 4)", [](u32* s) { return U(iPochhammer(3, 4, s)); }, 360, 0},
      {"iPochhammer(5, -3)", [](u32* s) { return U(iPochhammer(5, -3, s)); }, 60, 0},
      {"iPochhammer(-3, 5)", [](u32* s) { return U(iPochhammer(-3, 5, s)); }, 0, 0},
      {"iPochhammer(-3, 3)", [](u32* s) { return U(iPochhammer(-3, 3, s)); }, U(-6), 0},
      {"uStirling1(5, 2)", [](u32* s) { return uStirling1(5, 2, s); }, 50, 0},
      {"uStirling2(5, 2)", [](u32* s) { return uStirling2(5, 2, s); }, 15, 0},
      {"iStirling1(5, 2)", [](u32* s) { return U(iStirling1(5, 2, s)); }, U(-50), 0},
      {"uStirling2(4, 3)", [](u32* s) { return uStirling2(4, 3, s); }, 6, 0},
      {"uStirling1(0, 0)", [](u32* s) { return uStirling1(0, 0, s); }, 1, 0},
      // S(65, 2) = 2^64 - 1 is a value, not an overflow: only the status word tells them apart.
      {"uStirling2(65, 2)", [](u32* s) { return uStirling2(65, 2, s); }, kAllOnes, 0},
      {"uStirling2(66, 2)", [](u32* s) { return uStirling2(66, 2, s); }, kAllOnes, NUM_OVERFLOW},
  };
  for (const auto& c : cases) {
    // A stale flag must be cleared, except by the Catalan lookup, which keeps it.
    u32 status = std::string(c.what).rfind("uCatalanNumber", 0) == 0 ? 0 : kStale;
    EXPECT_EQ(c.call(&status), c.bits) << c.what;
    EXPECT_EQ(status, c.flags) << c.what;
    EXPECT_EQ(c.call(nullptr), c.bits) << c.what << " without a status word";
  }
}

// Edges where the plain rules would answer wrongly: an undefined value without a flag, a value past
// the signed range wrapped into a negative one, and -2^63 taken for an overflow although it is a
// signed value. The Catalan lookup alone keeps a flag of an earlier call.
TEST(Combinatorics, MendedEdges) {
  u32 status = NUM_OVERFLOW;
  EXPECT_EQ(uCatalanNumber(5, &status), 42u);
  EXPECT_EQ(status, u32{NUM_OVERFLOW});
  // The factorial of a negative number has no value: 0, flagged as undefined.
  status = 0;
  EXPECT_EQ(iFactorial(-1, &status), 0);
  EXPECT_EQ(status, u32{NUM_UNDEFINED});
  EXPECT_EQ(iFactorial(INT64_MIN, &status), 0);
  EXPECT_EQ(status, u32{NUM_UNDEFINED});
  // E_24 = 15514534163557086905 is in the unsigned table but past the signed range.
  EXPECT_EQ(uEulerNumber(24, &status), 15514534163557086905u);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(iEulerNumber(24, &status), INT64_MIN);
  EXPECT_EQ(status, u32{NUM_OVERFLOW});
  EXPECT_EQ(iEulerNumber(22, &status), -69348874393137901);
  EXPECT_EQ(status, 0u);
  // -2^63 itself is a signed value: C(-2, 2^63 - 1) = -(2^63).
  EXPECT_EQ(iBinomial(-2, INT64_MAX, &status), INT64_MIN);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(iBinomial(-2, INT64_MAX - 1, &status), INT64_MAX);
  EXPECT_EQ(status, 0u);
}

// A Stirling row long enough to need a large work array answers at once when no value between
// its ends can fit, and rows just short of that are still computed exactly (the table holds
// both sides of the limit).
TEST(Combinatorics, StirlingRowsFarOutAnswerWithoutLargeWork) {
  const u64 rows[] = {u64{1} << 40, u64{1} << 62, kAllOnes};
  for (u64 n : rows) {
    for (u64 k : {u64{2}, n / 2, n - 2}) {
      u32 status = 0;
      EXPECT_EQ(uStirling1(n, k, &status), kAllOnes) << n << " " << k;
      EXPECT_EQ(status, u32{NUM_OVERFLOW});
      EXPECT_EQ(uStirling2(n, k, &status), kAllOnes) << n << " " << k;
      EXPECT_EQ(status, u32{NUM_OVERFLOW});
      EXPECT_EQ(iStirling1(n, k, &status), INT64_MIN) << n << " " << k;
      EXPECT_EQ(status, u32{NUM_OVERFLOW});
    }
  }
}

// A signed integer below 2^64 in magnitude, as sign and 128-bit magnitude, so that a product of
// two such numbers is exact.
struct Wide {
  bool negative;
  u128 magnitude;
};

constexpr u128 kTwoTo64 = u128{1} << 64;

Wide WideOf(i128 x) { return {x < 0, static_cast<u128>(x < 0 ? -x : x)}; }

// r * x, exact while both are below 2^64 in magnitude.
void WideMultiply(Wide* r, i128 x) {
  const Wide f = WideOf(x);
  r->magnitude *= f.magnitude;
  r->negative = r->negative != f.negative;
}

// The expected answer of a signed function from an exact value that may not fit.
i64 SignedAnswer(bool fits, const Wide& v, u32* flags) {
  const bool in_range = fits && v.magnitude <= (v.negative ? u128{kMinSigned} : kMinSigned - 1);
  *flags = in_range ? 0u : u32{NUM_OVERFLOW};
  if (!in_range) return INT64_MIN;
  return static_cast<i64>(v.negative ? 0 - static_cast<u64>(v.magnitude)
                                     : static_cast<u64>(v.magnitude));
}

// C(n, k) = n (n - 1) ... (n - k + 1) / k! built as C(n, i) = C(n, i - 1) (n + 1 - i) / i, each
// division exact; for n >= 0 from the shorter end of the row. False once |C(n, i)| reaches 2^64
// (the magnitudes grow with i up to there).
bool WideBinomial(i128 n, u64 k, Wide* out) {
  *out = {false, 0};
  if (n >= 0 && k > static_cast<u64>(n)) return true;
  if (n >= 0 && k > static_cast<u64>(n) / 2) k = static_cast<u64>(n) - k;
  Wide r = {false, 1};
  for (u64 i = 1; i <= k; ++i) {
    WideMultiply(&r, n + 1 - static_cast<i128>(i));
    r.magnitude /= i;
    if (r.magnitude >= kTwoTo64) return false;
  }
  *out = r;
  return true;
}

// Arguments spread over every magnitude: a random word shifted right by a random amount.
u64 SpreadWord(std::mt19937_64& random) { return random() >> (random() % 64); }

TEST(Combinatorics, RandomBinomialsAgreeWithWideArithmetic) {
  std::mt19937_64 random(105);
  for (int round = 0; round < 20000; ++round) {
    const u64 n = SpreadWord(random);
    // Mostly near the small end or the top end of the row, where values can fit.
    const u64 near = random() % 70;
    const u64 k = round % 3 == 0 ? near : round % 3 == 1 ? n - std::min(n, near) : n / 2;
    Wide want;
    u32 status = kStale;
    const u64 got = uBinomial(n, k, &status);
    if (WideBinomial(n, k, &want)) {
      EXPECT_EQ(got, static_cast<u64>(want.magnitude)) << n << " " << k;
      EXPECT_EQ(status, 0u) << n << " " << k;
    } else {
      EXPECT_EQ(got, kAllOnes) << n << " " << k;
      EXPECT_EQ(status, u32{NUM_OVERFLOW}) << n << " " << k;
    }

    const i64 sn = static_cast<i64>(random() % 2 ? SpreadWord(random) : 0 - SpreadWord(random));
    const i64 sk = static_cast<i64>(random() % 40);
    u32 flags;
    const i64 expected = SignedAnswer(WideBinomial(sn, static_cast<u64>(sk), &want), want, &flags);
    EXPECT_EQ(iBinomial(sn, sk, &status), expected) << sn << " " << sk;
    EXPECT_EQ(status, flags) << sn << " " << sk;
  }
}

// The product x (x +- 1) ... of |n| factors, false once it reaches 2^64 in magnitude.
bool WidePochhammer(i64 x, i64 n, Wide* out) {
  const i128 step = n < 0 ? -1 : 1;
  const u64 count = n < 0 ? 0 - static_cast<u64>(n) : static_cast<u64>(n);
  const i128 last = x + step * (static_cast<i128>(count) - 1);
  *out = {false, 0};
  if (count > 0 && ((x <= 0 && last >= 0) || (x >= 0 && last <= 0))) return true;
  Wide r = {false, 1};
  for (u64 i = 0; i < count; ++i) {
    WideMultiply(&r, x + step * static_cast<i128>(i));
    if (r.magnitude >= kTwoTo64) return false;
  }
  *out = r;
  return true;
}

TEST(Combinatorics, RandomPochhammerSymbolsAgreeWithWideArithmetic) {
  std::mt19937_64 random(2105);
  for (int round = 0; round < 20000; ++round) {
    const u64 magnitude = SpreadWord(random);
    const i64 x = static_cast<i64>(random() % 2 ? magnitude : 0 - magnitude);
    // Counts of every size; the long ones overflow or pass through 0 within a few factors.
    const u64 c = round % 4 == 0 ? SpreadWord(random) : random() % 30;
    const i64 n = static_cast<i64>(random() % 2 ? c : 0 - c);
    Wide want;
    u32 flags, status = kStale;
    const i64 expected = SignedAnswer(WidePochhammer(x, n, &want), want, &flags);
    EXPECT_EQ(iPochhammer(x, n, &status), expected) << x << " " << n;
    EXPECT_EQ(status, flags) << x << " " << n;
  }
}

// Past their tables the Fibonacci and Lucas numbers are residues modulo 2^64. Identities of the
// integers hold for the residues too:
//   F_(m+n) = F_m F_(n+1) + F_(m-1) F_n,   L_n = F_(n-1) + F_(n+1),   F_2n = F_n L_n.
TEST(Combinatorics, FibonacciAndLucasResiduesKeepTheirIdentities) {
  std::mt19937_64 random(93);
  auto f = [](u64 n) { return uFibonacci(n, nullptr); };
  for (int round = 0; round < 2000; ++round) {
    const u64 m = SpreadWord(random) / 4 + 1;
    const u64 n = SpreadWord(random) / 4 + 1;
    EXPECT_EQ(f(m + n), f(m) * f(n + 1) + f(m - 1) * f(n)) << m << " " << n;
    u32 status = kStale;
    const u64 lucas = uLucas(n, &status);
    EXPECT_EQ(lucas, f(n - 1) + f(n + 1)) << n;
    EXPECT_EQ(status, n > 92 ? kPastWord : 0u) << n;
    EXPECT_EQ(f(2 * n), f(n) * lucas) << n;
    // The signed forms carry the same residues, negated as the index's sign and parity say.
    const i64 sn = -static_cast<i64>(n);
    EXPECT_EQ(U(iFibonacci(sn, &status)), n % 2 == 0 ? 0 - f(n) : f(n)) << n;
    EXPECT_EQ(U(iLucas(sn, &status)), n % 2 != 0 ? 0 - lucas : lucas) << n;
  }
}

}  // namespace math_special_numbers_combinatorics_test
