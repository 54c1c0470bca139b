// A fixture of the NMRD-profile fit tests through the command entry: the Solomon dispersion,
// frequencies evenly spaced in the logarithm, and the loading of a profile as a text table with
// the node's fit row after a fit.
#ifndef QUOR_TESTS_APP_PROFILE_SESSION_H
#define QUOR_TESTS_APP_PROFILE_SESSION_H

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app_script_host.h"
#include "data/tree/data_node.h"
#include "support/text_fixtures.h"

namespace quor_test {

// The Solomon dispersion of amplitude 1 at u = tau x.
inline double SolomonShape(double u, double eta) {
  const double a = (1 - eta) * u, b = (1 + eta) * u;
  return 1 / (1 + a * a) + 3 / (1 + u * u) + 6 / (1 + b * b);
}

// n frequencies from a to b, evenly spaced in the logarithm.
inline std::vector<double> LogFrequencies(int n, double a, double b) {
  std::vector<double> x;
  for (int i = 0; i < n; ++i) x.push_back(a * std::pow(b / a, i / (n - 1.0)));
  return x;
}

class ProfileSession : public ScriptCommandTest {
 protected:
  // Loads the profile (x in MHz, y the rates) in place of the data before.
  void LoadProfile(const std::vector<double>& x, const std::vector<double>& y) {
    TableRows rows;
    for (size_t i = 0; i < x.size(); ++i) rows.push_back({x[i], y[i]});
    LoadTable(rows, DATA_SOURCE_TEXT_VF_PROFILE);
  }
  // The node's fit row.
  const double* FitRow() const {
    const quor::cZqData& node = *Root();
    for (u64 r = 1; r < node.Rows(); ++r)
      if (node.KindOfRow(r) == quor::FitRow) return node.GetRow(r);
    ADD_FAILURE() << "no fit row";
    return nullptr;
  }
};

}  // namespace quor_test

#endif
