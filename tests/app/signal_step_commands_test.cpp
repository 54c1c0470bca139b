// The signal steps through the script command (ZQ_CMD_RUN_SCRIPT) on loaded Stelar files: a FID
// taken to its phased spectrum and back, the steps whose prepare pass runs on a reference block,
// and bad input that leaves the data set as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/printf.h"
#include "quor/signal_time_domain.h"
#include "quor/status.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_signal_step_commands_test {

using SignalSteps = ScriptCommandTest;
using Complex = std::complex<double>;

const double kPi = std::acos(-1.0);

// A zone of nblk blocks of bs points dw microseconds apart, starting at xoff seconds, whose
// points come from f(k, t).
SignalZone Zone(unsigned nblk, unsigned bs, double dw_us, double xoff_s,
                std::function<Complex(unsigned k, double t)> f) {
  SignalZone z;
  z.nblk = nblk;
  z.bs = bs;
  z.dw_us = dw_us;
  z.xoff_s = xoff_s;
  const double dw = dw_us * 1e-6;
  z.signal = [f, dw, xoff_s](unsigned k, unsigned i, bool imag) {
    const Complex v = f(k, xoff_s + dw * i);
    return imag ? v.imag() : v.real();
  };
  return z;
}

// The library's printf engine, as the steps write their report lines.
std::string Format(const char* format, double value) {
  char text[128];
  SprintfToBufferA(text, sizeof text, format, value);
  return text;
}

cZqData* Block(cZqData* root, u64 z, u64 k) { return root->GetChild(z)->GetChild(k); }

// ---- The road from a FID to its spectrum ----

// Two damped lines, 1000 Hz and -2000 Hz (0.6 as strong), received with a phase of -90 degrees;
// block k is k + 1 times as strong. "SW" 10000 Hz (the dwell time 100 us), "SYF1" 20 MHz.
const double kF1 = 1000, kF2 = -2000, kDamping = 60;
SignalZone FidZone(unsigned bs, double xoff_s) {
  SignalZone z = Zone(3, bs, 100, xoff_s, [](unsigned k, double t) {
    const Complex i(0, 1);
    const Complex lines = std::exp((2 * kPi * kF1 * i - kDamping) * t) +
                          0.6 * std::exp((2 * kPi * kF2 * i - kDamping) * t);
    return 1000.0 * (k + 1) * lines * std::exp(-0.5 * kPi * i);
  });
  z.extra = {{"SW", "", "10000"}, {"SYF1", "", "20"}};
  return z;
}

TEST_F(SignalSteps, FidToPhasedSpectrumWithItsPpmAxis) {
  Load({FidZone(300, 0.0)});
  Run("# Window, 1, 0, 0, , 0, 255\n"
      "# ZeroFill, 1, 0, 0, , 1\n"
      "# Apodize, 1, 0, 0, , 0, -1, 5\n"
      "# Phasor, 2, 0, 0, , -90, 0, 0\n"
      "# Fourier, 1, 0, 0, , 0\n"
      "# Phasing, 1, 0, 0\n"
      "# Baseline, 1, 0, 0");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(reports.size(), 7u);
  for (const std::string& report : reports) EXPECT_EQ(report.find("Error"), std::string::npos);
  // With the kernel e^{+2 pi i j k / n} and the zero frequency at point n/2, a line of f Hz
  // sampled at SW stands at point n/2 - f n / SW: 204.8 and 358.4 for n = 512.
  const double places[] = {256 - kF1 * 512 / 10000, 256 - kF2 * 512 / 10000};
  for (u64 k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const cZqData* block = Block(Root(), 0, k);
    ASSERT_EQ(block->Points(), 512u);
    EXPECT_EQ(block->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_FREQ_DOMAIN);
    EXPECT_STREQ(block->x_unit.Get(), "ppm");
    // Point 0 reads SW / SYF1 = 500 ppm, the last point 0 ppm.
    const auto reads = [block](double x) {
      return (x - block->x_display_offset) * block->x_display_factor;
    };
    EXPECT_NEAR(reads(0), 500.0, 1e-9);
    EXPECT_NEAR(reads(511), 0.0, 1e-9);
    const real* re = block->GetRow(1);
    for (double place : places) {
      // The largest absorption within 20 points of the line's place, and a peak standing clear
      // of the rest of the spectrum.
      const u64 centre = static_cast<u64>(std::lround(place));
      u64 top = centre - 20;
      for (u64 j = centre - 20; j <= centre + 20; ++j)
        if (re[j] > re[top]) top = j;
      EXPECT_LE(std::fabs(double(top) - place), 1.0) << place;
      EXPECT_GT(re[top], 0.0);
      EXPECT_GT(re[top], 20 * std::fabs(re[(centre + 128) % 512]));
    }
  }
}

