// Simulation parameter texts and data sets simulated from them, for the simulator tests.
#ifndef QUOR_TESTS_DATA_SIMULATION_SIMULATION_FIXTURE_H
#define QUOR_TESTS_DATA_SIMULATION_SIMULATION_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/status.h"

namespace quor_test {

// Items "key=value" joined by carriage returns, as the load command hands them to a zone.
using SimulationItems = std::initializer_list<std::pair<const char*, std::string>>;

inline std::string SimulationText(SimulationItems items) {
  std::string text;
  for (const auto& [key, value] : items) {
    if (!text.empty()) text += '\r';
    text += key;
    text += '=';
    text += value;
  }
  return text;
}

// The text with the item of key left out.
inline std::string SimulationTextWithout(SimulationItems items, const char* key) {
  std::string text;
  for (const auto& [k, value] : items) {
    if (std::string(k) == key) continue;
    if (!text.empty()) text += '\r';
    text += std::string(k) + '=' + value;
  }
  return text;
}

// A number written with all its digits.
inline std::string Digits(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// A data set whose one zone holds text, simulated by loading it as DATA_SOURCE_SIMULATION.
struct SimulatedDataSet {
  explicit SimulatedDataSet(const std::string& text) : root(new quor::cZqData(0)) {
    auto* zone = new quor::cZqData(0);
    zone->parameters.AppendText(text.c_str());
    root->AppendChild(zone);
    status = root->LoadBySourceType(DATA_SOURCE_SIMULATION, nullptr);
  }
  quor::cZqData* Zone() const { return root->LastChild(); }
  quor::cZqData* Block(u64 b) const { return Zone() ? Zone()->GetChild(b) : nullptr; }

  std::unique_ptr<quor::cZqData> root;
  StatusCode status;
};

// The largest magnitude of n values.
inline double LargestMagnitude(const double* v, u64 n) {
  double m = 0;
  for (u64 i = 0; i < n; ++i) m = std::fmax(m, std::fabs(v[i]));
  return m;
}

// Residuals of n values against the noiseless closed form: their mean lies within 4 s/sqrt(n)
// of 0 and their standard deviation within 4/sqrt(2n) (relative) of s.
inline void ExpectNoise(const std::vector<double>& residuals, double s) {
  const double n = static_cast<double>(residuals.size());
  double mean = 0;
  for (double r : residuals) mean += r;
  mean /= n;
  double ss = 0;
  for (double r : residuals) ss += (r - mean) * (r - mean);
  const double sd = std::sqrt(ss / (n - 1));
  EXPECT_LT(std::fabs(mean), 4 * s / std::sqrt(n)) << "s " << s;
  EXPECT_LT(std::fabs(sd / s - 1), 4 / std::sqrt(2 * n)) << "s " << s;
}

}  // namespace quor_test

#endif
