// The configuration commands ZQ_CMD_READ_USER_SCRIPT, ZQ_CMD_READ_RECENT_FILES,
// ZQ_CMD_ADD_RECENT_FILE, ZQ_CMD_WRITE_USER_SCRIPT, ZQ_CMD_WRITE_SETUP_TEXT, ZQ_CMD_READ_SETUP_TEXT
// and ZQ_CMD_CLEAR_RECENT_FILES: the file after each command is compared with a text built here
// from the file's layout (first line, empty line, sections in the order of their first write, each
// header followed by its entries, lines ended by CR LF).
#include "app/config_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app_test_support.h"
#include "runtime/files/checked_file.h"
#include "support/file_layer_support.h"
#include "support/file_size_limit.h"
#include "support/peak_memory.h"
#include "support/temp_dir.h"
#include "support/work_since.h"

namespace quor_test {
namespace app_config_file_test {

using Entry = std::pair<std::string, u64>;  // path, source type
using Entries = std::vector<Entry>;

constexpr char kFirstLines[] = "ZqApp Configuration\r\n\r\n";

std::string RecentSection(const Entries& entries) {
  std::string s = "Recent files:\r\n";
  for (const Entry& e : entries) s += "\"" + e.first + "\"" + std::to_string(e.second) + "\r\n";
  return s;
}
std::string ScriptSection(const std::string& script) {
  return "User's script:\r\n\"" + script + "\"\r\n";
}
std::string SetupSection(const std::vector<std::string>& lines) {
  std::string s = "Setup:\r\n";
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}
// The whole file: the first two lines, then the sections, one empty line between two.
std::string ConfigText(const std::vector<std::string>& sections) {
  std::string s = kFirstLines;
  for (size_t i = 0; i < sections.size(); ++i) s += (i ? "\r\n" : "") + sections[i];
  return s;
}
// What ZQ_CMD_READ_RECENT_FILES answers for the entries: their lines without line ends.
std::string RecentAnswer(const Entries& entries) {
  std::string s = RecentSection(entries);
  s.erase(0, s.find('\n') + 1);
  std::string joined;
  for (char c : s)
    if (c != '\r' && c != '\n') joined += c;
  return joined;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ScopedVariable {
 public:
  explicit ScopedVariable(const char* name) : name_(name) {
    const char* value = getenv(name);
    if (value) saved_ = value;
  }
  ~ScopedVariable() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class ConfigFileTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = quor::LibraryHostInfo().programFolder;
    UseProgramFolder(program.path() + "/");
    setenv("XDG_CONFIG_HOME", xdg.path().c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    host.react = [this](u32 code, u32*) {
      if (code == ZQ_NOTE_HOST_NAME && host_name)
        host.app->result = static_cast<u64>(reinterpret_cast<uintptr_t>(host_name->c_str()));
      return false;
    };
  }
  void TearDown() override { quor::SetLibraryProgramFolder(saved_folder_.c_str()); }

  static void UseProgramFolder(const std::string& folder) {
    quor::SetLibraryProgramFolder(Wide(folder).c_str());
  }

  StatusCode Add(const std::string& path, u64 type) {
    ZqRecentFileRequest request = {type, {0, 0}, path.c_str()};
    host.Send(ZQ_CMD_ADD_RECENT_FILE, &request);
    return host.app->status;
  }
  StatusCode Write(u32 code, const char* text) {
    host.Send(code, text);
    return host.app->status;
  }
  StatusCode Send(u32 code) {
    host.Send(code);
    return host.app->status;
  }
  // What a reader answers (nullopt for null), the text released with ZQ_CMD_FREE_RESULT.
  std::optional<std::string> Read(u32 code) {
    host.app->result = 0xDEAD;
    host.Send(code);
    char* text = ResultAs<char>(host.app);
    if (!text) return std::nullopt;
    std::string answer = text;
    host.Send(ZQ_CMD_FREE_RESULT, &text);
    return answer;
  }
  std::string File() const { return program.Read("config.txt"); }
  std::set<std::string> Entries() const { return program.Entries(); }

  TempDir program, xdg, home;
  ScopedVariable saved_xdg{"XDG_CONFIG_HOME"}, saved_home{"HOME"};
  RecordingAppHost host;
  std::optional<std::u16string> host_name;

 private:
  std::u16string saved_folder_;
};

using Names = std::set<std::string>;

TEST_F(ConfigFileTest, AFirstRecentFileMakesTheFileAndReadsBack) {
  EXPECT_EQ(Add("C:\\d\\a.sdf", 5), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({RecentSection({{"C:\\d\\a.sdf", 5}})}));
  EXPECT_EQ(Entries(), Names{"config.txt"});  // nothing else is left beside it
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), "\"C:\\d\\a.sdf\"5");
  EXPECT_EQ(host.app->status, ZQ_OK);
}

struct RecentCase {
  const char* label;
  Entries added;
  Entries kept;  // newest first
};

std::vector<RecentCase> RecentCases() {
  std::vector<RecentCase> cases = {
      {"the same entry again moves to the top",
       {{"a", 5}, {"b", 5}, {"a", 5}},
       {{"a", 5}, {"b", 5}}},
      {"another source type is another entry", {{"a", 5}, {"a", 7}}, {{"a", 7}, {"a", 5}}},
      {"letter case counts", {{"a", 5}, {"A", 5}}, {{"A", 5}, {"a", 5}}},
      {"a path holding a header text is an entry",
       {{"/x/Setup:", 5}, {"Recent files:", 2}},
       {{"Recent files:", 2}, {"/x/Setup:", 5}}},
  };
  RecentCase many = {"21 additions keep the 20 newest", {}, {}};
  for (u64 i = 1; i <= 21; ++i) many.added.push_back({"/data/f" + std::to_string(i) + ".sdf", 5});
  for (u64 i = 21; i >= 2; --i) many.kept.push_back({"/data/f" + std::to_string(i) + ".sdf", 5});
  cases.push_back(many);
  return cases;
}

TEST_F(ConfigFileTest, RecentFilesKeepTheNewestOfEachEntry) {
  for (const RecentCase& c : RecentCases()) {
    SCOPED_TRACE(c.label);
    std::remove(program.File("config.txt").c_str());
    for (const Entry& e : c.added) ASSERT_EQ(Add(e.first, e.second), ZQ_OK);
    EXPECT_EQ(File(), ConfigText({RecentSection(c.kept)}));
    EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), RecentAnswer(c.kept));
  }
}

