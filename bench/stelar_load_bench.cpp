// Loading Stelar data files through LoadZqDataEx, warm and cold.
//
// A file of 100 zones x 32 blocks x 512 points (layout 1, integer data with a VFAC item, as an
// instrument writes them) against the fastest plain parse of the same file in the same run: one
// read of the whole file, header lines passed over, std::from_chars for every number of the data
// lines. Warm: loads one after the other in this process after one load that is not timed, so
// that the heap already holds the room a load takes. Cold: each load in a fresh process (this
// program run again with --once), which reports its time and by how much its peak resident
// memory rose, against the file's size.
//
// Two files made to be costly, each loaded cold: 200,000 zones of one point, and a layout-2
// zone whose header names one item 1,000,000 times (refused: it has no TAU).
//
// Instruction counts, for a machine that is shared: --write=large:PATH writes the large file
// (also small, repeated), then one run under callgrind each:
//   valgrind --tool=callgrind --toggle-collect=LoadZqDataEx stelar_load_bench --once=load:PATH
//   valgrind --tool=callgrind '--toggle-collect=*ParsePlain*' stelar_load_bench --once=parse:PATH
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stelar_bench_file.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/status.h"

namespace {

constexpr int kZones = 100;
constexpr int kBlocks = 32;
constexpr int kPoints = 512;
constexpr size_t kValues = static_cast<size_t>(2) * kZones * kBlocks * kPoints;
constexpr int kSmallZones = 200000;
constexpr int kRepeatedItems = 1000000;

// Inversion recovery sampled on a logarithmic delay grid; every block a decaying signal.
void WriteLarge(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "STELAR Data File\r\n";
  char line[64];
  for (int z = 1; z <= kZones; ++z) {
    out << "ZONE = " << z << "\r\nEXP = IRPP/S\r\nEXPT = 0\r\nBRLX = MHz = " << 0.01 * z
        << "\r\nNBLK = " << kBlocks << "\r\nBS = " << kPoints
        << "\r\nDW = 2\r\nXOFF = 1e-5\r\nBGRD = LOG\r\nBINI = 0.001\r\nBEND = 1\r\n"
        << "VFAC = 1e-3\r\nDATA\r\n";
    for (int k = 0; k < kBlocks; ++k) {
      const double tau = 1e-3 * std::pow(1000.0, k / (kBlocks - 1.0));
      const double m = 1.0 - 2.0 * std::exp(-tau * 5.0);
      for (int i = 0; i < kPoints; ++i) {
        const double re = 1e6 * m * std::exp(-(1e-5 + 2e-6 * i) * 2000.0);
        std::snprintf(line, sizeof line, "%.0f\t%.0f\r\n", re, 0.1 * re);
        out << line;
      }
    }
  }
}

// Zones of one block of one point, with nothing but the items a zone needs (about 8 MB).
void WriteSmallZones(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "STELAR Data File\r\n";
  for (int z = 1; z <= kSmallZones; ++z)
    out << "ZONE=" << z << "\r\nNBLK=1\r\nBS=1\r\nDATA\r\n" << z % 1000 << "\t-7\r\n";
}

// One layout-2 zone whose header replaces the same item over and over (about 7 MB).
void WriteRepeatedItems(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "STELAR Data File\r\nVERSION = 1\r\n";
  for (int i = 0; i < kRepeatedItems; ++i) out << "A = 1\r\n";
  out << "DATA\r\ntitles\r\n";
}

StatusCode Load(quor::cZqData* root, const std::string& path) {
  const std::u16string wide(path.begin(), path.end());
  return LoadZqDataEx(root, DATA_SOURCE_STELAR, wide.c_str());
}

bool LoadsWhole(const quor_bench::StelarFile& file) {
  quor::cZqData root(0);
  return LoadZqDataEx(&root, DATA_SOURCE_STELAR, file.Path()) == ZQ_OK &&
         root.GetChildCount() == kZones && root.GetChild(kZones - 1)->GetChildCount() == kBlocks;
}

// The reference: the numbers of every data line into one array, nothing else.
__attribute__((noinline)) size_t ParsePlain(const std::string& path, std::vector<double>* values) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::string text;
  std::fseek(file, 0, SEEK_END);
  text.resize(static_cast<size_t>(std::ftell(file)));
  std::fseek(file, 0, SEEK_SET);
  const size_t got = std::fread(text.data(), 1, text.size(), file);
  std::fclose(file);
  text.resize(got);
  values->clear();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* line_end = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (!line_end) line_end = end;
    const bool header = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
    while (!header && p < line_end) {
      while (p < line_end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
      if (p == line_end) break;
      double value;
      const std::from_chars_result r = std::from_chars(p, line_end, value);
      if (r.ec != std::errc()) break;
      values->push_back(value);
      p = r.ptr;
    }
    p = line_end + 1;
  }
  return values->size();
}