TEST_F(SignalSteps, FourierThereAndBackRestoresTheFidAndItsTimeAxis) {
  Load({FidZone(256, 3e-5)});
  const cZqData before(*Root());
  Run("# Fourier, 1, 0, 0, , 0\n# Fourier, 2, 0, 0");
  ASSERT_EQ(host.app->status, ZQ_OK);
  for (u64 k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const cZqData* block = Block(Root(), 0, k);
    const cZqData* fid = Block(const_cast<cZqData*>(&before), 0, k);
    ASSERT_EQ(block->Points(), 256u);
    EXPECT_EQ(block->TestFlags(quor::DATA_TIME_DOMAIN | quor::DATA_FREQ_DOMAIN),
              quor::DATA_TIME_DOMAIN);
    EXPECT_STREQ(block->x_unit.Get(), "s");
    for (u64 i = 0; i < 256; ++i) {
      // The axis starts at "XOFF" and steps by 1 / SW seconds.
      ASSERT_NEAR(block->GetRow(0)[i], 3e-5 + 1e-4 * double(i), 1e-15) << i;
      ASSERT_NEAR(block->GetRow(1)[i], fid->GetRow(1)[i], 1e-12 * 4800) << i;
      ASSERT_NEAR(block->GetRow(2)[i], fid->GetRow(2)[i], 1e-12 * 4800) << i;
    }
    EXPECT_NEAR(block->x_start, 3e-5, 1e-15);
    EXPECT_NEAR(block->x_end, 3e-5 + 255e-4, 1e-15);
  }
}

TEST_F(SignalSteps, DerivativeOfACubicOnInstrumentBlocks) {
  // The blocks' x values are explicit (grid type 0) in equal steps of the dwell time; the
  // derivative is taken in units of the point index j: for y = 2 + 0.5 j - 0.03 j^2 + 0.0004 j^3
  // it is 0.5 - 0.06 j + 0.0012 j^2.
  Load({Zone(2, 48, 20, 1e-5, [](unsigned k, double t) {
    const double j = (t - 1e-5) / 20e-6;
    const double y = 2 + 0.5 * j - 0.03 * j * j + 0.0004 * j * j * j;
    return Complex(y, -double(k + 1) * y);
  })});
  ASSERT_EQ(Block(Root(), 0, 0)->x_grid_type, 0u);
  Run("# Derivative, 1, 0, 0");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(reports, (std::vector<std::string>{"#DERIVATIVE: completed\n\n"}));
  for (u64 k = 0; k < 2; ++k)
    for (u64 i = 0; i < 48; ++i) {
      const double j = double(i), slope = 0.5 - 0.06 * j + 0.0012 * j * j;
      ASSERT_NEAR(Block(Root(), 0, k)->GetRow(1)[i], slope, 1e-9) << k << " " << i;
      ASSERT_NEAR(Block(Root(), 0, k)->GetRow(2)[i], -double(k + 1) * slope, 1e-9) << k << " " << i;
    }
}

// ---- A reference block's findings for every block ----

// Blocks of amplitudes 200, -700 and 350, each decaying with 3 ms, the imaginary channel 0.3 of
// the real one.
const double kAmplitudes[] = {200, -700, 350};

