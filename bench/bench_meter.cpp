// A meter's SetValue with its full repaint of the dial, off screen.
#include "controls/UMuszr.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Widgets need an application; one lives for the whole program.
void EnsureApplication() {
    if (QApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_meter";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// Values that move the needle on every call, so that nothing is skipped.
void BM_MeterSetValue(benchmark::State& state) {
    EnsureApplication();
    TMuszer meter;
    meter.SetInverse(state.range(0) != 0);
    meter.show();
    QApplication::processEvents();
    double value = 1.0;
    for (auto _ : state) {
        value = value > 9e4 ? 1.0 : value * 1.37;
        meter.SetValue(value);
        benchmark::DoNotOptimize(meter.Mant());
    }
}
BENCHMARK(BM_MeterSetValue)->Arg(0)->Arg(1)->ArgName("inverse")->Unit(benchmark::kMicrosecond);

// SetValue followed by the widget's own repaint on screen (off screen here).
void BM_MeterSetValueAndPaint(benchmark::State& state) {
    EnsureApplication();
    TMuszer meter;
    meter.show();
    QApplication::processEvents();
    double value = 1.0;
    for (auto _ : state) {
        value = value > 9e4 ? 1.0 : value * 1.37;
        meter.SetValue(value);
        meter.repaint();
    }
}
BENCHMARK(BM_MeterSetValueAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace
