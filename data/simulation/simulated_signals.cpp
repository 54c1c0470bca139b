// The simulated signals: single FIDs, recovery, flip-angle and phantom series, the CPMG echo
// train and the relaxation curve, each with Gaussian noise from the process-wide generator.
#include <cmath>

#include "data/loading/file_units.h"
#include "data/loading/reader_state.h"
#include "data/simulation/experiments.h"
#include "data/simulation/signal_models.h"
#include "quor/arrays.h"
#include "quor/arrays_grids.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// The kinds of FID series; every block of a series holds the same FID, scaled and with noise
// as its kind says.
enum class Series { kSingle, kSaturation, kInversion, kFlipAngle, kPhantom };

// These two kinds take their factor from the relaxation model at the delays of a block grid, so
// they need BINI, BEND and the NRLX lists.
bool IsRecovery(Series s) { return s == Series::kSaturation || s == Series::kInversion; }

// The zone the experiments write into.
StatusCode FindZone(cZqData* root, cZqData** zone) {
  if (!root) return ZQ_MISSING_ARGUMENTS;
  *zone = root->LastChild();
  return *zone ? ZQ_OK : ZQ_MISSING_DATA_OBJECT;
}

// Reads the zone's parameters into p.
StatusCode ReadZone(cZqData* root, cZqData** zone, SimulationParameters* p) {
  const StatusCode status = FindZone(root, zone);
  return status ? status : ReadSimulationParameters(&(*zone)->parameters, p);
}

// Time of the last of the points, the first at start and each dwell after the one before.
real LastTime(real start, real dwell, u64 points) {
  // The test for 0 points comes before the subtraction, which would wrap around in u64. Four
  // points from 0 with a dwell of 0.5 end at 1.5.
  return start + (points > 0 ? static_cast<real>(points - 1) : 0.0) * dwell;
}

// Appends block to the zone when its values are finite; else, or when it cannot be appended,
// deletes it.
StatusCode AppendCheckedBlock(cZqData* zone, cZqData* block) {
  // The block belongs to this function from here on: after the call it is either a child of the
  // zone or gone, so callers must not touch it again.
  StatusCode status = CheckFiniteResult(*block);
  if (!status) status = zone->AppendChild(block);
  if (status) KillObject(&block);
  return status;
}

// A new block under the zone: the FID scaled by factor, plus the baselines and noise of
// deviation sigma in each channel (the real one drawn first). Points before time -eps carry
// baseline and noise only; the time is accumulated point by point.
StatusCode AppendFidBlock(cZqData* zone, const SimulationParameters& p, real factor, real sigma) {
  StatusCode status;
  cZqData* block = NewSignalBlock(*zone, DATA_TIME_DOMAIN, p.points, p.first_time,
                                  LastTime(p.first_time, p.dwell, p.points), &status);
  if (!block) return status;
  real* x = block->GetRow(0);
  real* re = block->GetRow(1);
  real* im = block->GetRow(2);
  real t = p.first_time;
  for (u64 i = 0; i < p.points; ++i) {
    SignalPoint s{0.0, 0.0};
    // The model is left out before time 0, where exp(-t/T) would grow above 1. The tolerance lets
    // a time that accumulated rounding leaves just below 0 still count as 0.
    if (!(t < -___EpsReal)) s = FidAt(p, t);
    s.re *= factor;
    s.im *= factor;
    // Baseline and noise are added after the scaling, so a block whose factor is 0 still carries
    // both at full size.
    s.re += p.baseline_re + pRgNormal(0.0, sigma);
    s.im += p.baseline_im + pRgNormal(0.0, sigma);
    x[i] = t;
    re[i] = s.re;
    im[i] = s.im;
    t += p.dwell;
  }
  return AppendCheckedBlock(zone, block);
}

// Everything a series needs before its first block is made.
StatusCode CheckSeries(const SimulationParameters& p, Series series, RelaxationModel* relaxation) {
  const bool flip = series == Series::kFlipAngle;
  // A flip-angle series of one block uses BINI as its pulse length and never reads the grid, so
  // BEND and the grid bounds are checked only from two blocks on.
  const bool gridded = IsRecovery(series) || (flip && p.blocks > 1);
  StatusCode status = RequireCount(p.points);
  if (!status && series != Series::kSingle) status = RequireCount(p.blocks);
  if (!status)
    status = RequireReals(
        {p.noise, p.first_time, p.dwell, p.receiver_phase, p.baseline_re, p.baseline_im});
  // This check also builds the model the caller will evaluate; for single and phantom series it
  // stays unbuilt, and SimulateSeries does not call it for them.
  if (!status && (IsRecovery(series) || flip)) status = relaxation->Build(p);
  if (!status && (IsRecovery(series) || flip)) status = RequireReals({p.block_first});
  if (!status && gridded) status = RequireReals({p.block_last});
  if (!status && flip) status = RequireReals({p.pulse_width});
  if (!status && gridded) status = CheckGrid(p.block_grid, p.block_first, p.block_last);
  // The flip angle is divided by PW90, so 0 is refused here.
  if (!status && flip && p.pulse_width == 0) status = ZQ_ILLEGAL_PARAMETERS;
  // NBLK is not required for a single FID and may still be kNoCount, hence the fixed 1.
  if (!status) status = CheckPointTotal(series == Series::kSingle ? 1 : p.blocks, p.points);
  return status;
}

