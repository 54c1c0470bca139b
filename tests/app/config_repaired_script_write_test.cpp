// Writing the user's script (ZQ_CMD_WRITE_USER_SCRIPT) into a configuration file whose script block
// has no proper closing quote: the block is closed before the write, and when the closed block
// holds the very script written, the write must still put the closed block into the file, so that
// ZQ_CMD_READ_USER_SCRIPT reads the script back. Before, the write found nothing to change,
// answered ZQ_OK and left the
// block unreadable.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app_test_support.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_config_repaired_script_write_test {

constexpr char kFirstLines[] = "ZqApp Configuration\r\n\r\n";

struct DamagedBlockCase {
  const char* label;
  std::string file;  // the configuration file before the write
  const char* script;
};

std::vector<DamagedBlockCase> Cases() {
  const std::string head = std::string(kFirstLines) + "User's script:\r\n";
  return {
      // Text after the quote: no closing quote; the repair ends the line right after it.
      {"text after the quote", head + "\"new\"]\r\n\"open\r\n", "new"},
      // No closing quote before the next header: the repair puts one after the block.
      {"no quote before the next header", head + "\"new\r\nSetup:\r\nx\r\n", "new"},
  };
}

class ConfigRepairedScriptWrite : public testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = quor::LibraryHostInfo().programFolder;
    quor::SetLibraryProgramFolder(Wide(program_.path() + "/").c_str());
  }
  void TearDown() override { quor::SetLibraryProgramFolder(saved_folder_.c_str()); }

  // What a reader answers (nullopt for null), the text released with ZQ_CMD_FREE_RESULT.
  std::optional<std::string> Read(u32 code) {
    host_.Send(code);
    char* text = ResultAs<char>(host_.app);
    if (!text) return std::nullopt;
    std::string answer = text;
    host_.Send(ZQ_CMD_FREE_RESULT, &text);
    return answer;
  }
  std::optional<std::string> ReadScript() { return Read(ZQ_CMD_READ_USER_SCRIPT); }
  std::optional<std::string> ReadRecentFiles() { return Read(ZQ_CMD_READ_RECENT_FILES); }

  TempDir program_;
  RecordingAppHost host_;

 private:
  std::u16string saved_folder_;
};

TEST_F(ConfigRepairedScriptWrite, TheWrittenScriptReadsBack) {
  for (const DamagedBlockCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    program_.Write("config.txt", c.file);
    ASSERT_EQ(ReadScript(), std::nullopt);  // the damaged block holds no script
    host_.Send(ZQ_CMD_WRITE_USER_SCRIPT, c.script);
    ASSERT_EQ(host_.app->status, ZQ_OK);
    EXPECT_EQ(ReadScript(), std::string(c.script));
  }
}

// A quote right after the opening one, followed on its line by a header's text: the block holds
// no script, and the line is no header, so the recent files are those of the section after it.
// The repair must not make the rest of that line a header of its own (it did: after the write the
// recent files were those of that new, empty section).
TEST_F(ConfigRepairedScriptWrite, TheRepairLeavesTheOtherSectionsAsTheyRead) {
  program_.Write("config.txt", std::string(kFirstLines) +
                                   "User's script:\r\n\"\"Recent files:\r\nRecent files:\r\n"
                                   "\"/d/a.sdf\"5\r\n");
  const std::optional<std::string> recent = ReadRecentFiles();
  ASSERT_NE(recent, std::nullopt);
  ASSERT_EQ(ReadScript(), std::nullopt);
  for (const char* script : {"", "new"}) {
    SCOPED_TRACE(script);
    host_.Send(ZQ_CMD_WRITE_USER_SCRIPT, script);
    ASSERT_EQ(host_.app->status, ZQ_OK);
    EXPECT_EQ(ReadScript(), std::string(script));
    EXPECT_EQ(ReadRecentFiles(), recent);
  }
}

}  // namespace app_config_repaired_script_write_test
}  // namespace quor_test
