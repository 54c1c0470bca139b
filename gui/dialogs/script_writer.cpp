/*
 * Composes the script lines of one evaluation step for one canvas. StepWriter takes the zone,
 * block and plot kind from the canvas id, reads and checks the setup fields the step needs,
 * chooses the target level from the zone layout and has EvpLineToBuffer format each line. A step
 * yields text or an alert, not both. The append functions put the text at the end of a terminated
 * string, whole or not at all: AppendScriptStep in the caller's fixed buffer, ScriptBuffer in
 * storage that grows. LiveScriptContext supplies the layout at the moment of the call.
 */
#include "gui/dialogs/script_writer.h"

#include <cstring>

#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/routing.h"
#include "quor/app.h"
#include "quor/evaluation.h"

namespace quor::gui {

namespace {

// A field's text is used as typed only when it is one number of the field's kind: decimal
// digits, with a sign for signed fields, a C-locale real number for real ones; blanks around it
// are dropped. An empty field stays empty.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes the sign and the magnitude apart: "-12" in a signed field gives negative true and value
// 12. A lone sign or an empty text is refused, and value is written only on success.
bool IsIntegerText(const std::string& s, bool sign, bool* negative, unsigned long long* value) {
  size_t k = 0;
  *negative = false;
  if (sign && k < s.size() && (s[k] == '+' || s[k] == '-')) *negative = s[k++] == '-';
  if (k == s.size()) return false;
  unsigned long long v = 0;
  for (; k < s.size(); ++k) {
    if (!IsDigit(s[k])) return false;
    // Keeps v * 10 + 9 within 64 bits: the largest v let through is 1844674407370955160. The last
    // few values below 2^64, from 18446744073709551610 on, are refused as well.
    if (v > (~0ull - 9) / 10) return false;
    v = v * 10 + static_cast<unsigned>(s[k] - '0');
  }
  *value = v;
  return true;
}

bool IsRealText(const std::string& s) {
  size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." fails.
  // "1,5" stops at the comma and fails the final test for the end of the text.
  size_t digits = 0;
  while (k < s.size() && IsDigit(s[k])) ++k, ++digits;
  if (k < s.size() && s[k] == '.') {
    ++k;
    while (k < s.size() && IsDigit(s[k])) ++k, ++digits;
  }
  if (digits == 0) return false;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    size_t exponent = 0;
    while (k < s.size() && IsDigit(s[k])) ++k, ++exponent;
    if (exponent == 0) return false;
  }
  return k == s.size();
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

using ull = unsigned long long;

// The target of a step line: the level, and the zone, the block and the result node where given.
struct Target {
  u64 level;
  u64 zone = ZQ_EVERY;
  u64 block = ZQ_EVERY;
  bool result = false;
};

// The line the library's line writer makes of a step with an empty selector and these
// parameters (null: the line ends at its target).
std::string StepLine(u64 step, u64 mode, u32 flags, const Target& target, const char* parameters,
                     u32 layout) {
  EvpRecord record{};
  record.stepId = step;
  record.mode = mode;
  record.flags = flags;
  record.targetLevel = target.level;
  record.zoneIndex = target.zone;
  record.blockIndex = target.block;
  record.resultNode = target.result ? 1 : 0;
  // An empty selector keeps its place in front of the parameters; null for both ends the line at
  // the target.
  record.selector = parameters ? const_cast<char*>("") : nullptr;
  record.parameters = const_cast<char*>(parameters);
  // The first call only measures. With a length of n the string gets n + 1 characters, the second
  // call fills them including the terminator, and pop_back drops the terminator again.
  std::string line(EvpLineToBuffer(&record, layout, nullptr, 0) + 1, '\0');
  EvpLineToBuffer(&record, layout, &line[0], line.size());
  line.pop_back();
  return line;
}

// One step's writing: the setup fields it reads are checked as they are read; the first
// invalid one becomes the alert.
class StepWriter {
 public:
  StepWriter(const ScriptContext& context, u64 id)
      : c_(context), z_(ZQ_CANVAS_ZONE(id)), b_(ZQ_CANVAS_BLOCK(id)), kind_(ZQ_CANVAS_KIND(id)) {}

