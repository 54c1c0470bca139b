// Internal side of the step record: the lookups in the step names' table (quor/evaluation.h),
// the report text a step appends to, and the release of what a record owns.
#ifndef QUOR_EVALUATION_SCRIPT_EVP_RECORD_H
#define QUOR_EVALUATION_SCRIPT_EVP_RECORD_H

#include "quor/evaluation.h"
#include "quor/status.h"

namespace quor {

// The id of the first step whose name begins text (already groomed and upper case);
// EVP_UNKNOWN when none does.
u64 EvpIdOfName(const char* text);

// Appends the formatted text to the record's report; ZQ_NO_MEMORY (report unchanged) when
// memory runs out.
StatusCode AppendReport(EvpRecord* record, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Appends the first length characters of text to the record's report, likewise.
StatusCode AppendReportText(EvpRecord* record, const char* text, u64 length);

// Puts head before the record's report and tail after it, in place (the report may be null);
// ZQ_NO_MEMORY (report unchanged) when memory runs out.
StatusCode WrapReport(EvpRecord* record, const char* head, const char* tail);

// While one is alive for a record, the record's report grows by doubling its room and keeps
// its length here, so that a step writing many lines over many nodes appends in constant
// amortised time instead of copying the whole report per line. Runs nest (a step may run
// another record's step); a report text replaced behind AppendReport's back is measured again.
class ReportRun {
 public:
  explicit ReportRun(EvpRecord* record);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // The run of record among the runs alive on this thread, null when there is none.
  static ReportRun* Of(const EvpRecord* record);
  StatusCode Append(const char* text, u64 length);
  // Drops what the run knows of the text (it was changed or released in another way): the next
  // append measures it again.
  void Forget() { text_ = nullptr; }

 private:
  EvpRecord* record_;
  char* text_ = nullptr;  // the report as this run last left it
  u64 length_ = 0;
  u64 capacity_ = 0;  // bytes allocated for text_, its terminator included
  ReportRun* outer_;
};

// True while the record has no report text: the steps write their "once" lines only then, so
// that with several target nodes the first node's lines stand alone.
inline bool ReportEmpty(const EvpRecord* record) { return !record->report || !*record->report; }

// Releases the selector, parameter and report texts and the coefficients (count 0).
void ReleaseEvpTexts(EvpRecord* record);

// A record whose texts are released when it goes out of scope, also when a step's write into
// shared data runs out of memory and throws.
struct ScopedEvpRecord {
  EvpRecord record;
  ScopedEvpRecord() { EvpRecordInit(&record); }
  ~ScopedEvpRecord() { ReleaseEvpTexts(&record); }
  ScopedEvpRecord(const ScopedEvpRecord&) = delete;
  ScopedEvpRecord& operator=(const ScopedEvpRecord&) = delete;
};

}  // namespace quor

#endif
