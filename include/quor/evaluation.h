// Evaluation steps: the record of one parsed step of an evaluation script, the numbered step
// ids, the flag word, and the accessors with which steps and clients read a step's parameters.
//
// A script is 8-bit text; every "#" starts a section, which holds one step line
//   NAME, mode, flags, target, selector, parameter, parameter, ...
// and may end with comment lines ("//" cuts the rest of the section). A host runs a script with
// command ZQ_CMD_RUN_SCRIPT or a record it filled itself (start from EvpRecordInit) with
// ZQ_CMD_RUN_EVP; it receives the record back with the notifications ZQ_NOTE_STEP_REPORT (the
// step's report text in `report`) and ZQ_NOTE_RESULT_READY (a result is ready).
#ifndef QUOR_EVALUATION_H
#define QUOR_EVALUATION_H

#include <stddef.h>
#include <stdio.h>

#include "quor/string_lists.h"
#include "quor/types.h"

// The step ids. A name that matches no step leaves the id at EVP_UNKNOWN.
enum EvpId QUOR_U32_BASE {
  EVP_NONE = 0,
  EVP_WINDOW = 1,
  EVP_FUNCTION = 2,
  EVP_PHASOR = 3,
  EVP_QUANTIFY = 4,
  EVP_QARRAY = 5,
  EVP_FIT = 6,
  EVP_ILT = 7,
  EVP_FFCPROFILE = 8,
  EVP_CALIBPULSE = 9,
  EVP_DENOISING = 20,
  EVP_DERIVATIVE = 21,
  EVP_APODIZE = 22,
  EVP_NORMALIZE = 23,
  EVP_GROUPDELAY = 24,
  EVP_ZEROFILL = 25,
  EVP_FOURIER = 26,
  EVP_PHASING = 27,
  EVP_BASELINE = 28,
  EVP_DOSY = 29,
  EVP_EXPORT = 100,
  EVP_REPORT = 101,
};
#define EVP_UNKNOWN 0xFFFFFFFFu

// A zone or block index of all ones names every zone of the data set, or every block of its
// zone: the target of a step (EvpRecord.zoneIndex and .blockIndex, all ones after
// EvpRecordInit; a line's target without "z" or "b") and the zone of ZQ_CMD_SET_PARAMETER
// (ZqParameterRequest.zoneIndex, quor/app.h).
#define ZQ_EVERY ((u64)0xFFFFFFFFFFFFFFFFull)

// What GetEvpParameterAsQword answers for an item that is not given: missing, empty or
// negative. A step reads it as "use the default".
#define EVP_QWORD_NOT_GIVEN ((u64)0xFFFFFFFFFFFFFFFFull)

// The step names as lines spell them, in the order a name is looked up: a line's name selects
// the first row whose name begins it (so "Windows" selects WINDOW), and no name is the
// beginning of another, so at most one row matches. The table ends with a row of id 0. The
// library's step table (evaluation/steps/step_table.cpp) has a row for every named step, and
// its build fails while a step has a name without a row, a row without a name, or an id twice.
QUOR_TABLE NamedIdA kEvpStepNames[] = {
    {EVP_FUNCTION, "FUNCTION"},
    {EVP_WINDOW, "WINDOW"},
    {EVP_PHASOR, "PHASOR"},
    {EVP_QUANTIFY, "QUANTIFY"},
    {EVP_QARRAY, "QARRAY"},
    {EVP_FIT, "FIT"},
    {EVP_ILT, "ILT"},
    {EVP_FFCPROFILE, "FFCPROFILE"},
    {EVP_DENOISING, "DENOISING"},
    {EVP_APODIZE, "APODIZE"},
    {EVP_NORMALIZE, "NORMALIZE"},
    {EVP_GROUPDELAY, "GROUPDELAY"},
    {EVP_ZEROFILL, "ZEROFILL"},
    {EVP_FOURIER, "FOURIER"},
    {EVP_PHASING, "PHASING"},
    {EVP_BASELINE, "BASELINE"},
    {EVP_DOSY, "DOSY"},
    {EVP_DERIVATIVE, "DERIVATIVE"},
    {EVP_CALIBPULSE, "CALIBPULSE"},
    {EVP_EXPORT, "EXPORT"},
    {EVP_REPORT, "REPORT"},
    {0, NULL},
};
static inline const NamedIdA* EvpStepNames(void) { return kEvpStepNames; }

// EvpFlags: the bits of EvpRecord.flags.
#define EVP_ON_CHILDREN 0x1u          // run on each child of the target node
#define EVP_REF_FIRST 0x2u            // with EVP_ON_CHILDREN: the first child is the reference
#define EVP_REF_LAST 0x4u             // ... the last child (EVP_REF_FIRST wins)
#define EVP_REF_STRONGEST 0x8u        // ... the child of largest squared modulus (the others win)
#define EVP_OVERWRITE_WINDOW 0x20u    // QUANTIFY, QARRAY: the window takes the quantified values
#define EVP_NO_SECOND_VALUE 0x100u    // QUANTIFY, QARRAY: no imaginary value
#define EVP_MAGNITUDE 0x200u          // QUANTIFY, QARRAY: quantify the magnitude
#define EVP_POWER 0x400u              // QUANTIFY, QARRAY: quantify the power
#define EVP_SECOND_FROM_ALL 0x800u    // QUANTIFY, QARRAY: second value over the whole first channel
#define EVP_RESULT_READY 0x80000000u  // set by a step that produced a result
#define EVP_STOPPED 0x40000000u       // set by a step whose fit the host stopped early

