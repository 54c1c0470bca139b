// The Stelar data file writer: one zone of the data tree saved as a layout-1 Stelar file that
// the Stelar reader reads back into the same parameters and samples.
#ifndef QUOR_DATA_STELAR_WRITER_H
#define QUOR_DATA_STELAR_WRITER_H

#include "quor/types.h"
#include "runtime/files/new_file.h"  // WriteNewFile and MoveIntoPlace make the writer's files

namespace quor {

class cZqAsciZone;
class cZqData;

// The discriminator line that opens every Stelar data file.

// Fills export_zone (reset first) from a zone node: its parameter items, "ZONE" first and
// "VFAC" and "DATA" last, and one data line per point of every block with the values scaled to
// integers of at most 1,000,000 (the time in 1e-7 s before them when "EXPT" is not 0).
// ZQ_MISSING_INPUT without parameters or first block points, or for a block without real and
// imaginary rows; ZQ_ILLEGAL_DATA_SIZE for blocks of different point counts; ZQ_ILLEGAL_DATA for
// a value that is not finite (or a time that no integer holds); ZQ_NO_MEMORY.
StatusCode ExportStelarZone(cZqAsciZone* export_zone, cZqData* zone_node);

// Writes export_zone as a new Stelar data file at path (null: the save dialog asks for it).
// The file is written beside the target under a temporary name, synced and only then moved to
// the target, which must not exist: the target is either absent or complete.
// ZQ_ILLEGAL_FILE_NAME for a rejected path, ZQ_MISSING_FILE for a cancelled dialog,
// ZQ_FILE_SYSTEM_ERROR when the target exists, the file layer's status (ZQ_FILE_SYSTEM_ERROR to
// ZQ_FILE_NOT_ACCESSIBLE) when a write fails; ZQ_MISSING_INPUT without a zone.
StatusCode WriteStelarData(cZqAsciZone* export_zone, const wchar* path);

}  // namespace quor

#endif
