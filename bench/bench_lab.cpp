// The lab's costs: the reactivity meter's sample (the desk feeds it once a
// tick), and lab-report on a 24-hour results file with its lab file, to CSV
// and to HTML with its plots, and with 100,000 readings in the lab file.

#include "bench/CountingNew.h"
#include "lab/LabAnalysis.h"
#include "lab/LabFile.h"
#include "lab/ReactivityMeter.h"
#include "results/ResultsFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

void BM_ReactivityMeterSample(benchmark::State& state) {
    TReactivityMeter meter(DelayedDataOf(1, 7.5e-05));
    double power = 1.0;
    meter.Sample(power);
    const long before = AllocationCount();
    std::int64_t samples = 0;
    for (auto _ : state) {
        power *= 1.001; // a period of 100 s
        if (power > 1e5) power = 1.0;
        benchmark::DoNotOptimize(meter.Sample(power));
        ++samples;
    }
    state.counters["allocations_per_sample"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(samples);
}
BENCHMARK(BM_ReactivityMeterSample);

std::string TimeText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}

// A day of period measurements: every half hour the manual rod steps out by
// 0.1 $ for ten minutes (a period of about 100 s from 0.01 W), then back in;
// the source in for the first half of the day. With readings, so many
// readings spread over the day: the manual rod's position stepping, the
// regulating rod's too, every third with a fit.
void WriteDay(const std::filesystem::path& dir, std::string& results, int readings = 0) {
    THistoryList history;
    TLabFile lab;
    for (int s = 0; s < 86400; ++s) {
        const int inCycle = s % 1800;
        const bool out = inCycle >= 300 && inCycle < 900;
        THistoryRec r;
        r.TimeText = TimeText(s);
        r.SourcePos = s < 43200 ? 0 : 100;
        r.WorthMan = out ? 0.9 : 1.0;
        r.Power = out ? 0.01 * std::exp((inCycle - 300) / 98.76) : 0.01;
        r.Period = 1010;
        r.TFuel = r.TClad = r.TCool = r.TInlet = 20;
        history.push_back(r);
        lab.Rho.push_back({r.TimeText, out ? 0.1 : -0.1, r.Power});
    }
    for (int k = 0; k < readings; ++k) {
        TLabReading reading;
        const int s = static_cast<int>(static_cast<long long>(k) * 86400 / readings);
        reading.Time = TimeText(s);
        reading.Positions = {600, 600, 100 + k % 400, k % 7};
        reading.Power = history[static_cast<std::size_t>(s)].Power;
        reading.AverageSeconds = 10;
        if (k % 3 == 2) {
            reading.Period = 98.76;
            reading.Rho = 0.1;
        }
        reading.Note = "reading " + std::to_string(k);
        lab.Readings.push_back(reading);
    }
    const TResultsHeadings headings{
        "Training reactor run of operator ",
        "Time; Source position; SR1 worth [$]; SR2 worth [$]; MAN worth [$]; "
        "AUTO worth [$]; ",
        "Pump; Power [W]; Period [s]; Fuel [°C]; Cladding [°C]; Coolant [°C]; Inlet [°C]",
        "Messages to the operator:"};
    results = (dir / "day.txt").string();
    std::ofstream(results, std::ios::binary) << ResultsFileText(headings, "day", history, {""});
    WriteLabFile(LabFilePath(results), lab);
}

void RunLabReport(benchmark::State& state, const char* extension, int readings = 0) {
    const auto dir = std::filesystem::temp_directory_path() / ("bench_lab_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string results;
    WriteDay(dir, results, readings);
    const std::string command = std::string("'" LAB_REPORT "' '") + results + "' --out '" +
                                (dir / "day").string() + extension + "' > /dev/null";
    // The tool's own processor time as well as the wall clock's: on a shared
    // machine the wall clock also counts the time others take.
    auto childCpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    const double cpuBefore = childCpuMs();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("lab-report failed");
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["tool_cpu_ms"] = (childCpuMs() - cpuBefore) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    std::filesystem::remove_all(dir);
}

void BM_LabReportDayToCsv(benchmark::State& state) {
    RunLabReport(state, ".csv");
}
void BM_LabReportDayToHtml(benchmark::State& state) {
    RunLabReport(state, ".html");
}
void BM_LabReportDayToPdf(benchmark::State& state) {
    RunLabReport(state, ".pdf");
}
// lab-report's time grows with its input, not with its square: a day's
// results and 100,000 readings.
void BM_LabReportReadingsToCsv(benchmark::State& state) {
    RunLabReport(state, ".csv", static_cast<int>(state.range(0)));
}
void BM_LabReportReadingsToHtml(benchmark::State& state) {
    RunLabReport(state, ".html", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LabReportDayToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LabReportReadingsToCsv)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LabReportReadingsToHtml)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LabReportDayToHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LabReportDayToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
