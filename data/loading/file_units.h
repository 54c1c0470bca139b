// Units and marks the instrument readers and writers share. The data tree keeps the time axis in
// the units of data/tree/time_axis.h (the dwell time in microseconds, the first point and row 0 of
// a time-domain block in seconds), whatever file they came from; readers of files that hold other
// units convert where they read.
#ifndef QUOR_DATA_FILE_UNITS_H
#define QUOR_DATA_FILE_UNITS_H

#include "data/tree/params.h"
#include "quor/types.h"

namespace quor {

constexpr real kSecondsPerMicrosecond = 1e-6;
constexpr real kMicrosecondsPerSecond = 1e6;
// The time column of a Stelar zone with an experiment type code counts units of 1e-7 s.
constexpr real kStelarTimeUnit = 1e-7;
constexpr real kStelarTimeUnitsPerSecond = 1e7;
// The first line of a Stelar data file.
constexpr char kStelarDiscriminator[] = "STELAR Data File";
// A count the parameter list does not hold (missing, negative or not a number).
constexpr u64 kNoCount = cZqAsciPars::kNotFound;

}  // namespace quor

#endif
