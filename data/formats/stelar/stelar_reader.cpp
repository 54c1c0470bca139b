// The Stelar data file reader, and the zone and block builders the Spin Track reader shares.
#include "data/formats/stelar/stelar_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/formats/registry.h"
#include "data/loading/file_units.h"
#include "data/tree/expression.h"
#include "data/tree/time_axis.h"
#include "quor/arrays_grids.h"
#include "quor/data_io.h"
#include "quor/number_read.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/number_read.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

constexpr char kCaption[] = "Stelar data file";

constexpr u64 kMaxExperimentName = 511;
constexpr u64 kLayout2StartNumber = 4;  // the time column of the first data line
// The room the item texts of all zones of a file hold together. Each layout-2 zone starts with
// a copy of the previous zone's items, so without a bound a long header followed by many short
// zones would be copied zone after zone into any amount of memory.
constexpr u64 kMaxParameterText = u64{64} << 20;

// Texts of the notes on zones left out.
constexpr char kHeaderCutOff[] = "the file ends in its header";
constexpr char kDataCutShort[] = "its data end before NBLK x BS points";
constexpr char kBadDataLine[] = "a data line lacks a number";
constexpr char kValueNotFinite[] = "a value is not finite";
constexpr char kTimesNotFinite[] = "its times or delays are not finite";

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

u64 SectionKindOf(const char* line) {
  if (StartsWith(line, "ZONE")) return STELAR_SECTION_ZONE;
  if (StartsWith(line, "VERSION")) return STELAR_SECTION_VERSION;
  if (StartsWith(line, "NMRD SEQUENCE NAME")) return STELAR_SECTION_SEQUENCE;
  return STELAR_SECTION_NONE;
}

bool IsLayout2Kind(u64 kind) {
  return kind == STELAR_SECTION_VERSION || kind == STELAR_SECTION_SEQUENCE;
}

// A white character that does not end the line.
bool IsBlankInLine(char c) { return IsWhite(c) && !EndsLine(c); }

// Passes over white characters, line ends and lines without anything else, to the first
// character of the next line that holds one (or end).
const char* NextLineWithText(const char* p, const char* end) {
  while (p < end && static_cast<u8>(*p) <= 32) ++p;
  return p;
}

// ReadReal for the forms std::from_chars does not read as strtod does.
__attribute__((noinline)) bool ReadOtherNumber(const char** at, real* value) {
  u32 flags = 0;
  u64 used = 0;
  *value = ReadReal(*at, &flags, &used);
  if (flags & NUM_UNDEFINED) return false;
  *at += used;
  return true;
}

// Reads the number that starts at *at (a character that is not white), looking no further than
// end, and moves *at past it; false when no number stands there. The plain decimal form is read
// once, by std::from_chars (no locale, correctly rounded as strtod is); what it reads otherwise
// (a leading '+', hexadecimal, inf and nan, a value beyond the range of a real) ReadReal reads
// as strtod in the C locale does.
inline bool ReadDataNumber(const char** at, const char* end, real* value) {
  const std::from_chars_result read = std::from_chars(*at, end, *value);
  // "0x1A" reads as 0 up to the 'x': strtod reads it as hexadecimal.
  const bool hexadecimal = read.ptr < end && (*read.ptr == 'x' || *read.ptr == 'X');
  if (read.ec != std::errc() || hexadecimal || !std::isfinite(*value))
    return ReadOtherNumber(at, value);
  *at = read.ptr;
  return true;
}

// The next number of a data line at *at (blanks before it passed over) times factor into
// *value, *at moved past it: ZQ_ILLEGAL_DATA when the line holds none, ZQ_WRONG_INPUT_FORMAT
// when the value is not finite.
inline StatusCode ReadPointValue(const char** at, const char* end, real factor, real* value) {
  const char* p = *at;
  while (p < end && IsBlankInLine(*p)) ++p;
  real read = 0;
  if (p == end || EndsLine(*p) || !ReadDataNumber(&p, end, &read)) return ZQ_ILLEGAL_DATA;
  *at = p;
  *value = read * factor;
  return std::isfinite(*value) ? ZQ_OK : ZQ_WRONG_INPUT_FORMAT;
}

