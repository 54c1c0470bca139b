// The zone queries and edits on a data set built here: every answer is a value the test put
// into the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_zone_commands_test {

using quor::cZqData;

// Stands in "(null)" for a null pointer, since a std::string must not be built from one, and makes
// the comparison one of contents rather than addresses. An empty text stays "", so a test can tell
// it from a missing one.
std::string Text(const char* text) { return text ? text : "(null)"; }

// A block of three rows over points, each value telling block, row and point apart.
cZqData* NewBlock(u64 block, u64 points, real x_start, real x_end) {
  auto* node = new cZqData(0);
  node->SetData(points, 3, 0, x_start, x_end);
  // Block 1, row 2, point 3 holds 100 + 20 + 3 = 123. The digits stay apart as long as a block has
  // at most 10 points; the data set uses 5.
  for (u64 r = 0; r < 3; ++r)
    for (u64 i = 0; i < points; ++i) node->GetRow(r)[i] = 100.0 * block + 10.0 * r + i;
  node->x_unit.Set("s");
  return node;
}

// Zone 0: "NP/S", three blocks of 5 points, parameters NBLK=3, BRLX=12=MHz; zone 1: two
// blocks; zone 2: none.
cZqData* NewDataSet() {
  // The caller receives the bare root pointer; the fixture hands it to the app as its data root.
  auto* root = new cZqData(0);
  // One item on the root itself, against two on a zone, so a parameter count shows which node
  // answered.
  root->parameters.Append("OPERATOR", "test", nullptr);
  for (u64 z = 0; z < 3; ++z) {
    auto* zone = new cZqData(0);
    zone->source_type = 5;
    zone->source_type_name = "STELAR";
    // Zone 0 alone carries the "/S" ending that block extraction strips; the other zones show that
    // a name without it is kept.
    zone->EditInfo()->experiment_name.Set(z == 0 ? "NP/S" : "PP");
    zone->EditInfo()->experiment_type = 7 + z;
    zone->EditInfo()->file_name.Set(u"run.sdf");
    zone->EditInfo()->source_folder.Set(u"/data/");
    zone->EditInfo()->source_path.Set(u"/data/run.sdf");
    zone->x_grid_type = 2;
    zone->x_start = 0.001 * (z + 1);
    zone->x_end = 2.0 * (z + 1);
    zone->x_unit.Set("ms");
    // The product is taken before the integer division: z = 1 gives 3 - 3/2 = 3 - 1 = 2, and z = 2
    // gives 3 - 6/2 = 0. With unsigned arithmetic a fourth zone would wrap below zero (3 - 4).
    const u64 blocks = 3 - z * 3 / 2;  // 3, 2, 0
    zone->parameters.Append("NBLK", std::to_string(blocks).c_str(), nullptr);
    zone->parameters.Append("BRLX", std::to_string(12 + z).c_str(), "MHz");
    // The start of the block axis depends on the zone: zone 1 gets 2e-5, apart from the 0.002 of
    // its own axis, so block and zone queries cannot be mistaken for each other.
    for (u64 b = 0; b < blocks; ++b) zone->AppendChild(NewBlock(b, 5, 1e-5 * (z + 1), 1e-3));
    root->AppendChild(zone);
  }
  return root;
}

// Each test starts from a new tree of three zones, placed in the app directly rather than through
// a load command. Zones have the indices 0 to 2; for the commands that accept it, index 3, the
// zone count, means the data set itself.
class ZoneCommandsTest : public testing::Test {
 protected:
  void SetUp() override { host.app->dataRoot = NewDataSet(); }
  cZqData* Root() const { return host.app->dataRoot; }
  cZqData* Zone(u64 z) const { return Root()->GetChild(z); }
  // Empties the recorded notifications first, so that the codes seen afterwards belong to this
  // query alone. Returning the app lets a test read the result in the same expression.
  ZqApp* Query(u32 code, u64 index) {
    host.Clear();
    return host.Send(code, index);
  }

  RecordingAppHost host;
  RecordingHost hooks;  // answers shell opens and dialogs
};

