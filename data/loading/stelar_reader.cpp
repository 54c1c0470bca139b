// The Stelar data file reader, and the zone and block builders the Spin Track reader shares.
#include "data/loading/stelar_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/loading/file_units.h"
#include "data/tree/expression.h"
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
constexpr FileChoice kChoice = {u"Specify an existing Stelar data file", u"sdf",
                                u"Stelar data files (sdf)|*.sdf|All files|*.*|"};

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

// Reads the next number of the data line [line, end) from *at on, which it advances; false
// when the line holds no further number.
bool NextNumberInLine(const char* line, const char* end, u64* at, real* value) {
  u64 i = *at;
  while (line + i < end && IsWhite(line[i])) ++i;
  u64 used = 0;
  if (line + i == end || !ReadRealWithin(line + i, end, value, &used)) return false;
  *at = i + used;
  return true;
}

// The n-th number (from 1) of the text, reading the numbers one after the other across lines;
// the undefined real when the text has fewer.
real NthNumber(const char* text, u64 n) {
  if (!text) return ___NAN;
  u64 offset = 0;
  real value = ___NAN;
  for (u64 k = 0; k < n; ++k) {
    u32 flags = 0;
    u64 used = 0;
    value = ReadReal(text + offset, &flags, &used);
    if (flags & NUM_UNDEFINED) return ___NAN;
    offset += used;
  }
  return value;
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
};

StatusCode ReadZoneItems(const cZqAsciPars& parameters, ZoneItems* items) {
  struct Item {
    const char* name;
    real* value;
  };
  real nblk, bs, expt;
  const Item reals[] = {{"NBLK", &nblk},        {"BS", &bs},           {"EXPT", &expt},
                        {"XOFF", &items->xoff}, {"DW", &items->dw},    {"BINI", &items->bini},
                        {"BEND", &items->bend}, {"VFAC", &items->vfac}};
  for (const Item& item : reals) {
    *item.value = parameters.GetReal(item.name);
    if (BeyondExpressionBounds(*item.value)) return ZQ_TOO_MANY_ITERATIONS;
  }
  items->nblk = cZqAsciPars::QwordOf(nblk);
  items->bs = cZqAsciPars::QwordOf(bs);
  items->expt = cZqAsciPars::QwordOf(expt);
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
// whole text for every line).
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
      Entry& replaced = items_[same->second.first];
      replaced.item.name.clear();
      same->second.first = replaced.next;
    }
    Add(item);
  }
  // The items, in their order, as the parameter list's items (the list cleared first).
  StatusCode WriteInto(cZqAsciPars* parameters) const {
    parameters->Clear();
    for (const Entry& entry : items_) {
      const HeaderLine& item = entry.item;
      if (item.name.empty()) continue;
      const StatusCode status =
          parameters->Append(item.name.c_str(), item.value.c_str(), item.unit.c_str());
      if (status != ZQ_OK) return status;
    }
    return ZQ_OK;
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  struct Entry {
    HeaderLine item;  // a replaced item keeps its place with an empty name
    size_t next;      // the next live item of the same name
  };

  void Add(const HeaderLine& item) {
    if (item.name.empty()) return;
    const size_t at = items_.size();
    items_.push_back({item, kNone});
    // The live items of a name, first and last, linked through their entries.
    auto& ends = by_name_.try_emplace(item.name, kNone, kNone).first->second;
    if (ends.first == kNone)
      ends.first = at;
    else
      items_[ends.second].next = at;
    ends.second = at;
  }

  std::vector<Entry> items_;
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
  // again as the first line of what follows.
  while (lines->NextNonEmpty()) {
    const char* line = lines->Text();
    const char* from = line + FirstNonWhite(line);
    if (IsLetter(Code(*from))) {
      lines->StepBack();
      return ZQ_OK;
    }
    const u64 skipped = static_cast<u64>(from - line);
    if (const StatusCode status = AppendDataLine(from, lines->Length() - skipped)) return status;
  }
  return ZQ_OK;
} catch (const std::bad_alloc&) {
  return ZQ_NO_MEMORY;
}

StatusCode ReadStelarZones(cZqStelarData* zones, LineReader* lines) {
  u64 layout = 0;
  StatusCode status = NextStelarSection(lines, &layout);
  if (status != ZQ_OK) return status;
  if (layout == STELAR_SECTION_NONE) return ZQ_ILLEGAL_FORMAT;
  cZqAsciZone* previous = nullptr;
  u64 parameter_text = 0;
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
    previous = zone;
  }
  return zones->Count() ? ZQ_OK : ZQ_MISSING_INPUT;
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

  if (!name.empty() && (status = zone_node->experiment_name.Set(name.c_str())) != ZQ_OK)
    return status;
  zone_node->experiment_type = items.expt == kNoCount ? 0 : items.expt;

  const real x_start =
      layout2 ? NthNumber(data_text_, kLayout2StartNumber) * kSecondsPerMicrosecond : items.xoff;
  const real x_end = x_start + static_cast<real>(bs - 1) * kSecondsPerMicrosecond * items.dw;
  if (AnyInfinite({x_start, x_end, items.bini, items.bend})) {
    if (left_out) *left_out = kTimesNotFinite;
    return ZQ_WRONG_INPUT_FORMAT;
  }

  zone_node->x_grid_type = ValueOf(parameters, "BGRD") == "LOG" ? GRID_LOGARITHMIC : GRID_LINEAR;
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
    block->experiment_type = zone_node->experiment_type;
    status = ReadBlock(block, &offset, bs, 3, 0, x_start, x_end);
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