// The n-th number (from 1) of the data text, reading the numbers one after the other across
// lines; the undefined real when the text has fewer.
real NthNumber(const char* text, u64 length, u64 n) {
  if (!text) return ___NAN;
  const char* p = text;
  const char* const end = text + length;
  real value = ___NAN;
  for (u64 k = 0; k < n; ++k) {
    p = NextLineWithText(p, end);
    if (p == end || !ReadDataNumber(&p, end, &value)) return ___NAN;
  }
  return value;
}

// The data lines of a zone in text from offset from (a line's start) on. They end at the end of
// the text or before the line whose first character that is not white is a letter.
struct DataLines {
  u64 first = 0;   // the first character of the first data line
  u64 end = 0;     // the end of the last data line, its line end not included
  u64 count = 0;   // lines that hold a character that is not white
  u64 resume = 0;  // where the lines after the data begin
};

DataLines ScanDataLines(const char* text, u64 from, u64 length) {
  DataLines lines;
  const char* const end = text + length;
  const char* p = text + from;
  const char* after_last = p;  // where the last data line ended (or the scan began)
  for (;;) {
    p = NextLineWithText(p, end);
    if (p == end) {
      lines.resume = length;
      break;
    }
    if (IsLetter(Code(*p))) {
      const char* start = p;
      while (start > after_last && !EndsLine(start[-1])) --start;
      lines.resume = static_cast<u64>(start - text);
      break;
    }
    if (lines.count++ == 0) lines.first = static_cast<u64>(p - text);
    p = FindLineEnd(p, end);
    after_last = p;
    lines.end = static_cast<u64>(p - text);
  }
  return lines;
}

std::string ValueOf(const cZqAsciPars& parameters, const char* name) {
  std::string value;
  parameters.GetText(name, &value, nullptr);
  return value;
}

// The experiment name as a node keeps it: cut at the first byte below 33 or from 128 up.
std::string ExperimentNameFrom(const std::string& text) {
  size_t n = 0;
  while (n < text.size() && n < kMaxExperimentName) {
    const u8 c = static_cast<u8>(text[n]);
    if (c < 33 || c >= 128) break;
    ++n;
  }
  return text.substr(0, n);
}

// The sequence file's name without folder and extension: /seq/PP.seq gives PP.
std::string SequenceName(std::string path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) path.erase(0, slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  return path;
}

// The experiment name a zone of the layout gives, as a node keeps it. A layout-2 zone also
// gets the value of its "BR" as the item "BRLX".
StatusCode ExperimentNameOf(cZqAsciPars* parameters, u64 layout, std::string* name) {
  name->clear();
  if (layout == STELAR_SECTION_ZONE) {
    *name = ValueOf(*parameters, "EXP");
  } else if (layout == STELAR_SECTION_VERSION) {
    *name = SequenceName(ValueOf(*parameters, "NMRD SEQUENCE NAME"));
    const std::string br = ValueOf(*parameters, "BR");
    if (!br.empty()) {
      const StatusCode status = parameters->Replace("BRLX", br.c_str(), nullptr);
      if (status != ZQ_OK) return status;
    }
  }
  *name = ExperimentNameFrom(*name);
  return ZQ_OK;
}

// An expression that nests or looks up beyond the parameter list's bounds is a fault of the
// file, not an absent item: its status ends the load instead of a default taking its place,
// so a hostile header costs one bounded evaluation, not one per zone.
bool BeyondExpressionBounds(real value) {
  return rIsNAN(value) && rGetERR(value) == ZQ_TOO_MANY_ITERATIONS;
}

// The items a zone node is built from, each evaluated once.
struct ZoneItems {
  u64 nblk, bs, expt;
  real xoff, dw, bini, bend, vfac;
  bool log_grid;  // "BGRD" is "LOG"
};

// Whether each of the n names is the name of an item of the list (the text before an item's
// first "="), found in one walk over its items rather than one search per name.
void FindItemNames(const cZqAsciPars& parameters, const std::string_view* names, size_t n,
                   bool* held) {
  std::fill(held, held + n, false);
  const std::string_view text = parameters.Text()
                                    ? std::string_view(parameters.Text(), parameters.UsedLength())
                                    : std::string_view();
  for (size_t at = text.find(cZqAsciPars::kItemEnd); at != std::string_view::npos;) {
    const size_t start = at + 1;
    at = text.find(cZqAsciPars::kItemEnd, start);
    const std::string_view item =
        text.substr(start, at == std::string_view::npos ? at : at - start);
    const size_t separator = item.find(cZqAsciPars::kSeparator);
    if (separator == std::string_view::npos) continue;
    const std::string_view name = item.substr(0, separator);
    for (size_t k = 0; k < n; ++k)
      if (!held[k] && names[k] == name) held[k] = true;
  }
}

