// The one table of evaluation steps the runner dispatches through.
#include "evaluation/steps/step_table.h"

#include "evaluation/steps/fit.h"

namespace quor {

namespace {

// EXPORT never reaches the table's passes: the runner hands it to the export placeholder.
constexpr StepRow kSteps[] = {
    {EVP_NONE, nullptr, nullptr},
    {EVP_WINDOW, nullptr, EvpWindow},
    {EVP_FUNCTION, StepNotBuilt, StepNotBuilt},
    {EVP_PHASOR, EvpPhasorPrepare, EvpPhasor},
    {EVP_QUANTIFY, nullptr, EvpQuantify},
    {EVP_QARRAY, nullptr, EvpQArray},
    {EVP_FIT, nullptr, ApplyFitStep},
    {EVP_ILT, StepNotBuilt, StepNotBuilt},
    {EVP_FFCPROFILE, StepNotBuilt, StepNotBuilt},
    {EVP_CALIBPULSE, nullptr, EvpCalibPulse},
    {EVP_DENOISING, StepNotBuilt, StepNotBuilt},
    {EVP_DERIVATIVE, StepNotBuilt, StepNotBuilt},
    {EVP_APODIZE, StepNotBuilt, StepNotBuilt},
    {EVP_NORMALIZE, StepNotBuilt, StepNotBuilt},
    {EVP_GROUPDELAY, StepNotBuilt, StepNotBuilt},
    {EVP_ZEROFILL, nullptr, EvpZeroFill},
    {EVP_FOURIER, nullptr, EvpFourier},
    {EVP_PHASING, EvpPhasingPrepare, EvpPhasing},
    {EVP_BASELINE, EvpBaselinePrepare, EvpBaseline},
    {EVP_DOSY, StepNotBuilt, StepNotBuilt},
    {EVP_EXPORT, nullptr, nullptr},
    {EVP_REPORT, nullptr, EvpReport},
};

}  // namespace

const StepRow* FindStep(u64 id) {
  for (const StepRow& row : kSteps)
    if (row.id == id) return &row;
  return nullptr;
}

StatusCode StepNotBuilt(cZqData*, EvpRecord*, ZqApp*) { return ZQ_NOT_IMPLEMENTED; }

}  // namespace quor