StatusCode cZqAsciZone::ReadBlock(cZqData* block, u64* offset, u64 points, u64 rows, u64 grid_type,
                                  real x_start, real x_end) {
  if (!block || !offset) return ZQ_MISSING_INPUT;
  if (!data_text_) return ZQ_OK;
  if (rows == 0 || points == 0) return ZQ_ILLEGAL_DATA_SIZE;
  // Each point is a line of at least one character and CR LF: the text left must hold them.
  if (*offset > data_length_ || points > (data_length_ - *offset) / 3)
    return ZQ_UNEXPECTED_FILE_END;
  const real vfac = vfac_;
  const bool scaled = std::isfinite(vfac);
  const bool x_from_grid =
      block->source_type != DATA_SOURCE_RS &&
      !(block->source_type == DATA_SOURCE_STELAR && block->experiment_type != 0);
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
  StatusCode status = block->SetData(points, rows, grid_type, x_start, x_end);
  if (status != ZQ_OK) return status;

  real* matrix = block->Matrix();
  const char* const text_end = data_text_ + data_length_;
  u64 at = *offset;
  for (u64 i = 0; i < points; ++i) {
    if (at >= data_length_) status = ZQ_UNEXPECTED_FILE_END;
    // The line runs to its line feed; its CR is white to the number reader.
    const char* line = data_text_ + at;
    const char* feed = static_cast<const char*>(std::memchr(line, '\n', text_end - line));
    const char* end = feed ? feed : text_end;
    u64 in_line = 0;
    for (u64 r = 0; r < rows && status == ZQ_OK; ++r) {
      real value = 0;
      if (r == 0 && x_from_grid) {
        value = grid[i];
      } else if (!NextNumberInLine(line, end, &in_line, &value)) {
        status = ZQ_ILLEGAL_DATA;
      } else {
        value *= r == 0 ? x_factor : (scaled ? vfac : 1.0);
        if (!std::isfinite(value)) status = ZQ_WRONG_INPUT_FORMAT;
      }
      matrix[r * points + i] = value;
    }
    if (status != ZQ_OK) {
      block->ClearMatrix();
      return status;
    }
    at = static_cast<u64>(end - data_text_) + (feed ? 1 : 0);
  }
  *offset = at;
  if (!std::isfinite(block->x_start) || !std::isfinite(block->x_end)) {
    block->x_start = matrix[0];
    block->x_end = matrix[points - 1];
  }
  return ZQ_OK;
}

StatusCode cZqStelarData::Open(const wchar* path) {
  const StatusCode status = ChooseFile(path, kChoice);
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
  if (!root || Count() == 0) return ZQ_MISSING_INPUT;
  StatusCode first_left_out = ZQ_OK;
  u64 built = 0, ordinal = 0;
  // Each file zone goes once its node is built, so the zones and the nodes made of them are
  // not all held at once.
  for (cZqAsciZone* zone; (zone = FirstZone()) != nullptr; RemoveItem(zone)) {
    ++ordinal;
    cZqData* node = NewZoneNode(DATA_SOURCE_STELAR, zone->zone_number);
    if (!node) return ZQ_NO_MEMORY;
    const char* reason = nullptr;
    const StatusCode status = zone->BuildZoneNode(node, &reason);
    if (status == ZQ_OK) {
      root->AppendChild(node);
      ++built;
      continue;
    }
    delete node;
    if (!reason) return status;
    NoteDroppedZone(zone->zone_number ? zone->zone_number : ordinal, reason);
    if (first_left_out == ZQ_OK) first_left_out = status;
  }
  return built ? ZQ_OK : first_left_out;
}

StatusCode LoadStelarData(cZqData* root, const wchar* path) {
  if (!root) return ZQ_MISSING_OUTPUT_BUFFER;
  cZqStelarData reader;
  StatusCode status = reader.Open(path);
  if (status == ZQ_OK) {
    LineReader lines(&reader.text);
    lines.NextNonEmpty();  // the discriminator line
    status = ReadStelarZones(&reader, &lines);
  }
  if (status != ZQ_OK) {
    reader.Reset();
  } else {
    reader.state |= cZqReaderState::kLoaded;
    std::string().swap(reader.text);  // the zones hold what is needed of it
    status = reader.BuildNodes(root);
  }
  if (status == ZQ_OK) status = AttachDefaultScript(root);
  reader.ShowNotes(kCaption);
  return status;
}

}  // namespace quor
