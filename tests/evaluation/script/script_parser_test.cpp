// Step lines read into records, and scripts cut into sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/formats/registry.h"
#include "data/tree/data_node.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "support/default_script.h"

namespace evaluation_script_script_parser_test {

using quor::cZqData;

constexpr u64 kAll = ~0ull;
constexpr u64 kUnknown = 0xFFFFFFFFull;
const char* const kNone = nullptr;

// What a section reads into a record.
struct LineCase {
  const char* section;
  bool runs;
  u64 id;
  u64 mode;
  u32 flags;
  u64 level, zone, block, result_node;
  const char* selector;  // null: none
  const char* parameters;
  StatusCode status = ZQ_OK;  // a line that would run and is refused
};

std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : "(none)"; }

struct ReadRecord {
  explicit ReadRecord(const char* section) : text(section) {
    EvpRecordInit(&r);
    status = quor::ReadEvpLine(text.data(), &r, &runs);
  }
  ~ReadRecord() { quor::ReleaseEvpTexts(&r); }
  std::string text;
  EvpRecord r;
  bool runs = false;
  StatusCode status;
};

TEST(ScriptParser, SectionsReadIntoRecords) {
  const LineCase cases[] = {
      // A "//" before the last field drops the rest of the section.
      {"Window, 1, 0, 0 // note, 3, -1", true, EVP_WINDOW, 1, 0, 0, kAll, kAll, 0, kNone, kNone},
      {"Window, 1", true, EVP_WINDOW, 1, 0, 0, kAll, kAll, 0, kNone, kNone},
      {"Window", false, kAll, 0, 0, 0, kAll, kAll, 0, kNone, kNone},
      {"", false, kAll, 0, 0, 0, kAll, kAll, 0, kNone, kNone},
      {" \r\n // only a comment\n", false, kAll, 0, 0, 0, kAll, kAll, 0, kNone, kNone},
      {"Window, 0, 8, 1, x, 1", false, EVP_WINDOW, 0, 0, 0, kAll, kAll, 0, kNone, kNone},
      // A line switched off is inert, whatever its name or target.
      {"Window, 0, 0, 1Z2", false, EVP_WINDOW, 0, 0, 0, kAll, kAll, 0, kNone, kNone},
      {"Frobnicate, 0, 0, 1", false, kUnknown, 0, 0, 0, kAll, kAll, 0, kNone, kNone},
      // Flags are decimal: a hexadecimal prefix stops the number.
      {"Window, 1, 0x8, 0, , 3", true, EVP_WINDOW, 1, 0, 0, kAll, kAll, 0, "", "3"},
      {"Window, 1, 8, 0, , 3", true, EVP_WINDOW, 1, 8, 0, kAll, kAll, 0, "", "3"},
      {"Windows, 1, 0, 1z2e, sel , 3", true, EVP_WINDOW, 1, 0, 1, 2, kAll, 1, "SEL", "3"},
      // The parts of the target come in a fixed order: a "z" after the "b" is left unread, and
      // the line is refused rather than run on targets nobody wrote.
      {"Window, 1, 0, b2z1", true, EVP_WINDOW, 1, 0, 0, kAll, 2, 0, kNone, kNone,
       ZQ_ILLEGAL_SCRIPT},
      {"Window, 1, 0, 0z1b5", true, EVP_WINDOW, 1, 0, 0, 1, 5, 0, kNone, kNone},
      {"Window, 1, 0, z3", true, EVP_WINDOW, 1, 0, 0, 3, kAll, 0, kNone, kNone},
      {"Window, 1, 0, 2 e", true, EVP_WINDOW, 1, 0, 2, kAll, kAll, 1, kNone, kNone},
      {"Window, 1, 0, 1Z2", true, EVP_WINDOW, 1, 0, 1, kAll, kAll, 0, kNone, kNone,
       ZQ_ILLEGAL_SCRIPT},
      {"Report, 1, 0, *, , *, *,", true, EVP_REPORT, 1, 0, 0, kAll, kAll, 0, "", "*, *,"},
      // A sign is read; minus wraps around 32 bits.
      {"qarray, -1, -1, -1z-2", true, EVP_QARRAY, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
       0xFFFFFFFEu, kAll, 0, kNone, kNone},
      {"QArray, +5x, 3junk, 1", true, EVP_QARRAY, 5, 3, 1, kAll, kAll, 0, kNone, kNone},
      {"ExpoFit, 1, 0, 1", true, kUnknown, 1, 0, 1, kAll, kAll, 0, kNone, kNone,
       ZQ_UNKNOWN_PROCEDURE_MODE},
      {"  phasor\t, 2, 1, 0, -ffc , 0, 100,\r\n  2  \t x", true, EVP_PHASOR, 2, 1, 0, kAll, kAll, 0,
       "-FFC", "0, 100, 2 X"},
      {"fourier,1,0,0,,", true, EVP_FOURIER, 1, 0, 0, kAll, kAll, 0, "", ""},
      {"Fit, 99999999999, 0, 0", true, EVP_FIT, 0xFFFFFFFFu, 0, 0, kAll, kAll, 0, kNone, kNone},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.section);
    ReadRecord read(c.section);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.runs, c.runs);
    EXPECT_EQ(read.r.stepId, c.id);
    EXPECT_EQ(read.r.mode, c.mode);
    EXPECT_EQ(read.r.flags, c.flags);
    EXPECT_EQ(read.r.targetLevel, c.level);
    EXPECT_EQ(read.r.zoneIndex, c.zone);
    EXPECT_EQ(read.r.blockIndex, c.block);
    EXPECT_EQ(read.r.resultNode, c.result_node);
    EXPECT_EQ(Text(read.r.selector), Text(c.selector));
    EXPECT_EQ(Text(read.r.parameters), Text(c.parameters));
  }
}

