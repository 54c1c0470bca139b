// The frame of the fits that hand the caller's own parameters to the simplex: the minimiser,
// its fit data and the two pointer arrays (where each parameter lives, and the same pointer
// or null for a held one), released on every path.
#ifndef QUOR_EVALUATION_FITTING_DIRECT_FIT_H
#define QUOR_EVALUATION_FITTING_DIRECT_FIT_H

#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {

class DirectFit {
 public:
  DirectFit() {
    FitDataInit(&data_);
    MinimizerInit(&m_, 0, nullptr, &data_);
  }
  DirectFit(const DirectFit&) = delete;
  DirectFit& operator=(const DirectFit&) = delete;
  ~DirectFit() {
    MinimizerFree(&m_);
    MemKill(reinterpret_cast<void**>(&items_));
  }
  // Room for `count` parameters; ZQ_NO_MEMORY when it cannot be had.
  StatusCode Allocate(u64 count) {
    u64 total;
    if (!CheckedMul(count, 2, &total)) return ZQ_NO_MEMORY;
    u32 status = ZQ_OK;
    items_ = static_cast<real**>(AllocItems(&status, total, sizeof(real*)));
    count_ = count;
    return status;
  }
  // Parameter i lives at p; a held one is not moved by the search.
  void Set(u64 i, real* p, bool free) {
    items_[i] = p;
    items_[count_ + i] = free ? p : nullptr;
  }
  FitData& data() { return data_; }
  FitMinimizer& minimizer() { return m_; }
  // One simplex run; every status, the spent budget's included, is the caller's.
  StatusCode Run(MinimizerTarget target) {
    m_.target = target;
    const StatusCode status = MinimizerSetParameters(&m_, count_, items_, items_ + count_);
    if (status != ZQ_OK) return status;
    return MinimizerRun(&m_, kMinimizerSimplex);
  }

 private:
  FitData data_;
  FitMinimizer m_;
  real** items_ = nullptr;
  u64 count_ = 0;
};

}  // namespace quor

#endif
