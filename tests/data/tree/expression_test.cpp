/*
 * Checks the expression evaluator against fixed cases and random arithmetic, and the tokenizer on
 * its own. An expression gets its variables and functions through the callbacks LookUp and
 * Functions, which receive the context pointer given to its constructor. Evaluate moves the
 * caller's text pointer forward and returns a value, while Error tells why it stopped. The random
 * tests build a text and its expected value side by side, so the evaluator is compared with plain
 * C++ arithmetic.
 */
#include "data/tree/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "quor/reals.h"
#include "quor/status.h"

namespace data_tree_expression_test {

using namespace quor;

// Variables and functions offered to the expressions under test.
struct Context {
  std::map<std::string, real> variables;
};

// An unknown name gives a plain NaN without a status, so evaluation goes on and the result is
// merely undefined.
real LookUp(const char* name, void* context) {
  const auto& variables = static_cast<Context*>(context)->variables;
  const auto it = variables.find(name);
  return it == variables.end() ? ___NAN : it->second;
}

real Larger(const real* a) { return a[0] > a[1] ? a[0] : a[1]; }
real Seven(const real*) { return 7; }

// The entries are static because the caller uses the returned pointer after this function has
// ended. Null reports the name as unknown.
const ExpressionFunction* Functions(const char* name, void*) {
  static const ExpressionFunction larger{2, Larger};
  static const ExpressionFunction seven{0, Seven};
  if (std::string(name) == "max2") return &larger;
  if (std::string(name) == "seven") return &seven;
  return nullptr;
}

class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest() : expression_(&context_, LookUp, nullptr, Functions, 16, nullptr, nullptr) {
    // The entry "bad" is a NaN that carries a status, unlike the plain NaN of a missing name.
    context_.variables = {{"A", 1.5}, {"B", -2}, {"T1", 0.25}, {"bad", rSetERR(ZQ_OVERFLOW)}};
  }
  // Evaluates text; *rest receives what was left unread.
  real Eval(const std::string& text, std::string* rest = nullptr) {
    // Evaluate advances p within text, so the remainder is copied out before text can go away.
    const char* p = text.c_str();
    const real value = expression_.Evaluate(&p);
    if (rest) *rest = p;
    return value;
  }
  // The expression is given the address of this context, so a variable added later is seen by the
  // next evaluation.
  Context context_;
  cZqExpression expression_;
};

