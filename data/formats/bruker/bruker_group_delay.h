// The group delay of a Bruker receiver's digital filter, for acquisition parameter files that
// give -1 in place of the delay: a table by decimation factor and firmware version.
#ifndef QUOR_DATA_BRUKER_GROUP_DELAY_H
#define QUOR_DATA_BRUKER_GROUP_DELAY_H

#include "quor/types.h"

namespace quor {

// The delay in sampling points of decimation factor decim under firmware version dspfvs (10,
// 11 or 12); -1 where the table has no entry (another version, a factor off the table's
// rows, or a row the version lacks). Factors between the table's rows fall on a neighbouring
// row: a factor divisible by 3 on row 2 round(log2(decim / 3)) + 1, another even one on row
// 2 round(log2(decim)) - 2.
real BrukerGroupDelay(u64 decim, u64 dspfvs);

}  // namespace quor

#endif
