// One whole desk tick off screen: the rods' timers, the status lines, the
// step, both meters and the protection, as the 100 ms timer runs them.
#include "controls/CntRod.h"
#include "controls/UMuszr.h"
#include "desk/Main.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/VirtualClock.h"
#include "texts/LangText.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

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

} // namespace