  ScriptStepText Write(u32 code);

 private:
  // The field's text as typed (trimmed), or empty with the alert set when it is no number of
  // its kind.
  std::string Field(SetupKey key) {
    const std::string text = c_.setup ? Trimmed(c_.setup->text[key]) : std::string();
    // An empty field is no error: its place in the line stays empty, so a cut with only an upper
    // end of 50 has the parameters ", 50".
    if (text.empty()) return text;
    const SetupKeyInfo& info = kSetupKeys[key];
    bool negative = false;
    ull value = 0;
    bool ok = false;
    switch (info.kind) {
      case kSetupSigned:
      case kSetupUnsigned:
      case kSetupFlag:
        ok = IsIntegerText(text, info.kind == kSetupSigned, &negative, &value) &&
             value <= SetupMagnitudeLimit(info.kind, negative);
        break;
      case kSetupReal:
        ok = IsRealText(text);
        break;
    }
    if (!ok) Invalid(key);
    return ok ? text : std::string();
  }
  // A choice index or check state (the dialog writes these itself); an invalid one counts as
  // 0 and sets the alert.
  u64 Value(SetupKey key) {
    const std::string text = Field(key);
    // strtoull wraps a negative text, so "-1" becomes the 64-bit all-ones value; a cast to i32, as
    // Phasing does for its count, brings back -1.
    return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 10);
  }
  bool Set(SetupKey key) { return Value(key) != 0; }
  void Invalid(SetupKey key) {
    // Must be evaluated before alert_ is set: the flag tells that the alert kept is about a field,
    // and later errors change neither.
    fieldError_ = fieldError_ || alert_.empty();
    if (alert_.empty())
      alert_ = FormatC("The setup field %s does not hold a valid number: \"%s\".",
                       kSetupKeys[key].key, Trimmed(c_.setup->text[key]).c_str());
  }

  // A zone without blocks is its own curve at level 0; with blocks the curve lies at level 1 above
  // them.
  u64 L1() const { return c_.blocks > 0 ? 1 : 0; }
  u64 DataSetLevelOfLayout() const { return DataSetLevel(c_.zones, c_.zone0Blocks); }

  // A step line with an empty selector and the parameters, ended by CR LF unless layout says
  // otherwise.
  void Line(u64 step, u64 mode, u32 flags, const Target& target, const std::string& parameters,
            u32 layout = EVP_LINE_CRLF) {
    text_ += StepLine(step, mode, flags, target, parameters.c_str(), layout);
  }
  // A step line that ends at its target.
  void LineToTarget(u64 step, u64 mode, u32 flags, const Target& target, u32 layout = 0) {
    // The default layout 0 adds no CR LF, so a step appended after such a line would continue it.
    text_ += StepLine(step, mode, flags, target, nullptr, layout);
  }

  void Window(u32 code);
  void Apodization();
  void Phasing();
  void ProfileFit();
  void Profile();
  void Report();

