// The load run of a room: a station (in this process, off screen) and, on one
// Mosquitto of its own on loopback, light publishers that replay a recorded
// desk (a results file) at a rate, and real desk-runs at the same rate, for a
// bounded number of desk minutes. It measures how far the station's tiles lag
// behind the publishers (from publishing a state to its tile showing it) and
// the station's CPU. Quoted, never asserted on: a measurement, not a test.
//
//   class_load [--publishers 100] [--desks 3] [--rate 10] [--desk-minutes 10]
//              [--replay RESULTS.txt]
// The light publishers run in a child process of their own (the same program
// with --light), so that their work is not counted as the station's.

#include "bench/BenchBroker.h"
#include "class/ClassProtocol.h"
#include "class/MqttLink.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "station/StationWindow.h"
#include "texts/LangText.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/resource.h>
#include <vector>

namespace {

std::int64_t WallMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The records of a results file as states: "hh:mm:ss; twelve reals".
std::vector<TDeskStatePayload> Replay(const std::string& path) {
    std::vector<TDeskStatePayload> states;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 10 || line[2] != ':' || line[8] != ';') continue;
        std::vector<double> v;
        std::stringstream s(line.substr(9));
        std::string field;
        while (std::getline(s, field, ';')) v.push_back(std::strtod(field.c_str(), nullptr));
        if (v.size() != 12) continue;
        TDeskStatePayload p;
        p.Time = line.substr(0, 8);
        p.Source = v[0];
        p.WorthBV1 = v[1];
        p.WorthBV2 = v[2];
        p.WorthMan = v[3];
        p.WorthAuto = v[4];
        p.Pump = v[5];
        p.Power = v[6];
        p.Period = v[7];
        p.TFuel = v[8];
        p.TClad = v[9];
        p.TCool = v[10];
        p.TInlet = v[11];
        states.push_back(p);
    }
    return states;
}

