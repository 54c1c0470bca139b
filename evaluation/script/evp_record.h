// Internal side of the step record: the table of step names, the report text a step appends
// to, and the release of what a record owns.
#ifndef QUOR_EVALUATION_SCRIPT_EVP_RECORD_H
#define QUOR_EVALUATION_SCRIPT_EVP_RECORD_H

#include "quor/evaluation.h"
#include "quor/status.h"

namespace quor {

// The id of the first step whose name begins text (already groomed and upper case);
// EVP_UNKNOWN when none does.
u64 EvpIdOfName(const char* text);
// The step's name ("WINDOW" ...), null for an id without one.
const char* EvpName(u64 id);

// Appends the formatted text to the record's report; ZQ_NO_MEMORY (report unchanged) when
// memory runs out.
StatusCode AppendReport(EvpRecord* record, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// True while the record has no report text: the steps write their "once" lines only then, so
// that with several target nodes the first node's lines stand alone.
inline bool ReportEmpty(const EvpRecord* record) { return !record->report || !*record->report; }

// Releases the selector, parameter and report texts and the coefficients (count 0).
void ReleaseEvpTexts(EvpRecord* record);

}  // namespace quor

#endif
