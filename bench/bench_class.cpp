// The class link's costs: a desk's publishing of one desk second on the GUI
// thread (encoding and handing the state to the socket), and the hand-in of a
// whole day's results file from a desk to the station's folder, both through
// a Mosquitto of the benchmark's own on loopback.
#include "bench/BenchBroker.h"
#include "bench/BenchDeskSetup.h"
#include "class/DeskClassLink.h"
#include "controls/CntRod.h"
#include "desk/Main.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/VirtualClock.h"
#include "station/ClassRoom.h"
#include "texts/LangText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

bool WaitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct TClassDesk {
    TBenchBroker broker;
    VirtualClock clock;
    std::unique_ptr<TForm1> desk;
    std::unique_ptr<TFormDeskControl> control;
    std::unique_ptr<TDeskClassLink> link;

    bool Start(int historySeconds) {
        PrepareDeskBench();
        Identifier = "bench";
        if (!broker.Start()) return false;
        desk = std::make_unique<TForm1>(clock);
        desk->SetTexts();
        clock.Advance(1000);
        // A day's history, made up: the hand-in writes and sends all of it.
        THistoryRec r = HistoryList.empty() ? THistoryRec{} : HistoryList.back();
        for (int s = static_cast<int>(HistoryList.size()); s < historySeconds; ++s) {
            r.TimeText = TimeOfDayText(6LL * 3600 * 1000 + 1000LL * s);
            r.Power = 1e-4 * (1 + s % 1000);
            HistoryList.push_back(r);
        }
        TClassSettings settings;
        settings.Host = "127.0.0.1";
        settings.Port = broker.Port;
        settings.ClassName = "bench";
        control = std::make_unique<TFormDeskControl>(*desk, broker.Folder + "/", false);
        link = std::make_unique<TDeskClassLink>(*desk, *control, settings, "seat01");
        link->OnLog = [](const std::string&) {};
        std::string why;
        return link->Start(why) && WaitFor([&] { return link->Link().Connected(); }, 10000);
    }
};

void BM_PublishDeskSecond(benchmark::State& state) {
    TClassDesk d;
    if (!d.Start(1)) {
        state.SkipWithError("no broker");
        return;
    }
    for (auto _ : state) {
        d.link->PublishState();
        // The socket's write runs on the GUI thread too: it counts.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PublishDeskSecond)->Unit(benchmark::kMicrosecond);

void BM_HandInOfADay(benchmark::State& state) {
    TClassDesk d;
    if (!d.Start(86400)) {
        state.SkipWithError("no broker");
        return;
    }
    const std::string folder = d.broker.Folder + "/station/";
    std::filesystem::create_directories(folder);
    TClassRoom room("bench", folder);
    TMqttLink station;
    station.OnMessage = [&](const std::string& t, std::string_view p) { room.Take(t, p); };
    station.Subscribe(EveryDeskTopic("bench", TDeskTopic::Results), 1);
    TMqttOptions o;
    o.Port = d.broker.Port;
    std::string why;
    station.Start(o, why);
    WaitFor([&] { return station.Connected(); }, 10000);
    std::int64_t id = 0;
    for (auto _ : state) {
        const std::size_t had = room.HandedIn().size();
        TClassCommand c;
        c.Action = TClassAction::HandIn;
        c.Id = ++id;
        station.Publish(DeskTopic("bench", "seat01", TDeskTopic::Command), EncodeCommand("bench", c), 1,
                        false);
        if (!WaitFor([&] { return room.HandedIn().size() > had; }, 60000)) {
            state.SkipWithError("no hand-in arrived");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(room.HandedIn().back()));
}
BENCHMARK(BM_HandInOfADay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
