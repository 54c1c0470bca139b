// The reader of Bruker acquisition folders: a data file "ser" (several FIDs) or "fid" (one)
// with the parameter files "acqus", "acqu2s" and, for diffusion experiments, "difflist" beside
// it, read into one zone of one time-domain block per FID.
#ifndef QUOR_DATA_BRUKER_READER_H
#define QUOR_DATA_BRUKER_READER_H

#include <string>

#include "quor/types.h"

namespace quor {

class cZqData;

// Layout of a Bruker data file: every FID of BS complex points (interleaved real and
// imaginary items) starts on a multiple of this many bytes, zero bytes filling the gap.
constexpr u64 kBrukerBlockAlignment = 1024;
// "DTYPA" values: 32-bit signed integers and IEEE doubles; "BYTORDA" 1 is big-endian.
constexpr u64 kBrukerIntegers = 0;
constexpr u64 kBrukerDoubles = 2;
constexpr u64 kBrukerBigEndian = 1;

// Bytes of one item of the data type, 0 for a type the format does not have.
u64 BrukerItemSize(u64 data_type);
// Bytes from the start of one FID of points complex points to the start of the next.
u64 BrukerBlockStride(u64 points, u64 item_size);

// The line of a parameter file ("acqus") that holds key (such as "##$TD=") first: from the
// key's first character to the line's end (a line ends as the line reader ends it); false
// without the key.
bool FindBrukerKey(const std::string& text, const char* key, u64* start, u64* end);

// Reads the acquisition whose data file is at path (null: an open-file dialog asks for it)
// into a new zone appended to root. The zone holds the acquisition parameters under the
// tree's units (data/tree/time_axis.h: the dwell time in microseconds, the first point and row 0 in
// seconds); each FID becomes a block of three rows (time, real, imaginary). A data file that ends
// inside its FIDs loads the complete ones ("NBLK" counts them) with a warning naming how many are
// missing. ZQ_MISSING_OUTPUT_BUFFER without root; ZQ_ILLEGAL_FILE_NAME for a rejected path or a
// data file named neither "ser" nor "fid" (case ignored); ZQ_ILLEGAL_FILE for a path that is no
// regular file; ZQ_UNDEFINED_FILE for a cancelled dialog; ZQ_MISSING_FILE when "acqus",
// "acqu2s" (for "ser") or the data file cannot be opened; ZQ_FILE_SYSTEM_ERROR for a missing
// key or an array that ends before the element sought; ZQ_ILLEGAL_FORMAT for a point or FID
// count that is no whole number of at least 1 or a spectral width that is not a positive
// number; ZQ_ILLEGAL_DATA_TYPE for a "DTYPA" other than 0 and 2; ZQ_UNEXPECTED_FILE_END when
// the data file holds no complete FID; ZQ_NO_MEMORY. On failure root is unchanged.
StatusCode LoadBrukerData(cZqData* root, const wchar* path);

}  // namespace quor

#endif
