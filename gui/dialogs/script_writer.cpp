#include "gui/dialogs/script_writer.h"

#include <cstring>

#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"

namespace quor::gui {

namespace {

// A field's text is used as typed only when it is one number of the field's kind: decimal
// digits, with a sign for signed fields, a C-locale real number for real ones; blanks around it
// are dropped. An empty field stays empty.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIntegerText(const std::string& s, bool sign, bool* negative, unsigned long long* value) {
  size_t k = 0;
  *negative = false;
  if (sign && k < s.size() && (s[k] == '+' || s[k] == '-')) *negative = s[k++] == '-';
  if (k == s.size()) return false;
  unsigned long long v = 0;
  for (; k < s.size(); ++k) {
    if (!IsDigit(s[k])) return false;
    if (v > (~0ull - 9) / 10) return false;
    v = v * 10 + static_cast<unsigned>(s[k] - '0');
  }
  *value = v;
  return true;
}

bool IsRealText(const std::string& s) {
  size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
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
    return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 10);
  }
  bool Set(SetupKey key) { return Value(key) != 0; }
  void Invalid(SetupKey key) {
    fieldError_ = fieldError_ || alert_.empty();
    if (alert_.empty())
      alert_ = FormatC("The setup field %s does not hold a valid number: \"%s\".",
                       kSetupKeys[key].key, Trimmed(c_.setup->text[key]).c_str());
  }

  ull L1() const { return c_.blocks > 0 ? 1 : 0; }
  // The level of the data set's node: 0 without zones, else 2 when zone 0 has blocks, else 1.
  ull DataSetLevel() const { return c_.zones == 0 ? 0 : (c_.zone0Blocks ? 2 : 1); }

  void Line(const std::string& line) { text_ += line; }

  void Window(u32 code);
  void Apodization();
  void Phasing();
  void ProfileFit();
  void Profile();
  void Report();

  const ScriptContext& c_;
  const ull z_, b_;
  const u32 kind_;
  std::string text_, alert_;
  bool fieldError_ = false;
};

void StepWriter::Window(u32 code) {
  const bool relax = kind_ == ZQ_PLOT_RELAXATION;
  const ull level = relax ? L1() : 0;
  if (code == kStepRemoveFirstPoint) {
    Line(FormatC("%s, %u, %u, %lluz%llu, %s, %i, %i\r\n", "#WINDOW", 1u, 0u, level, z_, "", 1, -1));
  } else if (code == kStepCut) {
    const std::string from = Field(relax ? kRlxCutFrom : kTdCutFrom);
    const std::string to = Field(relax ? kRlxCutTo : kTdCutTo);
    Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s, %s\r\n", "#WINDOW", 1u, 0u, level, z_, "",
                 from.c_str(), to.c_str()));
  } else {
    const std::string from = Field(relax ? kRlxReductFrom : kTdReductFrom);
    const std::string factor = Field(relax ? kRlxReductFac : kTdReductFac);
    const u64 mode = Value(relax ? kRlxReductMode : kTdReductMode);
    Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s, -1, %s, %u\r\n", "#WINDOW", 5u, 0u, level, z_, "",
                 from.c_str(), factor.c_str(), static_cast<unsigned>(mode)));
  }
}

void StepWriter::Apodization() {
  if (Set(kDoApoVesk))
    Line(FormatC("%s, %u, %u, %uz%llu, %s, %s, %s\r\n", "#APODIZE", 2u, 9u, 1u, z_, "", "0,-1",
                 Field(kApoVeskPar).c_str()));
  const bool exponential = Set(kDoApoExp), gaussian = Set(kDoApoGauss);
  if (exponential && gaussian) {
    const std::string g = Field(kApoGaussPar), e = Field(kApoExpPar);
    Line(FormatC("%s, %u, %u, %uz%llu, %s, %s, %s, %s\r\n", "#APODIZE", 5u, 0u, 0u, z_, "", "0,-1",
                 g.c_str(), e.c_str()));
  } else if (exponential) {
    Line(FormatC("%s, %u, %u, %uz%llu, %s, %s, %s\r\n", "#APODIZE", 1u, 0u, 0u, z_, "", "0,-1",
                 Field(kApoExpPar).c_str()));
  } else if (gaussian) {
    Line(FormatC("%s, %u, %u, %uz%llu, %s, %s, %s\r\n", "#APODIZE", 4u, 0u, 0u, z_, "", "0, -1",
                 Field(kApoGaussPar).c_str()));
  }
  if (Set(kDoApoSinc))
    Line(FormatC("%s, %u, %u, %uz%llu, %s, %s, %s\r\n", "#APODIZE", 6u, 0u, 0u, z_, "", "0,-1",
                 Field(kApoSincPar).c_str()));
}

