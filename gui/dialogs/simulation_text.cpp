/*
 * Turns the values of a simulation form into one string of CR-separated KEY=value items and tells
 * which fields count for an experiment. The tables are indexed by the header's enums, and a bit
 * mask per experiment marks its unused fields. SimFieldActive reads those masks for both the
 * refusal check and the text builder, so the two agree on what is in use. BuildSimulationText does
 * not run the refusal check itself: a bad block count is written as it stands unless
 * RefusedSimulationField is asked first. No state is kept between calls.
 */
#include "gui/dialogs/simulation_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "gui/shell/gui_state.h"
#include "quor/number_read.h"

namespace quor::gui {

namespace {

constexpr const char* kExperimentLabels[kSimExperimentCount] = {
    "S1P", "SR/S", "IR/S", "CPMG", "ANGLE", "Phantom decays", "Relax Curve", "NMRD profile"};

// Indexed by SimField, so the order must follow the enum; a key moved here alone would put its
// name on another field's value.
constexpr const char* kFieldKeys[kSimFieldCount] = {
    "USER",  "SF",    "NOISE", "NOTES",   "BS",      "XOFF", "DW",     "RPHS",
    "BSLNR", "BSLNI", "EDLY",  "PW90",    "NLPL",    "NGSS", "TDCY",   "WDCY",
    "FOFF",  "NBLK",  "BGRD",  "BINI",    "BEND",    "NRLX", "TRLX",   "WRLX",
    "SRLX",  "BRLX",  "NBRLX", "BRLXINI", "BRLXEND", "ROFF", "BRLXGRD"};

// The key is a prefix: BuildSimulationText adds N, W, T, B or AE to it, so SLORE yields SLOREN,
// SLOREW and so on. A row with shape set also gets the B item.
struct ModelRow {
  const char* label;
  const char* key;
  bool shape;
};
constexpr ModelRow kModels[kSimModelCount] = {
    {"BPP", "BPP", false},       {"Translation", "TRAS", false},
    {"Lorentz", "LORE", false},  {"Stretched Lorentz", "SLORE", true},
    {"Cole-Cole", "COLE", true}, {"Solomon", "SOLO", true},
};

// The shift is made in 64 bits, so a field number must stay below 64 to have a bit of its own.
constexpr u64 Bit(u32 field) { return u64{1} << field; }

// The fields a relaxation curve does without; an NMRD profile drops these as well.
constexpr u64 kRelaxCurveOff =
    Bit(kSimBaselineIm) | Bit(kSimB0) | Bit(kSimPhase) | Bit(kSimBlockSize) | Bit(kSimDwell) |
    Bit(kSimDeadTime) | Bit(kSimExponential) | Bit(kSimGaussian) | Bit(kSimDecayTimes) |
    Bit(kSimDecayWeights) | Bit(kSimOffsets) | Bit(kSimPulse) | Bit(kSimEchoDelay);
// Blocks is left out of this group because Phantom decays uses a block count without a range; the
// experiments that drop both add its bit themselves.
constexpr u64 kBlockRangeOff = Bit(kSimBlockGrid) | Bit(kSimFrom) | Bit(kSimTo);
constexpr u64 kRelaxationListsOff =
    Bit(kSimRelaxTimes) | Bit(kSimRelaxWeights) | Bit(kSimRelaxWidths) | Bit(kSimComponents);

// The fields each experiment deactivates, of those up to and including the relaxation widths.
constexpr u64 kInactive[kSimExperimentCount] = {
    /* S1P */ Bit(kSimBlocks) | kBlockRangeOff | kRelaxationListsOff | Bit(kSimEchoDelay) |
        Bit(kSimPulse),
    /* SR/S */ Bit(kSimPulse) | Bit(kSimEchoDelay),
    /* IR/S */ Bit(kSimPulse) | Bit(kSimEchoDelay),
    /* CPMG */ Bit(kSimDwell) | Bit(kSimDeadTime) | Bit(kSimExponential) | Bit(kSimGaussian) |
        Bit(kSimDecayTimes) | Bit(kSimDecayWeights) | Bit(kSimOffsets) | Bit(kSimBlocks) |
        kBlockRangeOff,
    /* ANGLE */ Bit(kSimEchoDelay),
    /* Phantom decays */ kBlockRangeOff | kRelaxationListsOff | Bit(kSimEchoDelay) | Bit(kSimPulse),
    /* Relax Curve */ kRelaxCurveOff,
    /* NMRD profile */ kRelaxCurveOff | Bit(kSimBaselineRe) | kRelaxationListsOff |
        Bit(kSimBlocks) | kBlockRangeOff,
};

bool AlwaysActive(u32 field) {
  return field == kSimUser || field == kSimNoise || field == kSimNotes;
}

// A value as one item: every line break (LF, CR or CR LF) becomes a comma, so that no value
// can end its item or start another.
void AppendValue(const std::string& value, std::string* text) {
  for (size_t k = 0; k < value.size(); ++k) {
    const char c = value[k];
    // The CR of a CR LF pair is skipped and the LF then gives the comma, so "a\r\nb" becomes "a,b"
    // and not "a,,b".
    if (c == '\r' && k + 1 < value.size() && value[k + 1] == '\n') continue;
    *text += (c == '\r' || c == '\n') ? ',' : c;
  }
}

// The separator goes in front of the item, so the text must already hold its first item, and the
// finished text has no CR at its end.
void AppendItem(const char* key, const std::string& value, std::string* text) {
  *text += '\r';
  *text += key;
  *text += '=';
  AppendValue(value, text);
}

// The dwell time in us: 0, unreadable or not finite text reads as 1.
double DwellTime(const std::string& text) {
  const double value = StringToRealA(text.c_str(), nullptr, nullptr, 10);
  // Zero has to be replaced because BuildSimulationText divides by the result. A negative value
  // passes through and is refused there.
  if (value == 0.0 || !std::isfinite(value)) return 1.0;
  return value;
}

// Text without leading digits, such as "abc", reads as 0 and so leaves the model out.
bool CountIsZero(const std::string& count) {
  return count.empty() || std::strtoul(count.c_str(), nullptr, 10) == 0;
}

// A whole number of at least one, blanks around it allowed.
bool IsPositiveCount(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const long long value = std::strtoll(begin, &end, 10);
  // An unmoved end pointer means that no digits were found, which covers empty text. Otherwise the
  // rest may hold just spaces: "12 " is accepted, while "12.5" stops at the point and is refused.
  if (end == begin) return false;
  while (*end == ' ') ++end;
  return *end == 0 && value >= 1;
}

}  // namespace

std::string RefusedSimulationField(const SimulationForm& form) {
  // The counts a simulation cannot do without: no blocks, or blocks without points, make a data
  // set with nothing to evaluate.
  struct Count {
    u32 field;
    const char* refusal;
  };
  // The order decides which message is given when both counts are bad: Blocks comes first. S1P has
  // just its block size checked, a relaxation curve just its blocks, and an NMRD profile neither.
  static constexpr Count kCounts[] = {
      {kSimBlocks, "Blocks: the number of blocks must be a whole number of at least 1."},
      {kSimBlockSize, "Block size: the number of points must be a whole number of at least 1."},
  };
  for (const Count& c : kCounts)
    if (SimFieldActive(form.experiment, c.field) && !IsPositiveCount(form.text[c.field]))
      return c.refusal;
  return std::string();
}

const char* SimExperimentLabel(u32 experiment) {
  return experiment < kSimExperimentCount ? kExperimentLabels[experiment] : "";
}

const char* SimExperimentName(u32 experiment) {
  return experiment == kSimPhantom ? "Phantom decay" : SimExperimentLabel(experiment);
}

// An index past the table gives an empty string, not null, here and in the label functions.
const char* SimFieldKey(u32 field) { return field < kSimFieldCount ? kFieldKeys[field] : ""; }
const char* SimModelLabel(u32 model) { return model < kSimModelCount ? kModels[model].label : ""; }
const char* SimModelKey(u32 model) { return model < kSimModelCount ? kModels[model].key : ""; }
bool SimModelHasShape(u32 model) { return model < kSimModelCount && kModels[model].shape; }

bool SimFieldActive(u32 experiment, u32 field) {
  if (experiment >= kSimExperimentCount || field >= kSimFieldCount) return false;
  // The profile's own fields are decided before the masks are read, so kInactive needs no bits for
  // them.
  if (field >= kSimOmega) return experiment == kSimNmrdProfile;
  if (AlwaysActive(field)) return true;
  return (kInactive[experiment] & Bit(field)) == 0;
}

bool BuildSimulationText(const SimulationForm& form, std::string* text) {
  text->clear();
  const u32 e = form.experiment;
  if (e >= kSimExperimentCount) return false;
  const bool dwellActive = SimFieldActive(e, kSimDwell);
  const double dwell = DwellTime(form.text[kSimDwell]);
  // The sign matters just where the dwell time is used; a negative value left in the field does
  // not stop a CPMG run.
  if (dwellActive && dwell < 0.0) return false;  // time would run backwards

  std::string t = e == kSimNmrdProfile ? "SMPL=Simulated" : "ZONE=1\rSMPL=Simulated";
  AppendItem("EXP", SimExperimentName(e), &t);
  AppendItem("EXPT", "0", &t);
  // The enum order is the order of the items. The loop ends at the relaxation widths because the
  // profile fields have to follow PRVAR and RLXTYP.
  for (u32 f = kSimUser; f <= kSimRelaxWidths; ++f) {
    if (f == kSimBlocks) {
      // An unused Blocks field keeps the user's text for the next experiment; the item says 1.
      AppendItem(kFieldKeys[f], SimFieldActive(e, f) ? form.text[f] : std::string("1"), &t);
      continue;
    }
    if (!SimFieldActive(e, f)) continue;
    if (f == kSimDwell) {
      // Both items come from the number as read, not from the user's text, so they agree: a dwell
      // time of 10 us gives DW=10 and SW=100000.
      t += FormatC("\rDW=%.7lg", dwell);
      t += FormatC("\rSW=%.7lg", 1e6 / dwell);
      continue;
    }
    AppendItem(kFieldKeys[f], form.text[f], &t);
  }
  if (e == kSimNmrdProfile) {
    const bool temperature = form.variable == 1;
    // The form counts from 0 and the items from 1, so a temperature profile, variable 1, is
    // written as PRVAR=2.
    AppendItem("PRVAR", std::to_string(form.variable + 1), &t);
    AppendItem("RLXTYP", std::to_string(form.relaxType + 1), &t);
    // SimFieldActive reports kSimOmega as active for both kinds of profile, so the frequency case
    // has to be left out here.
    for (u32 f = kSimOmega; f < kSimFieldCount; ++f)
      if (f != kSimOmega || temperature) AppendItem(kFieldKeys[f], form.text[f], &t);
    for (u32 m = 0; m < kSimModelCount; ++m) {
      const SimModelForm& model = form.models[m];
      if (CountIsZero(model.count)) continue;
      const std::string key = kModels[m].key;
      AppendItem((key + "N").c_str(), model.count, &t);
      AppendItem((key + "W").c_str(), model.input[kSimWeight], &t);
      AppendItem((key + "T").c_str(), model.input[kSimTau], &t);
      if (kModels[m].shape) AppendItem((key + "B").c_str(), model.input[kSimShape], &t);
      if (temperature) AppendItem((key + "AE").c_str(), model.input[kSimEa], &t);
    }
  }
  *text = std::move(t);
  return true;
}

}  // namespace quor::gui
