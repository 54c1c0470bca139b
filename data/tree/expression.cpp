// Tokenizer and recursive-descent evaluator of arithmetic expressions.
#include "data/tree/expression.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "data/tree/params.h"
#include "data/tree/params_reading.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/text/char_classes.h"

namespace quor {

namespace {

bool IsDigit(char c) { return IsDecDigit(Code(c)); }

// Zero is excluded, so skipping blanks stops at the terminator. The cast matters where char is
// signed: codes from 128 up would otherwise compare as negative.
bool IsBlank(char c) {
  const u8 b = static_cast<u8>(c);
  return (b >= 1 && b <= 32) || b >= 128;
}

bool InSet(const std::string& set, char c) { return c != '\0' && set.find(c) != std::string::npos; }

// An unlisted character stands for itself, which is how an escaped quote or backslash gets into a
// string.
char EscapedChar(char c) {
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'f':
      return '\f';
    default:
      return c;
  }
}

}  // namespace

// ---- cZqParser ----

cZqParser::cZqParser(u32 token_capacity, const char* name_start_chars, const char* name_chars)
    : name_start_chars_(name_start_chars ? name_start_chars : ""),
      name_chars_(name_chars ? name_chars : "") {
  token_.reserve(token_capacity);
  Reset();
}

cZqParser::~cZqParser() { Reset(); }

void cZqParser::Reset() {
  // Ownership is read from options_, so the flag must still describe the current input here.
  // Freeing null is harmless, so a second Reset does nothing more.
  if (options_ & kOwnsInput) std::free(const_cast<char*>(input_));
  input_ = nullptr;
  position_ = 0;
  token_.clear();
  kind_ = quor::TokenKind::None;
}

const char* cZqParser::SetInput(const char* text) {
  Reset();
  // Cleared only after Reset, which needs the old flag to release the previous input. The new text
  // stays the caller's.
  options_ &= ~kOwnsInput;
  input_ = text;
  return text;
}

// Without input each index reads as the terminator, so a reset parser behaves as if given empty
// text.
char cZqParser::At(u64 index) const { return input_ ? input_[index] : '\0'; }

char cZqParser::Current() const { return At(position_); }

u64 cZqParser::SkipBlanks() {
  while (IsBlank(Current())) ++position_;
  return position_;
}

void cZqParser::Advance() {
  if (Current() != '\0') ++position_;
}

char cZqParser::Peek() {
  SkipBlanks();
  return Current();
}

bool cZqParser::StartsName(char c) const {
  return IsLetter(Code(c)) || InSet(name_start_chars_, c) || InSet(name_chars_, c);
}

bool cZqParser::ContinuesName(char c) const {
  return IsLetter(Code(c)) || IsDigit(c) || InSet(name_chars_, c);
}

// "-" before a digit or before "." and a digit, or "." before a digit.
bool cZqParser::StartsSignedReal() const {
  // The index moves only past a matched character, so the lookahead cannot run beyond the
  // terminator.
  u64 i = position_;
  if (At(i) == '-') ++i;
  if (At(i) == '.') ++i;
  return i > position_ && IsDigit(At(i));
}

void cZqParser::ScanReal() {
  if (Current() == '-') Take();
  while (IsDigit(Current())) Take();
  if (Current() == '.') {
    Take();
    while (IsDigit(Current())) Take();
  }
  if (Current() != 'e' && Current() != 'E') return;
  // The exponent belongs to the number only when digits follow it.
  u64 i = position_ + 1;
  if (At(i) == '+' || At(i) == '-') ++i;
  if (!IsDigit(At(i))) return;
  while (position_ < i) Take();
  while (IsDigit(Current())) Take();
}

void cZqParser::ScanInteger(bool hex) {
  if (hex && Current() == '0' && (At(position_ + 1) == 'x' || At(position_ + 1) == 'X')) {
    Take();
    // Both spellings of the prefix are stored as "0X", so Scan has one form to test when it picks
    // the token kind.
    token_.push_back('X');
    Advance();
    while (IsHexDigit(Code(Current()))) Take();
    return;
  }
  while (IsDigit(Current())) Take();
}

void cZqParser::ScanString() {
  Advance();  // the opening quote
  // The end of the text closes an unterminated string too, and a lone backslash at the end is
  // dropped.
  for (char c = Current(); c != '\0'; c = Current()) {
    Advance();
    if (c == '"') return;
    if (c == '\\') {
      if (Current() == '\0') return;
      c = EscapedChar(Current());
      Advance();
    }
    token_.push_back(c);
  }
}

// The order of the tests decides: a character that may start a name wins over a number or a quote.
// A "-" becomes part of a number only in Real syntax.
quor::TokenKind cZqParser::Scan(u64* end, NumberSyntax numbers) {
  token_.clear();
  SkipBlanks();
  const char c = Current();
  quor::TokenKind kind;
  if (c == '\0') {
    kind = quor::TokenKind::End;
  } else if (StartsName(c)) {
    Take();
    while (ContinuesName(Current())) Take();
    kind = quor::TokenKind::Name;
  } else if (numbers == NumberSyntax::Real && (IsDigit(c) || StartsSignedReal())) {
    ScanReal();
    kind = quor::TokenKind::Number;
  } else if (numbers != NumberSyntax::Real && IsDigit(c)) {
    const bool hex = numbers == NumberSyntax::HexInteger;
    ScanInteger(hex);
    kind = (hex && token_.size() > 1 && token_[1] == 'X') ? quor::TokenKind::HexNumber
                                                          : quor::TokenKind::Number;
  } else if (c == '"') {
    ScanString();
    kind = quor::TokenKind::String;
  } else {
    Take();
    kind = quor::TokenKind::Operator;
  }
  kind_ = kind;
  if (end) *end = position_;
  return kind;
}

quor::TokenKind cZqParser::ReadToken(u64* end, u32 /*options*/) {
  return Scan(end, NumberSyntax::Real);
}

quor::TokenKind cZqParser::ReadIntegerToken(u64* end, u32 options) {
  // The option counts whether it comes with this call or was set on the parser.
  const bool hex = ((options | options_) & kHexIntegers) != 0;
  return Scan(end, hex ? NumberSyntax::HexInteger : NumberSyntax::Integer);
}

// ---- cZqExpression ----

cZqExpression::cZqExpression(void* context, ExpressionVariableCallback variable,
                             ExpressionSpareCallback spare, ExpressionFunctionCallback function,
                             u32 token_capacity, const char* name_start_chars,
                             const char* name_chars)
    : cZqParser(token_capacity, name_start_chars, name_chars),
      context_(context),
      variable_(variable),
      spare_(spare),
      function_(function) {
  Reset();
}

cZqExpression::~cZqExpression() = default;

void cZqExpression::Reset() {
  // This Reset hides the base one rather than overriding it, so SetInput runs only the base
  // version and leaves the error state alone.
  cZqParser::Reset();
  error_ = kExprOk;
  depth_ = 0;
  failure_ = 0;
}

// The first error wins. The carrier is kept apart from the running value so that Evaluate can
// return it unchanged by further arithmetic.
void cZqExpression::FailWithStatus(ExpressionError error, real carrier) {
  if (error_ != kExprOk) return;
  error_ = error;
  failure_ = carrier;
}

// Callers lower depth_ again only on success. After an error it keeps its value until the next
// Reset.
bool cZqExpression::Enter() {
  if (depth_ >= kMaxDepth) {
    FailWithStatus(kExprTooDeep, rSetERR(ZQ_TOO_MANY_ITERATIONS));
    return false;
  }
  ++depth_;
  return true;
}

real cZqExpression::Evaluate(const char** text) {
  Reset();
  SetInput(text ? *text : nullptr);
  real value;
  try {
    value = ParseSum();
  } catch (const std::bad_alloc&) {
    FailWithStatus(kExprFailedWithStatus, rSetERR(ZQ_NO_MEMORY));
    value = 0;
  }
  // Reading stops at the first character that cannot continue the sum, without an error: "1 + 2 )"
  // gives 3 and leaves *text at the ")".
  if (text && *text) *text += Position();
  if (error_ == kExprFailedWithStatus || error_ == kExprTooDeep) return failure_;
  return value;
}

real cZqExpression::ParseSum() {
  if (AtEnd()) {
    Fail(kExprEndInSum);
    return 0;
  }
  real value = ParseProduct();
  while (error_ == kExprOk) {
    // Operators are peeked as characters, not read as tokens. Otherwise "1-2" would scan as 1
    // followed by the number -2.
    const char op = Peek();
    if (op != '+' && op != '-') break;
    Advance();
    const real term = ParseProduct();
    // The incomplete term is discarded: "2+" returns 2 with kExprEndInProduct.
    if (error_ != kExprOk) break;
    value = op == '+' ? value + term : value - term;
  }
  return value;
}