bool ParsesWhole(const std::string& path, std::vector<double>* values) {
  return ParsePlain(path, values) == kValues;
}

void CountPoints(benchmark::State& state) {
  state.counters["points"] =
      benchmark::Counter(static_cast<double>(kZones) * kBlocks * kPoints * state.iterations(),
                         benchmark::Counter::kIsRate);
}

void BM_LoadStelarWarm_100x32x512(benchmark::State& state) {
  const quor_bench::SilentHost silent;
  const quor_bench::StelarFile file("large.sdf", WriteLarge);
  if (!LoadsWhole(file)) state.SkipWithError("the file did not load");
  for (auto _ : state) {
    if (!LoadsWhole(file)) {
      state.SkipWithError("the file did not load");
      break;
    }
  }
  CountPoints(state);
}
BENCHMARK(BM_LoadStelarWarm_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainParseWarm_100x32x512(benchmark::State& state) {
  const quor_bench::StelarFile file("large.sdf", WriteLarge);
  std::vector<double> values;
  values.reserve(kValues);
  if (!ParsesWhole(file.NarrowPath(), &values)) state.SkipWithError("the file did not parse");
  for (auto _ : state) {
    if (!ParsesWhole(file.NarrowPath(), &values)) {
      state.SkipWithError("the file did not parse");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
  CountPoints(state);
}
BENCHMARK(BM_PlainParseWarm_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration one run of kind ("load", "refused" or "parse") on the file in a fresh process;
// its time is the iteration's, and the growth of its peak memory per byte of the file is the
// counter "peak_per_file_byte" (the mean over the iterations).
void RunCold(benchmark::State& state, const char* name, void (*write)(const std::string&),
             const char* kind) {
  const quor_bench::StelarFile file(name, write);
  const std::string argument = std::string("--once=") + kind + ":" + file.NarrowPath();
  double growth = 0;
  for (auto _ : state) {
    quor_bench::FreshRun run;
    if (!quor_bench::RunFresh(argument, &run)) {
      state.SkipWithError("the fresh process failed");
      break;
    }
    state.SetIterationTime(run.seconds);
    growth += static_cast<double>(run.peak_growth);
  }
  const double runs = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["peak_per_file_byte"] = growth / runs / static_cast<double>(file.Size());
  state.counters["file_MB"] = static_cast<double>(file.Size()) / 1e6;
}

void BM_LoadStelarCold_100x32x512(benchmark::State& state) {
  RunCold(state, "large.sdf", WriteLarge, "load");
  CountPoints(state);
}
BENCHMARK(BM_LoadStelarCold_100x32x512)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_PlainParseCold_100x32x512(benchmark::State& state) {
  RunCold(state, "large.sdf", WriteLarge, "parse");
  CountPoints(state);
}
BENCHMARK(BM_PlainParseCold_100x32x512)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_LoadStelarCold_200000OnePointZones(benchmark::State& state) {
  RunCold(state, "small.sdf", WriteSmallZones, "load");
}
BENCHMARK(BM_LoadStelarCold_200000OnePointZones)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_LoadStelarCold_1000000RepeatedItems(benchmark::State& state) {
  RunCold(state, "repeated.sdf", WriteRepeatedItems, "refused");
}
BENCHMARK(BM_LoadStelarCold_1000000RepeatedItems)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// --once=KIND:PATH: one run in this process, measured (stelar_bench_file.h).
int RunOnce(const std::string& request) {
  const size_t colon = request.find(':');
  const std::string kind = request.substr(0, colon);
  const std::string path = colon == std::string::npos ? "" : request.substr(colon + 1);
  const quor_bench::SilentHost silent;
  if (kind == "parse") {
    std::vector<double> values;
    return quor_bench::MeasureOnce([&] {
      values.reserve(kValues);
      return ParsesWhole(path, &values);
    });
  }
  // The tree outlives the measure: its release is not timed.
  quor::cZqData root(0);
  if (kind == "load") return quor_bench::MeasureOnce([&] { return Load(&root, path) == ZQ_OK; });
  if (kind == "refused") return quor_bench::MeasureOnce([&] { return Load(&root, path) != ZQ_OK; });
  std::fprintf(stderr, "unknown run: %s\n", kind.c_str());
  return 2;
}

// --write=KIND:PATH: writes one of the files.
int WriteOne(const std::string& request) {
  const size_t colon = request.find(':');
  const std::string kind = request.substr(0, colon);
  const std::string path = colon == std::string::npos ? "" : request.substr(colon + 1);
  if (kind == "large")
    WriteLarge(path);
  else if (kind == "small")
    WriteSmallZones(path);
  else if (kind == "repeated")
    WriteRepeatedItems(path);
  else
    return 2;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--once=", 0) == 0) return RunOnce(argument.substr(7));
    if (argument.rfind("--write=", 0) == 0) return WriteOne(argument.substr(8));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
