// Synthetic instrument files written from the formats' descriptions, for the readers' tests:
// Stelar data files (both layouts) and Spin Track acquisitions, holding relaxation signals with
// known rates so that readers and later evaluations can be checked against closed forms.
#ifndef QUOR_TEST_INSTRUMENT_FIXTURES_H
#define QUOR_TEST_INSTRUMENT_FIXTURES_H

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace quor_test {

struct HeaderItem {
  // An empty unit is written as NAME = value; with an empty value too, the name alone.
  std::string name, unit, value;
};

// One zone of a relaxometry experiment: nblk blocks (one per evolution delay) of bs points.
// Block k at delay tau_k holds the signal m(tau_k) * exp(-t * r2) sampled at
// t = xoff + i * dw, with m(tau) = 1 - 2 exp(-tau * r1) (inversion recovery) scaled by
// amplitude; the imaginary channel holds imag_fraction of the real one.
struct SignalZone {
  unsigned zone = 1;
  double field_mhz = 10.0;  // BRLX
  unsigned nblk = 4;
  unsigned bs = 16;
  double dw_us = 2.0;    // DW, microseconds
  double xoff_s = 1e-5;  // XOFF, seconds
  bool log_grid = true;  // BGRD LOG (else LIN)
  double bini_s = 1e-3;  // first delay, seconds
  double bend_s = 1.0;   // last delay, seconds
  double r1 = 5.0;       // 1/s
  double r2 = 2000.0;    // 1/s
  double amplitude = 1000.0;
  double imag_fraction = 0.1;
  // Experiment type code (layout 1 "EXPT"): when not 0 every data line starts with the time
  // in units of 1e-7 s.
  unsigned expt = 0;
  std::vector<HeaderItem> extra;  // further header lines, written after the standard ones
  // Standard items written with another value text (an expression, an absurd count ...).
  std::map<std::string, std::string> values;
  std::vector<std::string> omit;  // standard items left out

  double Delay(unsigned k) const;  // tau_k in seconds
  double Time(unsigned i) const { return xoff_s + i * dw_us * 1e-6; }
  double Real(unsigned k, unsigned i) const;  // the exact signal
  double Imag(unsigned k, unsigned i) const { return imag_fraction * Real(k, i); }
};

struct StelarOptions {
  bool final_newline = true;
  bool crlf = true;
  bool integers = false;  // data as integers with a VFAC item (as an instrument writes them)
  double vfac = 1e-3;     // with integers: stored value = round(signal / vfac)
};

// Layout 1: every zone starts with "ZONE = n".
std::string StelarLayout1(const std::vector<SignalZone>& zones, const StelarOptions& options = {});
// Layout 2: "VERSION" first, later zones introduced by "NMRD SEQUENCE NAME", a column title
// line after DATA, data lines "re im magnitude time_us", the delays given by a TAU item.
std::string StelarLayout2(const std::vector<SignalZone>& zones, const StelarOptions& options = {});

struct SpinTrackOptions {
  std::vector<std::string> header_lines;  // further header lines, written as given
};

// Writes a Spin Track header "<base>.TD-Rel" and its data files "<base>.cdat.dat",
// "<base>.cdat(1).dat", ... into folder; answers the header's path. Block k's data file holds
// the delay delays_us[k] on its first line and bs lines "t_us re im".
std::string WriteSpinTrack(const std::string& folder, const std::string& base,
                           const SignalZone& zone, const std::vector<double>& delays_us,
                           const SpinTrackOptions& options = {});
// Path of block k's data file beside the header "<folder>/<base>.TD-Rel".
std::string SpinTrackDataFile(const std::string& folder, const std::string& base, unsigned k);
// The signal of a Spin Track block at the delay tau (seconds), point i.
double SpinTrackReal(const SignalZone& zone, double tau_s, unsigned i);

// text without its last n lines (a line ends at a line feed; a last line without one counts).
std::string DropLastLines(const std::string& text, unsigned n);

// Text of a real with enough digits to read back exactly.
std::string Exact(double x);

}  // namespace quor_test

#endif
