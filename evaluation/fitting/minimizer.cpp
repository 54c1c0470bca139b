// The Nelder-Mead simplex and the coordinate search of the fits.
#include "evaluation/fitting/minimizer.h"

#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {
namespace {

void KillPointers(real*** p) { MemKill(reinterpret_cast<void**>(p)); }

// The stall counter the budget stop sets, so that the stop test ends the loop.
constexpr u64 kStalledForGood = 4294967294ull;

// The simplex: n + 1 vertices of n free coordinates (vertex v at v * n), their values F and the
// coordinate sums C, in one work block.
class Simplex {
 public:
  explicit Simplex(FitMinimizer* m) : m_(m), n_(m->freeCount) {}

  // Step 1 and the search; the best vertex ends in the parameters and is evaluated once more
  // after a stop or a spent budget.
  StatusCode Run();

 private:
  StatusCode Search();
  real* Vertex(u64 v) const { return vertices_ + v * n_; }
  void Write(const real* p) const {
    for (u64 i = 0; i < n_; ++i) *m_->freeList[i] = p[i];
  }
  void RecomputeSums() const {
    for (u64 i = 0; i < n_; ++i) {
      real sum = 0;
      for (u64 v = 0; v <= n_; ++v) sum += Vertex(v)[i];
      sums_[i] = sum;
    }
  }
  // The point c W + ((1 - c) / n) (C - W) of the worst vertex W, evaluated; it replaces W when
  // it is lower, with the parameters as the target left them.
  StatusCode Trial(real c);
  StatusCode Shrink();

