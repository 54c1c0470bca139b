/*
 * Computes the delays and signal values of synthetic relaxation zones, and prints or shortens the
 * text made from them. Real takes its delay from Delay unless a signal function is set, which then
 * replaces the formula.
 */
#include "data/formats/signal_zone.h"

#include <cstdio>

namespace quor_test {

std::string Exact(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

double SignalZone::Delay(unsigned k) const {
  // A single block would make the divisor nblk - 1 zero.
  if (nblk < 2) return bini_s;
  const double f = static_cast<double>(k) / (nblk - 1);
  return log_grid ? bini_s * std::pow(bend_s / bini_s, f) : bini_s + f * (bend_s - bini_s);
}

double SignalZone::Real(unsigned k, unsigned i) const {
  if (signal) return signal(k, i, false);
  const double m =
      saturation ? 1.0 - std::exp(-Delay(k) * r1) : 1.0 - 2.0 * std::exp(-Delay(k) * r1);
  return amplitude * m * std::exp(-Time(i) * r2);
}

std::string DropLastLines(const std::string& text, unsigned n) {
  size_t end = text.size();
  for (unsigned k = 0; k < n && end > 0; ++k) {
    // Steps over the last line's own end first, or rfind would find that one: "a\nb\n" with n = 1
    // gives "a\n".
    if (text[end - 1] == '\n') --end;
    const size_t previous = end ? text.rfind('\n', end - 1) : std::string::npos;
    end = previous == std::string::npos ? 0 : previous + 1;
  }
  return text.substr(0, end);
}

}  // namespace quor_test