TEST_F(SignalSteps, NormalizeByTheStrongestBlockOrEachByItsOwn) {
  struct Case {
    const char* flags;
    double factor[3];      // the scale of each block
    double first_inverse;  // the report's factor: 1 / the first block's scale
  };
  const Case cases[] = {
      // The strongest block (largest power) is the second: every block is scaled by 100 / 700.
      {"9", {1 / 7.0, 1 / 7.0, 1 / 7.0}, 7.0},
      {"1", {0.5, 1 / 7.0, 2 / 7.0}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Load({Zone(3, 32, 50, 0.0, [](unsigned k, double t) {
      return kAmplitudes[k] * std::exp(-t / 3e-3) * Complex(1, 0.3);
    })});
    const cZqData before(*Root());
    Run(("# Normalize, 1, " + std::string(c.flags) + ", 1, , 100").c_str());
    ASSERT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(reports,
              (std::vector<std::string>{"#NORMALIZE: completed\n" +
                                        Format(" Scale factor: %g\n", c.first_inverse) + "\n"}));
    for (u64 k = 0; k < 3; ++k) {
      const cZqData* block = Block(Root(), 0, k);
      const cZqData* old = Block(const_cast<cZqData*>(&before), 0, k);
      for (u64 i = 0; i < 32; ++i) {
        ASSERT_NEAR(block->GetRow(1)[i], old->GetRow(1)[i] * c.factor[k], 1e-12) << k;
        ASSERT_NEAR(block->GetRow(2)[i], old->GetRow(2)[i] * c.factor[k], 1e-12) << k;
      }
    }
  }
}

TEST_F(SignalSteps, RaviveruWindowOfTheFirstBlocksDecayOrOfEachBlocksOwn) {
  // Decays of 1, 2.5 and 0.6 ms over 6.3 ms: the window is cos^2(pi t / 2T) up to T = 2 d and 0
  // after, d the mean decay of the block whose prepare pass ran.
  const double taus[] = {1e-3, 2.5e-3, 0.6e-3};
  for (const char* flags : {"3", "1"}) {
    SCOPED_TRACE(flags);
    Load({Zone(3, 64, 100, 0.0, [taus](unsigned k, double t) {
      return 500.0 * std::exp(-t / taus[k]) * Complex(1, -0.5);
    })});
    const cZqData before(*Root());
    Run(("# Apodize, 2, " + std::string(flags) + ", 1, , 0, -1, 2").c_str());
    ASSERT_EQ(host.app->status, ZQ_OK);
    for (u64 k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const cZqData* old = Block(const_cast<cZqData*>(&before), 0, flags[0] == '3' ? 0 : k);
      const double d = SArrMeanDecayInPhysicalUnits(64, old->GetRow(1), 0.0, 63e-4, nullptr);
      ASSERT_TRUE(d > 0 && 2 * d < 63e-4);
      const cZqData* block = Block(Root(), 0, k);
      const cZqData* fid = Block(const_cast<cZqData*>(&before), 0, k);
      for (u64 i = 0; i < 64; ++i) {
        const double t = 1e-4 * double(i);
        const double w = t <= 2 * d ? std::pow(std::cos(kPi * t / (4 * d)), 2) : 0.0;
        ASSERT_NEAR(block->GetRow(1)[i], fid->GetRow(1)[i] * w, 1e-12) << i;
        ASSERT_NEAR(block->GetRow(2)[i], fid->GetRow(2)[i] * w, 1e-12) << i;
      }
    }
  }
}

TEST_F(SignalSteps, PhasorOfEachBlockInOneTable) {
  // Receiver phases and frequency offsets of the three blocks.
  const double phases[] = {0.3, -0.8, 1.1}, offsets[] = {50, -120, 200};
  Load({Zone(3, 64, 100, 0.0, [&](unsigned k, double t) {
    return 800.0 * std::exp(-t / 4e-3) * std::exp(Complex(0, phases[k] + 2 * kPi * offsets[k] * t));
  })});
  Run("# Phasor, 1, 1, 1, , 0, -1, 2");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(reports.size(), 1u);
  const std::string head =
      "#PHASOR: completed\n Mode: Auto\n Phase fitted from point 0 to 63\n Coefficients: 2\n"
      " Block\tReceiver [\xB0]\tOffset [Hz]\tDrift [Hz/s]\n";
  ASSERT_EQ(reports[0].substr(0, head.size()), head);
  std::string rows = reports[0].substr(head.size());
  for (unsigned k = 0; k < 3; ++k) {
    unsigned long long index;
    double degrees, hz;
    ASSERT_EQ(std::sscanf(rows.c_str(), " %llu\t%lf \t%lf", &index, &degrees, &hz), 3) << rows;
    EXPECT_EQ(index, k);
    EXPECT_NEAR(degrees, phases[k] * 180 / kPi, 1e-5);
    EXPECT_NEAR(hz, offsets[k], 1e-5);
    rows = rows.substr(rows.find('\n') + 1);
  }
  EXPECT_EQ(rows, "\n");
  // Every block is left with its magnitude alone in the real channel.
  for (u64 k = 0; k < 3; ++k)
    for (u64 i = 0; i < 64; ++i) {
      const double t = 1e-4 * double(i);
      ASSERT_NEAR(Block(Root(), 0, k)->GetRow(1)[i], 800.0 * std::exp(-t / 4e-3), 1e-9);
      ASSERT_NEAR(Block(Root(), 0, k)->GetRow(2)[i], 0.0, 1e-9);
    }
}

// ---- Bad input ----

TEST_F(SignalSteps, BadInputLeavesTheDataSetAsItWas) {
  struct Case {
    const char* what;
    unsigned bs;
    const char* gdly;  // a "GDLY" item, or none
    const char* script;
    StatusCode status;
    const char* message;  // the error box, or none
    const char* report;   // the failing step's report
  };
  const Case cases[] = {
      {"Fourier on 1000 points", 1000, nullptr, "# Fourier, 1, 0, 0", ZQ_ILLEGAL_ARGUMENT,
       "1000 points: needs to be 2^n", "#FOURIER\n Error: Illegal argument\n Stop evaluation\n\n"},
      {"Fourier mode 3", 64, nullptr, "# Fourier, 3, 0, 0", ZQ_UNKNOWN_PROCEDURE_MODE,
       "Fourier Transform:\nUnknown EVP mode",
       "#FOURIER\n Error: Unknown evaluation procedure mode\n Stop evaluation\n\n"},
      {"Derivative of a curve on a logarithmic grid", 16, nullptr,
       "# QArray, 1, 0, 1, , 0, 15\n# Derivative, 1, 0, 1", ZQ_IMPOSSIBLE_TASK,
       "X-axis grid is not linear.", "#DERIVATIVE\n Error: Impossible task\n Stop evaluation\n\n"},
      {"Baseline 2", 64, nullptr, "# Baseline, 2, 0, 0", ZQ_NOT_IMPLEMENTED,
       "PcBc correction is temporarily disabled",
       "#BASELINE\n Error: Not yet implemented\n Stop evaluation\n Mode: PcBc\n\n"},
      {"Baseline 3", 64, nullptr, "# Baseline, 3, 0, 0", ZQ_UNKNOWN_PROCEDURE_MODE,
       "Baseline correction:\nUnknown EVP mode",
       "#BASELINE\n Error: Unknown evaluation procedure mode\n Stop evaluation\n\n"},
      {"GroupDelay without GDLY", 64, nullptr, "# GroupDelay, 1, 0, 0", ZQ_MISSING_PARAMETERS,
       nullptr, "#GROUPDELAY\n Error: Missing parameters\n Stop evaluation\n\n"},
      {"GroupDelay of a filter the table did not know", 64, "-1", "# GroupDelay, 1, 0, 0",
       ZQ_MISSING_PARAMETERS, nullptr,
       "#GROUPDELAY\n Error: Missing parameters\n Stop evaluation\n\n"},
      {"ZeroFill mode 2", 64, nullptr, "# ZeroFill, 2, 0, 0, , 1", ZQ_UNKNOWN_PROCEDURE_MODE,
       nullptr,
       "#ZEROFILL\n Error: Unknown evaluation procedure mode\n Stop evaluation\n New size: 64\n\n"},
      {"ZeroFill of one point", 1, nullptr, "# ZeroFill, 1, 0, 0, , 1", ZQ_ILLEGAL_ARGUMENT,
       nullptr, "#ZEROFILL\n Error: Illegal argument\n Stop evaluation\n New size: 1\n\n"},
      {"Apodize 1 without parameters", 64, nullptr, "# Apodize, 1, 0, 0", ZQ_WRONG_INPUT_FORMAT,
       nullptr, "#APODIZE\n Error: Wrong input format\n Stop evaluation\n Mode: Exponential\n\n"},
      {"Normalize without a target", 64, nullptr, "# Normalize, 1, 0, 0", ZQ_WRONG_INPUT_FORMAT,
       nullptr, "#NORMALIZE\n Error: Wrong input format\n Stop evaluation\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignalZone zone = FidZone(c.bs, 0.0);
    if (c.gdly) zone.extra.push_back({"GDLY", "", c.gdly});
    Load({zone});
    RecordingHost hooks;
    const cZqData before(*Root());
    Run(c.script);
    EXPECT_EQ(host.app->status, c.status);
    ASSERT_FALSE(host.Codes().empty());
    EXPECT_EQ(host.Codes().back(), static_cast<u32>(ZQ_NOTE_COMMAND_FAILED));
    if (c.message) {
      ASSERT_EQ(hooks.messages.size(), 1u);
      EXPECT_EQ(hooks.messages[0].kind, u32(ZQ_MESSAGE_ERROR));
      EXPECT_EQ(hooks.messages[0].text, c.message);
    } else {
      EXPECT_TRUE(hooks.messages.empty());
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.report);
    ExpectSameContent(*Root(), before);
    EXPECT_EQ(ChainLength(Root()), 0u);
  }
}

}  // namespace app_signal_step_commands_test
}  // namespace quor_test
