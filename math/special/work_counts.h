// The work some special-function kernels do, counted for tests that bound it (each counter is
// defined beside the kernel that adds to it).
#ifndef QUOR_MATH_SPECIAL_WORK_COUNTS_H
#define QUOR_MATH_SPECIAL_WORK_COUNTS_H

#include "runtime/core/work_counter.h"

namespace quor {

// The prime test and the factorisation (numbers/primes.cpp): trial divisors tried, strong
// probable-prime tests to one base (Miller-Rabin rounds), and steps x -> x^2 + c of Pollard's
// rho, retraced ones included.
extern WorkCounter g_prime_trial_divisions;
extern WorkCounter g_prime_strong_tests;
extern WorkCounter g_prime_rho_steps;

// Terms of the truncated exponential series summed by rExpt (elementary/elementary_exp_log.cpp).
extern WorkCounter g_expt_terms;

// Factors multiplied by the stepped products x (x +- 1) ... of the Pochhammer symbols, binomial
// coefficients and factorials (gamma/gamma_kernels.cpp).
extern WorkCounter g_stepped_product_factors;

// Calls of the Bessel function J of real order (bessel/bessel_j.cpp).
extern WorkCounter g_bessel_jnu_calls;

}  // namespace quor

#endif
