// The setup text's template and defaults, written from the key table's description, and the
// text of a template filled with values.
#ifndef QUOR_TESTS_GUI_SETUP_TEXTS_H
#define QUOR_TESTS_GUI_SETUP_TEXTS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor_test {

// The 92 key-and-format lines, in their order.
inline const char kTemplate[] =
    "TdCutFrom %i\r\nTdCutTo %i\r\nTdReductMode %u\r\nTdReductFrom %i\r\nTdReductFac %u\r\n"
    "ZeroFillPar %u\r\nTdNormScale %lg\r\nDoApoVesk %u\r\nApoVeskPar %lg\r\nDoApoExp %u\r\n"
    "ApoExpPar %lg\r\nDoApoGauss %u\r\nApoGaussPar %lg\r\nDoApoSinc %u\r\nApoSincPar %lg\r\n"
    "TdDenoisMode %u\r\nTdDenoisOrd %u\r\nTdDenoisNp %u\r\nPhasorMode %u\r\nPhasorRef %u\r\n"
    "PhasorFrom %i\r\nPhasorTo %i\r\nPhasorNc %u\r\nTdPhReceiver %lg\r\nTdPhOffset %lg\r\n"
    "TdPhDrift %lg\r\nDoRegPhase %u\r\nTdFitModel %u\r\nTdFitComplex %u\r\nTdFitFrom %i\r\n"
    "TdFitTo %i\r\nRelaxTarget %u\r\nRelaxMode %u\r\nRelaxFrom %i\r\nRelaxTo %i\r\n"
    "RlxCutFrom %i\r\nRlxCutTo %i\r\nRlxReductMode %u\r\nRlxReductFrom %i\r\nRlxReductFac %u\r\n"
    "RlxNormScale %lg\r\nRlxDenoisMode %u\r\nRlxDenoisOrd %u\r\nRlxDenoisNp %u\r\n"
    "RlxFitModel %u\r\nRlxFitFrom %i\r\nRlxFitTo %i\r\nIltMode %u\r\nIltFrom %i\r\nIltTo %i\r\n"
    "IltNcomp %i\r\nIltTmin %lg\r\nIltTmax %lg\r\nIltPar1 %lg\r\nIltPar2 %lg\r\nIltPar3 %lg\r\n"
    "IltPar4 %lg\r\nFfcDoAuto %u\r\nFfcFitRType %u\r\nFfcFitFrom %i\r\nFfcFitTo %i\r\n"
    "FfcDoFitOffset %u\r\nFfcOffset %lg\r\nFfcDoBPP %u\r\nFfcBPPN %u\r\nFfcDoTransl %u\r\n"
    "FfcTranslN %u\r\nFfcDoLorentz %u\r\nFfcLorentzN %u\r\nFfcDoStrLorentz %u\r\n"
    "FfcStrLorentzN %u\r\nFfcDoSolomon %u\r\nFfcSolomonN %u\r\nFfcDoCole %u\r\nFfcColeN %u\r\n"
    "FfcDoAquaions %u\r\nFfcAquaionsN %u\r\nDoTdRemove1stPoint %u\r\nDoTdCut %u\r\n"
    "DoTdReduction %u\r\nDoTdResize %u\r\nDoTdNormalize %u\r\nDoTdDenoising %u\r\n"
    "DoTdPhasing %u\r\nDoTdFit %u\r\nDoBuildRelax %u\r\nDoRlxCut %u\r\nDoRlxReduction %u\r\n"
    "DoRlxNormalize %u\r\nDoRlxDenoising %u\r\nDoRlxFit %u\r\nDoIlt %u\r\n";

// The defaults of the 92 settings, in the same order.
inline const std::vector<std::string> kDefaults = {
    "0", "-1", "0",  "0",  "2",  "0", "1",    "0",  "4",   "0",      "1",   "0",    "1",    "0",
    "1", "0",  "3",  "17", "0",  "3", "0",    "20", "2",   "0",      "0",   "0",    "0",    "1",
    "0", "0",  "-1", "0",  "0",  "0", "-1",   "0",  "-1",  "0",      "0",   "2",    "1",    "0",
    "3", "17", "0",  "0",  "-1", "1", "0",    "-1", "128", "0.0001", "100", "0.01", "0.25", "50000",
    "0", "1",  "0",  "0",  "-1", "1", "0.25", "1",  "1",   "0",      "0",   "0",    "0",    "0",
    "0", "0",  "0",  "0",  "0",  "0", "0",    "0",  "0",   "0",      "0",   "0",    "0",    "0",
    "0", "1",  "0",  "0",  "0",  "0", "0",    "0",
};

// The template with its formats replaced, in order, by values.
inline std::string Fill(const std::vector<std::string>& values) {
  std::string text;
  // Index of the next unused value, so the nth format takes the nth string. After the loop it
  // equals the number of formats met.
  size_t v = 0;
  // The loop header has no increment because the step differs: one byte for plain text, two or
  // three for a format. Each branch must move p forward, or the loop would not end.
  for (const char* p = kTemplate; *p;) {
    // Each '%' counts as the start of a format, so a literal "%%" added to the template would use
    // up a value.
    if (*p == '%') {
      // The string goes in as it is, unchecked against the format's type, and a '%' inside it is
      // not scanned again. With too few values, at() throws std::out_of_range instead of reading
      // past the end.
      text += values.at(v++);
      // The template has only %i, %u and %lg. With kDefaults, "TdNormScale %lg" takes values[6],
      // "1", and p skips three bytes to the CR; "TdCutTo %i" takes "-1" and skips two.
      p += p[1] == 'l' ? 3 : 2;
    } else {
      text += *p++;
    }
  }
  // Catches surplus values, which the loop would silently ignore. The failure is not fatal, so the
  // caller still gets the filled text.
  EXPECT_EQ(v, values.size());
  return text;
}

}  // namespace quor_test

#endif
