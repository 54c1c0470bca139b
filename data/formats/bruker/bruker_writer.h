// The Bruker writer: the blocks of a zone written back into an acquisition folder as the data
// file ("ser" or "fid") that the Bruker reader reads, with "acqus" brought up to date.
#ifndef QUOR_DATA_BRUKER_WRITER_H
#define QUOR_DATA_BRUKER_WRITER_H

#include <memory>

#include "quor/types.h"

namespace quor {

class cZqData;

// Writes the zone's first NBLK blocks into folder (null: the folder dialog asks for it) in
// the layout of the zone's parameters (or its nearest ancestor's): "DTYPA" 0 as 32-bit
// integers scaled so that the largest magnitude of the zone becomes 10^7, 2 as doubles times
// each row's scale, in the byte order of "BYTORDA", each block padded with zeros to a
// multiple of 1024 bytes. The data file takes the zone's file name ("ser", or "fid" for one
// block, when it has none); "acqus" is the folder's own or a copy of the one in the zone's
// source folder, its "##$GRPDLY=" line set to "GDLY" (left as it is when the zone has no
// group delay) and its "##$TD=" line to twice the blocks' point count; a missing line is added
// before "##END=". Existing files are first copied once to their name with ".backup"
// appended. Both files are completed under temporary names and only then take their places.
// Nothing is written on any failure before that:
// ZQ_MISSING_INPUT without zone, with fewer than NBLK blocks or a block without its real and
// imaginary rows or points; ZQ_MISSING_PARAMETERS without the four layout parameters (NBLK at
// least 1); ZQ_ILLEGAL_DATA_TYPE for a "DTYPA" other than 0 and 2; ZQ_ILLEGAL_DATA when the
// first block is no time-domain signal or a value is not finite; ZQ_ILLEGAL_DATA_SIZE for
// blocks of different point counts; what the conversion of a spectrum answers;
// ZQ_FILE_SYSTEM_ERROR for a cancelled folder dialog; ZQ_ILLEGAL_FILE_NAME for a zone file name
// with a separator; ZQ_MISSING_FILE without an "acqus" to start from; the file layer's status
// when a backup, a temporary file or a move fails.
StatusCode ExportBrukerData(cZqData* zone, const wchar* folder);

// The signal of a zone whose blocks hold spectra: a deep copy of the zone whose blocks the
// inverse transform of the FOURIER step (mode 2, TransformToTimeDomain) has turned back into the
// time domain, for the writer to work on while the zone stays as it is. On failure *signal stays
// empty and the transform's status is answered: ZQ_ILLEGAL_ARGUMENT for blocks whose point count
// is no power of two (after its message), ZQ_MISSING_INPUT for a block without its two signal
// rows, ZQ_NO_MEMORY.
StatusCode SignalOfSpectrum(const cZqData& zone, std::unique_ptr<cZqData>* signal);

}  // namespace quor

#endif
