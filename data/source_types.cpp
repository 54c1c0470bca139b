// Source-type names, loading by source type and the default evaluation script.
#include "data/source_types.h"

#include "data/data_node.h"
#include "quor/status.h"

namespace quor {

// The code is used directly as an index into a fixed table, and the result is a string literal
// that a node can keep in source_type_name without copying or freeing it.
const char* DataSourceTypeName(u64 code) {
  // Position is meaning here: a name inserted in the middle shifts the codes after it. Slots 0 and
  // 13 hold null, and the last three slots repeat "TEXT".
  static const char* const kNames[] = {
      nullptr, "TEXT",      "JSON",       "XML",  "JCAMP", "STELAR", "RS",   "OXFORD", "BRUKER",
      "VARIAN", "EXCEL",    "CLIPBOARD",  "SIMULATION", nullptr, "TEXT", "TEXT", "TEXT"};
  // The bound follows the table's 17 entries: code 16 gives "TEXT", code 17 gives null instead of
  // a read past the end.
  return code < sizeof(kNames) / sizeof(kNames[0]) ? kNames[code] : nullptr;
}

StatusCode ExportNotImplemented(const void*, const void*) { return ZQ_NOT_IMPLEMENTED; }

// Only the text types use path and can change the node; the other branches just return a status.
StatusCode cZqData::LoadBySourceType(u64 type, const wchar* path) {
  switch (type) {
    case DATA_SOURCE_TEXT:
    case DATA_SOURCE_TEXT_RELAXATION:
    case DATA_SOURCE_TEXT_VF_PROFILE:
    case DATA_SOURCE_TEXT_VT_PROFILE:
      // The type goes along because ImportTextData picks the column count and the target nodes by
      // it. The node is reset only after the whole table has been read.
      return ImportTextData(type, path);
    case DATA_SOURCE_JSON:
    case DATA_SOURCE_XML:
    case DATA_SOURCE_JCAMP:
    case DATA_SOURCE_EXCEL:
    case DATA_SOURCE_CLIPBOARD:
      return ZQ_NOT_IMPLEMENTED;
    case DATA_SOURCE_SIMULATION:
      return ZQ_NOT_IMPLEMENTED;  // the experiment simulator is not built yet
    // Having a name in DataSourceTypeName does not make a code loadable: several named codes end
    // here, as do unknown ones.
    default:
      return ZQ_UNKNOWN_DATA_SOURCE;  // instrument files: the host loads them
  }
}

const char kDefaultEvaluationScript[] =
    "// Cuts away points outside the window. \n"
    "# Window,   0, 0x0, 0,      , 3, -1,\n"
    "\n"
    "// mode 1: replace with a constant\n"
    "// modes 2(3): magnitude and (regularized) phase\n"
    "// modes 4(5): square magnitude and (regularized) phase\n"
    "# Function, 0, 0x0, 0,      , 0, -1, \n"
    "\n"
    "// Corrects phase/offset. par: ipoint, epoint, n coefficients\n"
    "// mode 1: phase each blocks individually\n"
    "// modes 2,3,4: phase with the strongest/last/first block as reference\n"
    "# Phasor,   0, 0x0, 0, -FFC , 0, 100, 2\n"
    "\n"
    "// mode 1: Savitsky-Golay\n"
    "# Denoising, 0, 0x0, 0,     , 0, -1, \n"
    "\n"
    "// mode 1: window average. par: ipoint, epoint\n"
    "// mode 2: Savitsky-Golay extrapolation. par: ipoint, epoint, order\n"
    "// mode 3: Chebyshev extrapolation. par: ipoint, epoint, order\n"
    "# Quantify, 0, 0x0, 0,      , 0, 15,\n"
    "\n"
    "// Creates arrayed Q(tau) data\n"
    "// mode 1: quantified blocks (multiblock experiments)\n"
    "// mode 2: filter block data (CPMG only). 1 every 10, from 3\n"
    "# QArray,   0, 0x0, 1,      , 3, 10,\n"
    "\n"
    "// mode 1: multi-exponential fit. par: ipoint, epoint, (n components, Tmin, Tmax)\n"
    "// mode 2: truncated SVD approx.  par: ipoint, epoint, n Times, Tmin, Tmax, (threshold) \n"
    "# ExpoFit,  0, 0x0, 1,      , 0, -1, 20, 1e-3, 1\n"
    "\n"
    "// Generate a data & evaluation report\n"
    "# Report,   0, 0x0, *,      , *,  *,\n"
    "\n"
    "// Export all data to a Stelar file\n"
    "# Export,   0, 0x0, *,      , *,  *, Stelar, Test.sdf\n";

// sizeof counts the closing zero, hence the + 1. Any edit that changes the script's length must
// change the header's constant too; each \n counts as one byte.
static_assert(sizeof(kDefaultEvaluationScript) == kDefaultEvaluationScriptLength + 1,
              "the default evaluation script has 1327 bytes");

}  // namespace quor
