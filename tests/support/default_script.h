// The default evaluation script the readers put on a data set, written out line by line from
// its description, for comparison byte for byte with what the library attaches.
#ifndef QUOR_TEST_DEFAULT_SCRIPT_H
#define QUOR_TEST_DEFAULT_SCRIPT_H

#include <string>

namespace quor_test {

// The default evaluation script, line by line, each line ended by a line feed.
inline const char* const kScriptLines[] = {
    "// Cuts away points outside the window. ",
    "# Window,   0, 0x0, 0,      , 3, -1,",
    "",
    "// mode 1: replace with a constant",
    "// modes 2(3): magnitude and (regularized) phase",
    "// modes 4(5): square magnitude and (regularized) phase",
    "# Function, 0, 0x0, 0,      , 0, -1, ",
    "",
    "// Corrects phase/offset. par: ipoint, epoint, n coefficients",
    "// mode 1: phase each blocks individually",
    "// modes 2,3,4: phase with the strongest/last/first block as reference",
    "# Phasor,   0, 0x0, 0, -FFC , 0, 100, 2",
    "",
    "// mode 1: Savitsky-Golay",
    "# Denoising, 0, 0x0, 0,     , 0, -1, ",
    "",
    "// mode 1: window average. par: ipoint, epoint",
    "// mode 2: Savitsky-Golay extrapolation. par: ipoint, epoint, order",
    "// mode 3: Chebyshev extrapolation. par: ipoint, epoint, order",
    "# Quantify, 0, 0x0, 0,      , 0, 15,",
    "",
    "// Creates arrayed Q(tau) data",
    "// mode 1: quantified blocks (multiblock experiments)",
    "// mode 2: filter block data (CPMG only). 1 every 10, from 3",
    "# QArray,   0, 0x0, 1,      , 3, 10,",
    "",
    "// mode 1: multi-exponential fit. par: ipoint, epoint, (n components, Tmin, Tmax)",
    "// mode 2: truncated SVD approx.  par: ipoint, epoint, n Times, Tmin, Tmax, (threshold) ",
    "# ExpoFit,  0, 0x0, 1,      , 0, -1, 20, 1e-3, 1",
    "",
    "// Generate a data & evaluation report",
    "# Report,   0, 0x0, *,      , *,  *,",
    "",
    "// Export all data to a Stelar file",
    "# Export,   0, 0x0, *,      , *,  *, Stelar, Test.sdf",
};

inline std::string ExpectedScript() {
  std::string script;
  for (const char* line : kScriptLines) script += std::string(line) + "\n";
  return script;
}

}  // namespace quor_test

#endif