TEST_F(ConfigFileTest, SectionsKeepTheOrderOfTheirFirstWriteAndAreRewrittenInPlace) {
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1\r\nL 2"), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({SetupSection({"K 1", "L 2"})}));
  ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({SetupSection({"K 1", "L 2"}), RecentSection({{"/d/a.sdf", 5}})}));
  ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, "x\r\ny"), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({SetupSection({"K 1", "L 2"}), RecentSection({{"/d/a.sdf", 5}}),
                                ScriptSection("x\r\ny")}));
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 3\r\n"), ZQ_OK);
  ASSERT_EQ(Add("/d/b.sdf", 7), ZQ_OK);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, "a longer script line"), ZQ_OK);
  EXPECT_EQ(File(),
            ConfigText({SetupSection({"K 3"}), RecentSection({{"/d/b.sdf", 7}, {"/d/a.sdf", 5}}),
                        ScriptSection("a longer script line")}));
  EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "K 3\r\n");
  EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), "a longer script line");
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), "\"/d/b.sdf\"7\"/d/a.sdf\"5");
}

TEST_F(ConfigFileTest, AScriptReadsBackWithCrLfAndDoesNotGrowWhenWrittenAgain) {
  struct ScriptCase {
    const char* written;
    const char* stored;  // between the quotes, also what ZQ_CMD_READ_USER_SCRIPT answers
  };
  const ScriptCase cases[] = {
      {"FIT 1\r\nILT 2", "FIT 1\r\nILT 2"},
      {"FIT 1\nILT 2\n", "FIT 1\r\nILT 2\r\n"},  // line feeds become CR LF
      {"one line", "one line"},
      {"", ""},
      {"Setup:\r\nRecent files:", "Setup:\r\nRecent files:"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.written);
    std::remove(program.File("config.txt").c_str());
    ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
    ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, c.written), ZQ_OK);
    const std::string expected =
        ConfigText({RecentSection({{"/d/a.sdf", 5}}), ScriptSection(c.stored)});
    EXPECT_EQ(File(), expected);
    ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, c.written), ZQ_OK);
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), c.stored);
  }
}

TEST_F(ConfigFileTest, HeaderLinesInsideAScriptOrSetupRedirectNoEdit) {
  ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, "Setup:\r\nRecent files:\r\n"), ZQ_OK);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "Recent files:\r\nUser's script:\r\nK 1"), ZQ_OK);
  ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "Recent files:\r\nK 2"), ZQ_OK);
  EXPECT_EQ(File(),
            ConfigText({ScriptSection("Setup:\r\nRecent files:\r\n"),
                        SetupSection({"Recent files:", "K 2"}), RecentSection({{"/d/a.sdf", 5}})}));
  EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), "Setup:\r\nRecent files:\r\n");
  EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "Recent files:\r\nK 2\r\n");
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), "\"/d/a.sdf\"5");
}

TEST_F(ConfigFileTest, SetupTextIsStoredLineByLineUpToItsFirstEmptyLine) {
  struct SetupCase {
    const char* written;
    std::vector<std::string> stored;
  };
  const SetupCase cases[] = {
      {"TdCutFrom 0\r\nTdCutTo -1", {"TdCutFrom 0", "TdCutTo -1"}},
      {"TdCutFrom 0\r\nTdCutTo -1\r\n", {"TdCutFrom 0", "TdCutTo -1"}},
      {"A 1\nB 2\n", {"A 1", "B 2"}},
      {"A 1\r\n\r\nB 2\r\n", {"A 1"}},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.written);
    std::remove(program.File("config.txt").c_str());
    ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, c.written), ZQ_OK);
    EXPECT_EQ(File(), ConfigText({SetupSection(c.stored)}));
    std::string answer;
    for (const std::string& line : c.stored) answer += line + "\r\n";
    EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), answer);
  }
}

TEST_F(ConfigFileTest, ClearingRecentFilesKeepsTheOtherSections) {
  ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, "FIT 1"), ZQ_OK);
  ASSERT_EQ(Add("/d/b.sdf", 5), ZQ_OK);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1"), ZQ_OK);
  ASSERT_EQ(Send(ZQ_CMD_CLEAR_RECENT_FILES), ZQ_OK);
  const std::string cleared =
      ConfigText({RecentSection({}), ScriptSection("FIT 1"), SetupSection({"K 1"})});
  EXPECT_EQ(File(), cleared);
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), std::nullopt);
  ASSERT_EQ(Add("/d/c.sdf", 3), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({RecentSection({{"/d/c.sdf", 3}}), ScriptSection("FIT 1"),
                                SetupSection({"K 1"})}));
  ASSERT_EQ(Send(ZQ_CMD_CLEAR_RECENT_FILES), ZQ_OK);
  EXPECT_EQ(File(), cleared);
  EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), "FIT 1");
  EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "K 1\r\n");
}

