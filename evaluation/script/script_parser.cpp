// Evaluation scripts: cutting a script into sections and reading each section's step line
// into a record.
#include <cstring>

#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "quor/memory.h"
#include "quor/strings.h"
#include "runtime/core/text_alloc.h"
#include "runtime/text/string_groom.h"

namespace quor {

namespace {

bool IsBlank(char c) { return c >= 1 && c <= ' '; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// A 32-bit decimal number: leading blanks, an optional sign, then digits up to the first other
// character; no digits read 0. A minus takes the value modulo 2^32, so "-1" is 4294967295, and
// a value past 32 bits stays at 4294967295. *p moves past what was read.
u32 ReadDecimal(const char** p) {
  const char* s = SkipBlanks(*p);
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  u64 value = 0;
  for (; *s >= '0' && *s <= '9'; ++s)
    if (value <= 0xFFFFFFFFull) value = value * 10 + static_cast<u64>(*s - '0');
  *p = s;
  const u32 magnitude = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(value);
  return negative ? 0u - magnitude : magnitude;
}

// The field from p to the next comma (or the end); *next is the character after that comma,
// null when the field is the last.
void Field(const char* p, const char** end, const char** next) {
  const char* comma = std::strchr(p, ',');
  *end = comma ? comma : p + std::strlen(p);
  *next = comma ? comma + 1 : nullptr;
}

// A groomed, upper-cased copy of [start, end); null with ZQ_NO_MEMORY.
char* NewGroomedField(const char* start, const char* end, u32* status) {
  char* text = NewTextCopyA(status, start, static_cast<u64>(end - start));
  if (text) Groom(text, GROOM_UPPER_CASE);
  return text;
}

// The target field: a level, then optionally "z" and a zone index, "b" and a block index, and
// "e" for the linked result node, in this order; "*" alone is level 0. Answers what is left
// unread after blanks, empty when the whole field was read.
const char* ReadTarget(const char* p, EvpRecord* record) {
  p = SkipBlanks(p);
  if (*p == '*') return SkipBlanks(p + 1);
  record->targetLevel = ReadDecimal(&p);
  p = SkipBlanks(p);
  if (*p == 'z') {
    ++p;
    record->zoneIndex = ReadDecimal(&p);
    p = SkipBlanks(p);
  }
  if (*p == 'b') {
    ++p;
    record->blockIndex = ReadDecimal(&p);
    p = SkipBlanks(p);
  }
  if (*p == 'e') {
    record->resultNode = 1;
    p = SkipBlanks(p + 1);
  }
  return p;
}

// Reads the target field [start, end) into the record; *unreadable with a report line when
// characters are left over, which would otherwise select targets nobody wrote. False when
// memory runs out.
bool ReadTargetField(const char* start, const char* end, EvpRecord* record, u32* status,
                     bool* unreadable) {
  char* target = NewTextCopyA(status, start, static_cast<u64>(end - start));
  if (!target) return false;
  Groom(target, 0);
  const char* rest = ReadTarget(target, record);
  *unreadable = *rest != 0;
  if (*unreadable) AppendReport(record, " Target %s: cannot read \"%s\"\n", target, rest);
  MemKill(reinterpret_cast<void**>(&target));
  return true;
}

// Reads the fields after the mode into the record; false with ZQ_NO_MEMORY in *status when a
// text could not be kept, *unreadable when the target field could not be read whole.
bool ReadFieldsAfterMode(const char* p, EvpRecord* record, u32* status, bool* unreadable) {
  const char *end, *next;
  Field(p, &end, &next);
  record->flags = ReadDecimal(&p);
  if (!next) return true;

  p = next;
  Field(p, &end, &next);
  if (!ReadTargetField(p, end, record, status, unreadable)) return false;
  if (!next) return true;

  p = next;
  Field(p, &end, &next);
  if (!(record->selector = NewGroomedField(p, end, status))) return false;
  if (!next) return true;
  record->parameters = NewGroomedField(next, next + std::strlen(next), status);
  return record->parameters != nullptr;
}

// Reads the line into the record; false when it runs no step (no mode, mode 0) or when a text
// could not be kept (*status ZQ_NO_MEMORY). A line that would run but names no step or has an
// unreadable target is read whole and refused: *status kUnknownStepStatus or
// kUnreadableTargetStatus, with the reason in the record's report.
bool ReadLine(const char* line, EvpRecord* record, u32* status) {
  const char *end, *next;
  Field(line, &end, &next);
  if (!next) return false;  // nothing but a name
  char* name = NewGroomedField(line, end, status);
  if (!name) return false;
  record->stepId = EvpIdOfName(name);

  const char* p = next;
  Field(p, &end, &next);
  record->mode = ReadDecimal(&p);
  const bool unknown = record->mode != 0 && record->stepId == EVP_UNKNOWN;
  if (unknown) AppendReport(record, " Unknown step: %s\n", name);
  MemKill(reinterpret_cast<void**>(&name));
  if (record->mode == 0) return false;

  bool unreadable = false;
  if (next && !ReadFieldsAfterMode(next, record, status, &unreadable)) return false;
  if (unknown)
    *status = kUnknownStepStatus;
  else if (unreadable)
    *status = kUnreadableTargetStatus;
  return true;
}

}  // namespace

StatusCode ReadEvpLine(char* section, EvpRecord* record, bool* runs) {
  *runs = false;
  if (!section) return ZQ_OK;
  CutoffComments(section, "//");
  if (!*SkipBlanks(section)) return ZQ_OK;
  u32 status = ZQ_OK;
  *runs = ReadLine(section, record, &status);
  return status;
}

StatusCode ParseEvpLine(cZqData* node, char* section, EvpHost* host) {
  ScopedEvpRecord scoped;
  EvpRecord* record = &scoped.record;
  bool runs;
  StatusCode status = ReadEvpLine(section, record, &runs);
  if (runs) status = status ? ReportEvp(record, status, host) : RunEvp(node, record, host);
  return status;
}

StatusCode RunEvpScript(cZqData* data_set, const char* script, EvpHost* host) {
  if (!data_set) return ZQ_MISSING_INPUT;
  if (!script || !*script) script = data_set->Info().evaluation_script.Get();
  if (!script || !*script) return ZQ_MISSING_SCRIPT;
  const char* mark = std::strchr(script, '#');
  if (!mark) return ZQ_MISSING_SCRIPT;
  // The script may be the data set's own, which a step could replace: run from a copy.
  u32 status;
  struct Copy {
    char* text;
    ~Copy() { MemKill(reinterpret_cast<void**>(&text)); }
  } copy{NewTextCopyA(&status, script, std::strlen(script))};
  if (!copy.text) return status;
  char* section = copy.text + (mark - script);
  while (section && !status) {
    char* next = std::strchr(section + 1, '#');
    if (next) *next = 0;
    status = ParseEvpLine(data_set, section + 1, host);
    section = next;
  }
  return status;
}

}  // namespace quor
