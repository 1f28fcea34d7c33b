// desk-run's speed: an hour of desk time worked by a script (the first
// exercise's start-up, then the reactor held near 1 W to the hour), and an
// hour of the soak with its checks after every tick. The target is an hour
// of desk time in at most 10 s of one core; the CPU column is what counts.
// The scripted hour also shows the model's own part of it ("model_cpu_s"):
// the program is linked with the step wrapped (-Wl,--wrap), and the wrapper
// adds up the thread's CPU time inside each step of the same run.
#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskSession.h"
#include "deskrun/DeskSoak.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/VirtualClock.h"
#include "script/DeskScript.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <sstream>

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double ModelCpuSeconds = 0.0;

} // namespace

// FutasStep() under its linker name: the real step, and the wrapper that the
// desk's calls reach instead.
extern "C" void __real__Z9FutasStepv();
extern "C" void __wrap__Z9FutasStepv() {
    const double from = ThreadCpuSeconds();
    __real__Z9FutasStepv();
    ModelCpuSeconds += ThreadCpuSeconds() - from;
}

namespace {

const char* const HourScript = "0 identifier bench\n"
                               "2 source in\n"
                               "6 rod BV1 up\n"
                               "67 rod BV2 up\n"
                               "130 rod MAN up 300\n"
                               "190 rod MAN up 100\n"
                               "250 rod MAN up 40\n"
                               "310 rod MAN up 20\n"
                               "370 rod MAN up 20\n"
                               "430 rod MAN up 20\n"
                               "632 rod MAN down 40\n"
                               "3600 end\n";

void BM_ScriptedHour(benchmark::State& state) {
    const TScriptParse parse = ParseDeskScript(HourScript);
    const std::string results = ExecutableDir() + "bench-hour-results.txt";
    double model = 0.0;
    for (auto _ : state) {
        InitReData(ExecutableDir(), "");
        ModelCpuSeconds = 0.0;
        VirtualClock clock(parse.Script.StartOfDayMs);
        std::unique_ptr<TForm1> desk = StartDesk(clock, {"English", parse.Script.IdentifierText});
        TDeskDriver driver(*desk, clock, results);
        RunScriptActions(clock, driver, parse.Script, nullptr);
        if (!driver.Saved()) state.SkipWithError("the results file was not written");
        model += ModelCpuSeconds;
    }
    state.counters["model_cpu_s"] = model / static_cast<double>(state.iterations());
    std::remove(results.c_str());
}
BENCHMARK(BM_ScriptedHour)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SoakHour(benchmark::State& state) {
    for (auto _ : state) {
        InitReData(ExecutableDir(), "");
        TSoakOptions options;
        options.Hours = 1.0;
        options.Seed = 1;
        std::ostringstream out, err;
        if (!Soak(options, out, err).Passed) state.SkipWithError(err.str().c_str());
    }
}
BENCHMARK(BM_SoakHour)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