TEST_F(ConfigFileTest, WithoutAFileOrSectionReadersAnswerNullAndClearingMakesNothing) {
  for (u32 code : {ZQ_CMD_READ_RECENT_FILES, ZQ_CMD_READ_USER_SCRIPT, ZQ_CMD_READ_SETUP_TEXT}) {
    SCOPED_TRACE(code);
    host.Clear();
    EXPECT_EQ(Read(code), std::nullopt);
    EXPECT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_HOST_NAME,
                                   ZQ_NOTE_COMMAND_ENDED}));  // no failure, nothing to release
  }
  EXPECT_EQ(Send(ZQ_CMD_CLEAR_RECENT_FILES), ZQ_OK);
  EXPECT_EQ(Entries(), Names{});
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1"), ZQ_OK);
  const std::string setup_only = ConfigText({SetupSection({"K 1"})});
  EXPECT_EQ(Send(ZQ_CMD_CLEAR_RECENT_FILES), ZQ_OK);
  EXPECT_EQ(File(), setup_only);
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), std::nullopt);
  EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), std::nullopt);
  EXPECT_EQ(host.app->status, ZQ_OK);
}

TEST_F(ConfigFileTest, RefusedTextsLeaveTheFileAsItWas) {
  ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
  const std::string before = File();
  struct Refusal {
    const char* label;
    std::string path;    // for ZQ_CMD_ADD_RECENT_FILE, unless script is set
    const char* script;  // for ZQ_CMD_WRITE_USER_SCRIPT
    StatusCode status;
  };
  const Refusal cases[] = {
      {"a path with a quote", "/d/\"b\".sdf", nullptr, ZQ_ILLEGAL_ARGUMENT},
      {"a path with CR", "/d/b\r.sdf", nullptr, ZQ_ILLEGAL_ARGUMENT},
      {"a path with LF", "/d/b\n.sdf", nullptr, ZQ_ILLEGAL_ARGUMENT},
      {"an empty path", "", nullptr, ZQ_ILLEGAL_ARGUMENT},
      {"a script with a quote", "", "FIT \"1\"", ZQ_ILLEGAL_ARGUMENT},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    const StatusCode status = c.script ? Write(ZQ_CMD_WRITE_USER_SCRIPT, c.script) : Add(c.path, 5);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(File(), before);
  }
  host.Send(ZQ_CMD_ADD_RECENT_FILE);  // no record
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  ZqRecentFileRequest no_path = {5, {0, 0}, nullptr};
  host.Send(ZQ_CMD_ADD_RECENT_FILE, &no_path);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(File(), before);
}

TEST_F(ConfigFileTest, NullTextsWriteNothingAndAskNoName) {
  for (u32 code : {ZQ_CMD_WRITE_USER_SCRIPT, ZQ_CMD_WRITE_SETUP_TEXT}) {
    SCOPED_TRACE(code);
    host.Clear();
    EXPECT_EQ(Write(code, nullptr), ZQ_OK);
    EXPECT_EQ(host.Codes(), kSucceeded);
  }
  host.Clear();
  EXPECT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, ""), ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  EXPECT_EQ(Entries(), Names{});
}

TEST_F(ConfigFileTest, TheFileIsNamedAfterTheHost) {
  const std::string longest(42, 'h');
  struct NameCase {
    const char* label;
    bool callback;
    std::optional<std::string> name;  // the host's answer to ZQ_NOTE_HOST_NAME
    StatusCode status;
    const char* file;  // null: nothing is made
  };
  const NameCase cases[] = {
      {"no callback", false, std::nullopt, ZQ_OK, "config.txt"},
      {"no answer", true, std::nullopt, ZQ_OK, "config.txt"},
      {"the desktop program", true, "WinQuor", ZQ_OK, "WinQuor.config"},
      {"42 characters", true, longest, ZQ_OK, "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh.config"},
      {"43 characters", true, longest + "h", ZQ_ILLEGAL_FILE_NAME, nullptr},
      {"a slash", true, "../WinQuor", ZQ_ILLEGAL_FILE_NAME, nullptr},
      {"a backslash", true, "x\\WinQuor", ZQ_ILLEGAL_FILE_NAME, nullptr},
  };
  const HostCallback callback = host.app->hostCallback;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir folder;
    UseProgramFolder(folder.path() + "/");
    host.app->hostCallback = c.callback ? callback : nullptr;
    if (c.name)
      host_name = Wide(*c.name);
    else
      host_name.reset();
    host.app->flags = ZQ_APP_QUIET;  // the name is asked for all the same
    host.Clear();
    EXPECT_EQ(Add("/d/a.sdf", 5), c.status);
    EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES),
              c.file ? std::optional<std::string>("\"/d/a.sdf\"5") : std::nullopt);
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes(), c.callback ? (Codes{ZQ_NOTE_HOST_NAME, ZQ_NOTE_HOST_NAME}) : Codes{});
    EXPECT_EQ(folder.Entries(), c.file ? Names{c.file} : Names{});
    if (c.file) {
      EXPECT_EQ(folder.Read(c.file), ConfigText({RecentSection({{"/d/a.sdf", 5}})}));
    }
  }
  host.app->hostCallback = callback;
}

