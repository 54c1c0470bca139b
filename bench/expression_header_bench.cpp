// Loading Stelar data files whose zone items are expressions over other items, each evaluation
// within the bound of 4,096 lookups, against the same files with plain numbers in place of the
// expressions. A zone's header holds 200,000 items (about 3.6 MB), then the chain
// P0 = 1, Pk = (P(k-1)+P(k-1)) up to P11 and the items the reader evaluates (NBLK, BS, DW, XOFF,
// BINI, BEND, VFAC), each (P11/...): 4,094 lookups each. The chain stands at the end of the
// header, where a lookup that scans the list from its start costs the whole header.
// Also files of many small zones, each with the chain (the bound spent by every item of every
// zone), against the same zones plain.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/stelar_bench_file.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/host_services.h"
#include "quor/status.h"

namespace {

constexpr int kLargeHeaderItems = 200000;
constexpr int kChainLength = 11;  // P11 = 2048, 4,094 lookups

// The items the reader evaluates, as expressions over P11 or as the numbers they give.
void WriteEvaluatedItems(std::ofstream& out, bool expressions) {
  struct Item {
    const char* name;
    const char* expression;
    const char* number;
  };
  const Item items[] = {{"NBLK", "(P11/2048)", "1"},        {"BS", "(P11/256)", "8"},
                        {"DW", "(P11/1024)", "2"},          {"XOFF", "(P11/2048e5)", "1e-05"},
                        {"BINI", "(P11/2048000)", "0.001"}, {"BEND", "(P11/2048)", "1"},
                        {"VFAC", "(P11/2048)", "1"}};
  for (const Item& item : items)
    out << item.name << " = " << (expressions ? item.expression : item.number) << "\r\n";
}

// zones zones of header_items filler items each (expressions or their numbers), the chain and
// the evaluated items; 8 data lines a zone.
void WriteFile(const std::string& path, int zones, int header_items, bool expressions) {
  std::ofstream out(path, std::ios::binary);
  out << "STELAR Data File\r\n";
  for (int z = 1; z <= zones; ++z) {
    out << "ZONE = " << z << "\r\nEXP = IRPP/S\r\n";
    for (int k = 0; k < header_items; ++k) {
      out << "T" << k << " = ";
      if (expressions)
        out << "(T1MX*" << k % 100 << ")\r\n";
      else
        out << k % 100 << "\r\n";
    }
    out << "P0 = 1\r\n";
    for (int k = 1; k <= kChainLength; ++k)
      out << "P" << k << " = (P" << k - 1 << "+P" << k - 1 << ")\r\n";
    WriteEvaluatedItems(out, expressions);
    out << "DATA\r\n";
    for (int i = 0; i < 8; ++i) out << 100 * i << "\t" << -i << "\r\n";
  }
}

void LoadFile(benchmark::State& state, int zones, int header_items, bool expressions) {
  ZqHostServices silent{};
  silent.size = sizeof silent;
  silent.message_box = [](void*, u32, const char*, const char*) -> i32 { return 1; };
  ZqSetHostServices(&silent);
  const quor_bench::StelarFile file("expressions.sdf", [&](const std::string& path) {
    WriteFile(path, zones, header_items, expressions);
  });
  for (auto _ : state) {
    quor::cZqData root(0);
    if (LoadZqDataEx(&root, DATA_SOURCE_STELAR, file.Path()) != ZQ_OK ||
        root.GetChildCount() != static_cast<u64>(zones) ||
        root.GetChild(0)->GetChild(0)->Points() != 8) {
      state.SkipWithError("the file did not load");
      break;
    }
  }
  ZqSetHostServices(nullptr);
}

void BM_LargeHeader_Expressions(benchmark::State& state) {
  LoadFile(state, static_cast<int>(state.range(0)), kLargeHeaderItems, true);
}
void BM_LargeHeader_Plain(benchmark::State& state) {
  LoadFile(state, static_cast<int>(state.range(0)), kLargeHeaderItems, false);
}
BENCHMARK(BM_LargeHeader_Expressions)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeHeader_Plain)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// About 3.6 MB of zones with no filler: 14,000 zones of about 260 bytes.
constexpr int kSmallZones = 14000;
void BM_SmallZones_Expressions(benchmark::State& state) { LoadFile(state, kSmallZones, 0, true); }
void BM_SmallZones_Plain(benchmark::State& state) { LoadFile(state, kSmallZones, 0, false); }
BENCHMARK(BM_SmallZones_Expressions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallZones_Plain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
