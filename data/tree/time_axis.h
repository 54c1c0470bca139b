// The time axis of a zone as its parameter list holds it: the dwell time in microseconds, the
// time of the first point in seconds and the spectral width in Hz, whichever reader filled the
// list (readers of files in other units convert before they store). This file is the one place
// that names those items; everything else reads and writes them through these functions.
#ifndef QUOR_DATA_TREE_TIME_AXIS_H
#define QUOR_DATA_TREE_TIME_AXIS_H

#include <string>

#include "data/tree/params.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

// The items' names, for the tables that match a file's header lines or a reader's items by
// name (the Stelar header, the readers' item builders).
inline constexpr char kDwellTimeItem[] = "DW";
inline constexpr char kFirstPointItem[] = "XOFF";
inline constexpr char kSpectralWidthItem[] = "SW";

// The values, the undefined real where the list has none (GetReal).
real DwellTimeUs(const cZqAsciPars& list);
real FirstPointSeconds(const cZqAsciPars& list);
real SpectralWidthHz(const cZqAsciPars& list);
// The simulation's parameter text gives the first point in microseconds; StampSimulation
// stores it in seconds.
real SimulationFirstPointUs(const cZqAsciPars& list);

// Append the item with the value text given: a reader keeps the digits it chose (or the file's).
StatusCode AppendDwellTimeUs(cZqAsciPars* list, const std::string& value);
StatusCode AppendFirstPointSeconds(cZqAsciPars* list, const std::string& value);
StatusCode AppendSpectralWidthHz(cZqAsciPars* list, const std::string& value);
// Replace the item (it moves to the end) with the value in all its digits.
StatusCode SetFirstPointSeconds(cZqAsciPars* list, real seconds);

}  // namespace quor

#endif
