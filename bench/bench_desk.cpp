// One whole desk tick off screen: the rods' timers, the status lines, the
// step, both meters and the protection, as the 100 ms timer runs them.
#include "bench/BenchDeskSetup.h"
#include "controls/CntRod.h"
#include "controls/UMuszr.h"
#include "desk/Main.h"
#include "desk/StateFile.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/VirtualClock.h"
#include "texts/LangText.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>

namespace {

void BM_DeskTick(benchmark::State& state) {
    InitReData(ExecutableDir(), "");
    power0 = 1000.0;
    InitFutas();
    InitOutputfv();
    LangFolder = ExecutableDir() + "Languages";
    LangFileName = LangFolder + PathSeparator + "English.ini";
    DiscardLangIni();
    VirtualClock clock;
    TForm1 desk(clock);
    desk.SetTexts();
    desk.show();
    desk.BitBtn5Click(); // automatic range: the power meter follows the power
    desk.Button1Click();
    // A reactivity of +/-0.1 $ by turns: both meters move on every tick and
    // the power stays within bounds for any number of iterations.
    long tick = 0;
    double sign = 1.0;
    for (auto _ : state) {
        if (tick++ % 300 == 0) {
            sign = -sign;
            desk.ManRod->SetErtekesseg(1.0 + 0.1 * sign);
        }
        clock.Advance(100);
    }
    benchmark::DoNotOptimize(LastState[1]);
    if (desk.Tripped()) state.SkipWithError("the desk tripped");
}
BENCHMARK(BM_DeskTick)->Unit(benchmark::kMicrosecond);

// The model and the language set up before a desk is made.
struct TFreshModel {
    TFreshModel() { PrepareDeskBench(); }
};

// A desk that has run a little, with a day of history behind it when asked.
struct TRunDesk : TFreshModel {
    VirtualClock clock;
    TForm1 desk{clock};
    explicit TRunDesk(bool dayOfHistory) {
        desk.SetTexts();
        desk.Button1Click();
        clock.Advance(20'000);
        if (dayOfHistory && !HistoryList.empty()) HistoryList.resize(86'400, HistoryList.back());
    }
};

// Taking a moment: the whole state of the desk, as the keeper takes one.
void BM_CaptureState(benchmark::State& state) {
    TRunDesk run(false);
    for (auto _ : state) benchmark::DoNotOptimize(run.desk.CaptureState());
}
BENCHMARK(BM_CaptureState)->Unit(benchmark::kMicrosecond);

// Putting a moment back with a day of history recorded: every part of the
// state and the controls that show it, the record cut back to the moment.
void BM_RestoreState(benchmark::State& state) {
    TRunDesk run(true);
    const TDeskState moment = run.desk.CaptureState();
    for (auto _ : state) {
        state.PauseTiming();
        if (!HistoryList.empty()) HistoryList.resize(86'400, HistoryList.back());
        state.ResumeTiming();
        run.desk.RestoreState(moment);
    }
    state.counters["records"] = static_cast<double>(HistoryList.size());
}
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMillisecond);

// The memory of an hour's 360 kept moments: the states themselves (the
// record of the run is shared, counted, never copied), with what their
// texts hold outside the strings' own room.
std::size_t HeapBytes(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

void BM_MomentsOfAnHour(benchmark::State& state) {
    TRunDesk run(false);
    std::deque<TDeskState> moments;
    for (auto _ : state) {
        moments.clear();
        for (int i = 0; i < 360; ++i) moments.push_back(run.desk.CaptureState());
    }
    std::size_t bytes = 0;
    for (const TDeskState& m : moments) {
        bytes +=
            sizeof(TDeskState) + HeapBytes(m.InletText) + HeapBytes(m.TimeOfDay) + HeapBytes(m.LastRecTime);
        for (const TRodState& rod : m.Rods) bytes += HeapBytes(rod.Caption);
    }
    state.counters["bytes_of_360"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MomentsOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(1);

// A shipped initial condition: the approach to critical.
const std::string ShippedState = REACTOR_LESSONS_SOURCE "/subcritical-source-in.state";

// Reading a shipped state file and checking every value of it.
void BM_ReadShippedState(benchmark::State& state) {
    for (auto _ : state) {
        const TStateRead read = ReadStateFile(ShippedState);
        if (!read.Ok) {
            state.SkipWithError(read.Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(read.State.LastState[1]);
    }
}
BENCHMARK(BM_ReadShippedState)->Unit(benchmark::kMicrosecond);

// The desk's Open state on a shipped file: read, checked, and a new run
// started from it on a desk that has run a little.
void BM_OpenShippedState(benchmark::State& state) {
    TRunDesk run(false);
    for (auto _ : state)
        if (!run.desk.OpenStateFile(ShippedState, false)) {
            state.SkipWithError("the shipped state was refused");
            break;
        }
}
BENCHMARK(BM_OpenShippedState)->Unit(benchmark::kMicrosecond);

// The desk's Open lesson on a shipped lesson with its initial conditions:
// the lesson read and checked, its state read, and a new run started from it.
void BM_OpenShippedLesson(benchmark::State& state) {
    TRunDesk run(false);
    const std::string lesson = REACTOR_LESSONS_SOURCE "/pump-trip.lesson";
    for (auto _ : state)
        if (!run.desk.OpenLessonFile(lesson, [] { return true; })) {
            state.SkipWithError("the shipped lesson was refused");
            break;
        }
}
BENCHMARK(BM_OpenShippedLesson)->Unit(benchmark::kMicrosecond);

} // namespace
