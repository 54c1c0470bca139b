// The simplex and the coordinate search: budgets, fixed parameters, methods, ranks among equal
// values, a target's rewrites, the callback's events and its stop, and NIST's Misra1a.
#include "evaluation/fitting/minimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/status.h"
#include "support/vector_table.h"

namespace evaluation_fitting_minimizer_test {

using quor::kFitReportBest;
using quor::MinimizerFree;
using quor::MinimizerInit;
using quor::MinimizerRun;
using quor::MinimizerSetup;

// A problem of up to three parameters with its own target state: the quadratic
// sum_i w_i (p_i - c_i)^2 (constant 0 when `flat`), optionally clamping p0 at `clamp`.
struct Problem {
  double p[3] = {0, 0, 0};
  double centre[3] = {3, 1, -2};
  double weight[3] = {1, 2, 0.5};
  bool flat = false;
  bool clampP0 = false;
  double clamp = 1.0;
  u64 calls = 0;
  std::vector<std::vector<double>> seen;  // the parameters handed to every target call
  std::vector<u32> events;
  u32 answerAt63 = 0;          // the callback's answer from the third event 63 on
  std::vector<double> atStop;  // the parameters when the callback answered non-zero
  u64 maxCallsSeen = 0;
};

Problem* Of(FitMinimizer* m) { return static_cast<Problem*>(m->callbackContext); }

u32 QuadraticTarget(FitMinimizer* m) {
  Problem* pr = Of(m);
  std::vector<double> now;
  for (u64 i = 0; i < m->paramCount; ++i) now.push_back(*m->values[i]);
  pr->seen.push_back(now);  // as the minimiser handed them over
  if (pr->clampP0 && *m->values[0] > pr->clamp) *m->values[0] = pr->clamp;
  double sum = 0;
  for (u64 i = 0; i < m->paramCount; ++i) {
    const double v = *m->values[i];
    sum += pr->weight[i] * (v - pr->centre[i]) * (v - pr->centre[i]);
  }
  ++pr->calls;
  m->currentValue = pr->flat ? 0.0 : sum;
  return ZQ_OK;
}

u32 RecordingCallback(FitMinimizer* m, u32 event) {
  Problem* pr = Of(m);
  pr->events.push_back(event);
  if (event == kMinimizerNewBest && pr->answerAt63 != 0) {
    u64 count = 0;
    for (u32 e : pr->events) count += e == kMinimizerNewBest;
    if (count >= 3) {
      pr->atStop.assign(pr->p, pr->p + m->paramCount);
      return pr->answerAt63;
    }
  }
  return ZQ_OK;
}

// Sets up `count` parameters of the problem (fixed where `fixed` says) and runs `method`.
StatusCode Minimize(Problem* pr, u64 count, u64 method, u64 maxCalls, u32 flags = 0,
                    std::vector<bool> fixed = {}, FitMinimizer* out = nullptr) {
  FitMinimizer m;
  MinimizerInit(&m, flags, RecordingCallback, nullptr);
  m.callbackContext = pr;
  real* values[3];
  real* freeParams[3];
  for (u64 i = 0; i < count; ++i) {
    values[i] = &pr->p[i];
    freeParams[i] = (i < fixed.size() && fixed[i]) ? nullptr : &pr->p[i];
  }
  EXPECT_EQ(MinimizerSetup(&m, flags, count, values, freeParams, QuadraticTarget), ZQ_OK);
  m.maxCalls = maxCalls;
  const StatusCode status = MinimizerRun(&m, method);
  if (out) *out = m;
  MinimizerFree(&m);
  return status;
}

TEST(Minimizer, InitialisedRecord) {
  FitMinimizer m;
  quor::FitData data;
  MinimizerInit(&m, 0x80000005u, RecordingCallback, &data);
  EXPECT_EQ(m.flags, 0x80000005u);
  EXPECT_EQ(m.maxCalls, 100000u);
  EXPECT_EQ(m.tolerance, 0.0001);
  EXPECT_EQ(m.initialStep, 0.2);
  EXPECT_EQ(m.fitData, &data);
  EXPECT_EQ(m.callback, &RecordingCallback);
  EXPECT_EQ(m.values, nullptr);
  EXPECT_EQ(m.freeList, nullptr);
  EXPECT_EQ(m.target, nullptr);
  EXPECT_EQ(m.callbackContext, nullptr);
  EXPECT_EQ(m.paramCount, 0u);
  EXPECT_EQ(m.method, 0u);
}

TEST(Minimizer, SetupStatusesAndRepeatedSetup) {
  FitMinimizer m;
  MinimizerInit(&m, 0, nullptr, nullptr);
  double a = 0, b = 0;
  real* values[2] = {&a, &b};
  real* freeParams[2] = {&a, nullptr};
  EXPECT_EQ(MinimizerSetup(&m, 0, 0, values, freeParams, QuadraticTarget), ZQ_MISSING_INPUT);
  EXPECT_EQ(MinimizerSetup(&m, 0, 2, nullptr, freeParams, QuadraticTarget), ZQ_MISSING_INPUT);
  EXPECT_EQ(MinimizerSetup(&m, 0, 2, values, nullptr, QuadraticTarget), ZQ_MISSING_INPUT);
  EXPECT_EQ(quor::MinimizerSetParameters(&m, 0, values, freeParams), ZQ_MISSING_INPUT);
  ASSERT_EQ(MinimizerSetup(&m, 7, 2, values, freeParams, QuadraticTarget), ZQ_OK);
  EXPECT_EQ(m.flags, 7u);
  EXPECT_EQ(m.paramCount, 2u);
  EXPECT_EQ(m.values[1], &b);
  EXPECT_EQ(m.freeParams[1], nullptr);
  // A second setup releases the first arrays (the leak checker of the sanitizer build sees it).
  ASSERT_EQ(quor::MinimizerSetParameters(&m, 1, values + 1, values + 1), ZQ_OK);
  EXPECT_EQ(m.paramCount, 1u);
  EXPECT_EQ(m.values[0], &b);
  EXPECT_EQ(m.target, &QuadraticTarget);
  MinimizerFree(&m);
  EXPECT_EQ(m.values, nullptr);
  EXPECT_EQ(m.freeParams, nullptr);
  MinimizerFree(&m);  // twice is harmless
}

// Cases whose evaluation count and events follow from the rules alone.
TEST(Minimizer, BudgetsMethodsAndFixedParameters) {
  struct Case {
    const char* name;
    u64 method;
    u64 maxCalls;
    std::vector<bool> fixed;
    StatusCode status;
    u64 calls;
    std::vector<u32> events;
  };
  const std::vector<Case> cases = {
      // One evaluation at the start, which stays.
      {"simplex budget 0", 1, 0, {}, ZQ_OK, 1, {61, 62, 64}},
      {"simplex budget 1", 1, 1, {}, ZQ_OK, 1, {61, 62, 64}},
      {"coordinates budget 0", 3, 0, {}, ZQ_OK, 1, {61, 62, 64}},
      // No free parameter: the start, the one vertex and the final point.
      {"simplex nothing free", 1, 100000, {true, true}, ZQ_OK, 3, {61, 62, 62, 62, 64}},
      {"method 0", 0, 100000, {}, ZQ_OK, 0, {}},
      {"method 2", 2, 100000, {}, ZQ_NOT_IMPLEMENTED, 0, {}},
      {"method 4", 4, 100000, {}, ZQ_NOT_IMPLEMENTED, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem pr;
    pr.p[0] = 0.25;
    pr.p[1] = -0.5;
    FitMinimizer m;
    EXPECT_EQ(Minimize(&pr, 2, c.method, c.maxCalls, 0, c.fixed, &m), c.status);
    EXPECT_EQ(pr.calls, c.calls);
    EXPECT_EQ(pr.events, c.events);
    EXPECT_EQ(m.method, c.method);
    if (c.calls <= 3) {
      EXPECT_EQ(pr.p[0], 0.25);
      EXPECT_EQ(pr.p[1], -0.5);
    }
  }
}

// A flat target: every vertex value equal. Best, worst and second are all vertex 0, so no
// trial is ever accepted, no value is a new best, and each iteration is a reflection, a rejected
// contraction and a shrink of the other n vertices towards vertex 0 (n + 2 calls). The scale
// s^k falls below 1e-4 at k = 27 for s = 2^(-1/2); the 3n = 6th such iteration (k = 32) stops
// before its trials. Calls: 1 + (n + 1) + 32 (n + 2) + 1 = 133, and the parameters are the start.
TEST(Minimizer, EqualValuesKeepLowestIndicesAndStallAfterThreeN) {
  Problem pr;
  pr.flat = true;
  pr.p[0] = 0.5;
  pr.p[1] = 1.5;
  EXPECT_EQ(Minimize(&pr, 2, 1, 100000, kFitReportBest), ZQ_OK);
  EXPECT_EQ(pr.calls, 133u);
  EXPECT_EQ(pr.p[0], 0.5);
  EXPECT_EQ(pr.p[1], 1.5);
  for (u32 e : pr.events) EXPECT_NE(e, static_cast<u32>(kMinimizerNewBest));
}

TEST(Minimizer, BothMethodsFindTheMinimumOfAQuadratic) {
  for (u64 method : {1u, 3u}) {
    SCOPED_TRACE(method);
    Problem pr;
    EXPECT_EQ(Minimize(&pr, 3, method, 100000), ZQ_OK);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pr.p[i], pr.centre[i], 2e-3) << i;
  }
  // A fixed parameter keeps its value while the others move.
  Problem pr;
  pr.p[1] = 7;
  EXPECT_EQ(Minimize(&pr, 3, 1, 100000, 0, {false, true, false}), ZQ_OK);
  EXPECT_EQ(pr.p[1], 7.0);
  EXPECT_NEAR(pr.p[0], 3, 2e-3);
  EXPECT_NEAR(pr.p[2], -2, 2e-3);
}

TEST(Minimizer, EventSequence) {
  Problem pr;
  FitMinimizer m;
  EXPECT_EQ(Minimize(&pr, 3, 1, 100000, kFitReportBest, {}, &m), ZQ_OK);
  ASSERT_GE(pr.events.size(), 3u);
  EXPECT_EQ(pr.events.front(), 61u);
  EXPECT_EQ(pr.events[1], 62u);
  EXPECT_EQ(pr.events.back(), 64u);
  u64 starts = 0, calls = 0, bests = 0, ends = 0;
  for (u32 e : pr.events) {
    starts += e == 61;
    calls += e == 62;
    bests += e == 63;
    ends += e == 64;
  }
  EXPECT_EQ(starts, 1u);
  EXPECT_EQ(ends, 1u);
  EXPECT_GT(bests, 0u);
  EXPECT_EQ(calls, pr.calls);
  EXPECT_EQ(calls, m.callCount);
  // Without bit 31 there is no event 63.
  Problem quiet;
  EXPECT_EQ(Minimize(&quiet, 3, 1, 100000), ZQ_OK);
  for (u32 e : quiet.events) EXPECT_NE(e, 63u);
}

TEST(Minimizer, CallbackAnswerAtNewBestStopsAtTheBestVertex) {
  Problem pr;
  pr.answerAt63 = ZQ_TOO_MANY_CALLS;
  FitMinimizer m;
  EXPECT_EQ(Minimize(&pr, 2, 1, 100000, kFitReportBest, {}, &m), ZQ_TOO_MANY_CALLS);
  ASSERT_EQ(pr.atStop.size(), 2u);
  // Evaluated once more, at the vertex the callback saw; then event 64.
  EXPECT_EQ(pr.seen.back(), pr.atStop);
  EXPECT_EQ(pr.events.back(), 64u);
  EXPECT_EQ(pr.events[pr.events.size() - 2], 62u);
  EXPECT_EQ(pr.events[pr.events.size() - 3], 63u);
  // Any other answer ends the run without the final evaluation.
  Problem other;
  other.answerAt63 = ZQ_ILLEGAL_DATA;
  EXPECT_EQ(Minimize(&other, 2, 1, 100000, kFitReportBest), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(other.events[other.events.size() - 2], 63u);
}

TEST(Minimizer, SpentBudgetEndsAtTheBestVertex) {
  Problem pr;
  FitMinimizer m;
  EXPECT_EQ(Minimize(&pr, 3, 1, 20, 0, {}, &m), ZQ_TOO_MANY_CALLS);
  // The budget is tested once per iteration (at most n + 2 calls late), plus the final call.
  EXPECT_GT(pr.calls, 20u);
  EXPECT_LE(pr.calls, 20u + 3 + 2 + 1);
  double best = 1e300;
  for (const auto& v : pr.seen) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += pr.weight[i] * (v[i] - pr.centre[i]) * (v[i] - pr.centre[i]);
    best = std::min(best, sum);
  }
  EXPECT_EQ(m.currentValue, m.bestValue);
  EXPECT_LE(m.bestValue, best);
  // The coordinate search stops as soon as its budget is reached.
  Problem cs;
  EXPECT_EQ(Minimize(&cs, 3, 3, 20), ZQ_TOO_MANY_CALLS);
  EXPECT_EQ(cs.calls, 20u);
}

// p0 is clamped at 1 by the target while the quadratic pulls it to 3: every vertex the simplex
// accepts holds the clamped value, so the best vertex shown with event 63 never exceeds 1.
TEST(Minimizer, TargetRewriteSurvivesInAcceptedVertices) {
  Problem pr;
  pr.clampP0 = true;
  pr.p[0] = 0.5;
  struct Watch {
    static u32 Callback(FitMinimizer* m, u32 event) {
      if (event == kMinimizerNewBest) Of(m)->seen.push_back({-1.0, *m->freeList[0]});
      return ZQ_OK;
    }
  };
  FitMinimizer m;
  MinimizerInit(&m, kFitReportBest, Watch::Callback, nullptr);
  m.callbackContext = &pr;
  real* values[2] = {&pr.p[0], &pr.p[1]};
  ASSERT_EQ(MinimizerSetup(&m, kFitReportBest, 2, values, values, QuadraticTarget), ZQ_OK);
  EXPECT_EQ(MinimizerRun(&m, 1), ZQ_OK);
  MinimizerFree(&m);
  bool trialsAboveClamp = false;
  u64 reports = 0;
  for (const auto& v : pr.seen) {
    if (v[0] == -1.0) {
      ++reports;
      EXPECT_LE(v[1], 1.0);
    } else if (v[0] > 1.0) {
      trialsAboveClamp = true;
    }
  }
  EXPECT_GT(reports, 3u);
  EXPECT_TRUE(trialsAboveClamp);  // the search did try points beyond the clamp
  EXPECT_EQ(pr.p[0], 1.0);
  EXPECT_NEAR(pr.p[1], 1.0, 2e-3);
}

// NIST StRD Misra1a, y = b1 (1 - exp(-b2 x)), by the simplex with its default settings from
// both NIST starts: 7 significant digits of the certified parameters, 9 of the certified
// residual sum of squares.
struct Misra {
  std::vector<double> x, y;
  double b[2];
};

u32 MisraTarget(FitMinimizer* m) {
  const Misra* d = static_cast<const Misra*>(m->callbackContext);
  double sum = 0;
  for (size_t i = 0; i < d->x.size(); ++i) {
    const double r = d->y[i] - *m->values[0] * (1 - std::exp(-*m->values[1] * d->x[i]));
    sum += r * r;
  }
  m->currentValue = sum;
  return ZQ_OK;
}

TEST(Minimizer, NistMisra1a) {
  const auto cases = quor_test::ReadVectorTable("nist/strd.txt");
  const quor_test::VectorCase* misra = nullptr;
  for (const auto& c : cases)
    if (c.name == "misra1a") misra = &c;
  ASSERT_NE(misra, nullptr);
  const auto& certified = misra->Field("certified");
  const double rss = misra->Field("rss")[0];
  for (const char* start : {"start1", "start2"}) {
    SCOPED_TRACE(start);
    Misra d{misra->Field("x"), misra->Field("y"), {misra->Field(start)[0], misra->Field(start)[1]}};
    FitMinimizer m;
    MinimizerInit(&m, 0, nullptr, nullptr);
    m.callbackContext = &d;
    real* values[2] = {&d.b[0], &d.b[1]};
    ASSERT_EQ(MinimizerSetup(&m, 0, 2, values, values, MisraTarget), ZQ_OK);
    EXPECT_EQ(MinimizerRun(&m, 1), ZQ_OK);
    EXPECT_NEAR(d.b[0], certified[0], 5e-7 * certified[0]);
    EXPECT_NEAR(d.b[1], certified[1], 5e-7 * certified[1]);
    EXPECT_NEAR(m.currentValue, rss, 5e-9 * rss);
    std::printf("Misra1a from %s: b1 %.10g b2 %.10g rss %.10g in %llu calls\n", start, d.b[0],
                d.b[1], m.currentValue, static_cast<unsigned long long>(m.callCount));
    MinimizerFree(&m);
  }
}

}  // namespace evaluation_fitting_minimizer_test
