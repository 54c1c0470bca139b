// The console's NMR calculator: conversions between Larmor frequency and field for the proton
// or any nuclide of the table, between B1 field and 90-degree pulse length for the proton, and
// a nuclide's table facts. Every calculator repeats until its input is no number; the readers
// answer no number at the end of input too, so none waits for input that never comes.
#include "app/console_calculators.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/nmr_calculator.h"
#include "quor/status.h"
#include "runtime/numbers/number_text_digits.h"

namespace quor {

namespace {

// Console labels stand in a column of this width before their values.
constexpr size_t kFactLabelWidth = 22;

struct FreeText {
  void operator()(char* text) const { std::free(text); }
};
using LineText = std::unique_ptr<char, FreeText>;

bool IsNumber(real x) { return !std::isnan(x); }

void PrintReal(const wchar* prefix, real value, const wchar* suffix) {
  CoutReal(prefix, value, suffix, kAllSignificantDigits, kDecimalRadix);
}

// ---- Nuclide information --------------------------------------------------------------------

std::u16string FactPrefix(const char* label) {
  std::u16string prefix = u"\n ";
  for (const char* c = label; *c; ++c) prefix += static_cast<wchar>(*c);
  if (prefix.size() < kFactLabelWidth + 2) prefix.resize(kFactLabelWidth + 2, u' ');
  return prefix;
}

void PrintFacts(const NuclideRecord& nuclide) {
  for (const NuclideFact& fact : NuclideFacts(nuclide)) {
    const std::u16string prefix = FactPrefix(fact.label);
    if (fact.integer)
      CoutDword(prefix.c_str(), fact.count, nullptr, 0, kDecimalRadix);
    else
      PrintReal(prefix.c_str(), fact.value, nullptr);
  }
}

// Asks for nuclides and lists their facts until a symbol the table does not hold.
StatusCode NuclideInfo(u32, void*) {
  for (;;) {
    const LineText line(CinNewStringA("\n\n Which nuclide are you interested in? "));
    const NuclideRecord* nuclide = FindNuclide(line.get());
    if (!nuclide) break;
    PrintFacts(*nuclide);
  }
  Cout(u"\n ! Nuclide not found !", u"\n ..........\n");
  return ZQ_MISSING_LIST_ITEM;
}

// ---- Conversions ----------------------------------------------------------------------------

real ProtonHzToTesla(const char*, real megahertz) {
  return rNmrHzToTesla(megahertz * kHzPerMHz, kProtonGammaHzPerTesla);
}
real ProtonTeslaToMegahertz(const char*, real tesla) {
  return rNmrTeslaToHz(tesla, kProtonGammaHzPerTesla) / kHzPerMHz;
}
// Pulse length from B1 and B1 from pulse length: one expression.
real ProtonPulseRelation(const char*, real value) {
  return rNmrB1teslaToPw90(value, kProtonGammaHzPerTesla);
}
real NuclideMegahertzToTesla(const char* symbol, real megahertz) {
  return rNucHzToTesla(symbol, megahertz * kHzPerMHz);
}
real NuclideTeslaToMegahertz(const char* symbol, real tesla) {
  return rNucTeslaToHz(symbol, tesla) / kHzPerMHz;
}

struct Conversion {
  bool asks_nuclide;  // the nuclide is asked before every value
  const wchar* prompt;
  const wchar* label;
  const wchar* unit;
  const wchar* closing;  // shown once the input is no number
  real (*compute)(const char* nuclide, real value);
};

enum ConversionId : u32 {
  kProtonFrequencyToField,
  kProtonFieldToFrequency,
  kProtonPulseToB1,
  kProtonB1ToPulse,
  kNuclideFrequencyToField,
  kNuclideFieldToFrequency,
};

constexpr const wchar* kFrequencyPrompt = u"\n Larmor frequency [Mhz]:";
constexpr const wchar* kFieldPrompt = u"\n Magnetic field [Tesla]:";
constexpr const wchar* kFieldLabel = u" Magnetic field: ";
constexpr const wchar* kFrequencyLabel = u" Larmor frequency: ";
constexpr const wchar* kWrongInput = u" Wrong input";
constexpr const wchar* kWrongInputLine = u"\n Wrong input";

// Rows in the order of ConversionId.
constexpr Conversion kConversions[] = {
    {false, kFrequencyPrompt, kFieldLabel, u" T", kWrongInput, ProtonHzToTesla},
    {false, kFieldPrompt, kFrequencyLabel, u" MHz", kWrongInputLine, ProtonTeslaToMegahertz},
    {false, u"\n 1H 90-degrees flip B1 pulse duration [s]:", u" B1 magnitude: ", u" T",
     kWrongInputLine, ProtonPulseRelation},
    {false, u"\n B1 magnitude [T]:", u" 1H 90-degrees flip B1 pulse duration: ", u" s",
     kWrongInputLine, ProtonPulseRelation},
    {true, kFrequencyPrompt, kFieldLabel, u" T", kWrongInput, NuclideMegahertzToTesla},
    {true, kFieldPrompt, kFrequencyLabel, u" MHz", kWrongInputLine, NuclideTeslaToMegahertz},
};

// The menu row's parameter names the conversion.
StatusCode Convert(u32 id, void*) {
  if (id >= sizeof kConversions / sizeof kConversions[0]) return ZQ_ILLEGAL_ARGUMENT;
  const Conversion& conversion = kConversions[id];
  for (;;) {
    LineText nuclide;
    if (conversion.asks_nuclide) nuclide.reset(CinNewStringA("\n\n Nuclide:"));
    const real value = CinReal(conversion.prompt, nullptr);
    if (!IsNumber(value)) break;
    PrintReal(conversion.label, conversion.compute(nuclide.get(), value), conversion.unit);
  }
  Cout(conversion.closing);
  return ZQ_OK;
}

const ConMenuItem kNmrCalculatorMenu[] = {
    {u"\n\t NMR Calculator:", nullptr, MENU_NO_KEY_WAIT},
    {u"i Info about a nuclide", NuclideInfo, 0},
    {u"h 1H Larmor frequency [Mhz] to magnetic field [T]", Convert, kProtonFrequencyToField},
    {u"t Magnetic field [T] to 1H Larmor frequency [MHz]", Convert, kProtonFieldToFrequency},
    {u"0 B0 from a nuclide Larmor frequency", Convert, kNuclideFrequencyToField},
    {u"l Nuclide Larmor frequency from B0", Convert, kNuclideFieldToFrequency},
    {u"b B1 magnitude from duration", Convert, kProtonPulseToB1},
    {u"s B1 duration from magnitude", Convert, kProtonB1ToPulse},
    {nullptr, nullptr, 0},
};

}  // namespace

StatusCode RunNmrCalculatorMenu(u32, void*) {
  return ConMenu(kNmrCalculatorMenu, MENU_CLEAR_BEFORE, nullptr);
}

}  // namespace quor
