/*
 * Prints the engine's records on the console, one labelled value after another, and runs a small
 * built-in simulation. The two printers share the helpers for whole and real numbers, and each
 * label carries its own leading line break. The demonstration opens an instance, prints its
 * configuration, adds a system, prints the profile, runs the request and closes.
 */
#include "spinsim/spin_demo.h"

#include "quor/status.h"
#include "runtime/numbers/number_text_digits.h"

namespace quor {

namespace {

void Whole(const wchar* label, u32 value) { CoutDword(label, value, nullptr, 0, kDecimalRadix); }
void Real(const wchar* label, real value) {
  CoutReal(label, value, nullptr, kAllSignificantDigits, kDecimalRadix);
}

}  // namespace

void CoutSpinConfiguration(const wchar* heading, const SpinEngineConfiguration* c) {
  if (heading) Cout(heading);
  // The heading is already out by now, so a null record still shows its title.
  if (!c) return;
  Real(u"\n MaxExecutionTime: ", c->MaxExecutionTime);
  Whole(u"\n MaxNumberOfTransitions: ", c->MaxNumberOfTransitions);
  Whole(u"\n MaxManifoldDimension: ", c->MaxManifoldDimension);
  Real(u"\n TransitionsIntensityThresholdOverride: ", c->TransitionsIntensityThresholdOverride);
  Whole(u"\n DesiredFragmentationOrder: ", c->DesiredFragmentationOrder);
  Whole(u"\n FragmentIfEqvSizeExceeds: ", c->FragmentIfEqvSizeExceeds);
}

void CoutSpinProfile(const wchar* heading, const SpinForestProfile* p) {
  if (heading) Cout(heading);
  if (!p) return;
  Whole(u"\n ParentUserId: ", p->ParentUserId);
  Whole(u"\n ParentSubId: ", p->ParentSubId);
  Real(u"\n WeightFactor: ", p->WeightFactor);
  Whole(u"\n SplittingLevel: ", p->SplittingLevel);
  Whole(u"\n Branches: ", p->Branches);
  Whole(u"\n EquivalentSize: ", p->EquivalentSize);
  Whole(u"\n EnabledEqvGroups: ", p->EnabledEqvGroups);
  Whole(u"\n Subsystems: ", p->Subsystems);
  Whole(u"\n ExeSubsystems: ", p->ExeSubsystems);
  Whole(u"\n NumberOfManifolds: ", p->NumberOfManifolds);
  Real(u"\n LargestManifoldDimension: ", p->LargestManifoldDimension);
  Real(u"\n NumberOfStates: ", p->NumberOfStates);
  Real(u"\n MainTransitions: ", p->MainTransitions);
  Real(u"\n C1Transitions: ", p->C1Transitions);
  Real(u"\n AllTransitions: ", p->AllTransitions);
  Real(u"\n ExecutionTime: ", p->ExecutionTime);
  Real(u"\n BytesOfRAM: ", p->BytesOfRAM);
}

StatusCode RunSpinDemonstration(u32, void*) {
  // Three spins 1/2 at 10, 30 and 40 Hz with J01 = 2, J02 = 1.5 and J12 = 5 Hz.
  real scale = 1.0;
  // The values fill the lower triangle row by row, 00, 10, 11, 20, 21, 22, so places 0, 2 and 5
  // hold the frequencies.
  real values[6] = {10.0, 2.0, 30.0, 1.5, 5.0, 40.0};
  real* couplings[6] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
  u32 flags[3] = {0, 0, 0};
  u32 multiplicities[3] = {1, 1, 1};
  u32 twice_spins[3] = {1, 1, 1};
  u32 species[3] = {0, 0, 0};
  SpinSystemDescription description{};
  // The description points at the local arrays above, so they have to outlive its use; the
  // instance is closed before this function returns.
  description.UserId = 666;
  description.IntensityScale = &scale;
  description.GroupCount = 3;
  description.GroupFlags = flags;
  description.Multiplicities = multiplicities;
  description.TwiceSpins = twice_spins;
  description.Species = species;
  description.Couplings = couplings;

  SimulationRequest request{};
  request.Flags = SIM_SORT_FREQUENCY | SIM_REVERSE | SIM_KEEP_TRANSITIONS | SIM_FT;
  request.MaxTransitions = 100000;
  request.IntensityThreshold = 1e-5;
  request.LineWidth = 0.1;
  // The range from -20 to 100 spread over 8192 points is a step of about 0.015, so a line width of
  // 0.1 covers roughly seven points.
  request.SpectrumPoints = 8192;
  request.SpectrumStart = -20.0;
  request.SpectrumEnd = 100.0;

  SpinEngineConfiguration* configuration = nullptr;
  SpinInstance* instance = ssOpenInstance(&configuration);
  if (!instance) {
    Cout(u"\n Error: Could not open a Quennet instance.");
    return ZQ_INTERNAL_ERROR;
  }
  CoutSpinConfiguration(u"\n\n Default Quennet configuration:\n -------------------------",
                        configuration);
  // A system that is refused gives a null profile: only the heading appears, and the run below
  // still takes place.
  CoutSpinProfile(u"\n\n Global Spin Forest Profile:\n -------------------------",
                  ssAddSpinSystem(instance, &description));
  const StatusCode status = ssRunSimulation(instance, &request);
  // Closing with the request also releases the outputs the run left in it, so results must be read
  // before this call; the status was saved beforehand.
  ssCloseInstance(&instance, &request);
  return status;
}

}  // namespace quor