void StepWriter::Phasing() {
  const u64 mode = Value(kPhasorMode);
  if (mode == 0) {
    // The reference block: level, flags and sign option.
    struct Reference {
      ull level;
      unsigned flags, sign;
    };
    static constexpr Reference kReferences[] = {
        {0, 0, 0}, {0, 0, 1}, {1, 3, 0}, {1, 5, 0}, {1, 9, 0}};
    const u64 ref = Value(kPhasorRef);
    if (ref >= sizeof kReferences / sizeof kReferences[0]) {
      Invalid(kPhasorRef);
      return;
    }
    const Reference& r = kReferences[ref];
    const std::string from = Field(kPhasorFrom), to = Field(kPhasorTo);
    const i32 count = static_cast<i32>(Value(kPhasorNc));
    Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s, %s, %i, %u\r\n", "#PHASOR", 1u, r.flags, r.level,
                 z_, "", from.c_str(), to.c_str(), count, r.sign));
  } else if (mode == 1) {
    const std::string receiver = Field(kTdPhReceiver), offset = Field(kTdPhOffset),
                      drift = Field(kTdPhDrift);
    Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s, %s, %s\r\n", "#PHASOR", 2u, 1u, 1ull, z_, "",
                 receiver.c_str(), offset.c_str(), drift.c_str()));
  } else if (mode == 2 || mode == 3) {
    // FUNCTION mode 2 converts to magnitude and phase, 4 to power and phase; one more each
    // with the regularized phase.
    const unsigned function = (mode == 2 ? 2u : 4u) + (Set(kDoRegPhase) ? 1u : 0u);
    Line(FormatC("%s, %u, %u, %lluz%llu, %s, %i, %i\r\n", "#FUNCTION", function, 0u, 0ull, z_, "",
                 0, -1));
  }
}

void StepWriter::ProfileFit() {
  const std::string from = Field(kFfcFitFrom), to = Field(kFfcFitTo);
  const i32 type = static_cast<i32>(Value(kFfcFitRType)) + 1;
  const i32 offset = Set(kFfcDoFitOffset) ? 1 : 0;
  const std::string start = Field(kFfcOffset);
  Line(FormatC("%s, %u, %u, %llu, %s, %s, %s, %i, %i, %s", "#FIT", 11u, 0u, DataSetLevel(), "",
               from.c_str(), to.c_str(), type, offset, start.c_str()));
  struct Model {
    SetupKey check, count;
  };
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
    for (u64 k = 0; k < count; ++k) Line(FormatC(",%u", term));
  }
}

void StepWriter::Profile() {
  if (c_.zones == 0) {
    alert_ = "No zones available";
    return;
  }
  const u64 model = Value(kRlxFitModel);
  const unsigned mode = c_.setup && c_.setup->profileVariable == 1 ? 2u : 1u;
  Line(FormatC("%s, %u, %u, %llu, %s, %i", "#FFCPROFILE", mode, 0u, DataSetLevel(), "",
               model == 0 ? -1 : static_cast<i32>(model)));
  if (!Set(kFfcDoAuto) && c_.setup) {
    const std::vector<bool>& rows = c_.setup->profileZoneRows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]) Line(FormatC(",%u", static_cast<unsigned>(i)));
  }
}

