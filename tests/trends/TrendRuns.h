#pragma once
// Runs for the trend tests. TScriptedDesk stands in for the desk: on every
// 100 ms tick of a clock it steps the reactor model under a script of rod
// reactivity, source and pump, computes the period by the desk's rule, trips
// below 10 s, and hands the trend store one sample per tick and one mark per
// message. FillSyntheticDay writes a made-up day of ticks quickly, without the
// model, for the long-run tests and pictures.

#include "model/Futas.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "tests/support/VirtualClock.h"
#include "trends/DeskTrends.h"
#include "trends/TrendStore.h"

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

// A made-up day from 06:00 to 06:00 the next day, one tick per 0.1 s: a
// start-up in the morning, a day at power with the temperatures following,
// a SCRAM in the afternoon with its reset, a restart and the shutdown in
// the evening.
inline void FillSyntheticDay(TTrendStore& store, double start = 6 * 3600.0, double hours = 24.0) {
    const int ticks = static_cast<int>(hours * 36000);
    auto power = [](double h) {
        if (h < 8) return 1e-4;
        if (h < 9) return 1e-4 * std::pow(10.0, (h - 8) * 9); // to 100 kW
        if (h < 14.5) return 1e5 * (1 + 0.02 * std::sin(h * 20));
        if (h < 14.6) return 1e5 * std::exp(-(h - 14.5) * 3600 / 20) + 1e-3; // SCRAM
        if (h < 16) return 1e-3;
        if (h < 17) return 1e-3 * std::pow(10.0, (h - 16) * 7.7);
        if (h < 20) return 5e4;
        return std::max(1e-4, 5e4 * std::exp(-(h - 20) * 3600 / 30));
    };
    double fuel = 20, clad = 20, cool = 20;
    for (int k = 0; k < ticks; ++k) {
        const double seconds = k / 10.0;
        const double h = 6 + seconds / 3600;
        const double p = power(h);
        const double inlet = h < 12 ? 20.0 : 26.0;
        // First-order lags toward temperatures that grow with the power.
        fuel += (inlet + p * 4.5e-4 - fuel) * 0.0005;
        clad += (inlet + p * 3.2e-4 - clad) * 0.0004;
        cool += (inlet + p * 1.5e-4 - cool) * 0.0003;
        TTrendSample s;
        // Noise of a few tenths of a percent on every reading, so that no line
        // is flat: the thinning and drawing see their hardest case.
        const double noise = std::sin(k * 12.9898) * 43758.5453;
        const double jitter = (noise - std::floor(noise)) - 0.5;
        s.Time = start + seconds;
        s.Power = p * (1 + 0.01 * jitter);
        s.Period = (h > 8 && h < 9) ? 11.5 + std::sin(k * 0.01) : (h > 16 && h < 17 ? 13.0 : NoPeriod);
        s.Rbes =
            h < 8 ? -6.5 : (h < 14.5 ? 0.05 * std::sin(h * 20) : (h < 16 ? -6.5 : (h < 20 ? 0.02 : -6.5)));
        s.Rbes += 0.002 * jitter;
        s.RhoTotal = s.Rbes - (fuel - 20) * 0.004 - 0.003 * jitter;
        s.TFuel = fuel + 0.05 * jitter;
        s.TClad = clad - 0.04 * jitter;
        s.TCool = cool + 0.03 * jitter;
        s.TInlet = inlet - 0.02 * jitter;
        store.AddSample(s);
        if (k % 36000 == 18000)
            store.AddMark(s.Time, TTrendMarkKind::Other, "Automatic control rod moving up");
    }
    store.AddMark(start + 2 * 3600, TTrendMarkKind::Command, "Coolant pump switched on");
    store.AddMark(start + 6 * 3600, TTrendMarkKind::Command, "Inlet water temperature set (\u00B0C): 26");
    store.AddMark(start + 8.5 * 3600, TTrendMarkKind::Trip, "SCRAM by hand: SCRAM button pressed");
    store.AddMark(start + 9.2 * 3600, TTrendMarkKind::Reset, "SCRAM reset");
    store.AddMark(start + 14 * 3600, TTrendMarkKind::Command, "Coolant pump switched off");
}