TEST_F(ZoneCommandsTest, QueriesAnswerTheNodesFields) {
  EXPECT_EQ(Query(ZQ_CMD_ZONE_COUNT, 0)->result, 3u);
  // Zone 1 has two blocks while the tree has three zones, so the answer cannot be the count of the
  // wrong level.
  EXPECT_EQ(Query(ZQ_CMD_BLOCK_COUNT, 1)->result, 2u);
  EXPECT_EQ(Query(ZQ_CMD_PARAMETER_COUNT, 0)->result, 2u);
  EXPECT_EQ(Query(ZQ_CMD_PARAMETER_COUNT, 3)->result, 1u);  // the data set's own
  EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_EXPERIMENT_NAME, 0))), "NP/S");
  EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_ZONE_NAME, 1))), "STELAR");
  EXPECT_EQ(Query(ZQ_CMD_SOURCE_TYPE, 2)->result, 5u);
  // The answer to this code is the source_folder field; the full path in source_path comes from
  // ZQ_CMD_ZONE_FILE_PATH below.
  EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_SOURCE_PATH, 0))), "/data/");
  EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_FILE_NAME, 0))), "run.sdf");
  EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_FILE_PATH, 0))), "/data/run.sdf");
  EXPECT_EQ(Query(ZQ_CMD_ZONE_INDEX_WORD, 0)->result, ~0ull);  // never set
  EXPECT_EQ(RealResult(Query(ZQ_CMD_ZONE_X_START, 1)), 0.002);
  EXPECT_EQ(RealResult(Query(ZQ_CMD_ZONE_X_END, 1)), 4.0);
  EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_ZONE_X_UNIT, 1))), "ms");
  EXPECT_EQ(Query(ZQ_CMD_ZONE_GRID_TYPE, 1)->result, 2u);
  EXPECT_EQ(Query(ZQ_CMD_BLOCK_POINT_COUNT, 1)->result, 5u);
  // The index of a block query is that of a zone, whose first block answers: 1e-5 * (1 + 1) = 2e-5
  // for zone 1.
  EXPECT_EQ(RealResult(Query(ZQ_CMD_BLOCK_X_START, 1)), 2e-5);
  EXPECT_EQ(RealResult(Query(ZQ_CMD_BLOCK_X_END, 1)), 1e-3);
  EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_BLOCK_X_UNIT, 1))), "s");
  EXPECT_EQ(Query(ZQ_CMD_BLOCK_GRID_TYPE, 1)->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
  // Query clears the record before it sends, so these codes are those of the last query above.
  EXPECT_EQ(host.Codes(), kSucceeded);
  // The experiment name of the data set is that of the nearest node with parameters: itself.
  Root()->EditInfo()->experiment_name.Set("ROOT");
  EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_EXPERIMENT_NAME, 3))), "ROOT");
}

// The codes are grouped by the indices they accept. These take the zones and also the zone count,
// which stands for the data set itself.
const u32 kSelfAllowed[] = {96, 99, 100, 101, 105, 110, 113, 114, 140};
// These need a real zone; the data set's own index is refused.
const u32 kZoneOnly[] = {109, 133, 134, 135, 136};
// These are answered by the zone's first block, so the zone must exist and have at least one
// block.
const u32 kFirstBlock[] = {128, 129, 130, 131, 132};