TEST_F(ConfigFileTest, AForeignFileOfTheNameIsMovedAsideNeverEmptied) {
  const std::string notes = "my own notes\r\nnot a configuration\r\n";
  program.Write("config.txt", notes);
  for (u32 code : {ZQ_CMD_READ_RECENT_FILES, ZQ_CMD_READ_USER_SCRIPT, ZQ_CMD_READ_SETUP_TEXT}) {
    EXPECT_EQ(Read(code), std::nullopt);
    EXPECT_EQ(host.app->status, ZQ_OK);
  }
  EXPECT_EQ(File(), notes);
  program.Write("config.txt.bak", "an older backup");
  ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({RecentSection({{"/d/a.sdf", 5}})}));
  EXPECT_EQ(program.Read("config.txt.bak"), "an older backup");
  EXPECT_EQ(program.Read("config.txt.bak2"), notes);
  EXPECT_EQ(Entries(), (Names{"config.txt", "config.txt.bak", "config.txt.bak2"}));

  // Clearing the recent files of a foreign file leaves the first two lines.
  program.Write("config.txt", notes);
  ASSERT_EQ(Send(ZQ_CMD_CLEAR_RECENT_FILES), ZQ_OK);
  EXPECT_EQ(File(), kFirstLines);
  EXPECT_EQ(program.Read("config.txt.bak3"), notes);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1"), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({SetupSection({"K 1"})}));

  // An empty file holds nothing to keep.
  program.Write("config.txt", "");
  ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, "FIT 1"), ZQ_OK);
  EXPECT_EQ(File(), ConfigText({ScriptSection("FIT 1")}));
  EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(ConfigFileTest, FilesWrittenByHandAreReadAndEditedByTheirStructure) {
  struct HandCase {
    const char* label;
    std::string file;
    std::optional<std::string> recent, script, setup;  // what the readers answer
    std::string after_add;                             // the file after adding "/n"3
  };
  const HandCase cases[] = {
      {"a script without its closing quote is closed before the write",
       "ZqApp Configuration\r\n\r\nUser's script:\r\n\"FIT 1\r\n\r\nSetup:\r\nK 1\r\n",
       std::nullopt, std::nullopt, "K 1\r\n",
       "ZqApp Configuration\r\n\r\nUser's script:\r\n\"FIT 1\"\r\n\r\nSetup:\r\nK 1\r\n"
       "\r\nRecent files:\r\n\"/n\"3\r\n"},
      {"a quote with text after it does not close a script",
       "ZqApp Configuration\r\n\r\nUser's script:\r\n\"FIT 1\r\n\r\nRecent files:\r\n\"/a\"5\r\n",
       "\"/a\"5", std::nullopt, std::nullopt,
       "ZqApp Configuration\r\n\r\nUser's script:\r\n\"FIT 1\"\r\n\r\nRecent "
       "files:\r\n\"/n\"3\r\n\"/a\"5\r\n"},
      {"blanks before the first line, line feeds only",
       "  ZqApp Configuration\n\nRecent files:\n\"/a\"5\n", "\"/a\"5", std::nullopt, std::nullopt,
       "  ZqApp Configuration\n\nRecent files:\n\"/n\"3\r\n\"/a\"5\r\n"},
      {"no line end at the end", "ZqApp Configuration\r\n\r\nSetup:\r\nK 1", std::nullopt,
       std::nullopt, "K 1\r\n",
       "ZqApp Configuration\r\n\r\nSetup:\r\nK 1\r\n\r\nRecent files:\r\n\"/n\"3\r\n"},
      {"a header with text after it is no header",
       "ZqApp Configuration\r\n\r\nSetup: old\r\nK 1\r\n", std::nullopt, std::nullopt, std::nullopt,
       "ZqApp Configuration\r\n\r\nSetup: old\r\nK 1\r\n\r\nRecent files:\r\n\"/n\"3\r\n"},
      {"the first section of a name counts",
       "ZqApp Configuration\r\n\r\nRecent files:\r\n\"/a\"5\r\n\r\nRecent files:\r\n\"/b\"5\r\n",
       "\"/a\"5", std::nullopt, std::nullopt,
       "ZqApp Configuration\r\n\r\nRecent files:\r\n\"/n\"3\r\n\"/a\"5\r\n\r\nRecent "
       "files:\r\n\"/b\"5\r\n"},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.label);
    program.Write("config.txt", c.file);
    EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), c.recent);
    EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), c.script);
    EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), c.setup);
    ASSERT_EQ(Add("/n", 3), ZQ_OK);
    EXPECT_EQ(File(), c.after_add);
  }
  // A script written over a block without its closing quote takes the closed block's place.
  program.Write("config.txt", cases[0].file);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_USER_SCRIPT, "ILT 2"), ZQ_OK);
  EXPECT_EQ(File(),
            "ZqApp Configuration\r\n\r\nUser's script:\r\n\"ILT 2\"\r\n\r\nSetup:\r\nK 1\r\n");
  EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), "ILT 2");
  EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "K 1\r\n");
}

