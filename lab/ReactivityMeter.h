#pragma once
// The reactivity meter: reactivity in dollars from the power signal alone, by
// inverse point kinetics, as a digital reactivity meter at a reactor works.
// Fed one power sample per tick, it carries the six precursor groups forward
// from the power it has seen,
//
//   dC_i/dt = (Beta_i / Generation) * n - Lambda_i * C_i,
//
// and reads the reactivity off the kinetics equation of the power,
//
//   rho = 1 + (Generation / BetaSum) * (dn/dt - S - sum_i Lambda_i * C_i) / n,
//
// S being the neutron source term (W/s), set or estimated. Between two samples
// the power is taken as exponential (ln n linear in time), which it is on a
// stable period and nearly so while a rod moves, and the precursors' integral
// over the interval is then exact in closed form. A sample costs one
// logarithm and a few dozen operations and allocates nothing.
//
// The first sample starts the precursors in equilibrium with its power (a
// steady reactor). Fed one sample a tick, just after a step the reading
// shows the prompt jump for a few ticks, until the power's fast transient has
// died away: ln n is far from linear over the tick of the step and the next.
// Fed the integrator's points (Advance, ReadAt) it reads the true reactivity
// from the first full tick after the step.

#include "lab/DelayedData.h"

#include <array>

class TReactivityMeter {
public:
    // interval: the time between samples, s (the desk's tick, 0.1 s).
    explicit TReactivityMeter(const TDelayedData& data, double interval = 0.1);

    // The next sample, the power in W at the end of the interval; returns
    // the reactivity ($) at that moment. NaN while the power is not
    // positive (the model reads 0 below 1e-6 W): there is nothing to read.
    double Sample(double power);
    // The reading of the latest sample (NaN before the first).
    double Reactivity() const { return FReactivity; }

    // Fed the integrator's own points within a tick, as the model's step
    // shows them to its output routine: Advance carries the precursors over
    // dt (s) from the last point's power to this point's (ln n linear
    // between them: the integrator's steps are short wherever the power
    // bends), and ReadAt reads the reactivity at the last point with the
    // power's own slope there (W/s). The first point of all starts the
    // meter as a first Sample does. Sample and these may be mixed: Sample
    // is Advance over the interval with the slope of ln n over it.
    void Advance(double dt, double power);
    double ReadAt(double power, double slope);
    int Samples() const { return FSamples; }

    // The source term (W/s) the meter subtracts; 0 at the start.
    void SetSource(double source) { FSource = source; }
    double Source() const { return FSource; }

    // Starting over: the next sample is a first one again. The source stays.
    void Reset();

    // Estimating the source. While the reactivity stands still (rods still,
    // no feedback) the reading without a source term is rho + k * S / n,
    // k = Generation / BetaSum, so a straight line through those readings
    // against 1/n gives S from its slope and rho from its intercept. Begin
    // starts collecting from the next sample; the estimate needs at least
    // three samples whose powers differ.
    void BeginSourceEstimate();
    struct TSourceEstimate {
        bool Ok = false;
        double Source = 0.0;     // W/s
        double Reactivity = 0.0; // $, the steady reactivity the line gives
        int Samples = 0;
    };
    TSourceEstimate SourceEstimate() const;
    // Takes the estimate as the source term; false (nothing changed) when
    // there is none.
    bool UseSourceEstimate();

    // The same memory, a reading of NaN equal to NaN.
    bool operator==(const TReactivityMeter& other) const;

private:
    // The first power of all, or the first after none: a steady reactor.
    void Start(double power);
    TDelayedData FData;
    double FInterval;
    double FPromptRatio;                    // Generation / BetaSum, s
    std::array<double, 7> FDecayExponent{}; // Lambda_i * interval
    std::array<double, 7> FDecay{};         // exp(-Lambda_i * interval)
    std::array<double, 7> FBetaRate{};      // Beta_i / Generation, 1/s
    std::array<double, 7> FPrecursor{};     // C_i, W
    double FPower = 0.0;                    // the latest sample, W
    double FSource = 0.0;
    double FReactivity;
    int FSamples = 0;
    bool FEstimating = false;
    int FEstimateCount = 0;
    double FSumX = 0, FSumY = 0, FSumXX = 0, FSumXY = 0;
};