  const ScriptContext& c_;
  const u64 z_, b_;
  const u32 kind_;
  std::string text_, alert_;
  bool fieldError_ = false;
};

void StepWriter::Window(u32 code) {
  const bool relax = kind_ == ZQ_PLOT_RELAXATION;
  const Target target{relax ? L1() : 0, z_};
  if (code == kStepRemoveFirstPoint) {
    Line(EVP_WINDOW, 1, 0, target, FormatC("%i, %i", 1, -1));
  } else if (code == kStepCut) {
    const std::string from = Field(relax ? kRlxCutFrom : kTdCutFrom);
    const std::string to = Field(relax ? kRlxCutTo : kTdCutTo);
    Line(EVP_WINDOW, 1, 0, target, from + ", " + to);
  } else {
    const std::string from = Field(relax ? kRlxReductFrom : kTdReductFrom);
    const std::string factor = Field(relax ? kRlxReductFac : kTdReductFac);
    const u64 mode = Value(relax ? kRlxReductMode : kTdReductMode);
    // From "3", factor "2" and mode 0 become "3, -1, 2, 0".
    Line(EVP_WINDOW, 5, 0, target,
         FormatC("%s, -1, %s, %u", from.c_str(), factor.c_str(), static_cast<unsigned>(mode)));
  }
}

void StepWriter::Apodization() {
  const Target zone{0, z_};
  if (Set(kDoApoVesk))
    Line(EVP_APODIZE, 2, EVP_ON_CHILDREN | EVP_REF_STRONGEST, Target{1, z_},
         "0,-1, " + Field(kApoVeskPar));
  const bool exponential = Set(kDoApoExp), gaussian = Set(kDoApoGauss);
  // Both checks together make one line of mode 5 with the Gaussian parameter first: Gaussian 2 and
  // exponential 5 give "0,-1, 2, 5".
  if (exponential && gaussian) {
    const std::string g = Field(kApoGaussPar), e = Field(kApoExpPar);
    Line(EVP_APODIZE, 5, 0, zone, "0,-1, " + g + ", " + e);
  } else if (exponential) {
    Line(EVP_APODIZE, 1, 0, zone, "0,-1, " + Field(kApoExpPar));
  } else if (gaussian) {
    Line(EVP_APODIZE, 4, 0, zone, "0, -1, " + Field(kApoGaussPar));
  }
  if (Set(kDoApoSinc)) Line(EVP_APODIZE, 6, 0, zone, "0,-1, " + Field(kApoSincPar));
}

void StepWriter::Phasing() {
  const u64 mode = Value(kPhasorMode);
  if (mode == 0) {
    // The reference block: level, flags and sign option.
    struct Reference {
      u64 level;
      u32 flags;
      unsigned sign;
    };
    // Indexed by the value of kPhasorRef, so the order is fixed; the first two entries differ only
    // in the sign option.
    static constexpr Reference kReferences[] = {
        {0, 0, 0},
        {0, 0, 1},
        {1, EVP_ON_CHILDREN | EVP_REF_FIRST, 0},
        {1, EVP_ON_CHILDREN | EVP_REF_LAST, 0},
        {1, EVP_ON_CHILDREN | EVP_REF_STRONGEST, 0},
    };
    const u64 ref = Value(kPhasorRef);
    if (ref >= sizeof kReferences / sizeof kReferences[0]) {
      Invalid(kPhasorRef);
      return;
    }
    const Reference& r = kReferences[ref];
    const std::string from = Field(kPhasorFrom), to = Field(kPhasorTo);
    const i32 count = static_cast<i32>(Value(kPhasorNc));
    Line(EVP_PHASOR, 1, r.flags, Target{r.level, z_},
         FormatC("%s, %s, %i, %u", from.c_str(), to.c_str(), count, r.sign));
  } else if (mode == 1) {
    const std::string receiver = Field(kTdPhReceiver), offset = Field(kTdPhOffset),
                      drift = Field(kTdPhDrift);
    Line(EVP_PHASOR, 2, EVP_ON_CHILDREN, Target{1, z_}, receiver + ", " + offset + ", " + drift);
  } else if (mode == 2 || mode == 3) {
    // FUNCTION mode 2 converts to magnitude and phase, 4 to power and phase; one more each
    // with the regularized phase.
    const unsigned function = (mode == 2 ? 2u : 4u) + (Set(kDoRegPhase) ? 1u : 0u);
    // Mode 3 with kDoRegPhase set, for example, gives function 5.
    Line(EVP_FUNCTION, function, 0, Target{0, z_}, FormatC("%i, %i", 0, -1));
  }
}

void StepWriter::ProfileFit() {
  const std::string from = Field(kFfcFitFrom), to = Field(kFfcFitTo);
  const i32 type = static_cast<i32>(Value(kFfcFitRType)) + 1;
  const i32 offset = Set(kFfcDoFitOffset) ? 1 : 0;
  const std::string start = Field(kFfcOffset);
  std::string parameters =
      FormatC("%s, %s, %i, %i, %s", from.c_str(), to.c_str(), type, offset, start.c_str());
  struct Model {
    SetupKey check, count;
  };
  // The position gives the term number written to the script, position 0 being term 1, so a
  // further model can only go at the end, together with a higher loop limit than 7.
  static constexpr Model kModels[] = {
      {kFfcDoBPP, kFfcBPPN},           {kFfcDoTransl, kFfcTranslN},
      {kFfcDoLorentz, kFfcLorentzN},   {kFfcDoStrLorentz, kFfcStrLorentzN},
      {kFfcDoSolomon, kFfcSolomonN},   {kFfcDoCole, kFfcColeN},
      {kFfcDoAquaions, kFfcAquaionsN},
  };
  for (unsigned term = 1; term <= 7; ++term) {
    const Model& m = kModels[term - 1];
    if (!Set(m.check)) continue;
    const u64 count = Value(m.count);
    if (count > 8) {  // the choices offer at most 8 components
      Invalid(m.count);
      return;
    }
    // Each component repeats its term number: two for kFfcDoBPP and one for kFfcDoLorentz append
    // ",1,1,3".
    for (u64 k = 0; k < count; ++k) parameters += FormatC(",%u", term);
  }
  Line(EVP_FIT, 11, 0, Target{DataSetLevelOfLayout()}, parameters, 0);
}

void StepWriter::Profile() {
  if (c_.zones == 0) {
    alert_ = "No zones available";
    return;
  }
  const u64 model = Value(kRlxFitModel);
  const unsigned mode = c_.setup && c_.setup->profileVariable == 1 ? 2u : 1u;
  std::string parameters = FormatC("%i", model == 0 ? -1 : static_cast<i32>(model));
  // Without kFfcDoAuto the checked rows are listed by index: model 3 with rows 0 and 2 gives
  // "3,0,2". With no row checked the parameters are the same as in the automatic case.
  if (!Set(kFfcDoAuto) && c_.setup) {
    const std::vector<bool>& rows = c_.setup->profileZoneRows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]) parameters += FormatC(",%u", static_cast<unsigned>(i));
  }
  Line(EVP_FFCPROFILE, mode, 0, Target{DataSetLevelOfLayout()}, parameters, 0);
}

