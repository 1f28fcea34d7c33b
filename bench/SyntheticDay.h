#pragma once
// A made-up day of trend samples, written quickly without the model: the load
// of the trend benchmarks, and of the trend tests' long runs and pictures.

#include "model/Period.h"
#include "trends/data/TrendStore.h"

#include <algorithm>
#include <cmath>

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