// One step. Texts marked owned are malloc'd and belong to the record (the script runner
// releases them after the step); pointers marked caller's are never released by the library.
typedef struct EvpRecord {
  u64 stepId;         // EvpId; all ones after EvpRecordInit
  u32 flags;          // EvpFlags; directly after the first 8 bytes (TestEvpFlags reads it)
  u32 reserved;       // 0
  u64 mode;           // 0 switches the step off
  u64 targetLevel;    // height of the target nodes: 0 block, 1 zone, 2 data set
  u64 zoneIndex;      // ZQ_EVERY: every zone
  u64 blockIndex;     // ZQ_EVERY: every block
  u64 resultNode;     // 1: the target's linked result node instead of the target
  char* selector;     // owned, upper case
  char* parameters;   // owned, upper case, comma-separated items
  void* fitOptions;   // caller's
  real* inputMatrix;  // caller's: QARRAY mode 6 (rows of points, row 0 the x values)
  char* report;       // owned: the step's own report lines
  u64 firstPoint;     // working fields of the steps, written by a prepare pass
  u64 lastPoint;
  real phase0;
  real phase1;
  real scale;  // 1.0 after EvpRecordInit
  u64 coefficientCount;
  real* coefficients;  // owned
  real quantity;       // QUANTIFY: the last first value
  real decay;
  real* results;  // caller's: FIT
} EvpRecord;

QUOR_BEGIN_C
// Fills the record with its starting values and returns it (null for null).
QUOR_API EvpRecord* EvpRecordInit(EvpRecord* record);

// Parameter item index (from 0) of the record's comma-separated parameter text; the text after
// the last comma is one more, possibly empty, item.
// A new copy of the item (release it with MemKill); null when there is no such item.
QUOR_API char* NewGetEvpParameterAsString(const EvpRecord* record, u64 index);
// The trimmed item as a real; the undefined real when missing, empty or not a number.
QUOR_API real GetEvpParameterAsReal(const EvpRecord* record, u64 index);
// The item rounded to an unsigned integer; EVP_QWORD_NOT_GIVEN when missing, empty or negative,
// 0 when it is not a number.
QUOR_API u64 GetEvpParameterAsQword(const EvpRecord* record, u64 index);
// The item rounded to a signed integer; 0x8000000000000000 when missing or empty, 0 when it is
// not a number.
QUOR_API i64 GetEvpParameterAsQlong(const EvpRecord* record, u64 index);
// The item as a hexadecimal address (as "%p" writes it); 0 when missing or unreadable.
QUOR_API void* GetEvpParameterAsPointer(const EvpRecord* record, u64 index);
// Items 0 and 1 as the first and last point of a window over a row of count points: a missing
// first is 0, a missing last the last point, either beyond the row the last point, and the two
// are swapped when first > last. Returns the window's length, 0 for count 0 (both then 0).
QUOR_API u64 GetEvpIpointEpoint(const EvpRecord* record, u64* first, u64* last, u64 count);
// ORs mask into the flags.
QUOR_API void SetEvpFlags(EvpRecord* record, u32 mask);
// Clears the bits of mask; returns the flags left.
QUOR_API u32 ClearEvpFlags(EvpRecord* record, u32 mask);
QUOR_END_C

// EvpLineLayout: the bits of EvpLineToBuffer's layout, for what differs between the lines hosts
// write; the parser reads a line alike with or without them.
#define EVP_LINE_CRLF 0x1u              // the line ends with CR LF
#define EVP_LINE_TIGHT_PARAMETERS 0x2u  // no blank between the selector's comma and the parameters
#define EVP_LINE_NO_TARGET 0x4u         // the target field is left empty (it reads as level 0)

// Appends text to the line of length *length in buffer, as far as capacity bytes hold it with
// the terminating zero; *length counts the whole text. For EvpLineToBuffer.
static inline void EvpLineAppendText(char* buffer, u64 capacity, u64* length, const char* text) {
  for (; *text; ++text, ++*length)
    if (*length + 1 < capacity) buffer[*length] = *text;
}

// Appends the decimal digits of value, likewise.
static inline void EvpLineAppendNumber(char* buffer, u64 capacity, u64* length, u64 value) {
  char digits[24];
  snprintf(digits, sizeof digits, "%llu", (unsigned long long)value);
  EvpLineAppendText(buffer, capacity, length, digits);
}