TEST_F(ExpressionTest, ValuesAndErrors) {
  // On an error the value reached so far is returned: "1+" gives 1 and "(1+2" gives 3. In
  // "(T1_MAX)" the name ends before the underscore, so T1 yields 0.25 and the closing bracket is
  // reported missing.
  const struct {
    const char* text;
    real value;
    ExpressionError error;
    const char* rest;
  } cases[] = {
      {"(1+2)*3", 9, kExprOk, ""},
      {"2*-3", -6, kExprOk, ""},
      {"1e3/4", 250, kExprOk, ""},
      {".5+.5", 1, kExprOk, ""},
      {"-2*3", -6, kExprOk, ""},
      {"2--3", 5, kExprOk, ""},
      {"1-2-3", -4, kExprOk, ""},
      {"8/4/2", 1, kExprOk, ""},
      {"1+2*3-4/8", 6.5, kExprOk, ""},
      {"( 1 +\t2 )", 3, kExprOk, ""},
      {"\r\n(A*2)\n", 3, kExprOk, ""},
      {"(A+B)*T1", -0.125, kExprOk, ""},
      {"2e", 2, kExprOk, "e"},  // an "e" without digits is no exponent
      {"(1)2", 1, kExprOk, "2"},
      {"(2*)", 2, kExprBadFactor, ""},
      {"", 0, kExprEndInSum, ""},
      {"   ", 0, kExprEndInSum, ""},
      {"1+", 1, kExprEndInProduct, ""},
      {"1*", 1, kExprEndInFactor, ""},
      {"(1+2", 3, kExprMissingClose, ""},
      {"(T1_MAX)", 0.25, kExprMissingClose, "_MAX)"},
      {"3*sqrt(4)", 3, kExprUnknownFunction, "(4)"},
      {"1+max2(2, 5)*2", 11, kExprOk, ""},
      {"max2(4 3", 4, kExprOk, ""},  // the missing ")" after the arguments is accepted
      {"seven()+1", 8, kExprOk, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string rest;
    EXPECT_EQ(Eval(c.text, &rest), c.value);
    EXPECT_EQ(expression_.Error(), c.error);
    // For the other errors the stopping position is not checked, and their rest column is only a
    // filler.
    if (c.error == kExprOk || c.error == kExprMissingClose || c.error == kExprUnknownFunction) {
      EXPECT_EQ(rest, c.rest);
    }
  }
}

TEST_F(ExpressionTest, UndefinedValuesSpreadAndStatusesStop) {
  EXPECT_TRUE(std::isnan(Eval("(X+1)")));
  EXPECT_EQ(expression_.Error(), kExprOk);
  // Division by zero follows floating-point rules and yields infinity.
  EXPECT_EQ(Eval("1/0"), ___PlsINF);

  const real failed = Eval("(1+bad*2)");
  EXPECT_TRUE(std::isnan(failed));
  // The status put into the variable must survive both the product and the sum.
  EXPECT_EQ(rGetERR(failed), ZQ_OVERFLOW);
  EXPECT_EQ(expression_.Error(), kExprFailedWithStatus);
}

TEST_F(ExpressionTest, NestingIsLimited) {
  const u32 limit = cZqExpression::kMaxDepth;
  const std::string deepest = std::string(limit, '(') + "4" + std::string(limit, ')');
  EXPECT_EQ(Eval(deepest), 4.0);
  EXPECT_EQ(expression_.Error(), kExprOk);
  // Every opened level must be given back, or later evaluations would have less depth to use.
  EXPECT_EQ(expression_.Depth(), 0u);

  // One level too many, an endless run of open brackets, and nested calls: function arguments
  // count towards the depth as well. The last text relies on 1000 calls exceeding the limit.
  for (const std::string& text : {std::string(limit + 1, '(') + "4" + std::string(limit + 1, ')'),
                                  std::string(200000, '('), [] {
                                    std::string calls;
                                    for (int i = 0; i < 1000; ++i) calls += "max2(1,";
                                    return calls;
                                  }()}) {
    const real value = Eval(text);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(rGetERR(value), ZQ_TOO_MANY_ITERATIONS);
    EXPECT_EQ(expression_.Error(), kExprTooDeep);
  }
}

TEST_F(ExpressionTest, LongNamesReachTheCallbackWhole) {
  const std::string name(1000, 'q');
  context_.variables[name] = 21;
  // A shortened name would not be found in the map and would give NaN instead of 42.
  EXPECT_EQ(Eval("(" + name + "*2)"), 42.0);
}

// Random expressions checked against the same arithmetic done directly.
class RandomExpressions : public ExpressionTest {
 protected:
  // The fixed seed makes a failing run repeatable. Each test has its own fixture object and so
  // starts from the same seed.
  std::mt19937_64 rng_{20240611};

  std::string Number(real* value) {
    std::uniform_real_distribution<real> mantissa(-100, 100);
    std::uniform_int_distribution<int> exponent(-6, 6);
    *value = mantissa(rng_) * std::pow(10.0, exponent(rng_));
    // The longest %.17g text of a double has 24 characters, so 40 leaves room for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", *value);  // round-trips exactly
    return text;
  }

  std::string Leaf(real* value) {
    // About one leaf in four is the variable A, which mixes name lookups with literals.
    if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0) {
      *value = context_.variables["A"];
      return "A";
    }
    return Number(value);
  }

  char Op() { return "+-*/"[std::uniform_int_distribution<int>(0, 3)(rng_)]; }

  static real Apply(real a, char op, real b) {
    switch (op) {
      case '+':
        return a + b;
      case '-':
        return a - b;
      case '*':
        return a * b;
      // Op yields just four signs, so what remains here is the division.
      default:
        return a / b;
    }
  }

  // A fully parenthesised tree of the given depth.
  std::string Tree(int depth, real* value) {
    if (depth == 0) return Leaf(value);
    real left, right;
    // Left side, sign and right side are drawn in separate statements, which fixes the order of
    // the random draws. Depth 5 gives 2^5 = 32 leaves.
    const std::string l = Tree(depth - 1, &left);
    const char op = Op();
    const std::string r = Tree(depth - 1, &right);
    *value = Apply(left, op, right);
    return "(" + l + " " + op + " " + r + ")";
  }

  // A chain without parentheses, reduced by the school rule: products first, then the terms
  // from left to right.
  std::string Chain(int length, real* value) {
    real number;
    std::string text = Leaf(&number);
    std::vector<real> terms{number};
    // The first sign is a placeholder that keeps signs[t] beside terms[t]; the final loop starts
    // at 1 and does not apply it.
    std::vector<char> signs{'+'};
    for (int i = 1; i < length; ++i) {
      const char op = Op();
      text += op;
      text += Leaf(&number);
      // For 2-6/3*4 the terms go from {2} to {2, 6}, {2, 2} and {2, 8}, and the final loop gives 2
      // - 8 = -6.
      if (op == '*' || op == '/') {
        terms.back() = Apply(terms.back(), op, number);
      } else {
        terms.push_back(number);
        signs.push_back(op);
      }
    }
    *value = terms[0];
    for (size_t t = 1; t < terms.size(); ++t) *value = Apply(*value, signs[t], terms[t]);
    return text;
  }
};