void StepWriter::Report() {
  std::string target;
  const ull two = c_.zones == 0 ? 0 : 2;
  switch (kind_) {
    case ZQ_PLOT_SIGNAL:
      target = FormatC("%lluz%llub%llu%s", 0ull, z_, b_, "");
      break;
    case ZQ_PLOT_SPECTRUM:
      target = FormatC("%lluz%llub%llu%s", 0ull, z_, b_, "e");
      break;
    case ZQ_PLOT_RELAXATION:
      target = FormatC("%lluz%llu%s", L1(), z_, "");
      break;
    case ZQ_PLOT_DISTRIBUTION:
      target = FormatC("%lluz%llu%s", L1(), z_, "e");
      break;
    case ZQ_PLOT_FIELD_PROFILE:
      target = FormatC("%llu", two);
      break;
    case ZQ_PLOT_TEMPERATURE_PROFILE:
      target = FormatC("%llue", two);
      break;
    default:
      break;
  }
  Line(FormatC("%s, %u, %u, %s", "#REPORT", 1u, 0u, target.c_str()));
}

ScriptStepText StepWriter::Write(u32 code) {
  switch (code) {
    case kStepRemoveFirstPoint:
    case kStepCut:
    case kStepReduction:
      Window(code);
      break;
    case kStepZeroFill: {
      const u64 d = Value(kZeroFillPar);
      if (d >= 64) {
        Invalid(kZeroFillPar);
      } else if (d == 1) {
        Line(FormatC("%s, %u, %u, %lluz%llu, %s, %llu, %llu\r\n", "#ZEROFILL", 1u, 0u, 0ull, z_, "",
                     1ull, 0ull));
      } else if (d >= 2) {
        Line(FormatC("%s, %u, %u, %lluz%llu, %s, %llu, %llu\r\n", "#ZEROFILL", 1u, 0u, 0ull, z_, "",
                     0ull, 1ull << d));
      }
      break;
    }
    case kStepInterpolation:
      alert_ = "Not implemented";
      break;
    case kStepGroupDelay:
      Line(FormatC("%s, %u, %u, %lluz%llu", "#GROUPDELAY", 1u, 0u, 0ull, z_));
      break;
    case kStepNormalize:
      if (kind_ == ZQ_PLOT_SIGNAL || kind_ == ZQ_PLOT_CONCATENATED) {
        const std::string scale = Field(kTdNormScale);
        Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s\r\n", "#NORMALIZE", 1u, 9u, 1ull, z_, "",
                     scale.c_str()));
      } else if (kind_ == ZQ_PLOT_RELAXATION) {
        const std::string scale = Field(kRlxNormScale);
        Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s\r\n", "#NORMALIZE", 1u, 0u, L1(), z_, "",
                     scale.c_str()));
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
      const unsigned mode = Value(relax ? kRlxDenoisMode : kTdDenoisMode) == 0 ? 1u : 0u;
      const std::string points = Field(relax ? kRlxDenoisNp : kTdDenoisNp);
      const std::string order = Field(relax ? kRlxDenoisOrd : kTdDenoisOrd);
      Line(FormatC("%s, %u, %u, %lluz%llu%s, %s, %i, %i, %s, %s\r\n", "#DENOISING", mode, 0u,
                   relax ? L1() : 0ull, z_, kind_ == ZQ_PLOT_SPECTRUM ? "e" : "", "", 0, -1,
                   points.c_str(), order.c_str()));
      break;
    }
    case kStepDerivative:
      if (kind_ != ZQ_PLOT_RELAXATION && kind_ != ZQ_PLOT_DISTRIBUTION)
        Line(FormatC("%s, %u, %u, %lluz%llu, %s, %i, %i, %u\r\n", "#DERIVATIVE", 1u, 0u, 0ull, z_,
                     "", 0, -1, 1u));
      break;
    case kStepFourier:
      Line(FormatC("%s, %u, %u, %lluz%llu, ,%u\r\n", "#FOURIER", 1u, 0u, 0ull, z_, 1u));
      break;
    case kStepBuildRelax:
      if (c_.blocks >= 2) {
        const u64 mode = Value(kRelaxMode);
        const unsigned flags = Value(kRelaxTarget) == 1 ? 512u : 0u;
        const std::string from = Field(kRelaxFrom), to = Field(kRelaxTo);
        if (mode > 1) Invalid(kRelaxMode);
        Line(FormatC("%s, %u, %u, %uz%llu, %s, %s, %s\r\n", "#QARRAY", mode == 0 ? 1u : 4u, flags,
                     1u, z_, "", from.c_str(), to.c_str()));
      } else if (c_.blocks == 1) {
        Line(FormatC("%s, %u, %u, %uz%llu, %s, %llu\r\n", "#QARRAY", 7u, 0u, 1u, z_, "", b_));
      } else {
        alert_ = "No blocks available";
      }
      break;
    case kStepCalibratePulses:
      Line(FormatC("%s, %u, %u, %lluz%llu, %s, %u, %u\r\n", "#CALIBPULSE", 2u, 0u, L1(), z_, "", 0u,
                   0xFFFFFFFFu));
      break;
    case kStepContinuousIlt: {
      const u64 method = Value(kIltMode);
      const unsigned mode = method == 0 ? 2u : method == 1 ? 1u : 0u;
      const std::string from = Field(kIltFrom), to = Field(kIltTo), count = Field(kIltNcomp),
                        p1 = Field(kIltPar1), p2 = Field(kIltPar2), p3 = Field(kIltPar3),
                        p4 = Field(kIltPar4);
      Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s\r\n", "#ILT",
                   mode, 0u, L1(), z_, "", from.c_str(), to.c_str(), count.c_str(), "", "",
                   p1.c_str(), p2.c_str(), p3.c_str(), p4.c_str()));
      break;
    }
    case kStepSignalFit: {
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
      if (Set(kTdFitComplex)) mode = 4;
      const std::string from = Field(kTdFitFrom), to = Field(kTdFitTo);
      Line(FormatC("%s, %u, %u, %lluz%llub%llu, %s, %s, %s, %i\r\n", "#FIT", mode, 0u, 0ull, z_, b_,
                   "", from.c_str(), to.c_str(), count));
      break;
    }
    case kStepDiscreteIlt: {
      const u64 model = Value(kRlxFitModel);
      const std::string from = Field(kRlxFitFrom), to = Field(kRlxFitTo);
      if (model > 8) Invalid(kRlxFitModel);
      Line(FormatC("%s, %u, %u, %lluz%llu, %s, %s, %s, %i\r\n", "#FIT", 3u, 0u, L1(), z_, "",
                   from.c_str(), to.c_str(), model == 0 ? -1 : static_cast<i32>(model)));
      break;
    }
    case kStepProfileFit:
      ProfileFit();
      break;
    case kStepProfile:
      Profile();
      break;
    case kStepMultiplyByOmega:
      Line(FormatC("%s, %u, %u, %llu, %s, 0, -1", "#FUNCTION", 7u, 0u, DataSetLevel(), ""));
      break;
    case kStepReport:
      Report();
      break;
    default:
      break;
  }
  ScriptStepText out;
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
  const size_t used = strnlen(buffer, capacity);
  if (used >= capacity || step.text.size() >= capacity - used) {
    out.noRoom = true;
    return 0;
  }
  std::memcpy(buffer + used, step.text.c_str(), step.text.size() + 1);
  return step.text.size();
}

}  // namespace

size_t AppendScriptStep(const ScriptContext& context, u64 id, char* buffer, size_t capacity,
                        u32 code, ScriptAppendOutcome* outcome) {
  ScriptAppendOutcome local;
  ScriptAppendOutcome& out = outcome ? *outcome : local;
  out = ScriptAppendOutcome();
  if (!buffer || capacity == 0) return 0;
  return AppendStepText(ComposeScriptStep(context, id, code), buffer, capacity, out);
}

ScriptBuffer::ScriptBuffer(size_t capacity) : storage_(capacity > 0 ? capacity : 1, '\0') {}

size_t ScriptBuffer::Length() const { return strnlen(storage_.data(), storage_.size()); }

void ScriptBuffer::Grow() { storage_.resize(storage_.size() * 2, '\0'); }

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
    const size_t n = AppendStepText(step, storage_.data(), storage_.size(), out);
    if (!out.noRoom) return n;
    Grow();
  }
}

ScriptContext LiveScriptContext(const SetupSnapshot& setup, u64 id) {
  ScriptContext context;
  context.setup = &setup;
  context.zones = QueryZoneCount();
  const u64 z = ZQ_CANVAS_ZONE(id);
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