  FitMinimizer* m_;
  u64 n_;
  real* vertices_ = nullptr;
  real* f_ = nullptr;
  real* sums_ = nullptr;
  u64 best_ = 0, worst_ = 0, second_ = 0;
  real shrink_ = 0;
};

StatusCode Simplex::Trial(real c) {
  real* w = Vertex(worst_);
  const real centroid = (1 - c) / static_cast<real>(n_);
  for (u64 i = 0; i < n_; ++i) *m_->freeList[i] = c * w[i] + centroid * (sums_[i] - w[i]);
  const StatusCode status = MinimizerEvaluate(m_);
  if (status != ZQ_OK) return status;
  if (f_[worst_] > m_->currentValue) {
    f_[worst_] = m_->currentValue;
    for (u64 i = 0; i < n_; ++i) {
      const real p = *m_->freeList[i];
      sums_[i] += p - w[i];
      w[i] = p;
    }
  }
  return ZQ_OK;
}

StatusCode Simplex::Shrink() {
  const real* b = Vertex(best_);
  StatusCode status = ZQ_OK;
  for (u64 v = 0; v <= n_ && status == ZQ_OK; ++v) {
    if (v == best_) continue;
    real* p = Vertex(v);
    for (u64 i = 0; i < n_; ++i) p[i] = shrink_ * p[i] + (1 - shrink_) * b[i];
    Write(p);
    status = MinimizerEvaluate(m_);
    if (status == ZQ_OK) f_[v] = m_->currentValue;
  }
  RecomputeSums();
  return status;
}

StatusCode Simplex::Run() {
  m_->callCount = 0;
  StatusCode status = MinimizerEvaluate(m_);
  m_->bestValue = m_->currentValue;
  if (status != ZQ_OK) return status;
  if (m_->maxCalls < 2) return ZQ_OK;
  status = Search();
  // The final evaluation leaves in the target's own state what belongs to these parameters; its
  // status is not needed.
  if (status == ZQ_OK || status == ZQ_TOO_MANY_CALLS) MinimizerEvaluate(m_);
  return status;
}

StatusCode Simplex::Search() {
  StatusCode status = ZQ_OK;
  // (n + 1) n vertex coordinates, n + 1 values, n sums.
  OwnedReals work;
  u64 vertex_items, total;
  if (!CheckedMul(n_ + 1, n_, &vertex_items) || !CheckedAdd(vertex_items, 2 * n_ + 1, &total))
    return ZQ_NO_MEMORY;
  if (!work.Allocate(&status, total, 1)) return status;
  vertices_ = work.get();
  f_ = vertices_ + vertex_items;
  sums_ = f_ + n_ + 1;

  // Start simplex: the starting point and one step along each free coordinate.
  for (u64 i = 0; i < n_; ++i) vertices_[i] = *m_->freeList[i];
  for (u64 v = 1; v <= n_; ++v) {
    real* p = Vertex(v);
    for (u64 i = 0; i < n_; ++i) p[i] = vertices_[i];
    p[v - 1] += m_->initialStep;
  }
  for (u64 v = 0; v <= n_; ++v) {
    Write(Vertex(v));
    status = MinimizerEvaluate(m_);
    if (status != ZQ_OK) return status;
    f_[v] = m_->currentValue;
  }
  RecomputeSums();

  shrink_ = std::exp(std::log(0.5) / static_cast<real>(n_));
  real scale = 1.0;
  u64 stall = 0;
  while (status == ZQ_OK) {
    best_ = worst_ = 0;
    for (u64 v = 1; v <= n_; ++v) {
      if (f_[v] < f_[best_]) best_ = v;
      if (f_[v] > f_[worst_]) worst_ = v;
    }
    second_ = best_;
    for (u64 v = 0; v <= n_; ++v)
      if (v != best_ && v != worst_ && f_[v] > f_[second_]) second_ = v;

    if (f_[best_] < m_->bestValue) {
      m_->bestValue = f_[best_];
      stall = 0;
      scale = 1.0;
      if ((m_->flags & kFitReportBest) && m_->callback) {
        Write(Vertex(best_));
        m_->currentValue = f_[best_];
        status = m_->callback(m_, kMinimizerNewBest);
        if (status != ZQ_OK) break;
      }
    }
    if (m_->callCount > m_->maxCalls) {
      status = ZQ_TOO_MANY_CALLS;
      stall = kStalledForGood;
    } else if (scale < m_->tolerance) {
      ++stall;
    }
    if (stall >= 3 * n_) {
      Write(Vertex(best_));
      m_->currentValue = f_[best_];
      break;
    }

    status = Trial(-1.0);
    if (status != ZQ_OK) break;
    if (f_[best_] > m_->currentValue) {
      const real before = f_[worst_];
      status = Trial(2.0);
      if (status == ZQ_OK && before > m_->currentValue) scale /= shrink_;
    } else if (m_->currentValue >= f_[second_]) {
      const real before = f_[worst_];
      status = Trial(0.5);
      if (status == ZQ_OK && !(before > m_->currentValue)) status = Shrink();
      scale *= shrink_;
    }
  }
  return status;
}

// The coordinate search: steps of h along each free coordinate while they lower the value; h
// grows by 1.2 after a sweep with an improvement and halves after one without.
class CoordinateSearch {
 public:
  explicit CoordinateSearch(FitMinimizer* m) : m_(m) {}
  StatusCode Run();

 private:
  // The value at *p + delta, with *p put back afterwards.
  StatusCode ValueAt(real* p, real delta, real* value) {
    const real keep = *p;
    *p = keep + delta;
    const StatusCode status = MinimizerEvaluate(m_);
    if (status != ZQ_OK) return status;
    *p = keep;
    *value = m_->currentValue;
    return m_->callCount >= m_->maxCalls ? ZQ_TOO_MANY_CALLS : ZQ_OK;
  }

