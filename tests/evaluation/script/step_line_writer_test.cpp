// Step lines written from records (EvpLineToBuffer, quor/evaluation.h): the text of each form
// the hosts write, the parser reading every line back into the record it came from, and the
// bounds of the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "quor/evaluation.h"
#include "support/codes_without_rows.h"

namespace evaluation_script_step_line_writer_test {

// Turns step records into script lines and checks them in both directions. One table drives two
// tests: the first compares each written line with its expected text, the second hands the same
// line to the parser and compares the record it reads with the one it came from. A case must
// therefore be something the parser can restore: a non-zero mode, since a line switched off is not
// read past its mode, and an upper-case selector, since the parser raises letters. The remaining
// tests cover records without a step name, short buffers and the table of step names.
constexpr u64 kAll = ~0ull;

// One record and the line it becomes. kAll in zone or block leaves that part out of the target:
// level 2 with neither gives 2, while level 0, zone 2, block 1 and a result node give 0z2b1e.
struct LineCase {
  const char* what;
  u64 id;
  u64 mode;
  u32 flags;
  u64 level, zone, block, resultNode;
  // Null and empty differ: with both texts null the line ends at the target, while an empty
  // selector holds its place between two commas so that parameters can follow.
  const char* selector;  // null: none
  const char* parameters;
  // EVP_LINE_ bits: CRLF ends the line with a carriage return and line feed, TIGHT_PARAMETERS
  // drops the space before the parameters and NO_TARGET leaves the target field empty. With 0 the
  // line gets no line end.
  u32 layout;
  const char* line;
};

EvpRecord RecordOf(const LineCase& c) {
  EvpRecord r;
  EvpRecordInit(&r);
  r.stepId = c.id;
  r.mode = c.mode;
  r.flags = c.flags;
  r.targetLevel = c.level;
  r.zoneIndex = c.zone;
  r.blockIndex = c.block;
  r.resultNode = c.resultNode;
  // The record borrows the table's string literals, and the casts only fit them to the field type.
  // Such a record must not be given to ReleaseEvpTexts, and its texts must not be written to.
  r.selector = const_cast<char*>(c.selector);
  r.parameters = const_cast<char*>(c.parameters);
  return r;
}

// A record of the step on zone 3, switched on (mode 1).
EvpRecord OnZone3(u64 id) {
  EvpRecord r;
  // Selector and parameters stay null and the level 0 from here on, so the target is written as
  // 0z3 and the line ends there unless a test sets more.
  EvpRecordInit(&r);
  r.stepId = id;
  r.mode = 1;
  r.zoneIndex = 3;
  return r;
}

std::string Written(const EvpRecord& r, u32 layout) {
  // The fill holds no zero byte, so the terminator that strlen finds must come from the writer. As
  // the writer returns the length of the whole line, comparing the two also catches a line cut at
  // 256 bytes.
  std::vector<char> buffer(256, 'x');
  const u64 n = EvpLineToBuffer(&r, layout, buffer.data(), buffer.size());
  EXPECT_EQ(n, std::strlen(buffer.data()));
  return buffer.data();
}

// The forms the desktop program writes, byte for byte, and the others the syntax allows.
const LineCase kLines[] = {
    {"zone target, parameters", EVP_WINDOW, 1, 0, 0, 3, kAll, 0, "", "1, -1", EVP_LINE_CRLF,
     "#WINDOW, 1, 0, 0z3, , 1, -1\r\n"},
    {"an empty first parameter", EVP_WINDOW, 1, 0, 0, 3, kAll, 0, "", ", -1", EVP_LINE_CRLF,
     "#WINDOW, 1, 0, 0z3, , , -1\r\n"},
    {"flags in decimal", EVP_NORMALIZE, 1, EVP_ON_CHILDREN | EVP_REF_STRONGEST, 1, 3, kAll, 0, "",
     "2.5", EVP_LINE_CRLF, "#NORMALIZE, 1, 9, 1z3, , 2.5\r\n"},
    {"a flag beyond one digit", EVP_QARRAY, 4, EVP_MAGNITUDE, 1, 3, kAll, 0, "", "0, -1",
     EVP_LINE_CRLF, "#QARRAY, 4, 512, 1z3, , 0, -1\r\n"},
    {"result node of a zone", EVP_DENOISING, 1, 0, 0, 3, kAll, 1, "", "0, -1, 17, 3", EVP_LINE_CRLF,
     "#DENOISING, 1, 0, 0z3e, , 0, -1, 17, 3\r\n"},
    {"zone and block", EVP_FIT, 3, 0, 0, 2, 1, 0, "", "0, -1, 2", EVP_LINE_CRLF,
     "#FIT, 3, 0, 0z2b1, , 0, -1, 2\r\n"},
    {"no selector: the line ends at the target", EVP_GROUPDELAY, 1, 0, 0, 3, kAll, 0, nullptr,
     nullptr, 0, "#GROUPDELAY, 1, 0, 0z3"},
    {"tight parameters", EVP_FOURIER, 1, 0, 0, 3, kAll, 0, "", "1",
     EVP_LINE_CRLF | EVP_LINE_TIGHT_PARAMETERS, "#FOURIER, 1, 0, 0z3, ,1\r\n"},
    {"block of a zone's result", EVP_REPORT, 1, 0, 0, 2, 1, 1, nullptr, nullptr, 0,
     "#REPORT, 1, 0, 0z2b1e"},
    {"level only", EVP_REPORT, 1, 0, 2, kAll, kAll, 0, nullptr, nullptr, 0, "#REPORT, 1, 0, 2"},
    {"level and result node", EVP_REPORT, 1, 0, 2, kAll, kAll, 1, nullptr, nullptr, 0,
     "#REPORT, 1, 0, 2e"},
    {"an empty target", EVP_REPORT, 1, 0, 0, kAll, kAll, 0, nullptr, nullptr, EVP_LINE_NO_TARGET,
     "#REPORT, 1, 0, "},
    {"block of every zone", EVP_WINDOW, 1, 0, 0, kAll, 5, 0, "", "3", EVP_LINE_CRLF,
     "#WINDOW, 1, 0, 0b5, , 3\r\n"},
    {"data set level, items appended", EVP_FFCPROFILE, 2, 0, 2, kAll, kAll, 0, "", "-1,0,2", 0,
     "#FFCPROFILE, 2, 0, 2, , -1,0,2"},
    {"a selector", EVP_WINDOW, 1, 0, 1, 2, kAll, 1, "SEL", "3", 0, "#WINDOW, 1, 0, 1z2e, SEL, 3"},
    {"a selector and no parameters", EVP_PHASOR, 2, 1, 1, 0, kAll, 0, "-FFC", nullptr,
     EVP_LINE_CRLF, "#PHASOR, 2, 1, 1z0, -FFC\r\n"},
    {"the largest numbers the parser reads", EVP_CALIBPULSE, 0xFFFFFFFFull, 0xFFFFFFFFu,
     0xFFFFFFFFull, 0xFFFFFFFEull, 0xFFFFFFFEull, 0, "", "0, 4294967295", EVP_LINE_CRLF,
     "#CALIBPULSE, 4294967295, 4294967295, 4294967295z4294967294b4294967294, , 0, "
     "4294967295\r\n"},
    {"export", EVP_EXPORT, 1, 0, 0, kAll, kAll, 0, "", "STELAR", 0, "#EXPORT, 1, 0, 0, , STELAR"},
};

TEST(StepLineWriter, RecordsBecomeTheLinesHostsWrite) {
  for (const LineCase& c : kLines) {
    const EvpRecord r = RecordOf(c);
    EXPECT_EQ(Written(r, c.layout), c.line) << c.what;
  }
}

TEST(StepLineWriter, TheParserReadsEveryLineBackIntoItsRecord) {
  for (const LineCase& c : kLines) {
    const EvpRecord written = RecordOf(c);
    std::string line = Written(written, c.layout);
    ASSERT_EQ(line[0], '#') << c.what;
    EvpRecord read;
    EvpRecordInit(&read);
    bool runs = false;
    // The parser takes a section, which begins after the #, hence the second character.
    EXPECT_EQ(quor::ReadEvpLine(&line[1], &read, &runs), ZQ_OK) << c.what;
    EXPECT_TRUE(runs) << c.what;
    EXPECT_EQ(read.stepId, written.stepId) << c.what;
    EXPECT_EQ(read.mode, written.mode) << c.what;
    EXPECT_EQ(read.flags, written.flags) << c.what;
    EXPECT_EQ(read.targetLevel, written.targetLevel) << c.what;
    EXPECT_EQ(read.zoneIndex, written.zoneIndex) << c.what;
    EXPECT_EQ(read.blockIndex, written.blockIndex) << c.what;
    EXPECT_EQ(read.resultNode, written.resultNode) << c.what;
    for (const auto& text : {std::make_pair(read.selector, written.selector),
                             std::make_pair(read.parameters, written.parameters)}) {
      // Nullness is compared first: an empty selector must come back empty and an absent one
      // absent. It also keeps the string comparison to cases where both texts exist.
      ASSERT_EQ(text.first == nullptr, text.second == nullptr) << c.what;
      if (text.first) {
        EXPECT_STREQ(text.first, text.second) << c.what;
      }
    }
    // Unlike the borrowed texts in written, these belong to the record that ReadEvpLine filled, so
    // each pass releases its own.
    quor::ReleaseEvpTexts(&read);
  }
}

TEST(StepLineWriter, ParametersWithoutASelectorKeepAnEmptySelectorField) {
  EvpRecord r = OnZone3(EVP_ZEROFILL);
  // The selector is still null here. Without the empty field before the parameters, the parser
  // would take the first of them, 0, for the selector.
  r.parameters = const_cast<char*>("0, 4096");
  EXPECT_EQ(Written(r, EVP_LINE_CRLF), "#ZEROFILL, 1, 0, 0z3, , 0, 4096\r\n");
}

TEST(StepLineWriter, NothingIsWrittenForARecordWithoutAStepName) {
  EvpRecord r = OnZone3(EVP_UNKNOWN);
  // The last id differs from a valid one only above 32 bits: cut to 32 bits it would be 1, the id
  // of WINDOW. All bits set is the id a freshly initialised record carries.
  for (const u64 id :
       {u64{EVP_UNKNOWN}, kAll, u64{EVP_NONE}, quor_test::kStepIdWithoutRow, u64{0x100000001ull}}) {
    r.stepId = id;
    // The old contents make it visible that the writer empties the buffer even when it returns 0.
    char buffer[16] = "unchanged";
    EXPECT_EQ(EvpLineToBuffer(&r, EVP_LINE_CRLF, buffer, sizeof buffer), 0u) << id;
    EXPECT_STREQ(buffer, "") << id;
  }
  char buffer[16] = "unchanged";
  EXPECT_EQ(EvpLineToBuffer(nullptr, 0, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST(StepLineWriter, AShortBufferHoldsTheLineCutAndTheAnswerIsTheWholeLength) {
  const EvpRecord r = OnZone3(EVP_GROUPDELAY);
  const std::string line = "#GROUPDELAY, 1, 0, 0z3";
  // A null buffer with capacity 0 only asks for the length. A caller sizing its buffer from the
  // answer must add one byte for the terminator.
  EXPECT_EQ(EvpLineToBuffer(&r, 0, nullptr, 0), line.size());
  // The line has 22 characters. Capacity 1 leaves room for the terminator alone, 5 gives #GRO, 22
  // still loses the final 3, and 23 is the first that holds the line whole.
  for (const size_t capacity : {size_t{1}, size_t{5}, line.size(), line.size() + 1}) {
    // The buffer is four bytes larger than the writer is told, so a small overrun lands in owned
    // memory where the marks reveal it.
    std::vector<char> buffer(capacity + 4, '?');
    EXPECT_EQ(EvpLineToBuffer(&r, 0, buffer.data(), capacity), line.size()) << capacity;
    EXPECT_EQ(std::string(buffer.data()), line.substr(0, capacity - 1)) << capacity;
    // Nothing beyond the capacity is touched.
    EXPECT_EQ(std::string(buffer.begin() + static_cast<long>(capacity), buffer.end()), "????")
        << capacity;
  }
}

TEST(StepLineWriter, EveryStepNameLooksUpItsOwnIdAndBeginsNoOther) {
  // The table ends with a row whose id is 0.
  for (const NamedIdA* row = EvpStepNames(); row->id != 0; ++row) {
    EXPECT_EQ(quor::EvpIdOfName(row->name), row->id) << row->name;
    EXPECT_STREQ(EvpStepName(row->id), row->name);
    // The parser accepts a word that merely starts with a step name (Windows reads as WINDOW), so
    // a name that began another could capture the longer one's lines. Going through every ordered
    // pair covers both directions.
    for (const NamedIdA* other = EvpStepNames(); other->id != 0; ++other)
      if (other != row) {
        EXPECT_NE(std::strncmp(other->name, row->name, std::strlen(row->name)), 0)
            << row->name << " begins " << other->name;
      }
  }
  // One row for each step of the EvpId enumeration.
  for (const u64 id :
       {EVP_WINDOW,    EVP_FUNCTION,   EVP_PHASOR,     EVP_QUANTIFY,  EVP_QARRAY,     EVP_FIT,
        EVP_ILT,       EVP_FFCPROFILE, EVP_CALIBPULSE, EVP_DENOISING, EVP_DERIVATIVE, EVP_APODIZE,
        EVP_NORMALIZE, EVP_GROUPDELAY, EVP_ZEROFILL,   EVP_FOURIER,   EVP_PHASING,    EVP_BASELINE,
        EVP_DOSY,      EVP_EXPORT,     EVP_REPORT})
    EXPECT_NE(EvpStepName(id), nullptr) << id;
}

}  // namespace evaluation_script_step_line_writer_test
