// The load run of a room: a station (in this process, off screen) and, on one
// Mosquitto of its own on loopback, light publishers that replay a recorded
// desk (a results file) at a rate, and real desk-runs at the same rate, for a
// bounded number of desk minutes. It measures how far the station's tiles lag
// behind the publishers (from publishing a state to its tile showing it) and
// the station's CPU and memory, the broker's CPU, and, at the end, a hand-in
// of every desk-run, each compared byte for byte with the file the desk saved.
// Quoted, never asserted on: a measurement, not a test (bench/README.md).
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
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t WallMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

double CpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Another process's CPU (user and system) from /proc; -1 when it cannot be read.
double ProcessCpuSeconds(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::stringstream rest(all.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// This process's resident memory in MB.
double ResidentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    // Bounded: at most 200 publishers, 100 desks, an hour of desk time.
    publishers = std::clamp(publishers, 0, 200);
    desks = std::clamp(desks, 0, 100);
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
    const double brokerCpu0 = ProcessCpuSeconds(broker.Pid());
    QElapsedTimer wall;
    wall.start();
    // The station's memory, sampled every second of the wall clock.
    std::vector<double> memory;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { memory.push_back(ResidentMb()); });
    memory.push_back(ResidentMb());
    sampler.start(1000);
    std::vector<std::unique_ptr<QProcess>> children;
    auto lightProcess = std::make_unique<QProcess>();
    lightProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    lightProcess->start(QCoreApplication::applicationFilePath(),
                        {"--light", "--publishers", QString::number(publishers), "--port",
                         QString::number(broker.Port), "--rate", QString::number(rate), "--desk-minutes",
                         QString::number(deskMinutes), "--replay", QString::fromStdString(replay)});
    children.push_back(std::move(lightProcess));
    // Each desk-run in a folder of its own, where it saves its hand-in; its
    // script outlasts the measured minutes by two desk minutes, in which the
    // station asks for the hand-ins.
    const int measured = static_cast<int>(deskMinutes * 60);
    for (int d = 1; d <= desks; ++d) {
        const std::string folder = broker.Folder + "/desk" + std::to_string(d);
        std::filesystem::create_directories(folder);
        const std::string script = folder + "/load.desk";
        std::ofstream(script) << "0 language English\n0 identifier load" << d
                              << "\n0 clock 09:00:00\n2 source in\n"
                              << measured << " source out\n"
                              << measured + 120 << " source in\n";
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QString::fromStdString(ExecutableDir() + "desk-run"),
                 {QString::fromStdString(script), "--class", QStringLiteral("127.0.0.1:%1").arg(broker.Port),
                  "--class-name", "load", "--rate", QString::number(rate), "--out",
                  QString::fromStdString(folder + "/run.txt")});
        children.push_back(std::move(p));
    }
    const auto running = [&] {
        return std::any_of(children.begin(), children.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    // Bounded: the run's own length and three minutes more for the hand-ins.
    // The event loop proper (a processEvents loop would spin and count as the
    // station's CPU), looked at every 50 ms.
    QEventLoop loop;
    QTimer check;
    double cpu = 0, seconds = 0, brokerCpu = 0;
    std::size_t memoryAtEnd = 0;
    bool askedHandIns = desks == 0;
    qint64 handInsAsked = 0;
    QObject::connect(&check, &QTimer::timeout, [&] {
        // The measured minutes end: their figures, then the hand-ins.
        if (!askedHandIns && wall.elapsed() >= static_cast<qint64>(wallSeconds * 1000)) {
            askedHandIns = true;
            cpu = CpuSeconds() - cpu0;
            brokerCpu = ProcessCpuSeconds(broker.Pid()) - brokerCpu0;
            seconds = wall.elapsed() / 1000.0;
            memoryAtEnd = memory.size();
            TClassCommand handIn;
            handIn.Action = TClassAction::HandIn;
            station.Send(handIn, {});
            handInsAsked = wall.elapsed();
        }
        const bool allIn = askedHandIns && static_cast<int>(station.Room().HandedIn().size()) >= desks;
        if ((!running() && askedHandIns) || allIn ||
            wall.elapsed() > static_cast<qint64>(wallSeconds * 1000) + 180000)
            loop.quit();
    });
    check.start(50);
    loop.exec();
    if (seconds == 0) {
        cpu = CpuSeconds() - cpu0;
        brokerCpu = ProcessCpuSeconds(broker.Pid()) - brokerCpu0;
        seconds = wall.elapsed() / 1000.0;
        memoryAtEnd = memory.size();
    }
    const double handInSeconds = askedHandIns ? (wall.elapsed() - handInsAsked) / 1000.0 : 0;
    // The desk-runs end their scripts; their CPU is counted once they have.
    for (auto& p : children)
        if (!p->waitForFinished(30000)) p->kill();
    const double childrenCpu = CpuSeconds(RUSAGE_CHILDREN);

    // Every hand-in against the file its desk saved: the name after "<desk> - ".
    std::map<std::string, std::string> saved;
    for (int d = 1; d <= desks; ++d)
        for (const auto& e : std::filesystem::directory_iterator(broker.Folder + "/desk" + std::to_string(d)))
            if (e.path().filename() != "run.txt" && e.path().extension() == ".txt")
                saved[e.path().filename().string()] = e.path().string();
    int same = 0;
    for (const std::string& path : station.Room().HandedIn()) {
        const std::string name = std::filesystem::path(path).filename().string();
        const std::size_t dash = name.find(" - ");
        const auto own = saved.find(dash == std::string::npos ? name : name.substr(dash + 3));
        if (own != saved.end() && FileBytes(own->second) == FileBytes(path)) ++same;
    }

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
    // A desk-run short of the cores it needs falls behind its pace: fewer
    // desk seconds, and so fewer states, than the rate asks.
    std::printf("  desks on the board: %zu (real %d, their states %lld of the %d their pace would make)\n",
                station.Room().Desks().size(), realDesks, static_cast<long long>(realStates),
                desks * measured);
    std::printf("  tile lag over %zu tile updates: median %lld ms, 95%% %lld ms, 99%% %lld ms, max %lld ms\n",
                lags.size(), static_cast<long long>(pct(0.5)), static_cast<long long>(pct(0.95)),
                static_cast<long long>(pct(0.99)), static_cast<long long>(lags.empty() ? 0 : lags.back()));
    std::printf("  station CPU: %.2f s in %.1f s = %.1f %% of a core\n", cpu, seconds, 100.0 * cpu / seconds);
    std::printf("  broker CPU: %.2f s in %.1f s = %.1f %% of a core\n", brokerCpu, seconds,
                100.0 * brokerCpu / seconds);
    // Memory over the measured minutes: at the start, at each quarter, the largest.
    if (memoryAtEnd > 0) {
        std::printf("  station memory (MB):");
        for (int q = 0; q <= 4; ++q)
            std::printf(
                " %.1f",
                memory[std::min(memoryAtEnd - 1, (memoryAtEnd - 1) * static_cast<std::size_t>(q) / 4)]);
        std::printf(
            " (start, quarters, end); largest %.1f\n",
            *std::max_element(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(memoryAtEnd)));
    }
    std::printf("  desk-runs' and publishers' CPU: %.1f s\n", childrenCpu);
    std::printf("  hand-ins: %zu of %d arrived in %.1f s, %d byte for byte as their desks saved them\n",
                station.Room().HandedIn().size(), desks, handInSeconds, same);
    // Where some are missing, the station's own log says what it saw.
    if (static_cast<int>(station.Room().HandedIn().size()) < desks) {
        const QStringList log = station.Log()->toPlainText().split(QLatin1Char('\n'));
        std::printf("  the station's log (%lld lines), its last 20 (all on standard error):\n",
                    static_cast<long long>(log.size()));
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (i >= log.size() - 20) std::printf("    %s\n", log[i].toStdString().c_str());
            std::fprintf(stderr, "station log: %s\n", log[i].toStdString().c_str());
        }
    }
    return 0;
}
