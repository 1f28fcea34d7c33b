#pragma once
// The lab's numbers as the windows show them, and the marked fit as a line.

#include "lab/LabBench.h"

#include <QString>

// A reactivity in $ with its sign and four decimals ("+0.0952 $"); the
// language's "no reading" for a value that is not finite.
QString ReactivityText(double rho);
// "Fit 10:12:30–10:13:30: doubling time 62.3 ± 0.2 s, e-folding period
// 89.9 ± 0.3 s, reactivity by inhour +0.0952 $, stable" in the chosen language.
QString MarkedFitText(const TMarkedFit& fit);
