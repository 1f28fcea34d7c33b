// A meter's SetValue with its full repaint of the dial, off screen.
#include "controls/UMuszr.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A shown meter fed values that move the needle on every call, so that
// nothing is skipped; `after` runs after each SetValue.
template <typename After> void FeedMeter(benchmark::State& state, bool inverse, After after) {
    TMuszer meter;
    meter.SetInverse(inverse);
    meter.show();
    QApplication::processEvents();
    double value = 1.0;
    for (auto _ : state) {
        value = value > 9e4 ? 1.0 : value * 1.37;
        meter.SetValue(value);
        after(meter);
    }
}

void BM_MeterSetValue(benchmark::State& state) {
    FeedMeter(state, state.range(0) != 0, [](TMuszer& m) { benchmark::DoNotOptimize(m.Mant()); });
}
BENCHMARK(BM_MeterSetValue)->Arg(0)->Arg(1)->ArgName("inverse")->Unit(benchmark::kMicrosecond);

// SetValue followed by the widget's own repaint on screen (off screen here).
void BM_MeterSetValueAndPaint(benchmark::State& state) {
    FeedMeter(state, false, [](TMuszer& m) { m.repaint(); });
}
BENCHMARK(BM_MeterSetValueAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace
