// The simulator's dispatch by experiment name and the marks a simulated node carries.
#include "data/simulation/simulator.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "data/formats/registry.h"
#include "data/loading/file_units.h"
#include "data/simulation/experiments.h"
#include "data/tree/data_node.h"
#include "data/tree/time_axis.h"
#include "quor/data_io.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// Where an experiment leaves its result.
enum class ResultPlace {
  kBlocks,      // new blocks under the zone
  kZoneMatrix,  // the zone's own matrix
  kDataSet,     // the data-set root, in place of the zone; the experiment marks it itself
};

struct ExperimentRow {
  const char* name;
  StatusCode (*run)(cZqData* root);
  ResultPlace place;
};

// Names are compared whole and case-sensitively; the phantom series answers to both of its
// names.
constexpr ExperimentRow kExperiments[] = {
    {"S1P", SimulateSingleFid, ResultPlace::kBlocks},
    {"SR/S", SimulateSaturationRecovery, ResultPlace::kBlocks},
    {"IR/S", SimulateInversionRecovery, ResultPlace::kBlocks},
    {"CPMG", SimulateCpmg, ResultPlace::kBlocks},
    {"ANGLE", SimulateFlipAngleSeries, ResultPlace::kBlocks},
    {"Phantom decay", SimulatePhantomSeries, ResultPlace::kBlocks},
    {"Phantom decays", SimulatePhantomSeries, ResultPlace::kBlocks},
    {"Relax Curve", SimulateRelaxationCurve, ResultPlace::kZoneMatrix},
    {"NMRD profile", SimulateNmrdProfile, ResultPlace::kDataSet},
};

const ExperimentRow* FindExperiment(const std::string& name) {
  for (const ExperimentRow& row : kExperiments)
    if (name == row.name) return &row;
  return nullptr;
}

// Takes back what a failed experiment made in the zone.
void DropResult(cZqData* zone, u64 blocks_before, ResultPlace place) {
  while (zone->GetChildCount() > blocks_before) {
    cZqData* block = zone->LastChild();
    KillObject(&block);
  }
  if (place == ResultPlace::kZoneMatrix) zone->ClearMatrix();
}

}  // namespace

StatusCode StampSimulation(cZqData* node, const cZqAsciPars& list, const char* experiment) {
  OwnedTextA name;
  cZqAsciPars converted;
  StatusCode status = name.Set(experiment);
  if (!status) status = converted.Assign(list);
  const real first_time = SimulationFirstPointUs(list);
  try {
    if (!status && std::isfinite(first_time))
      status = SetFirstPointSeconds(&converted, first_time * kSecondsPerMicrosecond);
  } catch (const std::bad_alloc&) {
    status = ZQ_NO_MEMORY;
  }
  // The steps that can fail come before the node changes.
  NodeInfo* info = status ? nullptr : node->EditInfo();
  if (!status && !info) status = ZQ_NO_MEMORY;
  if (!status) status = node->parameters.Assign(converted);
  if (status) return status;
  info->experiment_name.Swap(name);
  for (cZqData* n = node; n; n = n == node ? node->FirstChild() : n->NextSibling()) {
    n->source_type = DATA_SOURCE_SIMULATION;
    n->source_type_name = DataSourceTypeName(DATA_SOURCE_SIMULATION);
  }
  return ZQ_OK;
}

StatusCode SimulateExperiment(cZqData* root) {
  cZqData* zone = root ? root->LastChild() : nullptr;
  if (!zone) return ZQ_MISSING_DATA_OBJECT;
  std::string name;
  try {
    if (zone->parameters.GetText("EXP", &name, nullptr) == cZqAsciPars::kNotFound)
      return ZQ_MISSING_PARAMETERS;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  const ExperimentRow* row = FindExperiment(name);
  if (!row) return ZQ_UNKNOWN_EXPERIMENT;
  if (row->place == ResultPlace::kDataSet) return row->run(root);
  const u64 blocks_before = zone->GetChildCount();
  StatusCode status = row->run(root);
  if (!status) status = StampSimulation(zone, zone->parameters, row->name);
  if (status) DropResult(zone, blocks_before, row->place);
  return status;
}

}  // namespace quor
