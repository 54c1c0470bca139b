// Reads one step line (the text of a section after its "#") into a record with ReadEvpLine and
// compares the record with the line read here by the rules of the step language: a "//" cuts
// the line, commas separate name, mode, flags, target, selector and the parameter text; name,
// selector and parameters are groomed and upper-cased; numbers are 32-bit decimals; the target
// is a level with an optional "z" zone, "b" block and "e". Then every parameter item is read
// with each record accessor, and the accessors must agree with the items and with one another.
// Last, the line runs with ParseEvpLine on a copy of a small data set: a line that runs no step,
// or names no step, must leave the data set as it was, and every tree it leaves must read back.
// Lines of more than kMaxLineBytes bytes are skipped; lines beyond the step-line bounds are only
// read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "quor/evaluation.h"
#include "quor/memory.h"
#include "tree_support.h"

namespace {

constexpr size_t kMaxLineBytes = 1024;
constexpr u64 kAllOnes = ~0ull;

QUOR_FUZZ_ORACLE bool IsBlank(char c) { return c >= 1 && c <= ' '; }

// Control characters become blanks, runs of blanks one, white at either end goes, a-z upper.
QUOR_FUZZ_ORACLE std::string Groomed(const std::string& field) {
  std::string out;
  for (char c : field) {
    if (c >= 1 && c < ' ') c = ' ';
    if (IsBlank(c) && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  while (!out.empty() && IsBlank(out.back())) out.pop_back();
  return out;
}

// Blanks, an optional sign, digits; a value past 32 bits stays at all ones, a minus takes it
// modulo 2^32.
QUOR_FUZZ_ORACLE u32 Decimal(const std::string& text, size_t* at) {
  size_t i = *at;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  u64 value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<u64>(value * 10 + static_cast<u64>(text[i] - '0'), 0x100000000ull);
  *at = i;
  const u32 magnitude = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(value);
  return negative ? 0u - magnitude : magnitude;
}

// The step names are the language's own table (the names are data, not a rule to check): a
// line's groomed name selects the first row whose name begins it.
QUOR_FUZZ_ORACLE u64 StepIdOf(const std::string& groomed) {
  for (const NamedIdA* row = kEvpStepNames; row->id != 0; ++row)
    if (groomed.compare(0, std::string(row->name).size(), row->name) == 0) return row->id;
  return EVP_UNKNOWN;
}

// The record the line should give, and whether it runs a step.
struct Expected {
  bool runs = false;
  EvpRecord record;
  bool has_selector = false, has_parameters = false;
  std::string selector, parameters;
};

QUOR_FUZZ_ORACLE void ReadTarget(const std::string& field, EvpRecord* record) {
  size_t i = 0;
  record->targetLevel = Decimal(field, &i);
  auto skip = [&] {
    while (i < field.size() && IsBlank(field[i])) ++i;
  };
  skip();
  if (i < field.size() && field[i] == 'z') {
    ++i;
    record->zoneIndex = Decimal(field, &i);
    skip();
  }
  if (i < field.size() && field[i] == 'b') {
    ++i;
    record->blockIndex = Decimal(field, &i);
    skip();
  }
  if (i < field.size() && field[i] == 'e') record->resultNode = 1;
}

QUOR_FUZZ_ORACLE Expected Expect(std::string line) {
  Expected e;
  EvpRecordInit(&e.record);
  line = line.substr(0, line.find("//"));
  std::vector<std::string> fields;
  size_t from = 0;
  while (fields.size() < 5) {
    const size_t comma = line.find(',', from);
    if (comma == std::string::npos) break;
    fields.push_back(line.substr(from, comma - from));
    from = comma + 1;
  }
  const std::string rest = line.substr(from);
  if (fields.empty()) return e;  // no mode
  e.record.stepId = StepIdOf(Groomed(fields[0]));
  size_t at = 0;
  const std::string mode_field = fields.size() > 1 ? fields[1] : rest;
  e.record.mode = Decimal(mode_field, &at);
  if (e.record.mode == 0) return e;
  e.runs = true;
  const auto field = [&](size_t k) { return k < fields.size() ? fields[k] : rest; };
  if (fields.size() < 2) return e;
  at = 0;
  e.record.flags = Decimal(field(2), &at);
  if (fields.size() < 3) return e;
  ReadTarget(field(3), &e.record);
  if (fields.size() < 4) return e;
  e.has_selector = true;
  e.selector = Groomed(field(4));
  if (fields.size() < 5) return e;
  e.has_parameters = true;
  e.parameters = Groomed(rest);
  return e;
}

QUOR_FUZZ_ORACLE bool SameText(const char* text, bool expected_set, const std::string& expected) {
  return expected_set ? text && expected == text : !text;
}

void CheckRecord(const EvpRecord& got, const Expected& e) {
  const EvpRecord& want = e.record;
  QUOR_FUZZ_CHECK(got.stepId == want.stepId && got.mode == want.mode && got.flags == want.flags);
  QUOR_FUZZ_CHECK(got.targetLevel == want.targetLevel && got.zoneIndex == want.zoneIndex &&
                  got.blockIndex == want.blockIndex && got.resultNode == want.resultNode);
  QUOR_FUZZ_CHECK(SameText(got.selector, e.has_selector, e.selector));
  QUOR_FUZZ_CHECK(SameText(got.parameters, e.has_parameters, e.parameters));
}

// The items of the parameter text: the text after the last comma is one more.
QUOR_FUZZ_ORACLE std::vector<std::string> Items(const char* parameters) {
  std::vector<std::string> items;
  if (!parameters) return items;
  const std::string text = parameters;
  size_t from = 0;
  for (size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
    items.push_back(text.substr(from, comma - from));
  items.push_back(text.substr(from));
  return items;
}

// The item as the pointer reader takes it: groomed, an optional "0x", 1 to 16 hex digits.
QUOR_FUZZ_ORACLE uintptr_t PointerOf(const std::string& item) {
  std::string t = item;
  for (char& c : t)
    if (c >= 1 && c < ' ') c = ' ';
  // Groomed without upper case: the item's own letters.
  std::string g;
  for (char c : t) {
    if (IsBlank(c) && (g.empty() || g.back() == ' ')) continue;
    g.push_back(c);
  }
  while (!g.empty() && IsBlank(g.back())) g.pop_back();
  size_t i = g.size() > 1 && g[0] == '0' && (g[1] == 'x' || g[1] == 'X') ? 2 : 0;
  if (g.size() == i || g.size() - i > 16) return 0;
  u64 address = 0;
  for (; i < g.size(); ++i) {
    const char c = g[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) return 0;
    address = address << 4 | static_cast<u64>(digit);
  }
  return static_cast<uintptr_t>(address);
}

QUOR_FUZZ_ORACLE bool IsEmptyItem(const std::string& item) {
  for (char c : item)
    if (!IsBlank(c)) return false;
  return true;
}

// Each accessor on every item and one past the last: the string reader gives the item, the
// number readers agree with the real reader, the pointer reader with the hex text.
void CheckAccessors(const EvpRecord& record) {
  const std::vector<std::string> items = Items(record.parameters);
  for (u64 i = 0; i <= items.size(); ++i) {
    const bool present = i < items.size();
    char* text = NewGetEvpParameterAsString(&record, i);
    QUOR_FUZZ_CHECK(present == (text != nullptr) && (!text || items[i] == text));
    MemKill(reinterpret_cast<void**>(&text));
    const real x = GetEvpParameterAsReal(&record, i);
    const u64 q = GetEvpParameterAsQword(&record, i);
    const i64 l = GetEvpParameterAsQlong(&record, i);
    const bool blank = !present || IsEmptyItem(items[i]);
    QUOR_FUZZ_CHECK(!blank || (std::isnan(x) && q == kAllOnes && l == INT64_MIN));
    QUOR_FUZZ_CHECK(blank || !std::isnan(x) || (q == 0 && l == 0));
    if (std::isfinite(x) && std::fabs(x) < 0x1p62) {
      const real r = std::round(x);  // half away from zero
      QUOR_FUZZ_CHECK(l == static_cast<i64>(r));
      QUOR_FUZZ_CHECK(q == (x < 0 ? kAllOnes : static_cast<u64>(r)));
    }
    const uintptr_t pointer = reinterpret_cast<uintptr_t>(GetEvpParameterAsPointer(&record, i));
    QUOR_FUZZ_CHECK(pointer == (present ? PointerOf(items[i]) : 0));
  }
  // The window of a row: first and last within it, in order, the first two items clamped.
  const u64 counts[] = {0, 1, 2, 7, 100, kAllOnes};
  for (const u64 count : counts) {
    u64 first = 7, last = 7;
    const u64 n = GetEvpIpointEpoint(&record, &first, &last, count);
    if (count == 0) {
      QUOR_FUZZ_CHECK(n == 0 && first == 0 && last == 0);
      continue;
    }
    u64 f = GetEvpParameterAsQword(&record, 0), e = GetEvpParameterAsQword(&record, 1);
    if (f == kAllOnes) f = 0;
    f = std::min(f, count - 1);
    e = std::min(e, count - 1);
    QUOR_FUZZ_CHECK(first == std::min(f, e) && last == std::max(f, e) && n == last - first + 1);
  }
}

// What a line that runs no pass answers: 0 when it runs nothing; for an unknown step
// ZQ_UNKNOWN_PROCEDURE_MODE, whatever its target; for the export step, which is not built, a
// failure (ZQ_NOT_IMPLEMENTED, or its target's own refusal).
QUOR_FUZZ_ORACLE bool IsNoPassStatus(bool runs, u64 id, StatusCode status) {
  if (!runs) return status == ZQ_OK;
  if (id == EVP_UNKNOWN) return status == ZQ_UNKNOWN_PROCEDURE_MODE;
  return status != ZQ_OK;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::SetUp(nullptr);
  quor_fuzz::RelaxationDataSet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxLineBytes) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string line = input.substr(0, input.find('\0'));

  EvpRecord record;
  EvpRecordInit(&record);
  std::string section = line;
  bool runs = true;
  const StatusCode read = quor::ReadEvpLine(section.data(), &record, &runs);
  const Expected expected = Expect(line);
  // A line that would run is read whole; an unknown step name or a target field with characters
  // left over is refused at once.
  QUOR_FUZZ_CHECK(runs == expected.runs);
  const bool unknown = runs && expected.record.stepId == EVP_UNKNOWN;
  QUOR_FUZZ_CHECK(unknown ? read == ZQ_UNKNOWN_PROCEDURE_MODE
                          : read == ZQ_OK || (runs && read == ZQ_ILLEGAL_SCRIPT));
  if (runs && read != ZQ_ILLEGAL_SCRIPT) {
    CheckRecord(record, expected);
    CheckAccessors(record);
  }
  quor::ReleaseEvpTexts(&record);

  if (!quor_fuzz::NumbersAreSmall(line) ||
      quor_fuzz::FitWorkOfSection(line) > quor_fuzz::kMaxFitWork)
    return 0;
  static std::string before;
  quor::cZqData root(quor_fuzz::RelaxationDataSet());
  constexpr auto kData = quor_fuzz::RowStatistics::kLeftOut;
  quor_fuzz::Snapshot(&root, &before, kData);
  section = line;
  const StatusCode status = quor::ParseEvpLine(&root, section.data(), nullptr);
  // A line that runs no pass changes no data (an unknown step may read the blocks' power to
  // choose a reference child before it fails).
  const u64 id = expected.record.stepId;
  if (!runs || id == EVP_UNKNOWN || id == EVP_EXPORT) {
    QUOR_FUZZ_CHECK(IsNoPassStatus(runs, id, status) && quor_fuzz::SameTree(&root, before, kData));
  }
  quor_fuzz::CheckReadsBack(root);
  return 0;
}