// Appends the target field of record: the level, then "z" and the zone index unless it is
// ZQ_EVERY, "b" and the block index unless it is ZQ_EVERY, and "e" for the result node ("1z3",
// "0z0b5", "2e").
static inline void EvpLineAppendTarget(char* buffer, u64 capacity, u64* length,
                                       const EvpRecord* record) {
  EvpLineAppendNumber(buffer, capacity, length, record->targetLevel);
  if (record->zoneIndex != ZQ_EVERY) {
    EvpLineAppendText(buffer, capacity, length, "z");
    EvpLineAppendNumber(buffer, capacity, length, record->zoneIndex);
  }
  if (record->blockIndex != ZQ_EVERY) {
    EvpLineAppendText(buffer, capacity, length, "b");
    EvpLineAppendNumber(buffer, capacity, length, record->blockIndex);
  }
  if (record->resultNode) EvpLineAppendText(buffer, capacity, length, "e");
}

// The name of the step id, null for an id without one.
static inline const char* EvpStepName(u64 id) {
  const NamedIdA* row = EvpStepNames();
  while (row->id != 0 && row->id != id) ++row;
  return row->name;
}

// Writes the step line of record, the line the script parser reads back into its fields:
//   "#NAME, mode, flags, target, selector, parameters"
// with the step's name from EvpStepNames; the mode and flags in decimal (the parser reads the
// flags in decimal); the target as EvpLineAppendTarget writes it. The selector and the parameters
// are written as given (the parser grooms and upper-cases them): without either the line ends after
// the target, without parameters after the selector (a null selector is written empty). layout: the
// EvpLineLayout bits. Like snprintf, it writes at most capacity bytes of buffer, the terminating
// zero included, and answers the length of the whole line: the line was cut when the answer is
// capacity or more. A null record or an id without a name writes an empty text and answers 0.
static inline u64 EvpLineToBuffer(const EvpRecord* record, u32 layout, char* buffer, u64 capacity) {
  const char* name = record ? EvpStepName(record->stepId) : NULL;
  u64 length = 0;
  if (name) {
    EvpLineAppendText(buffer, capacity, &length, "#");
    EvpLineAppendText(buffer, capacity, &length, name);
    EvpLineAppendText(buffer, capacity, &length, ", ");
    EvpLineAppendNumber(buffer, capacity, &length, record->mode);
    EvpLineAppendText(buffer, capacity, &length, ", ");
    EvpLineAppendNumber(buffer, capacity, &length, record->flags);
    EvpLineAppendText(buffer, capacity, &length, ", ");
    if (!(layout & EVP_LINE_NO_TARGET)) EvpLineAppendTarget(buffer, capacity, &length, record);
    if (record->selector || record->parameters) {
      EvpLineAppendText(buffer, capacity, &length, ", ");
      EvpLineAppendText(buffer, capacity, &length, record->selector ? record->selector : "");
    }
    if (record->parameters) {
      EvpLineAppendText(buffer, capacity, &length,
                        (layout & EVP_LINE_TIGHT_PARAMETERS) ? "," : ", ");
      EvpLineAppendText(buffer, capacity, &length, record->parameters);
    }
    if (layout & EVP_LINE_CRLF) EvpLineAppendText(buffer, capacity, &length, "\r\n");
  }
  if (capacity > 0) buffer[length < capacity ? length : capacity - 1] = '\0';
  return length;
}

#define QUOR_EVP_LAYOUT(field, offset) \
  static_assert(offsetof(EvpRecord, field) == (offset), "EvpRecord." #field " at " #offset)
QUOR_EVP_LAYOUT(stepId, 0);
QUOR_EVP_LAYOUT(flags, 8);
QUOR_EVP_LAYOUT(mode, 16);
QUOR_EVP_LAYOUT(targetLevel, 24);
QUOR_EVP_LAYOUT(zoneIndex, 32);
QUOR_EVP_LAYOUT(blockIndex, 40);
QUOR_EVP_LAYOUT(resultNode, 48);
QUOR_EVP_LAYOUT(selector, 56);
QUOR_EVP_LAYOUT(parameters, 64);
QUOR_EVP_LAYOUT(fitOptions, 72);
QUOR_EVP_LAYOUT(inputMatrix, 80);
QUOR_EVP_LAYOUT(report, 88);
QUOR_EVP_LAYOUT(firstPoint, 96);
QUOR_EVP_LAYOUT(lastPoint, 104);
QUOR_EVP_LAYOUT(phase0, 112);
QUOR_EVP_LAYOUT(phase1, 120);
QUOR_EVP_LAYOUT(scale, 128);
QUOR_EVP_LAYOUT(coefficientCount, 136);
QUOR_EVP_LAYOUT(coefficients, 144);
QUOR_EVP_LAYOUT(quantity, 152);
QUOR_EVP_LAYOUT(decay, 160);
QUOR_EVP_LAYOUT(results, 168);
static_assert(sizeof(EvpRecord) == 176, "EvpRecord is 176 bytes");

#endif
