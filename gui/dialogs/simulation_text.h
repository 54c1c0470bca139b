// The simulation parameter text: the Simulation window's fields as the CR-separated KEY=value
// items that the load command hands to the experiment simulator, and which fields each
// experiment uses.
#ifndef QUOR_GUI_SIMULATION_TEXT_H
#define QUOR_GUI_SIMULATION_TEXT_H

#include <array>
#include <string>

#include "quor/types.h"

namespace quor::gui {

enum SimExperiment : u32 {
  kSimS1P,
  kSimSRS,
  kSimIRS,
  kSimCPMG,
  kSimAngle,
  kSimPhantom,
  kSimRelaxCurve,
  kSimNmrdProfile,
  kSimExperimentCount,
};

// The text fields in the order their items are written.
enum SimField : u32 {
  kSimUser,
  kSimB0,
  kSimNoise,
  kSimNotes,
  kSimBlockSize,
  kSimDeadTime,
  kSimDwell,  // written as DW and SW
  kSimPhase,
  kSimBaselineRe,
  kSimBaselineIm,
  kSimEchoDelay,
  kSimPulse,
  kSimExponential,
  kSimGaussian,
  kSimDecayTimes,
  kSimDecayWeights,
  kSimOffsets,
  kSimBlocks,
  kSimBlockGrid,  // the choice's item text
  kSimFrom,
  kSimTo,
  kSimComponents,
  kSimRelaxTimes,
  kSimRelaxWeights,
  kSimRelaxWidths,
  // The profile's fields, after PRVAR and RLXTYP.
  kSimOmega,  // only for a temperature profile
  kSimPoints,
  kSimProfileFrom,
  kSimProfileTo,
  kSimRateOffset,
  kSimProfileGrid,  // the choice's item text
  kSimFieldCount,
};

// A relaxation model of the profiles: its count as shown and its inputs' texts.
enum SimModelInput : u32 { kSimTau, kSimWeight, kSimShape, kSimEa, kSimModelInputCount };
constexpr u32 kSimModelCount = 6;

struct SimModelForm {
  std::string count = "0";
  std::array<std::string, kSimModelInputCount> input;
};

struct SimulationForm {
  u32 experiment = kSimS1P;
  u32 variable = 0;   // 0 frequency, 1 temperature
  u32 relaxType = 0;  // 0 longitudinal, 1 transverse
  std::array<std::string, kSimFieldCount> text;
  std::array<SimModelForm, kSimModelCount> models;
};

// The experiment's item label and the name its EXP item is written with.
const char* SimExperimentLabel(u32 experiment);
const char* SimExperimentName(u32 experiment);
// The key of a field's item.
const char* SimFieldKey(u32 field);
// The model's label, key prefix and whether it has a shape input.
const char* SimModelLabel(u32 model);
const char* SimModelKey(u32 model);
bool SimModelHasShape(u32 model);

// Whether the experiment uses the field (an inactive field is not written, except the Blocks
// field, written as 1). User, Noise and Notes are always active; the profile fields only for
// an NMRD profile.
bool SimFieldActive(u32 experiment, u32 field);

// The alert naming the field the form cannot be simulated with, empty when there is none: an
// experiment of blocks needs a whole number of at least one in Blocks, and one of signals in
// Block size.
std::string RefusedSimulationField(const SimulationForm& form);

// Builds the text into *text. Answers false, text empty, when the dwell time is below 0; a
// dwell time of 0 or one that is no number is taken as 1 us. The text has no size limit.
bool BuildSimulationText(const SimulationForm& form, std::string* text);

}  // namespace quor::gui

#endif
