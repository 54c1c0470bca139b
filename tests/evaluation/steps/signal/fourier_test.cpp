// FOURIER on complex exponentials whose spectra are known in closed form: peak places, the ppm
// axis, the linked result node, the round trip back to the time domain and its time axis, and
// the refusals that leave the data as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/printf.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace evaluation_steps_signal_fourier_test {

const double kPi = std::acos(-1.0);

// A zone with the given parameter lines holding one block: n points of a e^{2 pi i m j / n}
// (the x axis in steps of dt), flagged as a time-domain signal.
struct Zone {
  Zone(u64 n, double m, double dt, std::initializer_list<std::pair<const char*, const char*>> items,
       double a = 1.0) {
    for (const auto& item : items) zone.parameters.Append(item.first, item.second, nullptr);
    block = NewSignalNode(Table(n, [dt](double j) { return dt * j; }),
                          Table(n, [=](double j) { return a * std::cos(2 * kPi * m * j / n); }),
                          Table(n, [=](double j) { return a * std::sin(2 * kPi * m * j / n); }));
    block->SetFlags(quor::DATA_TIME_DOMAIN, false);
    EXPECT_EQ(zone.AppendChild(block), ZQ_OK);
  }
  cZqData zone{0};
  cZqData* block;
};

// The value an x coordinate reads in the node's unit.
double Reads(const cZqData& node, double x) {
  return (x - node.x_display_offset) * node.x_display_factor;
}

TEST(Fourier, ForwardPutsALineOnItsPlaceAndSetsThePpmAxis) {
  // With the kernel e^{+2 pi i j k / n} / sqrt n and the zero frequency moved to n/2, the line
  // e^{2 pi i m j / n} of amplitude a becomes a sqrt(n) at point n/2 - m and 0 elsewhere.
  struct Case {
    const char* what;
    u64 n;
    double m;
    std::initializer_list<std::pair<const char*, const char*>> items;
    double ppm_range;  // 0: no ppm axis
  };
  const Case cases[] = {
      {"SW and SYF1", 64, 5, {{"SW", "10000"}, {"SYF1", "20"}}, 500.0},
      {"DW in microseconds", 128, -12, {{"DW", "50"}, {"SYF1", "10"}}, 2000.0},
      {"no SYF1", 32, 3, {{"SW", "10000"}}, 0.0},
      {"SYF1 zero", 32, 0, {{"SW", "10000"}, {"SYF1", "0"}}, 0.0},
      {"SYF1 negative", 32, 1, {{"SW", "10000"}, {"SYF1", "-5"}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zone z(c.n, c.m, 1e-4, c.items, 2.0);
    StepRecord r(EVP_FOURIER, 1, 0, 0);
    ASSERT_EQ(quor::EvpFourier(z.block, &r.r, nullptr), ZQ_OK);
    const u64 peak = static_cast<u64>(static_cast<double>(c.n / 2) - c.m);
    const Values re = Row(*z.block, 1), im = Row(*z.block, 2), x = Row(*z.block, 0);
    for (u64 k = 0; k < c.n; ++k) {
      EXPECT_NEAR(re[k], k == peak ? 2.0 * std::sqrt(double(c.n)) : 0.0, 1e-12) << k;
      EXPECT_NEAR(im[k], 0.0, 1e-12) << k;
      EXPECT_EQ(x[k], double(k));
    }
    EXPECT_EQ(z.block->x_start, 0.0);
    EXPECT_EQ(z.block->x_end, double(c.n - 1));
    EXPECT_EQ(z.block->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_FREQ_DOMAIN);
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
    if (c.ppm_range > 0) {
      EXPECT_STREQ(z.block->x_unit.Get(), "ppm");
      EXPECT_NEAR(Reads(*z.block, 0.0), c.ppm_range, 1e-9 * c.ppm_range);
      EXPECT_NEAR(Reads(*z.block, double(c.n - 1)), 0.0, 1e-9);
      char lines[96];
      // Written by the library's printf engine, as the step writes them.
      SprintfToBufferA(lines, sizeof lines, " ppm range: %g\n Hz / ppm : %g\n", c.ppm_range,
                       z.zone.parameters.GetReal("SYF1"));
      EXPECT_EQ(r.Report(), lines);
    } else {
      EXPECT_FALSE(z.block->x_unit.IsSet());
      EXPECT_EQ(z.block->x_display_factor, 1.0);
      EXPECT_EQ(r.Report(), "");
    }
  }
}

TEST(Fourier, ReportOfThePpmRangeIsWrittenOnce) {
  Zone z(16, 2, 1e-4, {{"SW", "10000"}, {"SYF1", "20"}});
  StepRecord r(EVP_FOURIER, 1, 0, 0);
  ASSERT_EQ(quor::EvpFourier(z.block, &r.r, nullptr), ZQ_OK);
  const std::string once = r.Report();
  ASSERT_EQ(quor::EvpFourier(z.block, &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(r.Report(), once);
}

TEST(Fourier, SpectrumToTheLinkedResultNode) {
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    Zone z(64, 7, 1e-4, {{"SW", "10000"}, {"SYF1", "20"}});
    if (existing) z.block->SetLinkedResult(NewSignalNode({1, 2}, {3, 4}, {5, 6}));
    const Values before_x = Row(*z.block, 0), before_re = Row(*z.block, 1),
                 before_im = Row(*z.block, 2);
    StepRecord r(EVP_FOURIER, 1, 0, 0, "1");
    ASSERT_EQ(quor::EvpFourier(z.block, &r.r, nullptr), ZQ_OK);
    // The decay stays, still a time-domain signal.
    EXPECT_EQ(Row(*z.block, 0), before_x);
    EXPECT_EQ(Row(*z.block, 1), before_re);
    EXPECT_EQ(Row(*z.block, 2), before_im);
    EXPECT_EQ(z.block->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_TIME_DOMAIN);
    EXPECT_FALSE(z.block->x_unit.IsSet());
    const cZqData* e = z.block->LinkedResult();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Points(), 64u);
    ASSERT_EQ(e->Rows(), 3u);
    EXPECT_EQ(e->x_grid_type, u64(GRID_LINEAR));
    EXPECT_EQ(e->x_start, 0.0);
    EXPECT_EQ(e->x_end, 63.0);
    EXPECT_EQ(e->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_FREQ_DOMAIN);
    const Values re = Row(*e, 1), x = Row(*e, 0);
    for (u64 k = 0; k < 64; ++k) {
      EXPECT_NEAR(re[k], k == 32 - 7 ? 8.0 : 0.0, 1e-12) << k;
      EXPECT_EQ(x[k], double(k));
    }
    EXPECT_STREQ(e->x_unit.Get(), "ppm");
    EXPECT_NEAR(Reads(*e, 0.0), 500.0, 1e-9);
  }
}

TEST(Fourier, InverseRestoresTheDecayAndItsTimeAxis) {
  // A decay of two damped lines; the time axis comes back from "XOFF" (0 when undefined) in
  // steps of 1 / SW, with SW from "SW" or else 1e6 / "DW" (the dwell time in microseconds).
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> items;
    double start, step;
  };
  const Case cases[] = {
      {"SW", {{"SW", "10000"}, {"SYF1", "20"}}, 0.0, 1e-4},
      {"SW and XOFF", {{"SW", "2500"}, {"XOFF", "0.001"}}, 1e-3, 4e-4},
      {"DW in microseconds", {{"DW", "2"}, {"XOFF", "5e-6"}}, 5e-6, 2e-6},
  };
  const u64 n = 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zone z(n, 0, 1.0, c.items);
    real* re = z.block->GetRow(1);
    real* im = z.block->GetRow(2);
    for (u64 j = 0; j < n; ++j) {
      const double t = double(j);
      re[j] = std::exp(-t / 40) * std::cos(0.3 * t + 0.4) +
              0.5 * std::exp(-t / 90) * std::cos(-1.1 * t);
      im[j] = std::exp(-t / 40) * std::sin(0.3 * t + 0.4) +
              0.5 * std::exp(-t / 90) * std::sin(-1.1 * t);
    }
    const Values fid_re = Row(*z.block, 1), fid_im = Row(*z.block, 2);
    StepRecord forward(EVP_FOURIER, 1, 0, 0), inverse(EVP_FOURIER, 2, 0, 0);
    ASSERT_EQ(quor::EvpFourier(z.block, &forward.r, nullptr), ZQ_OK);
    ASSERT_EQ(quor::EvpFourier(z.block, &inverse.r, nullptr), ZQ_OK);
    EXPECT_NE(inverse.r.flags & EVP_RESULT_READY, 0u);
    const Values x = Row(*z.block, 0);
    for (u64 j = 0; j < n; ++j) {
      EXPECT_NEAR(re[j], fid_re[j], 1e-12) << j;
      EXPECT_NEAR(im[j], fid_im[j], 1e-12) << j;
      EXPECT_NEAR(x[j], c.start + c.step * double(j), 1e-12 * (c.start + c.step * n)) << j;
    }
    EXPECT_NEAR(z.block->x_start, c.start, 1e-15);
    EXPECT_NEAR(z.block->x_end, c.start + c.step * double(n - 1), 1e-12 * c.step * n);
    EXPECT_STREQ(z.block->x_unit.Get(), "s");
    EXPECT_EQ(z.block->x_display_factor, 1.0);
    EXPECT_EQ(z.block->x_display_offset, 0.0);
    EXPECT_EQ(z.block->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_TIME_DOMAIN);
  }
}

