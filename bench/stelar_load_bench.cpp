// Loading a Stelar data file of 100 zones x 32 blocks x 512 points (layout 1, integer data
// with a VFAC item, as an instrument writes them) through LoadZqDataEx, against the fastest
// plain parse of the same file in the same run: one read of the whole file, header lines passed
// over, std::from_chars for every number of the data lines.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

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
#include "quor/host_services.h"
#include "quor/status.h"

namespace {

constexpr int kZones = 100;
constexpr int kBlocks = 32;
constexpr int kPoints = 512;

// Inversion recovery sampled on a logarithmic delay grid; every block a decaying signal.
void WriteFile(const std::string& path) {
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

void BM_LoadStelar_100x32x512(benchmark::State& state) {
  ZqHostServices silent{};
  silent.size = sizeof silent;
  silent.message_box = [](void*, u32, const char*, const char*) -> i32 { return 1; };
  ZqSetHostServices(&silent);
  const quor_bench::StelarFile file("large.sdf", WriteFile);
  for (auto _ : state) {
    quor::cZqData root(0);
    if (LoadZqDataEx(&root, DATA_SOURCE_STELAR, file.Path()) != ZQ_OK ||
        root.GetChildCount() != kZones || root.GetChild(kZones - 1)->GetChildCount() != kBlocks) {
      state.SkipWithError("the file did not load");
      break;
    }
  }
  state.counters["points"] =
      benchmark::Counter(static_cast<double>(kZones) * kBlocks * kPoints * state.iterations(),
                         benchmark::Counter::kIsRate);
  ZqSetHostServices(nullptr);
}
BENCHMARK(BM_LoadStelar_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the numbers of every data line into one array, nothing else.
size_t ParsePlain(const std::string& path, std::vector<double>* values) {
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

void BM_PlainParse_100x32x512(benchmark::State& state) {
  const quor_bench::StelarFile file("large.sdf", WriteFile);
  std::vector<double> values;
  values.reserve(static_cast<size_t>(2) * kZones * kBlocks * kPoints);
  for (auto _ : state) {
    if (ParsePlain(file.NarrowPath(), &values) !=
        static_cast<size_t>(2) * kZones * kBlocks * kPoints) {
      state.SkipWithError("the file did not parse");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["points"] =
      benchmark::Counter(static_cast<double>(kZones) * kBlocks * kPoints * state.iterations(),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainParse_100x32x512)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
