/*
 * Computes inversion-recovery signals from closed formulas and writes them as instrument text. The
 * two Stelar writers build one string: standard header items pass through a helper that applies
 * the zone's omissions and overrides, data lines come from the zone's signal functions, and the
 * end is trimmed on request. The Spin Track writer puts its header and data straight into files
 * and takes its delays from a list instead of the zone's grid. Tests can call the same signal
 * functions to get the expected values.
 */
#include "support/instrument_fixtures.h"

#include <cstdio>
#include <fstream>

namespace quor_test {

namespace {

std::string Format(const char* fmt, double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, x);
  return buf;
}

std::string Line(const std::string& text, const StelarOptions& o) {
  return text + (o.crlf ? "\r\n" : "\n");
}

std::string Item(const std::string& name, const std::string& unit, const std::string& value) {
  if (unit.empty() && value.empty()) return name;  // a line without separator
  return unit.empty() ? name + " = " + value : name + " = " + unit + " = " + value;
}

std::string Value(double x, const StelarOptions& o) {
  if (!o.integers) return Exact(x);
  // Dividing by vfac gives the stored count: 0.5 with vfac 1e-3 is written as 500. The fixed
  // format keeps large counts free of an exponent.
  return Format("%.0f", std::round(x / o.vfac));
}

bool Omitted(const SignalZone& z, const std::string& name) {
  for (const std::string& o : z.omit)
    if (o == name) return true;
  return false;
}

// A standard item of the zone, unless omitted; its value text as given or overridden.
std::string Standard(const SignalZone& z, const std::string& name, const std::string& unit,
                     const std::string& value, const StelarOptions& o) {
  if (Omitted(z, name)) return "";
  // An override changes the header text alone. The data loops still run on z.nblk and z.bs, so a
  // header can claim a count that the data lines do not hold.
  const auto given = z.values.find(name);
  return Line(Item(name, unit, given == z.values.end() ? value : given->second), o);
}

std::string Finish(std::string text, const StelarOptions& o) {
  // Strips the whole run of trailing CR and LF characters, so the last data line ends at its last
  // digit.
  if (!o.final_newline) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  return text;
}

}  // namespace

std::string Exact(double x) { return Format("%.17g", x); }

double SignalZone::Delay(unsigned k) const {
  // A single block has no grid, and nblk - 1 would be 0 as the divisor below.
  if (nblk < 2) return bini_s;
  const double f = static_cast<double>(k) / (nblk - 1);
  // With 4 blocks from 1 ms to 1 s, block 1 has f = 1/3: 10 ms on the logarithmic grid, 334 ms on
  // the linear one. The logarithmic form needs a first delay other than zero.
  return log_grid ? bini_s * std::pow(bend_s / bini_s, f) : bini_s + f * (bend_s - bini_s);
}

double SignalZone::Real(unsigned k, unsigned i) const {
  // The factor runs from -1 at zero delay towards +1 and crosses zero at ln 2 / r1, about 0.139 s
  // for r1 = 5, so early blocks are negative.
  const double m = 1.0 - 2.0 * std::exp(-Delay(k) * r1);
  return amplitude * m * std::exp(-Time(i) * r2);
}

std::string StelarLayout1(const std::vector<SignalZone>& zones, const StelarOptions& o) {
  std::string s = Line("STELAR Data File", o);
  for (const SignalZone& z : zones) {
    s += Line(Item("ZONE", "", std::to_string(z.zone)), o);
    s += Standard(z, "EXP", "", "IRPP/S", o);
    s += Standard(z, "EXPT", "", std::to_string(z.expt), o);
    s += Standard(z, "BRLX", "MHz", Exact(z.field_mhz), o);
    s += Standard(z, "NBLK", "", std::to_string(z.nblk), o);
    s += Standard(z, "BS", "", std::to_string(z.bs), o);
    s += Standard(z, "DW", "", Exact(z.dw_us), o);
    s += Standard(z, "XOFF", "", Exact(z.xoff_s), o);
    s += Standard(z, "BGRD", "", z.log_grid ? "LOG" : "LIN", o);
    s += Standard(z, "BINI", "", Exact(z.bini_s), o);
    s += Standard(z, "BEND", "", Exact(z.bend_s), o);
    if (o.integers) s += Line(Item("VFAC", "", Exact(o.vfac)), o);
    for (const HeaderItem& h : z.extra) s += Line(Item(h.name, h.unit, h.value), o);
    s += Line("DATA", o);
    for (unsigned k = 0; k < z.nblk; ++k)
      for (unsigned i = 0; i < z.bs; ++i) {
        // Rounding removes floating-point residue from the tick count: with the default offset and
        // dwell the points read 100, 120, 140 and so on.
        const std::string time = z.expt ? Exact(std::round(z.Time(i) * 1e7)) + "\t" : "";
        s += Line(time + Value(z.Real(k, i), o) + "\t" + Value(z.Imag(k, i), o), o);
      }
  }
  return Finish(s, o);
}