TEST_F(ZoneCommandsTest, QueriesOfMissingNodesFail) {
  // Sends one query and checks the status together with its notifications: any status other than
  // zero has to come with the failure sequence.
  auto expect = [&](u32 code, u64 index, StatusCode status) {
    SCOPED_TRACE(testing::Message() << "code " << code << " index " << index);
    Query(code, index);
    EXPECT_EQ(host.app->status, status);
    EXPECT_EQ(host.Codes(), status ? kFailed : kSucceeded);
  };
  for (u32 code : kSelfAllowed) {
    expect(code, 3, ZQ_OK);
    expect(code, 4, ZQ_ILLEGAL_ARGUMENT);
    // The largest index would wrap to 0 if one were added to it, so it has to be refused like any
    // other index past the end.
    expect(code, ~0ull, ZQ_ILLEGAL_ARGUMENT);
  }
  for (u32 code : kZoneOnly) {
    // Zone 2 has no blocks but still has fields of its own, so these queries succeed on it.
    expect(code, 2, ZQ_OK);
    expect(code, 3, ZQ_ILLEGAL_ARGUMENT);
  }
  for (u32 code : kFirstBlock) {
    expect(code, 1, ZQ_OK);
    expect(code, 2, ZQ_ILLEGAL_ARGUMENT);  // a zone without blocks
    expect(code, 3, ZQ_ILLEGAL_ARGUMENT);
  }
  host.Send(ZQ_CMD_CLOSE_DATA);
  // The arrays decay to pointers here and lose their lengths. Five is the length of the two
  // shorter lists, so the first five of the nine codes in kSelfAllowed are tried. Index 0 was
  // valid until the data set was closed.
  for (const auto* codes : {kSelfAllowed, kZoneOnly, kFirstBlock})
    for (size_t i = 0; i < 5; ++i) expect(codes[i], 0, ZQ_MISSING_DATA_OBJECT);
  // The zone count is the exception: without a data set it answers 0 and succeeds.
  EXPECT_EQ(Query(ZQ_CMD_ZONE_COUNT, 0)->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
}

// A host may send a command from inside ZQ_NOTE_COMMAND_STARTS: the query that is starting still
// answers as itself, although the nested command has overwritten the code field.
TEST_F(ZoneCommandsTest, QueryAnswersAfterACommandNestedInItsStart) {
  for (u32 flags : {0u, ZQ_APP_KEEP_CODE}) {
    SCOPED_TRACE(flags);
    host.app->flags = flags;
    // The nested command sends the start notification too; without this flag the hook would answer
    // it with another command and recurse without end.
    bool nested = false;
    host.react = [&](u32 code, u32*) {
      if (code == ZQ_NOTE_COMMAND_STARTS && !nested) {
        nested = true;
        // The nested Send replaces the app's argument. Without the restored value the outer query
        // would lose its zone index 1.
        const u64 argument = host.app->argument;
        host.Send(ZQ_CMD_NO_OPERATION);
        host.app->argument = argument;  // a careful host puts its own argument back
      }
      return false;
    };
    host.Clear();
    host.Send(ZQ_CMD_BLOCK_COUNT, 1u);
    EXPECT_EQ(host.app->status, ZQ_OK);
    // Two is the block count of zone 1, so the outer query ran with its own code and its own
    // index.
    EXPECT_EQ(host.app->result, 2u);
    // The nested command runs whole inside the outer start: outer start, nested start, nested end,
    // outer end.
    EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_STARTS,
                                   ZQ_NOTE_COMMAND_ENDED, ZQ_NOTE_COMMAND_ENDED}));
  }
}

template <class T>
u64 Address(T* record) {
  // Turns a record's address into the integer form of a command argument, so that the table below
  // can hold addresses and plain indices in one column. The argument does not own the record,
  // which must outlive the Send.
  return reinterpret_cast<uintptr_t>(record);
}

