// Spin-system simulation: a caller opens an instance, may change its configuration, adds coupled
// spin systems (each is split at once into independent subsystems whose Hamiltonian blocks are
// diagonalised exactly), runs simulation requests and closes the instance. Frequencies are in
// Hz (shifts as frequencies, couplings in Hz), times in s, phases in rad. Every record below has
// a fixed layout shared with callers outside the library.
//
// The engine copies the arrays and pointer tables of a description but not the values behind
// the table entries nor IntensityScale: those are read when the system is split and again at
// every run, so they stay valid until the instance is closed. A null table entry reads as 0.
// Couplings between groups of different Species are not simulated: species are split apart
// before anything else, so heteronuclear couplings do not show in the spectra.
#ifndef QUOR_SPINSIM_H
#define QUOR_SPINSIM_H

#include <stddef.h>

#include "quor/types.h"

#ifdef __cplusplus
namespace quor {
class cSpinForest;
}
typedef quor::cSpinForest SpinInstance;
#else
typedef struct SpinInstance SpinInstance;
#endif

// Spin engine configuration: read when a system is added (MaxManifoldDimension,
// DesiredFragmentationOrder, FragmentIfEqvSizeExceeds) and at every run. 36 bytes of fields.
typedef struct SpinEngineConfiguration {
  real MaxExecutionTime;                       // 600 s: largest estimated run time of a request
  u32 MaxNumberOfTransitions;                  // 10000000: largest expected kept list
  u32 MaxManifoldDimension;                    // 65535 (a larger value counts as 65535)
  real TransitionsIntensityThresholdOverride;  // 1e-8: the threshold of a request that gives 0
  u32 DesiredFragmentationOrder;               // 1: coupling steps around a fragment centre; 0 off
  u32 FragmentIfEqvSizeExceeds;                // 11: fragment only above this EquivalentSize
  u32 SpectrumOversampling;                    // 1: spectrum bins per SpectrumPoints
} SpinEngineConfiguration;

// Group flag bit: the group shapes the Hamiltonian, but its own lines are not reported.
#define SPIN_GROUP_PASSIVE 0x1u

// Spin-system description, 96 bytes. A system has GroupCount groups of equivalent spins. Pair
// tables are packed lower-triangular: the entry of groups i and j (j <= i) is at
// i * (i + 1) / 2 + j, each entry a pointer to a double.
typedef struct SpinSystemDescription {
  u32 UserId;  // 1 to 65535, unique within the instance
  u32 reserved0;
  const real* IntensityScale;  // required: every intensity of the system is multiplied by it
  u32 GroupCount;              // at most 65535
  u32 reserved1;
  u32* GroupFlags;          // GroupCount words (SPIN_GROUP_PASSIVE)
  u32* Multiplicities;      // equivalent spins of the group (0 drops the group)
  u32* TwiceSpins;          // 2S of one spin (1 for spin 1/2; 0 drops the group)
  u32* Species;             // groups of different species are simulated separately
  real** Couplings;         // required: diagonal the resonance (Hz), off-diagonal J (Hz)
  real** DipolarCouplings;  // null or packed: D (Hz); the diagonal adds a quadratic term
  real** QuadraticTerms;    // null or GroupCount entries: coefficient q of m^2 (Hz)
  real** ExtraLineWidths;   // null or GroupCount entries: width added to the lines of the group
  u32 SubId;                // ignored on input; the engine's subsystem number
  u32 Executable;           // ignored on input; 1 for a subsystem that is simulated
} SpinSystemDescription;

// Spin forest profile, 104 bytes: one per system and subsystem, and one global profile per
// instance (sums over the added systems, largest values for LargestManifoldDimension and
// BytesOfRAM). Read-only for the caller.
typedef struct SpinForestProfile {
  u32 ParentUserId;
  u32 ParentSubId;
  real WeightFactor;  // share of the added system's intensity carried by this subsystem
  u32 SplittingLevel;
  u32 Branches;  // direct subsystems; in the global profile the added systems
  u32 EquivalentSize;
  u32 HighestManifold;
  u32 EnabledEqvGroups;
  u32 Subsystems;
  u32 ExeSubsystems;
  u32 NumberOfManifolds;
  real LargestManifoldDimension;
  real NumberOfStates;
  real MainTransitions;
  real C1Transitions;
  real AllTransitions;
  real ExecutionTime;  // estimated, s
  real BytesOfRAM;     // largest estimated working memory of one manifold pair
} SpinForestProfile;

// Request flags.
#define SIM_SPECTRUM 0x1u
#define SIM_GROUP_SPECTRA 0x2u
#define SIM_FID 0x10u
#define SIM_GROUP_FIDS 0x20u
#define SIM_FT 0x40u
#define SIM_KEEP_TRANSITIONS 0x100u
#define SIM_ALL_ORDERS 0x200u
#define SIM_REVERSE 0x400u
#define SIM_SORT_GROUP 0x1000u
#define SIM_SORT_FREQUENCY 0x2000u
#define SIM_SORT_INTENSITY 0x4000u
#define SIM_SORT_USER 0x8000u
#define SIM_FID_PARAMETERS 0x10000u
#define SIM_OVERFLOW 0x10000000u
#define SIM_KEEP_AMPLITUDES 0x20000000u
#define SIM_KEEP_POLARIZATIONS 0x40000000u

