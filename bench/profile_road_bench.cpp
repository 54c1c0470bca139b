// The whole FFC road in one script: a Stelar data file of 100 zones x 32 blocks x 512 points
// loaded, then ZQ_CMD_RUN_SCRIPT with QARRAY (every zone's relaxation curve), FFCPROFILE with one
// component (every zone's multi-exponential fit and the profile) and FIT mode 11 with one BPP
// term on the profile, the command's undo copy included. The reference in the same run is the
// load alone. BM_ProfileRoadPerZone runs the same script on 10, 100 and 1,000 small zones and
// gives its time per zone. BM_FfcProfileMeasured runs FFCPROFILE alone on a file of 41 zones
// recorded as a relaxometer records them, with noise, every zone's relaxation curve made before
// the timing. A second pair times one mode-11 fit of a translation term on 40 points.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ffc_road_file.h"
#include "bench/stelar_bench_file.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/arrays_integration.h"
#include "quor/data_io.h"
#include "quor/profile_fits.h"
#include "quor/profiles.h"
#include "quor/special_bessel.h"
#include "quor/status.h"
#include "runtime/numbers/real_constants.h"

namespace {

constexpr int kZones = 100;
constexpr int kBlocks = 32;
constexpr int kPoints = 512;
constexpr const char* kScript =
    "# QArray, 1, 0, 1, , 0, 15\n"
    "# FFCProfile, 1, 0, 2, , 1\n"
    "# Fit, 11, 0, 2, , 0, -1, 1, 1, 0.25, 1\n";

void WriteFile(const std::string& path) {
  quor_bench::WriteRoadFile(path, kZones, kBlocks, kPoints);
}

bool Load(quor::cZqData* root, const quor_bench::StelarFile& file) {
  return LoadZqDataEx(root, DATA_SOURCE_STELAR, file.Path()) == ZQ_OK &&
         root->GetChildCount() == kZones;
}

void BM_Load_100x32x512(benchmark::State& state) {
  const quor_bench::SilentHost silent;
  const quor_bench::StelarFile file("road.sdf", WriteFile);
  for (auto _ : state) {
    quor::cZqData root(0);
    if (!Load(&root, file)) {
      state.SkipWithError("the file did not load");
      break;
    }
  }
}
BENCHMARK(BM_Load_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

// The load (timed unless `scriptOnly`), then the script by ZQ_CMD_RUN_SCRIPT; false when either
// failed.
bool LoadAndRunRoad(benchmark::State& state, const quor_bench::StelarFile& file, ZqApp* app,
                    bool scriptOnly) {
  if (scriptOnly) state.PauseTiming();
  auto* root = new quor::cZqData(0);
  const bool loaded = Load(root, file);
  if (scriptOnly) state.ResumeTiming();
  if (!loaded) {
    delete root;
    return false;
  }
  app->dataRoot = root;
  app->argument = reinterpret_cast<u64>(kScript);
  LibCommand(ZQ_CMD_RUN_SCRIPT, app);
  const quor::cZqData* set = app->dataRoot;
  const bool done = app->status == ZQ_OK && set->Rows() == 4 && set->Points() == kZones;
  app->dataRoot = nullptr;
  if (scriptOnly) state.PauseTiming();
  delete set;
  if (scriptOnly) state.ResumeTiming();
  return done;
}

void RunRoad(benchmark::State& state, bool scriptOnly) {
  const quor_bench::SilentHost silent;
  const quor_bench::StelarFile file("road.sdf", WriteFile);
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  for (auto _ : state) {
    if (!LoadAndRunRoad(state, file, app, scriptOnly)) {
      state.SkipWithError("the script did not build and fit the profile");
      break;
    }
  }
  LibCommand(ZQ_CMD_DESTROY, app);
}

void BM_LoadAndProfileRoad_100x32x512(benchmark::State& state) { RunRoad(state, false); }
BENCHMARK(BM_LoadAndProfileRoad_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

// The script alone, the load of every iteration outside the timing.
void BM_ProfileRoadScriptOnly_100x32x512(benchmark::State& state) { RunRoad(state, true); }
BENCHMARK(BM_ProfileRoadScriptOnly_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The road over 10, 100 and 1,000 zones: the script's work per zone ----
// Small zones (kScaleBlocks blocks of kScalePoints points), so that the largest case stays
// quick; the load of each iteration stays outside the timing, the undo copy of ZQ_CMD_RUN_SCRIPT is
// inside it, and a host receives every report and result notification.

constexpr int kScaleBlocks = 16;
constexpr int kScalePoints = 32;

// A host that takes every notification (the step reports and the results) and does nothing.
u32 AcceptNotification(u32, ZqApp*) { return 0; }

// The whole script by ZQ_CMD_RUN_SCRIPT, undo on, on state.range(0) zones.
void BM_ProfileRoadPerZone(benchmark::State& state) {
  const quor_bench::SilentHost silent;
  const int zones = static_cast<int>(state.range(0));
  const quor_bench::StelarFile file("scale.sdf", [zones](const std::string& path) {
    quor_bench::WriteRoadFile(path, zones, kScaleBlocks, kScalePoints);
  });
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  app->flags &= ~ZQ_APP_NO_UNDO;
  app->hostCallback = AcceptNotification;
  for (auto _ : state) {
    state.PauseTiming();
    auto* root = new quor::cZqData(0);
    const bool loaded = LoadZqDataEx(root, DATA_SOURCE_STELAR, file.Path()) == ZQ_OK &&
                        root->GetChildCount() == static_cast<u64>(zones);
    app->dataRoot = root;
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("the file did not load");
      break;
    }
    app->argument = reinterpret_cast<u64>(kScript);
    LibCommand(ZQ_CMD_RUN_SCRIPT, app);
    const quor::cZqData* set = app->dataRoot;
    const bool done = app->status == ZQ_OK && set->Rows() == 4 &&
                      set->Points() == static_cast<u64>(zones) && set->PreviousVersion();
    state.PauseTiming();
    app->dataRoot = nullptr;
    delete set;
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError("the script did not build and fit the profile");
      break;
    }
  }
  app->hostCallback = nullptr;
  LibCommand(ZQ_CMD_DESTROY, app);
  // Time per zone: the inverted rate of zones per iteration.
  state.counters["per_zone"] = benchmark::Counter(
      zones, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProfileRoadPerZone)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---- FFCPROFILE on a measured file ----
// The 41 zones of WriteMeasuredFile (16 blocks of 256 points), with a second component of
// state.range(1) % of the magnetisation: each iteration loads the file and makes every zone's
// relaxation curve outside the timing, then FFCPROFILE fits every zone with state.range(0)
// components (-1: the automatic search) and builds the profile.

constexpr int kMeasuredZones = 41;
constexpr int kMeasuredBlocks = 16;
constexpr int kMeasuredPoints = 256;

void BM_FfcProfileMeasured(benchmark::State& state) {
  const quor_bench::SilentHost silent;
  const double share = static_cast<double>(state.range(1)) / 100;
  const quor_bench::StelarFile file("measured.sdf", [share](const std::string& path) {
    quor_bench::WriteMeasuredFile(path, kMeasuredZones, kMeasuredBlocks, kMeasuredPoints, share);
  });
  char profile[64];
  std::snprintf(profile, sizeof profile, "# FFCProfile, 1, 0, 2, , %d\n",
                static_cast<int>(state.range(0)));
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    auto* root = new quor::cZqData(0);
    bool done = LoadZqDataEx(root, DATA_SOURCE_STELAR, file.Path()) == ZQ_OK &&
                root->GetChildCount() == kMeasuredZones;
    app->dataRoot = root;
    app->argument = reinterpret_cast<u64>("# QArray, 1, 0, 1, , 0, 15\n");
    if (done) LibCommand(ZQ_CMD_RUN_SCRIPT, app);
    done = done && app->status == ZQ_OK;
    state.ResumeTiming();
    if (done) {
      app->argument = reinterpret_cast<u64>(profile);
      LibCommand(ZQ_CMD_RUN_SCRIPT, app);
      done = app->status == ZQ_OK && app->dataRoot->Points() == kMeasuredZones;
    }
    state.PauseTiming();
    delete app->dataRoot;
    app->dataRoot = nullptr;
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError("the profile was not built");
      break;
    }
  }
  LibCommand(ZQ_CMD_DESTROY, app);
}
BENCHMARK(BM_FfcProfileMeasured)
    ->Args({1, 0})
    ->Args({-1, 0})
    ->Args({2, 30})
    ->Args({-1, 30})
    ->Unit(benchmark::kMillisecond);

// One mode-11 fit (automatic starts, relative residuals) of offset + a translation term.
void BM_TranslationProfileFit_40(benchmark::State& state) {
  std::vector<double> x(40), y(40);
  const double truth[] = {3e-8, 4.0};
  for (int i = 0; i < 40; ++i) {
    x[i] = 0.01 * std::pow(4000.0, i / 39.0);
    u64 index = 0;
    y[i] = 0.3 + VFProfileTerm(1, x[i], 2, truth, &index);
  }
  const unsigned kinds[] = {2};
  for (auto _ : state) {
    double p[3] = {1, 1, 1}, offset = 0.25;
    if (MultiTermFfcProfileFit(0x60100, 1, 40, x.data(), y.data(), 1, kinds, &offset, p, nullptr,
                               nullptr, nullptr, nullptr) != ZQ_OK) {
      state.SkipWithError("the fit failed");
      break;
    }
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_TranslationProfileFit_40)->Unit(benchmark::kMillisecond)->UseRealTime();

// One translation term, against the same sum with its 100 Bessel functions computed on every
// call (the samples' u-independent factors are a table computed once in the library).
void BM_TranslationTerm(benchmark::State& state) {
  const double params[] = {3e-8, 4.0};
  double f = 0.01;
  for (auto _ : state) {
    u64 index = 0;
    benchmark::DoNotOptimize(VFProfileTerm(1, f, 2, params, &index));
    f = f < 40 ? f * 1.01 : 0.01;
  }
}
BENCHMARK(BM_TranslationTerm);

void BM_TranslationTermSampledPerCall(benchmark::State& state) {
  const double pi = quor::kPi;
  double f = 0.01;
  for (auto _ : state) {
    const double u = 3e-8 * f * 1e6;
    double samples[100];
    for (int m = 0; m < 100; ++m) {
      const double t = std::tan(pi * (m / 100.0) / 2);
      const double j = rBesselJnu(t, 1.5);
      samples[m] = m == 0 ? 0 : pi / 2 * j * j * (t + t * t * t) / (t * t * t * t + u * u);
    }
    benchmark::DoNotOptimize(4.0 * RArrSimpson38Ex(100, samples) / 99);
    f = f < 40 ? f * 1.01 : 0.01;
  }
}
BENCHMARK(BM_TranslationTermSampledPerCall);

}  // namespace

BENCHMARK_MAIN();
