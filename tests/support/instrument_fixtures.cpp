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
  return unit.empty() ? name + " = " + value : name + " = " + unit + " = " + value;
}

std::string Value(double x, const StelarOptions& o) {
  if (!o.integers) return Exact(x);
  return Format("%.0f", std::round(x / o.vfac));
}

std::string Finish(std::string text, const StelarOptions& o) {
  if (!o.final_newline) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  return text;
}

}  // namespace

std::string Exact(double x) { return Format("%.17g", x); }

double SignalZone::Delay(unsigned k) const {
  if (nblk < 2) return bini_s;
  const double f = static_cast<double>(k) / (nblk - 1);
  return log_grid ? bini_s * std::pow(bend_s / bini_s, f) : bini_s + f * (bend_s - bini_s);
}

double SignalZone::Real(unsigned k, unsigned i) const {
  const double m = 1.0 - 2.0 * std::exp(-Delay(k) * r1);
  return amplitude * m * std::exp(-Time(i) * r2);
}

std::string StelarLayout1(const std::vector<SignalZone>& zones, const StelarOptions& o) {
  std::string s = Line("STELAR Data File", o);
  for (const SignalZone& z : zones) {
    s += Line(Item("ZONE", "", std::to_string(z.zone)), o);
    s += Line(Item("EXP", "", "IRPP/S"), o);
    s += Line(Item("EXPT", "", "0"), o);
    s += Line(Item("BRLX", "MHz", Exact(z.field_mhz)), o);
    s += Line(Item("NBLK", "", std::to_string(z.nblk)), o);
    s += Line(Item("BS", "", std::to_string(z.bs)), o);
    s += Line(Item("DW", "", Exact(z.dw_us)), o);
    s += Line(Item("XOFF", "", Exact(z.xoff_s)), o);
    s += Line(Item("BGRD", "", z.log_grid ? "LOG" : "LIN"), o);
    s += Line(Item("BINI", "", Exact(z.bini_s)), o);
    s += Line(Item("BEND", "", Exact(z.bend_s)), o);
    if (o.integers) s += Line(Item("VFAC", "", Exact(o.vfac)), o);
    for (const HeaderItem& h : z.extra) s += Line(Item(h.name, h.unit, h.value), o);
    s += Line("DATA", o);
    for (unsigned k = 0; k < z.nblk; ++k)
      for (unsigned i = 0; i < z.bs; ++i)
        s += Line(Value(z.Real(k, i), o) + "\t" + Value(z.Imag(k, i), o), o);
  }
  return Finish(s, o);
}

std::string StelarLayout2(const std::vector<SignalZone>& zones, const StelarOptions& o) {
  std::string s = Line("STELAR Data File", o);
  bool first = true;
  for (const SignalZone& z : zones) {
    if (first) s += Line(Item("VERSION", "", "2.0"), o);
    s += Line(Item("NMRD SEQUENCE NAME", "", "/seq/IRPP.seq"), o);
    s += Line(Item("BR", "", Exact(z.field_mhz)), o);
    s += Line(Item("BS", "", std::to_string(z.bs)), o);
    s += Line(Item("DW", "", Exact(z.dw_us)), o);
    // The delays in microseconds, as the instrument's TAU item lists them.
    s += Line(Item("TAU", "",
                   "[" + std::string(z.log_grid ? "LOG" : "LIN") + ":" + Exact(z.bini_s * 1e6) +
                       ":" + Exact(z.bend_s * 1e6) + ":" + std::to_string(z.nblk) + "]"),
              o);
    if (o.integers) s += Line(Item("VFAC", "", Exact(o.vfac)), o);
    for (const HeaderItem& h : z.extra) s += Line(Item(h.name, h.unit, h.value), o);
    s += Line("DATA", o);
    s += Line("REAL\tIMAG\tMAGN\tTIME", o);
    for (unsigned k = 0; k < z.nblk; ++k)
      for (unsigned i = 0; i < z.bs; ++i) {
        const double re = z.Real(k, i), im = z.Imag(k, i);
        s += Line(Value(re, o) + "\t" + Value(im, o) + "\t" + Value(std::hypot(re, im), o) + "\t" +
                      Exact(z.Time(i) * 1e6),
                  o);
      }
    first = false;
  }
  return Finish(s, o);
}

std::string WriteSpinTrack(const std::string& folder, const std::string& base, const SignalZone& z,
                           const std::vector<double>& delays_us) {
  const std::string header = folder + "/" + base + ".TD-Rel";
  {
    std::ofstream h(header, std::ios::binary);
    h << "Spin Track Data File\r\n";
    h << "// acquisition parameters\r\n";
    h << "NBLK = " << delays_us.size() << "\r\n";
    h << "BS = " << z.bs << "  // points per block\r\n";
    h << "DW = us = " << Exact(z.dw_us) << "\r\n";
    h << "BRLX = MHz = " << Exact(z.field_mhz) << "\r\n";
  }
  for (size_t k = 0; k < delays_us.size(); ++k) {
    const std::string name =
        folder + "/" + base +
        (k == 0 ? std::string(".cdat.dat") : ".cdat(" + std::to_string(k) + ").dat");
    std::ofstream d(name, std::ios::binary);
    d << "TAU = " << Exact(delays_us[k]) << "\r\n";
    const double m = 1.0 - 2.0 * std::exp(-delays_us[k] * 1e-6 * z.r1);
    for (unsigned i = 0; i < z.bs; ++i) {
      const double re = z.amplitude * m * std::exp(-z.Time(i) * z.r2);
      d << Exact(z.Time(i) * 1e6) << "\t" << Exact(re) << "\t" << Exact(z.imag_fraction * re)
        << "\r\n";
    }
  }
  return header;
}

}  // namespace quor_test