// Transition row, 32 bytes.
typedef struct SpinTransition {
  real Frequency;  // Hz
  real Intensity;
  real LineWidth;     // Hz
  u32 OrderAndGroup;  // order << 16 | number of the group that gains the quantum
  u32 UserId;
} SpinTransition;

// Group spectrum row, 24 bytes.
typedef struct SpinGroupSpectrum {
  u32 Key;  // UserId << 16 | group number; 0: row not used
  u32 reserved;
  real* Spectrum;
  real* Fid;  // split complex array of FidPoints values, or null
} SpinGroupSpectrum;

// Simulation request, 176 bytes. The outputs belong to the request until ssCloseInstance
// releases them.
typedef struct SimulationRequest {
  u32 Flags;
  u32 UserId;  // 0: every system of the instance
  u32 SubId;   // 0: the added system itself
  u32 MaxTransitions;
  real IntensityThreshold;
  real LineWidth;
  u32 SpectrumPoints;
  u32 reserved0;
  real SpectrumStart;
  real SpectrumEnd;
  real FidPhase;
  real PhaseSlope;
  u32 FidPoints;
  u32 reserved1;
  real DwellTime;
  real CarrierOffset;
  real FirstPointTime;
  real SpectrumStep;
  const SpinForestProfile* ProfileUsed;
  u32 NumberOfTransitions;
  u32 reserved2;
  SpinTransition* Transitions;
  u32 SpectrumLength;
  u32 reserved3;
  real* Spectrum;
  real* Fid;
  u32 NumberOfGroupRows;
  u32 reserved4;
  SpinGroupSpectrum* GroupRows;
} SimulationRequest;

#define QUOR_SPINSIM_LAYOUT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " at " #offset)
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, MaxExecutionTime, 0);
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, MaxNumberOfTransitions, 8);
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, MaxManifoldDimension, 12);
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, TransitionsIntensityThresholdOverride, 16);
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, DesiredFragmentationOrder, 24);
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, FragmentIfEqvSizeExceeds, 28);
QUOR_SPINSIM_LAYOUT(SpinEngineConfiguration, SpectrumOversampling, 32);
static_assert(sizeof(SpinEngineConfiguration) == 40, "36 bytes of fields, padded to 40");
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, UserId, 0);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, IntensityScale, 8);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, GroupCount, 16);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, GroupFlags, 24);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, Multiplicities, 32);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, TwiceSpins, 40);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, Species, 48);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, Couplings, 56);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, DipolarCouplings, 64);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, QuadraticTerms, 72);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, ExtraLineWidths, 80);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, SubId, 88);
QUOR_SPINSIM_LAYOUT(SpinSystemDescription, Executable, 92);
static_assert(sizeof(SpinSystemDescription) == 96, "SpinSystemDescription is 96 bytes");
QUOR_SPINSIM_LAYOUT(SpinForestProfile, ParentUserId, 0);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, ParentSubId, 4);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, WeightFactor, 8);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, SplittingLevel, 16);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, Branches, 20);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, EquivalentSize, 24);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, HighestManifold, 28);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, EnabledEqvGroups, 32);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, Subsystems, 36);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, ExeSubsystems, 40);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, NumberOfManifolds, 44);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, LargestManifoldDimension, 48);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, NumberOfStates, 56);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, MainTransitions, 64);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, C1Transitions, 72);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, AllTransitions, 80);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, ExecutionTime, 88);
QUOR_SPINSIM_LAYOUT(SpinForestProfile, BytesOfRAM, 96);
static_assert(sizeof(SpinForestProfile) == 104, "SpinForestProfile is 104 bytes");
QUOR_SPINSIM_LAYOUT(SpinTransition, Frequency, 0);
QUOR_SPINSIM_LAYOUT(SpinTransition, Intensity, 8);
QUOR_SPINSIM_LAYOUT(SpinTransition, LineWidth, 16);
QUOR_SPINSIM_LAYOUT(SpinTransition, OrderAndGroup, 24);
QUOR_SPINSIM_LAYOUT(SpinTransition, UserId, 28);
static_assert(sizeof(SpinTransition) == 32, "SpinTransition is 32 bytes");
QUOR_SPINSIM_LAYOUT(SpinGroupSpectrum, Key, 0);
QUOR_SPINSIM_LAYOUT(SpinGroupSpectrum, Spectrum, 8);
QUOR_SPINSIM_LAYOUT(SpinGroupSpectrum, Fid, 16);
static_assert(sizeof(SpinGroupSpectrum) == 24, "SpinGroupSpectrum is 24 bytes");
QUOR_SPINSIM_LAYOUT(SimulationRequest, Flags, 0);
QUOR_SPINSIM_LAYOUT(SimulationRequest, UserId, 4);
QUOR_SPINSIM_LAYOUT(SimulationRequest, SubId, 8);
QUOR_SPINSIM_LAYOUT(SimulationRequest, MaxTransitions, 12);
QUOR_SPINSIM_LAYOUT(SimulationRequest, IntensityThreshold, 16);
QUOR_SPINSIM_LAYOUT(SimulationRequest, LineWidth, 24);
QUOR_SPINSIM_LAYOUT(SimulationRequest, SpectrumPoints, 32);
QUOR_SPINSIM_LAYOUT(SimulationRequest, SpectrumStart, 40);
QUOR_SPINSIM_LAYOUT(SimulationRequest, SpectrumEnd, 48);
QUOR_SPINSIM_LAYOUT(SimulationRequest, FidPhase, 56);
QUOR_SPINSIM_LAYOUT(SimulationRequest, PhaseSlope, 64);
QUOR_SPINSIM_LAYOUT(SimulationRequest, FidPoints, 72);
QUOR_SPINSIM_LAYOUT(SimulationRequest, DwellTime, 80);
QUOR_SPINSIM_LAYOUT(SimulationRequest, CarrierOffset, 88);
QUOR_SPINSIM_LAYOUT(SimulationRequest, FirstPointTime, 96);
QUOR_SPINSIM_LAYOUT(SimulationRequest, SpectrumStep, 104);
QUOR_SPINSIM_LAYOUT(SimulationRequest, ProfileUsed, 112);
QUOR_SPINSIM_LAYOUT(SimulationRequest, NumberOfTransitions, 120);
QUOR_SPINSIM_LAYOUT(SimulationRequest, Transitions, 128);
QUOR_SPINSIM_LAYOUT(SimulationRequest, SpectrumLength, 136);
QUOR_SPINSIM_LAYOUT(SimulationRequest, Spectrum, 144);
QUOR_SPINSIM_LAYOUT(SimulationRequest, Fid, 152);
QUOR_SPINSIM_LAYOUT(SimulationRequest, NumberOfGroupRows, 160);
QUOR_SPINSIM_LAYOUT(SimulationRequest, GroupRows, 168);
static_assert(sizeof(SimulationRequest) == 176, "SimulationRequest is 176 bytes");
#undef QUOR_SPINSIM_LAYOUT