void StepWriter::Report() {
  // The profiles are the data set's, one level above its zones: 2 over zones of blocks, 1 over
  // zones that are curves.
  const u64 dataSet = DataSetLevelOfLayout();
  // Spectrum, distribution and temperature profile have the targets of signal, relaxation and
  // field profile in turn, with only the result node set in addition.
  switch (kind_) {
    case ZQ_PLOT_SIGNAL:
      LineToTarget(EVP_REPORT, 1, 0, Target{0, z_, b_});
      break;
    case ZQ_PLOT_SPECTRUM:
      LineToTarget(EVP_REPORT, 1, 0, Target{0, z_, b_, true});
      break;
    case ZQ_PLOT_RELAXATION:
      LineToTarget(EVP_REPORT, 1, 0, Target{L1(), z_});
      break;
    case ZQ_PLOT_DISTRIBUTION:
      LineToTarget(EVP_REPORT, 1, 0, Target{L1(), z_, ZQ_EVERY, true});
      break;
    case ZQ_PLOT_FIELD_PROFILE:
      LineToTarget(EVP_REPORT, 1, 0, Target{dataSet});
      break;
    case ZQ_PLOT_TEMPERATURE_PROFILE:
      LineToTarget(EVP_REPORT, 1, 0, Target{dataSet, ZQ_EVERY, ZQ_EVERY, true});
      break;
    default:
      LineToTarget(EVP_REPORT, 1, 0, Target{0}, EVP_LINE_NO_TARGET);
      break;
  }
}

