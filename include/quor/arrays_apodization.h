// Apodization windows: a signal sampled at n evenly spaced times, t_i = t_first + i dt with
// dt = (t_last - t_first) / (n - 1), multiplied in place by a window w(t). Times and parameters
// are in any consistent units (seconds and hertz in the evaluation engine).
//
// | window | w(t)                                 | Par1              | Par2              |
// | 1      | exp(-pi L t)                         | line broadening L | -                 |
// | 2      | cos^2(pi t / 2T) up to T, then 0     | multiple k        | decay time tau    |
// | 3      | cos^2(pi t / 2T) before T, then 0    | end time T        | -                 |
// | 4      | exp(-g t^2), g = (pi G)^2 / (4 ln 2) | Gaussian width G  | -                 |
// | 5      | exp(-g t^2 - pi L t)                 | Gaussian width G  | line broadening L |
// | 6      | sin(pi F t) / (pi F t), 1 at t = 0   | frequency F       | -                 |
// | 7      | c t^2 exp(-c t^2), c = 1 / tau^2     | time scale tau    | -                 |
// | 8      | x / (1 + x), x = (t / T)^k           | midpoint T        | order k (rounded) |
//
// Window 2 ends at T = tau k (k = 0 reads as 4) when tau is finite, else at t_last, and never
// after t_last. Window 3 with T = 0, and window 7 with tau = 0, set every value to 0; window 3
// with T at or before t_first zeroes the whole signal. Windows 6 with F = 0 and 8 with T = 0
// leave the values as they are; window 8 of order 0 halves every value. Windows 1, 3 to 7 call
// the exponential, sine and cosine a fixed number of times and carry the factor from sample to
// sample by multiplications; windows 2 and 8 evaluate it per sample.
#ifndef QUOR_ARRAYS_APODIZATION_H
#define QUOR_ARRAYS_APODIZATION_H

#include "quor/types.h"

// ApodizationWindow numbers.
enum QUOR_U32_BASE {
  APODIZATION_EXPONENTIAL = 1,
  APODIZATION_RAVIVERU = 2,
  APODIZATION_COS2_TMAX = 3,
  APODIZATION_GAUSS = 4,
  APODIZATION_GAUSS_LORENTZ = 5,
  APODIZATION_SINC = 6,
  APODIZATION_MAXWELL_BOLTZMANN = 7,
  APODIZATION_SMOOTHSTEP = 8,
};

QUOR_BEGIN_C
// parameters holds Par1 and Par2. In this order: ZQ_MISSING_INPUT without values; ZQ_OK and
// nothing done for n < 2; ZQ_UNKNOWN_ID for a window outside 1 to 8; ZQ_MISSING_ARGUMENTS
// without parameters; ZQ_ILLEGAL_ARGUMENT for window 8 with T < 0 and an order above 0. The
// values are untouched whenever the status is not ZQ_OK.
QUOR_API StatusCode RArrApodization(u64 window, u64 n, real* values, real t_first, real t_last,
                                    const real* parameters);
QUOR_END_C

#endif
