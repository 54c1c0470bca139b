// DOSY: a zone of spectra recorded at increasing gradient strength becomes a diffusion map, one
// block per trial diffusion coefficient, by the Bayesian transform of the spectral points that
// carry signal.
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "arrays/signal/signal_support.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "math/physics/physical_constants.h"
#include "quor/arrays_dosy.h"
#include "quor/arrays_grids.h"
#include "quor/host_services.h"
#include "quor/number_text.h"
#include "quor/os.h"
#include "quor/signal_time_domain.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// The proton's gyromagnetic ratio in 10^6 rad s^-1 T^-1.
constexpr real kProtonGamma = kTwoPi * kProtonGammaHzPerTesla / kHzPerMHz;
// Threshold factor of the signal-region search.
constexpr real kRegionFactor = 7.0;

// The step's parameter items, checked before the data are looked at.
struct DosySettings {
  u64 count;        // nD
  u64 grid;         // GRID_LINEAR or GRID_LOGARITHMIC
  real first;       // smallest diffusion coefficient
  real last;        // largest
  real resolution;  // sharpness of the transform
  bool use_real;    // regions from the real channel, else from the magnitude
};

StatusCode ReadSettings(const EvpRecord* record, DosySettings* s) {
  s->count = GetEvpParameterAsQword(record, 0);
  s->grid = GetEvpParameterAsQword(record, 1);
  s->first = GetEvpParameterAsReal(record, 2);
  s->last = GetEvpParameterAsReal(record, 3);
  s->resolution = GetEvpParameterAsReal(record, 4);
  const real region_switch = GetEvpParameterAsReal(record, 5);
  s->use_real = std::isfinite(region_switch) && region_switch != 0;
  if (s->count == 0 || s->count == EVP_QWORD_NOT_GIVEN) return ZQ_ILLEGAL_PARAMETERS;
  if (s->grid != GRID_LINEAR && s->grid != GRID_LOGARITHMIC) return ZQ_ILLEGAL_PARAMETERS;
  if (!std::isfinite(s->first) || !std::isfinite(s->last) || !std::isfinite(s->resolution))
    return ZQ_ILLEGAL_PARAMETERS;
  if (s->last < s->first) std::swap(s->first, s->last);
  if (s->grid == GRID_LOGARITHMIC && !(s->first > 0)) return ZQ_ILLEGAL_PARAMETERS;
  return ZQ_OK;
}

// Every child a spectrum of n points with its real channel: 23 without a first child with
// points and both channels, 16 when it is no spectrum, 17 when another child differs in size.
StatusCode CheckSpectra(const cZqData& zone) {
  const cZqData* first = zone.FirstChild();
  if (!first || first->Points() == 0 || first->Rows() < 3) return ZQ_MISSING_DATA_OBJECT;
  if (!first->TestFlags(DATA_FREQ_DOMAIN)) return ZQ_ILLEGAL_DATA_TYPE;
  for (const cZqData* child = first; child; child = child->NextSibling())
    if (child->Points() != first->Points() || child->Rows() < 2) return ZQ_ILLEGAL_DATA_SIZE;
  return ZQ_OK;
}

using Reals = SignalBlock<real>;

// The b values of the m spectra: k g^2 10^4 with g evenly spaced from BINI to BEND and
// k = (gamma delta)^2 Delta. ZQ_ILLEGAL_FORMAT, with a message naming the pulse program, when the
// sequence's delays or gradients are not all given.
StatusCode GradientFactors(const cZqAsciPars& pars, u64 m, Reals* b) {
  const real gd = kProtonGamma * pars.GetReal("LITDEL");
  const real k = gd * gd * pars.GetReal("DELTA1");
  const real g0 = pars.GetReal("BINI"), g1 = pars.GetReal("BEND");
  if (!std::isfinite(k) || !std::isfinite(g0) || !std::isfinite(g1)) {
    std::string program;
    pars.GetText("PULPROG", &program, nullptr);
    if (program.size() > 100) program.resize(100);
    OsMessagefA(ZQ_MESSAGE_ERROR, "Unsupported pulse program (PULPROG = %s)", program.c_str());
    return ZQ_ILLEGAL_FORMAT;
  }
  u32 status = ZQ_OK;
  b->reset(NewRArrGrid(&status, GRID_LINEAR, g0, g1, m));
  if (!b->get()) return status;
  for (u64 j = 0; j < m; ++j) b->get()[j] = b->get()[j] * b->get()[j] * k * 10000.0;
  return ZQ_OK;
}

