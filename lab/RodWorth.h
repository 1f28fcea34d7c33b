#pragma once
// A rod's calibration by the positive period method: each measurement moves
// the rod by a step from a critical state and gives the reactivity of that
// step (from the stable period by the inhour equation). The differential
// worth is each step's reactivity per step of travel, at the step's middle;
// the integral worth adds the steps up along the travel, bridging a gap
// between two steps with the mean of their differential worths.

#include <span>
#include <vector>

struct TWorthStep {
    double From = 0.0; // rod position before the step
    double To = 0.0;   // and after it
    double Rho = 0.0;  // the reactivity the step gave, $ (positive for a withdrawal)
};

struct TWorthPoint {
    double Position = 0.0;
    double Worth = 0.0; // $ per step (differential) or $ (integral)
};

struct TWorthCurves {
    std::vector<TWorthPoint> Differential; // one per step, at its middle, along the travel
    std::vector<TWorthPoint> Integral;     // 0 at the lowest position, then at each step's ends
    double Total = 0.0;                    // the integral worth over the whole travel covered
};

// Steps of no travel are left out. The worth of a step is counted as that
// of a withdrawal over its travel (a step in with -0.1 $ is 0.1 $ of worth).
TWorthCurves WorthCurves(std::span<const TWorthStep> steps);