real cZqExpression::ParseProduct() {
  if (AtEnd()) {
    Fail(kExprEndInProduct);
    return 0;
  }
  // A leading minus binds to the first factor only, so "-2*3" is (-2)*3. In "2*-3" the tokenizer
  // reads "-3" as one number.
  const bool negate = Peek() == '-';
  if (negate) Advance();
  real value = ParseFactor();
  if (negate) value = -value;
  while (error_ == kExprOk) {
    const char op = Peek();
    if (op != '*' && op != '/') break;
    Advance();
    const real factor = ParseFactor();
    if (error_ != kExprOk) break;
    // Division by zero follows the floating-point rules.
    value = op == '*' ? value * factor : value / factor;
  }
  return value;
}

real cZqExpression::ParseFactor() {
  if (AtEnd()) {
    Fail(kExprEndInFactor);
    return 0;
  }
  if (Peek() == '(') {
    if (!Enter()) return 0;
    Advance();
    const real value = ParseSum();
    if (error_ != kExprOk) return value;
    if (Peek() == ')') {
      Advance();
      --depth_;
    } else {
      Fail(kExprMissingClose);
    }
    return value;
  }
  switch (ReadToken(nullptr, 0)) {
    case quor::TokenKind::Number:
      return ReadRealA(Token().c_str(), nullptr);
    case quor::TokenKind::Name: {
      // Peek leaves the token untouched, so the name is still there after looking for "(". Blanks
      // may stand between the two.
      if (Peek() != '(') return Variable(Token());
      const ExpressionFunction* function =
          function_ ? function_(Token().c_str(), context_) : nullptr;
      if (!function || !function->function) {
        Fail(kExprUnknownFunction);
        return 0;
      }
      return ParseCall(*function);
    }
    default:
      Fail(kExprBadFactor);
      return 0;
  }
}

// Reads as many sums as the function declares; with none, "f()" goes straight to the ")". The
// function entry is used again after the arguments, which may themselves call the callback, so it
// must stay valid until then.
real cZqExpression::ParseCall(const ExpressionFunction& function) {
  if (!Enter()) return 0;
  Advance();  // "("
  std::vector<real> arguments(function.argument_count);
  for (real& argument : arguments) {
    argument = ParseSum();
    // The function is not called once an argument has failed.
    if (error_ != kExprOk) return 0;
    if (Peek() == ',') Advance();
  }
  // A missing ")" after the arguments is accepted.
  if (Peek() == ')') Advance();
  --depth_;
  return function.function(arguments.data());
}

real cZqExpression::Variable(const std::string& name) {
  // Without a callback every variable is a plain undefined real, which is not an error.
  const real value = variable_ ? variable_(name.c_str(), context_) : ___NAN;
  // A plain undefined real spreads through the arithmetic; one that carries a status ends
  // the evaluation with it.
  if (rIsNAN(value) && rGetERR(value) != 0) FailWithStatus(kExprFailedWithStatus, value);
  return value;
}

// ---- parameter expressions ----

namespace {

// Makes any name followed by "(" end in kExprUnknownFunction.
const ExpressionFunction* NoFunctions(const char*, void*) { return nullptr; }

constexpr u32 kParameterTokenCapacity = 256;

}  // namespace

real EvaluateParameterExpression(const cZqAsciPars* list, const char* text) {
  // An expression may name parameters whose values are expressions again; a chain that
  // returns to itself would never end.
  if (list && list->Nesting() >= cZqAsciPars::kMaxExpressionNesting)
    return rSetERR(ZQ_TOO_MANY_ITERATIONS);
  // The list travels as the untyped context and comes back to ValueOfName with each name, hence
  // the cast.
  cZqExpression expression(const_cast<cZqAsciPars*>(list), cZqAsciPars::ValueOfName, nullptr,
                           NoFunctions, kParameterTokenCapacity, nullptr, nullptr);
  if (!list) return expression.Evaluate(&text);
  // Must live until Evaluate returns, so that evaluations started by variable lookups run inside
  // it.
  const cZqAsciPars::ExpressionScope scope(*list);
  return expression.Evaluate(&text);
}

}  // namespace quor