QUOR_BEGIN_C
// A new instance with the default configuration, no systems and a zeroed global profile; with a
// non-null argument, *configuration receives the address of its configuration. Null (and null in
// *configuration) when the instance cannot be made.
QUOR_API SpinInstance* ssOpenInstance(SpinEngineConfiguration** configuration);
// The instance's configuration, written through by the caller; null for a null instance.
QUOR_API SpinEngineConfiguration* ssAccessConfiguration(SpinInstance* instance);
// Adds a system and splits it; answers the address of the instance's global profile (the same
// at every call), recomputed over the added systems. A system whose groups all hold no spin is
// dropped again (its UserId stays free). Null, with the instance as it was, for a null instance
// or description, a missing required pointer (the arrays only when GroupCount is above 0), a
// UserId of 0 or above 65535, a GroupCount above 65535, a UserId already present, a table that
// cannot be allocated, a splitting that fails, and, before any subsystem is made, a system whose
// subsystems would hold more manifold pairs than MaxNumberOfTransitions or that no run could
// simulate (a manifold above 65535 states, or a working memory above half the machine's).
QUOR_API const SpinForestProfile* ssAddSpinSystem(SpinInstance* instance,
                                                  const SpinSystemDescription* description);
// Runs one request; 0 on success. ZQ_MISSING_ARGUMENTS for a null instance or request. Outputs
// an earlier run of the instance left in the same record are released first. Bin k of a
// spectrum of L bins stands for SpectrumStart + k (SpectrumEnd - SpectrumStart) / L, in the
// binning and in the FIDs. ZQ_UNKNOWN_ID, ZQ_TIME_LIMIT_EXCEEDED, ZQ_TOO_MANY_ITEMS (also for a
// spectrum length that overflows and for outputs or a working memory above half the machine's
// memory, checked before anything is allocated), ZQ_ILLEGAL_ARGUMENT for SIM_FT with a point
// count that is not a power of two, ZQ_NO_MEMORY; a failing run leaves no outputs.
QUOR_API StatusCode ssRunSimulation(SpinInstance* instance, SimulationRequest* request);
// Releases every output the instance's runs left in request records and the outputs of request
// (may be null), clears request's output fields, deletes the instance with all its systems and sets
// *instance to null; nothing for a null address or a null instance.
QUOR_API void ssCloseInstance(SpinInstance** instance, SimulationRequest* request);
QUOR_END_C

#endif
