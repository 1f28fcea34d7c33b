// A lesson's cost: reading a lesson file of 100 faults and conditions, and
// what playing them adds to a desk tick, with the allocations of each tick
// on which none fires.

#include "CountingNew.h"
#include "lessons/Lesson.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 50 faults at times beyond the run and 50 conditions whose last term never
// holds: every tick reads every term of them all, and none fires.
std::string HundredLines() {
    std::string text = "0 language English\n0 source in\n";
    for (int i = 0; i < 50; ++i)
        text += "when BV1 out and coolant > 20 and power > " + std::to_string(1000 + i) +
                " for 5 s fault rod MAN stuck\n";
    for (int i = 0; i < 50; ++i) text += std::to_string(100000 + i) + " fault inlet drift 0.5\n";
    return text;
}

void BM_ParseLesson(benchmark::State& state) {
    const std::string text = HundredLines();
    for (auto _ : state) {
        TLessonParse p = ParseLesson(text);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ParseLesson)->Unit(benchmark::kMicrosecond);

void BM_LessonTick(benchmark::State& state) {
    const TLessonParse p = ParseLesson(HundredLines());
    if (!p.Ok) {
        state.SkipWithError(p.Error.c_str());
        return;
    }
    TLessonRunner runner(p.Lesson);
    TLessonReadings r;
    r.Power = 10.0;
    r.Coolant = 30.0;
    r.RodStatus = {2, 2, 1, 0};
    const long before = AllocationCount();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        r.TimeMs += 100;
        r.Power += 1e-3;
        benchmark::DoNotOptimize(runner.Tick(r).size());
        ++ticks;
    }
    state.counters["allocations/tick"] =
        ticks == 0 ? 0.0 : static_cast<double>(AllocationCount() - before) / static_cast<double>(ticks);
}
BENCHMARK(BM_LessonTick)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
