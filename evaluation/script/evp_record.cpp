// The step record: its starting values, the lookups of the step names (their table is in
// quor/evaluation.h), the parameter readers and the flag accessors.
#include "evaluation/script/evp_record.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "evaluation/script/script_work.h"
#include "quor/memory.h"
#include "quor/number_read.h"
#include "quor/printf.h"
#include "quor/reals.h"
#include "quor/string_lists.h"
#include "quor/strings.h"
#include "runtime/core/memory.h"
#include "runtime/core/text_alloc.h"
#include "runtime/text/string_groom.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
thread_local u64 g_report_bytes = 0;
#endif

namespace {

// Item index of the parameter text: its start and length; false when there is no such item.
bool FindItem(const EvpRecord* record, u64 index, const char** start, u64* length) {
  if (!record || !record->parameters) return false;
  const char* item = record->parameters;
  for (u64 i = 0; i < index; ++i) {
    item = std::strchr(item, ',');
    if (!item) return false;
    ++item;
  }
  const char* end = std::strchr(item, ',');
  *start = item;
  *length = end ? static_cast<u64>(end - item) : std::strlen(item);
  return true;
}

// The item trimmed into a new text, null when missing; *status ZQ_NO_MEMORY when the copy
// failed.
char* NewTrimmedItem(const EvpRecord* record, u64 index, u32* status) {
  *status = ZQ_OK;
  const char* start;
  u64 length;
  if (!FindItem(record, index, &start, &length)) return nullptr;
  char* item = NewTextCopyA(status, start, length);
  if (item) Groom(item, 0);
  return item;
}

enum class ItemKind { kMissing, kEmpty, kNotANumber, kNumber };

// Reads the item as a real; what was there goes to the answer.
ItemKind ReadItem(const EvpRecord* record, u64 index, real* value) {
  *value = ___NAN;
  u32 status;
  char* item = NewTrimmedItem(record, index, &status);
  if (!item) return ItemKind::kMissing;  // a failed copy reads as missing
  ItemKind kind = ItemKind::kEmpty;
  if (*item) {
    *value = StringToRealA(item, nullptr, nullptr, 10);
    kind = std::isnan(*value) ? ItemKind::kNotANumber : ItemKind::kNumber;
  }
  MemKill(reinterpret_cast<void**>(&item));
  return kind;
}

// Reads the item for an integer reader: false with *result set when it holds no number (absent
// for a missing or empty item, 0 for one that is not a number), else true with *value.
template <class T>
bool IntegerItem(const EvpRecord* record, u64 index, T absent, T* result, real* value) {
  switch (ReadItem(record, index, value)) {
    case ItemKind::kMissing:
    case ItemKind::kEmpty:
      *result = absent;
      return false;
    case ItemKind::kNotANumber:
      *result = 0;
      return false;
    case ItemKind::kNumber:
      break;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The innermost report run of this thread; each run links the one it was started inside.
thread_local ReportRun* g_innermost_run = nullptr;

// The room a report starts with, enough for the lines most steps write.
constexpr u64 kFirstReportRoom = 256;

// The room for a text of needed bytes that now has capacity: twice as much, at least the first
// room, at least what is needed.
u64 GrownRoom(u64 capacity, u64 needed) {
  u64 room;
  if (!CheckedMul(capacity, 2, &room)) room = needed;
  if (room < kFirstReportRoom) room = kFirstReportRoom;
  return room < needed ? needed : room;
}

// Appends length characters of piece to *text, which holds *used characters in *capacity bytes,
// doubling the room when it is too small. The text is unchanged when memory runs out.
StatusCode GrowText(char** text, u64* used, u64* capacity, const char* piece, u64 length) {
  u64 needed;
  if (!CheckedAdd(*used, length, &needed) || !CheckedAdd(needed, 1, &needed)) return ZQ_NO_MEMORY;
  if (needed > *capacity) {
    u64 room = GrownRoom(*capacity, needed);
    u32 status;
    void* grown = ReallocItems(&status, *text, room, 1);
    if (status != ZQ_OK && room > needed) {
      room = needed;  // the doubled room may be refused where the text itself fits
      grown = ReallocItems(&status, *text, room, 1);
    }
    if (status != ZQ_OK) return status;
    QUOR_ADD_WORK(g_report_bytes, *used);  // what a move of the block copies
    *text = static_cast<char*>(grown);
    *capacity = room;
  }
  QUOR_ADD_WORK(g_report_bytes, length);
  std::memcpy(*text + *used, piece, length);
  *used += length;
  (*text)[*used] = '\0';
  return ZQ_OK;
}

}  // namespace

u64 EvpIdOfName(const char* text) {
  if (!text) return EVP_UNKNOWN;
  return NamedId_GetIdA(EvpStepNames(), text);
}

ReportRun::ReportRun(EvpRecord* record) : record_(record), outer_(g_innermost_run) {
  g_innermost_run = this;
}

ReportRun::~ReportRun() { g_innermost_run = outer_; }

ReportRun* ReportRun::Of(const EvpRecord* record) {
  for (ReportRun* run = g_innermost_run; run; run = run->outer_)
    if (run->record_ == record) return run;
  return nullptr;
}

StatusCode ReportRun::Append(const char* text, u64 length) {
  char* report = record_->report;
  if (!report || report != text_) {
    // A report this run has not grown: measured once, then kept.
    text_ = report;
    length_ = report ? std::strlen(report) : 0;
    QUOR_ADD_WORK(g_report_bytes, length_);
    capacity_ = report ? length_ + 1 : 0;
  }
  const StatusCode status = GrowText(&text_, &length_, &capacity_, text, length);
  record_->report = text_;
  return status;
}

StatusCode AppendReportText(EvpRecord* record, const char* text, u64 length) {
  if (ReportRun* run = ReportRun::Of(record)) return run->Append(text, length);
  ReportRun alone(record);
  return alone.Append(text, length);
}

StatusCode WrapReport(EvpRecord* record, const char* head, const char* tail) {
  if (ReportRun* run = ReportRun::Of(record)) run->Forget();
  const u64 length = record->report ? std::strlen(record->report) : 0;
  const u64 head_length = std::strlen(head), tail_length = std::strlen(tail);
  u64 size;
  if (!CheckedAdd(length, head_length, &size) || !CheckedAdd(size, tail_length + 1, &size))
    return ZQ_NO_MEMORY;
  u32 status;
  auto* text = static_cast<char*>(ReallocItems(&status, record->report, size, 1));
  if (status != ZQ_OK) return status;
  QUOR_ADD_WORK(g_report_bytes, size);
  std::memmove(text + head_length, text, length);
  std::memcpy(text, head, head_length);
  std::memcpy(text + head_length + length, tail, tail_length + 1);
  record->report = text;
  return ZQ_OK;
}

StatusCode AppendReport(EvpRecord* record, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* piece = NewSprintfVaA(format, args);
  va_end(args);
  if (!piece) return ZQ_NO_MEMORY;  // every format the steps use produces text
  const StatusCode status = AppendReportText(record, piece, std::strlen(piece));
  MemKill(reinterpret_cast<void**>(&piece));
  return status;
}

void ReleaseEvpTexts(EvpRecord* record) {
  if (ReportRun* run = ReportRun::Of(record)) run->Forget();
  MemKill(reinterpret_cast<void**>(&record->selector));
  MemKill(reinterpret_cast<void**>(&record->parameters));
  MemKill(reinterpret_cast<void**>(&record->report));
  MemKill(reinterpret_cast<void**>(&record->coefficients));
  record->coefficientCount = 0;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API EvpRecord* EvpRecordInit(EvpRecord* record) {
  if (!record) return nullptr;
  std::memset(record, 0, sizeof *record);
  record->stepId = kAllOnes;
  record->zoneIndex = ZQ_EVERY;
  record->blockIndex = ZQ_EVERY;
  record->scale = 1.0;
  return record;
}

extern "C" QUOR_API char* NewGetEvpParameterAsString(const EvpRecord* record, u64 index) {
  const char* start;
  u64 length;
  if (!FindItem(record, index, &start, &length)) return nullptr;
  u32 status;
  return NewTextCopyA(&status, start, length);
}

extern "C" QUOR_API real GetEvpParameterAsReal(const EvpRecord* record, u64 index) {
  real value;
  return ReadItem(record, index, &value) == ItemKind::kNumber ? value : ___NAN;
}

extern "C" QUOR_API u64 GetEvpParameterAsQword(const EvpRecord* record, u64 index) {
  u64 result;
  real value;
  if (!IntegerItem(record, index, EVP_QWORD_NOT_GIVEN, &result, &value)) return result;
  return value < 0 ? EVP_QWORD_NOT_GIVEN : uRealRoundToQword(value, nullptr);
}

extern "C" QUOR_API i64 GetEvpParameterAsQlong(const EvpRecord* record, u64 index) {
  i64 result;
  real value;
  if (!IntegerItem(record, index, INT64_MIN, &result, &value)) return result;
  return iRealRoundToQlong(value, nullptr);
}

extern "C" QUOR_API void* GetEvpParameterAsPointer(const EvpRecord* record, u64 index) {
  u32 status;
  char* item = NewTrimmedItem(record, index, &status);
  if (!item) return nullptr;
  const char* p = item;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  u64 address = 0;
  u32 digits = 0;
  for (; HexDigit(*p) >= 0; ++p, ++digits) address = address << 4 | static_cast<u64>(HexDigit(*p));
  const bool readable = digits > 0 && digits <= 16 && *p == 0;
  MemKill(reinterpret_cast<void**>(&item));
  return readable ? reinterpret_cast<void*>(static_cast<uintptr_t>(address)) : nullptr;
}

extern "C" QUOR_API u64 GetEvpIpointEpoint(const EvpRecord* record, u64* first, u64* last,
                                           u64 count) {
  u64 f = 0, l = 0;
  if (count > 0) {
    f = GetEvpParameterAsQword(record, 0);
    l = GetEvpParameterAsQword(record, 1);
    if (f == EVP_QWORD_NOT_GIVEN) f = 0;
    if (f >= count) f = count - 1;
    if (l >= count) l = count - 1;  // not given included
    if (f > l) {
      const u64 t = f;
      f = l;
      l = t;
    }
  }
  if (first) *first = f;
  if (last) *last = l;
  return count > 0 ? l - f + 1 : 0;
}

extern "C" QUOR_API void SetEvpFlags(EvpRecord* record, u32 mask) {
  if (record) record->flags |= mask;
}

extern "C" QUOR_API u32 ClearEvpFlags(EvpRecord* record, u32 mask) {
  if (!record) return 0;
  record->flags &= ~mask;
  return record->flags;
}
