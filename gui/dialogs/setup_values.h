// The processing setup's settings: their keys in the order of the setup text, the kind of each
// value and its default, and the snapshot of the setup dialog that the script writer reads.
#ifndef QUOR_GUI_SETUP_VALUES_H
#define QUOR_GUI_SETUP_VALUES_H

#include <array>
#include <string>
#include <vector>

#include "quor/types.h"

namespace quor::gui {

// The settings in the order of their lines in the setup text.
enum SetupKey : u32 {
  kTdCutFrom,
  kTdCutTo,
  kTdReductMode,
  kTdReductFrom,
  kTdReductFac,
  kZeroFillPar,
  kTdNormScale,
  kDoApoVesk,
  kApoVeskPar,
  kDoApoExp,
  kApoExpPar,
  kDoApoGauss,
  kApoGaussPar,
  kDoApoSinc,
  kApoSincPar,
  kTdDenoisMode,
  kTdDenoisOrd,
  kTdDenoisNp,
  kPhasorMode,
  kPhasorRef,
  kPhasorFrom,
  kPhasorTo,
  kPhasorNc,
  kTdPhReceiver,
  kTdPhOffset,
  kTdPhDrift,
  kDoRegPhase,
  kTdFitModel,
  kTdFitComplex,
  kTdFitFrom,
  kTdFitTo,
  kRelaxTarget,
  kRelaxMode,
  kRelaxFrom,
  kRelaxTo,
  kRlxCutFrom,
  kRlxCutTo,
  kRlxReductMode,
  kRlxReductFrom,
  kRlxReductFac,
  kRlxNormScale,
  kRlxDenoisMode,
  kRlxDenoisOrd,
  kRlxDenoisNp,
  kRlxFitModel,
  kRlxFitFrom,
  kRlxFitTo,
  kIltMode,
  kIltFrom,
  kIltTo,
  kIltNcomp,
  kIltTmin,
  kIltTmax,
  kIltPar1,
  kIltPar2,
  kIltPar3,
  kIltPar4,
  kFfcDoAuto,
  kFfcFitRType,
  kFfcFitFrom,
  kFfcFitTo,
  kFfcDoFitOffset,
  kFfcOffset,
  kFfcDoBPP,
  kFfcBPPN,
  kFfcDoTransl,
  kFfcTranslN,
  kFfcDoLorentz,
  kFfcLorentzN,
  kFfcDoStrLorentz,
  kFfcStrLorentzN,
  kFfcDoSolomon,
  kFfcSolomonN,
  kFfcDoCole,
  kFfcColeN,
  kFfcDoAquaions,
  kFfcAquaionsN,
  kDoTdRemove1stPoint,
  kDoTdCut,
  kDoTdReduction,
  kDoTdResize,
  kDoTdNormalize,
  kDoTdDenoising,
  kDoTdPhasing,
  kDoTdFit,
  kDoBuildRelax,
  kDoRlxCut,
  kDoRlxReduction,
  kDoRlxNormalize,
  kDoRlxDenoising,
  kDoRlxFit,
  kDoIlt,
  kSetupKeyCount
};

// How a setting is written and read: %i, %u, %lg; flags (every key whose name holds "Do") are
// written with %u as 0 or 1 and kept in one byte.
enum SetupKind : u32 { kSetupSigned, kSetupUnsigned, kSetupReal, kSetupFlag };

struct SetupKeyInfo {
  const char* key;
  SetupKind kind;
  const char* defaultText;  // the default as the setup text writes it
};

extern const std::array<SetupKeyInfo, kSetupKeyCount> kSetupKeys;

// The largest magnitude an integer setting holds: 2^31 for a negative signed one, 2^31 - 1 for
// a positive one, 2^32 - 1 for unsigned ones and flags.
inline u64 SetupMagnitudeLimit(SetupKind kind, bool negative) {
  if (kind != kSetupSigned) return 0xFFFFFFFFu;
  return negative ? u64{0x80000000} : u64{0x7FFFFFFF};
}

// One setting's value, of its key's kind: a flag is one byte holding 0 or 1.
union SetupValue {
  i32 i;
  u32 u;
  double r;
  u8 flag;
};

// The processing setup's values, by key.
struct SetupValues {
  std::array<SetupValue, kSetupKeyCount> value;

  i32 Signed(SetupKey k) const { return value[k].i; }
  u32 Unsigned(SetupKey k) const { return value[k].u; }
  double Real(SetupKey k) const { return value[k].r; }
  bool Flag(SetupKey k) const { return value[k].flag != 0; }
};

// Every setting at its default.
SetupValues DefaultSetupValues();

// The setup dialog's present contents, saved or not, as the script writer uses them. For an
// input field its text as typed; for a choice the value the setting stores (the chosen item's
// index; for PhasorNc the index plus 1) in decimal; for a check "0" or "1" (TdFitComplex is "1"
// only while the check is shown and set).
struct SetupSnapshot {
  std::array<std::string, kSetupKeyCount> text;
  u32 profileVariable = 0;  // the profiles variable choice: 0 "Frequency", 1 "Temperature"
  // The set rows of the two zone lists, by zone index (empty without zones).
  std::vector<bool> profileZoneRows;
  std::vector<bool> automationZoneRows;
};

// A snapshot holding every default, no zone rows and the profiles variable "Frequency".
SetupSnapshot DefaultSetupSnapshot();

// The setup dialog's present contents and zone rows; without the dialog, the values the
// program holds and no zone rows.
SetupSnapshot TakeSetupSnapshot();

}  // namespace quor::gui

#endif
