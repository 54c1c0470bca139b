// The parameter list: an 8-bit text of CR-preceded items, in room that grows with it.
#include "data/tree/params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/tree/expression.h"
#include "data/tree/params_reading.h"
#include "data/tree/tree_work.h"
#include "quor/number_text.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/numbers/scalar_helpers.h"
#include "runtime/text/char_classes.h"
#include "runtime/text/string_ops.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
thread_local u64 g_parameter_text_bytes = 0;
thread_local u64 g_parameter_lookups = 0;
#endif

namespace {

std::string_view ViewOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

bool IsDigitAt(const char* p) { return IsDecDigit(Code(*p)); }

// The index holds item starts plus one in 32 bits: longer texts are scanned.
constexpr u64 kLargestIndexedText = 0xFFFFFFFEull;
constexpr u64 kSmallestIndexTable = 64;

// FNV-1a.
u64 HashOf(std::string_view name) {
  u64 hash = 0xcbf29ce484222325ull;
  for (const char c : name) hash = (hash ^ static_cast<u8>(c)) * 0x100000001b3ull;
  return hash;
}

// A number in a list starts at a digit, at a sign before a digit or a point and a digit, or
// at a point before a digit.
bool StartsNumber(const char* p) {
  if (*p == '-' || *p == '+') ++p;
  if (*p == '.') ++p;
  return IsDigitAt(p);
}

}  // namespace

cZqAsciPars::cZqAsciPars(const cZqAsciPars& other) {
  if (CopyFrom(other) != ZQ_OK) throw std::bad_alloc();
}

cZqAsciPars::~cZqAsciPars() { Clear(); }

StatusCode cZqAsciPars::Assign(const cZqAsciPars& other) {
  if (&other == this) return ZQ_OK;
  return CopyFrom(other);
}

StatusCode cZqAsciPars::CopyFrom(const cZqAsciPars& other) {
  if (!other.text_) {
    Clear();
    count_ = other.count_;
    return ZQ_OK;
  }
  const u64 length = std::strlen(other.text_);
  u32 status;
  auto* copy = static_cast<char*>(AllocItems(&status, length + 1, 1));
  if (!copy) return ZQ_NO_MEMORY;
  QUOR_ADD_WORK(g_parameter_text_bytes, length);
  std::memcpy(copy, other.text_, length + 1);
  std::free(text_);
  DropIndex();
  text_ = copy;
  count_ = other.count_;
  capacity_ = used_ = length;
  return ZQ_OK;
}

void cZqAsciPars::Clear() {
  DropIndex();
  std::free(text_);
  text_ = nullptr;
  count_ = 0;
  capacity_ = 0;
  used_ = kNotFound;
}

StatusCode cZqAsciPars::Reserve(u64 extra) {
  const u64 used = text_ ? used_ : 1;  // a new text starts with its CR
  u64 needed;
  if (!CheckedAdd(used, extra, &needed) || needed == kNotFound) return ZQ_NO_MEMORY;
  if (text_ && needed <= capacity_) return ZQ_OK;
  // What is needed, and at least twice the room held so far: a list takes memory in proportion
  // to its text, and a long run of appends reallocates a logarithmic number of times.
  u64 capacity = needed;
  if (capacity_ > needed / 2 && !CheckedMul(capacity_, 2, &capacity)) capacity = needed;
  u32 status;
  // The old block stays when the heap refuses, so the list is unchanged.
  void* block = ReallocItems(&status, text_, capacity + 1, 1);
  if (status != ZQ_OK) return status;
  QUOR_ADD_WORK(g_parameter_text_bytes, used);  // what a move of the block copies
  auto* grown = static_cast<char*>(block);
  if (!text_) {
    grown[0] = kItemEnd;
    grown[1] = '\0';
    used_ = 1;
  }
  text_ = grown;
  capacity_ = capacity;
  return ZQ_OK;
}

void cZqAsciPars::Write(std::string_view part) {
  if (part.empty()) return;
  QUOR_ADD_WORK(g_parameter_text_bytes, part.size());
  std::memcpy(text_ + used_, part.data(), part.size());
  used_ += part.size();
  text_[used_] = '\0';
}

