#pragma once
// The lab at the desk, Qt-free: the reactivity meter fed with the power of
// every tick, the model's total reactivity kept for each history record, the
// stable period fitted over a span the student marks in the trends, and the
// readings the student takes. It writes the lab file only when some of it
// was used, so that a run without the lab leaves no trace of it.

#include "lab/DelayedData.h"
#include "lab/LabAnalysis.h"
#include "lab/LabFile.h"
#include "lab/PeriodFit.h"
#include "lab/ReactivityMeter.h"
#include "model/ReData.h"
#include "trends/data/TrendStore.h"

#include <array>
#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// A fit over a span of the trends.
struct TMarkedFit {
    double From = 0.0, To = 0.0; // trend times, s
    TPeriodFit Fit;
    double Rho = 0.0; // $, by the inhour equation of the fitted period (0 when not Ok)
    // How long before From the rods last moved (s; infinite when they did not
    // within the trends), and the wait a fit at Rho needs after them
    // (FitWait): a stretch that starts sooner gives too short a period.
    double SinceRods = 0.0;
    double Wait = 0.0;
    bool StartsTooEarly() const { return Fit.Ok && SinceRods < Wait; }
    // The same fit, a figure of NaN equal to NaN.
    bool operator==(const TMarkedFit& other) const;
};

// Where the lab stood at a moment of the run: the meter's memory, the marked
// fit, and how far its rho series and its readings had come.
struct TLabMoment {
    std::optional<TReactivityMeter> Meter;
    std::optional<TMarkedFit> Fit;
    std::size_t Recorded = 0; // history records that had their rho line
    std::size_t Readings = 0;
    // The drops so far, the last one's ticks, and its series' next tick
    // (-1 once the series has ended).
    std::size_t Drops = 0, DropTicks = 0;
    int DropTick = -1;
    bool operator==(const TLabMoment&) const = default;
};

class TLabBench {
public:
    // The meter computes with the data loaded at its first sample.
    // One tick of the desk, after the step: the meter's sample of power (W)
    // and, for each history record made since the last tick, the model's
    // total reactivity ($). Allocates only when a deque block fills (a rho
    // line a second).
    void Tick(double power, double rhoTotal, const THistoryList& history);
    // One point of the model's step, as its output routine sees it, before
    // the tick's Tick: x the time since the step's start (s), the power (W)
    // and its derivative (W/s), the total reactivity there ($), the history
    // and whether its last record was made at this point. The meter is fed these
    // points, and a record's rho line takes the reactivity and the power of
    // its own moment. A tick without points (a step that failed at its start)
    // falls back on Tick's power and reactivity.
    void Point(double x, double power, double slope, double rho, const THistoryList& history, bool recorded);
    // The meter's latest reading, $ (NaN before the first tick or at no power).
    double MeterReading() const { return FMeter ? FMeter->Reactivity() : FNaN; }
    // Null before the first tick.
    TReactivityMeter* Meter() { return FMeter ? &*FMeter : nullptr; }
    const TDelayedData& Data() const { return FData; }

    // Whether the lab was used: the meter's read-out or the Lab window was
    // opened, a fit marked or a reading taken (or desk-run --lab asked).
    bool Used() const { return FUsed; }
    void SetUsed() { FUsed = true; }

    // Fits the power over [from, to] of the trends (either order), the rods
    // still when the external reactivity holds over it. Keeps the fit as the
    // marked one, for the next reading, and returns it.
    const TMarkedFit& MarkFit(const TTrendStore& trends, double from, double to);
    const std::optional<TMarkedFit>& Fit() const { return FFit; }
    void ClearFit() { FFit.reset(); }

    // A reading at time (hh:mm:ss): the rods' positions, the power averaged
    // over the history's last `seconds` records (at least one), the marked
    // fit's period and reactivity when it is stable, and the note. The fit
    // is used once: the next reading has none until another is marked.
    const TLabReading& TakeReading(const std::string& time, const std::array<int, 4>& positions,
                                   const THistoryList& history, int seconds, const std::string& note);
    const std::vector<TLabReading>& Readings() const { return FReadings; }
    // A rod dropped alone (0..3 as in a reading's positions) from position
    // from at time (hh:mm:ss): the drop's series starts at the next tick.
    void Drop(int rod, int from, const std::string& time);
    const std::vector<TLabDrop>& Drops() const { return FDrops; }

    // The approach to critical and the worth steps of the readings so far.
    TLabAnalysis ReadingsAnalysis() const;

    // What the lab file holds: the data set, the rods' worth curves, a rho
    // line per history record seen, the readings.
    TLabFile File() const;
    // The rods' worth curves the lab file names (the desk's by default).
    void SetRodCurves(const std::array<TLabRodCurve, 4>& rods) { FRods = rods; }

    // The lab as it stands, and back to where it stood at an earlier moment
    // of this run: the rho lines and readings after it are dropped, the
    // meter and the marked fit are as they were.
    TLabMoment Moment() const;
    void BackTo(const TLabMoment& moment);
    // A new run: no rho line, no reading, no fit, and the meter starts over
    // at its next sample. Whether the lab was used stays.
    void ClearRun();

private:
    static constexpr double FNaN = std::numeric_limits<double>::quiet_NaN();
    TDelayedData FData;
    std::optional<TReactivityMeter> FMeter;
    std::size_t FRecorded = 0; // history records that have their rho line
    std::deque<TLabRho> FRho;
    std::optional<TMarkedFit> FFit;
    std::vector<TLabReading> FReadings;
    std::array<TLabRodCurve, 4> FRods = DeskRodCurves;
    bool FUsed = false;
    std::vector<TLabDrop> FDrops;
    int FDropTick = -1; // the series' next tick; -1 when no series runs
    void DropTickAt(double power, double rho);
    // The step's points of the tick under way.
    bool FPointsSeen = false;
    double FPointX = 0.0, FPointPower = 0.0, FPointSlope = 0.0;
};

// The default seconds a reading's power is averaged over.
inline constexpr int DefaultReadingSeconds = 10;
