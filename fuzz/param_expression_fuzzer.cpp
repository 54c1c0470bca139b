// Builds two parameter lists from the lines of an input: one takes each line as a ready-made
// item (AppendText), the other appends each line cut at its first two "=" into name, value and
// unit (Append). After every append the list's text must be what the item rules give (a refused
// item leaves it as it was). Then, on both lists, every name is looked up and evaluated: Locate
// must find the first item of the name as a plain scan of the text finds it (long lists look
// names up through an index), GetText must give that item's value and unit, and GetReal must
// give bit for bit what a plain evaluator written here gives: the same grammar, each lookup
// evaluated anew, the same bounds on nesting (32), lookups (4096) and parentheses (64). The
// same evaluator checks EvaluateParameterExpression on each line taken as an expression. Copies
// must hold the same text, Delete and Replace must change exactly the item they name (a refused
// Replace nothing), and the tokenizer must read each line to its end. Inputs of more than
// kMaxLines lines or kMaxLineBytes bytes a line are skipped; lines end at a line feed or a
// zero byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tree/expression.h"
#include "data/tree/params.h"
#include "data/tree/params_reading.h"
#include "fuzz_support.h"
#include "quor/reals.h"
#include "quor/status.h"

namespace {

using quor::cZqAsciPars;

constexpr size_t kMaxLines = 64;
constexpr size_t kMaxLineBytes = 128;
// Names and lines whose values are compared with the plain evaluator, per list: it evaluates
// every lookup anew, up to the 4096 of one outermost expression.
constexpr size_t kMaxPlainEvaluations = 16;
// Names each list deletes and replaces on copies.
constexpr size_t kMaxEditedNames = 8;
constexpr u32 kMaxNesting = cZqAsciPars::kMaxExpressionNesting;
constexpr u32 kMaxLookups = cZqAsciPars::kMaxExpressionLookups;
constexpr u32 kMaxParentheses = quor::cZqExpression::kMaxDepth;
constexpr char kEnd = '\r';

std::string TextOf(const cZqAsciPars& list) { return list.Text() ? list.Text() : ""; }

// ---- The list's text, read here ----

struct Item {
  u64 start;  // first byte of the name
  u64 end;    // the CR that ends it
  std::string name;
  bool named;  // an "=" stands in the item, after the name
};

QUOR_FUZZ_ORACLE std::vector<Item> ItemsOf(const std::string& text) {
  std::vector<Item> items;
  for (size_t cr = text.find(kEnd); cr != std::string::npos && cr + 1 < text.size();) {
    const size_t start = cr + 1;
    const size_t next = text.find(kEnd, start);
    const size_t end = next == std::string::npos ? text.size() : next;
    const size_t equals = text.find('=', start);
    const bool named = equals < end;
    items.push_back({start, end, text.substr(start, (named ? equals : end) - start), named});
    cr = next;
  }
  return items;
}

// The first item of each name, by the offset of its value.
class Lookup {
 public:
  QUOR_FUZZ_ORACLE explicit Lookup(const std::string& text) : text_(text) {
    for (const Item& item : ItemsOf(text))
      if (item.named) first_.emplace(item.name, item.start + item.name.size() + 1);
  }
  QUOR_FUZZ_ORACLE u64 Locate(const std::string& name) const {
    const auto found = first_.find(name);
    return found == first_.end() ? cZqAsciPars::kNotFound : found->second;
  }
  // The value from offset up to "=", CR or the end.
  QUOR_FUZZ_ORACLE std::string ValueAt(u64 offset) const {
    return text_.substr(offset, text_.find_first_of("=\r", offset) - offset);
  }
  QUOR_FUZZ_ORACLE std::string UnitAfter(u64 offset) const {
    const size_t stop = text_.find_first_of("=\r", offset);
    if (stop == std::string::npos || text_[stop] != '=') return "";
    const size_t cr = text_.find(kEnd, stop);
    return text_.substr(stop + 1, (cr == std::string::npos ? text_.size() : cr) - stop - 1);
  }

