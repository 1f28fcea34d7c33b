#pragma once
// The worth of a rod dropped alone from critical, measured two ways from the
// drop's series of ticks in the lab file (Qt-free):
//
// - the integral counting method: from a steady power P0 the neutrons that
//   follow a negative step rho integrate to
//     integral of P dt = P0 (Lambda / beta + sum_i a_i / lambda_i) / -rho   ($),
//   so the worth is P0 times that sum over the integral; the series is
//   integrated by trapezoids and its tail beyond the series' end added as
//   the last power times the period fitted over the series' last minute;
// - the prompt jump: right after the drop the power stands at
//   P1 = P0 / (1 - rho), so -rho = P0 / P1 - 1, with P1 read off a straight
//   line through ln P over the first second after the drop's end,
//   extrapolated back to the drop's instant.
//
// Both are set beside the true worth, the difference of the rod's worth
// curve between the position it fell from and 0, and beside the model's own
// fall of its total reactivity over the series.

#include "lab/DelayedData.h"
#include "lab/LabFile.h"
#include "results/ResultsFile.h"

#include <string>
#include <vector>

// The integral needs this much of the series after the instant (s).
inline constexpr double DropIntegralSeconds = 300.0;
// The power counts as steady before the drop while within this fraction of
// the power at the drop, for at least DropSteadySeconds.
inline constexpr double DropSteadyBand = 0.02;
inline constexpr double DropSteadySeconds = 420.0;

struct TDropMeasurement {
    bool Ok = false; // the series holds the drop and a second after its end
    int Rod = 0, From = 0;
    std::string Time;
    double TrueWorth = 0.0; // $, from the rod's worth curve
    double ModelFall = 0.0; // $, the model's total reactivity at the instant less at the series' end
    double Instant = 0.0;   // s in the series: the start of the tick in which the reactivity began to fall
    double DropEnd = 0.0;   // s: the first tick at which it stopped falling
    double Power0 = 0.0;    // W at the instant
    // Before the drop: how long the power stayed within DropSteadyBand of
    // Power0 (by the lab file's rho lines; 0 without their power), and
    // whether the source was out over DropSteadySeconds (by the results).
    double SteadyFor = 0.0;
    bool SourceOut = true;
    // The integral counting method.
    bool IntegralOk = false;    // the series spans DropIntegralSeconds after the instant
    double Integrated = 0.0;    // s of series after the instant
    double Integral = 0.0;      // W s, over the series
    double TailPeriod = 0.0;    // s, e-folding (negative); 0 when the power did not fall at the end
    double Tail = 0.0;          // W s beyond the series' end
    double IntegralWorth = 0.0; // $
    // The prompt jump.
    double PromptPower = 0.0; // W, at the instant
    double PromptWorth = 0.0; // $
    double PromptAtEnd = 0.0; // $, read at the drop's end without the extrapolation
    double PromptSlope = 0.0; // 1/s, of the line through ln P
    // The first ten seconds after the instant, for a plot: seconds since the instant, W.
    std::vector<double> Early, EarlyPower;
};

// Measures one drop of a lab file; results, when given, tells whether the
// source was out before it.
TDropMeasurement MeasureDrop(const TLabDrop& drop, const TLabFile& lab, const TDelayedData& data,
                             const TResultsFile* results);
