// The one table of evaluation steps the runner dispatches through.
#include "evaluation/steps/step_table.h"

#include "evaluation/steps/fits/fit.h"

namespace quor {

namespace {

// EXPORT never reaches the table's passes: the runner hands it to the export placeholder.
constexpr StepRow kSteps[] = {
    {EVP_NONE, nullptr, nullptr},
    {EVP_WINDOW, nullptr, EvpWindow},
    {EVP_FUNCTION, nullptr, EvpFunction},
    {EVP_PHASOR, EvpPhasorPrepare, EvpPhasor},
    {EVP_QUANTIFY, nullptr, EvpQuantify},
    {EVP_QARRAY, nullptr, EvpQArray},
    {EVP_FIT, nullptr, ApplyFitStep},
    {EVP_ILT, nullptr, EvpIlt},
    {EVP_FFCPROFILE, nullptr, EvpFfcProfile},
    {EVP_CALIBPULSE, nullptr, EvpCalibPulse},
    {EVP_DENOISING, nullptr, EvpDenoising, CheckDenoising},
    {EVP_DERIVATIVE, nullptr, EvpDerivative, CheckDerivative},
    {EVP_APODIZE, EvpApodizePrepare, EvpApodize},
    {EVP_NORMALIZE, EvpNormalizePrepare, EvpNormalize},
    {EVP_GROUPDELAY, nullptr, EvpGroupDelay},
    {EVP_ZEROFILL, nullptr, EvpZeroFill, CheckZeroFill},
    {EVP_FOURIER, nullptr, EvpFourier},
    {EVP_PHASING, EvpPhasingPrepare, EvpPhasing},
    {EVP_BASELINE, EvpBaselinePrepare, EvpBaseline},
    {EVP_DOSY, nullptr, EvpDosy, CheckDosy},
    {EVP_EXPORT, nullptr, nullptr},
    {EVP_REPORT, nullptr, EvpReport},
};

constexpr bool HasRow(u64 id) {
  for (const StepRow& row : kSteps)
    if (row.id == id) return true;
  return false;
}

constexpr bool HasName(u64 id) {
  for (const NamedIdA* name = kEvpStepNames; name->id != 0; ++name)
    if (name->id == id) return true;
  return false;
}

constexpr bool EveryNamedStepHasARow() {
  for (const NamedIdA* name = kEvpStepNames; name->id != 0; ++name)
    if (!HasRow(name->id)) return false;
  return true;
}

constexpr bool EveryRowHasAName() {
  for (const StepRow& row : kSteps)
    if (row.id != EVP_NONE && !HasName(row.id)) return false;
  return true;
}

// A step id stands once in each table: FindStep and the name look-up answer the first row of
// an id, so a second would never be reached.
constexpr bool NoIdTwice() {
  constexpr size_t rows = sizeof kSteps / sizeof kSteps[0];
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = i + 1; j < rows; ++j)
      if (kSteps[i].id == kSteps[j].id) return false;
  for (const NamedIdA* a = kEvpStepNames; a->id != 0; ++a)
    for (const NamedIdA* b = a + 1; b->id != 0; ++b)
      if (a->id == b->id) return false;
  return true;
}

static_assert(EveryNamedStepHasARow(),
              "a step named in kEvpStepNames (quor/evaluation.h) has no row in kSteps");
static_assert(EveryRowHasAName(),
              "a row of kSteps has no name in kEvpStepNames (quor/evaluation.h)");
static_assert(NoIdTwice(), "two rows of kSteps or two names of kEvpStepNames share a step id");

}  // namespace

const StepRow* FindStep(u64 id) {
  for (const StepRow& row : kSteps)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace quor