ScriptStepText StepWriter::Write(u32 code) {
  const Target zone{0, z_};
  switch (code) {
    case kStepRemoveFirstPoint:
    case kStepCut:
    case kStepReduction:
      Window(code);
      break;
    case kStepZeroFill: {
      const u64 d = Value(kZeroFillPar);
      // Shifting a 64-bit one by 64 or more is undefined, so such exponents are refused. 0 writes
      // no line, 1 writes "1, 0", and 10 writes "0, 1024".
      if (d >= 64) {
        Invalid(kZeroFillPar);
      } else if (d == 1) {
        Line(EVP_ZEROFILL, 1, 0, zone, FormatC("%llu, %llu", 1ull, 0ull));
      } else if (d >= 2) {
        Line(EVP_ZEROFILL, 1, 0, zone, FormatC("%llu, %llu", 0ull, 1ull << d));
      }
      break;
    }
    case kStepInterpolation:
      alert_ = "Not implemented";
      break;
    case kStepGroupDelay:
      LineToTarget(EVP_GROUPDELAY, 1, 0, zone);
      break;
    case kStepNormalize:
      if (kind_ == ZQ_PLOT_SIGNAL || kind_ == ZQ_PLOT_CONCATENATED) {
        const std::string scale = Field(kTdNormScale);
        Line(EVP_NORMALIZE, 1, EVP_ON_CHILDREN | EVP_REF_STRONGEST, Target{1, z_}, scale);
      } else if (kind_ == ZQ_PLOT_RELAXATION) {
        const std::string scale = Field(kRlxNormScale);
        Line(EVP_NORMALIZE, 1, 0, Target{L1(), z_}, scale);
      } else {
        alert_ = "Not implemented.";
      }
      break;
    case kStepApodization:
      Apodization();
      break;
    case kStepPhasing:
      Phasing();
      break;
    case kStepDenoising: {
      const bool relax = kind_ == ZQ_PLOT_RELAXATION;
      // The choice is turned round: index 0 writes mode 1, any other index mode 0.
      const unsigned mode = Value(relax ? kRlxDenoisMode : kTdDenoisMode) == 0 ? 1u : 0u;
      const std::string points = Field(relax ? kRlxDenoisNp : kTdDenoisNp);
      const std::string order = Field(relax ? kRlxDenoisOrd : kTdDenoisOrd);
      Line(EVP_DENOISING, mode, 0,
           Target{relax ? L1() : 0, z_, ZQ_EVERY, kind_ == ZQ_PLOT_SPECTRUM},
           FormatC("%i, %i, %s, %s", 0, -1, points.c_str(), order.c_str()));
      break;
    }
    case kStepDerivative:
      // For the two excluded kinds neither text nor alert results, so callers must expect an empty
      // step.
      if (kind_ != ZQ_PLOT_RELAXATION && kind_ != ZQ_PLOT_DISTRIBUTION)
        Line(EVP_DERIVATIVE, 1, 0, zone, FormatC("%i, %i, %u", 0, -1, 1u));
      break;
    case kStepFourier:
      Line(EVP_FOURIER, 1, 0, zone, FormatC("%u", 1u), EVP_LINE_CRLF | EVP_LINE_TIGHT_PARAMETERS);
      break;
    case kStepBuildRelax:
      // The block count decides: from two on the line takes the range fields, with choice 0 as
      // mode 1 and choice 1 as mode 4; a single block is passed by its index with mode 7; none
      // gives an alert that is no field error.
      if (c_.blocks >= 2) {
        const u64 mode = Value(kRelaxMode);
        const u32 flags = Value(kRelaxTarget) == 1 ? EVP_MAGNITUDE : 0u;
        const std::string from = Field(kRelaxFrom), to = Field(kRelaxTo);
        // The line below is still composed, but Write drops all text once an alert is set.
        if (mode > 1) Invalid(kRelaxMode);
        Line(EVP_QARRAY, mode == 0 ? 1u : 4u, flags, Target{1, z_}, from + ", " + to);
      } else if (c_.blocks == 1) {
        Line(EVP_QARRAY, 7, 0, Target{1, z_}, FormatC("%llu", static_cast<ull>(b_)));
      } else {
        alert_ = "No blocks available";
      }
      break;
    case kStepCalibratePulses:
      // The window runs from point 0 to the 32-bit all-ones value: the last point.
      Line(EVP_CALIBPULSE, 2, 0, Target{L1(), z_}, FormatC("%u, %u", 0u, 0xFFFFFFFFu));
      break;
    case kStepContinuousIlt: {
      const u64 method = Value(kIltMode);
      // Choices 0, 1 and anything higher map to modes 2, 1 and 0.
      const unsigned mode = method == 0 ? 2u : method == 1 ? 1u : 0u;
      const std::string from = Field(kIltFrom), to = Field(kIltTo), count = Field(kIltNcomp),
                        p1 = Field(kIltPar1), p2 = Field(kIltPar2), p3 = Field(kIltPar3),
                        p4 = Field(kIltPar4);
      // The places of Tmin and Tmax stay empty.
      Line(EVP_ILT, mode, 0, Target{L1(), z_},
           FormatC("%s, %s, %s, %s, %s, %s, %s, %s, %s", from.c_str(), to.c_str(), count.c_str(),
                   "", "", p1.c_str(), p2.c_str(), p3.c_str(), p4.c_str()));
      break;
    }
    case kStepSignalFit: {
      // Model 0 leaves the count at -1 with mode 3, 1 to 8 are passed on as the count, and 9 and
      // 10 select modes 5 and 6 with count 1.
      const u64 g = Value(kTdFitModel);
      unsigned mode = 3;
      i32 count = -1;
      if (g >= 1 && g <= 8) {
        count = static_cast<i32>(g);
      } else if (g == 9 || g == 10) {
        mode = g == 9 ? 5u : 6u;
        count = 1;
      } else if (g > 10) {
        Invalid(kTdFitModel);
      }
      // Overrides the mode chosen above, while the count stays: model 9 with this check gives mode
      // 4 and count 1.
      if (Set(kTdFitComplex)) mode = 4;
      const std::string from = Field(kTdFitFrom), to = Field(kTdFitTo);
      Line(EVP_FIT, mode, 0, Target{0, z_, b_},
           FormatC("%s, %s, %i", from.c_str(), to.c_str(), count));
      break;
    }
    case kStepDiscreteIlt: {
      const u64 model = Value(kRlxFitModel);
      const std::string from = Field(kRlxFitFrom), to = Field(kRlxFitTo);
      if (model > 8) Invalid(kRlxFitModel);
      Line(EVP_FIT, 3, 0, Target{L1(), z_},
           FormatC("%s, %s, %i", from.c_str(), to.c_str(),
                   model == 0 ? -1 : static_cast<i32>(model)));
      break;
    }
    case kStepProfileFit:
      ProfileFit();
      break;
    case kStepProfile:
      Profile();
      break;
    case kStepMultiplyByOmega:
      Line(EVP_FUNCTION, 7, 0, Target{DataSetLevelOfLayout()}, FormatC("%i, %i", 0, -1), 0);
      break;
    case kStepReport:
      Report();
      break;
    default:
      break;
  }
  ScriptStepText out;
  // An alert discards every line already written, so a step with one bad field leaves no part of
  // itself in a script.
  if (!alert_.empty()) {
    out.alert = alert_;
    out.fieldError = fieldError_;
  } else
    out.text = text_;
  return out;
}

}  // namespace

