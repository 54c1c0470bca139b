// A client that uses the configuration commands without ever sending the start command keeps
// its configuration file beside the running program, as one that sent it does.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../runtime/platform/platform_test_support.h"
#include "quor/app.h"
#include "quor/status.h"

namespace client_config_file_location_test {

// The callback receives only a code and the app, so the name lives here. Its address is handed out
// as a bare number, so the string must not change while commands run.
std::u16string gHostName;

u32 AnswerHostName(u32 code, ZqApp* app) {
  if (code == ZQ_NOTE_HOST_NAME)
    app->result = static_cast<u64>(reinterpret_cast<uintptr_t>(gHostName.c_str()));
  return 0;
}

std::string ProgramFolder() {
  const std::string path = quor_test::ExePath();
  // The slash is kept: "/b/t/prog" gives "/b/t/", and a file name can follow directly.
  return path.substr(0, path.rfind('/') + 1);
}

// A file that cannot be opened reads as an empty string, so a missing configuration shows up as a
// text mismatch.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ConfigurationFileLocation, WithoutTheStartCommandTheFileStandsBesideTheProgram) {
  // The user's configuration folders point into an empty folder: nothing may arrive there.
  char base[] = "/tmp/quor-client-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  quor_test::ScopedEnv xdg("XDG_CONFIG_HOME", base), home("HOME", base);
  // The process id keeps simultaneous runs from sharing one file in the program's folder.
  const std::string name = "QuorClient" + std::to_string(getpid());
  gHostName.assign(name.begin(), name.end());
  const std::string file = ProgramFolder() + name + ".config";
  std::remove(file.c_str());

  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  ASSERT_NE(app, nullptr);
  app->hostCallback = AnswerHostName;
  ZqRecentFileRequest request = {5, {0, 0}, "/d/a.sdf"};
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&request));
  LibCommand(ZQ_CMD_ADD_RECENT_FILE, app);
  EXPECT_EQ(app->status, ZQ_OK);
  // The callback writes to result too, so it is cleared: a leftover host name address could pass
  // for the list.
  app->result = 0;
  LibCommand(ZQ_CMD_READ_RECENT_FILES, app);
  char* answer = reinterpret_cast<char*>(static_cast<uintptr_t>(app->result));
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "\"/d/a.sdf\"5");
  // The free command gets the address of the pointer variable, not that of the text.
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&answer));
  LibCommand(ZQ_CMD_FREE_RESULT, app);
  LibCommand(ZQ_CMD_DESTROY, app);

  EXPECT_EQ(ReadFile(file), "ZqApp Configuration\r\n\r\nRecent files:\r\n\"/d/a.sdf\"5\r\n");
  const std::string user_folder = std::string(base) + "/WinQuor";
  struct stat st;
  EXPECT_NE(stat(user_folder.c_str(), &st), 0);
  std::remove(file.c_str());
  // This matters only after a failure. rmdir takes empty folders only, so the file goes first,
  // then its folder, then the base.
  std::remove((user_folder + "/" + name + ".config").c_str());
  rmdir(user_folder.c_str());
  rmdir(base);
}

}  // namespace client_config_file_location_test