StatusCode SimulateSeries(cZqData* root, Series series) {
  cZqData* zone = nullptr;
  SimulationParameters p;
  StatusCode status = ReadZone(root, &zone, &p);
  RelaxationModel relaxation;
  if (!status) status = CheckSeries(p, series, &relaxation);
  if (status) return status;
  const u64 blocks = series == Series::kSingle ? 1 : p.blocks;
  real* delays = nullptr;
  // The delays are made once, before the first block, so that a grid failure leaves the zone
  // without new blocks.
  if (IsRecovery(series)) {
    u32 grid_status = ZQ_OK;
    delays = NewRArrGrid(&grid_status, p.block_grid, p.block_first, p.block_last, blocks);
    if (grid_status) return grid_status;
  }
  // NOISE is relative to the sum of the weights: 0.01 with components of weight 2 and 3 gives a
  // deviation of 0.05. It does not follow the factor of a block.
  const real full_noise = p.noise * SignalWeight(p);
  // The first failure ends the loop; blocks appended before it stay under the zone.
  for (u64 b = 0; b < blocks && !status; ++b) {
    real factor = 1.0;
    real sigma = full_noise;
    switch (series) {
      case Series::kSaturation:
        // R falls from 1 towards 0, so the factor rises from 0 at no delay towards 1.
        factor = 1.0 - relaxation(delays[b]);
        break;
      case Series::kInversion:
        // The factor runs from -1 at no delay towards 1 and crosses 0 where R = 0.5, which for a
        // single time T is a delay of T ln 2.
        factor = 1.0 - 2.0 * relaxation(delays[b]);
        break;
      case Series::kFlipAngle: {
        const real length =
            blocks <= 1 ? p.block_first
                        : RArrGridValue(b, p.block_grid, blocks, p.block_first, p.block_last);
        // A pulse of PW90 gives sin(pi/2) = 1 and one of twice that length gives 0; R also lowers
        // the signal for relaxation during the pulse.
        factor = relaxation(length) * std::sin(kPi * length / (2.0 * p.pulse_width));
        break;
      }
      case Series::kPhantom:
        // Five blocks get 0, 1/4, 1/2, 3/4 and all of the noise. Testing b == 0 first also keeps a
        // series of one block from dividing by blocks - 1 = 0.
        sigma = b == 0 ? 0.0 : full_noise * static_cast<real>(b) / static_cast<real>(blocks - 1);
        break;
      case Series::kSingle:
        break;
    }
    status = AppendFidBlock(zone, p, factor, sigma);
  }
  MemKill(reinterpret_cast<void**>(&delays));
  return status;
}

}  // namespace

StatusCode RequireCount(u64 count) { return count == kNoCount ? ZQ_MISSING_PARAMETERS : ZQ_OK; }

// The values are tested in the order given and the first bad one decides the status, so an
// infinite value ahead of an undefined one gives ZQ_ILLEGAL_PARAMETERS.
StatusCode RequireReals(std::initializer_list<real> values) {
  for (const real v : values) {
    if (std::isnan(v)) return ZQ_MISSING_PARAMETERS;
    if (std::isinf(v)) return ZQ_ILLEGAL_PARAMETERS;
  }
  return ZQ_OK;
}

StatusCode CheckGrid(u64 type, real first, real last) {
  // Only a logarithmic grid is restricted; a linear one may start at 0 or below.
  if (type == GRID_LOGARITHMIC && !(first > 0 && last > 0)) return ZQ_ILLEGAL_PARAMETERS;
  return ZQ_OK;
}

StatusCode CheckFiniteResult(const cZqData& node) {
  return HoldsFiniteValues(node) ? ZQ_OK : ZQ_ILLEGAL_PARAMETERS;
}