// Damaged files as an interrupted write or an editor leaves them: each write mends the structure
// first, so that its section reads back and no other section is lost.
TEST_F(ConfigFileTest, AWriteIntoADamagedFileMendsItAndReadsBack) {
  const std::string first = kFirstLines;
  struct DamageCase {
    const char* label;
    std::string file;
    // ZQ_CMD_ADD_RECENT_FILE adds "/n" of type 3; ZQ_CMD_WRITE_USER_SCRIPT and
    // ZQ_CMD_WRITE_SETUP_TEXT write text.
    u32 code;
    const char* text;
    std::string after;
    std::optional<std::string> recent, script, setup;  // what the readers answer then
  };
  const DamageCase cases[] = {
      {"a recent-files header without a line end", first + "Recent files:", ZQ_CMD_ADD_RECENT_FILE,
       nullptr, first + "Recent files:\r\n\"/n\"3\r\n", "\"/n\"3", std::nullopt, std::nullopt},
      {"a script header without a line end", first + "User's script:", ZQ_CMD_WRITE_USER_SCRIPT,
       "FIT 1", first + "User's script:\r\n\"FIT 1\"\r\n", std::nullopt, "FIT 1", std::nullopt},
      {"a setup header without a line end", first + "Setup:", ZQ_CMD_WRITE_SETUP_TEXT, "K 1",
       first + "Setup:\r\nK 1\r\n", std::nullopt, std::nullopt, "K 1\r\n"},
      {"an open script at the end, recent files added after it",
       first + "User's script:\r\n\"FIT 1\r\nILT 2\r\n", ZQ_CMD_ADD_RECENT_FILE, nullptr,
       first + "User's script:\r\n\"FIT 1\r\nILT 2\"\r\n\r\nRecent files:\r\n\"/n\"3\r\n",
       "\"/n\"3", "FIT 1\r\nILT 2", std::nullopt},
      {"an open script without a line end, setup added after it",
       first + "User's script:\r\n\"FIT 1", ZQ_CMD_WRITE_SETUP_TEXT, "K 1",
       first + "User's script:\r\n\"FIT 1\"\r\n\r\nSetup:\r\nK 1\r\n", std::nullopt, "FIT 1",
       "K 1\r\n"},
      {"an open script written over",
       first + "User's script:\r\n\"FIT 1\r\n\r\nRecent files:\r\n\"/a\"5\r\n",
       ZQ_CMD_WRITE_USER_SCRIPT, "ILT 2",
       first + "User's script:\r\n\"ILT 2\"\r\n\r\nRecent files:\r\n\"/a\"5\r\n", "\"/a\"5",
       "ILT 2", std::nullopt},
      {"a quote with text after it ends an open script on its line",
       first + "User's script:\r\n\"FIT \"1\r\nILT 2\r\n", ZQ_CMD_ADD_RECENT_FILE, nullptr,
       first + "User's script:\r\n\"FIT \"\r\n1\r\nILT 2\r\n\r\nRecent files:\r\n\"/n\"3\r\n",
       "\"/n\"3", "FIT ", std::nullopt},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.label);
    program.Write("config.txt", c.file);
    const StatusCode status =
        c.code == ZQ_CMD_ADD_RECENT_FILE ? Add("/n", 3) : Write(c.code, c.text);
    EXPECT_EQ(status, ZQ_OK);
    EXPECT_EQ(File(), c.after);
    EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), c.recent);
    EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), c.script);
    EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), c.setup);
  }
}

// The bytes the configuration commands scan on this thread (line ends, headers, quotes).
class ScannedBytes : public WorkSince {
 public:
  ScannedBytes() : WorkSince(quor::g_config_scanned_bytes) {}
};

// pattern with every '#' replaced by k.
std::string Numbered(const std::string& pattern, int k) {
  std::string out;
  for (char c : pattern) out += c == '#' ? std::to_string(k) : std::string(1, c);
  return out;
}

// A file whose script blocks have all lost their closing quotes, as a program that appends a
// section at every start leaves it: a write mends every block in one walk over the text, so the
// bytes it scans stay within a few times the file's size however many blocks there are, and
// every line of every block is kept.
TEST_F(ConfigFileTest, AWriteMendsEveryUnclosedScriptInOneWalk) {
  constexpr int kBlocks = 2000;
  // The walks of a write: the mend, the section's, the comparisons and the read-back's.
  constexpr u64 kScansPerWrite = 8;
  struct BlockCase {
    const char* label;
    const char* damaged;  // one section, '#' its number
    const char* mended;
    const char* script;  // what the first block reads back as
  };
  const BlockCase cases[] = {
      {"no quote up to the next header", "User's script:\r\n\"FIT #\r\n",
       "User's script:\r\n\"FIT #\"\r\n", "FIT 0"},
      {"a quote with text after it", "User's script:\r\n\"FIT \"#\r\n",
       "User's script:\r\n\"FIT \"\r\n#\r\n", "FIT "},
      {"lines, then empty lines", "User's script:\r\n\"FIT #\r\nILT #\r\n\r\n\r\n",
       "User's script:\r\n\"FIT #\r\nILT #\"\r\n\r\n\r\n", "FIT 0\r\nILT 0"},
  };
  const std::string setup = "\r\n" + SetupSection({"K 1"});
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string damaged = ConfigText({RecentSection({{"/a", 5}})}) + "\r\n";
    std::string mended = ConfigText({RecentSection({{"/n", 3}, {"/a", 5}})}) + "\r\n";
    for (int k = 0; k < kBlocks; ++k) {
      damaged += Numbered(c.damaged, k);
      mended += Numbered(c.mended, k);
    }
    program.Write("config.txt", damaged + setup);
    const ScannedBytes scanned;
    ASSERT_EQ(Add("/n", 3), ZQ_OK);
    EXPECT_LE(scanned.Done(), kScansPerWrite * (damaged + setup).size());
    EXPECT_EQ(File(), mended + setup);
    EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), RecentAnswer({{"/n", 3}, {"/a", 5}}));
    EXPECT_EQ(Read(ZQ_CMD_READ_USER_SCRIPT), c.script);
    EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "K 1\r\n");
  }
}