StatusCode ReadZoneItems(const cZqAsciPars& parameters, ZoneItems* items) {
  real nblk, bs, expt;
  constexpr size_t kReals = 8;
  constexpr std::string_view kNames[kReals + 1] = {
      "NBLK", "BS", "EXPT", kFirstPointItem, kDwellTimeItem, "BINI", "BEND", "VFAC", "BGRD"};
  real* const values[kReals] = {&nblk,      &bs,          &expt,        &items->xoff,
                                &items->dw, &items->bini, &items->bend, &items->vfac};
  bool held[kReals + 1];
  FindItemNames(parameters, kNames, kReals + 1, held);
  for (size_t k = 0; k < kReals; ++k) {
    // An item the list does not hold reads as the undefined real.
    *values[k] = held[k] ? parameters.GetReal(kNames[k].data()) : ___NAN;
    if (BeyondExpressionBounds(*values[k])) return ZQ_TOO_MANY_ITERATIONS;
  }
  items->nblk = cZqAsciPars::QwordOf(nblk);
  items->bs = cZqAsciPars::QwordOf(bs);
  items->expt = cZqAsciPars::QwordOf(expt);
  items->log_grid = held[kReals] && ValueOf(parameters, kNames[kReals].data()) == "LOG";
  return ZQ_OK;
}

// The text from *from up to the next stop character, which must be there; *from moves past it.
bool NextField(const std::string& text, char stop, size_t* from, std::string* field) {
  const size_t end = text.find(stop, *from);
  if (end == std::string::npos) return false;
  *field = text.substr(*from, end - *from);
  *from = end + 1;
  return true;
}

// The items of a layout-2 zone, where a header line replaces the item of its name: the item
// named again moves to the end with its new value and unit. An index by name keeps a header
// of n lines at time in proportion to n (replacing in the parameter text itself searches the
// whole text for every line), and a replaced item's entry is used again, so that a header
// that names the same items over and over takes room for the items it ends with.
class ReplacedItems {
 public:
  // Starts from the items the zone already holds.
  void Take(const cZqAsciPars& parameters) {
    HeaderLine item;
    for (u64 at = parameters.NextItem(0, &item.name, &item.value, &item.unit);
         at != cZqAsciPars::kNotFound;
         at = parameters.NextItem(at, &item.name, &item.value, &item.unit))
      Add(item);
  }
  // Removes the first item of the name, then adds the item. An item without name is none.
  void Replace(const HeaderLine& item) {
    if (item.name.empty()) return;
    const auto same = by_name_.find(item.name);
    if (same != by_name_.end() && same->second.first != kNone) {
      const size_t replaced = same->second.first;
      same->second.first = entries_[replaced].next_same;
      Unlink(replaced);
      free_.push_back(replaced);
    }
    Add(item);
  }
  // The items, in their order, as the parameter list's items (the list cleared first).
  StatusCode WriteInto(cZqAsciPars* parameters) const {
    parameters->Clear();
    for (size_t at = head_; at != kNone; at = entries_[at].next) {
      const HeaderLine& item = entries_[at].item;
      const StatusCode status =
          parameters->Append(item.name.c_str(), item.value.c_str(), item.unit.c_str());
      if (status != ZQ_OK) return status;
    }
    return ZQ_OK;
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  struct Entry {
    HeaderLine item;
    size_t prev, next;  // the items in their order
    size_t next_same;   // the next item of the same name
  };

  void Add(const HeaderLine& item) {
    if (item.name.empty()) return;
    size_t at = entries_.size();
    if (free_.empty()) {
      entries_.push_back({item, kNone, kNone, kNone});
    } else {
      at = free_.back();
      free_.pop_back();
      entries_[at].item = item;
    }
    Entry& entry = entries_[at];
    entry.prev = tail_;
    entry.next = entry.next_same = kNone;
    (tail_ == kNone ? head_ : entries_[tail_].next) = at;
    tail_ = at;
    // The items of a name, first and last, linked through their entries.
    auto& ends = by_name_.try_emplace(item.name, kNone, kNone).first->second;
    if (ends.first == kNone)
      ends.first = at;
    else
      entries_[ends.second].next_same = at;
    ends.second = at;
  }
  void Unlink(size_t at) {
    const Entry& entry = entries_[at];
    (entry.prev == kNone ? head_ : entries_[entry.prev].next) = entry.next;
    (entry.next == kNone ? tail_ : entries_[entry.next].prev) = entry.prev;
  }

  std::vector<Entry> entries_;
  std::vector<size_t> free_;  // entries of replaced items
  size_t head_ = kNone, tail_ = kNone;
  std::unordered_map<std::string, std::pair<size_t, size_t>> by_name_;
};

}  // namespace

