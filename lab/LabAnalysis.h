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
#include "lab/RodDrop.h"
#include "lab/RodWorth.h"
#include "results/ResultsFile.h"

#include <optional>
#include <string>
#include <vector>

// Where a stable stretch may be looked for: the rods still and the source
// fully out (a source term bends the exponential). The window starts when the
// slope of ln P has settled on the stable period of the stretch's reactivity
// (FitWait of the fitted reactivity, found by refitting from the wait the
// last fit asked for, starting from FirstWait after the rods stopped), ends
// before the power passes FeedbackPower, and spans at least MinimumWindow and
// FitMinimumWindow of its period.
struct TStretchRules {
    double FirstWait = 20.0;     // s
    double FeedbackPower = 100;  // W
    double MinimumWindow = 20.0; // s
    double LongestPeriod = 3000; // s: a slower power counts as steady, not as a period
};

struct TStableStretch {
    std::size_t First = 0, Last = 0; // record indices, inclusive
    std::string Start, End;          // their times of day
    double Wait = 0.0;               // s from the rods' stop to the window's start
    bool LabPower = false;           // fitted on the lab file's power (to the last bit)
    TPeriodFit Fit;
    double RhoInhour = 0.0;        // $
    std::optional<double> RhoTrue; // $, the lab file's mean over the stretch
};

// The temperature coefficient from two readings, one after the other, at
// inlet temperatures 1 degC or more apart under automatic control (the power
// held within 5 %, only the regulating rod moved between them): the change of the regulating rod's
// inserted worth, its mean over each reading's averaging window (from the
// results file: the rod steps about its place all the time), per degC of the
// inlet. The windows' mean fuel and coolant temperatures come with it.
struct TTemperatureCoefficient {
    bool Ok = false;
    std::size_t Before = 0, After = 0;      // the readings' indices
    double InletBefore = 0, InletAfter = 0; // degC, means over the windows
    double FuelBefore = 0, FuelAfter = 0;
    double CoolantBefore = 0, CoolantAfter = 0;
    double AutoBefore = 0, AutoAfter = 0; // $, inserted worth
    double Coefficient = 0;               // $ per degC
};

struct TLabAnalysis {
    TDelayedData Data;
    bool HasLabFile = false;
    std::vector<TStableStretch> Stretches;
    // The approach to critical: the readings before the first with a fit
    // (with a results file: those taken subcritical with the source in),
    // against the position of the rod that moved most over them.
    int ApproachRod = -1; // 0..3 (SR1, SR2, MAN, AUTO); -1 without such readings
    std::vector<TMultiplicationReading> Approach;
    std::vector<TCriticalExtrapolation> ApproachByTwo, ApproachByThree;
    // The calibration: each reading with a fit, from the reading before it.
    int CalibratedRod = -1;
    std::vector<TWorthStep> WorthSteps;
    TWorthCurves Worth;
    // The calibrated rod's true worth curves at the readings' positions,
    // from the rod's worth curve (the lab file's rod line).
    std::vector<TWorthPoint> TrueIntegral, TrueDifferential;
    // The first two readings in a row whose inlet temperatures differ by
    // 1 degC or more under automatic control.
    TTemperatureCoefficient Temperature;
    // The rods dropped alone for their worth (from the lab file).
    std::vector<TDropMeasurement> Drops;
};

// The temperature coefficient of a run's readings (see TTemperatureCoefficient).
TTemperatureCoefficient TemperatureCoefficient(const TResultsFile& results,
                                               const std::vector<TLabReading>& readings);

// Seconds past midnight of "hh:mm:ss"; -1 for anything else.
int SecondsOfDay(const std::string& time);

// The approach to critical and the calibration steps from readings alone, as
// AnalyseRun takes them from a lab file (fills Approach..., CalibratedRod,
// WorthSteps and Worth). approach, when given, says of each reading whether
// it may belong to an approach to critical (subcritical, the source in).
void AnalyseReadings(const std::vector<TLabReading>& readings, TLabAnalysis& analysis,
                     const std::vector<bool>* approach = nullptr);

TLabAnalysis AnalyseRun(const TResultsFile& results, const TLabFile* lab, const TStretchRules& rules = {});
