#pragma once
// The inhour equation of point kinetics in dollars: the reactivity that holds
// a stable period T (the power growing as exp(t / T)),
//
//   rho(omega) = omega * Generation / BetaSum
//              + sum_i (Beta_i / BetaSum) * omega / (omega + Lambda_i),   omega = 1 / T,
//
// and, the other way, the stable period of a reactivity: the largest root
// omega, which exists for every reactivity and lies above -min(Lambda_i).

#include "lab/DelayedData.h"

// The inhour equation's reactivity ($) at omega (1/s) and its derivative
// d rho / d omega, for root finding.
void InhourRhoAndSlope(const TDelayedData& data, double omega, double& rho, double& slope);
// Reactivity ($) of the stable inverse period omega (1/s), omega > -min(Lambda_i).
double InhourRho(const TDelayedData& data, double omega);
// Reactivity ($) of the stable e-folding period (s); a period of 0 or an
// infinite one gives 0.
double InhourRhoOfPeriod(const TDelayedData& data, double period);
// The stable inverse period (1/s) of a reactivity ($): the largest root of the
// inhour equation, found to the last few bits by bracketed Newton steps. 0
// for a reactivity of 0; NaN for one that is not finite.
double InhourOmega(const TDelayedData& data, double rho);
// The stable e-folding period (s) of a reactivity; infinite for 0, negative
// below 0 (never shorter in magnitude than 1 / min(Lambda_i)).
double InhourPeriod(const TDelayedData& data, double rho);