// ---- Reading the file into zones ----

StatusCode NextStelarSection(LineReader* lines, u64* kind) {
  *kind = STELAR_SECTION_NONE;
  if (!lines->NextNonEmpty()) return ZQ_UNEXPECTED_FILE_END;
  *kind = SectionKindOf(lines->Text());
  lines->StepBack();
  return ZQ_OK;
}

StatusCode cZqAsciZone::ReadStelarHeader(LineReader* lines) try {
  const bool layout2_rules = IsLayout2Kind(section_kind);
  HeaderLine item;
  bool first_line = true;
  ReplacedItems replaced;
  if (layout2_rules) replaced.Take(parameters);
  for (;;) {
    if (!lines->NextNonEmpty()) return ZQ_UNEXPECTED_FILE_END;
    SplitHeaderLine(lines->Text(), layout2_rules ? ':' : 0, &item);
    if (item.name == "DATA") break;
    if (layout2_rules) {
      replaced.Replace(item);
    } else if (const StatusCode status =
                   parameters.Append(item.name.c_str(), item.value.c_str(), item.unit.c_str())) {
      return status;
    }
    if (first_line && section_kind == STELAR_SECTION_ZONE && item.name == "ZONE")
      zone_number = StringToDwordA(item.value.c_str(), nullptr, nullptr, 10);
    first_line = false;
  }
  if (layout2_rules) {
    if (const StatusCode status = replaced.WriteInto(&parameters)) return status;
    if (!lines->Next()) return ZQ_OK;  // the column titles
  }
  // The end of the file ends the data; so does a line that starts with a letter, which is read
  // again as the first line of what follows. The zone keeps where its data stand in the text.
  const DataLines data =
      ScanDataLines(lines->Whole(), lines->NextLineStart(), lines->WholeLength());
  if (data.count) UseDataText(lines->Whole() + data.first, data.end - data.first, data.count);
  lines->MoveTo(data.resume);
  return ZQ_OK;
} catch (const std::bad_alloc&) {
  return ZQ_NO_MEMORY;
}

StatusCode ReadStelarZones(cZqStelarData* zones, LineReader* lines, cZqData* root) {
  u64 layout = 0;
  StatusCode status = NextStelarSection(lines, &layout);
  if (status != ZQ_OK) return status;
  if (layout == STELAR_SECTION_NONE) return ZQ_ILLEGAL_FORMAT;
  cZqAsciZone* previous = nullptr;
  u64 parameter_text = 0, read = 0;
  for (;;) {
    u64 kind = layout;
    if (previous) {
      status = NextStelarSection(lines, &kind);
      if (status == ZQ_UNEXPECTED_FILE_END) break;  // the last zone has been read
      if (status != ZQ_OK) return status;
      if (layout != STELAR_SECTION_VERSION) {
        kind = layout;
      } else if (kind == STELAR_SECTION_NONE) {
        return ZQ_ILLEGAL_FORMAT;
      }
    }
    auto* zone = new (std::nothrow) cZqAsciZone();
    if (!zone) return ZQ_NO_MEMORY;
    zone->section_kind = kind;
    status = ZQ_OK;
    if (previous && layout == STELAR_SECTION_VERSION && kind == STELAR_SECTION_SEQUENCE)
      status = zone->parameters.Assign(previous->parameters);
    if (status == ZQ_OK) status = zone->ReadStelarHeader(lines);
    zone->section_kind = layout;
    if (status != ZQ_OK) {
      const u64 name = zone->zone_number ? zone->zone_number : zones->Count() + 1;
      delete zone;
      if (status != ZQ_UNEXPECTED_FILE_END) return status;
      zones->NoteDroppedZone(name, kHeaderCutOff);
      break;
    }
    // The room the texts hold counts, not only what they use.
    const u64 text = zone->parameters.Capacity();
    if (!CheckedAdd(parameter_text, text, &parameter_text) || parameter_text > kMaxParameterText) {
      delete zone;
      return ZQ_ILLEGAL_DATA_SIZE;
    }
    zones->Append(zone);
    ++read;
    // The zone before has given this one what it inherits: its node can be built now.
    if (previous && (status = zones->BuildFirstZone(root)) != ZQ_OK) return status;
    previous = zone;
  }
  return read ? ZQ_OK : ZQ_MISSING_INPUT;
}