// A CR in any part, or a separator in the name or the value, would end the item or its value
// early: the list would hold items it does not count, or read back another value and unit.
static bool WouldSplitItem(std::string_view name, std::string_view value, std::string_view unit) {
  const char cr = cZqAsciPars::kItemEnd;
  const char separator = cZqAsciPars::kSeparator;
  return name.find(cr) != std::string_view::npos ||
         name.find(separator) != std::string_view::npos ||
         value.find(cr) != std::string_view::npos ||
         value.find(separator) != std::string_view::npos || unit.find(cr) != std::string_view::npos;
}

StatusCode cZqAsciPars::Append(const char* name, const char* value, const char* unit) {
  const std::string_view n = ViewOf(name), v = ViewOf(value), u = ViewOf(unit);
  if (WouldSplitItem(n, v, u)) return ZQ_ILLEGAL_INPUT;
  u64 need = 3;
  if (!CheckedAdd(need, n.size(), &need) || !CheckedAdd(need, v.size(), &need) ||
      !CheckedAdd(need, u.size(), &need))
    return ZQ_NO_MEMORY;
  if (!text_ && Reserve(0) != ZQ_OK) return ZQ_NO_MEMORY;
  if (n.empty()) return ZQ_OK;
  if (const StatusCode status = Reserve(need)) return status;
  const u64 last_end = used_ - 1;  // the CR the new item follows
  const char separator[1] = {kSeparator};
  const char end[1] = {kItemEnd};
  Write(n);
  Write({separator, 1});
  // An empty value with a unit is written as the unit alone, which then reads back as the
  // value; a unit that holds a separator would split there, so it keeps its empty value.
  if (!v.empty() || u.find(kSeparator) != std::string_view::npos) {
    Write(v);
    Write({separator, 1});
  }
  Write(u);
  Write({end, 1});
  ++count_;
  if (index_) IndexItemsFrom(last_end);
  return ZQ_OK;
}

StatusCode cZqAsciPars::AppendText(const char* text) {
  const std::string_view t = ViewOf(text);
  if (t.empty()) return ZQ_OK;
  if (const StatusCode status = Reserve(t.size() + 1)) return status;
  const u64 last_end = used_ - 1;
  const char end[1] = {kItemEnd};
  Write(t);
  Write({end, 1});
  count_ += static_cast<u64>(std::count(t.begin(), t.end(), kItemEnd)) + 1;
  if (index_) IndexItemsFrom(last_end);
  return ZQ_OK;
}

u64 cZqAsciPars::Locate(const char* name) const { return LocateValue(name, true); }

u64 cZqAsciPars::LocateValue(const char* name, bool may_index) const {
  const std::string_view key = ViewOf(name);
  if (key.empty() || View().empty()) return kNotFound;
  // A key that holds a separator or a CR can match across the parts of an item or across
  // items, which no index by name sees.
  const bool indexable = key.find(kSeparator) == std::string_view::npos &&
                         key.find(kItemEnd) == std::string_view::npos && IndexUsable();
  if (indexable && may_index && !index_) IndexItemsFrom(0);
  const u64 start = indexable && index_ ? IndexFind(key) : ScanFor(key);
  return start == kNotFound ? kNotFound : start + key.size() + 1;
}

u64 cZqAsciPars::ScanFor(std::string_view key) const {
  const std::string_view text = View();
  // Every item follows a CR, the first one included.
  for (size_t cr = text.find(kItemEnd); cr != std::string_view::npos;
       cr = text.find(kItemEnd, cr + 1)) {
    const size_t start = cr + 1;
    const size_t equals = start + key.size();
    if (equals < text.size() && text[equals] == kSeparator &&
        text.compare(start, key.size(), key) == 0) {
      QUOR_ADD_WORK(g_parameter_text_bytes, equals);
      return start;
    }
  }
  QUOR_ADD_WORK(g_parameter_text_bytes, text.size());
  return kNotFound;
}