// A file bloated with empty lines between its sections: a read or a write scans it a bounded
// number of times and holds a bounded multiple of its size, nothing per line.
TEST_F(ConfigFileTest, AFileOfManyEmptyLinesCostsInProportionToItsSize) {
  constexpr u64 kEmptyLines = u64{2} << 20;
  constexpr u64 kScansPerRead = 2;
  constexpr u64 kScansPerWrite = 8;
  // A read holds the text and the file's window, a write the old text, the new one and the
  // read-back's text and window; the allowance covers the rest of the process's growth.
  constexpr u64 kReadMemoryPerByte = 3;
  constexpr u64 kWriteMemoryPerByte = 5;
  constexpr u64 kMemoryAllowance = u64{4} << 20;
  std::string empty_lines;
  for (u64 k = 0; k < kEmptyLines; ++k) empty_lines += "\r\n";
  const std::string head = kFirstLines + SetupSection({"K 1"}) + empty_lines;
  const std::string text = head + RecentSection({{"/a", 5}});
  program.Write("config.txt", text);
  struct ReadCase {
    u32 code;
    std::optional<std::string> answer;
  };
  const ReadCase reads[] = {{ZQ_CMD_READ_RECENT_FILES, RecentAnswer({{"/a", 5}})},
                            {ZQ_CMD_READ_USER_SCRIPT, std::nullopt},
                            {ZQ_CMD_READ_SETUP_TEXT, "K 1\r\n"}};
  for (const ReadCase& c : reads) {
    SCOPED_TRACE(c.code);
    PeakMemory memory;
    const bool measured = memory.Start();  // where the kernel offers no reset, no figure
    const ScannedBytes scanned;
    EXPECT_EQ(Read(c.code), c.answer);
    EXPECT_LE(scanned.Done(), kScansPerRead * text.size());
    if (measured) {
      EXPECT_LE(memory.Growth(), kReadMemoryPerByte * text.size() + kMemoryAllowance);
    }
  }
  PeakMemory memory;
  const bool measured = memory.Start();
  const ScannedBytes scanned;
  ASSERT_EQ(Add("/n", 3), ZQ_OK);
  EXPECT_LE(scanned.Done(), kScansPerWrite * text.size());
  if (measured) {
    EXPECT_LE(memory.Growth(), kWriteMemoryPerByte * text.size() + kMemoryAllowance);
  }
  EXPECT_EQ(File(), head + RecentSection({{"/n", 3}, {"/a", 5}}));
}

// A file past the largest size is neither read nor written, and a write that would make one
// changes nothing: ZQ_ILLEGAL_DATA_SIZE, the file as it was (the same file, not a copy).
TEST_F(ConfigFileTest, AFilePastTheLargestSizeIsNeitherReadNorWritten) {
  const std::string path = program.File("config.txt");
  // The sections, then zero bytes up to size (a sparse file: one long line that is no header).
  const auto make = [&](u64 size) {
    program.Write("config.txt", ConfigText({SetupSection({"K 1"})}) + "\r\n");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
  };
  const auto expect_unchanged = [&](const struct stat& before) {
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Entries(), Names{"config.txt"});
  };
  struct stat before;
  const std::string script = "FIT 1";
  const std::string setup = "K 2";
  const struct {
    const char* label;
    std::function<StatusCode()> write;
  } writes[] = {
      {"add", [&] { return Add("/n", 3); }},
      {"script", [&] { return Write(ZQ_CMD_WRITE_USER_SCRIPT, script.c_str()); }},
      {"setup", [&] { return Write(ZQ_CMD_WRITE_SETUP_TEXT, setup.c_str()); }},
      {"clear", [&] { return Send(ZQ_CMD_CLEAR_RECENT_FILES); }},
  };

  // At the largest size the file is read, but a write that makes it larger changes nothing.
  make(quor::kMaxConfigBytes);
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "K 1\r\n");
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(writes[0].write(), ZQ_ILLEGAL_DATA_SIZE);
  expect_unchanged(before);

  // One byte more: no reader reads it, no write touches it.
  make(quor::kMaxConfigBytes + 1);
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  for (const u32 code :
       {ZQ_CMD_READ_RECENT_FILES, ZQ_CMD_READ_USER_SCRIPT, ZQ_CMD_READ_SETUP_TEXT}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Read(code), std::nullopt);
    EXPECT_EQ(host.app->status, ZQ_ILLEGAL_DATA_SIZE);
  }
  for (const auto& w : writes) {
    SCOPED_TRACE(w.label);
    EXPECT_EQ(w.write(), ZQ_ILLEGAL_DATA_SIZE);
    expect_unchanged(before);
  }

  // A text longer than the largest file is refused before anything is made.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  const std::string long_text(quor::kMaxConfigBytes + 1, 'x');
  for (const u32 code : {ZQ_CMD_WRITE_USER_SCRIPT, ZQ_CMD_WRITE_SETUP_TEXT}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Write(code, long_text.c_str()), ZQ_ILLEGAL_DATA_SIZE);
    EXPECT_EQ(Entries(), Names{});
  }
}

TEST_F(ConfigFileTest, ReadingRecentFilesGivesTheTwentyNewestOfALongerList) {
  std::vector<Entry> stored, newest;
  for (u64 i = 1; i <= 25; ++i) stored.push_back({"/data/f" + std::to_string(i) + ".sdf", 5});
  newest.assign(stored.begin(), stored.begin() + 20);
  program.Write("config.txt", ConfigText({RecentSection(stored)}));
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), RecentAnswer(newest));
}

TEST_F(ConfigFileTest, AFailedWriteLeavesTheOldFileAndAnswersItsStatus) {
  const u64 default_limit = quor::cZqFile::EditRewriteLimit();
  const std::string long_setup(600, 'k');
  // Whatever the checked file's rewrite limit, the file is replaced whole.
  for (const u64 rewrite_limit : {default_limit, u64{0}}) {
    SCOPED_TRACE(rewrite_limit);
    std::remove(program.File("config.txt").c_str());
    ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
    const std::string before = File();
    quor::cZqFile::SetEditRewriteLimit(rewrite_limit);
    StatusCode status;
    {
      FileSizeLimit limit(before.size() + 100);
      ASSERT_TRUE(limit.ok());
      status = Write(ZQ_CMD_WRITE_SETUP_TEXT, long_setup.c_str());
    }
    quor::cZqFile::SetEditRewriteLimit(default_limit);
    EXPECT_EQ(status, ZQ_FILE_SYSTEM_ERROR);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(Entries(), Names{"config.txt"});
  }
  // A new file that cannot be written whole does not appear.
  std::remove(program.File("config.txt").c_str());
  StatusCode status;
  {
    FileSizeLimit limit(10);
    ASSERT_TRUE(limit.ok());
    status = Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1");
  }
  EXPECT_EQ(status, ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(Entries(), Names{});
}

// A write replaces the file by a new one that keeps its mode and, where the writer may give it,
// its owner (root writing the file of user 65534).
TEST_F(ConfigFileTest, AReplacedFileKeepsItsModeAndOwner) {
  ASSERT_EQ(Add("/d/a.sdf", 5), ZQ_OK);
  const std::string path = program.File("config.txt");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1"), ZQ_OK);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(File(), ConfigText({RecentSection({{"/d/a.sdf", 5}}), SetupSection({"K 1"})}));
}

TEST_F(ConfigFileTest, SomethingElseOfTheNameIsRefused) {
  ASSERT_EQ(mkdir(program.File("config.txt").c_str(), 0755), 0);
  EXPECT_EQ(Add("/d/a.sdf", 5), ZQ_ILLEGAL_FILE);
  EXPECT_EQ(Read(ZQ_CMD_READ_RECENT_FILES), std::nullopt);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_FILE);
}

