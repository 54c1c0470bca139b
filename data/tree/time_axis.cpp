// The time-axis items of a parameter list.
#include "data/tree/time_axis.h"

namespace quor {

// Reads and writes three time-axis items of a parameter list under shared names, so the reader
// that stores a value and the code that fetches it meet at the same item; numbers pass through
// unconverted.
real DwellTimeUs(const cZqAsciPars& list) { return list.GetReal(kDwellTimeItem); }

real FirstPointSeconds(const cZqAsciPars& list) { return list.GetReal(kFirstPointItem); }

real SpectralWidthHz(const cZqAsciPars& list) { return list.GetReal(kSpectralWidthItem); }

// Same item as FirstPointSeconds; only the list passed in decides the unit.
real SimulationFirstPointUs(const cZqAsciPars& list) { return list.GetReal(kFirstPointItem); }

// An earlier item of this name stays and keeps answering DwellTimeUs.
StatusCode AppendDwellTimeUs(cZqAsciPars* list, const std::string& value) {
  return list->Append(kDwellTimeItem, value.c_str(), nullptr);
}

StatusCode AppendFirstPointSeconds(cZqAsciPars* list, const std::string& value) {
  return list->Append(kFirstPointItem, value.c_str(), nullptr);
}

StatusCode AppendSpectralWidthHz(cZqAsciPars* list, const std::string& value) {
  return list->Append(kSpectralWidthItem, value.c_str(), nullptr);
}

StatusCode SetFirstPointSeconds(cZqAsciPars* list, real seconds) {
  return list->Replace(kFirstPointItem, AllDigits(seconds).c_str(), nullptr);
}

}  // namespace quor
