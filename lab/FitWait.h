#pragma once
// How long after a step the power is on its stable period. After a step to
// rho ($) from a steady reactor (precursors in equilibrium with the power)
// point kinetics gives the power as the sum of seven exponentials, one per
// root omega_j of the inhour equation rho(omega) = rho,
//
//   n(t) / n(0) = sum_j A_j exp(omega_j t),   A_j = rho / (omega_j rho'(omega_j)),
//
// (the residues of N(s) = n0 (rho(s) / s) / (rho(s) - rho)). The slope of
// ln n approaches the stable root omega_1 as the others die away; the
// second (a time constant of about 70-75 s for the data sets here) sets how
// long that takes.
//
// A fit of the period must start when that slope is within the fit's
// tolerance: SettlingTime. A step that does not start from a steady reactor
// (the next step of a rod calibration, a few minutes after the last one)
// carries the last rise's leftovers in its precursors; FitWait adds a margin
// for them.

#include "lab/DelayedData.h"

#include <array>

// The seven roots of the inhour equation of rho ($), largest first: the
// stable one, the five between the groups' decay constants, the prompt one.
// rho must be finite and not 0.
std::array<double, 7> InhourRoots(const TDelayedData& data, double rho);

// The time (s) after a step to rho from a steady reactor from which the
// slope of ln P stays within tolerance (relative) of the stable one. Infinite
// for a rho of 0 or one that is not finite.
double SettlingTime(const TDelayedData& data, double rho, double tolerance);

// The slope of ln P lies within this of the stable one where a fit starts.
inline constexpr double FitSettling = 0.01;
// The margin on the settling time for a step that does not start from a
// steady reactor.
inline constexpr double FitWaitMargin = 1.2;

// The wait (s, whole seconds) from the rods' stop to the start of a period
// fit at rho: SettlingTime at FitSettling with FitWaitMargin.
double FitWait(const TDelayedData& data, double rho);

// The shortest window a fit of the e-folding period T needs: a third of the
// period, at least 20 s and at most 120 s (a long period moves the power
// little in a short window).
double FitMinimumWindow(double period);
