// The step record: starting values, the parameter readers and the flag accessors.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "quor/containers.h"
#include "quor/evaluation.h"
#include "quor/memory.h"
#include "quor/reals.h"

namespace evaluation_script_evp_record_test {

// Checks how a step record is initialised and how its comma-separated parameter text is then read
// as strings, reals, integers, pointers and point windows. The reader tests build a Record from a
// text, ask for items by zero-based index and compare the answers with tables of expected values.
// Missing and empty items have their own numeric answers (NaN, all bits set, INT64_MIN), which the
// tables keep apart from text that is no number and reads as 0 in the integer forms. The last test
// works on the flag word alone and needs no text.
constexpr u64 kAll = ~0ull;

// Owns a writable copy of the parameter text, because r.parameters is a plain pointer into it. The
// pointer holds only while this object stays where it is: a copied or moved Record would have its
// r still pointing at the old object's text.
struct Record {
  explicit Record(const char* parameters) {
    EvpRecordInit(&r);
    text = parameters ? parameters : "";
    // Set only after text has its final contents, since an assignment may move the buffer. A null
    // argument leaves the null that EvpRecordInit stored, so a record without parameters stays
    // distinct from one with an empty text.
    if (parameters) r.parameters = text.data();
  }
  std::string text;
  EvpRecord r;
};

TEST(EvpRecord, InitSetsTheStartingValues) {
  EvpRecord r;
  // The fill matches none of the expected values, so a field the initialiser forgets shows up
  // below.
  std::memset(&r, 0x5A, sizeof r);
  EXPECT_EQ(EvpRecordInit(&r), &r);
  EXPECT_EQ(r.stepId, kAll);
  EXPECT_EQ(r.flags, 0u);
  EXPECT_EQ(r.mode, 0u);
  EXPECT_EQ(r.targetLevel, 0u);
  EXPECT_EQ(r.zoneIndex, kAll);
  EXPECT_EQ(r.blockIndex, kAll);
  EXPECT_EQ(r.resultNode, 0u);
  EXPECT_EQ(r.selector, nullptr);
  EXPECT_EQ(r.parameters, nullptr);
  EXPECT_EQ(r.fitOptions, nullptr);
  EXPECT_EQ(r.inputMatrix, nullptr);
  EXPECT_EQ(r.report, nullptr);
  EXPECT_EQ(r.firstPoint, 0u);
  EXPECT_EQ(r.lastPoint, 0u);
  EXPECT_EQ(r.phase0, 0.0);
  EXPECT_EQ(r.phase1, 0.0);
  EXPECT_EQ(r.scale, 1.0);
  EXPECT_EQ(r.coefficientCount, 0u);
  EXPECT_EQ(r.coefficients, nullptr);
  EXPECT_EQ(r.quantity, 0.0);
  EXPECT_EQ(r.decay, 0.0);
  EXPECT_EQ(r.results, nullptr);
  EXPECT_EQ(EvpRecordInit(nullptr), nullptr);
}

// One item of a parameter text as every reader reads it. kNaN marks the undefined real.
struct ItemCase {
  const char* parameters;  // null: a record without parameter text
  u64 index;
  const char* text;  // null: no item
  double real;       // NaN: undefined
  // All bits set stands for no value. A negative number gives the same, even -0.25, whose signed
  // reading is 0.
  u64 qword;
  // INT64_MIN when the item is missing or empty. Halves round away from zero: 2.5 reads as 3 and
  // -2.5 as -3.
  i64 qlong;
};

const double kNaN = std::nan("");

TEST(EvpRecord, ParameterReadersFollowTheItemTable) {
  const ItemCase cases[] = {
      // The first line of the default script: "3", " -1", the empty item, then none.
      {"3, -1,", 0, "3", 3.0, 3, 3},
      {"3, -1,", 1, " -1", -1.0, kAll, -1},
      {"3, -1,", 2, "", kNaN, kAll, INT64_MIN},
      {"3, -1,", 3, nullptr, kNaN, kAll, INT64_MIN},
      {nullptr, 0, nullptr, kNaN, kAll, INT64_MIN},
      {"*", 0, "*", kNaN, 0, 0},
      {"0, -1, 20, 1E-3, 1", 3, " 1E-3", 0.001, 0, 0},
      {"1E3", 0, "1E3", 1000.0, 1000, 1000},
      {"  2.5  ,x", 0, "  2.5  ", 2.5, 3, 3},
      {"  2.5  ,x", 1, "x", kNaN, 0, 0},
      {"-2.5", 0, "-2.5", -2.5, kAll, -3},
      {"-0.25", 0, "-0.25", -0.25, kAll, 0},
      {",,7", 2, "7", 7.0, 7, 7},
      {",,7", 1, "", kNaN, kAll, INT64_MIN},
      {"STELAR, TEST.SDF", 1, " TEST.SDF", kNaN, 0, 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(std::string(c.parameters ? c.parameters : "(null)") + " item " +
                 std::to_string(c.index));
    Record rec(c.parameters);
    char* text = NewGetEvpParameterAsString(&rec.r, c.index);
    if (c.text) {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
    // The string is a fresh allocation that the caller releases. For a missing item this runs with
    // a null pointer.
    MemKill(reinterpret_cast<void**>(&text));
    const double real = GetEvpParameterAsReal(&rec.r, c.index);
    // NaN compares unequal even to itself, so the undefined real needs its own check.
    if (std::isnan(c.real))
      EXPECT_TRUE(std::isnan(real)) << real;
    else
      EXPECT_EQ(real, c.real);
    EXPECT_EQ(GetEvpParameterAsQword(&rec.r, c.index), c.qword);
    EXPECT_EQ(GetEvpParameterAsQlong(&rec.r, c.index), c.qlong);
  }
}

TEST(EvpRecord, PointerItemsReadBackWhatPercentPWrote) {
  int target = 0;
  char written[64];
  // The prefix and letter case of %p differ between platforms, so the text comes from the running
  // library and is tried in upper case too, where a 0x prefix becomes 0X.
  std::snprintf(written, sizeof written, "1, %p", static_cast<void*>(&target));
  std::string upper = written;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Record lower(written), capital(upper.c_str());
  EXPECT_EQ(GetEvpParameterAsPointer(&lower.r, 1), &target);
  EXPECT_EQ(GetEvpParameterAsPointer(&capital.r, 1), &target);
  // One foreign character spoils the whole item: 12G gives null, not 0x12.
  Record other("ZZ, , 12G, 0X, 0x10");
  EXPECT_EQ(GetEvpParameterAsPointer(&other.r, 0), nullptr);  // not hexadecimal
  EXPECT_EQ(GetEvpParameterAsPointer(&other.r, 1), nullptr);  // empty
  EXPECT_EQ(GetEvpParameterAsPointer(&other.r, 2), nullptr);  // a foreign character
  EXPECT_EQ(GetEvpParameterAsPointer(&other.r, 3), nullptr);  // a prefix without digits
  EXPECT_EQ(GetEvpParameterAsPointer(&other.r, 4), reinterpret_cast<void*>(uintptr_t{16}));
  EXPECT_EQ(GetEvpParameterAsPointer(&other.r, 5), nullptr);  // missing
}

struct WindowCase {
  const char* parameters;
  u64 count;
  // Both ends are inclusive, so length is last - first + 1: 20 to 80 gives 61. The empty row is
  // the exception, with 0 for all three.
  u64 first, last, length;
};

TEST(EvpRecord, WindowsAreMadeValidForTheRow) {
  const WindowCase cases[] = {
      {"80, 20", 100, 20, 80, 61},                             // swapped
      {"150", 100, 99, 99, 1},                                 // first past the end, last missing
      {"3, -1,", 16, 3, 15, 13},                               // the default script's window
      {"0, 15,", 16, 0, 15, 16},   {"5, 500", 16, 5, 15, 11},  // last past the end
      {"-1, 4", 16, 0, 4, 5},                                  // a negative first reads as missing
      {nullptr, 10, 0, 9, 10},                                 // no parameters: the whole row
      {"7, 7", 8, 7, 7, 1},        {"2, 3", 0, 0, 0, 0},       // an empty row has no window
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(std::string(c.parameters ? c.parameters : "(null)") + " over " +
                 std::to_string(c.count));
    Record rec(c.parameters);
    // Starting values that no case expects prove that both outputs are written, the zeros of the
    // empty row included.
    u64 first = 1234, last = 5678;
    EXPECT_EQ(GetEvpIpointEpoint(&rec.r, &first, &last, c.count), c.length);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(EvpRecord, FlagAccessorsShareTheWordWithTheListReader) {
  Record rec(nullptr);
  SetEvpFlags(&rec.r, EVP_ON_CHILDREN | EVP_REF_STRONGEST);
  // The second call adds to the word instead of replacing it: 0x1 and 0x8 gave 0x9, and the ready
  // bit makes it 0x80000009.
  SetEvpFlags(&rec.r, EVP_RESULT_READY);
  EXPECT_EQ(rec.r.flags, 0x80000009u);
  EXPECT_EQ(TestEvpFlags(&rec.r, 0xFFFFFFFFu), 0x80000009u);
  EXPECT_EQ(TestEvpFlags(&rec.r, EVP_REF_STRONGEST), 0x8u);
  // Clearing returns the bits that remain, while testing returns the masked bits themselves, not
  // just true or false.
  EXPECT_EQ(ClearEvpFlags(&rec.r, EVP_RESULT_READY), 0x9u);
  EXPECT_EQ(TestEvpFlags(&rec.r, EVP_RESULT_READY), 0u);
  EXPECT_EQ(ClearEvpFlags(&rec.r, 0x1u), 0x8u);
  EXPECT_EQ(ClearEvpFlags(nullptr, 0x1u), 0u);
  SetEvpFlags(nullptr, 1u);  // no record: nothing to do
}

}  // namespace evaluation_script_evp_record_test
