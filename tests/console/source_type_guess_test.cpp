// The console host's guess of a data file's source type from its name and the files beside it.
#include "console/source_type_guess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "quor/data_io.h"
#include "quor/source_types.h"
#include "support/source_type_files.h"
#include "support/temp_dir.h"

namespace console_source_type_guess_test {

struct Case {
  const char* name;                 // the file named on the command line
  std::vector<const char*> beside;  // files in its folder
  u32 type;
};

TEST(SourceTypeGuess, ByExtensionOrByNameWithItsParameterFile) {
  const Case cases[] = {
      {"run.sdf", {}, DATA_SOURCE_STELAR},
      {"RUN.SDF", {}, DATA_SOURCE_STELAR},
      {"sample.TD-Rel", {}, DATA_SOURCE_RS},
      {"sample.td-rel", {}, DATA_SOURCE_RS},
      {"a.RiDat", {}, DATA_SOURCE_OXFORD},
      {"a.RIDAT", {}, DATA_SOURCE_OXFORD},
      {"ser", {"acqus"}, DATA_SOURCE_BRUKER},
      {"fid", {"acqus"}, DATA_SOURCE_BRUKER},
      {"fid", {"acqus", "procpar"}, DATA_SOURCE_BRUKER},
      {"fid", {"procpar"}, DATA_SOURCE_VARIAN},
      // A Varian experiment's data file is "fid" only.
      {"ser", {"procpar"}, DATA_SOURCE_TEXT},
      {"fid", {}, DATA_SOURCE_TEXT},
      {"ser", {"acqu2s"}, DATA_SOURCE_TEXT},
      {"acqus", {"acqus"}, DATA_SOURCE_TEXT},
      {"table.txt", {"acqus", "procpar"}, DATA_SOURCE_TEXT},
      {"sdf", {}, DATA_SOURCE_TEXT},
  };
  for (const Case& c : cases) {
    quor_test::TempDir dir;
    dir.Write(c.name, "x");
    for (const char* name : c.beside) dir.Write(name, "x");
    EXPECT_EQ(quor::console::GuessSourceType(dir.File(c.name)), c.type) << c.name;
  }
}

// A file of each row of quor/source_types.h that tells its type's files by their extension or
// their names is taken for its type.
TEST(SourceTypeGuess, EachRowsFilesAreTakenForItsType) {
  quor_test::TempDir dir;
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    if (!row.extension && !row.fileNames) continue;
    SCOPED_TRACE(row.code);
    const std::string path = quor_test::WriteSourceTypeFile(row.code, dir);
    ASSERT_FALSE(path.empty()) << "no small file of this type: add its writer to "
                                  "tests/support/source_type_files.cpp";
    EXPECT_EQ(quor::console::GuessSourceType(path), row.code) << path;
  }
}

// The parameter file must be a file: a folder of its name does not make a Bruker experiment.
TEST(SourceTypeGuess, AFolderNamedLikeTheParameterFileIsNoParameterFile) {
  quor_test::TempDir dir;
  dir.Write("ser", "x");
  ASSERT_EQ(mkdir(dir.File("acqus").c_str(), 0700), 0);
  EXPECT_EQ(quor::console::GuessSourceType(dir.File("ser")), u32{DATA_SOURCE_TEXT});
  rmdir(dir.File("acqus").c_str());
}

}  // namespace console_source_type_guess_test
