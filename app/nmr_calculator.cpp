// ZQ_CMD_NMR_CALC: Larmor frequency and field, B1 field and 90-degree pulse length of a nuclide of
// the table, and the nuclide's table facts as a TAB-separated text.
#include "app/nmr_calculator.h"

#include <string>

#include "app/commands.h"
#include "runtime/core/text_alloc.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"

namespace quor {

namespace {

constexpr real kPerCent = 100.0;

struct ConversionRow {
  u32 mode;
  real (*convert)(real value, real gamma);
};

// The pulse relation is its own inverse: both directions compute one expression.
constexpr ConversionRow kConversions[] = {
    {ZQ_NMR_HZ_TO_TESLA, rNmrHzToTesla},
    {ZQ_NMR_TESLA_TO_HZ, rNmrTeslaToHz},
    {ZQ_NMR_B1_TO_PW90, rNmrB1teslaToPw90},
    {ZQ_NMR_PW90_TO_B1, rNmrPw90ToB1tesla},
};

const ConversionRow* FindConversion(u32 mode) {
  for (const ConversionRow& row : kConversions)
    if (row.mode == mode) return &row;
  return nullptr;
}

// The symbol a pointer to it points at; null when either is missing.
const char* SymbolAt(const char* const* address) { return address ? *address : nullptr; }

void AppendFactValue(const NuclideFact& fact, std::string* text) {
  if (fact.integer) {
    *text += std::to_string(fact.count);
    return;
  }
  char digits[kRealTextCap];
  const u64 n = FormatReal(digits, sizeof digits, fact.value, kAllSignificantDigits, kDecimalRadix,
                           TinyReal::kZeroText);
  text->append(digits, n);
}

// "Name", the symbol, then every fact's label and value, all separated by one TAB.
std::string NuclideInfoText(const NuclideRecord& nuclide) {
  std::string text = "Name\t";
  text += nuclide.symbol;
  for (const NuclideFact& fact : NuclideFacts(nuclide)) {
    text += '\t';
    text += fact.label;
    text += '\t';
    AppendFactValue(fact, &text);
  }
  return text;
}

void AnswerNuclideInfo(ZqApp* app, const NuclideRecord& nuclide) {
  u32 status = ZQ_OK;
  char* text = NewTextCopyA(&status, NuclideInfoText(nuclide));
  app->status = status;
  app->result = AsWord(text);
}

}  // namespace

std::array<NuclideFact, kNuclideFactCount> NuclideFacts(const NuclideRecord& nuclide) {
  // The g-factor and moment of the row found, whatever form of its symbol was asked for.
  return {{
      {"Atomic number [Z]", true, nuclide.z, 0.0},
      {"Mass number [A]", true, nuclide.a, 0.0},
      {"Spin [hbar/2]", true, nuclide.spin, 0.0},
      {"Mass [AU]", false, 0, nuclide.mass},
      {"Gamma ratio [MHz/T]", false, 0, nuclide.gamma},
      {"g-factor", false, 0, rNucGfactor(nuclide.symbol)},
      {"Magnetic moment [J/T]", false, 0, rNucMagneticMoment(nuclide.symbol)},
      {"Quadrupole momentum", false, 0, nuclide.quadrupole},
      {"Abundance [%]", false, 0, nuclide.abundance * kPerCent},
  }};
}

// ZQ_CMD_NMR_CALC. A mode the command does not know changes nothing, whatever else the request
// holds.
void NmrCalc(ZqApp* app) {
  const auto* request = RequiredRequest<const ZqNmrCalcRequest>(app);
  if (!request) return;
  const bool info = request->mode == ZQ_NMR_NUCLIDE_INFO;
  const ConversionRow* conversion = FindConversion(request->mode);
  if (!info && !conversion) return;
  // The information takes the symbol's address in place of a value.
  const auto* value = static_cast<const real*>(request->input);
  const char* symbol =
      SymbolAt(info ? static_cast<const char* const*>(request->input) : request->nuclide);
  if (!symbol || !value) {
    app->status = ZQ_MISSING_ARGUMENTS;
    return;
  }
  const NuclideRecord* nuclide = FindNuclide(symbol);
  if (!nuclide)
    app->result = 0;
  else if (info)
    AnswerNuclideInfo(app, *nuclide);
  else
    SetRealResult(app, conversion->convert(*value, GammaHzPerTesla(*nuclide)));
}

}  // namespace quor