TEST(Fourier, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    u64 n, mode;
    StatusCode status;
    const char* message;
  };
  const Case cases[] = {
      {"forward on 1000 points", 1000, 1, ZQ_ILLEGAL_ARGUMENT, "1000 points: needs to be 2^n"},
      {"inverse on 48 points", 48, 2, ZQ_ILLEGAL_ARGUMENT, "48 points: needs to be 2^n"},
      {"mode 3", 64, 3, ZQ_UNKNOWN_PROCEDURE_MODE, "Fourier Transform:\nUnknown EVP mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    Zone z(c.n, 3, 1e-4, {{"SW", "10000"}, {"SYF1", "20"}});
    const Values x = Row(*z.block, 0), re = Row(*z.block, 1), im = Row(*z.block, 2);
    for (const char* p0 : {"0", "1"}) {
      StepRecord r(EVP_FOURIER, c.mode, 0, 0, p0);
      EXPECT_EQ(quor::EvpFourier(z.block, &r.r, nullptr), c.status);
      EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
      EXPECT_EQ(r.Report(), "");
    }
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].kind, u32(ZQ_MESSAGE_ERROR));
    EXPECT_EQ(host.messages[0].text, c.message);
    EXPECT_EQ(Row(*z.block, 0), x);
    EXPECT_EQ(Row(*z.block, 1), re);
    EXPECT_EQ(Row(*z.block, 2), im);
    EXPECT_EQ(z.block->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_TIME_DOMAIN);
    EXPECT_EQ(z.block->LinkedResult(), nullptr);
    EXPECT_FALSE(z.block->x_unit.IsSet());
  }
}

}  // namespace evaluation_steps_signal_fourier_test
}  // namespace quor_test
