// The trends' cost with a whole 24-hour run in memory: one desk tick's sample
// added and the trend window repainted (as its 10 Hz timer does), following
// the present and looking at the whole day; the memory that the day takes;
// and results-plot drawing a day's results file to PNG.

#include "bench/SyntheticDay.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "trends/TrendForm.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// Per-tick times, so the median can be quoted rather than the mean.
void Quote(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
}

void TickWithDayInMemory(benchmark::State& state, bool following) {
    const double before = HeapBytes();
    TTrendStore store;
    const double start = 6 * 3600.0;
    FillSyntheticDay(store, start);
    const double dayBytes = HeapBytes() - before;
    VirtualClock clock;
    TTrendForm form(clock, store);
    form.resize(960, 820);
    form.show();
    if (!following) form.ShowWholeRun();
    QApplication::processEvents();

    TTrendSample s = store.LastSample();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.Time += 0.1;
        s.Power *= 1.0001;
        store.AddSample(s);
        form.RepaintNow();
        QApplication::processEvents(); // the widget shows the new picture
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Quote(state, ms);
    state.counters["day_MB"] = dayBytes / 1e6;
    state.counters["store_MB"] = static_cast<double>(store.MemoryBytes()) / 1e6;
    state.counters["window_MB"] = (HeapBytes() - before - dayBytes) / 1e6;
}

void BM_TickFollowingThePresent(benchmark::State& state) {
    TickWithDayInMemory(state, true);
}
BENCHMARK(BM_TickFollowingThePresent)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_TickShowingTheWholeDay(benchmark::State& state) {
    TickWithDayInMemory(state, false);
}
BENCHMARK(BM_TickShowingTheWholeDay)->Unit(benchmark::kMillisecond)->Iterations(100);

// A whole repaint, as at every step of the view: every plot with a day in
// memory.
void BM_ReplotFollowing(benchmark::State& state) {
    TTrendStore store;
    FillSyntheticDay(store);
    VirtualClock clock;
    TTrendForm form(clock, store);
    form.resize(960, 820);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) form.Plot()->replot();
}
BENCHMARK(BM_ReplotFollowing)->Unit(benchmark::kMillisecond);

// Adding a tick alone, with the day in memory (the desk's share).
void BM_AddSample(benchmark::State& state) {
    TTrendStore store;
    FillSyntheticDay(store);
    TTrendSample s = store.LastSample();
    for (auto _ : state) {
        s.Time += 0.1;
        store.AddSample(s);
    }
}
BENCHMARK(BM_AddSample);

// A day's results file: 86,400 records from 06:00 on, one per second of the
// made-up day, and a thousand messages.
std::string WriteDayFile(const std::filesystem::path& dir) {
    TTrendStore day;
    const double start = 6 * 3600.0;
    FillSyntheticDay(day, start);
    THistoryList history;
    auto at = [&](TTrendChannel c, double t) {
        TTrendPoint p;
        day.Nearest(c, t, p);
        return p.Value;
    };
    for (int i = 0; i < 86400; ++i) {
        const double t = start + i;
        THistoryRec r;
        r.TimeText = TrendTimeText(t);
        r.WorthBV1 = 1.0 - at(TTrendChannel::Rbes, t);
        r.Pump = 1;
        r.Power = at(TTrendChannel::Power, t);
        const double period = at(TTrendChannel::Period, t);
        r.Period = std::isnan(period) ? NoPeriod : period;
        r.TFuel = at(TTrendChannel::TFuel, t);
        r.TClad = at(TTrendChannel::TClad, t);
        r.TCool = at(TTrendChannel::TCool, t);
        r.TInlet = at(TTrendChannel::TInlet, t);
        history.push_back(r);
    }
    std::vector<std::string> messages{""};
    for (int m = 0; m < 1000; ++m)
        messages.push_back(TrendTimeText(start + m * 86.4) + " - Coolant pump switched on");
    const std::string path = (dir / "day.txt").string();
    std::ofstream(path, std::ios::binary)
        << ResultsFileText(ResultsHeadingsFromLanguage(), "day", history, messages);
    return path;
}

void BM_ResultsPlotDayToPng(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("bench_trends_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = WriteDayFile(dir);
    const std::string command = std::string("'" RESULTS_PLOT "' '") + file + "' --out '" +
                                (dir / "day.png").string() + "' > /dev/null";
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("results-plot failed");
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Quote(state, ms);
    state.counters["records"] = 86400;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResultsPlotDayToPng)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
