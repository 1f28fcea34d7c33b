// The reactor model's cost: one derivative evaluation and one 0.1 s step,
// with the heap allocations made inside the step counted.

#include "model/Fkthfunc.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/Files.h"

#include "bench/CountingNew.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

namespace {
long OutputPoints = 0; // points the integrator showed: 101 per step without halving
void CountPoints(double&, TVector, TVector, int, int, TVector) {
    ++OutputPoints;
}
} // namespace

namespace {

void Fresh(double startPower) {
    InitReData(ExecutableDir(), "");
    InitFutas();
    power0 = startPower;
    PumpOn = true;
}

void BM_Fkth(benchmark::State& state) {
    Fresh(1000.0);
    FutasStep(); // a realistic state and the data set in place
    std::array<double, 11> y{}, d{};
    for (int k = 1; k <= 10; ++k) y[k] = LastState[k];
    double x = 0.05;
    for (auto _ : state) {
        Fkth(x, y, d);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_Fkth);

// Runs the step in a loop; `setup` changes the inputs before each step.
template <typename Setup> void RunSteps(benchmark::State& state, Setup setup) {
    SetStepOutput(CountPoints);
    OutputPoints = 0;
    const long before = AllocationCount();
    long steps = 0;
    for (auto _ : state) {
        setup(steps);
        FutasStep();
        ++steps;
        benchmark::DoNotOptimize(LastState);
    }
    state.counters["allocs/step"] = double(AllocationCount() - before) / double(steps ? steps : 1);
    state.counters["points/step"] = double(OutputPoints) / double(steps ? steps : 1);
    SetStepOutput(nullptr);
}

void BM_FutasStep_Defaults(benchmark::State& state) {
    Fresh(0.0);
    RunSteps(state, [](long) {});
}
BENCHMARK(BM_FutasStep_Defaults);

void BM_FutasStep_Steady100kW(benchmark::State& state) {
    Fresh(100000.0);
    RunSteps(state, [](long) {});
}
BENCHMARK(BM_FutasStep_Steady100kW);

// A SCRAM from 100 kW in a core with a short neutron generation time: the
// prompt drop is so fast that the integrator halves its increment.
void BM_FutasStep_ScramTransient(benchmark::State& state) {
    Fresh(100000.0);
    pnet = 1e-05;
    for (int i = 0; i < 5; ++i) FutasStep();
    const auto steady = LastState;
    RunSteps(state, [&](long) {
        // Every step starts again from 100 kW with the rods falling in.
        LastState = steady;
        RhoPrev = 0.0;
        rbes = -6.5;
    });
}
BENCHMARK(BM_FutasStep_ScramTransient);

} // namespace

BENCHMARK_MAIN();
