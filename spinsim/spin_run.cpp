// Simulation runs: the request's window is completed, the selected systems sweep their
// manifolds while every eigenstate pair of neighbouring manifolds becomes a transition, and the
// lines are kept, sorted, binned into spectra and turned into FIDs.
#include <cmath>
#include <limits>
#include <new>

#include "quor/signal_fourier.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"
#include "spinsim/manifolds.h"
#include "spinsim/spin_memory.h"
#include "spinsim/spin_system.h"

namespace quor {

namespace {

constexpr u32 kFlagsTotalSpectrum = SIM_SPECTRUM | SIM_FID | SIM_FT;
constexpr u32 kFlagsFid = SIM_FID | SIM_FT;
constexpr u32 kFlagsGroupRows = SIM_GROUP_SPECTRA | SIM_GROUP_FIDS;
constexpr u32 kFlagsSort =
    SIM_REVERSE | SIM_SORT_GROUP | SIM_SORT_FREQUENCY | SIM_SORT_INTENSITY | SIM_SORT_USER;

struct RunState {
  cSpinForest* instance;
  SimulationRequest* request;
  // Items in request->Transitions. AddTransition checks it beside MaxTransitions, since the array
  // is sized from the profile's expected count and not from the caller's maximum.
  u64 rows_allocated;
};

// Derives one description of the window from the other, so that later steps can read both. With
// SIM_FID_PARAMETERS the FID side rules: a dwell time of 0.001 and a carrier offset of 100 give a
// width of 1000 and a window from -400 to 600. Otherwise the spectrum side rules and the dwell
// time is 1 / width.
void PrepareRequest(const cSpinForest& instance, SimulationRequest* r) {
  if (r->Flags & SIM_FID_PARAMETERS) {
    if (std::isfinite(r->DwellTime) && r->DwellTime > 0 && r->FidPoints >= 2) {
      const real sw = 1.0 / r->DwellTime;
      r->SpectrumPoints = r->FidPoints;
      r->SpectrumStart = r->CarrierOffset - sw / 2;
      r->SpectrumEnd = r->SpectrumStart + sw;
      r->PhaseSlope = kPi * r->FirstPointTime;
    } else {
      r->SpectrumPoints = 0;
    }
  } else {
    r->FidPoints = r->SpectrumPoints;
    const real width = r->SpectrumEnd - r->SpectrumStart;
    if (width > 0) {
      r->DwellTime = 1.0 / width;
      r->FirstPointTime = r->PhaseSlope / kPi;
      r->CarrierOffset = r->SpectrumStart + width / 2;
    } else {
      // An empty window has no dwell time. The NaN does not reach a FID: no line falls into such a
      // window, and SpectrumToFid returns before the decay when it met no line.
      r->DwellTime = std::numeric_limits<real>::quiet_NaN();
    }
  }
  r->SpectrumStep = r->SpectrumPoints > 1 && r->SpectrumEnd > r->SpectrumStart
                        ? (r->SpectrumEnd - r->SpectrumStart) / (r->SpectrumPoints - 1.0)
                        : 0.0;
  // A threshold of exactly 0 asks for the configured default; the value used is written back into
  // the request.
  if (r->IntensityThreshold == 0)
    r->IntensityThreshold = instance.configuration.TransitionsIntensityThresholdOverride;
  ClearRequestOutputs(r);
}

// Enters one line: into the kept list while it has room, then into the spectra.
void AddTransition(SimulationRequest* r, u64 rows_allocated, const SpinTransition& row) {
  // The first row that does not fit sets SIM_OVERFLOW and closes the list; such rows still go on
  // to the spectra below.
  if (r->Transitions && !(r->Flags & SIM_OVERFLOW)) {
    if (r->NumberOfTransitions < r->MaxTransitions && r->NumberOfTransitions < rows_allocated)
      r->Transitions[r->NumberOfTransitions++] = row;
    else
      r->Flags |= SIM_OVERFLOW;
  }
  if (!r->Spectrum && !r->GroupRows) return;
  const u32 length = r->SpectrumLength;
  if (length == 0 || !(row.Frequency >= r->SpectrumStart && row.Frequency < r->SpectrumEnd)) return;
  const real w = (r->SpectrumEnd - r->SpectrumStart) / length;
  // Rounds to the nearest bin, bin k being centred on SpectrumStart + k w. With a window of 0 to
  // 100 and 10 bins, 14 gives 1.9 and lands in bin 1, while 16 gives 2.1 and lands in bin 2. The
  // upper half bin rounds past the end and is left out: 96 gives 10.1.
  const real position = (row.Frequency - r->SpectrumStart) / w + 0.5;
  if (!(position < static_cast<real>(length))) return;
  const u64 bin = static_cast<u64>(position);
  if (bin >= length) return;
  if (r->Spectrum) r->Spectrum[bin] += row.Intensity;
  if (!r->GroupRows) return;
  // User id in the upper half, group in the lower: user 3 and group 2 give 196610. User ids start
  // at 1, so a key of 0 can mark a row not yet taken.
  const u32 key = (row.UserId << 16) | (row.OrderAndGroup & 0xFFFFu);
  for (u32 i = 0; i < r->NumberOfGroupRows; ++i) {
    SpinGroupSpectrum& g = r->GroupRows[i];
    if (g.Key != key && g.Key != 0) continue;
    g.Key = key;
    if (g.Spectrum) g.Spectrum[bin] += row.Intensity;
    return;
  }
}

// Every transition between manifolds k and k + 1 of one executable system.
StatusCode CollectTransitions(cSpinSystem* system, u32 k, void* context) {
  auto* state = static_cast<RunState*>(context);
  SimulationRequest* r = state->request;
  const cSpinManifold& m = system->manifolds[k];
  const cSpinManifold& up = system->manifolds[k + 1];
  if (m.size == 0 || up.size == 0) return ZQ_OK;
  const SpinSystemDescription& d = system->description;
  const u32 g = d.GroupCount;
  const u64 na = m.size;
  const u64 nb = up.size;
  // IntensityScale is a pointer shared with the description the system was added with, so its
  // value is read when the run gets here.
  const real factor = system->profile.WeightFactor * *d.IntensityScale;
  const u32 user_id = system->root->description.UserId;
  // w(j) = sum over the raising pairs (i, j) of v_a(i) amplitude(i, j), for one a at a time.
  real* w = SpinNewArray<real>(nb);
  if (!w) return ZQ_NO_MEMORY;
  for (u64 a = 0; a < na; ++a) {
    const real* va = m.eigenvectors + a * na;
    const real* pa = m.polarizations + a * g;
    for (u64 j = 0; j < nb; ++j) w[j] = 0;
    for (u64 p = 0; p < m.pair_count; ++p) {
      // The lower 16 bits index the state in m, the upper 16 the state in up: 0x00030001 adds
      // va[1] times the amplitude to w[3].
      const u32 pair = m.pairs[p];
      w[pair >> 16] += va[pair & 0xFFFFu] * m.amplitudes[p];
    }
    for (u64 b = 0; b < nb; ++b) {
      const real* pb = up.polarizations + b * g;
      // The line is credited to the group whose polarization rises most; equal rises keep the
      // lower index, and without a rise group 0 stays.
      u32 main = 0;
      real largest = 0;
      real sigma = 0;
      for (u32 q = 0; q < g; ++q) {
        const real delta = pb[q] - pa[q];
        if (delta > largest) {
          largest = delta;
          main = q;
        }
        if (delta < 0) sigma += delta;
      }
      // The polarization lost by the falling groups, rounded, gives the order. Changes of +1.9 and
      // -0.9 give 1.4 and order 1; a total loss of 1.6 gives 2.1 and order 2, which is dropped
      // unless SIM_ALL_ORDERS is set.
      const real order_value = 0.5 - sigma;
      const u32 order = order_value >= 65535.0 ? 65535u : static_cast<u32>(order_value);
      if (order > 1 && !(r->Flags & SIM_ALL_ORDERS)) continue;
      // Fragment marks a group passive where it serves as a neighbour; its lines come from the
      // fragment it is assigned to, and taking them here too would count them twice.
      if (g > 0 && (d.GroupFlags[main] & SPIN_GROUP_PASSIVE)) continue;
      const real* vb = up.eigenvectors + b * nb;
      real amplitude = 0;
      for (u64 j = 0; j < nb; ++j) amplitude += vb[j] * w[j];
      const real intensity = amplitude * amplitude * factor;
      if (!(intensity > r->IntensityThreshold)) continue;
      SpinTransition row{};
      row.Frequency = up.eigenvalues[b] - m.eigenvalues[a];
      row.Intensity = intensity;
      row.LineWidth = r->LineWidth;
      if (d.ExtraLineWidths && d.ExtraLineWidths[main]) row.LineWidth += *d.ExtraLineWidths[main];
      row.OrderAndGroup = (order << 16) + (system->group_map[main] & 0xFFFFu);
      row.UserId = user_id;
      AddTransition(r, state->rows_allocated, row);
    }
  }
  SpinFree(w);
  return ZQ_OK;
}

bool CompareTransitions(u32 flags, const SpinTransition& a, const SpinTransition& b) {
  bool before = false;
  if ((flags & SIM_SORT_USER) && a.UserId != b.UserId) {
    before = a.UserId < b.UserId;
  } else if ((flags & SIM_SORT_GROUP) &&
             (a.OrderAndGroup & 0xFFFFu) != (b.OrderAndGroup & 0xFFFFu)) {
    before = (a.OrderAndGroup & 0xFFFFu) < (b.OrderAndGroup & 0xFFFFu);
  } else if ((flags & SIM_SORT_FREQUENCY) && a.Frequency != b.Frequency) {
    before = a.Frequency < b.Frequency;
  } else if (flags & SIM_SORT_INTENSITY) {
    before = a.Intensity < b.Intensity;
  }
  // Under SIM_REVERSE two equal rows each come before the other, which is no strict ordering. The
  // heap sort still ends, because its index j grows with each step; std::sort would not allow it.
  return (flags & SIM_REVERSE) ? !before : before;
}

// Heap sort of the kept rows, in the steps that fix where rows comparing equal end.
void SortTransitions(SimulationRequest* r) {
  const u32 flags = r->Flags;
  const u64 n = r->NumberOfTransitions;
  if (!(flags & SIM_KEEP_TRANSITIONS) || !(flags & kFlagsSort) || n < 2 || !r->Transitions) return;
  SpinTransition* row = r->Transitions;
  u64 l = n / 2;
  u64 ir = n - 1;
  for (;;) {
    SpinTransition t;
    if (l > 0) {
      t = row[--l];
    } else {
      t = row[ir];
      row[ir] = row[0];
      if (--ir == 0) {
        row[0] = t;
        return;
      }
    }
    u64 i = l;
    u64 j = 2 * l + 1;
    while (j <= ir) {
      if (j < ir && CompareTransitions(flags, row[j], row[j + 1])) ++j;
      if (CompareTransitions(flags, t, row[j])) {
        row[i] = row[j];
        i = j;
        j = 2 * j + 1;
      } else {
        j = ir + 1;
      }
    }
    row[i] = t;
  }
}

// Adds to the split complex array fid (n points) the lines of the spectrum's L bins over
// [S0, S1): bin k stands for S0 + k (S1 - S0) / L, as in the binning.
StatusCode SpectrumToFid(const SimulationRequest& r, const real* spectrum, real* fid, real width) {
  const u64 bins = r.SpectrumLength;
  const u64 n = r.FidPoints;
  if (bins == 0 || !spectrum) return ZQ_MISSING_INPUT;
  if (n == 0 || !fid) return ZQ_MISSING_OUTPUT_BUFFER;
  real* re = fid;
  real* im = fid + n;
  const real step = (r.SpectrumEnd - r.SpectrumStart) / static_cast<real>(bins);
  const real t0 = r.FirstPointTime;
  const real dwell = r.DwellTime;
  bool any = false;
  for (u64 k = 0; k < bins; ++k) {
    const real a = spectrum[k];
    if (a == 0) continue;
    any = true;
    const real omega = 2 * kPi * (r.SpectrumStart + static_cast<real>(k) * step - r.CarrierOffset);
    const real theta = omega * t0 + r.FidPhase;
    real x = a * std::cos(theta);
    real y = a * std::sin(theta);
    // The line is rotated by a fixed angle per point, so sine and cosine of the step are computed
    // once per line and not once per point. At a quarter turn (1, 0) becomes (0, 1), then (-1, 0).
    const real c = std::cos(omega * dwell);
    const real s = std::sin(omega * dwell);
    re[0] += x;
    im[0] += y;
    for (u64 p = 1; p < n; ++p) {
      const real nx = x * c - y * s;
      y = x * s + y * c;
      x = nx;
      re[p] += x;
      im[p] += y;
    }
  }
  if (!any || width == 0) return ZQ_OK;
  for (u64 p = 0; p < n; ++p) {
    // The bins share this width, so the decay is applied once after the sum. It scales the whole
    // array, not merely what was added here, so fid has to come in zeroed, as SpinNewArray leaves
    // it.
    const real decay = std::exp(-kPi * width * (t0 + static_cast<real>(p) * dwell));
    re[p] *= decay;
    im[p] *= decay;
  }
  return ZQ_OK;
}

// Sub id 0 is the root system, whose group numbers are the ones the key holds. Whatever is missing
// adds no width.
real ExtraWidth(const cSpinForest& instance, u32 key) {
  const cSpinSystem* system = instance.Find(key >> 16, 0);
  if (!system || !system->description.ExtraLineWidths) return 0;
  const u32 group = key & 0xFFFFu;
  if (group >= system->description.GroupCount) return 0;
  const real* value = system->description.ExtraLineWidths[group];
  return value ? *value : 0;
}

// With group FIDs the total is their sum, which keeps each group's own line width; without them it
// comes straight from the total spectrum with the common width.
StatusCode SynthesizeFids(const cSpinForest& instance, SimulationRequest* r) {
  const u64 values = 2ull * r->FidPoints;
  SpinFree(r->Fid);
  if ((r->Flags & kFlagsFid) && values > 0) {
    r->Fid = SpinNewArray<real>(values);
    if (!r->Fid) return ZQ_NO_MEMORY;
  }
  const bool group_fids = (r->Flags & SIM_GROUP_FIDS) && r->GroupRows;
  if (group_fids) {
    for (u32 i = 0; i < r->NumberOfGroupRows; ++i) {
      SpinGroupSpectrum& row = r->GroupRows[i];
      SpinFree(row.Fid);
      if (values == 0) continue;
      row.Fid = SpinNewArray<real>(values);
      if (!row.Fid) return ZQ_NO_MEMORY;
    }
    for (u32 i = 0; i < r->NumberOfGroupRows; ++i) {
      SpinGroupSpectrum& row = r->GroupRows[i];
      if ((row.Key >> 16) == 0) continue;
      const real width = r->LineWidth + ExtraWidth(instance, row.Key);
      if (StatusCode status = SpectrumToFid(*r, row.Spectrum, row.Fid, width)) return status;
    }
  }
  if (!(r->Flags & kFlagsFid)) return ZQ_OK;
  if (group_fids) {
    if (!r->Fid) return ZQ_OK;
    for (u32 i = 0; i < r->NumberOfGroupRows; ++i) {
      const real* source = r->GroupRows[i].Fid;
      if (!source) continue;
      for (u64 p = 0; p < values; ++p) r->Fid[p] += source[p];
    }
    return ZQ_OK;
  }
  if (r->Spectrum) return SpectrumToFid(*r, r->Spectrum, r->Fid, r->LineWidth);
  return ZQ_OK;
}

StatusCode TransformFid(SimulationRequest* r) {
  if (!(r->Flags & SIM_FT) || !r->Fid) return ZQ_OK;
  const u64 n = r->FidPoints;
  // The transform is checked before anything changes.
  if (n == 0 || (n & (n - 1)) != 0) return ZQ_ILLEGAL_ARGUMENT;
  // Real parts start at 0 and imaginary parts at n, so these two are the first point. It counts
  // half because the signal starts there, which avoids a constant offset in the spectrum.
  r->Fid[0] *= 0.5;
  r->Fid[n] *= 0.5;
  return SArrFT(n, r->Fid, 0);
}

// Output sizes checked before anything is allocated: 38 for counts that overflow and for
// outputs above half the machine's memory.
StatusCode CheckSizes(const cSpinForest& instance, const SimulationRequest& r,
                      const SpinForestProfile& profile, u64 rows) {
  // Multiplied in 64 bits, since AllocateOutputs repeats the product in 32: 1048576 points with an
  // oversampling of 4096 give 2^32 and are refused.
  const u64 length =
      static_cast<u64>(r.SpectrumPoints) * instance.configuration.SpectrumOversampling;
  if (length > 0xFFFFFFFFull) return ZQ_TOO_MANY_ITEMS;
  const u64 memory = PhysicalMemory();
  if (memory == 0) return ZQ_OK;
  const real half = static_cast<real>(memory) / 2;
  const real group_rows = (r.Flags & kFlagsGroupRows) ? profile.EnabledEqvGroups : 0.0;
  real bytes = static_cast<real>(rows) * sizeof(SpinTransition);
  if (r.Flags & kFlagsTotalSpectrum) bytes += static_cast<real>(length) * sizeof(real);
  bytes += group_rows * (sizeof(SpinGroupSpectrum) + static_cast<real>(length) * sizeof(real));
  const real fid = 2.0 * r.FidPoints * sizeof(real);
  if (r.Flags & kFlagsFid) bytes += fid;
  if (r.Flags & SIM_GROUP_FIDS) bytes += group_rows * fid;
  return bytes > half ? ZQ_TOO_MANY_ITEMS : ZQ_OK;
}

// On failure the buffers made so far stay in the request, where RunSimulation releases them.
StatusCode AllocateOutputs(const cSpinForest& instance, SimulationRequest* r, u64 rows) {
  if (rows > 0) {
    r->Transitions = SpinNewArray<SpinTransition>(rows);
    if (!r->Transitions) return ZQ_NO_MEMORY;
  }
  r->SpectrumLength = r->SpectrumPoints * instance.configuration.SpectrumOversampling;
  const u64 length = r->SpectrumLength;
  if ((r->Flags & kFlagsTotalSpectrum) && length > 0) {
    r->Spectrum = SpinNewArray<real>(length);
    if (!r->Spectrum) return ZQ_NO_MEMORY;
  }
  const u32 groups = r->ProfileUsed->EnabledEqvGroups;
  if ((r->Flags & kFlagsGroupRows) && groups > 0) {
    r->GroupRows = SpinNewArray<SpinGroupSpectrum>(groups);
    if (!r->GroupRows) return ZQ_NO_MEMORY;
    // Set before the spectra are allocated, so that a failure among them still releases the ones
    // already made; the rows start zeroed, so the rest are null.
    r->NumberOfGroupRows = groups;
    for (u32 i = 0; i < groups && length > 0; ++i) {
      r->GroupRows[i].Spectrum = SpinNewArray<real>(length);
      if (!r->GroupRows[i].Spectrum) return ZQ_NO_MEMORY;
    }
  }
  return ZQ_OK;
}

// Refusals by size, time and count come before the first output allocation. Hold comes last, so
// that a request which fails still owns its buffers and RunSimulation can free them without the
// instance freeing them again.
StatusCode Simulate(cSpinForest* instance, SimulationRequest* r) {
  PrepareRequest(*instance, r);
  cSpinSystem* system = nullptr;
  if (r->UserId == 0) {
    instance->RecomputeGlobalProfile();
    r->ProfileUsed = &instance->profile;
  } else {
    system = instance->Find(r->UserId, r->SubId);
    if (!system) return ZQ_UNKNOWN_ID;
    r->ProfileUsed = &system->profile;
  }
  const SpinForestProfile& profile = *r->ProfileUsed;
  if (StatusCode status = CheckSimulable(profile, instance->ManifoldLimit())) return status;
  if (profile.ExecutionTime > instance->configuration.MaxExecutionTime)
    return ZQ_TIME_LIMIT_EXCEEDED;
  u64 rows = 0;
  if (r->Flags & SIM_KEEP_TRANSITIONS) {
    const real expected = (r->Flags & SIM_ALL_ORDERS)
                              ? profile.AllTransitions
                              : profile.MainTransitions + profile.C1Transitions;
    if (expected > instance->configuration.MaxNumberOfTransitions) return ZQ_TOO_MANY_ITEMS;
    rows = static_cast<u64>(expected + 0.5);
  }
  if (StatusCode status = CheckSizes(*instance, *r, profile, rows)) return status;
  if (StatusCode status = AllocateOutputs(*instance, r, rows)) return status;
  RunState state{instance, r, rows};
  SpinTransitionContext context{r->UserId, r->SubId, 0, r, CollectTransitions, &state};
  // The context lives on this stack frame and travels as an integer; executable nodes get it in
  // cSpinSystem::OnMessage, which passes CollectTransitions on to SweepManifolds.
  if (StatusCode status =
          instance->ForEachNode(kMessageSweep, reinterpret_cast<u64>(&context), system))
    return status;
  SortTransitions(r);
  if (StatusCode status = SynthesizeFids(*instance, r)) return status;
  if (StatusCode status = TransformFid(r)) return status;
  return instance->Hold(r);
}

}  // namespace

StatusCode RunSimulation(cSpinForest* instance, SimulationRequest* request) {
  // Outputs an earlier run left in this record are released first.
  instance->ReleaseHeld(request);
  StatusCode status;
  try {
    status = Simulate(instance, request);
  } catch (const std::bad_alloc&) {
    status = ZQ_NO_MEMORY;
  }
  if (status != ZQ_OK) {
    // Saved because ClearRequestOutputs resets it: the caller can still read the profile whose
    // figures led to a refusal.
    const SpinForestProfile* used = request->ProfileUsed;
    ReleaseRequestOutputs(request);
    ClearRequestOutputs(request);
    request->ProfileUsed = used;
  }
  return status;
}

}  // namespace quor