TEST_F(RandomExpressions, TreesMatchDirectArithmetic) {
  for (int i = 0; i < 300; ++i) {
    real expected;
    const std::string text = Tree(1 + i % 5, &expected);
    SCOPED_TRACE(text);
    // Compares to within 4 units in the last place, as gtest defines it.
    EXPECT_DOUBLE_EQ(Eval(text), expected);
    EXPECT_EQ(expression_.Error(), kExprOk);
  }
}

TEST_F(RandomExpressions, ChainsFollowPrecedence) {
  for (int i = 0; i < 300; ++i) {
    real expected;
    // Chains have 2 to 8 operands. A negative number after a minus produces "--", so the sign of a
    // factor is tested too.
    const std::string text = Chain(2 + i % 7, &expected);
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(Eval(text), expected);
    EXPECT_EQ(expression_.Error(), kExprOk);
  }
}

// The tokens of a text, one "kind:token" per token, up to the end.
std::vector<std::string> Tokens(cZqParser& parser, const char* text, bool integers, u32 options) {
  parser.SetInput(text);
  std::vector<std::string> tokens;
  for (;;) {
    u64 end = 0;
    const TokenKind kind =
        integers ? parser.ReadIntegerToken(&end, options) : parser.ReadToken(&end, options);
    // The position reported through the argument must agree with the parser's own.
    EXPECT_EQ(end, parser.Position());
    EXPECT_EQ(kind, parser.TokenKind());
    // End is the only way out of the loop, so the parser has to reach it for any text, null
    // included.
    if (kind == TokenKind::End) break;
    tokens.push_back(std::to_string(static_cast<u32>(kind)) + ":" + parser.Token());
  }
  return tokens;
}

TEST(Parser, RealTokens) {
  cZqParser parser(4, "$", "_");
  using V = std::vector<std::string>;
  // With these constructor arguments a name may contain "_" and start with "$". A minus joins a
  // number only when one follows directly, the unknown escape \q gives q, and the byte \x80
  // produces no token.
  EXPECT_EQ(Tokens(parser, " name_1 \"a\\\"b\\n\\q\" -3.5e+2 - x .5;\x80 $v 7E-1 1e 3.", false, 0),
            (V{"4:name_1", "8:a\"b\nq", "128:-3.5e+2", "2:-", "4:x", "128:.5", "2:;", "4:$v",
               "128:7E-1", "128:1", "4:e", "128:3."}));
  // An unclosed string ends with the text and is still returned as a string.
  EXPECT_EQ(Tokens(parser, "_a -.x \"open", false, 0), (V{"4:_a", "2:-", "2:.", "4:x", "8:open"}));
  EXPECT_EQ(Tokens(parser, "", false, 0), V{});
  EXPECT_EQ(Tokens(parser, nullptr, false, 0), V{});
}

TEST(Parser, IntegerTokens) {
  cZqParser parser(4, nullptr, nullptr);
  using V = std::vector<std::string>;
  // The prefix 0x comes out as 0X while the digits keep their case. Integer tokens take neither
  // sign nor fraction, so -3 becomes two tokens and 12.5 three.
  EXPECT_EQ(Tokens(parser, "0x1Fg -3 12.5", true, cZqParser::kHexIntegers),
            (V{"144:0X1F", "4:g", "2:-", "128:3", "128:12", "2:.", "128:5"}));
  EXPECT_EQ(Tokens(parser, "0x1F", true, 0), (V{"128:0", "4:x1F"}));
  // Options set on the parser hold for later calls, even when the call itself passes 0.
  parser.SetOptions(cZqParser::kHexIntegers);
  EXPECT_EQ(Tokens(parser, "0Xab", true, 0), V{"144:0Xab"});
}

TEST(Parser, ResetForgetsTheToken) {
  cZqParser parser(4, nullptr, nullptr);
  parser.SetInput("abc def");
  parser.ReadToken(nullptr, 0);
  EXPECT_EQ(parser.Token(), "abc");
  // Reset drops the input as well as the token, so the unread "def" is gone and the next read
  // reports End.
  parser.Reset();
  EXPECT_EQ(parser.TokenKind(), TokenKind::None);
  EXPECT_EQ(parser.Token(), "");
  EXPECT_EQ(parser.Position(), 0u);
  EXPECT_EQ(parser.ReadToken(nullptr, 0), TokenKind::End);
}

}  // namespace data_tree_expression_test
