// What the readers of data files share: the choice of the file and the marks of its source on
// a node (with the text import); and for the Stelar and Spin Track readers the state of one
// load (the file's zones, the file and its folder), the split of a header line, the making of
// zone nodes, the notes on zones left out, and the default script put on the data set.
#ifndef QUOR_DATA_READER_STATE_H
#define QUOR_DATA_READER_STATE_H

#include <string>
#include <vector>

#include "data/ascii_zone.h"
#include "data/data_node.h"
#include "quor/types.h"
#include "runtime/files/checked_file.h"

namespace quor {

// The open-file dialog a reader shows when it is given no path.
struct FileChoice {
  const wchar* title;
  const wchar* default_extension;
  const wchar* filter;
};

// Names file by path, or without one by the open-file dialog of choice. 59 for a path that is
// refused, 63 for a cancelled dialog, 0x80001 when the dialog could not be shown for memory.
StatusCode ChooseFileToRead(cZqFile* file, const wchar* path, const FileChoice& choice);
// Marks node as read from file: its source type and name, and copies of the file's name,
// folder and full path. 0 or ZQ_NO_MEMORY.
StatusCode StampSource(cZqData* node, u64 type, const cZqFile& file);

// The state of one load; lives only for that load.
class cZqReaderState : public cZqAsciZones {
 public:
  static constexpr u32 kLoaded = 0x1;  // a file has been read completely

  cZqReaderState() : cZqAsciZones(this) {}
  ~cZqReaderState() override;

  // Clears the loaded bit, closes the file and deletes the zones.
  void Reset();
  // Names the file by path, or without one by the dialog; keeps its folder and resets the
  // state. 59 for a path that is refused, 63 for a cancelled dialog.
  StatusCode ChooseFile(const wchar* path, const FileChoice& choice);
  // A new zone node (node flags 0) of the source type, with the file's name, folder and path.
  // Null without memory.
  cZqData* NewZoneNode(u64 source_type, u64 zone_number);
  // Notes a zone that was read but is not loaded; ShowNotes shows them all in one warning.
  void NoteDroppedZone(u64 zone, const char* reason);
  void ShowNotes(const char* caption) const;
  bool HasNotes() const { return !notes_.empty(); }

  u32 state = 0;
  OwnedTextW folder;
  cZqFile file;

 private:
  std::vector<std::string> notes_;
};

// A header line split at its first separator into name and rest, and the rest at its next "="
// into unit and value (value alone without it); each part cleaned of blanks at both ends,
// control characters and runs of blanks. A line without separator is a name alone.
struct HeaderLine {
  std::string name, unit, value;
};
// The part cleaned as a header item's parts are.
std::string CleanedText(std::string part);
// alternative is tried when the line holds no "=" (0: none).
void SplitHeaderLine(const char* line, char alternative, HeaderLine* item);

// The lines of a file one at a time; the current line is owned here.
class LineReader {
 public:
  enum Result { kLine, kEnd, kReadFailure, kNoMemory };

  explicit LineReader(cZqFile* file) : file_(file) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  Result Next();
  // Reads lines until one holds a non-white character.
  Result NextNonEmpty();
  const char* Text() const { return line_ ? line_ : ""; }
  // True when the line holds no character above code 32.
  bool IsEmpty() const;
  // Goes back to the start of the line last read, so that it is read again.
  bool StepBack() { return file_->SeekTo(start_); }

 private:
  cZqFile* file_;
  char* line_ = nullptr;
  u64 start_ = 0;
};

// The status of a line read: 0 for a line, ZQ_UNEXPECTED_FILE_END at the end of the file,
// ZQ_NO_MEMORY, else ZQ_FILE_SYSTEM_ERROR.
StatusCode LineStatus(LineReader::Result result);

// Passes over lines without a non-white character and then over one more line (the
// discriminator line). 0, ZQ_UNEXPECTED_FILE_END, ZQ_FILE_SYSTEM_ERROR or ZQ_NO_MEMORY.
StatusCode PassOverFirstLine(cZqFile* file);

// Index of the first character above code 32 of line, or its length.
u64 FirstNonWhite(const char* line);

// Puts a copy of the default evaluation script on root.
StatusCode AttachDefaultScript(cZqData* root);

}  // namespace quor

#endif