ScriptStepText ComposeScriptStep(const ScriptContext& context, u64 id, u32 code) {
  return StepWriter(context, id).Write(code);
}

namespace {

// Appends a composed step to the text in buffer, whole or not at all (then out.noRoom is set);
// answers the characters appended.
size_t AppendStepText(const ScriptStepText& step, char* buffer, size_t capacity,
                      ScriptAppendOutcome& out) {
  out = ScriptAppendOutcome();
  out.alert = step.alert;
  out.fieldError = step.fieldError;
  if (step.text.empty()) return 0;
  // A buffer without a terminator counts as full, so nothing is read or written past capacity.
  const size_t used = strnlen(buffer, capacity);
  // One byte is kept for the terminator: with capacity 100 and 60 used, 39 characters fit and 40
  // do not.
  if (used >= capacity || step.text.size() >= capacity - used) {
    out.noRoom = true;
    return 0;
  }
  std::memcpy(buffer + used, step.text.c_str(), step.text.size() + 1);
  return step.text.size();
}

}  // namespace

// The buffer must already hold a terminated string, at first an empty one, since the step goes
// behind it.
size_t AppendScriptStep(const ScriptContext& context, u64 id, char* buffer, size_t capacity,
                        u32 code, ScriptAppendOutcome* outcome) {
  ScriptAppendOutcome local;
  ScriptAppendOutcome& out = outcome ? *outcome : local;
  out = ScriptAppendOutcome();
  if (!buffer || capacity == 0) return 0;
  return AppendStepText(ComposeScriptStep(context, id, code), buffer, capacity, out);
}

