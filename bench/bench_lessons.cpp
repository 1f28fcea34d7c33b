// A lesson's cost: reading a lesson file of 100 faults and conditions, and
// what playing them adds to a desk tick, with the allocations of each tick
// on which none fires.

#include "CountingNew.h"
#include "lessons/Criteria.h"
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

// 50 criteria of every rule, none decided while the benchmark runs: each
// tick weighs every term of them all.
void BM_AssessTick(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        text += "criterion 1 power < " + std::to_string(200000 + i) + " and coolant < 90 | a | b\n";
        text += "criterion 2 power between 90000 and 11000" + n + " for 600 s within 600000 s | a | b\n";
        text += "criterion 1 auto off and power < 1" + n + " within 60 s after fault pump trip | a | b\n";
        text += "criterion 1 fuel < 300 from 0 s until 600000 s | a | b\n";
        text += "criterion 1 margin 5 % period > 20 and MAN > " + n + " | a | b\n";
    }
    const TLessonParse p = ParseLesson(text);
    if (!p.Ok || p.Lesson.Criteria.size() != 50) {
        state.SkipWithError(p.Error.c_str());
        return;
    }
    TAssessor assessor(p.Lesson.Criteria);
    TLessonReadings r;
    r.Power = 50000.0;
    r.Coolant = 30.0;
    r.Fuel = 40.0;
    r.Period = 1000.0;
    r.RodPosition = {600, 600, 300, 300};
    r.Auto = true;
    TFault pump;
    assessor.FaultBegan(pump, 0);
    const long before = AllocationCount();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        r.TimeMs += 100;
        r.Power = 50000.0 + static_cast<double>(ticks % 7);
        assessor.Tick(r);
        benchmark::DoNotOptimize(assessor.Progress().data());
        ++ticks;
        if (r.TimeMs > 50000) r.TimeMs = 100; // the responses stay open
    }
    state.counters["allocations/tick"] =
        ticks == 0 ? 0.0 : static_cast<double>(AllocationCount() - before) / static_cast<double>(ticks);
}
BENCHMARK(BM_AssessTick)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