bool cZqAsciPars::IndexUsable() const {
  return text_ && used_ > kIndexedLength && used_ <= kLargestIndexedText;
}

void cZqAsciPars::DropIndex() const { index_.reset(); }

bool cZqAsciPars::IndexItemsFrom(u64 offset) const {
  if (!IndexUsable()) {
    DropIndex();
    return false;
  }
  const std::string_view text = View();
  const char name_ends[] = {kSeparator, kItemEnd, '\0'};
  try {
    if (!index_) {
      index_ = std::make_unique<Index>();
      GrowIndex(count_);  // room for every item at once
    }
    QUOR_ADD_WORK(g_parameter_text_bytes, text.size() - std::min<u64>(offset, text.size()));
    for (size_t cr = text.find(kItemEnd, offset); cr != std::string_view::npos;
         cr = text.find(kItemEnd, cr + 1)) {
      const size_t start = cr + 1;
      const size_t end = text.find_first_of(name_ends, start);
      // An item without "=" after a name cannot be found by a name.
      if (end == std::string_view::npos || end == start || text[end] != kSeparator) continue;
      IndexItem(start, text.substr(start, end - start));
      cr = end;
    }
  } catch (const std::bad_alloc&) {
    DropIndex();  // lookups scan again
    return false;
  }
  return true;
}

void cZqAsciPars::GrowIndex(u64 names) const {
  std::vector<u32>& slots = index_->slots;
  if (2 * names <= slots.size()) return;
  u64 size = std::max<u64>(kSmallestIndexTable, slots.size());
  while (size < 2 * names) size *= 2;
  // Every name hashed again from the text.
  const std::string_view text = View();
  const char name_ends[] = {kSeparator, kItemEnd, '\0'};
  std::vector<u32> grown(size, 0);
  const u64 mask = size - 1;
  for (const u32 entry : slots) {
    if (!entry) continue;
    const u64 at = entry - 1;
    const std::string_view name = text.substr(at, text.find_first_of(name_ends, at) - at);
    u64 i = HashOf(name) & mask;
    while (grown[i]) i = (i + 1) & mask;
    grown[i] = entry;
  }
  slots.swap(grown);
}

void cZqAsciPars::IndexItem(u64 start, std::string_view name) const {
  GrowIndex(index_->names + 1);
  std::vector<u32>& slots = index_->slots;
  const std::string_view text = View();
  const u64 mask = slots.size() - 1;
  for (u64 i = HashOf(name) & mask;; i = (i + 1) & mask) {
    if (!slots[i]) {
      slots[i] = static_cast<u32>(start + 1);
      ++index_->names;
      return;
    }
    const u64 at = slots[i] - 1;
    if (text.compare(at, name.size(), name) == 0 && text[at + name.size()] == kSeparator)
      return;  // the first item of a name is the one found
  }
}

u64 cZqAsciPars::IndexFind(std::string_view key) const {
  const std::vector<u32>& slots = index_->slots;
  if (slots.empty()) return kNotFound;
  const std::string_view text = View();
  const u64 mask = slots.size() - 1;
  for (u64 i = HashOf(key) & mask; slots[i]; i = (i + 1) & mask) {
    const u64 at = slots[i] - 1;
    if (at + key.size() < text.size() && text[at + key.size()] == kSeparator &&
        text.compare(at, key.size(), key) == 0)
      return at;
  }
  return kNotFound;
}

u64 cZqAsciPars::GetText(const char* name, std::string* value, std::string* unit) const {
  if (value) value->clear();
  if (unit) unit->clear();
  const u64 offset = Locate(name);
  if (offset == kNotFound) return kNotFound;
  const std::string_view text = View();
  const char value_ends[] = {kSeparator, kItemEnd, '\0'};
  size_t value_end = text.find_first_of(value_ends, offset);
  if (value_end == std::string_view::npos) value_end = text.size();
  if (value) value->assign(text.substr(offset, value_end - offset));
  size_t item_end = text.find(kItemEnd, value_end);
  if (item_end == std::string_view::npos) item_end = text.size();
  if (unit && value_end < text.size() && text[value_end] == kSeparator)
    unit->assign(text.substr(value_end + 1, item_end - value_end - 1));
  return item_end < text.size() ? item_end + 1 : item_end;
}

