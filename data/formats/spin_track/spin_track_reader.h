// The reader of Spin Track acquisitions: a header file "*.TD-Rel" and one data file per
// block beside it ("*.cdat.dat", "*.cdat(1).dat", ...), gathered into one zone node.
#ifndef QUOR_DATA_SPIN_TRACK_READER_H
#define QUOR_DATA_SPIN_TRACK_READER_H

#include <string>
#include <vector>

#include "data/loading/reader_state.h"

namespace quor {

class cZqResSysData : public cZqReaderState {
 public:
  // The state reset and the delays forgotten.
  void Reset();
  // Chooses the header file (path, or the dialog without one), checks its discriminator and
  // reads the file's text: ZQ_ILLEGAL_FILE_NAME, ZQ_UNDEFINED_FILE (a cancelled dialog),
  // ZQ_FILE_SYSTEM_ERROR (cannot be opened), ZQ_ILLEGAL_FILE (no discriminator, or not a
  // regular file), or the status of a failed read.
  StatusCode Open(const wchar* path);
  // Reads the header's items into a new zone and lets the file's text go. ZQ_MISSING_PARAMETERS
  // without "NBLK" or "BS", ZQ_MISSING_INPUT when either is 0, ZQ_NO_MEMORY.
  StatusCode ReadHeader();
  // Reads the data file of every block into the zone's data text and keeps the block delays;
  // adds the first point's time (when the header has none), "BGRD" or "BLST", "BINI" and "BEND".
  // ZQ_MISSING_LIST_ITEM without a zone, ZQ_ILLEGAL_FILE_NAME, ZQ_FILE_SYSTEM_ERROR (a data file
  // missing or unreadable), ZQ_ILLEGAL_FILE (no delay line, or not a regular file),
  // ZQ_WRONG_INPUT_FORMAT (no delay on a file's first line), ZQ_UNEXPECTED_FILE_END (a data
  // file with fewer than BS data lines), ZQ_NO_MEMORY.
  StatusCode ReadDataFiles();
  // The zone node with the delays as its row 0 and one block per data file, appended to root.
  StatusCode BuildNodes(cZqData* root);

  const std::vector<real>& Delays() const { return delays_; }

 private:
  // The path of block k's data file; empty when the header path has no extension.
  std::u16string DataFilePath(u64 k) const;
  // Reads one data file: its delay and its first bs data lines.
  StatusCode ReadDataFile(cZqAsciZone* zone, u64 k, u64 bs);
  StatusCode AddGridItems(cZqAsciZone* zone) const;

  std::vector<real> delays_;  // seconds, one per block
};

// Reads the Spin Track acquisition whose header is at path (null: a dialog asks for it) into
// root and puts the default evaluation script on it.
StatusCode LoadSpinTrackData(cZqData* root, const wchar* path);

}  // namespace quor

#endif
