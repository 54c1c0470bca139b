// Two application objects of one process writing one configuration file from two threads: the
// lock that keeps two processes' writes apart must keep two threads' apart as well, and must not
// let the second thread wait for ever. ThreadSanitizer also runs this program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "runtime/files/checked_file.h"
#include "support/config_writers.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace threads_config_file_threads_test {

TEST(ConfigFileThreads, TwoObjectsKeepEveryWriteAndTheFileWhole) {
  TempDir program;
  const std::u16string saved_folder = quor::LibraryHostInfo().programFolder;
  const std::string folder = program.path() + "/";
  quor::SetLibraryProgramFolder(std::u16string(folder.begin(), folder.end()).c_str());
  const u64 saved_limit = quor::cZqFile::EditRewriteLimit();
  for (const ConfigRound& round : ConfigRounds()) {
    SCOPED_TRACE(round.label);
    program.Write(kConfigFileName, StartConfigText());
    quor::cZqFile::SetEditRewriteLimit(round.in_place ? 0 : saved_limit);
    std::string reports[2];
    std::thread first([&] { reports[0] = RunConfigWriter(round.writers[0]); });
    std::thread second([&] { reports[1] = RunConfigWriter(round.writers[1]); });
    first.join();
    second.join();
    quor::cZqFile::SetEditRewriteLimit(saved_limit);
    for (const std::string& report : reports) EXPECT_EQ(report, "");
    EXPECT_EQ(CheckFinalConfig(program.Read(kConfigFileName), round.writers), "");
    EXPECT_EQ(program.Entries(), std::set<std::string>{kConfigFileName});
  }
  quor::SetLibraryProgramFolder(saved_folder.c_str());
}

}  // namespace threads_config_file_threads_test
}  // namespace quor_test
