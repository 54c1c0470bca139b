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

// A data set whose one zone holds text, simulated by loading it as source type 12.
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

}  // namespace quor_test

#endif
