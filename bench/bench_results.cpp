// The history and the results file over a day's run: writing 86,400 records
// and 1,000 message lines, the recorder's common path (with the program's
// clock and the virtual one, heap allocations counted), and the memory that a
// day's history takes.

#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/qt/QtClock.h"
#include "results/ResultsFile.h"

#include "bench/CountingNew.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int DaySeconds = 24 * 3600;

struct FixedDesk : TDeskReadings {
    double SourcePosition() const override { return 37; }
    double WorthBV1() const override { return 0.0123; }
    double WorthBV2() const override { return 0.0456; }
    double WorthMan() const override { return 1.234; }
    double WorthAuto() const override { return 0.5; }
};

// A point of the reactor's state, indexed from 1 like the integrator's.
std::array<double, 11> State(double power) {
    std::array<double, 11> y{};
    y[1] = power;
    y[8] = 95.2;
    y[9] = 51.7;
    y[10] = 27.6;
    return y;
}

void Show(std::array<double, 11>& y) {
    static std::array<double, 11> dery{}, prmt{};
    double x = 0;
    Outp(x, y, dery, 0, 10, prmt);
}

// A day's history made by the recorder itself, one call per virtual second,
// with a power that moves over eight decades.
void RecordDay() {
    VirtualClock clock(0);
    FixedDesk desk;
    InitOutputfv();
    HistoryList.clear();
    HistoryList.shrink_to_fit();
    SetHistorySources(&clock, &desk);
    PumpOn = true;
    for (int s = 0; s < DaySeconds; ++s) {
        auto y = State(std::pow(10.0, -2 + 8.0 * s / DaySeconds));
        Period = 1010.0 - s % 997;
        Show(y);
        clock.Advance(1000);
    }
    SetHistorySources(nullptr, nullptr);
}

std::vector<std::string> DayMessages() {
    std::vector<std::string> lines = {""};
    for (int i = 1; i <= 1000; ++i)
        lines.push_back(TimeOfDayText(i * 86400LL) + " - The power meter's range was switched to 1.0E+004 W");
    return lines;
}

const TResultsHeadings Headings{"Training reactor run of operator ",
                                "Time; Source position; SR1 worth [$]; SR2 worth [$]; MAN worth [$]; AUTO "
                                "worth [$]; ",
                                "Pump; Power [W]; Period [s]; Fuel [\xC2\xB0"
                                "C]; Cladding [\xC2\xB0"
                                "C]; Coolant [\xC2\xB0"
                                "C]; Inlet [\xC2\xB0"
                                "C]",
                                "Messages to the operator:"};

// The text alone: formatting 1,036,800 numbers.
void BM_ResultsText24h(benchmark::State& state) {
    RecordDay();
    const auto messages = DayMessages();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = ResultsFileText(Headings, "Pelx2093_bench", HistoryList, messages);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ResultsText24h)->Unit(benchmark::kMillisecond);

// The whole save: text, temporary file, flush to the disk, rename.
void BM_WriteResults24h(benchmark::State& state) {
    RecordDay();
    const auto messages = DayMessages();
    const auto dir = std::filesystem::temp_directory_path() / ("bench_results_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = ResultsFilePath(dir.string() + "/", "Pelx2093_bench");
    for (auto _ : state) {
        const TWriteTextResult r = WriteResultsFile(path, Headings, "Pelx2093_bench", HistoryList, messages);
        if (!r.Ok) state.SkipWithError(r.Error.c_str());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteResults24h)->Unit(benchmark::kMillisecond);

// Outp while the seconds stay the same: the time of day and a comparison.
void OutpCommonPath(benchmark::State& state, TClock& clock) {
    FixedDesk desk;
    InitOutputfv();
    HistoryList.clear();
    SetHistorySources(&clock, &desk);
    auto y = State(1000.0);
    Show(y); // the first call records
    const long before = AllocationCount();
    const std::size_t recordsBefore = HistoryList.size();
    for (auto _ : state) Show(y);
    // With the program's clock a new second now and then makes a record; a
    // record's own allocation (a new block every few records) counts here too.
    const std::size_t records = HistoryList.size() - recordsBefore;
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / state.iterations());
    state.counters["records"] = static_cast<double>(records);
    SetHistorySources(nullptr, nullptr);
}

void BM_OutpCommonPath_VirtualClock(benchmark::State& state) {
    VirtualClock clock;
    OutpCommonPath(state, clock);
}
BENCHMARK(BM_OutpCommonPath_VirtualClock);

void BM_OutpCommonPath_QtClock(benchmark::State& state) {
    QtClock clock;
    OutpCommonPath(state, clock);
}
BENCHMARK(BM_OutpCommonPath_QtClock);

// The heap that a day's history holds, as the allocator counts it (its own
// overhead included).
void BM_HistoryMemory24h(benchmark::State& state) {
    double heapMB = 0;
    for (auto _ : state) {
        HistoryList.clear();
        HistoryList.shrink_to_fit();
        const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        RecordDay();
        const std::size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        heapMB = static_cast<double>(after - before) / 1e6;
    }
    state.counters["records"] = static_cast<double>(HistoryList.size());
    state.counters["heap_MB"] = heapMB;
    state.counters["bytes/record"] = heapMB * 1e6 / static_cast<double>(HistoryList.size());
    if (heapMB > 15.0) state.SkipWithError("a day's history holds more than 15 MB");
}
BENCHMARK(BM_HistoryMemory24h)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the program's clock runs on it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
