// System texts, the environment, folder creation and modules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform_test_support.h"
#include "quor/memory.h"
#include "quor/os.h"
#include "quor/status.h"
#include "runtime/platform/boundary_text.h"
#include "support/temp_dir.h"

namespace runtime_platform_os_system_test {

using quor_test::ExePath;
using quor_test::ScopedEnv;
using quor_test::TakeA;
using quor_test::TakeW;

TEST(OsSystemTexts, ProgramTexts) {
  // Read from the kernel's link, not through the library, so the expected texts are independent of
  // the code under test.
  const std::string exe = ExePath();
  ASSERT_FALSE(exe.empty());
  const size_t slash = exe.rfind('/');
  const std::string name = exe.substr(slash + 1);
  const size_t dot = name.rfind('.');
  EXPECT_EQ(TakeA(OsStringNewCopyA(6)), exe);
  // The folder keeps its final slash: for /opt/t/run.x, code 7 gives "/opt/t/", code 8 "run.x" and
  // code 9 "run". With no dot in the name, substr takes all of it, so codes 8 and 9 agree.
  EXPECT_EQ(TakeA(OsStringNewCopyA(7)), exe.substr(0, slash + 1));
  EXPECT_EQ(TakeA(OsStringNewCopyA(8)), name);
  EXPECT_EQ(TakeA(OsStringNewCopyA(9)), name.substr(0, dot));
  EXPECT_EQ(TakeW(OsStringNewCopy(8)), quor::FromPlatform(name));
  for (u32 code : {0u, 1u, 2u, 11u, 0xFFFFFFFFu}) {
    EXPECT_EQ(OsStringNewCopy(code), nullptr) << code;
    EXPECT_EQ(OsStringNewCopyA(code), nullptr) << code;
  }
}

TEST(OsSystemTexts, Folders) {
  quor_test::TempDir home;
  {
    // Each override lives in its own block, so the earlier value is back before the next one is
    // set.
    ScopedEnv tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(TakeA(OsStringNewCopyA(4)), "/var/tmp/");
  }
  {
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(TakeW(OsStringNewCopy(4)), u"/tmp/");
  }
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A slash is added only where none is there: the root folder stays "/" and does not become "//".
  EXPECT_EQ(TakeA(OsStringNewCopyA(5)), std::string(cwd) == "/" ? "/" : std::string(cwd) + "/");

  ScopedEnv h("HOME", home.path().c_str());
  {
    ScopedEnv desk("XDG_DESKTOP_DIR", "/srv/desk");
    EXPECT_EQ(TakeA(OsStringNewCopyA(3)), "/srv/desk/");
  }
  // With the variable gone the result depends on the home folder, so the order matters: first the
  // home folder itself, while it has no Desktop, then Desktop once mkdir has made it.
  ScopedEnv desk("XDG_DESKTOP_DIR", nullptr);
  EXPECT_EQ(TakeA(OsStringNewCopyA(3)), home.path() + "/");
  ASSERT_EQ(mkdir(home.File("Desktop").c_str(), 0700), 0);
  EXPECT_EQ(TakeA(OsStringNewCopyA(3)), home.path() + "/Desktop/");
}

TEST(OsSystemTexts, CommandLine) {
  // The arguments as the kernel holds them, read here independently.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string first, rest;
  size_t start = 0;
  for (int i = 0; start < all.size(); ++i) {
    // The kernel ends each argument with a zero byte, so the text is cut at those bytes and not at
    // blanks, which may occur inside an argument.
    size_t end = all.find('\0', start);
    const std::string arg = all.substr(start, end - start);
    if (i == 0)
      first = arg;
    else if (!arg.empty())
      rest += arg + " ";
    start = end + 1;
  }
  // The wide form leaves out the program and follows every argument, the last included, with a
  // blank; empty arguments vanish. Started as "run a b", it gives "a b ".
  EXPECT_EQ(TakeW(OsStringNewCopy(10)), quor::FromPlatform(rest));
  // Unlike the wide form, the narrow one begins with the program as it was started.
  const std::string whole = TakeA(OsStringNewCopyA(10));
  EXPECT_EQ(whole.compare(0, first.size(), first), 0) << whole;
}

TEST(OsEnvironment, SetReadAndRemove) {
  // Removes the variable for the test and restores any outer value at the end, even when an
  // assertion fails.
  ScopedEnv guard("QUOR_TEST_VARIABLE", nullptr);
  EXPECT_EQ(OsEnvironmentVariableNewCopyA("QUOR_TEST_VARIABLE"), nullptr);
  EXPECT_TRUE(OsSetEnvironmentVariableA("QUOR_TEST_VARIABLE", "T1 = 0.25 s"));
  // getenv confirms that the change reached the process environment and not just a copy kept by
  // the library.
  EXPECT_STREQ(getenv("QUOR_TEST_VARIABLE"), "T1 = 0.25 s");
  EXPECT_EQ(TakeA(OsEnvironmentVariableNewCopyA("QUOR_TEST_VARIABLE")), "T1 = 0.25 s");
  EXPECT_EQ(TakeW(OsEnvironmentVariableNewCopy(u"QUOR_TEST_VARIABLE")), u"T1 = 0.25 s");
  // Wide text goes to the platform as UTF-8.
  EXPECT_TRUE(OsSetEnvironmentVariable(u"QUOR_TEST_VARIABLE", u"5 \u00b5s"));
  EXPECT_STREQ(getenv("QUOR_TEST_VARIABLE"), "5 \xC2\xB5s");
  // A null value removes the variable, after which reading it gives null and not an empty text.
  EXPECT_TRUE(OsSetEnvironmentVariable(u"QUOR_TEST_VARIABLE", nullptr));
  EXPECT_EQ(getenv("QUOR_TEST_VARIABLE"), nullptr);
  EXPECT_EQ(OsEnvironmentVariableNewCopy(u"QUOR_TEST_VARIABLE"), nullptr);

  // A name may not be empty, null or contain '=', which separates name from value in the
  // environment.
  EXPECT_FALSE(OsSetEnvironmentVariableA("A=B", "x"));
  EXPECT_FALSE(OsSetEnvironmentVariableA("", "x"));
  EXPECT_FALSE(OsSetEnvironmentVariable(nullptr, u"x"));
  EXPECT_EQ(OsEnvironmentVariableNewCopyA(nullptr), nullptr);
}

TEST(OsFolders, CreateReportsMappedStatuses) {
  quor_test::TempDir dir;
  struct stat st;
  EXPECT_EQ(OsCreateFolderA(dir.File("a").c_str()), ZQ_OK);
  EXPECT_TRUE(stat(dir.File("a").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_EQ(OsCreateFolderA(dir.File("a").c_str()), ZQ_FILE_SYSTEM_ERROR);  // exists
  // Only the last folder of a path is created; a missing parent has a status of its own, distinct
  // from that for a folder that exists.
  EXPECT_EQ(OsCreateFolderA(dir.File("missing/b").c_str()), ZQ_MISSING_FOLDER);
  // A backslash reads as a slash.
  const std::u16string sub = quor::FromPlatform(dir.path()) + u"\\a\\sub";
  // Relies on folder "a" made above, since parents are not created.
  EXPECT_EQ(OsCreateFolder(sub.c_str()), ZQ_OK);
  EXPECT_TRUE(stat(dir.File("a/sub").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_NE(OsCreateFolder(nullptr), ZQ_OK);
}

TEST(OsModules, SymbolsOfALoadedLibrary) {
  void* libm = OsLoadModuleA("libm.so.6");
  ASSERT_NE(libm, nullptr);
  using Fn = double (*)(double);
  auto cosine = reinterpret_cast<Fn>(OsProcAddress("cos", libm));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.5), std::cos(0.5));
  // A leading '_' that the library does not use is dropped.
  EXPECT_EQ(OsProcAddress("_cos", libm), reinterpret_cast<void*>(cosine));
  EXPECT_EQ(OsProcAddress("no_such_function_here", libm), nullptr);

  // The C library exports _IO_getc only with its '_'.
  void* libc = OsModuleHandleA("libc.so.6", 0);
  ASSERT_NE(libc, nullptr);
  void* io_getc = OsProcAddress("IO_getc", libc);
  EXPECT_NE(io_getc, nullptr);
  // Both spellings must reach the same address: a name not found as given is tried with a '_' in
  // front, the reverse of the "_cos" case.
  EXPECT_EQ(io_getc, OsProcAddress("_IO_getc", libc));

  EXPECT_EQ(OsModuleHandleA("libquor-not-a-library.so", 0), nullptr);
  EXPECT_EQ(OsModuleHandleA("libquor-not-a-library.so", 1), nullptr);
  EXPECT_EQ(OsLoadModule(u"libquor-not-a-library.so"), nullptr);
  EXPECT_NE(OsModuleHandle(nullptr, 0), nullptr);
  EXPECT_NE(OsModuleHandleA("", 0), nullptr);
  void* again = OsModuleHandle(u"libm.so.6", 1);
  // Asking for a library that is already loaded gives the same handle, not a second copy.
  EXPECT_EQ(again, libm);

  // The program's module and the whole process both see the C library.
  EXPECT_NE(OsProcAddress("strlen", nullptr), nullptr);
  EXPECT_NE(OsProcAddress("strlen", reinterpret_cast<void*>(~uintptr_t{0})), nullptr);
  // Must come before libm is freed, as it compares against an address inside that library.
  EXPECT_EQ(OsOsProcAddress("cos"), reinterpret_cast<void*>(cosine));
  EXPECT_EQ(OsOsProcAddress("no_such_function_here"), nullptr);

  EXPECT_TRUE(OsFreeModule(&libm));
  EXPECT_EQ(libm, nullptr);
  // libm was set to null by the first call; freeing a null module counts as success.
  EXPECT_TRUE(OsFreeModule(&libm));
  EXPECT_TRUE(OsFreeModule(nullptr));
}

}  // namespace runtime_platform_os_system_test