// ---- Building the nodes ----

StatusCode cZqAsciZone::ConvertTau() {
  std::string tau;
  if (parameters.GetText("TAU", &tau, nullptr) == cZqAsciPars::kNotFound)
    return ZQ_MISSING_PARAMETERS;
  size_t from = FirstNonWhite(tau.c_str());
  if (tau[from] != '[') return ZQ_WRONG_INPUT_FORMAT;
  ++from;
  std::string grid, first, last, count;
  if (!NextField(tau, ':', &from, &grid) || !NextField(tau, ':', &from, &first) ||
      !NextField(tau, ':', &from, &last) || !NextField(tau, ']', &from, &count))
    return ZQ_WRONG_INPUT_FORMAT;
  const real first_delay = EvaluateParameterExpression(&parameters, first.c_str());
  const real last_delay = EvaluateParameterExpression(&parameters, last.c_str());
  if (BeyondExpressionBounds(first_delay) || BeyondExpressionBounds(last_delay))
    return ZQ_TOO_MANY_ITERATIONS;
  const std::string bini = AllDigits(first_delay * kSecondsPerMicrosecond);
  const std::string bend = AllDigits(last_delay * kSecondsPerMicrosecond);
  StatusCode status = parameters.Replace("BGRD", CleanedText(grid).c_str(), nullptr);
  if (status == ZQ_OK) status = parameters.Replace("BINI", bini.c_str(), nullptr);
  if (status == ZQ_OK) status = parameters.Replace("BEND", bend.c_str(), nullptr);
  if (status == ZQ_OK) status = parameters.Replace("NBLK", CleanedText(count).c_str(), nullptr);
  return status;
}

namespace {

// The reason that leaves only this zone out for a failure of its data; null for others.
const char* ReasonLeftOut(StatusCode status) {
  switch (status) {
    case ZQ_UNEXPECTED_FILE_END:
      return kDataCutShort;
    case ZQ_ILLEGAL_DATA:
      return kBadDataLine;
    case ZQ_WRONG_INPUT_FORMAT:
      return kValueNotFinite;
    default:
      return nullptr;
  }
}

// An infinite time or delay is refused; an undefined one (NaN) stands for one not given.
bool AnyInfinite(std::initializer_list<real> values) {
  for (const real v : values)
    if (std::isinf(v)) return true;
  return false;
}

}  // namespace

