// The one registry of file formats: the table of source types (the reader each source type
// loads with, the writer each export type uses), loading by source type and the default
// evaluation script.
#include "data/formats/registry.h"

#include "data/formats/bruker/bruker_reader.h"
#include "data/formats/bruker/bruker_writer.h"
#include "data/formats/oxford/oxford_reader.h"
#include "data/formats/spin_track/spin_track_reader.h"
#include "data/formats/stelar/stelar_reader.h"
#include "data/formats/stelar/stelar_writer.h"
#include "data/formats/varian/varian_reader.h"
#include "data/loading/ascii_zone.h"
#include "data/simulation/simulator.h"
#include "data/tree/data_node.h"
#include "quor/plot_kinds.h"
#include "quor/status.h"

namespace quor {

namespace {

// The zone as a new Stelar data file at path (a save dialog without one).
StatusCode WriteStelarFile(cZqData* zone, const wchar* path) {
  cZqAsciZone file_zone;
  if (const StatusCode status = ExportStelarZone(&file_zone, zone)) return status;
  return WriteStelarData(&file_zone, path);
}

constexpr TextLayout kNoText = {0, TextTarget::kNone, nullptr};

constexpr SourceType kSourceTypes[] = {
    {DATA_SOURCE_TEXT,
     "TEXT",
     LoadRoute::kLibrary,
     nullptr,
     nullptr,
     ResultsRoute::kNotBuilt,
     {3, TextTarget::kBlockOfNewZone, "Signal"}},
    {DATA_SOURCE_JSON, "JSON", LoadRoute::kNotBuilt, nullptr, nullptr, ResultsRoute::kNotBuilt,
     kNoText},
    {DATA_SOURCE_XML, "XML", LoadRoute::kNotBuilt, nullptr, nullptr, ResultsRoute::kNotBuilt,
     kNoText},
    {DATA_SOURCE_JCAMP, "JCAMP", LoadRoute::kNotBuilt, nullptr, nullptr, ResultsRoute::kNotBuilt,
     kNoText},
    {DATA_SOURCE_STELAR, "STELAR", LoadRoute::kHost, LoadStelarData, WriteStelarFile,
     ResultsRoute::kHost, kNoText},
    {DATA_SOURCE_RS, "RS", LoadRoute::kHost, LoadSpinTrackData, nullptr, ResultsRoute::kHost,
     kNoText},
    {DATA_SOURCE_OXFORD, "OXFORD", LoadRoute::kHost, LoadOxfordData, nullptr, ResultsRoute::kHost,
     kNoText},
    {DATA_SOURCE_BRUKER, "BRUKER", LoadRoute::kHost, LoadBrukerData, ExportBrukerData,
     ResultsRoute::kHost, kNoText},
    {DATA_SOURCE_VARIAN, "VARIAN", LoadRoute::kHost, LoadVarianData, ExportNotImplemented,
     ResultsRoute::kHost, kNoText},
    {DATA_SOURCE_EXCEL, "EXCEL", LoadRoute::kNotBuilt, nullptr, nullptr, ResultsRoute::kCsv,
     kNoText},
    {DATA_SOURCE_CLIPBOARD, "CLIPBOARD", LoadRoute::kNotBuilt, nullptr, nullptr,
     ResultsRoute::kNotBuilt, kNoText},
    {DATA_SOURCE_SIMULATION, "SIMULATION", LoadRoute::kSimulation, nullptr, nullptr,
     ResultsRoute::kHost, kNoText},
    {DATA_SOURCE_TEXT_RELAXATION,
     "TEXT",
     LoadRoute::kLibrary,
     nullptr,
     nullptr,
     ResultsRoute::kHost,
     {2, TextTarget::kNewZone, "Relax Curve"}},
    {DATA_SOURCE_TEXT_VF_PROFILE,
     "TEXT",
     LoadRoute::kLibrary,
     nullptr,
     nullptr,
     ResultsRoute::kHost,
     {2, TextTarget::kDataSet, "VF Profile"}},
    {DATA_SOURCE_TEXT_VT_PROFILE,
     "TEXT",
     LoadRoute::kLibrary,
     nullptr,
     nullptr,
     ResultsRoute::kHost,
     {2, TextTarget::kLinkedResult, "VT Profile"}},
};

// The registry's own rows: a text table the library reads names its columns, and only a text
// table has a layout. (Whether an instrument type names its reader is no constant expression in
// every build; the rows' tests load a file of each type.)
constexpr bool EveryTextTypeNamesItsLayout() {
  for (const SourceType& type : kSourceTypes) {
    if (type.load == LoadRoute::kLibrary && type.text.columns == 0) return false;
    if (type.load != LoadRoute::kLibrary && type.text.target != TextTarget::kNone) return false;
  }
  return true;
}
static_assert(EveryTextTypeNamesItsLayout(), "a text table that is read names no layout");

// The table of quor/source_types.h the other way: the row of code there, null for none.
constexpr const SourceType* RegistryRowOf(u64 code) {
  for (const SourceType& type : kSourceTypes)
    if (type.code == code) return &type;
  return nullptr;
}

// The plot kind that shows a profile the text import puts on the data set (0: the data are
// zones), as the kind reads it: the data set itself, or its linked result node.
constexpr bool ShownWhereItLies(const SourceType& type, u32 kind) {
  const ZqPlotKindRow* plot = ZqPlotKindRowOf(kind);
  switch (type.text.target) {
    case TextTarget::kDataSet:
      return plot && plot->pageLabel && plot->source == ZQ_PLOT_OF_DATA_SET;
    case TextTarget::kLinkedResult:
      return plot && plot->pageLabel && plot->source == ZQ_PLOT_OF_DATA_SET_RESULT;
    default:
      return kind == 0;
  }
}

// Both tables hold the same types: every type that a reader (for the host) or the text import
// reads shows its dialog from quor/source_types.h, and every row there (which the hosts offer)
// is read by a reader here, and shows its data on the page of the plot that reads them.
constexpr bool BothTablesHoldTheSameTypes() {
  for (const SourceType& type : kSourceTypes) {
    const bool read = type.load == LoadRoute::kHost || type.load == LoadRoute::kLibrary;
    const ZqSourceTypeRow* row = ZqSourceTypeRowOf(type.code);
    if (read && !(row && row->dialog.title)) return false;
  }
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    const SourceType* type = RegistryRowOf(row.code);
    if (!type || (type->load != LoadRoute::kHost && type->load != LoadRoute::kLibrary))
      return false;
    if (!ShownWhereItLies(*type, row.profilePlot)) return false;
  }
  return true;
}
static_assert(BothTablesHoldTheSameTypes(),
              "quor/source_types.h and the registry of formats hold different source types");

}  // namespace

const SourceType* FindSourceType(u64 code) { return RegistryRowOf(code); }

const char* DataSourceTypeName(u64 code) {
  const SourceType* type = FindSourceType(code);
  return type ? type->name : nullptr;
}

StatusCode ExportNotImplemented(cZqData*, const wchar*) { return ZQ_NOT_IMPLEMENTED; }

StatusCode cZqData::LoadBySourceType(u64 code, const wchar* path) {
  const SourceType* type = FindSourceType(code);
  if (!type) return ZQ_UNKNOWN_DATA_SOURCE;  // the host may know it
  switch (type->load) {
    case LoadRoute::kLibrary:
      return ImportTextData(code, path);
    case LoadRoute::kSimulation:
      return SimulateExperiment(this);
    case LoadRoute::kNotBuilt:
      return ZQ_NOT_IMPLEMENTED;
    case LoadRoute::kHost:
      break;
  }
  return ZQ_UNKNOWN_DATA_SOURCE;  // an instrument file: the host reads it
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

static_assert(sizeof(kDefaultEvaluationScript) == kDefaultEvaluationScriptLength + 1,
              "the default evaluation script has 1327 bytes");

}  // namespace quor
