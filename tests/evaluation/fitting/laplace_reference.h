// The two-component relaxation curve of tests/fixtures/fits/gen_inverse_laplace.py with its
// default rate grid and references (NNLS with Tikhonov rows, numpy's pseudo-inverse).
#ifndef QUOR_TESTS_EVALUATION_FITTING_LAPLACE_REFERENCE_H
#define QUOR_TESTS_EVALUATION_FITTING_LAPLACE_REFERENCE_H

#include <vector>

#include "quor/types.h"
#include "support/vector_table.h"

namespace quor_test {

struct LaplaceReference {
  LaplaceReference() {
    const auto cases = ReadVectorTable("fits/inverse_laplace.txt");
    if (cases.empty()) return;
    const VectorCase& c = cases[0];
    t = c.Field("t");
    y = c.Field("y");
    rates = c.Field("rates");
    nnls = c.Field("nnls");
    pinv = c.Field("pinv");
    if (c.Has("threshold") && !c.Field("threshold").empty()) threshold = c.Field("threshold")[0];
    for (double p : c.Field("nnls_peaks")) nnls_peaks.push_back(static_cast<u64>(p));
    for (double p : c.Field("true_peaks")) true_peaks.push_back(static_cast<u64>(p));
  }
  std::vector<double> t, y, rates, nnls, pinv;
  double threshold = 0;
  std::vector<u64> nnls_peaks, true_peaks;  // grid indices of the peaks
};

}  // namespace quor_test

#endif
