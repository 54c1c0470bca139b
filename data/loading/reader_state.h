// What the readers of data files share: the choice of the file and the marks of its source on
// a node (with the text import); and for the Stelar and Spin Track readers the state of one
// load (the file's zones, the file, its folder and its text), the split of a header line, the
// making of zone nodes, the notes on zones left out, and the default script put on the data set.
#ifndef QUOR_DATA_READER_STATE_H
#define QUOR_DATA_READER_STATE_H

#include <string>
#include <utility>
#include <vector>

#include "data/loading/ascii_zone.h"
#include "data/loading/line_reader.h"
#include "data/tree/data_node.h"
#include "quor/source_types.h"
#include "quor/types.h"
#include "runtime/files/checked_file.h"

namespace quor {

// Names file by path, or without one by the open-file dialog of choice (a reader's, from
// ReaderDialog of data/formats/registry.h). ZQ_ILLEGAL_FILE_NAME for a path that is refused,
// ZQ_ILLEGAL_FILE for one that names a FIFO, a folder or a device (refused before anything is
// read), ZQ_UNDEFINED_FILE for a cancelled dialog, ZQ_NO_MEMORY when the dialog could not be
// shown for memory.
StatusCode ChooseFileToRead(cZqFile* file, const wchar* path, const ZqFileDialogTexts& choice);
// The files of one load: with a path that one path; without one the open-file dialog of
// choice, in which several files may be picked (their full paths in the order the dialog gives
// them). *from_dialog tells where they came from. ZQ_UNDEFINED_FILE for a cancelled dialog,
// ZQ_NO_MEMORY when memory runs out.
StatusCode ChooseFilesToRead(const wchar* path, const ZqFileDialogTexts& choice,
                             std::vector<std::u16string>* paths, bool* from_dialog);
// Marks node as read from file: its source type and name, and the file's name, folder and full
// path. 0 or ZQ_NO_MEMORY.
StatusCode StampSource(cZqData* node, u64 type, const cZqFile& file);

// The file's name, folder and full path as the nodes read from it hold them: made once for a
// file, then shared by every node (a file of many zones keeps one copy of each).
struct SourceTexts {
  OwnedTextW file_name;
  OwnedTextW folder;  // none when the file has none
  OwnedTextW path;

  // All three made from file; ZQ_NO_MEMORY leaves them as they were.
  StatusCode MakeFrom(const cZqFile& file);
  // node's texts become these; ZQ_NO_MEMORY (node unchanged) when it cannot get a description.
  StatusCode ShareWith(cZqData* node) const;
  void Clear();
};

// A new block of the zone's source type holding a signal (node flag: DATA_TIME_DOMAIN or
// DATA_FREQ_DOMAIN) in a matrix of 3 rows and points points on the linear grid x_start to
// x_end, the rows left to the caller. Null with the status in *status (ZQ_NO_MEMORY).
cZqData* NewSignalBlock(const cZqData& zone, u32 flag, u64 points, real x_start, real x_end,
                        StatusCode* status);
// Whether every value of node's matrix is finite. Readers refuse a sample or a time of a signal
// that is not (an overflowing 1e999, a NaN or an infinity of binary data) with
// ZQ_WRONG_INPUT_FORMAT, as the text import does, and load nothing of the file.
bool HoldsFiniteValues(const cZqData& node);
// text as an item's value can hold it: every CR and LF becomes a blank and every "=" a ":".
std::string ItemValueText(std::string text);

// The state of one load; lives only for that load.
class cZqReaderState : public cZqAsciZones {
 public:
  static constexpr u32 kLoaded = 0x1;  // a file has been read completely

  cZqReaderState() : cZqAsciZones(this) {}
  ~cZqReaderState() override;

  // Clears the loaded bit, closes the file and deletes the zones.
  void Reset();
  // Names the file by path, or without one by the dialog (as ChooseFileToRead); keeps its
  // folder and resets the state.
  StatusCode ChooseFile(const wchar* path, const ZqFileDialogTexts& choice);
  // The file's bytes from its position on into text; the file is closed.
  StatusCode ReadText() { return ReadRestOfFile(&file, &text); }
  // A new zone node (node flags 0) of the source type, with the file's name, folder and path
  // (made from the file once, shared by all the zones of a load). Null without memory.
  cZqData* NewZoneNode(u64 source_type, u64 zone_number);
  // Appends the complete zone node to root's children. When its description tells the same as
  // that of the zone appended before it in this load (the same file, and mostly the same
  // experiment), the two keep one (cZqData::ShareInfoIfEqual).
  void AppendZoneNode(cZqData* root, cZqData* node);
  // Notes a zone that was read but is not loaded, or a chosen file that is not; ShowNotes names
  // the first kNamedLeftOut of each and counts the others, so that the warning stays short
  // however many were left out.
  void NoteDroppedZone(u64 zone, const char* reason);
  void NoteDroppedFile(const std::string& name, const char* reason);
  // Notes anything else the load left out, in a line of its own.
  void Note(std::string note) { notes_.push_back(std::move(note)); }
  // Shows the notes in one warning; nothing without notes.
  void ShowNotes(const char* caption) const;
  bool HasNotes() const { return !notes_.empty() || zones_.Any() || files_.Any(); }
  static constexpr u64 kNamedLeftOut = 10;

  u32 state = 0;
  OwnedTextW folder;
  cZqFile file;
  FileText text;  // the file's text, read whole

 private:
  // The lines that name what was left out of one kind, and the count of the others.
  class LeftOut {
   public:
    LeftOut(const char* one, const char* several) : one_(one), several_(several) {}
    void Add(std::string line);
    bool Any() const { return !named_.empty(); }
    // The named lines, then "... and N more" with the noun; each line ends with a line feed.
    void AppendTo(std::string* text) const;

   private:
    const char* one_;
    const char* several_;
    std::vector<std::string> named_;
    u64 more_ = 0;
  };

  // The file's texts every zone node shares; none until the first zone node is made.
  SourceTexts zone_texts_;
  // The zone node AppendZoneNode appended last; null before the first.
  const cZqData* last_zone_ = nullptr;

  std::vector<std::string> notes_;
  LeftOut zones_{"zone", "zones"};
  LeftOut files_{"file", "files"};
};

// A header line split at its first separator into name and rest, and the rest at its last "="
// into unit and value (value alone without it); each part cleaned of blanks at both ends,
// control characters and runs of blanks. A line without separator is a name alone.
struct HeaderLine {
  std::string name, unit, value;
};
// The part cleaned as a header item's parts are.
std::string CleanedText(std::string part);
// alternative is tried when the line holds no "=" (0: none).
void SplitHeaderLine(const char* line, char alternative, HeaderLine* item);

// Puts a copy of the default evaluation script on root.
StatusCode AttachDefaultScript(cZqData* root);

}  // namespace quor

#endif
