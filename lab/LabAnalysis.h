#pragma once
// A run measured as the lab measures it, from its results file and, where
// there is one, its lab file: every stable stretch of the power with its
// fitted period and inhour reactivity against the model's true reactivity,
// the approach to critical by 1/M and the rod worth curves from the
// readings. Qt-free.

#include "lab/DelayedData.h"
#include "lab/InverseMultiplication.h"
#include "lab/LabFile.h"
#include "lab/PeriodFit.h"
#include "lab/RodWorth.h"
#include "results/ResultsFile.h"

#include <optional>
#include <string>
#include <vector>

// Where a stable stretch may be looked for, as the lab guide says: the window
// starts at least LongWait after the rods stopped (ShortWait when the period
// is short enough for a step of 0.2 $ or more), ends before the power passes
// FeedbackPower, and spans at least MinimumWindow.
struct TStretchRules {
    double ShortWait = 30.0;     // s
    double LongWait = 120.0;     // s
    double ShortWaitRho = 0.2;   // $: steps from this on may be fitted after ShortWait
    double FeedbackPower = 100;  // W
    double MinimumWindow = 20.0; // s
    double LongestPeriod = 3000; // s: a slower power counts as steady, not as a period
};

struct TStableStretch {
    std::size_t First = 0, Last = 0; // record indices, inclusive
    std::string Start, End;          // their times of day
    TPeriodFit Fit;
    double RhoInhour = 0.0;        // $
    std::optional<double> RhoTrue; // $, the lab file's mean over the stretch
};

struct TLabAnalysis {
    TDelayedData Data;
    bool HasLabFile = false;
    std::vector<TStableStretch> Stretches;
    // The approach to critical: the readings before the first with a fit,
    // against the position of the rod that moved most over them.
    int ApproachRod = -1; // 0..3 (SR1, SR2, MAN, AUTO); -1 without such readings
    std::vector<TMultiplicationReading> Approach;
    std::vector<TCriticalExtrapolation> ApproachByTwo, ApproachByThree;
    // The calibration: each reading with a fit, from the reading before it.
    int CalibratedRod = -1;
    std::vector<TWorthStep> WorthSteps;
    TWorthCurves Worth;
};

// Seconds past midnight of "hh:mm:ss"; -1 for anything else.
int SecondsOfDay(const std::string& time);

// The approach to critical and the calibration steps from readings alone, as
// AnalyseRun takes them from a lab file (fills Approach..., CalibratedRod,
// WorthSteps and Worth).
void AnalyseReadings(const std::vector<TLabReading>& readings, TLabAnalysis& analysis);

TLabAnalysis AnalyseRun(const TResultsFile& results, const TLabFile* lab, const TStretchRules& rules = {});