std::string StelarLayout2(const std::vector<SignalZone>& zones, const StelarOptions& o) {
  std::string s = Line("STELAR Data File", o);
  bool first = true;
  for (const SignalZone& z : zones) {
    // Written for the first zone only; later zones are told apart by the sequence name line that
    // follows.
    if (first) s += Line(Item("VERSION", "", "2.0"), o);
    s += Line(Item("NMRD SEQUENCE NAME", "", "/seq/IRPP.seq"), o);
    s += Standard(z, "BR", "", Exact(z.field_mhz), o);
    s += Standard(z, "BS", "", std::to_string(z.bs), o);
    s += Standard(z, "DW", "", Exact(z.dw_us), o);
    // The delays in microseconds, as the instrument's TAU item lists them.
    s += Standard(z, "TAU", "",
                  "[" + std::string(z.log_grid ? "LOG" : "LIN") + ":" + Exact(z.bini_s * 1e6) +
                      ":" + Exact(z.bend_s * 1e6) + ":" + std::to_string(z.nblk) + "]",
                  o);
    if (o.integers) s += Line(Item("VFAC", "", Exact(o.vfac)), o);
    for (const HeaderItem& h : z.extra) s += Line(Item(h.name, h.unit, h.value), o);
    s += Line("DATA", o);
    s += Line("REAL\tIMAG\tMAGN\tTIME", o);
    for (unsigned k = 0; k < z.nblk; ++k)
      for (unsigned i = 0; i < z.bs; ++i) {
        // The magnitude is taken from the unrounded channels and scaled on its own, so with
        // integers it can differ slightly from the one computed from the two stored numbers.
        const double re = z.Real(k, i), im = z.Imag(k, i);
        s += Line(Value(re, o) + "\t" + Value(im, o) + "\t" + Value(std::hypot(re, im), o) + "\t" +
                      Exact(z.Time(i) * 1e6),
                  o);
      }
    first = false;
  }
  return Finish(s, o);
}

std::string SpinTrackDataFile(const std::string& folder, const std::string& base, unsigned k) {
  return folder + "/" + base +
         (k == 0 ? std::string(".cdat.dat") : ".cdat(" + std::to_string(k) + ").dat");
}

double SpinTrackReal(const SignalZone& z, double tau_s, unsigned i) {
  // The same curve as SignalZone::Real, but the delay is passed in, so it need not lie on the
  // zone's grid.
  const double m = 1.0 - 2.0 * std::exp(-tau_s * z.r1);
  return z.amplitude * m * std::exp(-z.Time(i) * z.r2);
}

std::string WriteSpinTrack(const std::string& folder, const std::string& base, const SignalZone& z,
                           const std::vector<double>& delays_us, const SpinTrackOptions& options) {
  const std::string header = folder + "/" + base + ".TD-Rel";
  {
    std::ofstream h(header, std::ios::binary);
    h << "Spin Track Data File\r\n";
    h << "// acquisition parameters\r\n";
    // The block count is the length of the delay list. The zone's nblk, grid, omissions, overrides
    // and extra items play no part in this format.
    h << "NBLK = " << delays_us.size() << "\r\n";
    h << "BS = " << z.bs << "  // points per block\r\n";
    h << "DW = us = " << Exact(z.dw_us) << "\r\n";
    h << "BRLX = MHz = " << Exact(z.field_mhz) << "\r\n";
    for (const std::string& line : options.header_lines) h << line << "\r\n";
  }
  for (size_t k = 0; k < delays_us.size(); ++k) {
    std::ofstream d(SpinTrackDataFile(folder, base, static_cast<unsigned>(k)), std::ios::binary);
    d << "TAU = " << Exact(delays_us[k]) << "\r\n";
    for (unsigned i = 0; i < z.bs; ++i) {
      // The delay goes into the file in microseconds, but the rates are per second, hence the
      // factor.
      const double re = SpinTrackReal(z, delays_us[k] * 1e-6, i);
      d << Exact(z.Time(i) * 1e6) << "\t" << Exact(re) << "\t" << Exact(z.imag_fraction * re)
        << "\r\n";
    }
  }
  return header;
}

std::string DropLastLines(const std::string& text, unsigned n) {
  size_t end = text.size();
  for (unsigned k = 0; k < n && end > 0; ++k) {
    // Steps over the line's own feed first, so that the search finds the feed before it: "a\nb\n"
    // goes from end 4 to 3, finds the feed at 1 and keeps "a\n".
    if (text[end - 1] == '\n') --end;
    // At end 0 the expression end - 1 would wrap round, so the search is skipped. No earlier feed
    // means this was the first line, and the result becomes empty.
    const size_t previous = end ? text.rfind('\n', end - 1) : std::string::npos;
    end = previous == std::string::npos ? 0 : previous + 1;
  }
  return text.substr(0, end);
}

}  // namespace quor_test
