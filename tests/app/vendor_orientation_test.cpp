// One line above the carrier recorded by a Bruker and by a Varian spectrometer, each in its own
// sign convention, loaded through the command entry (ZQ_CMD_LOAD_DATA) and taken to its spectrum by
// FOURIER (ZQ_CMD_RUN_SCRIPT): both put the line on the same point, the higher frequencies towards
// point 0 as the ppm axis reads. A spectrum stored in the Varian file loads the same way, and a
// Varian spectrum written by the Bruker writer (ZQ_CMD_EXPORT_DATA) comes back as the Bruker
// recording of that line.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "data/formats/bruker/bruker_files.h"
#include "data/formats/varian/varian_files.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/status.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_vendor_orientation_test {

using Complex = std::complex<double>;
using Spectrum = std::vector<Complex>;

const double kPi = std::acos(-1.0);
constexpr unsigned kPoints = 64;
// The line lies kBins frequency steps above the carrier (625 Hz at a spectral width of
// 5000 Hz), with amplitude kAmplitude and phase kPhase at the first point.
constexpr unsigned kBins = 8;
constexpr double kAmplitude = 1000;
constexpr double kPhase = 0.7;

// The signal as it is: e^{+2 pi i f t} above the carrier.
Complex Line(unsigned j) { return std::polar(kAmplitude, 2 * kPi * kBins * j / kPoints + kPhase); }

// With FOURIER's kernel e^{+2 pi i j k / n} / sqrt(n) and the zero frequency at n/2, the line
// becomes amplitude sqrt(n) e^{i phase} at point n/2 - kBins and 0 elsewhere.
constexpr unsigned kPeak = kPoints / 2 - kBins;
Complex ExpectedPeak() { return std::polar(kAmplitude * std::sqrt(double(kPoints)), kPhase); }

BrukerAcquisition BrukerLine() {
  BrukerAcquisition a;
  a.series = false;
  a.points = kPoints;
  a.dtypa = 2;  // doubles: the samples exactly
  a.keys["DTYPA"] = "2";
  a.signal = [](unsigned, unsigned j) { return Line(j); };
  return a;
}

// The Varian folder's files: "procpar" (a spectral width of 5000 Hz, as BrukerLine's) and
// "fid" of one block, its first trace given by recorded; status 3 flags a spectrum.
void WriteVarianFolder(const TempDir& dir, std::function<Complex(uint32_t)> recorded,
                       uint16_t status = 1) {
  VarianFid fid;
  fid.blocks = 1;
  fid.np = 2 * kPoints;
  fid.kind = VarianFid::kFloats;
  fid.block_status = {status};
  fid.recorded = [recorded](int32_t, uint32_t j) { return recorded(j); };
  dir.Write("fid", VarianFidBytes(fid));
  dir.Write("procpar", ProcparText(StandardProcpar(" 5000")));
}

class VendorOrientation : public testing::Test {
 protected:
  // Loads the file (ZQ_CMD_LOAD_DATA) in place of the data set before.
  void Load(u32 type, const std::string& path) {
    if (Root()) host.Send(ZQ_CMD_CLOSE_DATA);
    const std::u16string wide = Wide(path);
    ZqLoadRequest request{};
    request.sourceType = type;
    request.path = wide.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
    ASSERT_EQ(Root()->GetChildCount(), 1u);
    ASSERT_EQ(Block()->Points(), kPoints);
  }
  void Transform() {
    host.Send(ZQ_CMD_RUN_SCRIPT, "# Fourier, 1, 0, 0, , 0");
    ASSERT_EQ(host.app->status, ZQ_OK);
    ASSERT_TRUE(Block()->TestFlags(quor::DATA_FREQ_DOMAIN));
  }
  // The complex rows of the first block, divided by scale.
  Spectrum Values(double scale = 1) const {
    Spectrum values(kPoints);
    for (unsigned k = 0; k < kPoints; ++k)
      values[k] = Complex(Block()->GetRow(1)[k], Block()->GetRow(2)[k]) / scale;
    return values;
  }
  quor::cZqData* Root() const { return host.app->dataRoot; }
  quor::cZqData* Block() const { return Root()->GetChild(0)->GetChild(0); }

  RecordingAppHost host;
  TempDir bruker, varian;
};

// The line alone at kPeak, with the value there; tolerance relative to the peak (the Varian
// samples are floats).
void ExpectTheLine(const Spectrum& spectrum, double tolerance) {
  const double peak = std::abs(ExpectedPeak());
  for (unsigned k = 0; k < kPoints; ++k) {
    const Complex expected = k == kPeak ? ExpectedPeak() : 0.0;
    EXPECT_NEAR(spectrum[k].real(), expected.real(), tolerance * peak) << k;
    EXPECT_NEAR(spectrum[k].imag(), expected.imag(), tolerance * peak) << k;
  }
}

TEST_F(VendorOrientation, FourierPutsTheLineOfEitherVendorOnOnePoint) {
  Load(DATA_SOURCE_BRUKER, WriteBrukerFolder(bruker.path(), BrukerLine()));
  Transform();
  ExpectTheLine(Values(), 1e-12);

  WriteVarianFolder(varian, [](uint32_t j) { return VarianRecordedPoint(Line(j)); });
  Load(DATA_SOURCE_VARIAN, varian.File("fid"));
  Transform();
  ExpectTheLine(Values(), 1e-6);
}

TEST_F(VendorOrientation, AStoredVarianSpectrumReadsAsFourierWouldMakeIt) {
  Spectrum fid(kPoints);
  for (unsigned j = 0; j < kPoints; ++j) fid[j] = VarianRecordedPoint(Line(j));
  const Spectrum stored = VarianStoredSpectrum(fid);
  WriteVarianFolder(
      varian, [&stored](uint32_t k) { return stored[k]; }, 3);
  Load(DATA_SOURCE_VARIAN, varian.File("fid"));
  ASSERT_TRUE(Block()->TestFlags(quor::DATA_FREQ_DOMAIN));
  // The usual transform has no 1 / sqrt(n).
  ExpectTheLine(Values(std::sqrt(double(kPoints))), 1e-6);

  // Written as a Bruker FID (ZQ_CMD_EXPORT_DATA; the writer inverts the spectrum on a copy), the
  // line reads back as Bruker records it, sqrt(n) times as strong.
  const ZqParameterRequest items[] = {{0, "BYTORDA", 0, "0"}, {0, "DTYPA", 0, "2"}};
  for (const ZqParameterRequest& item : items) {
    host.Send(ZQ_CMD_SET_PARAMETER, &item);
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  TempDir target;
  target.Write("acqus", BrukerAcqus(BrukerLine()));
  const std::u16string folder = Wide(target.path());
  ZqExportRequest request{DATA_SOURCE_BRUKER, folder.c_str(), nullptr, 0, ZQ_EXPORT_WHOLE, 0};
  host.Send(ZQ_CMD_EXPORT_DATA, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_TRUE(Block()->TestFlags(quor::DATA_FREQ_DOMAIN));  // the zone itself stays a spectrum

  Load(DATA_SOURCE_BRUKER, target.File("fid"));
  const Spectrum written = Values(std::sqrt(double(kPoints)));
  for (unsigned j = 0; j < kPoints; ++j) {
    EXPECT_NEAR(written[j].real(), Line(j).real(), 1e-6 * kAmplitude) << j;
    EXPECT_NEAR(written[j].imag(), Line(j).imag(), 1e-6 * kAmplitude) << j;
  }
}

}  // namespace app_vendor_orientation_test
}  // namespace quor_test