// The frame's notifications around the commands that send none of their own: 1 and 2, and 3
// after a failure.
TEST_F(ZoneCommandsTest, CommandsWithoutNotificationsOfTheirOwn) {
  // The records are shared by the rows of the table and read again after the loop, so they have to
  // live as long as the test.
  ZqMessageRequest message{};
  message.statusCode = ZQ_MISSING_FILE;
  ZqParameterRequest set{0, "NBLK", 0, "4"};
  ZqParameterRequest read{0, "NBLK", 0, nullptr};
  const u32 word = 5;
  ZqZoneWordRequest zone_word{0, &word};
  const struct {
    u32 code;
    u64 argument;
    StatusCode status;
    bool new_result;  // a block the host releases
  } cases[] = {
      {ZQ_CMD_ERROR_TEXT_W, Address(&message), ZQ_OK, false},
      {ZQ_CMD_ERROR_TEXT_A, Address(&message), ZQ_OK, false},
      {ZQ_CMD_SHELL_OPEN, Address(u"/data/"), ZQ_OK, false},
      {ZQ_CMD_SHELL_OPEN, 0, ZQ_UNDEFINED_FILE, false},
      {ZQ_CMD_LOCAL_TIME_TEXT, 0, ZQ_OK, true},
      {ZQ_CMD_OPEN_ZONE_LOCATION, 0, ZQ_OK, false},
      {ZQ_CMD_OPEN_ZONE_LOCATION, 7, ZQ_OK, false},
      {ZQ_CMD_PARAMETER_TEXT, 0, ZQ_OK, true},
      {ZQ_CMD_SET_PARAMETER, Address(&set), ZQ_OK, false},
      {ZQ_CMD_PARAMETER_VALUE, Address(&read), ZQ_OK, true},
      {ZQ_CMD_SET_ZONE_INDEX_WORD, Address(&zone_word), ZQ_OK, false},
      {ZQ_CMD_CONSOLE_PRINT_A, Address(""), ZQ_OK, false},
      {ZQ_CMD_CONSOLE_PRINT_W, Address(u""), ZQ_OK, false},
      {ZQ_CMD_CONSOLE_MARKUP, Address(u""), ZQ_OK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Zeroed so that a block found after the command must come from this command and not from the
    // row before.
    host.app->result = 0;
    host.Clear();
    host.Send(c.code, c.argument);
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes(), c.status ? kFailed : kSucceeded);
    // The command has to leave the host's argument as it was sent.
    EXPECT_EQ(host.app->argument, c.argument);
    if (!c.new_result) continue;
    void* block = ResultAs<void>(host.app);
    EXPECT_NE(block, nullptr);
    // The release command takes the address of the pointer, not the block itself, hence the local
    // variable.
    host.Send(ZQ_CMD_FREE_RESULT, &block);
  }
  EXPECT_EQ(Narrow(message.wideText), "Missing file");
  EXPECT_STREQ(message.text, "Missing file");
  // NBLK of zone 0 was 3 before the set command of the table ran.
  EXPECT_EQ(Zone(0)->parameters.GetReal("NBLK"), 4.0);
  EXPECT_EQ(Zone(0)->Info().host_value, 5u);
  // One opening comes from the explicit path and one from the location of zone 0. The null path
  // and zone index 7 open nothing, though the first fails and the second succeeds.
  EXPECT_EQ(hooks.shell_opens, (std::vector<std::string>{"/data/", "/data/"}));
}

TEST_F(ZoneCommandsTest, ZoneIndexWordIsSetFromAU32) {
  // With all 32 bits set, a sign-extended copy would equal ~0, which is the answer for a word that
  // was never set; zero extension keeps the two apart.
  const u32 value = 0xFFFFFFFFu;
  ZqZoneWordRequest request{1, &value};
  host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &request);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Query(ZQ_CMD_ZONE_INDEX_WORD, 1)->result, 0xFFFFFFFFull);  // zero-extended
  EXPECT_EQ(Zone(1)->Info().experiment_type, 8u);                      // the first word stays

  host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  // A request without a value is answered like no request at all, while a zone index out of range
  // gets another status below.
  ZqZoneWordRequest no_value{0, nullptr};
  host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &no_value);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  ZqZoneWordRequest missing{3, &value};
  host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &missing);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_ARGUMENT);
  host.Send(ZQ_CMD_CLOSE_DATA);
  // The same request succeeded at the top of the test, so the closed data set is what makes it
  // fail.
  host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &request);
  EXPECT_EQ(host.app->status, ZQ_MISSING_DATA_OBJECT);
}