// At least one byte, because doubling a size of 0 would not grow it and Append would loop for
// ever.
ScriptBuffer::ScriptBuffer(size_t capacity) : storage_(capacity > 0 ? capacity : 1, '\0') {}

size_t ScriptBuffer::Length() const { return strnlen(storage_.data(), storage_.size()); }

void ScriptBuffer::Grow() { storage_.resize(storage_.size() * 2, '\0'); }

// Doubles once at most, so the room is certain only if bytes is no more than the present size:
// 3000 used of 4096 leave 1096, and asking for 2048 makes the size 8192.
void ScriptBuffer::Reserve(size_t bytes) {
  if (storage_.size() - Length() < bytes) Grow();
}

size_t ScriptBuffer::Append(const ScriptContext& context, u64 id, u32 code,
                            ScriptAppendOutcome* outcome) {
  ScriptAppendOutcome local;
  ScriptAppendOutcome& out = outcome ? *outcome : local;
  // Composed once; the buffer doubles until the step fits.
  const ScriptStepText step = ComposeScriptStep(context, id, code);
  for (;;) {
    // A refused attempt leaves the storage untouched, so trying again after Grow cannot repeat
    // text. A step with an alert has empty text and ends the loop at once.
    const size_t n = AppendStepText(step, storage_.data(), storage_.size(), out);
    if (!out.noRoom) return n;
    Grow();
  }
}

ScriptContext LiveScriptContext(const SetupSnapshot& setup, u64 id) {
  ScriptContext context;
  // Only the address is kept, so setup must live as long as the context.
  context.setup = &setup;
  context.zones = QueryZoneCount();
  const u64 z = ZQ_CANVAS_ZONE(id);
  // A zone past the end counts as having no blocks and is not queried.
  context.blocks = z < context.zones ? QueryBlockCount(z) : 0;
  context.zone0Blocks = context.zones > 0 && QueryBlockCount(0) > 0;
  return context;
}

size_t WriteScriptStep(u64 id, char* buffer, size_t capacity, u32 code) {
  const SetupSnapshot setup = TakeSetupSnapshot();
  ScriptAppendOutcome outcome;
  const size_t n =
      AppendScriptStep(LiveScriptContext(setup, id), id, buffer, capacity, code, &outcome);
  if (!outcome.alert.empty()) ShowMessage(ZQ_MESSAGE_WARNING, outcome.alert);
  return n;
}

}  // namespace quor::gui
