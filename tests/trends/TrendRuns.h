#pragma once
// Runs for the trend tests. TScriptedDesk stands in for the desk: on every
// 100 ms tick of a clock it steps the reactor model under a script of rod
// reactivity, source and pump, computes the period by the desk's rule, trips
// below 10 s, and hands the trend store one sample per tick and one mark per
// message. FillSyntheticDay writes a made-up day of ticks quickly, without the
// model, for the long-run tests and pictures.

#include "bench/SyntheticDay.h" // FillSyntheticDay, which the benchmarks share
#include "model/Futas.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "trends/data/DeskTrends.h"
#include "trends/data/TrendStore.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

// What the operator has set at a moment of the script.
struct TDeskSettings {
    double Rods = -6.5; // rbes, $
    double Source = 0;  // 0 fully in .. 100 fully out
    bool Pump = false;
    double Inlet = 20.0; // °C
};

class TScriptedDesk {
public:
    // script(t, settings) sets the settings for second t of the run and may
    // call Message for what the operator did.
    using TScript = std::function<void(double t, TDeskSettings& settings, TScriptedDesk& desk)>;

    TScriptedDesk(TClock& clock, TTrendStore& store, TScript script)
        : FClock(clock)
        , FStore(store)
        , FScript(std::move(script)) {
        InitReData("/nonexistent/", "");
        InitFutas();
        SetStepOutput(nullptr);
        FTimer = StartTimer(clock, 100, [this] { Tick(); });
    }

    void Message(TTrendMarkKind kind, const std::string& text) { FStore.AddMark(FTime, kind, text); }
    bool Tripped() const { return FTripped; }
    void Reset() {
        FTripped = false;
        Message(TTrendMarkKind::Reset, "SCRAM reset");
    }
    // Second of the script at which the reactor tripped.
    double TripSecond() const { return FTripSecond; }
    int Ticks() const { return FTicks; }
    void Stop() { FTimer->Stop(); }

private:
    void Tick() {
        FTime = FTimeline.TickTime(FClock.TimeOfDay());
        FSecond = FTicks / 10.0;
        ++FTicks;
        FScript(FSecond, FSettings, *this);
        if (FTripped) {
            // The rods fall within two seconds; the source is driven out.
            FSettings.Rods = std::max(-6.5, rbes - 0.4);
            FSettings.Source = std::min(100.0, FSettings.Source + 3.3);
        }
        RhoPrev = rbes;
        rbes = FSettings.Rods;
        SourcePrev = SourceNow;
        SourceNow = (100 - FSettings.Source) * neuact / 100;
        PumpOn = FSettings.Pump;
        // A new inlet temperature sets the coolant too, as reactor-trace
        // does (the desk changes only tin).
        if (FSettings.Inlet != tin) {
            tin = FSettings.Inlet;
            LastState[10] = tin;
        }
        FutasStep();
        ComputePeriod();
        FStore.AddSample(TrendSampleOfModel(FTime));
    }

    // The desk's period rule; a period shorter than 10 s trips, as at the desk.
    void ComputePeriod() {
        const double p = LastState[1];
        const TPeriodStep step = NextPeriod(p, FPrevPower, FHavePrevPower, FPrevPeriod);
        FHavePrevPower = true;
        Period = step.Period;
        if (step.Measured) {
            FPrevPeriod = Period;
            if (Period < 10 && !FTripped) {
                FTripped = true;
                FTripSecond = FSecond;
                Message(TTrendMarkKind::Trip, "SCRAM: reactor period shorter than 10 s");
            }
        }
        FPrevPower = p;
    }

    TClock& FClock;
    TTrendStore& FStore;
    TScript FScript;
    std::unique_ptr<TTimer> FTimer;
    TTrendTimeline FTimeline;
    TDeskSettings FSettings;
    double FTime = 0;
    int FTicks = 0;
    double FPrevPower = 0, FPrevPeriod = 0;
    bool FHavePrevPower = false;
    bool FTripped = false;
    double FTripSecond = 0;
    double FSecond = 0;
};

// A start-up of about twelve minutes: pump on, source in, both safety rods
// out, the manual rod drawn until the reactor is supercritical, a bigger step
// that trips it on a short period, then the reset.
inline void StartUpWithScram(double t, TDeskSettings& s, TScriptedDesk& desk) {
    auto at = [&](double when) { return std::abs(t - when) < 0.05; };
    if (at(5)) {
        s.Pump = true;
        desk.Message(TTrendMarkKind::Command, "Coolant pump switched on");
    }
    if (at(10)) desk.Message(TTrendMarkKind::Command, "Neutron source moving in");
    if (t >= 10 && t < 40) s.Source = std::max(0.0, 100 - (t - 10) * 100 / 30);
    if (at(40)) desk.Message(TTrendMarkKind::Other, "Neutron source is in");
    if (at(60)) desk.Message(TTrendMarkKind::Other, "Safety rod 1 moving up");
    if (t >= 60 && t < 120) s.Rods = -6.5 + (t - 60) / 60 * 2.4;
    if (at(120)) desk.Message(TTrendMarkKind::Other, "Safety rod 1 fully out");
    if (at(130)) desk.Message(TTrendMarkKind::Other, "Safety rod 2 moving up");
    if (t >= 130 && t < 190) s.Rods = -4.1 + (t - 130) / 60 * 2.4;
    if (at(190)) desk.Message(TTrendMarkKind::Other, "Safety rod 2 fully out");
    if (at(200)) desk.Message(TTrendMarkKind::Command, "Inlet water temperature set (\u00B0C): 24");
    if (at(200)) s.Inlet = 24.0;
    if (at(220)) desk.Message(TTrendMarkKind::Other, "Manual control rod moving up");
    if (t >= 220 && t < 400 && !desk.Tripped()) s.Rods = -1.7 + (t - 220) / 180 * 1.9;
    if (at(520)) desk.Message(TTrendMarkKind::Other, "Automatic control rod moving up");
    if (t >= 520 && t < 530 && !desk.Tripped()) s.Rods = 0.2 + (t - 520) / 10 * 0.4;
    if (desk.Tripped() && at(desk.TripSecond() + 60)) desk.Reset();
}

// The start-up with SCRAM, eleven minutes from 10:00:00 of a virtual clock,
// run once per test program and kept.
inline const TTrendStore& ScramRun() {
    static const TTrendStore run = [] {
        VirtualClock clock;
        TTrendStore store;
        TScriptedDesk desk(clock, store, StartUpWithScram);
        clock.Advance(11 * 60 * 1000);
        return store;
    }();
    return run;
}

// Goes on adding the last sample of a store, 0.1 s later, every given
// milliseconds of a clock: a live run whose ticks cost nothing.
class TTickFeeder {
public:
    TTickFeeder(TClock& clock, TTrendStore& store, int milliseconds = 100)
        : FStore(store) {
        FTimer = StartTimer(clock, milliseconds, [this] {
            TTrendSample s = FStore.LastSample();
            s.Time += 0.1;
            FStore.AddSample(s);
        });
    }
    void Stop() { FTimer->Stop(); }

private:
    TTrendStore& FStore;
    std::unique_ptr<TTimer> FTimer;
};
