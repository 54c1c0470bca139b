// A small tokenizer of 8-bit texts and the arithmetic evaluator built on it, used for parameter
// values written as expressions over other parameters.
#ifndef QUOR_DATA_EXPRESSION_H
#define QUOR_DATA_EXPRESSION_H

#include <string>

#include "data/tree/params.h"
#include "quor/types.h"

namespace quor {

enum class TokenKind : u32 {
  None = 0,  // nothing read since the last reset
  End = 1,
  Operator = 2,  // any single character that starts no other token
  Name = 4,
  String = 8,  // text between double quotes, escapes resolved
  Number = 128,
  HexNumber = 144,  // only from ReadIntegerToken with the hexadecimal option
};

// The first error of an evaluation; evaluation stops at it.
enum ExpressionError : u32 {
  kExprOk = 0,
  kExprMissingClose = 1,      // a parenthesised sum is not followed by ")"
  kExprBadFactor = 2,         // a factor starts with neither "(", a number nor a name
  kExprEndInFactor = 3,       // the text ends where a factor is due
  kExprEndInProduct = 4,      // the text ends where a product is due
  kExprEndInSum = 5,          // the text ends where a sum is due
  kExprUnknownFunction = 6,   // the function callback knows no function of that name
  kExprFailedWithStatus = 7,  // a variable's value carried a status, or memory ran out
  kExprTooDeep = 8,           // parentheses or argument lists nested beyond the limit
};

// A function an expression may call: argument_count doubles in, one double out.
struct ExpressionFunction {
  u32 argument_count;
  real (*function)(const real* arguments);
};

using ExpressionVariableCallback = real (*)(const char* name, void* context);
using ExpressionFunctionCallback = const ExpressionFunction* (*)(const char* name, void* context);
// Kept for callers that hand one over; the evaluator never calls it.
using ExpressionSpareCallback = void (*)();

class cZqParser {
 public:
  static constexpr u32 kOwnsInput = 0x8000;  // Reset frees the input (a malloc'd block)
  static constexpr u32 kHexIntegers = 0x4;   // ReadIntegerToken reads "0x" numbers

  // name_start_chars: characters besides the letters that may start a name; name_chars:
  // characters besides letters and digits that may stand anywhere in a name. Either may be
  // null. The token grows past token_capacity when a longer token comes.
  cZqParser(u32 token_capacity, const char* name_start_chars, const char* name_chars);
  virtual ~cZqParser();
  cZqParser(const cZqParser&) = delete;
  cZqParser& operator=(const cZqParser&) = delete;

  // Both read the next token into Token(), store the position after it through end (may be
  // null) and return its kind. ReadIntegerToken reads digits only (a "-" or "." is an
  // operator), and with kHexIntegers in options or in the parser's options "0x" numbers.
  virtual quor::TokenKind ReadIntegerToken(u64* end, u32 options);
  virtual quor::TokenKind ReadToken(u64* end, u32 options);

  void Reset();
  // Reset, then reads text (not copied; it must outlive the reading).
  const char* SetInput(const char* text);
  // Passes over codes 1-32 and 128-255; returns the position.
  u64 SkipBlanks();
  // One character on, unless the input has ended.
  void Advance();
  quor::TokenKind TokenKind() const { return kind_; }
  const std::string& Token() const { return token_; }
  u64 Position() const { return position_; }
  u32 Options() const { return options_; }
  void SetOptions(u32 options) { options_ = options; }

 protected:
  // The character at the position; 0 at the end.
  char Current() const;
  // The next character after blanks; 0 at the end.
  char Peek();
  bool AtEnd() { return Peek() == '\0'; }

 private:
  enum class NumberSyntax { Real, Integer, HexInteger };
  quor::TokenKind Scan(u64* end, NumberSyntax numbers);
  bool StartsName(char c) const;
  bool ContinuesName(char c) const;
  bool StartsSignedReal() const;
  char At(u64 index) const;
  // Appends the current character to the token and moves on.
  void Take() {
    token_.push_back(Current());
    Advance();
  }
  void ScanReal();
  void ScanInteger(bool hex);
  void ScanString();

  u32 options_ = 0;
  std::string name_start_chars_;
  std::string name_chars_;
  const char* input_ = nullptr;
  u64 position_ = 0;
  quor::TokenKind kind_ = quor::TokenKind::None;
  std::string token_;
};

// Sums, products, parenthesised terms, numbers, variables and function calls by recursive
// descent. Names are resolved through the callbacks with the context.
class cZqExpression : public cZqParser {
 public:
  // Deepest nesting of parentheses and argument lists one evaluation accepts.
  static constexpr u32 kMaxDepth = 64;

  cZqExpression(void* context, ExpressionVariableCallback variable, ExpressionSpareCallback spare,
                ExpressionFunctionCallback function, u32 token_capacity,
                const char* name_start_chars, const char* name_chars);
  ~cZqExpression() override;

  void Reset();
  // Evaluates one sum from *text and moves *text to the first character not read. On a
  // syntax error the value built so far is returned; when the evaluation failed with a
  // status (kExprFailedWithStatus, kExprTooDeep) the result is an undefined real that carries
  // that status (rGetERR). Error() tells which.
  real Evaluate(const char** text);
  ExpressionError Error() const { return error_; }
  u32 Depth() const { return depth_; }

 private:
  real ParseSum();
  real ParseProduct();
  real ParseFactor();
  real ParseCall(const ExpressionFunction& function);
  real Variable(const std::string& name);
  // Counts one level of nesting; false (with kExprTooDeep) beyond the limit.
  bool Enter();
  void Fail(ExpressionError error) {
    if (error_ == kExprOk) error_ = error;
  }
  void FailWithStatus(ExpressionError error, real carrier);

  void* context_;
  ExpressionError error_ = kExprOk;
  ExpressionVariableCallback variable_;
  ExpressionSpareCallback spare_;
  ExpressionFunctionCallback function_;
  u32 depth_ = 0;
  real failure_ = 0;  // the status-carrying result of a failed evaluation
};

}  // namespace quor

#endif
