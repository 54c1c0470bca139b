// WinQuorRecent, the program that puts a data file first in WinQuor's recent files, run as it is
// from a folder of its own (where it keeps the configuration file): it adds the file, and while
// another program holds the file's lock and does not let go, it gives up after the library's wait
// instead of waiting with it, says why, naming the configuration file (not itself), and changes
// nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace gui_shell_recent_file_tool_test {

struct ToolRun {
  int exit_code = -1;  // -1: it did not end by itself
  std::string errors;  // what it wrote to its standard error
};

// Runs the program at path with its arguments; its standard error is read to the end.
ToolRun RunTool(const std::string& path, const std::vector<std::string>& arguments) {
  ToolRun run;
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv = {const_cast<char*>(path.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(errors[1], STDERR_FILENO);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(errors[1]);
  char buffer[512];
  for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      run.errors.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(errors[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.exit_code = WEXITSTATUS(status);
  return run;
}

TEST(RecentFileTool, AddsTheFileOrGivesUpABusyConfigurationFile) {
  const struct {
    const char* label;
    bool held;  // another program holds the folder's lock throughout
    int exit_code;
    const char* says;  // what it writes to its standard error after the configuration file's
                       // path and ": " ("" when it writes nothing)
    std::vector<std::string> after;
  } cases[] = {
      {"the file is free", false, 0, "", {"/data/new.sdf", "/data/old.sdf"}},
      {"another program holds it", true, 1, "the configuration file is busy", {"/data/old.sdf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    quor_test::TempDir folder;
    const std::string tool = folder.File("WinQuorRecent");
    folder.Write("WinQuorRecent", quor_test::ReadFileText(QUOR_RECENT_FILE_TOOL));
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    folder.Write("WinQuor.config", quor_test::RecentFilesConfig({"/data/old.sdf"}));
    quor_test::LockHolder other(folder.path(), true);
    ASSERT_TRUE(other.Took());
    if (!c.held) other.Release();
    const ToolRun run = RunTool(tool, {"/data/new.sdf", "5"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    // The file it names is the one another program holds: the file beside it.
    const std::string said =
        *c.says ? folder.File("WinQuor.config") + ": " + c.says : std::string();
    EXPECT_EQ(run.errors.substr(0, said.size()), said) << run.errors;
    EXPECT_EQ(run.errors.empty(), said.empty()) << run.errors;
    if (c.held) {
      EXPECT_TRUE(other.HeldThroughout());
    }
    EXPECT_EQ(folder.Read("WinQuor.config"), quor_test::RecentFilesConfig(c.after));
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"WinQuor.config", "WinQuorRecent"}));
  }
}

}  // namespace gui_shell_recent_file_tool_test
