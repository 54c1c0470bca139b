// The REPORT step over one zone of many blocks of 1,024 points, run as a script with a host that
// receives the report: the report grows by one data table per block, so its appends must not
// copy the text written so far. The reference in the same run writes the same text in the
// plainest way: every number with std::to_chars into one std::string reserved beforehand.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/evp_host_app.h"
#include "data/tree/data_node.h"
#include "evaluation/script/runner.h"
#include "quor/app.h"
#include "quor/evaluation.h"
#include "quor/status.h"

namespace {

constexpr u64 kPoints = 1024;
// Room enough for one line of the table ("\n 1023\t0.002046 1999.999999 199.999999").
constexpr u64 kLineRoom = 48;

// One zone of the given number of blocks: x = 2e-6 i, a decaying real and imaginary channel.
std::unique_ptr<quor::cZqData> NewOneZoneDataSet(u64 blocks) {
  auto data_set = std::make_unique<quor::cZqData>(0);
  auto* zone = new quor::cZqData(0);
  std::vector<double> x(kPoints), re(kPoints), im(kPoints);
  for (u64 k = 0; k < blocks; ++k) {
    for (u64 i = 0; i < kPoints; ++i) {
      x[i] = 2e-6 * static_cast<double>(i);
      re[i] = (1000.0 + static_cast<double>(k)) * std::exp(-x[i] * 3000.0);
      im[i] = 0.1 * re[i];
    }
    auto* block = new quor::cZqData(0);
    block->AppendRow(x.data(), kPoints, nullptr);
    block->AppendRow(re.data(), kPoints, nullptr);
    block->AppendRow(im.data(), kPoints, nullptr);
    zone->AppendChild(block);
  }
  data_set->AppendChild(zone);
  return data_set;
}

u64 g_report_bytes = 0;

u32 KeepReportLength(u32 code, ZqApp* app) {
  const auto* record = reinterpret_cast<const EvpRecord*>(static_cast<uintptr_t>(app->argument));
  if (code == ZQ_NOTE_STEP_REPORT && record->report) g_report_bytes = std::strlen(record->report);
  return 0;
}

void BM_ReportOfOneZone(benchmark::State& state) {
  const auto data_set = NewOneZoneDataSet(static_cast<u64>(state.range(0)));
  ZqApp app{};
  app.hostCallback = KeepReportLength;
  quor::AppEvpHost host(&app);
  for (auto _ : state) {
    g_report_bytes = 0;
    if (quor::RunEvpScript(data_set.get(), "# Report, 1, 0, 0z0", &host) != ZQ_OK ||
        g_report_bytes == 0) {
      state.SkipWithError("the REPORT step failed");
      break;
    }
  }
  state.counters["report_MB"] = static_cast<double>(g_report_bytes) / 1e6;
}
BENCHMARK(BM_ReportOfOneZone)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void AppendNumber(double value, std::string* text) {
  char digits[320];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  text->append(digits, end.ptr);
}

void BM_PlainTableOfOneZone(benchmark::State& state) {
  const auto data_set = NewOneZoneDataSet(static_cast<u64>(state.range(0)));
  const quor::cZqData& zone = *data_set->GetChild(0);
  for (auto _ : state) {
    std::string text;
    text.reserve(static_cast<size_t>(state.range(0)) * kPoints * kLineRoom);
    text += "#REPORT: completed\n";
    for (const quor::cZqData* block = zone.FirstChild(); block; block = block->NextSibling()) {
      text += " Zone: 1\n Channels: 3\n Points: 1024";
      for (u64 i = 0; i < kPoints; ++i) {
        text += "\n " + std::to_string(i) + "\t";
        AppendNumber(block->GetRow(0)[i], &text);
        for (u64 r = 1; r < 3; ++r) {
          text += ' ';
          AppendNumber(block->GetRow(r)[i], &text);
        }
      }
      text += "\n";
    }
    text += "\n";
    g_report_bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["report_MB"] = static_cast<double>(g_report_bytes) / 1e6;
}
BENCHMARK(BM_PlainTableOfOneZone)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
