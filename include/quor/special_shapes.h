// Shapes of one real variable: Lorentzian peaks, soft steps, soft-edged rectangles and bumps,
// smooth tapers of a magnitude and soft thresholds. They serve as weights, windows and
// selection functions.
//
// The ...L forms have Lorentzian edges built on 1/(1 + u^2). The ...G forms pass the value y of
// their L form through the Gaussian-edge transform: 0 when y < cut, otherwise
// exp(ln 2 (y - 1)/y), which turns 1/(1 + u^2) into 2^(-u^2): a Gaussian with the same
// half-height points (it maps 1 to 1 and 1/2 to 1/2). Steps, rectangles, bumps and thresholds
// lie in [0, 1]. A NaN position or threshold gives the undefined real.
#ifndef QUOR_SPECIAL_SHAPES_H
#define QUOR_SPECIAL_SHAPES_H

#include "quor/types.h"

QUOR_BEGIN_C

// 1/(1 + (2u)^2), u counting full widths at half height: 1 at 0 and 1/2 at u = +-1/2.
QUOR_API real rLorentzianPeak0(real u);
// a * rLorentzianPeak0((x - x0)/w): height a at x0, full width w at half height (a/2 at
// x0 +- w/2).
QUOR_API real rLorentzianPeak(real x, real x0, real w, real a);
// (pi/2) a w: the area under a Lorentzian of height a and full width at half height w.
QUOR_API real rLorentzianPeakArea(real a, real w);
// 1/(1 + u^2), 1 at c, with u = (x - c)/(c - l) left of c and (x - c)/(r - c) from c on: 1/2
// at l and at r.
QUOR_API real rBiLorentzianPeak(real x, real l, real c, real r);
// rBiLorentzianPeak(x, c/k, c, k c) with k = 1 + e, e clamped to [0, 1]: half height at c/k and
// k c, symmetric on a logarithmic axis.
QUOR_API real rBumpReledgeL(real x, real c, real e);
QUOR_API real rBumpReledgeG(real x, real c, real e, real cut);

// 1 on [lo, hi], 1/(1 + u^2) outside with u = (x - hi)/whi above and (lo - x)/wlo below; a
// zero width leaves that side without an edge (1 all along).
QUOR_API real rSoftEdgedRectL(real x, real lo, real hi, real wlo, real whi);
QUOR_API real rSoftEdgedRectG(real x, real lo, real hi, real wlo, real whi, real cut);
// A plateau of width w centred at 0 with edges of width e: rSoftEdgedRectL(x, -w/2, w/2, e, e).
QUOR_API real rBumpL(real x, real w, real e);
// The Gaussian-edge transform of rBumpL: 2^(-u^2) on the edges.
QUOR_API real rBumpG(real x, real w, real e, real cut);

// A soft step from 0 to 1 of width |w|: 1/2 at 0, 1/4 at -|w| and 3/4 at |w|; a width that is
// negligible beside x (0 included) gives the hard step, 0 below 0 and 1 from 0 on.
QUOR_API real rSoftStepUpL(real x, real w);
QUOR_API real rSoftStepUpG(real x, real w, real cut);
// 1 - rSoftStepUpL(x, w) and 1 - rSoftStepUpG(x, w, 0.01).
QUOR_API real rSoftStepDownL(real x, real w);
QUOR_API real rSoftStepDownG(real x, real w);

// Tapers of a magnitude; all are odd (f(-x) = -f(x)).
// Lifts small magnitudes smoothly to at least lo: with t = k lo, |x| itself above t, else
// |x| + lo ((t - |x|)/t)^2 (k = 2: lo at 0 with slope 0, meeting the identity at 2 lo).
QUOR_API real rSmoothLoBoundTaper(real x, real lo, real k);
// Holds magnitudes below 2t (t = hi/k): |x| itself below t, else |x| - (|x| - t)^2/|x|.
QUOR_API real rSmoothHiBoundTaper(real x, real hi, real k);
// rSmoothHiBoundTaper(rSmoothLoBoundTaper(x, lo, k), hi, k).
QUOR_API real rSmoothHiAndLoBoundsTaper(real x, real lo, real hi, real k);
// Both tapers with each one taking the fraction k of the interval [lo, hi]: the lower one ends
// at lo + k (hi - lo), the upper one starts at hi - k (hi - lo).
QUOR_API real rSmoothIntervalTaper(real x, real lo, real hi, real k);

// A soft step from 0 to 1 that is 1/2 at t, falls on the scale 1/x below t and rises on the
// linear scale above it, reaching 0.5/(1 + s^2) at lo and 1 - 0.5/(1 + s^2) at hi (0.05 and 0.95
// for s = 3). lo, t and hi count by magnitude, lo and hi in either order, t clamped into
// [lo, hi]. Within a thousandth of the window of t the value is exactly 1/2; more than a
// thousand window widths away it is 0 or 1.
QUOR_API real rThresholdL(real x, real lo, real t, real hi, real s);
QUOR_API real rThresholdG(real x, real lo, real t, real hi, real s, real cut);
// rThresholdL(x, t/(1 + e), t, (1 + e) t, 3): the window given by a relative width e.
QUOR_API real rThresholdRelL(real x, real t, real e);
QUOR_API real rThresholdRelG(real x, real t, real e, real cut);

QUOR_END_C

#endif