// A block of n points on the axis 0 .. n - 1 holding, at the marked points, the map's row for
// one coefficient, with the unit of the reference spectrum.
StatusCode NewDiffusionBlock(const cZqData& reference, const u32* marks, const real* values,
                             std::unique_ptr<cZqData>* out) {
  const u64 n = reference.Points();
  std::unique_ptr<cZqData> block(new (std::nothrow) cZqData(0));
  if (!block) return ZQ_NO_MEMORY;
  if (StatusCode status = block->SetData(n, 3, GRID_LINEAR, 0.0, static_cast<real>(n - 1)))
    return status;
  real* x = block->GetRow(0);
  real* y = block->GetRow(1);
  for (u64 p = 0, i = 0; p < n; ++p) {
    x[p] = static_cast<real>(p);
    y[p] = marks[p] ? values[i++] : 0.0;
  }
  block->x_display_factor = reference.x_display_factor;
  block->x_display_offset = reference.x_display_offset;
  if (StatusCode status = block->x_unit.CopyFrom(reference.x_unit)) return status;
  block->SetFlags(DATA_DOSY, false);
  *out = std::move(block);
  return ZQ_OK;
}

// The owner's parameters as they describe the diffusion axis afterwards.
StatusCode DiffusionAxisParameters(const DosySettings& s, cZqAsciPars* pars) {
  char text[80];
  RealToBufferA(s.first, text, 0, 10);
  StatusCode status = pars->Replace("BINI", text, nullptr);
  if (!status) {
    RealToBufferA(s.last, text, 0, 10);
    status = pars->Replace("BEND", text, nullptr);
  }
  if (!status) status = pars->Replace("BGRD", RArrGridNameFromTypeA(s.grid), nullptr);
  if (!status) status = pars->Replace("BUNIT", "cm^2/s", nullptr);
  return status;
}

// What is checked of a zone before it changes: the settings, the spectra and the size of the
// map. *owner is the node whose parameters describe the zone; without one there is nothing to do.
StatusCode CheckZone(const cZqData& zone, EvpRecord* record, DosySettings* s, cZqData** owner) {
  *owner = nullptr;
  if (StatusCode status = ReadSettings(record, s)) return status;
  *owner = zone.FindParameterOwner();
  if (!*owner) return ZQ_OK;
  if (StatusCode status = CheckSpectra(zone)) return status;
  // One new block of 3 rows of n points per diffusion coefficient.
  return CheckStepValues(record, "D points", s->count, 3 * zone.FirstChild()->Points());
}

}  // namespace

StatusCode CheckDosy(const cZqData& zone, EvpRecord* record, u64*) {
  if (record->mode != 1) return ZQ_OK;
  DosySettings s;
  cZqData* owner;
  return CheckZone(zone, record, &s, &owner);
}

