// The reader of Stelar data files (both layouts): the file's zones are read into cZqAsciZone
// objects, then turned into zone nodes with their blocks under a data-set root.
#ifndef QUOR_DATA_STELAR_READER_H
#define QUOR_DATA_STELAR_READER_H

#include "data/loading/reader_state.h"

namespace quor {

class cZqStelarData : public cZqReaderState {
 public:
  // Chooses the file (path, or the dialog without one), checks its discriminator and reads the
  // file's text: ZQ_ILLEGAL_FILE_NAME, ZQ_UNDEFINED_FILE, ZQ_MISSING_FILE (cannot be opened),
  // ZQ_ILLEGAL_FILE (no discriminator, or not a regular file), or the status of a failed read.
  StatusCode Open(const wchar* path);
  // One zone node per complete file zone, appended to root (after those ReadStelarZones built).
  // Zones whose data are cut short are left out and noted; without any complete zone the status
  // of the first one left out.
  StatusCode BuildNodes(cZqData* root);
  // Builds the node of the first zone held, appends it to root and deletes the zone; a zone
  // whose data are cut short is noted instead. ZQ_OK, or the status of a failure that ends
  // the load (BuildFailed then tells it apart from a failure to read the file's zones).
  StatusCode BuildFirstZone(cZqData* root);
  bool BuildFailed() const { return build_failed_; }

 private:
  // Deletes a zone whose node has been built and gives back the memory of the text before the
  // next zone's data.
  void ReleaseBuiltZone(cZqAsciZone* zone);

  u64 built_ = 0, ordinal_ = 0;
  StatusCode first_left_out_ = ZQ_OK;
  bool build_failed_ = false;
};

// Reads the Stelar data file at path (null: a dialog asks for it) into root and puts the
// default evaluation script on it.
StatusCode LoadStelarData(cZqData* root, const wchar* path);

// Reads the zones of a file's lines after its discriminator line and builds each zone's node
// into root (BuildFirstZone) as soon as the next zone has been read and has taken what it
// inherits, so that a file of many zones holds at most two of them unbuilt and the memory of
// each is used again by the next; the last zone is left to BuildNodes. A zone whose header is
// cut off by the end of the file is left out and noted. ZQ_ILLEGAL_FORMAT (a section line of no
// kind), ZQ_UNEXPECTED_FILE_END (nothing after the discriminator), ZQ_MISSING_INPUT (no zone),
// ZQ_ILLEGAL_DATA_SIZE (the items of all zones pass their bound), ZQ_NO_MEMORY, or a
// parameter list's status.
StatusCode ReadStelarZones(cZqStelarData* zones, LineReader* lines, cZqData* root);

// Reads lines up to the next non-empty one, classifies it (StelarSectionKind, all ones for
// another line) and steps back so that it is read again. 0, or ZQ_UNEXPECTED_FILE_END at the
// end of the text.
StatusCode NextStelarSection(LineReader* lines, u64* kind);

}  // namespace quor

#endif
