// The reader of Stelar data files (both layouts): the file's zones are read into cZqAsciZone
// objects, then turned into zone nodes with their blocks under a data-set root.
#ifndef QUOR_DATA_STELAR_READER_H
#define QUOR_DATA_STELAR_READER_H

#include "data/reader_state.h"

namespace quor {

class cZqStelarData : public cZqReaderState {
 public:
  // Chooses the file (path, or the dialog without one), checks its discriminator and passes
  // over that line: 59, 63, 56 "Missing file" (cannot be opened), 60 "Illegal file".
  StatusCode Open(const wchar* path);
  // One zone node per complete file zone, appended to root. Zones whose data are cut short
  // are left out and noted; without any complete zone the status of the first one left out.
  StatusCode BuildNodes(cZqData* root);
};

// Reads the Stelar data file at path (null: a dialog asks for it) into root and puts the
// default evaluation script on it.
StatusCode LoadStelarData(cZqData* root, const wchar* path);

// Reads the zones of a file positioned after its discriminator line. A zone whose header is
// cut off by the end of the file is left out and noted. 27, 62 (nothing after the
// discriminator), 14 (no zone), 48, ZQ_NO_MEMORY, or a parameter list's status.
StatusCode ReadStelarZones(cZqStelarData* zones, cZqFile* file);

// Reads lines up to the next non-empty one, classifies it (StelarSectionKind, all ones for
// another line) and steps back so that it is read again. 0, 62 at the end of the file, 27
// for a read failure, ZQ_NO_MEMORY.
StatusCode NextStelarSection(cZqFile* file, u64* kind);

}  // namespace quor

#endif
