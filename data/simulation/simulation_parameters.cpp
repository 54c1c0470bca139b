// Reading the simulation parameters of a zone into one record.
#include "data/simulation/simulation_parameters.h"

#include <initializer_list>
#include <new>
#include <string>
#include <utility>

#include "data/loading/file_units.h"
#include "data/tree/time_axis.h"
#include "quor/arrays.h"
#include "quor/arrays_grids.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The keys of one family of profile terms; null where the family has no such list.
struct ProfileFamilyKeys {
  const char* count;
  const char* times;
  const char* weights;
  const char* shapes;
  const char* activation_energies;
};

constexpr ProfileFamilyKeys kFamilyKeys[kProfileFamilyCount] = {
    {"BPPN", "BPPT", "BPPW", nullptr, "BPPAE"},
    {"TRASN", "TRAST", "TRASW", nullptr, "TRASAE"},
    {"LOREN", "LORET", "LOREW", nullptr, "LOREAE"},
    {"SLOREN", "SLORET", "SLOREW", "SLOREB", "SLOREAE"},
    {"COLEN", "COLET", "COLEW", "COLEB", "COLEAE"},
    {"SOLON", "SOLOT", "SOLOW", "SOLOB", "SOLOAE"},
};

void FreeArray(real** array) { MemKill(reinterpret_cast<void**>(array)); }

// A count where a missing one means none.
u64 CountOrNone(const cZqAsciPars& list, const char* name) {
  const u64 count = list.GetQword(name);
  return count == kNoCount ? 0 : count;
}

// A new array of the count numbers of the list called name. Each number takes at least one
// character of the value, so a count beyond the value's length is refused before anything is
// allocated.
StatusCode ReadList(const cZqAsciPars& list, const char* name, u64 count, real** array) {
  std::string value;
  try {
    if (list.GetText(name, &value, nullptr) == cZqAsciPars::kNotFound) return ZQ_NOT_THIS_LIST_ITEM;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  if (count > value.size()) return ZQ_WRONG_INPUT_FORMAT;
  u32 status = ZQ_OK;
  *array = RArrNew(&status, count);
  if (status) return status;
  return list.GetReals(name, *array, count);
}

// Lists of count numbers each, read in order up to the first failure; none when count is 0.
StatusCode ReadLists(const cZqAsciPars& list, u64 count,
                     std::initializer_list<std::pair<const char*, real**>> lists) {
  StatusCode status = ZQ_OK;
  if (count == 0) return status;
  for (auto it = lists.begin(); it != lists.end() && !status; ++it)
    status = ReadList(list, it->first, count, it->second);
  return status;
}

// The reals and counts of the signal and its components.
StatusCode ReadSignal(const cZqAsciPars& list, SimulationParameters* p) {
  p->noise = list.GetReal("NOISE");
  p->points = list.GetQword("BS");
  p->first_time = SimulationFirstPointUs(list) * kSecondsPerMicrosecond;
  p->dwell = DwellTimeUs(list) * kSecondsPerMicrosecond;
  p->receiver_phase = list.GetReal("RPHS");
  p->baseline_re = list.GetReal("BSLNR");
  p->baseline_im = list.GetReal("BSLNI");
  p->echo_delay = list.GetReal("EDLY");
  p->pulse_width = list.GetReal("PW90");
  p->exponential_count = CountOrNone(list, "NLPL");
  p->gaussian_count = CountOrNone(list, "NGSS");
  u64 components;
  // Two counts whose sum wraps around are more than any list holds.
  if (!CheckedAdd(p->exponential_count, p->gaussian_count, &components)) components = ~0ull;
  return ReadLists(
      list, components,
      {{"TDCY", &p->decay_times}, {"WDCY", &p->decay_weights}, {"FOFF", &p->frequency_offsets}});
}

// The blocks of a two-dimensional experiment and the relaxation model.
StatusCode ReadRelaxation(const cZqAsciPars& list, SimulationParameters* p) {
  p->blocks = list.GetQword("NBLK");
  p->block_first = list.GetReal("BINI");
  p->block_last = list.GetReal("BEND");
  p->block_grid = SimulationGridType(list, "BGRD");
  p->relaxation_count = CountOrNone(list, "NRLX");
  return ReadLists(list, p->relaxation_count,
                   {{"TRLX", &p->relaxation_times},
                    {"WRLX", &p->relaxation_weights},
                    {"SRLX", &p->relaxation_widths}});
}

StatusCode ReadProfile(const cZqAsciPars& list, SimulationParameters* p) {
  p->profile_variable = list.GetQword("PRVAR");
  p->relaxation_type = list.GetQword("RLXTYP");
  p->profile_points = list.GetQword("NBRLX");
  p->profile_grid = SimulationGridType(list, "BRLXGRD");
  p->relaxation_frequency = list.GetReal("BRLX");
  p->profile_first = list.GetReal("BRLXINI");
  p->profile_last = list.GetReal("BRLXEND");
  p->rate_offset = list.GetReal("ROFF");
  const bool with_energies = p->profile_variable == kTemperatureProfile;
  StatusCode status = ZQ_OK;
  for (u32 f = 0; f < kProfileFamilyCount && !status; ++f) {
    const ProfileFamilyKeys& keys = kFamilyKeys[f];
    ProfileTerms& terms = p->terms[f];
    terms.count = CountOrNone(list, keys.count);
    if (terms.count == 0) continue;
    status = ReadList(list, keys.times, terms.count, &terms.times);
    if (!status) status = ReadList(list, keys.weights, terms.count, &terms.weights);
    if (!status && keys.shapes) status = ReadList(list, keys.shapes, terms.count, &terms.shapes);
    if (!status && with_energies)
      status = ReadList(list, keys.activation_energies, terms.count, &terms.activation_energies);
  }
  return status;
}

}  // namespace

void SimulationParameters::Release() {
  FreeArray(&decay_times);
  FreeArray(&decay_weights);
  FreeArray(&frequency_offsets);
  FreeArray(&relaxation_times);
  FreeArray(&relaxation_weights);
  FreeArray(&relaxation_widths);
  for (ProfileTerms& family : terms) {
    FreeArray(&family.times);
    FreeArray(&family.weights);
    FreeArray(&family.shapes);
    FreeArray(&family.activation_energies);
  }
}

u64 SimulationGridType(const cZqAsciPars& list, const char* name) {
  std::string value;
  try {
    list.GetText(name, &value, nullptr);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (value.empty()) return 0;
  return value == "LIN" ? GRID_LINEAR : GRID_LOGARITHMIC;
}

StatusCode ReadSimulationParameters(const cZqAsciPars* list, SimulationParameters* record) {
  if (!list) return ZQ_MISSING_ARGUMENTS;
  if (!record) return ZQ_MISSING_OUTPUT_BUFFER;
  record->Release();
  StatusCode status = ReadSignal(*list, record);
  if (!status) status = ReadRelaxation(*list, record);
  if (!status) status = ReadProfile(*list, record);
  if (status) record->Release();
  return status;
}

}  // namespace quor