 private:
  const std::string& text_;
  std::unordered_map<std::string, u64> first_;
};

// ---- The plain evaluator ----

QUOR_FUZZ_ORACLE bool IsBlank(char c) {
  const u8 b = static_cast<u8>(c);
  return (b >= 1 && b <= 32) || b >= 128;
}
QUOR_FUZZ_ORACLE bool IsDigit(char c) { return c >= '0' && c <= '9'; }
QUOR_FUZZ_ORACLE bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class PlainEvaluator {
 public:
  QUOR_FUZZ_ORACLE explicit PlainEvaluator(const Lookup& lookup) : lookup_(lookup) {}

  // GetReal of name as an outermost lookup.
  QUOR_FUZZ_ORACLE real ValueOf(const std::string& name) {
    lookups_ = 0;
    const u64 offset = lookup_.Locate(name);
    return offset == cZqAsciPars::kNotFound ? ___NAN : ValueAt(offset);
  }
  // EvaluateParameterExpression of text as an outermost expression.
  QUOR_FUZZ_ORACLE real Outermost(const std::string& text) {
    lookups_ = 0;
    return Expression(text);
  }

 private:
  QUOR_FUZZ_ORACLE real ValueAt(u64 offset) {
    const std::string cleaned = quor::TrimWhite(lookup_.ValueAt(offset));
    if (cleaned.empty() || cleaned[0] != '(') return quor::ReadRealA(cleaned.c_str(), nullptr);
    return Expression(cleaned);
  }

  QUOR_FUZZ_ORACLE real Expression(const std::string& text) {
    if (nesting_ >= kMaxNesting) return rSetERR(ZQ_TOO_MANY_ITERATIONS);
    ++nesting_;
    Parse parse{text};
    real value = Sum(&parse);
    if (parse.error == quor::kExprFailedWithStatus || parse.error == quor::kExprTooDeep)
      value = parse.failure;
    --nesting_;
    return value;
  }

  struct Parse {
    const std::string& text;
    size_t at = 0;
    quor::ExpressionError error = quor::kExprOk;
    u32 depth = 0;
    real failure = 0;
    QUOR_FUZZ_ORACLE char At(size_t i) const { return i < text.size() ? text[i] : '\0'; }
    QUOR_FUZZ_ORACLE char Peek() {
      while (IsBlank(At(at))) ++at;
      return At(at);
    }
    QUOR_FUZZ_ORACLE void Fail(quor::ExpressionError e, real carrier = 0) {
      if (error != quor::kExprOk) return;
      error = e;
      failure = carrier;
    }
  };

  QUOR_FUZZ_ORACLE real Sum(Parse* p) {
    if (!p->Peek()) {
      p->Fail(quor::kExprEndInSum);
      return 0;
    }
    real value = Product(p);
    while (!p->error) {
      const char op = p->Peek();
      if (op != '+' && op != '-') break;
      ++p->at;
      const real term = Product(p);
      if (p->error) break;
      value = op == '+' ? value + term : value - term;
    }
    return value;
  }

  QUOR_FUZZ_ORACLE real Product(Parse* p) {
    if (!p->Peek()) {
      p->Fail(quor::kExprEndInProduct);
      return 0;
    }
    const bool negate = p->Peek() == '-';
    if (negate) ++p->at;
    real value = Factor(p);
    if (negate) value = -value;
    while (!p->error) {
      const char op = p->Peek();
      if (op != '*' && op != '/') break;
      ++p->at;
      const real factor = Factor(p);
      if (p->error) break;
      value = op == '*' ? value * factor : value / factor;
    }
    return value;
  }

  QUOR_FUZZ_ORACLE real Factor(Parse* p) {
    if (!p->Peek()) {
      p->Fail(quor::kExprEndInFactor);
      return 0;
    }
    if (p->Peek() == '(') {
      if (p->depth >= kMaxParentheses) {
        p->Fail(quor::kExprTooDeep, rSetERR(ZQ_TOO_MANY_ITERATIONS));
        return 0;
      }
      ++p->depth;
      ++p->at;
      const real value = Sum(p);
      if (p->error) return value;
      if (p->Peek() == ')') {
        ++p->at;
        --p->depth;
      } else {
        p->Fail(quor::kExprMissingClose);
      }
      return value;
    }
    const size_t start = p->at;
    if (IsLetter(p->At(start))) {
      while (IsLetter(p->At(p->at)) || IsDigit(p->At(p->at))) ++p->at;
      const std::string name = p->text.substr(start, p->at - start);
      if (p->Peek() == '(') {  // no functions
        p->Fail(quor::kExprUnknownFunction);
        return 0;
      }
      return Variable(p, name);
    }
    if (StartsNumber(*p)) {
      ScanNumber(p);
      return quor::ReadRealA(p->text.substr(start, p->at - start).c_str(), nullptr);
    }
    p->Fail(quor::kExprBadFactor);
    return 0;
  }

  QUOR_FUZZ_ORACLE static bool StartsNumber(const Parse& p) {
    size_t i = p.at;
    if (IsDigit(p.At(i))) return true;
    if (p.At(i) == '-') ++i;
    if (p.At(i) == '.') ++i;
    return i > p.at && IsDigit(p.At(i));
  }

  // An optional "-", digits, "." and digits, and an exponent when digits follow its "e".
  QUOR_FUZZ_ORACLE static void ScanNumber(Parse* p) {
    if (p->At(p->at) == '-') ++p->at;
    while (IsDigit(p->At(p->at))) ++p->at;
    if (p->At(p->at) == '.') {
      ++p->at;
      while (IsDigit(p->At(p->at))) ++p->at;
    }
    if (p->At(p->at) != 'e' && p->At(p->at) != 'E') return;
    size_t i = p->at + 1;
    if (p->At(i) == '+' || p->At(i) == '-') ++i;
    if (!IsDigit(p->At(i))) return;
    p->at = i;
    while (IsDigit(p->At(p->at))) ++p->at;
  }

  QUOR_FUZZ_ORACLE real Variable(Parse* p, const std::string& name) {
    real value;
    if (++lookups_ > kMaxLookups) {
      value = rSetERR(ZQ_TOO_MANY_ITERATIONS);
    } else {
      const u64 offset = lookup_.Locate(name);
      value = offset == cZqAsciPars::kNotFound ? ___NAN : ValueAt(offset);
    }
    if (rIsNAN(value) && rGetERR(value) != 0) p->Fail(quor::kExprFailedWithStatus, value);
    return value;
  }

  const Lookup& lookup_;
  u32 nesting_ = 0;
  u32 lookups_ = 0;
};

// The same value: equal bits, or two undefined reals that carry the same status (the sign and
// payload of a NaN the arithmetic makes may differ between two builds of one sum).
QUOR_FUZZ_ORACLE bool SameValue(real a, real b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) && rGetERR(a) == rGetERR(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- The lists ----

// The text after appending name, value and unit as Append writes them: a first CR for a list
// without text; an empty value with a unit is the unit alone unless the unit holds "=".
QUOR_FUZZ_ORACLE std::string AfterAppend(std::string text, const std::string& name,
                                         const std::string& value, const std::string& unit) {
  if (text.empty()) text = std::string(1, kEnd);
  if (name.empty()) return text;
  text += name + "=";
  if (!value.empty() || unit.find('=') != std::string::npos) text += value + "=";
  return text + unit + kEnd;
}

QUOR_FUZZ_ORACLE bool Splits(const std::string& name, const std::string& value,
                             const std::string& unit) {
  return (name + value + unit).find(kEnd) != std::string::npos ||
         (name + value).find('=') != std::string::npos;
}

void AppendParts(cZqAsciPars* list, const std::string& line) {
  const size_t first = line.find('=');
  const std::string name = line.substr(0, first);
  std::string value, unit;
  if (first != std::string::npos) {
    const size_t second = line.find('=', first + 1);
    value = line.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    if (second != std::string::npos) unit = line.substr(second + 1);
  }
  const std::string before = TextOf(*list);
  const u64 count = list->Count();
  const StatusCode status = list->Append(name.c_str(), value.c_str(), unit.c_str());
  if (Splits(name, value, unit)) {
    QUOR_FUZZ_CHECK(status == ZQ_ILLEGAL_INPUT && TextOf(*list) == before &&
                    list->Count() == count);
    return;
  }
  QUOR_FUZZ_CHECK(status == ZQ_OK && TextOf(*list) == AfterAppend(before, name, value, unit));
  QUOR_FUZZ_CHECK(list->Count() == count + (name.empty() ? 0 : 1));
}

void AppendLine(cZqAsciPars* list, const std::string& line) {
  const std::string before = TextOf(*list);
  const u64 count = list->Count();
  QUOR_FUZZ_CHECK(list->AppendText(line.c_str()) == ZQ_OK);
  if (line.empty()) {
    QUOR_FUZZ_CHECK(TextOf(*list) == before && list->Count() == count);
    return;
  }
  const std::string base = before.empty() ? std::string(1, kEnd) : before;
  QUOR_FUZZ_CHECK(TextOf(*list) == base + line + kEnd);
  QUOR_FUZZ_CHECK(list->Count() == count + std::count(line.begin(), line.end(), kEnd) + 1);
}

// The names of the items, each once, and a few that are none: a name cut short and one grown.
QUOR_FUZZ_ORACLE std::vector<std::string> NamesToLookUp(const std::vector<Item>& items) {
  std::vector<std::string> names;
  std::unordered_map<std::string, bool> seen;
  for (const Item& item : items) {
    if (item.name.empty()) continue;
    for (const std::string& name : {item.name, item.name.substr(1), item.name + "X"})
      if (!name.empty() && seen.emplace(name, true).second) names.push_back(name);
  }
  return names;
}

void CheckLookups(const cZqAsciPars& list, const std::vector<std::string>& names,
                  const std::vector<std::string>& lines) {
  const std::string text = TextOf(list);
  const Lookup lookup(text);
  PlainEvaluator plain(lookup);
  // Items walked one by one: as many as the list counts.
  u64 walked = 0;
  std::string name, value, unit;
  for (u64 at = list.NextItem(0, &name, &value, &unit); at != cZqAsciPars::kNotFound;
       at = list.NextItem(at, &name, &value, &unit))
    QUOR_FUZZ_CHECK(++walked <= list.Count());
  QUOR_FUZZ_CHECK(walked == list.Count());
  size_t evaluated = 0;
  for (const std::string& key : names) {
    const u64 offset = lookup.Locate(key);
    QUOR_FUZZ_CHECK(list.Locate(key.c_str()) == offset);
    const u64 next = list.GetText(key.c_str(), &value, &unit);
    QUOR_FUZZ_CHECK((next == cZqAsciPars::kNotFound) == (offset == cZqAsciPars::kNotFound));
    if (offset != cZqAsciPars::kNotFound)
      QUOR_FUZZ_CHECK(value == lookup.ValueAt(offset) && unit == lookup.UnitAfter(offset));
    const real x = list.GetReal(key.c_str());
    QUOR_FUZZ_CHECK(SameValue(x, list.GetReal(key.c_str())));
    QUOR_FUZZ_CHECK(list.GetQword(key.c_str()) == cZqAsciPars::QwordOf(x));
    if (evaluated++ < kMaxPlainEvaluations) QUOR_FUZZ_CHECK(SameValue(x, plain.ValueOf(key)));
    real numbers[3];
    const StatusCode status = list.GetReals(key.c_str(), numbers, 3);
    for (u64 i = 0; status == ZQ_OK && i < 3; ++i) QUOR_FUZZ_CHECK(std::isfinite(numbers[i]));
  }
  for (size_t k = 0; k < lines.size() && k < kMaxPlainEvaluations; ++k)
    QUOR_FUZZ_CHECK(SameValue(quor::EvaluateParameterExpression(&list, lines[k].c_str()),
                              plain.Outermost(lines[k])));
  QUOR_FUZZ_CHECK(TextOf(list) == text);  // looking up changes nothing
}

// Delete and Replace on copies: exactly the first item of the name goes; Replace appends the new
// item at the end, or (refused) changes nothing.
void CheckEdits(const cZqAsciPars& list, const std::vector<std::string>& names,
                const std::vector<std::string>& lines) {
  const std::string text = TextOf(list);
  const std::vector<Item> items = ItemsOf(text);
  for (size_t k = 0; k < names.size() && k < kMaxEditedNames; ++k) {
    const std::string& key = names[k];
    std::string without = text;
    bool found = false;
    for (const Item& item : items)
      if (item.named && item.name == key) {
        without.erase(item.start, item.end + 1 - item.start);
        found = true;
        break;
      }
    cZqAsciPars copy(list);
    QUOR_FUZZ_CHECK(TextOf(copy) == text && copy.Count() == list.Count());
    const StatusCode deleted = copy.Delete(key.c_str());
    QUOR_FUZZ_CHECK(deleted == (found ? ZQ_OK : ZQ_MISSING_PARAMETERS) && TextOf(copy) == without);
    QUOR_FUZZ_CHECK(copy.Count() == list.Count() - (found ? 1 : 0));

    const std::string& value = lines[k % lines.size()];
    QUOR_FUZZ_CHECK(copy.Assign(list) == ZQ_OK && TextOf(copy) == text);
    QUOR_FUZZ_CHECK(copy.CheckFiniteReplacement(key.c_str(), value.c_str()) != ZQ_NO_MEMORY);
    QUOR_FUZZ_CHECK(TextOf(copy) == text);
    const StatusCode replaced = copy.Replace(key.c_str(), value.c_str(), nullptr);
    if (Splits(key, value, "")) {
      QUOR_FUZZ_CHECK(replaced == ZQ_ILLEGAL_INPUT && TextOf(copy) == text);
    } else {
      QUOR_FUZZ_CHECK(replaced == ZQ_OK && TextOf(copy) == AfterAppend(without, key, value, ""));
      QUOR_FUZZ_CHECK(copy.Count() == list.Count() + (found ? 0 : 1));
    }
  }
}

// The tokenizer reads each line to its end, one token at least one character long (blanks
// before it passed over), Names, Numbers and Operators standing in the line as they are.
void CheckTokens(const std::string& line) {
  quor::cZqParser parser(16, nullptr, nullptr);
  enum class Numbers { kReal, kInteger, kHex };
  for (const Numbers numbers : {Numbers::kReal, Numbers::kInteger, Numbers::kHex}) {
    parser.SetInput(line.c_str());
    for (size_t tokens = 0;; ++tokens) {
      QUOR_FUZZ_CHECK(tokens <= line.size());
      const u64 start = parser.SkipBlanks();
      u64 end = 0;
      const quor::TokenKind kind =
          numbers == Numbers::kReal
              ? parser.ReadToken(&end, 0)
              : parser.ReadIntegerToken(
                    &end, numbers == Numbers::kHex ? quor::cZqParser::kHexIntegers : 0);
      QUOR_FUZZ_CHECK(end == parser.Position() && end <= line.size());
      if (kind == quor::TokenKind::End) {
        QUOR_FUZZ_CHECK(end == line.size());
        break;
      }
      QUOR_FUZZ_CHECK(end > start);
      if (kind == quor::TokenKind::Name || kind == quor::TokenKind::Number ||
          kind == quor::TokenKind::Operator)
        QUOR_FUZZ_CHECK(parser.Token() == line.substr(start, end - start));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (size_t from = 0; from <= input.size();) {
    const size_t end = std::min(input.find_first_of(std::string("\n\0", 2), from), input.size());
    if (end - from > kMaxLineBytes || lines.size() == kMaxLines) return 0;
    lines.push_back(input.substr(from, end - from));
    from = end + 1;
  }
  cZqAsciPars ready_made, appended;
  for (const std::string& line : lines) {
    AppendLine(&ready_made, line);
    AppendParts(&appended, line);
    CheckTokens(line);
  }
  for (const cZqAsciPars* list : {&ready_made, &appended}) {
    const std::vector<std::string> names = NamesToLookUp(ItemsOf(TextOf(*list)));
    CheckLookups(*list, names, lines);
    CheckEdits(*list, names, lines);
  }
  return 0;
}
