/*
 * Holds the table that ties each setting's index to its key, kind and default text, and builds the
 * two forms of a default setup from it. DefaultSetupValues parses the default texts with the
 * reader of the setup text, while DefaultSetupSnapshot hands the same texts over unparsed. The
 * table also drives the writing and reading of the setup text, so changing a key, a kind or the
 * order changes the stored format too.
 */
#include "gui/dialogs/setup_values.h"

#include "gui/dialogs/setup_text.h"

namespace quor::gui {

// A row's position is its SetupKey value, so rows and enumerators must be added, removed or moved
// together; the compiler does not check the order, and a missing row would leave a null key at the
// end. Reading stops at the first key that differs, so a key added in the middle keeps the
// settings after it from being read out of a text written without it. Each default must suit its
// kind: "-1" is refused for kSetupUnsigned and the value would stay zero.
const std::array<SetupKeyInfo, kSetupKeyCount> kSetupKeys = {{
    {"TdCutFrom", kSetupSigned, "0"},
    {"TdCutTo", kSetupSigned, "-1"},
    {"TdReductMode", kSetupUnsigned, "0"},
    {"TdReductFrom", kSetupSigned, "0"},
    {"TdReductFac", kSetupUnsigned, "2"},
    {"ZeroFillPar", kSetupUnsigned, "0"},
    {"TdNormScale", kSetupReal, "1"},
    {"DoApoVesk", kSetupFlag, "0"},
    {"ApoVeskPar", kSetupReal, "4"},
    {"DoApoExp", kSetupFlag, "0"},
    {"ApoExpPar", kSetupReal, "1"},
    {"DoApoGauss", kSetupFlag, "0"},
    {"ApoGaussPar", kSetupReal, "1"},
    {"DoApoSinc", kSetupFlag, "0"},
    {"ApoSincPar", kSetupReal, "1"},
    {"TdDenoisMode", kSetupUnsigned, "0"},
    {"TdDenoisOrd", kSetupUnsigned, "3"},
    {"TdDenoisNp", kSetupUnsigned, "17"},
    {"PhasorMode", kSetupUnsigned, "0"},
    {"PhasorRef", kSetupUnsigned, "3"},
    {"PhasorFrom", kSetupSigned, "0"},
    {"PhasorTo", kSetupSigned, "20"},
    {"PhasorNc", kSetupUnsigned, "2"},
    {"TdPhReceiver", kSetupReal, "0"},
    {"TdPhOffset", kSetupReal, "0"},
    {"TdPhDrift", kSetupReal, "0"},
    {"DoRegPhase", kSetupFlag, "0"},
    {"TdFitModel", kSetupUnsigned, "1"},
    {"TdFitComplex", kSetupUnsigned, "0"},
    {"TdFitFrom", kSetupSigned, "0"},
    {"TdFitTo", kSetupSigned, "-1"},
    {"RelaxTarget", kSetupUnsigned, "0"},
    {"RelaxMode", kSetupUnsigned, "0"},
    {"RelaxFrom", kSetupSigned, "0"},
    {"RelaxTo", kSetupSigned, "-1"},
    {"RlxCutFrom", kSetupSigned, "0"},
    {"RlxCutTo", kSetupSigned, "-1"},
    {"RlxReductMode", kSetupUnsigned, "0"},
    {"RlxReductFrom", kSetupSigned, "0"},
    {"RlxReductFac", kSetupUnsigned, "2"},
    {"RlxNormScale", kSetupReal, "1"},
    {"RlxDenoisMode", kSetupUnsigned, "0"},
    {"RlxDenoisOrd", kSetupUnsigned, "3"},
    {"RlxDenoisNp", kSetupUnsigned, "17"},
    {"RlxFitModel", kSetupUnsigned, "0"},
    {"RlxFitFrom", kSetupSigned, "0"},
    {"RlxFitTo", kSetupSigned, "-1"},
    {"IltMode", kSetupUnsigned, "1"},
    {"IltFrom", kSetupSigned, "0"},
    {"IltTo", kSetupSigned, "-1"},
    {"IltNcomp", kSetupSigned, "128"},
    {"IltTmin", kSetupReal, "0.0001"},
    {"IltTmax", kSetupReal, "100"},
    {"IltPar1", kSetupReal, "0.01"},
    {"IltPar2", kSetupReal, "0.25"},
    {"IltPar3", kSetupReal, "50000"},
    {"IltPar4", kSetupReal, "0"},
    {"FfcDoAuto", kSetupFlag, "1"},
    {"FfcFitRType", kSetupUnsigned, "0"},
    {"FfcFitFrom", kSetupSigned, "0"},
    {"FfcFitTo", kSetupSigned, "-1"},
    {"FfcDoFitOffset", kSetupFlag, "1"},
    {"FfcOffset", kSetupReal, "0.25"},
    {"FfcDoBPP", kSetupFlag, "1"},
    {"FfcBPPN", kSetupUnsigned, "1"},
    {"FfcDoTransl", kSetupFlag, "0"},
    {"FfcTranslN", kSetupUnsigned, "0"},
    {"FfcDoLorentz", kSetupFlag, "0"},
    {"FfcLorentzN", kSetupUnsigned, "0"},
    {"FfcDoStrLorentz", kSetupFlag, "0"},
    {"FfcStrLorentzN", kSetupUnsigned, "0"},
    {"FfcDoSolomon", kSetupFlag, "0"},
    {"FfcSolomonN", kSetupUnsigned, "0"},
    {"FfcDoCole", kSetupFlag, "0"},
    {"FfcColeN", kSetupUnsigned, "0"},
    {"FfcDoAquaions", kSetupFlag, "0"},
    {"FfcAquaionsN", kSetupUnsigned, "0"},
    {"DoTdRemove1stPoint", kSetupFlag, "0"},
    {"DoTdCut", kSetupFlag, "0"},
    {"DoTdReduction", kSetupFlag, "0"},
    {"DoTdResize", kSetupFlag, "0"},
    {"DoTdNormalize", kSetupFlag, "0"},
    {"DoTdDenoising", kSetupFlag, "0"},
    {"DoTdPhasing", kSetupFlag, "0"},
    {"DoTdFit", kSetupFlag, "0"},
    // Set, so that the automation as shipped builds every zone's relaxation curve, which the
    // profile of "Plain + Profile" needs in each of its zones.
    {"DoBuildRelax", kSetupFlag, "1"},
    {"DoRlxCut", kSetupFlag, "0"},
    {"DoRlxReduction", kSetupFlag, "0"},
    {"DoRlxNormalize", kSetupFlag, "0"},
    {"DoRlxDenoising", kSetupFlag, "0"},
    {"DoRlxFit", kSetupFlag, "0"},
    {"DoIlt", kSetupFlag, "0"},
}};

SetupValues DefaultSetupValues() {
  SetupValues values{};
  // The kind picks the union member that is set: "-1" for TdCutTo sets i to -1, and "1" for
  // FfcDoAuto sets flag to 1.
  for (u32 k = 0; k < kSetupKeyCount; ++k)
    ReadSetupValue(kSetupKeys[k].defaultText, kSetupKeys[k].kind, &values.value[k]);
  return values;
}

SetupSnapshot DefaultSetupSnapshot() {
  SetupSnapshot snapshot;
  // The texts are taken as they stand, without a trip through a number; the zone rows stay empty
  // and the profiles variable 0.
  for (u32 k = 0; k < kSetupKeyCount; ++k) snapshot.text[k] = kSetupKeys[k].defaultText;
  return snapshot;
}

}  // namespace quor::gui