// Texts made here throw only when memory runs out; the caller then still owns zone_node.
StatusCode cZqAsciZone::BuildZoneNode(cZqData* zone_node, const char** left_out) try {
  if (left_out) *left_out = nullptr;
  if (!zone_node) return ZQ_MISSING_INPUT;
  const bool layout2 = section_kind == STELAR_SECTION_VERSION;
  // "BRLX" comes before the items TAU gives; NBLK is then the count TAU gives.
  std::string name;
  StatusCode status = ExperimentNameOf(&parameters, section_kind, &name);
  if (status == ZQ_OK && layout2) status = ConvertTau();
  if (status != ZQ_OK) return status;
  ZoneItems items;
  if ((status = ReadZoneItems(parameters, &items)) != ZQ_OK) return status;
  u64 nblk = items.nblk;
  const u64 bs = items.bs;
  if (nblk == kNoCount || bs == kNoCount || bs == 0) return ZQ_MISSING_PARAMETERS;
  if (nblk == 0) nblk = 1;
  // Every point is one data line: a zone claims no more points than its lines hold.
  u64 points = 0;
  if (!CheckedMul(nblk, bs, &points)) return ZQ_ILLEGAL_DATA_SIZE;
  if (points > data_line_count) {
    if (left_out) *left_out = kDataCutShort;
    return ZQ_UNEXPECTED_FILE_END;
  }

  NodeInfo* info = zone_node->EditInfo();
  if (!info) return ZQ_NO_MEMORY;
  if (!name.empty() && (status = info->experiment_name.Set(name.c_str())) != ZQ_OK) return status;
  info->experiment_type = items.expt == kNoCount ? 0 : items.expt;

  const real x_start =
      layout2 ? NthNumber(data_text_, data_length_, kLayout2StartNumber) * kSecondsPerMicrosecond
              : items.xoff;
  const real x_end = x_start + static_cast<real>(bs - 1) * kSecondsPerMicrosecond * items.dw;
  if (AnyInfinite({x_start, x_end, items.bini, items.bend})) {
    if (left_out) *left_out = kTimesNotFinite;
    return ZQ_WRONG_INPUT_FORMAT;
  }

  zone_node->x_grid_type = items.log_grid ? GRID_LOGARITHMIC : GRID_LINEAR;
  zone_node->x_start = items.bini;
  zone_node->x_end = items.bend;
  status = zone_node->parameters.Assign(parameters);
  if (status != ZQ_OK) return status;

  vfac_ = items.vfac;
  u64 offset = 0;
  for (u64 k = 0; k < nblk; ++k) {
    auto* block = new (std::nothrow) cZqData(0);
    if (!block) return ZQ_NO_MEMORY;
    block->zone_number = zone_node->zone_number;
    block->source_type = zone_node->source_type;
    block->source_type_name = zone_node->source_type_name;
    status = ReadBlock(block, info->experiment_type, &offset, bs, 3, 0, x_start, x_end);
    if (status != ZQ_OK) {
      delete block;
      if (left_out) *left_out = ReasonLeftOut(status);
      return status;
    }
    zone_node->AppendChild(block);
  }
  return ZQ_OK;
} catch (const std::bad_alloc&) {
  return ZQ_NO_MEMORY;
}

const real* cZqAsciZone::GridOf(u64 type, u64 points, real start, real end) {
  // The blocks of a zone share one grid: it is computed once, value by value as RArrGridValue
  // gives it.
  if (grid_.size() != points || grid_type_ != type || grid_start_ != start || grid_end_ != end) {
    grid_.resize(points);
    for (u64 i = 0; i < points; ++i) grid_[i] = RArrGridValue(i, type, points, start, end);
    grid_type_ = type;
    grid_start_ = start;
    grid_end_ = end;
  }
  return grid_.data();
}

