// One NMRD-profile fit of the FIT step (ApplyFitStep on a profile node of 20 to 40 points): BPP,
// Solomon of one, two and three terms sharing eta, and the multi-term profile fit of two and
// three terms, on noisy profiles made here
// from a fixed formula. The counts of interest are the instructions of ApplyFitStep
// (bench/callgrind_counts.sh), which do not depend on the machine's load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/fits/fit.h"

namespace {

// A repeatable noise in [-1, 1) for point i.
double Noise(int i) { return ((i * 7919 + 13) % 101) / 50.0 - 1.0; }

double Bpp(double u) { return 1 / (1 + u * u) + 4 / (1 + 4 * u * u); }

double Solomon(double u, double eta) {
  const double a = (1 - eta) * u, b = (1 + eta) * u;
  return 1 / (1 + a * a) + 3 / (1 + u * u) + 6 / (1 + b * b);
}

// n frequencies from a to b MHz, evenly spaced in the logarithm.
std::vector<double> Frequencies(int n, double a, double b) {
  std::vector<double> x;
  for (int i = 0; i < n; ++i) x.push_back(a * std::pow(b / a, i / (n - 1.0)));
  return x;
}

struct Profile {
  int mode;
  const char* parameters;
  std::vector<double> x, y;
};

// The profiles: a weak BPP dispersion (1 % of the offset, 3 % noise); a Solomon term of eta 4
// with noise of 1 % of the range; two and three Solomon terms of eta 0.4 at dispersions a
// decade or more apart, likewise; a Lorentz and a stretched-Lorentz term (kinds 3 and 4) with
// 1 % relative noise; a BPP, a Lorentz and a stretched-Lorentz term (kinds 1, 3 and 4) likewise.
Profile Make(int which, int n) {
  Profile p;
  p.x = Frequencies(n, 0.01, 40);
  for (int i = 0; i < n; ++i) {
    const double v = p.x[i];
    double y = 0;
    switch (which) {
      case 7:
        y = 1 + 0.01 * Bpp(0.7 * v) + 0.03 * Noise(i);
        break;
      case 9:
        y = 1 + 0.5 * Solomon(0.5 * v, 4) + 0.05 * Noise(i);
        break;
      case 92:
        y = 1 + 0.5 * Solomon(0.5 * v, 0.4) + 0.3 * Solomon(8 * v, 0.4) + 0.05 * Noise(i);
        break;
      case 93:
        y = 1 + 0.5 * Solomon(0.1 * v, 0.4) + 0.3 * Solomon(2 * v, 0.4) +
            0.2 * Solomon(30 * v, 0.4) + 0.05 * Noise(i);
        break;
      case 112:
        y = (0.5 + 3 / (1 + std::pow(2 * v, 2)) + 1 / (1 + std::pow(0.05 * v, 1.2))) *
            (1 + 0.01 * Noise(i));
        break;
      default:
        y = (0.5 + 2 * Bpp(0.5 * v) + 1 / (1 + std::pow(5 * v, 2)) +
             1 / (1 + std::pow(0.02 * v, 1.5))) *
            (1 + 0.01 * Noise(i));
    }
    p.y.push_back(y);
  }
  p.mode = which > 100 ? 11 : which > 90 ? 9 : which;
  p.parameters = which == 7     ? "0, -1, 1"
                 : which == 9   ? "0, -1, 1"
                 : which == 92  ? "0, -1, 2"
                 : which == 93  ? "0, -1, 3"
                 : which == 112 ? "0, -1, 1, 1, , 3, 4"
                                : "0, -1, 1, 1, , 1, 3, 4";
  return p;
}

void FitProfile(benchmark::State& state, int which, int n) {
  const Profile p = Make(which, n);
  std::vector<char> parameters(p.parameters, p.parameters + std::strlen(p.parameters) + 1);
  for (auto _ : state) {
    quor::cZqData node(0);
    node.AppendRow(p.x.data(), p.x.size(), nullptr);
    node.AppendRow(p.y.data(), p.y.size(), nullptr);
    EvpRecord record;
    EvpRecordInit(&record);
    record.stepId = 6;
    record.mode = p.mode;
    record.parameters = parameters.data();
    const StatusCode status = quor::ApplyFitStep(&node, &record, nullptr);
    record.parameters = nullptr;
    std::free(record.report);
    if (status != ZQ_OK) state.SkipWithError("the fit failed");
  }
}

BENCHMARK_CAPTURE(FitProfile, Bpp_20, 7, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitProfile, Solomon_20, 9, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitProfile, Solomon_40, 9, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitProfile, SolomonTwoTerms_30, 92, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitProfile, SolomonThreeTerms_40, 93, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitProfile, TwoTerms_30, 112, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitProfile, ThreeTerms_40, 113, 40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