StatusCode CheckPointTotal(u64 blocks, u64 points) {
  u64 total;
  // The product is checked for overflow before it is compared. 4096 blocks of 4096 points are
  // exactly 2^24 and pass; one block more is refused.
  if (!CheckedMul(blocks, points > 0 ? points : 1, &total) || total > kMaxSimulatedPoints)
    return ZQ_ILLEGAL_DATA_SIZE;
  return ZQ_OK;
}

StatusCode SimulateSingleFid(cZqData* root) { return SimulateSeries(root, Series::kSingle); }
StatusCode SimulateSaturationRecovery(cZqData* root) {
  return SimulateSeries(root, Series::kSaturation);
}
StatusCode SimulateInversionRecovery(cZqData* root) {
  return SimulateSeries(root, Series::kInversion);
}
StatusCode SimulateFlipAngleSeries(cZqData* root) {
  return SimulateSeries(root, Series::kFlipAngle);
}
StatusCode SimulatePhantomSeries(cZqData* root) { return SimulateSeries(root, Series::kPhantom); }

// Unlike the FID series, the echo train takes its amplitudes from the relaxation model alone; the
// TDCY, WDCY and FOFF components play no part in its values.
StatusCode SimulateCpmg(cZqData* root) {
  cZqData* zone = nullptr;
  SimulationParameters p;
  StatusCode status = ReadZone(root, &zone, &p);
  RelaxationModel relaxation;
  if (!status) status = RequireCount(p.points);
  if (!status)
    status = RequireReals(
        {p.noise, p.echo_delay, p.pulse_width, p.receiver_phase, p.baseline_re, p.baseline_im});
  if (!status) status = relaxation.Build(p);
  if (!status) status = CheckPointTotal(1, p.points);
  if (status) return status;
  // With EDLY = 0.0005 s and PW90 = 0.00001 s the echoes lie 0.00102 s apart, the first at time 0.
  const real spacing = 2.0 * (p.echo_delay + p.pulse_width);
  const real phase = p.receiver_phase * kPi / 180.0;
  cZqData* block = NewSignalBlock(*zone, DATA_TIME_DOMAIN, p.points, 0.0,
                                  LastTime(0.0, spacing, p.points), &status);
  if (!block) return status;
  const real weight = relaxation.TotalWeight();
  real* x = block->GetRow(0);
  real* re = block->GetRow(1);
  real* im = block->GetRow(2);
  real t = 0.0;
  for (u64 i = 0; i < p.points; ++i) {
    // R is normalised to 1 at t = 0, so multiplying by W_rlx restores the size the weights give.
    const real amplitude = weight * relaxation(t);
    x[i] = t;
    // The noise has deviation NOISE times W_rlx, the amplitude at t = 0, and does not shrink as
    // the echoes decay.
    re[i] = p.baseline_re + amplitude * std::cos(phase) + weight * pRgNormal(0.0, p.noise);
    im[i] = p.baseline_im + amplitude * std::sin(phase) + weight * pRgNormal(0.0, p.noise);
    t += spacing;
  }
  return AppendCheckedBlock(zone, block);
}

StatusCode SimulateRelaxationCurve(cZqData* root) {
  cZqData* zone = nullptr;
  SimulationParameters p;
  StatusCode status = ReadZone(root, &zone, &p);
  RelaxationModel relaxation;
  if (!status) status = RequireCount(p.blocks);
  if (!status) status = RequireReals({p.noise, p.block_first, p.block_last, p.baseline_re});
  if (!status) status = relaxation.Build(p);
  if (!status) status = CheckGrid(p.block_grid, p.block_first, p.block_last);
  if (!status) status = CheckPointTotal(1, p.blocks);
  // SetData comes after all the parameter checks, so a refused parameter leaves the zone's matrix
  // as it was.
  if (!status) status = zone->SetData(p.blocks, 3, p.block_grid, p.block_first, p.block_last);
  if (status) return status;
  const real weight = relaxation.TotalWeight();
  real* x = zone->GetRow(0);
  real* value = zone->GetRow(1);
  real* zero = zone->GetRow(2);
  for (u64 j = 0; j < p.blocks; ++j) {
    // The same grid arguments as in SetData above keep the abscissae in line with the grid the
    // matrix was given.
    const real tau = RArrGridValue(j, p.block_grid, p.blocks, p.block_first, p.block_last);
    x[j] = tau;
    value[j] = p.baseline_re + weight * relaxation(tau) + weight * pRgNormal(0.0, p.noise);
    // The curve has no imaginary part; this row, which holds that channel in the signal blocks, is
    // filled with 0.
    zero[j] = 0.0;
  }
  return CheckFiniteResult(*zone);  // the simulator clears the matrix on failure
}

}  // namespace quor