  FitMinimizer* m_;
};

StatusCode CoordinateSearch::Run() {
  m_->callCount = 0;
  StatusCode status = MinimizerEvaluate(m_);
  if (status != ZQ_OK) return status;
  if (m_->maxCalls == 0) return ZQ_OK;
  real h = m_->initialStep;
  real b = m_->currentValue;
  while (h > m_->tolerance) {
    bool improved = false;
    for (u64 k = 0; k < m_->freeCount; ++k) {
      real* p = m_->freeList[k];
      real below = 0, above = 0;
      if ((status = ValueAt(p, -h, &below)) != ZQ_OK) return status;
      if ((status = ValueAt(p, h, &above)) != ZQ_OK) return status;
      while (b > below) {
        improved = true;
        above = b;
        b = below;
        *p -= h;
        if ((status = ValueAt(p, -h, &below)) != ZQ_OK) return status;
      }
      while (b > above) {
        improved = true;
        b = above;
        *p += h;
        if ((status = ValueAt(p, h, &above)) != ZQ_OK) return status;
      }
      m_->currentValue = b;
    }
    h *= improved ? 1.2 : 0.5;
  }
  return ZQ_OK;
}

StatusCode CopyPointers(FitMinimizer* m, u64 count, real* const* values, real* const* freeParams) {
  if (count == 0 || !values || !freeParams) return ZQ_MISSING_INPUT;
  MinimizerFree(m);
  u32 status = ZQ_OK;
  m->values = static_cast<real**>(QArrNewCopyEx(&status, values, count, 0));
  if (m->values) m->freeParams = static_cast<real**>(QArrNewCopyEx(&status, freeParams, count, 0));
  if (!m->values || !m->freeParams) {
    MinimizerFree(m);
    return status != ZQ_OK ? status : ZQ_NO_MEMORY;
  }
  m->paramCount = count;
  return ZQ_OK;
}

}  // namespace

FitMinimizer* MinimizerInit(FitMinimizer* m, u32 flags, MinimizerCallback callback, FitData* data) {
  *m = FitMinimizer{};
  m->flags = flags;
  m->maxCalls = 100000;
  m->tolerance = 0.0001;
  m->initialStep = 0.2;
  m->fitData = data;
  m->callback = callback;
  return m;
}

StatusCode MinimizerSetup(FitMinimizer* m, u32 flags, u64 count, real* const* values,
                          real* const* freeParams, MinimizerTarget target) {
  if (count == 0 || !values || !freeParams) return ZQ_MISSING_INPUT;
  m->flags = flags;
  m->target = target;
  return CopyPointers(m, count, values, freeParams);
}

StatusCode MinimizerSetParameters(FitMinimizer* m, u64 count, real* const* values,
                                  real* const* freeParams) {
  return CopyPointers(m, count, values, freeParams);
}

void MinimizerFree(FitMinimizer* m) {
  KillPointers(&m->freeList);
  KillPointers(&m->freeParams);
  KillPointers(&m->values);
  m->freeCount = 0;
}

StatusCode MinimizerEvaluate(FitMinimizer* m) {
  StatusCode status = m->target(m);
  if (status != ZQ_OK) return status;
  if (m->callCount == 0 && m->callback) {
    status = m->callback(m, kMinimizerStart);
    if (status != ZQ_OK) return status;
  }
  ++m->callCount;
  return m->callback ? m->callback(m, kMinimizerCall) : ZQ_OK;
}

StatusCode MinimizerRun(FitMinimizer* m, u64 method) {
  m->method = method;
  if (method == kMinimizerNone) return ZQ_OK;
  if (method != kMinimizerSimplex && method != kMinimizerCoordinates) return ZQ_NOT_IMPLEMENTED;
  if (!m->target) return ZQ_MISSING_FUNCTION;

  KillPointers(&m->freeList);
  m->freeCount = 0;
  u64 count = 0;
  for (u64 i = 0; i < m->paramCount; ++i)
    if (m->freeParams[i]) ++count;
  if (count > 0) {
    u32 status = ZQ_OK;
    m->freeList = static_cast<real**>(AllocItems(&status, count, sizeof(real*)));
    if (!m->freeList) return status;
    for (u64 i = 0; i < m->paramCount; ++i)
      if (m->freeParams[i]) m->freeList[m->freeCount++] = m->freeParams[i];
  }

  StatusCode status;
  if (method == kMinimizerSimplex) {
    status = Simplex(m).Run();
  } else {
    status = CoordinateSearch(m).Run();
  }
  if (m->callback) m->callback(m, kMinimizerEnd);
  return status;
}

}  // namespace quor
