// A zone of an instrument text file as read or about to be written: its header items and the
// raw text of its data lines. The Stelar reader and writer and the Spin Track reader share it;
// the nodes of the data tree are built from it.
#ifndef QUOR_DATA_ASCII_ZONE_H
#define QUOR_DATA_ASCII_ZONE_H

#include <limits>
#include <vector>

#include "data/tree/params.h"
#include "quor/types.h"
#include "runtime/core/containers.h"

namespace quor {

class cZqData;
class cZqFile;
class LineReader;

// The kind of a Stelar section line, by the text it begins with; the kind of a file's first
// section line is the file's layout.
enum StelarSectionKind : u64 {
  STELAR_SECTION_ZONE = 1,      // "ZONE"
  STELAR_SECTION_VERSION = 2,   // "VERSION"
  STELAR_SECTION_SEQUENCE = 3,  // "NMRD SEQUENCE NAME"
  STELAR_SECTION_NONE = ~0ull,  // any other line
};

class cZqAsciZone : public cZqListItem {
 public:
  cZqAsciZone() = default;
  ~cZqAsciZone() override;

  // Numbers to 0, parameters cleared, data text freed.
  void Reset();

  // Appends line, a CR and a line feed to the data text and counts it. 0, or ZQ_NO_MEMORY
  // with the text as it was. The text starts with the room its first line needs and doubles
  // when full, so long zones read in linear time and a file of many short zones takes memory
  // in proportion to its size. A zone that takes its data from a file's text (UseDataText)
  // first gets a copy of them.
  StatusCode AppendDataLine(const char* line);
  // The same for the n characters at line.
  StatusCode AppendDataLine(const char* line, u64 n);
  // The data are the length characters at text, lines of a file as it stands (any line end,
  // blanks before a line, lines without a character that is not white), of which lines hold
  // a character that is not white. The text is not copied: it must outlive the zone's reads.
  void UseDataText(const char* text, u64 length, u64 lines);

  // Reads this zone's header items and data lines from the file's lines (stelar_reader.cpp).
  StatusCode ReadStelarHeader(LineReader* lines);
  // Fills a zone node from the items and the data text: its grid, its parameters and its
  // blocks (stelar_reader.cpp; the Spin Track reader uses it too). A failure that concerns
  // this zone's data alone puts the reason to name the zone by in *left_out (may be null),
  // else null: data that end before NBLK x BS points (ZQ_UNEXPECTED_FILE_END), a data line
  // without a number (ZQ_ILLEGAL_DATA), and a value, a time of the signal or a delay that is
  // not finite, such as 1e999 (ZQ_WRONG_INPUT_FORMAT).
  StatusCode BuildZoneNode(cZqData* zone_node, const char** left_out = nullptr);
  // Fills one block node with points x rows values read from the data text at *offset,
  // which it advances; each point is the next line that holds a character that is not white.
  // The values are scaled by the zone's VFAC as BuildZoneNode read it; a Stelar block takes
  // its x values from the text when the zone's experiment_type (its EXPT) is not 0, else from
  // the grid (stelar_reader.cpp).
  // ZQ_ILLEGAL_DATA for a line without the numbers a point needs, ZQ_WRONG_INPUT_FORMAT for a
  // value that is not finite (the block then has no matrix).
  StatusCode ReadBlock(cZqData* block, u64 experiment_type, u64* offset, u64 points, u64 rows,
                       u64 grid_type, real x_start, real x_end);
  // Turns the layout-2 item "TAU" = [grid:first:last:count] into BGRD, BINI, BEND and NBLK.
  StatusCode ConvertTau();
  // Writes the items and the data text into an open file (stelar_writer.cpp).
  StatusCode WriteStelarZone(cZqFile* file);

  u64 zone_number = 0;  // from the zone's "ZONE" line (layout 1), else 0
  cZqAsciPars parameters;
  u64 data_line_count = 0;
  // While the header is read, the kind of the zone's own section line; afterwards the
  // file's layout.
  u64 section_kind = 0;

  // The data lines: those appended, each ended by CR LF, or the file's text UseDataText
  // gave; null while there are none.
  const char* DataText() const { return data_text_; }
  u64 DataLength() const { return data_length_; }
  // The room of appended lines (0 for a file's text).
  u64 DataCapacity() const { return data_capacity_; }

 private:
  // The x values of points on a grid, computed once for all blocks that share them; throws
  // std::bad_alloc when memory runs out.
  const real* GridOf(u64 type, u64 points, real start, real end);

  real vfac_ = std::numeric_limits<real>::quiet_NaN();  // "VFAC", read once for all blocks
  std::vector<real> grid_;
  u64 grid_type_ = 0;
  real grid_start_ = 0, grid_end_ = 0;
  // Room for needed characters of appended lines (a file's text copied into it first).
  StatusCode ReserveOwnText(u64 needed);
  void FreeOwnText();

  const char* data_text_ = nullptr;  // own_text_, or a file's text
  u64 data_length_ = 0;
  char* own_text_ = nullptr;
  u64 data_capacity_ = 0;  // characters own_text_ can take (the block has one more byte)
};

// The zones of one file, in file order; deleting the list deletes them.
class cZqAsciZones : public cZqList {
 public:
  explicit cZqAsciZones(void* owner = nullptr) : owner_(owner) {}
  ~cZqAsciZones() override;

  StatusCode Append(cZqAsciZone* zone) { return cZqList::Append(zone); }
  void DeleteAll() { cZqList::DeleteAll(1); }
  u64 Count() const { return cZqList::Count(); }
  cZqAsciZone* FirstZone() const { return static_cast<cZqAsciZone*>(First()); }
  cZqAsciZone* LastZone() const { return static_cast<cZqAsciZone*>(Last()); }
  static cZqAsciZone* NextZone(const cZqAsciZone* zone) {
    return static_cast<cZqAsciZone*>(zone->Next());
  }

  u32 options = 0;
  void* Owner() const { return owner_; }

 private:
  void* owner_;
};

}  // namespace quor

#endif
