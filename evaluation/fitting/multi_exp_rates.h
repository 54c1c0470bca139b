// The rates of a multi-exponential fit searched with its offset and amplitudes solved exactly.
// For given rates R_k the model offset + sum A_k exp(-R_k x) is linear in the offset and the
// amplitudes, so one least-squares solve gives the best fit of those rates: with the amplitudes
// kept at or above 0 in the fit's scale and the rates within the rate limits, as the target of
// MultiExpFit keeps them. Over such fits a scan of rates spread between the limits, and
// Levenberg and Marquardt's steps over the logarithms of the best rates it finds, reach the
// least-squares fit of k components wherever MultiExpFit's own start may lead it: starts that take
// a fit off a limit, apart from a second component at its rate, or out of a valley of the sum of
// squares that is not the deepest.
#ifndef QUOR_EVALUATION_FITTING_MULTI_EXP_RATES_H
#define QUOR_EVALUATION_FITTING_MULTI_EXP_RATES_H

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/types.h"

namespace quor {

class MultiExpRateSearch {
 public:
  // Takes the window of count points (x and y stay the caller's; count >= 3) for fits of up to
  // `most` components (1 <= most, 2 most + 1 <= count): the values in the scale of MultiExpFit
  // with kFitNormalize, the rate limits (MultiExpRateLimits) and the scan's rates between them.
  // ZQ_ILLEGAL_ARGUMENT for a `most` beyond the search, ZQ_NO_MEMORY.
  StatusCode Take(u64 count, const real* x, const real* y, u64 most);
  // The least-squares fit of k (1 <= k <= most) components that the search finds: their
  // amplitudes and rates and the offset, and the RMS of its residuals, in the data's units.
  void Find(u64 k, real* amplitudes, real* rates, real* offset, real* rms);
  // The least sum of squared residuals, in the fit's scale, of the fits of the k rates (within
  // the limits, k <= most): the offset and the amplitudes of that fit, in the data's units.
  real Solve(u64 k, const real* rates, real* amplitudes, real* offset);

 private:
  struct Start;
  void TakeProducts();
  void SetColumn(u64 j, real rate);
  void SetScanColumn(u64 j, u64 g);
  real SolveColumns(u64 k, real* amplitudes, real* offset);
  real GridSquares(u64 k, const u64* index);
  void FindStarts(u64 k, Start* starts, u64* found);
  void Scan(u64 k, Start* starts, u64* found);
  void Sweep(u64 k, Start* start);
  void Polish(u64 k, real* logRates, real* amplitudes, real* offset, real* squares);
  bool Rescan(u64 k, real* logRates, real* squares);

  u64 count_ = 0, grid_ = 0;
  const real* x_ = nullptr;
  real scale_ = 1, lowest_ = 0, highest_ = 0, yMean_ = 0, yySquares_ = 0;
  bool products_ = false;
  // ys_: the values in the fit's scale; rates_: the scan's rates; centred_: their columns
  // exp(-rate x) less their means (means_); gram_ and ty_: the columns' products with each
  // other (made by TakeProducts) and with the values less their mean.
  OwnedReals ys_, rates_, means_, centred_, gram_, ty_;
  // The scan's sum of squares of every set of its rates.
  OwnedReals setSquares_;
  // The solves' work: the columns of the rates solved for and their means, the columns'
  // products and the amplitudes, Cholesky's factor and its solution, and the refinement's
  // Jacobian and steps.
  OwnedReals columns_, columnMeans_, normal_, factor_, steps_;
};

}  // namespace quor

#endif