TEST_F(ConfigFileTest, WithoutAWritableProgramFolderTheFileLivesInTheUsersConfigFolder) {
  struct FolderCase {
    const char* label;
    std::string program_folder;
    std::optional<std::string> xdg;  // XDG_CONFIG_HOME; nullopt: unset
    std::string expected;            // the file's path
  };
  const FolderCase cases[] = {
      {"a missing program folder", program.File("gone/"), xdg.path(),
       xdg.File("WinQuor/config.txt")},
      {"no XDG_CONFIG_HOME", program.File("gone/"), std::nullopt,
       home.File(".config/WinQuor/config.txt")},
      {"a relative XDG_CONFIG_HOME", program.File("gone/"), std::string("relative"),
       home.File(".config/WinQuor/config.txt")},
      {"a writable program folder", program.path() + "/", xdg.path(), program.File("config.txt")},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.label);
    UseProgramFolder(c.program_folder);
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), std::nullopt);  // reads make no folder
    EXPECT_EQ(host.app->status, ZQ_OK);
    struct stat st;
    EXPECT_NE(stat(c.expected.c_str(), &st), 0);
    ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 1"), ZQ_OK);
    EXPECT_EQ(ReadFile(c.expected), ConfigText({SetupSection({"K 1"})}));
    EXPECT_EQ(Read(ZQ_CMD_READ_SETUP_TEXT), "K 1\r\n");
    std::remove(c.expected.c_str());
  }
}