real cZqAsciPars::GetReal(const char* name) const {
  const u64 offset = Locate(name);
  return offset == kNotFound ? ___NAN : ValueAt(offset);
}

real cZqAsciPars::ValueAt(u64 offset) const {
  try {
    const std::string_view text = View();
    const char value_ends[] = {kSeparator, kItemEnd, '\0'};
    size_t end = text.find_first_of(value_ends, offset);
    if (end == std::string_view::npos) end = text.size();
    const std::string cleaned(TrimWhite(text.substr(offset, end - offset)));
    if (cleaned.empty() || cleaned[0] != '(') return ReadRealA(cleaned.c_str(), nullptr);
    return EvaluateParameterExpression(this, cleaned.c_str());
  } catch (const std::bad_alloc&) {
    return rSetERR(ZQ_NO_MEMORY);
  }
}

u64 cZqAsciPars::QwordOf(real value) {
  // The infinities are undefined reals too: a count of "(1/0)" is no count.
  if (rIsNAN(value) || value < 0) return kNotFound;
  const real rounded = std::round(value);
  if (rounded >= kTwoPow64) return kNotFound - 1;
  return static_cast<u64>(rounded);
}

StatusCode cZqAsciPars::GetReals(const char* name, real* array, u64 n) const {
  try {
    std::string value;
    if (GetText(name, &value, nullptr) == kNotFound) return ZQ_NOT_THIS_LIST_ITEM;
    if (n > 0 && !array) return ZQ_MISSING_OUTPUT_BUFFER;
    const char* p = value.c_str();
    for (u64 i = 0; i < n; ++i) {
      while (*p != '\0' && !StartsNumber(p)) ++p;
      if (*p == '\0') return ZQ_WRONG_INPUT_FORMAT;
      u64 used;
      const real x = ReadRealA(p, &used);
      if (used == 0 || !std::isfinite(x)) return ZQ_WRONG_INPUT_FORMAT;
      array[i] = x;
      p += used;
    }
    return ZQ_OK;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

u64 cZqAsciPars::NextItem(u64 offset, std::string* name, std::string* value,
                          std::string* unit) const {
  if (name) name->clear();
  if (value) value->clear();
  if (unit) unit->clear();
  const std::string_view text = View();
  if (offset >= text.size()) return kNotFound;
  const size_t cr = text.find(kItemEnd, offset);
  if (cr == std::string_view::npos || cr + 1 >= text.size()) return kNotFound;
  // Copies text from pos up to one of the stop characters (or the end); returns where it
  // stopped.
  auto copy_until = [&text](size_t pos, const char* stops, std::string* out) {
    size_t stop = text.find_first_of(stops, pos);
    if (stop == std::string_view::npos) stop = text.size();
    if (out) out->assign(text.substr(pos, stop - pos));
    return stop;
  };
  const char field_ends[] = {kSeparator, kItemEnd, '\0'};
  const char item_ends[] = {kItemEnd, '\0'};
  size_t pos = copy_until(cr + 1, field_ends, name);
  if (pos < text.size() && text[pos] == kSeparator) ++pos;
  pos = copy_until(pos, field_ends, value);
  if (pos < text.size() && text[pos] == kSeparator) pos = copy_until(pos + 1, item_ends, unit);
  return pos;
}

StatusCode cZqAsciPars::Delete(const char* name) {
  // An index made for this lookup would be dropped at once.
  const u64 offset = LocateValue(name, false);
  if (offset == kNotFound) return ZQ_MISSING_PARAMETERS;
  DropIndex();  // the items after it move
  const std::string_view text = View();
  const u64 start = offset - std::strlen(name) - 1;
  const size_t cr = text.find(kItemEnd, offset);
  const u64 end = cr == std::string_view::npos ? text.size() : cr + 1;
  QUOR_ADD_WORK(g_parameter_text_bytes, used_ - end);
  std::memmove(text_ + start, text_ + end, used_ - end + 1);
  used_ -= end - start;
  if (count_ > 0) --count_;
  return ZQ_OK;
}

StatusCode cZqAsciPars::Replace(const char* name, const char* value, const char* unit) {
  // Checked first, so that a refused item does not cost the one it was to replace.
  if (WouldSplitItem(ViewOf(name), ViewOf(value), ViewOf(unit))) return ZQ_ILLEGAL_INPUT;
  const StatusCode status = Delete(name);
  if (status != ZQ_OK && status != ZQ_MISSING_PARAMETERS) return status;
  return Append(name, value, unit);
}

StatusCode cZqAsciPars::CheckFiniteReplacement(const char* name, const char* value) const try {
  const std::string cleaned = TrimWhite(ViewOf(value));
  if (cleaned.empty()) return ZQ_OK;
  real number;
  if (cleaned[0] == '(') {
    cZqAsciPars changed(*this);
    // A refused item is refused again by the Replace that follows.
    if (changed.Replace(name, value, nullptr) != ZQ_OK) return ZQ_OK;
    number = EvaluateParameterExpression(&changed, cleaned.c_str());
    if (rGetERR(number) == ZQ_NO_MEMORY) return ZQ_NO_MEMORY;
  } else {
    u64 used = 0;
    number = ReadRealA(cleaned.c_str(), &used);
    // A word that begins like one ("information", "nano") is text.
    if (used == 0 || !(cleaned[used] == '\0' || IsWhite(cleaned[used]))) return ZQ_OK;
  }
  return std::isfinite(number) ? ZQ_OK : ZQ_WRONG_INPUT_FORMAT;
} catch (const std::bad_alloc&) {
  return ZQ_NO_MEMORY;
}

real cZqAsciPars::ValueOfName(const char* name, void* context) {
  if (!context) return ___NAN;
  const auto* list = static_cast<const cZqAsciPars*>(context);
  QUOR_ADD_WORK(g_parameter_lookups, 1);
  Evaluation* const evaluation = list->evaluation_;
  if (evaluation && ++evaluation->lookups > kMaxExpressionLookups)
    return rSetERR(ZQ_TOO_MANY_ITERATIONS);
  return list->LookedUpValue(name);
}

real cZqAsciPars::LookedUpValue(const char* name) const {
  const u64 offset = Locate(name);
  if (offset == kNotFound) return ___NAN;
  // Outside an expression the value opens an evaluation of its own.
  Evaluation* const evaluation = evaluation_;
  if (!evaluation) return ValueAt(offset);
  Evaluation& e = *evaluation;
  const auto found = e.evaluated.find(offset);
  if (found != e.evaluated.end()) {
    const Evaluated& item = found->second;
    // Evaluated anew here, the item would make the same lookups and open the same levels.
    if (e.lookups + item.lookups > kMaxExpressionLookups ||
        e.nesting + item.levels > kMaxExpressionNesting)
      return rSetERR(ZQ_TOO_MANY_ITERATIONS);
    e.lookups += item.lookups;
    e.deepest = std::max(e.deepest, e.nesting + item.levels);
    return item.value;
  }
  const u32 lookups_before = e.lookups;
  const u32 deepest_before = e.deepest;
  e.deepest = e.nesting;
  const real value = ValueAt(offset);
  const u32 levels = e.deepest - e.nesting;
  e.deepest = std::max(e.deepest, deepest_before);
  // A value that carries a status ends the outermost expression; it is not kept.
  if (rGetERR(value) == 0) {
    try {
      e.evaluated.emplace(offset, Evaluated{value, e.lookups - lookups_before, levels});
    } catch (const std::bad_alloc&) {
      // Not kept: the next lookup evaluates it again.
    }
  }
  return value;
}

std::string AllDigits(real x) {
  char text[kRealTextCap];
  RealToBufferA(x, text, kAllSignificantDigits, kDecimalRadix);
  return text;
}

}  // namespace quor