// The zone keeps its blocks, parameters and unit until every new block and the new parameter
// list stand ready, so a refusal or a failure on the way leaves it as it was.
StatusCode EvpDosy(cZqData* zone, EvpRecord* record, EvpHost*) {
  if (record->mode == 0) return ZQ_OK;
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  DosySettings s;
  cZqData* owner;
  if (StatusCode status = CheckZone(*zone, record, &s, &owner)) return status;
  if (!owner) return ZQ_OK;
  const cZqData& first = *zone->FirstChild();
  const u64 n = first.Points();
  const u64 m = zone->GetChildCount();

  cZqAsciPars pars;
  if (pars.Assign(owner->parameters)) return ZQ_NO_MEMORY;
  Reals b;
  if (StatusCode status = GradientFactors(pars, m, &b)) return status;

  u32 status = ZQ_OK;
  SignalBlock<u32> marks(static_cast<u32*>(AllocItems(&status, n, sizeof(u32))));
  if (!marks.get()) return status;
  MemClear(marks.get(), n * sizeof(u32));
  if ((status = SArrFindSignalRegions(n, first.GetRow(1), marks.get(), s.use_real ? 1 : 0,
                                      kRegionFactor, 0)))
    return status;
  u64 c = 0;
  for (u64 p = 0; p < n; ++p) c += marks.get()[p] ? 1 : 0;
  if (c == 0) return ZQ_ILLEGAL_DATA;

  Reals grid(NewRArrGrid(&status, s.grid, s.first, s.last, s.count));
  if (!grid.get()) return status;
  u64 cells;
  if (!CheckedMul(m, c, &cells)) return ZQ_NO_MEMORY;
  Reals series(static_cast<real*>(AllocItems(&status, cells, sizeof(real))));
  if (!series.get()) return status;
  real* row = series.get();
  for (const cZqData* child = &first; child; child = child->NextSibling()) {
    const real* y = child->GetRow(1);
    for (u64 p = 0; p < n; ++p) {
      if (!marks.get()[p]) continue;
      if (!std::isfinite(y[p]))
        return RefuseOnNode(record, *child, ZQ_MISSING_INPUT, "point %llu has y = %g",
                            static_cast<unsigned long long>(p), y[p]);
      *row++ = y[p];
    }
  }
  if (!CheckedMul(s.count, c, &cells)) return ZQ_NO_MEMORY;
  const u64 fill = 0;
  Reals map(static_cast<real*>(QArrNewFill(&status, cells, &fill)));
  if (!map.get()) return status;
  if ((status = RArrBayesianDosyTransform(c, m, series.get(), 2, b.get(), s.count, map.get(),
                                          grid.get(), s.resolution)))
    return status;
  const u64 bad = FirstUndefined(map.get(), cells);
  if (bad < cells)
    return RefuseOnNode(record, *zone, ZQ_NO_CONVERGENCE, "the transform gives %g", map.get()[bad]);

  // The reference spectrum: the first gradient spectrum with its unselected points zeroed.
  std::unique_ptr<cZqData> reference(new (std::nothrow) cZqData(0));
  if (!reference) return ZQ_NO_MEMORY;
  if ((status = reference->CopyFrom(first))) return status;
  real* ref = reference->GetRow(1);
  for (u64 p = 0; p < n; ++p)
    if (!marks.get()[p]) ref[p] = 0.0;

  std::vector<std::unique_ptr<cZqData>> blocks;
  if (s.count > blocks.max_size()) return ZQ_NO_MEMORY;
  try {
    blocks.resize(s.count);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  for (u64 d = 0; d < s.count; ++d)
    if ((status = NewDiffusionBlock(*reference, marks.get(), map.get() + d * c, &blocks[d])))
      return status;
  if ((status = DiffusionAxisParameters(s, &pars))) return status;
  OwnedTextA unit;
  if ((status = unit.Set("cm^2/s"))) return status;
  if ((status = owner->parameters.Assign(pars))) return status;

  // Nothing below can fail.
  zone->x_unit.Swap(unit);
  zone->DeleteAll(0);
  zone->ClearMatrix();
  for (auto& block : blocks) zone->AppendChild(block.release());
  zone->FirstChild()->SetLinkedResult(reference.release());

  status = AppendReport(record, " Mode: Bayesian\n D grid: %s\n D points: %llu\n",
                        s.grid == GRID_LINEAR ? "Linear" : "Log",
                        static_cast<unsigned long long>(s.count));
  if (!status)
    status = AppendReport(record, " D ini: %g\n D end: %g\n Resolution factor: %g\n", s.first,
                          s.last, s.resolution);
  SetEvpFlags(record, EVP_RESULT_READY);
  return status;
}

}  // namespace quor