TEST_F(ConfigFileTest, AnUnprivilegedUserFindsTheFileInItsConfigFolder) {
  SKIP_UNLESS_ROOT();
  // The program folder can be read but not written by user 65534; its config folder is its own.
  ASSERT_EQ(chmod(program.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(xdg.path().c_str(), 0755), 0);
  const std::string config_home = xdg.File("nobody");
  ASSERT_EQ(mkdir(config_home.c_str(), 0700), 0);
  ASSERT_EQ(chown(config_home.c_str(), 65534, 65534), 0);
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  const std::string entries = RecentAnswer({{"/d/b.sdf", 7}, {"/d/a.sdf", 5}});
  const int answer = file_test::RunAsNobody([&entries]() -> u32 {
    RecordingAppHost child;
    ZqRecentFileRequest first = {5, {0, 0}, "/d/a.sdf"}, second = {7, {0, 0}, "/d/b.sdf"};
    child.Send(ZQ_CMD_ADD_RECENT_FILE, &first);
    if (child.app->status) return child.app->status;
    child.Send(ZQ_CMD_ADD_RECENT_FILE, &second);
    if (child.app->status) return child.app->status;
    child.app->result = 0;
    child.Send(ZQ_CMD_READ_RECENT_FILES);
    const char* text = ResultAs<const char>(child.app);
    return text && entries == text ? 0 : 200;
  });
  ASSERT_NE(answer, file_test::kCannotDropPrivileges);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(Entries(), Names{});
  EXPECT_EQ(xdg.Read("nobody/WinQuor/config.txt"),
            ConfigText({RecentSection({{"/d/b.sdf", 7}, {"/d/a.sdf", 5}})}));
  struct stat st;
  ASSERT_EQ(stat(xdg.File("nobody/WinQuor").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The four writes, each with what the file holds after it, from a file that holds all three
// sections; ZQ_OK or the first failure, as a child's exit code.
// What the read-only folder's child answers when its too long write did not fail as it should.
constexpr u32 kNoLimit = 201, kTooLongWritten = 202, kTooLongChanged = 203;

struct FourWrites {
  StatusCode Run(RecordingAppHost& on) const {
    const ZqRecentFileRequest request = {7, {0, 0}, "/d/b.sdf"};
    on.Send(ZQ_CMD_ADD_RECENT_FILE, &request);
    if (on.app->status) return on.app->status;
    on.Send(ZQ_CMD_WRITE_USER_SCRIPT, "ILT 2\r\nFIT 3");
    if (on.app->status) return on.app->status;
    on.Send(ZQ_CMD_WRITE_SETUP_TEXT, "K 2\r\nL 3");
    if (on.app->status) return on.app->status;
    on.Send(ZQ_CMD_CLEAR_RECENT_FILES);
    return on.app->status;
  }
  const std::string before =
      ConfigText({RecentSection({{"/d/a.sdf", 5}}), ScriptSection("FIT 1"), SetupSection({"K 1"})});
  const std::string after = ConfigText(
      {RecentSection({}), ScriptSection("ILT 2\r\nFIT 3"), SetupSection({"K 2", "L 3"})});
};

// A user's configuration folder made read-only (0555) with the file inside writable (0644): no
// file can be made beside it, so the writes edit the file itself. One that does not fit a
// file-size limit (a full disk) answers its failure and leaves the file byte for byte; then the
// four writes each go through; the folder holds nothing else afterwards and the file keeps its
// owner and mode. The writes run as the unprivileged user 65534 in a child (as root, a folder's
// mode stops nothing), or as the user running the tests when that is not root.
TEST_F(ConfigFileTest, TheWritesEditAWritableFileInAReadOnlyFolder) {
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 65534 : geteuid();
  ASSERT_EQ(chmod(xdg.path().c_str(), 0755), 0);
  const std::string config_home = xdg.File("user");
  const std::string folder = config_home + "/WinQuor";
  ASSERT_EQ(mkdir(config_home.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const FourWrites writes;
  const std::string path = folder + "/config.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << writes.before;
  }
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(chown(config_home.c_str(), owner, owner), 0);
  ASSERT_EQ(chown(folder.c_str(), owner, owner), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  const auto body = [&writes, &path]() -> u32 {
    RecordingAppHost child;
    {
      const std::string long_setup(600, 'k');
      FileSizeLimit limit(writes.before.size() + 100);
      if (!limit.ok()) return kNoLimit;
      child.Send(ZQ_CMD_WRITE_SETUP_TEXT, long_setup.c_str());
    }
    if (child.app->status != ZQ_FILE_SYSTEM_ERROR) return kTooLongWritten;
    if (ReadFile(path) != writes.before) return kTooLongChanged;
    return writes.Run(child);
  };
  const int answer = root ? file_test::RunAsNobody(body) : static_cast<int>(body());
  ASSERT_NE(answer, file_test::kCannotDropPrivileges);
  EXPECT_EQ(answer, ZQ_OK);
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFile(path), writes.after);
  EXPECT_EQ(EntriesOf(folder), Names{"config.txt"});
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Temporary files that killed writers left beside the file (beside the file a link names) are
// removed by the next write, which holds the lock of that folder, under which alone such files are
// made there; other files, a folder of such a name, and such files in the folder of the link
// (where a writer of a file that lives there may be making one) stay.
TEST_F(ConfigFileTest, AWriteRemovesTheTemporaryFilesOfKilledWriters) {
  const struct {
    const char* label;
    bool link;  // config.txt is a link to dots/config.txt
  } cases[] = {{"the file", false}, {"a link to the file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir folder;
    UseProgramFolder(folder.path() + "/");
    const std::string files = c.link ? folder.File("dots") + "/" : folder.path() + "/";
    if (c.link) {
      ASSERT_EQ(mkdir(files.c_str(), 0755), 0);
      ASSERT_EQ(symlink("dots/config.txt", folder.File("config.txt").c_str()), 0);
    }
    const FourWrites writes;
    {
      std::ofstream(files + "config.txt", std::ios::binary) << writes.before;
      std::ofstream(files + ".~ZQcfgAb12Cd.tmp", std::ios::binary) << writes.before;
      std::ofstream(files + ".~ZQcfg000000.tmp", std::ios::binary) << "";
      std::ofstream(files + "notes.tmp", std::ios::binary) << "kept";
    }
    ASSERT_EQ(mkdir((files + ".~ZQcfgFolder.tmp").c_str(), 0755), 0);
    if (c.link) folder.Write(".~ZQcfgOther1.tmp", "another writer's");
    ASSERT_EQ(Write(ZQ_CMD_WRITE_SETUP_TEXT, "K 2"), ZQ_OK);
    EXPECT_EQ(EntriesOf(files), (Names{"config.txt", "notes.tmp", ".~ZQcfgFolder.tmp"}));
    if (c.link) {
      EXPECT_EQ(folder.Entries(), (Names{"config.txt", "dots", ".~ZQcfgOther1.tmp"}));
    }
    EXPECT_EQ(ReadFile(files + "config.txt"),
              ConfigText({RecentSection({{"/d/a.sdf", 5}}), ScriptSection("FIT 1"),
                          SetupSection({"K 2"})}));
  }
}

// The file is a link to one not made yet (a dotfiles layout): the first write makes the file the
// link names, the link stays, and the other writes edit it through the link.
TEST_F(ConfigFileTest, ALinkToAFileNotMadeYetGetsItsFile) {
  ASSERT_EQ(mkdir(program.File("dots").c_str(), 0755), 0);
  host_name = u"RelHost";
  ASSERT_EQ(symlink("dots/RelHost.config", program.File("RelHost.config").c_str()), 0);
  const FourWrites writes;
  EXPECT_EQ(writes.Run(host), ZQ_OK);
  EXPECT_EQ(program.Read("dots/RelHost.config"),
            ConfigText({RecentSection({}), ScriptSection("ILT 2\r\nFIT 3"),
                        SetupSection({"K 2", "L 3"})}));
  struct stat st;
  ASSERT_EQ(lstat(program.File("RelHost.config").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Entries(), (Names{"RelHost.config", "dots"}));
  EXPECT_EQ(EntriesOf(program.File("dots")), Names{"RelHost.config"});
}

TEST_F(ConfigFileTest, TheConfigurationCodesAreKnownCommands) {
  struct CodeCase {
    u32 code;
    StatusCode status;  // without an argument
  };
  const CodeCase cases[] = {
      {ZQ_CMD_READ_USER_SCRIPT, ZQ_OK},
      {ZQ_CMD_READ_RECENT_FILES, ZQ_OK},
      {ZQ_CMD_ADD_RECENT_FILE, ZQ_MISSING_ARGUMENTS},
      {ZQ_CMD_WRITE_USER_SCRIPT, ZQ_OK},
      {ZQ_CMD_WRITE_SETUP_TEXT, ZQ_OK},
      {ZQ_CMD_READ_SETUP_TEXT, ZQ_OK},
      {ZQ_CMD_CLEAR_RECENT_FILES, ZQ_OK},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Send(c.code), c.status);
  }
}

}  // namespace app_config_file_test
}  // namespace quor_test
