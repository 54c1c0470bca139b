// The parameters of a simulated experiment, read from the parameter list of the zone that the
// load command made from the host's simulation text. Times of the text's signal axis (XOFF, DW)
// are given in microseconds and held here in seconds; every other time is in seconds.
#ifndef QUOR_DATA_SIMULATION_PARAMETERS_H
#define QUOR_DATA_SIMULATION_PARAMETERS_H

#include "data/tree/params.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

// The families of relaxation-profile terms in the order a profile sums them.
enum ProfileFamily : u32 {
  PROFILE_BPP,
  PROFILE_TRANSLATION,
  PROFILE_LORENTZ,
  PROFILE_STRETCHED_LORENTZ,
  PROFILE_COLE_COLE,
  PROFILE_SOLOMON,
  kProfileFamilyCount,
};

// The terms of one family: count values in each list; shapes (the third parameter) only for
// the families that have one, activation energies only for a temperature profile.
struct ProfileTerms {
  u64 count = 0;
  real* times = nullptr;
  real* weights = nullptr;
  real* shapes = nullptr;
  real* activation_energies = nullptr;
};

// Every simulation parameter. Counts a text leaves out read as kNoCount, or as 0 where a
// missing count means "none"; reals it leaves out read as the undefined real. The record owns
// its arrays.
struct SimulationParameters {
  SimulationParameters() = default;
  ~SimulationParameters() { Release(); }
  SimulationParameters(const SimulationParameters&) = delete;
  SimulationParameters& operator=(const SimulationParameters&) = delete;

  // Frees every array; the counts stay.
  void Release();
  // The exponential and Gaussian components of a signal together.
  u64 ComponentCount() const { return exponential_count + gaussian_count; }

  real noise = 0;                      // NOISE: relative standard deviation of the noise
  u64 points = 0;                      // BS: points of one signal
  real first_time = 0;                 // XOFF, in s
  real dwell = 0;                      // DW, in s
  real receiver_phase = 0;             // RPHS, in degrees
  real baseline_re = 0;                // BSLNR
  real baseline_im = 0;                // BSLNI
  real echo_delay = 0;                 // EDLY, in s
  real pulse_width = 0;                // PW90, in s
  u64 exponential_count = 0;           // NLPL
  u64 gaussian_count = 0;              // NGSS
  real* decay_times = nullptr;         // TDCY, the exponential components first
  real* decay_weights = nullptr;       // WDCY
  real* frequency_offsets = nullptr;   // FOFF, in Hz
  u64 blocks = 0;                      // NBLK
  u64 block_grid = 0;                  // BGRD as a GridType, 0 when not given
  real block_first = 0;                // BINI, in s
  real block_last = 0;                 // BEND, in s
  u64 relaxation_count = 0;            // NRLX
  real* relaxation_times = nullptr;    // TRLX, in s
  real* relaxation_weights = nullptr;  // WRLX
  real* relaxation_widths = nullptr;   // SRLX, in decades of the rate
  u64 profile_variable = 0;            // PRVAR: 1 frequency, 2 temperature
  u64 relaxation_type = 0;             // RLXTYP: 2 transverse, else longitudinal
  u64 profile_points = 0;              // NBRLX
  u64 profile_grid = 0;                // BRLXGRD as a GridType
  real relaxation_frequency = 0;       // BRLX, in Hz
  real profile_first = 0;              // BRLXINI: MHz or K
  real profile_last = 0;               // BRLXEND
  real rate_offset = 0;                // ROFF, in 1/s
  ProfileTerms terms[kProfileFamilyCount];
};

// The value of PRVAR that asks for a temperature profile, whose terms carry activation energies.
constexpr u64 kTemperatureProfile = 2;

// Fills record from list. ZQ_MISSING_ARGUMENTS without list, ZQ_MISSING_OUTPUT_BUFFER without
// record; a list whose count is not 0 gives ZQ_NOT_THIS_LIST_ITEM when it is missing and
// ZQ_WRONG_INPUT_FORMAT when it holds fewer numbers (a count beyond what its text could hold is
// refused before anything is allocated); ZQ_NO_MEMORY. On failure the record holds no array.
StatusCode ReadSimulationParameters(const cZqAsciPars* list, SimulationParameters* record);

// The grid type a grid text names: "LIN" linear, any other text logarithmic, none 0.
u64 SimulationGridType(const cZqAsciPars& list, const char* name);

}  // namespace quor

#endif
