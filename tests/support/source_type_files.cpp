/*
 * Writes a small input file for a given data source type and answers the path to open. Each type
 * gets its own folder, named after its number, inside the test's temporary directory, so fixed
 * names such as "fid" cannot collide between types. The switch chooses the content; WriteIn stores
 * content that is built as bytes, while other formats hand the folder to a writer of their own.
 */
#include "support/source_type_files.h"

#include <sys/stat.h>

#include "data/formats/bruker/bruker_files.h"
#include "data/formats/oxford/oxford_files.h"
#include "data/formats/spin_track/spin_track_files.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/formats/varian/varian_files.h"
#include "quor/data_io.h"
#include "support/text_fixtures.h"

namespace quor_test {

namespace {

// The type's folder in dir, made; answers its path.
std::string Folder(const TempDir& dir, u32 type) {
  const std::string path = dir.File("type" + std::to_string(type));
  // The result is not checked, so a second call for the same type goes on with the folder that
  // already exists.
  mkdir(path.c_str(), 0700);
  return path;
}

// name in the type's folder, holding bytes; answers its path.
std::string WriteIn(const TempDir& dir, u32 type, const std::string& name,
                    const std::string& bytes) {
  // The folder has to come first, because TempDir::Write opens a file stream, which creates no
  // folders.
  Folder(dir, type);
  const std::string file = "type" + std::to_string(type) + "/" + name;
  dir.Write(file, bytes);
  return dir.File(file);
}

}  // namespace

std::string WriteSourceTypeFile(u32 type, const TempDir& dir) {
  switch (type) {
    case DATA_SOURCE_STELAR: {
      SignalZone zone;
      zone.nblk = 2;
      zone.bs = 8;
      return WriteIn(dir, type, "small.sdf", StelarLayout1({zone}));
    }
    case DATA_SOURCE_RS: {
      SignalZone zone;
      zone.nblk = 2;
      zone.bs = 8;
      return WriteSpinTrack(Folder(dir, type), "small", zone, {1000.0, 5000.0});
    }
    case DATA_SOURCE_OXFORD:
      return WriteIn(dir, type, "small.RiDat", RiDatBytes(RiDatFile()));
    case DATA_SOURCE_BRUKER:
      return WriteBrukerFolder(Folder(dir, type), BrukerAcquisition());
    case DATA_SOURCE_VARIAN:
      // Two files share this folder: procpar is written beside fid, and only the path of fid is
      // answered.
      WriteIn(dir, type, "procpar", ProcparText(StandardProcpar()));
      return WriteIn(dir, type, "fid", VarianFidBytes(VarianFid()));
    case DATA_SOURCE_TEXT:
      return WriteIn(dir, type, "signal.txt", TextTable(DecayRows(16, 3)));
    case DATA_SOURCE_TEXT_RELAXATION:
      // Twelve rows with x from 0.001 to 0.012 in steps of 0.001, decaying at rate 5.
      return WriteIn(dir, type, "relax.txt", TextTable(DecayRows(12, 2, 1e-3, 1e-3, 5.0)));
    case DATA_SOURCE_TEXT_VF_PROFILE:  // MHz, 1/s
      return WriteIn(dir, type, "vf.txt",
                     TextTable({{0.01, 1.5}, {0.1, 1.2}, {1.0, 0.9}, {10.0, 0.5}}));
    case DATA_SOURCE_TEXT_VT_PROFILE:  // K, 1/s
      return WriteIn(dir, type, "vt.txt",
                     TextTable({{280.0, 1.5}, {300.0, 1.2}, {320.0, 0.9}, {340.0, 0.7}}));
    default:
      return std::string();
  }
}

}  // namespace quor_test