TEST_F(ZoneCommandsTest, ParameterListingHasNamesAndValuesWithoutUnits) {
  host.Send(ZQ_CMD_PARAMETER_TEXT, 0u);
  char* text = ResultAs<char>(host.app);
  // Every name and every value is followed by a tab, the last one included. BRLX was stored with
  // the unit "MHz", which does not appear.
  EXPECT_EQ(Text(text), "NBLK\t3\tBRLX\t12\t");
  host.Send(ZQ_CMD_FREE_RESULT_TOO, &text);
  // This release command also sets the caller's pointer to null.
  EXPECT_EQ(text, nullptr);

  Zone(2)->parameters.Clear();
  host.Send(ZQ_CMD_PARAMETER_TEXT, 2u);
  text = ResultAs<char>(host.app);
  EXPECT_EQ(Text(text), "");  // empty, not null
  host.Send(ZQ_CMD_FREE_RESULT, &text);

  // A long item is listed whole.
  const std::string long_value(5000, 'v');
  Zone(1)->parameters.Replace("LONG", long_value.c_str(), nullptr);
  host.Send(ZQ_CMD_PARAMETER_TEXT, 1u);
  text = ResultAs<char>(host.app);
  EXPECT_EQ(Text(text), "NBLK\t2\tBRLX\t13\tLONG\t" + long_value + "\t");
  host.Send(ZQ_CMD_FREE_RESULT, &text);

  // Unlike a query for a single value, the listing reports no failure for an index out of range.
  // The result is seeded with 1, so the 0 must have been written by the command.
  for (u64 index : {4ull, ~0ull}) {
    host.app->result = 1;
    host.Send(ZQ_CMD_PARAMETER_TEXT, index);
    EXPECT_EQ(host.app->result, 0u);
    EXPECT_EQ(host.app->status, ZQ_OK);
  }
}

TEST_F(ZoneCommandsTest, SetParameterInOneOrEveryZoneAndReadItBack) {
  // The zone index ~0 addresses all zones at once.
  ZqParameterRequest every{~0ull, "BRLX", 0, "40"};
  host.Send(ZQ_CMD_SET_PARAMETER, &every);
  EXPECT_EQ(host.app->status, ZQ_OK);
  // The value is stored as an expression over another item of the zone. It gives 2 * 40 = 80
  // because BRLX was rewritten first; with the initial 13 it would give 26.
  ZqParameterRequest one{1, "SF", 0, "(2*BRLX)"};
  host.Send(ZQ_CMD_SET_PARAMETER, &one);
  EXPECT_EQ(host.app->status, ZQ_OK);
  for (u64 z = 0; z < 3; ++z) {
    SCOPED_TRACE(z);
    ZqParameterRequest read{z, "BRLX", 0, nullptr};
    host.Send(ZQ_CMD_PARAMETER_VALUE, &read);
    char* value = ResultAs<char>(host.app);
    EXPECT_EQ(Text(value), "40");  // the unit "MHz" was dropped by the replacement
    std::string unit;
    // Null for the value asks for the unit alone.
    Zone(z)->parameters.GetText("BRLX", nullptr, &unit);
    EXPECT_EQ(unit, "");
    host.Send(ZQ_CMD_FREE_RESULT, &value);
  }
  EXPECT_EQ(Zone(1)->parameters.GetReal("SF"), 80.0);

  // The rows run in order on the same data set. The last one reads "EQ" to prove that the two
  // refused writes before it left no item behind, and "NBL" shows that the beginning of a name
  // does not find "NBLK".
  const struct {
    u32 code;
    ZqParameterRequest request;
    StatusCode status;
  } cases[] = {
      {ZQ_CMD_SET_PARAMETER, {3, "X", 0, "1"}, ZQ_ILLEGAL_ARGUMENT},  // the data set: no
      {ZQ_CMD_PARAMETER_VALUE, {3, "OPERATOR", 0, nullptr}, ZQ_OK},   // the data set: yes
      {ZQ_CMD_PARAMETER_VALUE, {4, "NBLK", 0, nullptr}, ZQ_ILLEGAL_ARGUMENT},
      {ZQ_CMD_PARAMETER_VALUE, {0, "ABSENT", 0, nullptr}, ZQ_MISSING_PARAMETERS},
      {ZQ_CMD_PARAMETER_VALUE, {0, "NBL", 0, nullptr}, ZQ_MISSING_PARAMETERS},
      // Without a name there is nothing to set or read.
      {ZQ_CMD_SET_PARAMETER, {0, nullptr, 0, "1"}, ZQ_MISSING_INPUT},
      {ZQ_CMD_SET_PARAMETER, {~0ull, "", 0, "1"}, ZQ_MISSING_INPUT},
      {ZQ_CMD_PARAMETER_VALUE, {0, nullptr, 0, nullptr}, ZQ_MISSING_INPUT},
      // A value holding "=" would read back as another value and unit.
      {ZQ_CMD_SET_PARAMETER, {0, "EQ", 0, "a=b"}, ZQ_ILLEGAL_INPUT},
      {ZQ_CMD_SET_PARAMETER, {~0ull, "EQ", 0, "="}, ZQ_ILLEGAL_INPUT},
      {ZQ_CMD_PARAMETER_VALUE, {0, "EQ", 0, nullptr}, ZQ_MISSING_PARAMETERS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.name);
    // Seeded with 1, so a failed read has to clear the result for the null check below to hold.
    host.app->result = 1;
    host.Send(c.code, &c.request);
    EXPECT_EQ(host.app->status, c.status);
    // Setting a parameter returns no block to inspect or release.
    if (c.code != ZQ_CMD_PARAMETER_VALUE) continue;
    char* value = ResultAs<char>(host.app);
    EXPECT_EQ(value != nullptr, c.status == ZQ_OK);
    host.Send(ZQ_CMD_FREE_RESULT, &value);
  }
  for (u32 code : {ZQ_CMD_SET_PARAMETER, ZQ_CMD_PARAMETER_VALUE}) {
    host.Send(code);
    EXPECT_EQ(host.app->status, ZQ_MISSING_INPUT);
  }
  host.Send(ZQ_CMD_CLOSE_DATA);
  for (u32 code : {ZQ_CMD_SET_PARAMETER, ZQ_CMD_PARAMETER_VALUE}) {
    // The request is complete and worked at the start of the test, so the closed data set alone
    // explains the status.
    host.Send(code, &every);
    EXPECT_EQ(host.app->status, ZQ_MISSING_DATA_OBJECT);
  }
}