StatusCode cZqAsciZone::ReadBlock(cZqData* block, u64 experiment_type, u64* offset, u64 points,
                                  u64 rows, u64 grid_type, real x_start, real x_end) {
  if (!block || !offset) return ZQ_MISSING_INPUT;
  if (!data_text_) return ZQ_OK;
  if (rows == 0 || points == 0) return ZQ_ILLEGAL_DATA_SIZE;
  // Each point is a line of at least one character and its end (the last line needs none): the
  // text left must hold them.
  if (*offset > data_length_ || points > (data_length_ - *offset + 1) / 2)
    return ZQ_UNEXPECTED_FILE_END;
  const bool x_from_grid = block->source_type != DATA_SOURCE_RS &&
                           !(block->source_type == DATA_SOURCE_STELAR && experiment_type != 0);
  const real x_factor =
      block->source_type == DATA_SOURCE_RS ? kSecondsPerMicrosecond : kStelarTimeUnit;
  const bool grid_known = std::isfinite(x_start) && std::isfinite(x_end);
  const real grid_start = grid_known ? x_start : 0.0;
  const real grid_end = grid_known ? x_end : 1.0;
  const real* grid = nullptr;
  try {
    if (x_from_grid) grid = GridOf(grid_type, points, grid_start, grid_end);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  // Every value is written below before the matrix is used (a failure takes it away).
  StatusCode status = block->SetData(points, rows, grid_type, x_start, x_end, false);
  if (status != ZQ_OK) return status;

  real* matrix = block->Matrix();
  const u64 first_read = x_from_grid ? 1 : 0;
  if (x_from_grid) std::copy(grid, grid + points, matrix);
  const real value_factor = std::isfinite(vfac_) ? vfac_ : 1.0;
  const char* const end = data_text_ + data_length_;
  const char* p = data_text_ + *offset;
  for (u64 i = 0; i < points && status == ZQ_OK; ++i) {
    p = NextLineWithText(p, end);
    if (p == end) {
      status = ZQ_UNEXPECTED_FILE_END;
      break;
    }
    for (u64 r = first_read; r < rows; ++r) {
      status = ReadPointValue(&p, end, r == 0 ? x_factor : value_factor, &matrix[r * points + i]);
      if (status != ZQ_OK) break;
    }
    while (p < end && !EndsLine(*p)) ++p;  // what the line holds beyond the point's numbers
  }
  if (status != ZQ_OK) {
    block->ClearMatrix();
    return status;
  }
  *offset = static_cast<u64>(p - data_text_);
  if (!std::isfinite(block->x_start) || !std::isfinite(block->x_end)) {
    block->x_start = matrix[0];
    block->x_end = matrix[points - 1];
  }
  return ZQ_OK;
}

StatusCode cZqStelarData::Open(const wchar* path) {
  const StatusCode status = ChooseFile(path, ReaderDialog(DATA_SOURCE_STELAR));
  if (status != ZQ_OK) return status;
  switch (file.CheckDiscriminator(kStelarDiscriminator, 0)) {
    case cZqFile::kDiscriminatorOk:
      return ReadText();
    case cZqFile::kCannotOpen:
      return ZQ_MISSING_FILE;
    default:
      return ZQ_ILLEGAL_FILE;
  }
}

StatusCode cZqStelarData::BuildNodes(cZqData* root) {
  if (!root || (Count() == 0 && built_ == 0)) return ZQ_MISSING_INPUT;
  while (FirstZone())
    if (const StatusCode status = BuildFirstZone(root)) return status;
  return built_ ? ZQ_OK : first_left_out_;
}

StatusCode cZqStelarData::BuildFirstZone(cZqData* root) {
  cZqAsciZone* zone = FirstZone();
  ++ordinal_;
  cZqData* node = NewZoneNode(DATA_SOURCE_STELAR, zone->zone_number);
  if (!node) {
    build_failed_ = true;
    return ZQ_NO_MEMORY;
  }
  const char* reason = nullptr;
  const StatusCode status = zone->BuildZoneNode(node, &reason);
  if (status == ZQ_OK) {
    AppendZoneNode(root, node);
    ++built_;
  } else {
    delete node;
    if (!reason) {
      build_failed_ = true;
      return status;
    }
    NoteDroppedZone(zone->zone_number ? zone->zone_number : ordinal_, reason);
    if (first_left_out_ == ZQ_OK) first_left_out_ = status;
  }
  ReleaseBuiltZone(zone);
  return ZQ_OK;
}

void cZqStelarData::ReleaseBuiltZone(cZqAsciZone* zone) {
  RemoveItem(zone);
  const cZqAsciZone* next = FirstZone();
  if (!next) return;
  // The zones' data stand in the text (UseDataText), but a pointer is tested before it is used.
  const auto data = reinterpret_cast<uintptr_t>(next->DataText());
  const auto whole = reinterpret_cast<uintptr_t>(text.Data());
  if (data >= whole && data <= whole + text.Size()) text.ReleaseBefore(data - whole);
}

StatusCode LoadStelarData(cZqData* root, const wchar* path) {
  if (!root) return ZQ_MISSING_OUTPUT_BUFFER;
  cZqStelarData reader;
  const u64 kept = root->GetChildCount();
  StatusCode status = reader.Open(path);
  if (status == ZQ_OK) {
    LineReader lines(&reader.text);
    lines.NextNonEmpty();  // the discriminator line
    status = ReadStelarZones(&reader, &lines, root);
  }
  if (status != ZQ_OK && !reader.BuildFailed()) {
    // A file whose zones cannot all be read loads nothing, not even the zones built so far.
    reader.Reset();
    while (root->GetChildCount() > kept) delete root->LastChild();
  } else if (status == ZQ_OK) {
    reader.state |= cZqReaderState::kLoaded;
    status = reader.BuildNodes(root);
  }
  if (status == ZQ_OK) status = AttachDefaultScript(root);
  reader.ShowNotes(kCaption);
  return status;
}

}  // namespace quor
