#pragma once
// The stable period from the power over a window: a least-squares line
// through ln P against time. Its slope a is the inverse e-folding period;
// the period is 1/a, the doubling time ln 2 / a, and their standard
// uncertainties follow from the slope's, s_a = sqrt(sum r^2 / (N - 2) / Sxx).
//
// The stretch is stable when the rods stand still over it and the slope of
// ln P holds within 0.2 %: the lines through the window's first and second
// halves each have a slope within 0.2 % of the whole window's. Where the
// power is read coarsely (the results file's three digits) the halves'
// slopes scatter by their own uncertainty; the bound is then three of those
// uncertainties if that is more.

#include <cstddef>
#include <span>

struct TPeriodFit {
    bool Ok = false;    // at least four samples with positive power, times not all equal
    int Samples = 0;    // the samples that entered the fit
    double Slope = 0.0; // d ln P / dt, 1/s
    double SlopeUncertainty = 0.0;
    double Period = 0.0; // e-folding, s (infinite for a slope of 0)
    double PeriodUncertainty = 0.0;
    double Doubling = 0.0; // ln 2 * Period, s
    double DoublingUncertainty = 0.0;
    // The largest relative difference of a half-window's slope from the
    // whole window's.
    double SlopeChange = 0.0;
    // What SlopeChange was held to: StableSlopeChange, or three standard
    // uncertainties of a half's slope (relative) when that is more.
    double SlopeChangeBound = 0.0;
    bool LogLinear = false; // SlopeChange within SlopeChangeBound
    bool RodsStill = true;  // as the caller says
    bool Stable() const { return Ok && LogLinear && RodsStill; }
};

inline constexpr double StableSlopeChange = 0.002;

// times (s) and powers (W), of equal length; samples whose power is not
// positive are left out. rodsStill: whether the rods stood still over the
// window (the fit cannot see it).
TPeriodFit FitStablePeriod(std::span<const double> times, std::span<const double> powers,
                           bool rodsStill = true);