TEST_F(ZoneCommandsTest, ParameterValueIsCutAt1023Characters) {
  const std::string long_value(2000, 'w');
  Zone(0)->parameters.Replace("LONG", long_value.c_str(), nullptr);
  ZqParameterRequest read{0, "LONG", 0, nullptr};
  host.Send(ZQ_CMD_PARAMETER_VALUE, &read);
  char* value = ResultAs<char>(host.app);
  // Of 2000 characters the first 1023 come back, where the listing of all parameters gives a value
  // of 5000 whole.
  EXPECT_EQ(Text(value), long_value.substr(0, 1023));
  host.Send(ZQ_CMD_FREE_RESULT, &value);
}

TEST_F(ZoneCommandsTest, ExtractedBlockBecomesAZoneOfItsOwn) {
  const u64 zone = 0, block = 1;
  // The argument packs two indices: the zone in the low 12 bits and the block above them. Block 1
  // of zone 0 is 1 << 12 = 4096; the shift binds tighter than the bitwise or.
  host.Send(ZQ_CMD_EXTRACT_BLOCK, zone | block << 12);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  ASSERT_EQ(Root()->GetChildCount(), 4u);
  // The new zone is appended at the end and takes index 3, which meant the data set itself until
  // now.
  const cZqData* made = Zone(3);
  EXPECT_EQ(Text(made->Info().experiment_name.Get()), "NP");
  // NBLK is rewritten from 3 to 1 to match the single block; BRLX below is carried over unchanged.
  EXPECT_EQ(made->parameters.GetReal("NBLK"), 1.0);
  std::string exp;
  made->parameters.GetText("EXP", &exp, nullptr);
  // The shortened name is also stored as the item EXP.
  EXPECT_EQ(exp, "NP");
  EXPECT_EQ(made->parameters.GetReal("BRLX"), 12.0);
  EXPECT_EQ(made->source_type, 5u);
  EXPECT_EQ(Text(made->source_type_name), "STELAR");
  EXPECT_EQ(made->Info().experiment_type, 7u);
  EXPECT_EQ(Narrow(made->Info().source_path.Get()), "/data/run.sdf");
  EXPECT_EQ(Narrow(made->Info().file_name.Get()), "run.sdf");
  EXPECT_EQ(Narrow(made->Info().source_folder.Get()), "/data/");
  ASSERT_EQ(made->GetChildCount(), 1u);
  const cZqData* copy = made->FirstChild();
  ASSERT_EQ(copy->Points(), 5u);
  for (u64 r = 0; r < 3; ++r)
    for (u64 i = 0; i < 5; ++i) EXPECT_EQ(copy->GetRow(r)[i], 100.0 + 10.0 * r + i);
  // The block is a node of its own, not the source's block moved or linked into a second parent.
  EXPECT_NE(copy, Zone(0)->GetChild(1));
  EXPECT_EQ(Zone(0)->GetChildCount(), 3u);  // the source zone keeps its block

  // A zone whose name does not end with "/S" keeps its name and gets no EXP item.
  host.Send(ZQ_CMD_EXTRACT_BLOCK, 1u);
  // Argument 1 means zone 1, block 0. The new zone is at index 4, after the one extracted before.
  EXPECT_EQ(Text(Zone(4)->Info().experiment_name.Get()), "PP");
  EXPECT_EQ(Zone(4)->parameters.Locate("EXP"), quor::cZqAsciPars::kNotFound);
}

