// Source-type names, loading by source type and the default evaluation script.
#include "data/formats/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "runtime/platform/boundary_text.h"
#include "support/codes_without_rows.h"
#include "support/default_script.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace data_formats_registry_test {

using quor::cZqData;

// The lookup is checked over named codes, gaps and codes past the known range. A code without a
// name must answer null, not an empty string.
TEST(SourceTypes, Names) {
  // Codes 14 to 16 share the name of code 1. 0x100000001 has 1 in its low 32 bits, so a lookup
  // that narrowed the code to 32 bits would answer "TEXT" where null is expected.
  const std::vector<std::pair<u64, const char*>> cases = {
      {0, nullptr},
      {1, "TEXT"},
      {2, "JSON"},
      {3, "XML"},
      {4, "JCAMP"},
      {5, "STELAR"},
      {6, "RS"},
      {7, "OXFORD"},
      {8, "BRUKER"},
      {9, "VARIAN"},
      {10, "EXCEL"},
      {11, "CLIPBOARD"},
      {12, "SIMULATION"},
      {13, nullptr},
      {14, "TEXT"},
      {15, "TEXT"},
      {16, "TEXT"},
      {quor_test::kSourceTypeWithoutRow, nullptr},
      {0x100000001ull, nullptr},
      {~0ull, nullptr},
  };
  for (const auto& [code, name] : cases) {
    const char* got = quor::DataSourceTypeName(code);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses, which is enough for the null case alone.
    if (name)
      EXPECT_STREQ(got, name) << code;
    else
      EXPECT_EQ(got, nullptr) << code;
  }
}

TEST(SourceTypes, LoadsTheLibraryDoesNotPerformLeaveTheRootAlone) {
  quor_test::RecordingHost host;
  // ZQ_NOT_IMPLEMENTED: kinds without a reader; ZQ_MISSING_PARAMETERS: the simulator, whose
  // zone (the root's last) names no experiment;
  // ZQ_UNKNOWN_DATA_SOURCE: instrument files, which the host loads, and codes without a name.
  const std::vector<std::pair<u64, StatusCode>> cases = {
      {2, ZQ_NOT_IMPLEMENTED},         {3, ZQ_NOT_IMPLEMENTED},
      {4, ZQ_NOT_IMPLEMENTED},         {10, ZQ_NOT_IMPLEMENTED},
      {11, ZQ_NOT_IMPLEMENTED},        {12, ZQ_MISSING_PARAMETERS},
      {0, ZQ_UNKNOWN_DATA_SOURCE},     {5, ZQ_UNKNOWN_DATA_SOURCE},
      {6, ZQ_UNKNOWN_DATA_SOURCE},     {7, ZQ_UNKNOWN_DATA_SOURCE},
      {8, ZQ_UNKNOWN_DATA_SOURCE},     {9, ZQ_UNKNOWN_DATA_SOURCE},
      {13, ZQ_UNKNOWN_DATA_SOURCE},    {quor_test::kSourceTypeWithoutRow, ZQ_UNKNOWN_DATA_SOURCE},
      {~0ull, ZQ_UNKNOWN_DATA_SOURCE},
  };
  cZqData* root = quor_test::NewDataSet(1, 2, 3);
  // One root serves all the loads, so this copy is taken before the first of them. A change made
  // by any refused load shows at once in the comparison after it.
  const cZqData before(*root);
  for (const auto& [type, status] : cases) {
    EXPECT_EQ(root->LoadBySourceType(type, nullptr), status) << type;
    quor_test::ExpectSameContent(*root, before);
  }
  // The loads had a null path, yet none of these types may have asked the user for a file.
  EXPECT_TRUE(host.file_dialogs.empty());
  delete root;
}

TEST(SourceTypes, TextTypesReachTheImportWithTheirTypeAndPath) {
  quor_test::RecordingHost host;
  quor_test::TempDir dir;
  dir.Write("t.csv", "1,2\n3,4\n");
  const std::u16string path = quor::FromPlatform(dir.File("t.csv"));
  const std::vector<std::pair<u64, const char*>> cases = {
      {DATA_SOURCE_TEXT, "Signal"},
      {DATA_SOURCE_TEXT_RELAXATION, "Relax Curve"},
      {DATA_SOURCE_TEXT_VF_PROFILE, "VF Profile"},
      {DATA_SOURCE_TEXT_VT_PROFILE, "VT Profile"},
  };
  for (const auto& [type, experiment] : cases) {
    // A fresh root for each type keeps the children and the stamp of one load from being taken for
    // those of the next.
    cZqData root;
    ASSERT_EQ(root.LoadBySourceType(type, path.c_str()), ZQ_OK) << type;
    // A load may leave zones under the root or put its data on the root itself, so type,
    // experiment and path are read from the first child if there is one, else from the root.
    const cZqData* stamped = root.GetChildCount() ? root.FirstChild() : &root;
    EXPECT_EQ(stamped->source_type, type);
    EXPECT_STREQ(stamped->Info().experiment_name.Get(), experiment);
    EXPECT_EQ(quor_test::Text(stamped->Info().source_path.Get()), path);
  }
  EXPECT_TRUE(host.file_dialogs.empty());
}

TEST(SourceTypes, ExportNotImplementedAnswersNotImplemented) {
  cZqData zone;
  EXPECT_EQ(quor::ExportNotImplemented(&zone, u"/tmp/out.sdf"), ZQ_NOT_IMPLEMENTED);
  // The status does not depend on the arguments: a null zone and a null path get the same answer
  // as real ones.
  EXPECT_EQ(quor::ExportNotImplemented(nullptr, nullptr), ZQ_NOT_IMPLEMENTED);
}

TEST(SourceTypes, DefaultEvaluationScriptByteForByte) {
  // Line by line, each ended by a line feed; blanks inside the quotes count.
  static_assert(sizeof(quor_test::kScriptLines) / sizeof(quor_test::kScriptLines[0]) == 35,
                "35 lines");
  const std::string expected = quor_test::ExpectedScript();
  // Checks the expected text itself first, so that a slip in the test's own lines is not reported
  // as a fault of the library's script.
  ASSERT_EQ(expected.size(), 1327u);
  EXPECT_EQ(quor::kDefaultEvaluationScriptLength, 1327u);
  // strlen stops at the first zero byte, so this also shows that the script holds none before its
  // end and that the length constant leaves out the terminator.
  EXPECT_EQ(std::strlen(quor::kDefaultEvaluationScript), expected.size());
  EXPECT_EQ(std::string(quor::kDefaultEvaluationScript), expected);
}

}  // namespace data_formats_registry_test
