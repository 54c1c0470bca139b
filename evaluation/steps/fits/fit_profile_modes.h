// The NMRD-profile modes of the FIT step: sums of identical dispersion terms (7 BPP, 8
// stretched Lorentz, 9 Solomon), the paramagnetic-ion model (10) and an offset plus a list of
// profile terms with a component row per term (11). Rates against the Larmor frequency in MHz.
#ifndef QUOR_EVALUATION_STEPS_FITS_FIT_PROFILE_MODES_H
#define QUOR_EVALUATION_STEPS_FITS_FIT_PROFILE_MODES_H

#include "evaluation/steps/fits/fit.h"

namespace quor {

// Modes 7, 8 and 9 (by the record's mode).
StatusCode PlanDispersionTerms(FitTarget& target, FitPlan* plan);
StatusCode FitDispersionTerms(FitTarget& target, FitOutcome* outcome);
// Mode 10.
StatusCode PlanParamagneticIons(FitTarget& target, FitPlan* plan);
StatusCode FitParamagneticIons(FitTarget& target, FitOutcome* outcome);
// Mode 11.
StatusCode PlanProfileTerms(FitTarget& target, FitPlan* plan);
StatusCode FitProfileTerms(FitTarget& target, FitOutcome* outcome);

}  // namespace quor

#endif