TEST_F(ZoneCommandsTest, ExtractingAMissingBlockFails) {
  // The first argument is 3 << 12 = 12288, one past the last block of zone 0.
  const struct {
    u64 argument;
    StatusCode status;
  } cases[] = {{0 | 3 << 12, ZQ_ILLEGAL_ARGUMENT},  // zone 0 has blocks 0-2
               {2, ZQ_ILLEGAL_ARGUMENT},            // zone 2 has none
               {3, ZQ_ILLEGAL_ARGUMENT}};           // no zone 3
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    host.Clear();
    host.Send(ZQ_CMD_EXTRACT_BLOCK, c.argument);
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes(), kFailed);
    // A failed extraction must not leave a half-made zone in the tree.
    EXPECT_EQ(Root()->GetChildCount(), 3u);
  }
  host.Send(ZQ_CMD_CLOSE_DATA);
  host.Send(ZQ_CMD_EXTRACT_BLOCK, 0u);
  EXPECT_EQ(host.app->status, ZQ_MISSING_DATA_OBJECT);
}

// Versions behind the data set: each older one marks zone 1 with its own BRLX; the oldest
// has only one zone.
TEST_F(ZoneCommandsTest, ZonesAreRestoredFromOlderVersions) {
  cZqData* root = Root();
  // The higher index goes first, so that index 1 still names the same zone afterwards. The test
  // relies on a deleted node leaving its parent's child list.
  delete root->GetChild(2);
  delete root->GetChild(1);  // the oldest: one zone
  auto mark = [&](const char* value) {
    // The root is read anew at each call, because PushUndo is given the address of dataRoot and
    // may put another node there; the local root above must not be used for this.
    cZqData* r = host.app->dataRoot;
    r->GetChild(1)->parameters.Replace("BRLX", value, nullptr);
  };
  ASSERT_NE(quor::PushUndo(&host.app->dataRoot), nullptr);
  // Zone 1 is added after the first push, so the version just left behind does not have it.
  Root()->AppendChild(new cZqData(0));
  Root()->GetChild(1)->parameters.Append("BRLX", "1", nullptr);
  // Each push leaves the present mark in a version behind, and the mark that follows changes the
  // current data set alone.
  for (const char* value : {"2", "3"}) {
    ASSERT_NE(quor::PushUndo(&host.app->dataRoot), nullptr);
    mark(value);
  }
  // Now: current "3", previous versions "2", "1", and the oldest without zone 1.
  host.Send(ZQ_CMD_RESTORE_ZONE, 1u);
  // The nearest version behind has "2", so that is what the plain restore brings back.
  EXPECT_EQ(Zone(1)->parameters.GetReal("BRLX"), 2.0);
  // Puts back a value that differs from both older ones, so the next result can come only from the
  // second restore.
  mark("3");
  host.Send(ZQ_CMD_RESTORE_ZONE_OLDEST, 1u);
  EXPECT_EQ(Zone(1)->parameters.GetReal("BRLX"), 1.0);
  EXPECT_EQ(host.app->status, ZQ_OK);
  // Nothing to restore is no failure.
  for (u32 code : {ZQ_CMD_RESTORE_ZONE, ZQ_CMD_RESTORE_ZONE_OLDEST})
    for (u64 index : {2ull, ~0ull}) {
      host.Clear();
      host.Send(code, index);
      EXPECT_EQ(host.app->status, ZQ_OK);
      EXPECT_EQ(host.Codes(), kSucceeded);
    }
}