// The sections of a script text: what follows each "#" up to the next one.
std::vector<std::string> Sections(const std::string& script) {
  std::vector<std::string> sections;
  for (u64 at = script.find('#'); at != std::string::npos;) {
    const u64 next = script.find('#', at + 1);
    sections.push_back(script.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  return sections;
}

std::string DefaultScript() {
  std::string script;
  for (const char* line : quor_test::kScriptLines) script += std::string(line) + "\n";
  return script;
}

TEST(ScriptParser, TheDefaultScriptSwitchesEveryStepOff) {
  const std::string script = DefaultScript();
  ASSERT_EQ(script, quor::kDefaultEvaluationScript);
  const std::vector<std::string> sections = Sections(script);
  const u64 ids[] = {1, 2, 3, 20, 4, 5, kUnknown, 101, 100};
  ASSERT_EQ(sections.size(), std::size(ids));
  for (u64 i = 0; i < sections.size(); ++i) {
    SCOPED_TRACE(sections[i]);
    ReadRecord read(sections[i].c_str());
    EXPECT_FALSE(read.runs);
    EXPECT_EQ(read.r.stepId, ids[i]);
    EXPECT_EQ(read.r.mode, 0u);
  }
}

// The default script with every mode set to 1: each line's record in full.
TEST(ScriptParser, TheDefaultScriptsLinesWithTheirModesSwitchedOn) {
  std::vector<std::string> sections = Sections(DefaultScript());
  for (std::string& section : sections) {
    const u64 mode = section.find_first_not_of(' ', section.find(',') + 1);
    ASSERT_EQ(section[mode], '0') << section;
    section[mode] = '1';
  }
  const LineCase expected[] = {
      {"", true, EVP_WINDOW, 1, 0, 0, kAll, kAll, 0, "", "3, -1,"},
      {"", true, EVP_FUNCTION, 1, 0, 0, kAll, kAll, 0, "", "0, -1,"},
      {"", true, EVP_PHASOR, 1, 0, 0, kAll, kAll, 0, "-FFC", "0, 100, 2"},
      {"", true, EVP_DENOISING, 1, 0, 0, kAll, kAll, 0, "", "0, -1,"},
      {"", true, EVP_QUANTIFY, 1, 0, 0, kAll, kAll, 0, "", "0, 15,"},
      {"", true, EVP_QARRAY, 1, 0, 1, kAll, kAll, 0, "", "3, 10,"},
      {"", true, kUnknown, 1, 0, 1, kAll, kAll, 0, "", "0, -1, 20, 1E-3, 1"},
      {"", true, EVP_REPORT, 1, 0, 0, kAll, kAll, 0, "", "*, *,"},
      {"", true, EVP_EXPORT, 1, 0, 0, kAll, kAll, 0, "", "*, *, STELAR, TEST.SDF"},
  };
  ASSERT_EQ(sections.size(), std::size(expected));
  for (u64 i = 0; i < sections.size(); ++i) {
    SCOPED_TRACE(sections[i]);
    const LineCase& c = expected[i];
    ReadRecord read(sections[i].c_str());
    EXPECT_TRUE(read.runs);
    EXPECT_EQ(read.r.stepId, c.id);
    EXPECT_EQ(read.r.mode, c.mode);
    EXPECT_EQ(read.r.flags, c.flags);
    EXPECT_EQ(read.r.targetLevel, c.level);
    EXPECT_EQ(read.r.resultNode, 0u);
    EXPECT_EQ(Text(read.r.selector), Text(c.selector));
    EXPECT_EQ(Text(read.r.parameters), Text(c.parameters));
  }
  // The fit line's numbers as a step reads them.
  ReadRecord fit(sections[6].c_str());
  EXPECT_EQ(GetEvpParameterAsReal(&fit.r, 3), 0.001);
  EXPECT_EQ(GetEvpParameterAsQword(&fit.r, 1), kAll);
  EXPECT_EQ(GetEvpParameterAsQword(&fit.r, 2), 20u);
}

TEST(ScriptParser, AHashInsideParametersStartsANewSection) {
  cZqData data_set;  // no zones: steps on the data set's children have nothing to do
  quor_test::StepHost host;
  const char* script =
      "text before #Window, 1, 1, 0, , a, b#Report, 1, 1, 0 // c # fourier, 1, 1, 0";
  EXPECT_EQ(quor::RunEvpScript(&data_set, script, &host.evp), ZQ_OK);
  EXPECT_EQ(host.texts,
            (std::vector<std::string>{"#WINDOW: completed\n\n", "#REPORT: completed\n\n",
                                      "#FOURIER: completed\n\n"}));
  EXPECT_EQ(host.parameters, (std::vector<std::string>{"A, B", "(none)", "(none)"}));
}

TEST(ScriptParser, ScriptsWithoutSectionsOrTextAreRefused) {
  cZqData data_set;
  quor_test::StepHost host;
  EXPECT_EQ(quor::RunEvpScript(&data_set, "Window, 1, 0, 0", &host.evp), ZQ_MISSING_SCRIPT);
  EXPECT_EQ(quor::RunEvpScript(&data_set, nullptr, &host.evp), ZQ_MISSING_SCRIPT);
  EXPECT_EQ(quor::RunEvpScript(&data_set, "", &host.evp), ZQ_MISSING_SCRIPT);
  EXPECT_EQ(quor::RunEvpScript(nullptr, "#Window, 1", &host.evp), ZQ_MISSING_INPUT);
  // Without a text the data set's own script runs.
  ASSERT_EQ(data_set.EditInfo()->evaluation_script.Set("#Report, 1, 1, 0"), ZQ_OK);
  EXPECT_EQ(quor::RunEvpScript(&data_set, "", &host.evp), ZQ_OK);
  EXPECT_EQ(host.texts, (std::vector<std::string>{"#REPORT: completed\n\n"}));
  // The default script runs to its end without a report.
  host.texts.clear();
  host.codes.clear();
  EXPECT_EQ(quor::RunEvpScript(&data_set, quor::kDefaultEvaluationScript, &host.evp), ZQ_OK);
  EXPECT_TRUE(host.codes.empty());
}

}  // namespace evaluation_script_script_parser_test
