#pragma once
// The reactor model driven as the desk drives it, tick by tick, for the lab's
// instruments to measure: fresh model state, a steady start at a low power
// (so that the temperatures' feedback stays out of the way unless a test
// heats the reactor), and one step per tick with the external reactivity and
// the source term of that tick.

#include "model/Futas.h"
#include "model/ReData.h"

#include <string>

class TModelRun {
public:
    // A steady start at startPower with the external reactivity rho ($) and
    // the source term source (W/s): critical without a source, or subcritical
    // in equilibrium with it when startPower = (pnet / BetaSum) * S / -rho.
    explicit TModelRun(double startPower, double rho = 0.0, double source = 0.0, int dataSet = 1) {
        InitReData(std::string("./"), "");
        InitFutas();
        SetStepOutput(nullptr);
        menepa = dataSet;
        power0 = startPower;
        rbes = RhoPrev = rho;
        SourceNow = SourcePrev = source;
    }

    // One tick: the external reactivity ramps from the last tick's value to
    // rho ($) over it, the source from its last value to source (W/s).
    void Step(double rho, double source) {
        RhoPrev = rbes;
        rbes = rho;
        SourcePrev = SourceNow;
        SourceNow = source;
        FutasStep();
        ++Ticks;
    }
    void Step(double rho) { Step(rho, SourceNow); }

    double Power() const { return LastState[1]; }
    double TrueRho() const { return RhoTotal; }

    int Ticks = 0;
};