// The oldest copy of a zone is the last one found before the first older version that lacks
// it: a zone at the same index behind such a gap is another zone.
TEST_F(ZoneCommandsTest, OldestRestoreStopsAtTheFirstVersionWithoutTheZone) {
  const struct {
    std::vector<const char*> versions;  // BRLX of zone 1, oldest first, the data set last;
                                        // null: that version has no zone 1
    const char* restored;
  } cases[] = {
      {{"1", nullptr, "2", "3", "4"}, "2"},  // the gap stops the walk after "3" and "2"
      {{"1", nullptr, "4"}, "4"},            // the previous version lacks it: nothing happens
      {{"1", "2", "4"}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restored);
    // Each case builds its own chain, so the one from the case before has to go first.
    host.Send(ZQ_CMD_CLOSE_DATA);
    host.app->dataRoot = new cZqData(0);
    Root()->AppendChild(new cZqData(0));
    // Builds the chain from the oldest version to the current one: every entry but the first
    // pushes a version, then edits the current tree. Null deletes zone 1, so such an entry must
    // follow one that has the zone, and the last entry must not be null because zone 1 is read at
    // the end.
    for (size_t v = 0; v < c.versions.size(); ++v) {
      if (v > 0) {
        ASSERT_NE(quor::PushUndo(&host.app->dataRoot), nullptr);
      }
      if (!c.versions[v]) {
        delete Zone(1);
        continue;
      }
      // After a gap the zone is created afresh at the same index, which makes it a different zone
      // from the one before the gap.
      if (Root()->GetChildCount() < 2) Root()->AppendChild(new cZqData(0));
      Zone(1)->parameters.Replace("BRLX", c.versions[v], nullptr);
    }
    host.Clear();
    host.Send(ZQ_CMD_RESTORE_ZONE_OLDEST, 1u);
    EXPECT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(host.Codes(), kSucceeded);
    std::string value;
    Zone(1)->parameters.GetText("BRLX", &value, nullptr);
    EXPECT_EQ(value, c.restored);
  }
}

TEST_F(ZoneCommandsTest, ZoneLocationOpensTheFolderThroughTheHost) {
  host.Send(ZQ_CMD_OPEN_ZONE_LOCATION, 1u);
  // From here on the shell reports an error for what it is asked to open.
  hooks.shell_answer = ZQ_SHELL_COMMAND_ERROR;
  host.Send(ZQ_CMD_OPEN_ZONE_LOCATION, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);  // the shell's answer is dropped
  Zone(2)->EditInfo()->source_folder.Clear();
  // Neither index has a folder to open: that of zone 2 was just cleared, and index 3 is the data
  // set, which was never given one. Both commands still succeed.
  for (u64 index : {2ull, 3ull}) host.Send(ZQ_CMD_OPEN_ZONE_LOCATION, index);
  // The two entries are from zone 1 and zone 0; the failed answer did not keep the second request
  // from reaching the host.
  EXPECT_EQ(hooks.shell_opens, (std::vector<std::string>{"/data/", "/data/"}));
  EXPECT_EQ(host.app->status, ZQ_OK);
}

}  // namespace app_zone_commands_test
}  // namespace quor_test
