// What the fuzz targets of the commands share: a deep text of a data tree (two trees give the
// same text exactly when nothing in them differs), the check that a tree a command left reads
// back, an application object whose host hears every notification and answers nothing, a
// small data set of relaxation zones loaded through the Stelar reader, and the bounds on step
// lines (their numbers, the work of their model fits) that keep one input's work small.
#ifndef QUOR_FUZZ_TREE_SUPPORT_H
#define QUOR_FUZZ_TREE_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/tree/data_node.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "fuzz_support.h"
#include "quor/app.h"
#include "quor/data_io.h"

namespace quor_fuzz {

template <class T>
QUOR_FUZZ_ORACLE void AppendBytes(std::string* out, const T* items, u64 count) {
  if (items && count) out->append(reinterpret_cast<const char*>(items), count * sizeof(T));
}
template <class T>
QUOR_FUZZ_ORACLE void AppendValue(std::string* out, const T& value) {
  AppendBytes(out, &value, 1);
}
template <class C>
QUOR_FUZZ_ORACLE void AppendText(std::string* out, const quor::OwnedText<C>& text) {
  const C* t = text.Get();
  u64 n = 0;
  while (t && t[n]) ++n;
  AppendValue(out, t ? n : ~0ull);  // a null text differs from an empty one
  AppendBytes(out, t, n);
}

// Whether a deep text holds the row statistics, a cache that reading a statistic fills: a step
// that only looks at the data (a reference child chosen by its power) may fill it.
enum class RowStatistics { kCompared, kLeftOut };

// Every member of node and, in order, of its children and its linked result node.
QUOR_FUZZ_ORACLE inline void AppendNode(std::string* out, const quor::cZqData& node,
                                        RowStatistics statistics) {
  AppendValue(out, node.Flags());
  AppendValue(out, node.NodeFlagsWord());
  AppendValue(out, node.zone_number);
  AppendValue(out, node.source_type);
  AppendValue(out, reinterpret_cast<uintptr_t>(node.source_type_name));
  const quor::NodeInfo& info = node.Info();
  AppendValue(out, info.experiment_type);
  AppendValue(out, info.host_value);
  AppendText(out, info.experiment_name);
  AppendText(out, info.file_name);
  AppendText(out, info.source_folder);
  AppendText(out, info.source_path);
  AppendText(out, info.export_path);
  AppendText(out, info.evaluation_script);
  AppendText(out, node.x_unit);
  AppendValue(out, node.parameters.Count());
  const char* parameters = node.parameters.Text();
  AppendValue(out, parameters ? std::strlen(parameters) : ~0ull);
  if (parameters) out->append(parameters);
  AppendValue(out, node.x_grid_type);
  AppendValue(out, node.x_start);
  AppendValue(out, node.x_end);
  AppendValue(out, node.x_display_factor);
  AppendValue(out, node.x_display_offset);
  AppendBytes(out, node.Results(), quor::kResultCount);
  const u64 rows = node.Rows(), points = node.Points();
  AppendValue(out, rows);
  AppendValue(out, points);
  AppendValue(out, node.HasMatrix());
  if (node.HasMatrix()) {
    AppendBytes(out, node.Matrix(), rows * points);
    // Entry by entry: a node that never stored a flag, a statistic or a kind reads as one whose
    // are 0, undefined, ROW_DATA.
    for (u64 i = 0; i < points; ++i) AppendValue(out, node.FlagsOfPoint(i));
    if (statistics == RowStatistics::kCompared)
      for (u64 r = 0; r < rows; ++r)
        for (u64 k = 0; k < quor::kRowStatisticCount; ++k)
          AppendValue(out, node.CachedRowStatistic(r, k));
    for (u64 r = 0; r < rows; ++r) AppendValue(out, node.KindOfRow(r));
  }
  AppendValue(out, node.GetChildCount());
  for (u64 c = 0; c < node.GetChildCount(); ++c) AppendNode(out, *node.GetChild(c), statistics);
  AppendValue(out, node.LinkedResult() != nullptr);
  if (node.LinkedResult()) AppendNode(out, *node.LinkedResult(), statistics);
}

// The deep text of the tree at root into *out (cleared first; a buffer kept from run to run
// makes no new memory).
QUOR_FUZZ_ORACLE inline const std::string& Snapshot(
    const quor::cZqData* root, std::string* out,
    RowStatistics statistics = RowStatistics::kCompared) {
  out->clear();
  if (root) AppendNode(out, *root, statistics);
  return *out;
}
// Whether the tree at root has the deep text before (taken with the same statistics).
QUOR_FUZZ_ORACLE inline bool SameTree(const quor::cZqData* root, const std::string& before,
                                      RowStatistics statistics = RowStatistics::kCompared) {
  static std::string now;
  return Snapshot(root, &now, statistics) == before;
}

QUOR_FUZZ_ORACLE inline u64 VersionsBehind(const quor::cZqData* root) {
  u64 n = 0;
  for (const quor::cZqData* v = root ? root->PreviousVersion() : nullptr; v;
       v = v->PreviousVersion())
    ++n;
  return n;
}

// Every node's shape holds together: a matrix exists exactly when the shape has values, the
// statistics, kind and flag blocks only with it; children know their parent.
QUOR_FUZZ_ORACLE inline void CheckShapes(const quor::cZqData& node) {
  QUOR_FUZZ_CHECK(node.HasMatrix() == (node.Rows() * node.Points() > 0));
  QUOR_FUZZ_CHECK(node.HasMatrix() ||
                  (!node.RowStatistics() && !node.RowKinds() && !node.PointFlags()));
  for (u64 c = 0; c < node.GetChildCount(); ++c) {
    const quor::cZqData* child = node.GetChild(c);
    QUOR_FUZZ_CHECK(child && child->Parent() == &node);
    CheckShapes(*child);
  }
  if (node.LinkedResult()) CheckShapes(*node.LinkedResult());
}

// A tree a command left in place: sound shapes, and a deep copy of it that is the same tree.
inline void CheckReadsBack(const quor::cZqData& root) {
  CheckShapes(root);
  static std::string original;
  const quor::cZqData copy(root);
  QUOR_FUZZ_CHECK(SameTree(&copy, Snapshot(&root, &original)));
}

// Sends code with argument and a clear result field (a fit reads a Stop from it); answers the
// status.
inline StatusCode Send(ZqApp* app, u32 code, u64 argument = 0) {
  app->argument = argument;
  app->result = 0;
  LibCommand(code, app);
  return app->status;
}
template <class T>
StatusCode Send(ZqApp* app, u32 code, T* record) {
  return Send(app, code, static_cast<u64>(reinterpret_cast<uintptr_t>(record)));
}

// An application object whose host hears every notification (reports and results included, so
// that the library builds them) and answers 0.
inline ZqApp* NewSilentApp() {
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  if (!app) abort();
  app->hostCallback = [](u32, ZqApp*) -> u32 { return 0; };
  return app;
}

// ---- A small data set of relaxation zones ----

struct RelaxationZone {
  double field_mhz;
  double r1;  // 1/s
  bool log_grid;
};
constexpr unsigned kZoneBlocks = 4;
constexpr unsigned kBlockPoints = 16;

QUOR_FUZZ_ORACLE inline std::string Exact(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// A Stelar file (layout 1) of inversion-recovery zones: blocks of BS points decaying with a
// transverse rate of 2000/s, block k at the k-th delay between 1 ms and 1 s.
QUOR_FUZZ_ORACLE inline std::string RelaxationStelarText(const RelaxationZone* zones,
                                                         unsigned count) {
  const std::string crlf = "\r\n";
  std::string s = "STELAR Data File" + crlf;
  for (unsigned z = 0; z < count; ++z) {
    const RelaxationZone& zone = zones[z];
    s += "ZONE = " + std::to_string(z + 1) + crlf + "EXP = IRPP/S" + crlf +
         "BRLX = MHz = " + Exact(zone.field_mhz) + crlf + "NBLK = " + std::to_string(kZoneBlocks) +
         crlf + "BS = " + std::to_string(kBlockPoints) + crlf + "DW = 2" + crlf + "XOFF = 1e-5" +
         crlf + "BGRD = " + (zone.log_grid ? "LOG" : "LIN") + crlf + "BINI = 0.001" + crlf +
         "BEND = 1" + crlf + "DATA" + crlf;
    for (unsigned k = 0; k < kZoneBlocks; ++k) {
      const double t = k / (kZoneBlocks - 1.0);
      const double tau = zone.log_grid ? 1e-3 * std::pow(1e3, t) : 1e-3 + t * (1.0 - 1e-3);
      const double m = 1000.0 * (1.0 - 2.0 * std::exp(-tau * zone.r1));
      for (unsigned i = 0; i < kBlockPoints; ++i) {
        const double re = m * std::exp(-(1e-5 + i * 2e-6) * 2000.0);
        s += Exact(re) + "\t" + Exact(0.1 * re) + crlf;
      }
    }
  }
  return s;
}

// The data set of three zones at 10, 3 and 1 MHz, loaded once through the Stelar reader (its
// default script included); the targets evaluate deep copies of it.
inline const quor::cZqData& RelaxationDataSet() {
  static quor::cZqData* data_set = [] {
    const RelaxationZone zones[] = {{10.0, 5.0, true}, {3.0, 8.0, true}, {1.0, 12.0, false}};
    if (!WriteFile("relaxation.sdf", RelaxationStelarText(zones, 3))) abort();
    auto* root = new quor::cZqData(0);
    const std::u16string path = WidePathOf("relaxation.sdf");
    if (LoadZqDataEx(root, DATA_SOURCE_STELAR, path.c_str()) != ZQ_OK || root->GetChildCount() != 3)
      abort();
    return root;
  }();
  return *data_set;
}

// The set-up of a target that sends commands on the data set: the folder, the silent host, the
// data set loaded, and an application object.
inline ZqApp* SetUpCommandTarget() {
  SetUp(nullptr);
  RelaxationDataSet();
  return NewSilentApp();
}

// ---- Work bounds of step lines ----

// Most numbers a step line of an input may carry: every run of digits has at most
// kMaxNumberDigits digits and no number has an exponent, so that no step is asked for more
// points, components or grid times than 99 (bounds beyond these are the step bounds' own tests).
// Inputs beyond it are skipped.
constexpr unsigned kMaxNumberDigits = 2;
QUOR_FUZZ_ORACLE inline bool NumbersAreSmall(const std::string& text) {
  unsigned run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++run > kMaxNumberDigits) return false;
      continue;
    }
    const bool after_digit = run > 0 || (i > 0 && text[i - 1] == '.');
    run = 0;
    if ((c == 'e' || c == 'E') && after_digit) {
      size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      if (j < text.size() && text[j] >= '0' && text[j] <= '9') return false;
    }
  }
  return true;
}

// Most work of the model fits of one input (fits and inverse Laplace transforms): the nodes each
// step fits times the size of its model (its third parameter: components, terms or grid times; 1
// when not given). A fit takes up to 100000 evaluations of its model on every target node, and a
// model of 8 components on one relaxation curve takes about half a second in this build. Inputs
// beyond it are skipped.
constexpr u64 kMaxFitWork = 8;

// The nodes a step evaluates in a data set of zones of kZoneBlocks blocks: its targets, or their
// children (the blocks of a zone, the zones of the data set) for a step on the children.
QUOR_FUZZ_ORACLE inline u64 TargetNodes(const EvpRecord& record, u64 all_zones) {
  const u64 zones = record.zoneIndex == ~0ull ? all_zones : 1;
  const u64 blocks = record.blockIndex == ~0ull ? kZoneBlocks : 1;
  switch (record.targetLevel) {
    case 0:
      return record.flags & EVP_ON_CHILDREN ? 0 : zones * blocks;
    case 1:
      return record.flags & EVP_ON_CHILDREN ? zones * kZoneBlocks : zones;
    default:
      return record.flags & EVP_ON_CHILDREN ? all_zones : 1;
  }
}

// The fit work of the step line section (the text after its "#") on RelaxationDataSet, as the
// runner reads the line.
QUOR_FUZZ_ORACLE inline u64 FitWorkOfSection(std::string section) {
  const quor::cZqData& data_set = RelaxationDataSet();
  EvpRecord record;
  EvpRecordInit(&record);
  bool runs = false;
  quor::ReadEvpLine(section.data(), &record, &runs);
  u64 work = 0;
  if (runs && (record.stepId == EVP_FIT || record.stepId == EVP_ILT)) {
    const u64 nodes = TargetNodes(record, data_set.GetChildCount());
    const u64 size = GetEvpParameterAsQword(&record, 2);
    work = nodes * (size == 0 || size == ~0ull ? 1 : std::min<u64>(size, kMaxFitWork + 1));
  }
  quor::ReleaseEvpTexts(&record);
  return work;
}

// The same for every section of script.
QUOR_FUZZ_ORACLE inline u64 FitWork(const std::string& script) {
  u64 work = 0;
  for (size_t mark = script.find('#'); mark != std::string::npos;) {
    const size_t next = script.find('#', mark + 1);
    work += FitWorkOfSection(
        script.substr(mark + 1, next == std::string::npos ? next : next - mark - 1));
    mark = next;
  }
  return work;
}

}  // namespace quor_fuzz

#endif