// The child: count publishers, each a client of its own, one state per desk
// second at the rate, seq = the wall time of publishing (ms) for the lag.
int Light(int count, int port, double rate, double seconds, const std::string& replay,
          const std::string& cls) {
    const std::vector<TDeskStatePayload> states = Replay(replay);
    if (states.empty()) {
        std::cerr << "class_load: nothing to replay in " << replay << '\n';
        return 2;
    }
    std::vector<std::unique_ptr<TMqttLink>> links;
    for (int i = 0; i < count; ++i) {
        auto link = std::make_unique<TMqttLink>();
        TMqttOptions o;
        o.Port = port;
        char name[32];
        std::snprintf(name, sizeof name, "light%03d", i + 1);
        o.ClientId = name;
        std::string why;
        link->Start(o, why);
        links.push_back(std::move(link));
    }
    std::size_t step = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(static_cast<int>(1000.0 / rate));
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (int i = 0; i < count; ++i) {
            TDeskStatePayload s = states[(step + static_cast<std::size_t>(i) * 37) % states.size()];
            s.Seq = WallMs();
            s.Identifier = "light " + std::to_string(i + 1);
            s.Rate = rate;
            char name[32];
            std::snprintf(name, sizeof name, "light%03d", i + 1);
            links[static_cast<std::size_t>(i)]->Publish(DeskTopic(cls, name, TDeskTopic::State),
                                                        EncodeState(s), 0, false);
        }
        ++step;
    });
    timer.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int publishers = 100, desks = 3, port = 0;
    double rate = 10, deskMinutes = 10;
    bool light = false;
    std::string replay = ExecutableDir() + "../../exercises/Pelx2093_first-start-up.txt";
    for (int i = 1; i + 1 < argc || (i < argc && std::string(argv[i]) == "--light"); ++i) {
        const std::string a = argv[i];
        if (a == "--light")
            light = true;
        else if (a == "--publishers")
            publishers = std::atoi(argv[++i]);
        else if (a == "--desks")
            desks = std::atoi(argv[++i]);
        else if (a == "--rate")
            rate = std::atof(argv[++i]);
        else if (a == "--desk-minutes")
            deskMinutes = std::atof(argv[++i]);
        else if (a == "--port")
            port = std::atoi(argv[++i]);
        else if (a == "--replay")
            replay = argv[++i];
    }
    // Bounded: at most 200 publishers, 10 desks, an hour of desk time.
    publishers = std::clamp(publishers, 0, 200);
    desks = std::clamp(desks, 0, 10);
    rate = std::clamp(rate, 0.1, 100.0);
    deskMinutes = std::clamp(deskMinutes, 0.1, 60.0);
    const double wallSeconds = deskMinutes * 60 / rate;
    if (light) {
        QCoreApplication app(argc, argv);
        return Light(publishers, port, rate, wallSeconds, replay, "load");
    }

    QApplication app(argc, argv);
    LangFolder = FindLocations(ExecutableDir()).LanguageFolder;
    LangFileName = LangFolder + "/English.ini";
    TBenchBroker broker;
    if (!broker.Start()) {
        std::cerr << "class_load: the broker did not start\n";
        return 1;
    }
    TClassSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = broker.Port;
    settings.ClassName = "load";
    TStationWindow station(settings, broker.Folder + "/hand-in/");
    std::vector<std::int64_t> lags;
    station.OnTileShown = [&](const std::string& desk, std::int64_t seq) {
        if (desk.rfind("light", 0) == 0 && seq > 0) lags.push_back(WallMs() - seq);
    };
    // Shown (off screen), so that the tiles' painting counts too.
    station.show();
    std::string why;
    if (!station.Start(why)) {
        std::cerr << "class_load: " << why << '\n';
        return 1;
    }
    QElapsedTimer join;
    join.start();
    while (!station.Link().Connected() && join.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<QProcess>> children;
    auto lightProcess = std::make_unique<QProcess>();
    lightProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    lightProcess->start(QCoreApplication::applicationFilePath(),
                        {"--light", "--publishers", QString::number(publishers), "--port",
                         QString::number(broker.Port), "--rate", QString::number(rate), "--desk-minutes",
                         QString::number(deskMinutes), "--replay", QString::fromStdString(replay)});
    children.push_back(std::move(lightProcess));
    for (int d = 1; d <= desks; ++d) {
        const std::string script = broker.Folder + "/desk" + std::to_string(d) + ".desk";
        std::ofstream(script) << "0 language English\n0 identifier load" << d
                              << "\n0 clock 09:00:00\n2 source in\n"
                              << static_cast<int>(deskMinutes * 60) << " source out\n";
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QString::fromStdString(ExecutableDir() + "desk-run"),
                 {QString::fromStdString(script), "--class", QStringLiteral("127.0.0.1:%1").arg(broker.Port),
                  "--class-name", "load", "--rate", QString::number(rate), "--out",
                  QString::fromStdString(broker.Folder + "/desk" + std::to_string(d) + ".txt")});
        children.push_back(std::move(p));
    }
    const auto running = [&] {
        return std::any_of(children.begin(), children.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    // Bounded: the run's own length and half a minute more.
    // The event loop proper (a processEvents loop would spin and count as the
    // station's CPU), looked at every 50 ms.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!running() || wall.elapsed() > static_cast<qint64>(wallSeconds * 1000) + 30000) loop.quit();
    });
    check.start(50);
    loop.exec();
    const double cpu = CpuSeconds() - cpu0;
    const double seconds = wall.elapsed() / 1000.0;
    for (auto& p : children) p->kill();

    std::sort(lags.begin(), lags.end());
    const auto pct = [&](double q) {
        return lags.empty() ? 0 : lags[std::min(lags.size() - 1, static_cast<std::size_t>(q * lags.size()))];
    };
    int realDesks = 0;
    std::int64_t realStates = 0;
    for (const auto& [name, desk] : station.Room().Desks())
        if (name.rfind("light", 0) != 0) {
            ++realDesks;
            realStates += desk.StatesSeen;
        }
    std::printf("class_load: %d light publishers and %d desk-runs at %gx for %g desk minutes (%.1f s wall)\n",
                publishers, desks, rate, deskMinutes, seconds);
    std::printf("  desks on the board: %zu (real %d, their states %lld)\n", station.Room().Desks().size(),
                realDesks, static_cast<long long>(realStates));
    std::printf("  tile lag over %zu tile updates: median %lld ms, 95%% %lld ms, 99%% %lld ms, max %lld ms\n",
                lags.size(), static_cast<long long>(pct(0.5)), static_cast<long long>(pct(0.95)),
                static_cast<long long>(pct(0.99)), static_cast<long long>(lags.empty() ? 0 : lags.back()));
    std::printf("  station CPU: %.2f s in %.1f s = %.1f %% of a core\n", cpu, seconds, 100.0 * cpu / seconds);
    return 0;
}
