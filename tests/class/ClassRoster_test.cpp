// The roster that class-station --make-roster writes, as an administrator
// uses it: the broker started from its mosquitto.conf exactly as the station
// prints (as whoever runs the test, root included, and as the broker's own
// user), on a free loopback port, with TLS against the roster's own authority;
// one connection per seat; a roster not overwritten without --force.

#include "class/ClassProtocol.h"
#include "class/ClassRoster.h"
#include "class/MqttLink.h"
#include "tests/support/TestBroker.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Bound = 15000; // ms: every wait for a process or the broker ends by then

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

TRun Station(const QStringList& args, const QString& workingFolder) {
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(REACTOR_BIN_DIR "/class-station"), args);
    TRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = p.readAllStandardOutput().toStdString();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

// A broker started by command line (program and its arguments) from the
// roster's configuration; its log (standard error and output) when it ends.
class TRosterBroker {
public:
    TRosterBroker(const QString& program, const QStringList& args, int port)
        : FPort(port) {
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(program, args);
    }
    ~TRosterBroker() { Stop(); }
    // Polled (each try bounded): the broker's start lies outside the test's clock.
    bool Up() {
        if (!FProcess.waitForStarted(5000)) return false;
        for (int i = 0; i < 300; ++i) {
            if (FProcess.state() != QProcess::Running) return false;
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(FPort));
            if (s.waitForConnected(50)) return true;
            QTest::qWait(10);
        }
        return false;
    }
    // Ends it as a service manager would (SIGTERM), and gives its log.
    std::string Stop() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000)) {
                FProcess.kill();
                FProcess.waitForFinished(5000);
            }
        }
        FLog += FProcess.readAll().toStdString();
        return FLog;
    }

private:
    int FPort;
    QProcess FProcess;
    std::string FLog;
};

TMqttOptions SeatOptions(const std::string& ini, const std::string& clientId) {
    std::string why;
    const auto s = ReadClassIni(ini, why);
    EXPECT_TRUE(s) << why;
    TMqttOptions o = ClassMqttOptions(s ? *s : TClassSettings{}, clientId);
    o.RetryMs = 50;
    o.RetryMaxMs = 200;
    return o;
}

bool Join(TMqttLink& link, const TMqttOptions& o) {
    std::string why;
    if (!link.Start(o, why)) return false;
    return QTest::qWaitFor([&] { return link.Connected(); }, Bound);
}

mode_t Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

gid_t Group(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_gid;
}

class RosterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The broker's user passes through the test's folder as it would
        // through /etc; nobody else may list it.
        ::chmod(dir.Path.c_str(), 0711);
        port = TTestBroker::FreePort();
        const TRun made = Station({"--make-roster", "2", "--class", QString("127.0.0.1:%1").arg(port),
                                   "--class-name", "r1", "--out", "roster/"},
                                  folder());
        ASSERT_EQ(made.Code, 0) << made.Err;
        made_out = made.Out;
        roster = dir.Path / "roster";
    }
    QString folder() const { return QString::fromStdString(dir.Path.string()); }
    QString conf() const { return QString::fromStdString((roster / "mosquitto.conf").string()); }

    TTestFolder dir;
    int port = 0;
    fs::path roster;
    std::string made_out;
};

} // namespace

TEST_F(RosterTest, TheFilesAreAsTheBrokerAndThePeopleReadThem) {
    const std::string text = ReadAll(roster / "mosquitto.conf");
    // Every path is absolute, though --out was relative.
    std::istringstream lines(text);
    int listeners = 0;
    std::string line, previous;
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank),
                          value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "password_file" || key == "acl_file" || key == "persistence_location" || key == "cafile" ||
            key == "certfile" || key == "keyfile") {
            EXPECT_EQ(value.front(), '/') << line;
        }
        if (previous.rfind("listener ", 0) == 0) {
            ++listeners;
            EXPECT_EQ(line, "use_username_as_clientid true");
        }
        previous = line;
    }
    EXPECT_EQ(listeners, 1);
    for (const char* wanted : {"max_packet_size 262144\n", "persistence true\n",
                               "persistent_client_expiration ", "max_queued_messages ", "max_queued_bytes ",
                               "allow_anonymous false\n", "keyfile " /* TLS by default */})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    EXPECT_EQ(text.find("pattern"), std::string::npos);
    EXPECT_NE(made_out.find("mosquitto -c " + (roster / "mosquitto.conf").string()), std::string::npos)
        << made_out;

    // Line ends a person's tools expect, and no password in the clear outside the ini files.
    for (const fs::path& f : {roster / "mosquitto.conf", roster / "acl", roster / "station.ini",
                              roster / "seats/seat01/class.ini", roster / "seats/seat02/class.ini"})
        EXPECT_EQ(ReadAll(f).find('\r'), std::string::npos) << f;
    const std::string seatIni = ReadAll(roster / "seats/seat01/class.ini");
    const std::size_t at = seatIni.find("Password=");
    ASSERT_NE(at, std::string::npos);
    const std::string password = seatIni.substr(at + 9, seatIni.find('\n', at) - at - 9);
    EXPECT_EQ(password.size(), 16u);
    for (const char* f : {"passwd", "acl", "mosquitto.conf"})
        EXPECT_EQ(ReadAll(roster / f).find(password), std::string::npos) << f;
    EXPECT_NE(seatIni.find("CaFile=ca.crt\n"), std::string::npos);
    EXPECT_NE(seatIni.find("Port=" + std::to_string(port) + "\n"), std::string::npos);

    // The authority's key with the administrator alone, nowhere under seats/.
    EXPECT_EQ(Mode(roster / "ca/ca.key"), 0600u);
    EXPECT_EQ(Mode(roster / "ca"), 0700u);
    for (const auto& e : fs::recursive_directory_iterator(roster / "seats"))
        EXPECT_EQ(e.path().extension(), e.is_directory()                 ? ""
                                        : e.path().extension() == ".crt" ? ".crt"
                                                                         : ".ini")
            << e.path();
    EXPECT_EQ(ReadAll(roster / "seats/seat02/ca.crt"), ReadAll(roster / "ca.crt"));
    EXPECT_EQ(Mode(roster / "station.ini"), 0600u);
    EXPECT_EQ(Mode(roster / "seats/seat01/class.ini"), 0600u);
    // What the broker reads: its group's where the system has that group.
    if (const group* g = ::getgrnam("mosquitto"); g && ::geteuid() == 0)
        for (const char* f : {"passwd", "acl", "mosquitto.conf", "broker.key", "broker.crt"}) {
            EXPECT_EQ(Mode(roster / f), 0640u) << f;
            EXPECT_EQ(Group(roster / f), g->gr_gid) << f;
        }
    else
        for (const char* f : {"passwd", "acl", "mosquitto.conf", "broker.key"})
            EXPECT_EQ(Mode(roster / f) & 0007u, 0u) << f;

    // The broker's certificate names the address the seats use and is signed by the roster's authority.
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("openssl",
                {"verify", "-CAfile", QString::fromStdString((roster / "ca.crt").string()), "-verify_ip",
                 "127.0.0.1", QString::fromStdString((roster / "broker.crt").string())});
    ASSERT_TRUE(check.waitForFinished(Bound));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

TEST_F(RosterTest, AnExistingRosterIsKeptUnlessForced) {
    const std::string before = ReadAll(roster / "passwd"), ini = ReadAll(roster / "seats/seat01/class.ini");
    const TRun again = Station({"--make-roster", "2", "--class", QString("127.0.0.1:%1").arg(port),
                                "--class-name", "r1", "--out", "roster"},
                               folder());
    EXPECT_EQ(again.Code, 1);
    EXPECT_NE(again.Err.find("--force"), std::string::npos) << again.Err;
    EXPECT_EQ(ReadAll(roster / "passwd"), before);
    EXPECT_EQ(ReadAll(roster / "seats/seat01/class.ini"), ini);
    const TRun forced = Station({"--make-roster", "2", "--class", QString("127.0.0.1:%1").arg(port),
                                 "--class-name", "r1", "--out", "roster", "--force"},
                                folder());
    EXPECT_EQ(forced.Code, 0) << forced.Err;
    EXPECT_NE(ReadAll(roster / "seats/seat01/class.ini"), ini);
}

// As the station prints it: mosquitto -c FOLDER/mosquitto.conf; as root
// (which drops to the broker's user) or as the test's user, and as the
// broker's own user when the test may start one.
TEST_F(RosterTest, TheBrokerStartsAsGeneratedAndTakesTheSeatsOverTls) {
    std::vector<std::pair<QString, QStringList>> starts = {{"mosquitto", {"-c", conf()}}};
    if (::geteuid() == 0 && ::getpwnam("mosquitto"))
        starts.push_back(
            {"setpriv",
             {"--reuid=mosquitto", "--regid=mosquitto", "--clear-groups", "mosquitto", "-c", conf()}});
    for (const auto& [program, args] : starts) {
        SCOPED_TRACE(program.toStdString());
        TRosterBroker broker(program, args, port);
        ASSERT_TRUE(broker.Up()) << broker.Stop();
        TMqttLink station, seat;
        std::vector<std::string> got;
        station.OnMessage = [&](const std::string&, std::string_view p) { got.emplace_back(p); };
        station.Subscribe(EveryDeskTopic("r1", TDeskTopic::Message), 1);
        ASSERT_TRUE(Join(station, SeatOptions((roster / "station.ini").string(), "station")));
        ASSERT_TRUE(Join(seat, SeatOptions((roster / "seats/seat01/class.ini").string(), "any-id")));
        seat.Publish(DeskTopic("r1", "seat01", TDeskTopic::Message), "over TLS", 1, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, Bound));
        EXPECT_EQ(got.front(), "over TLS");
        seat.Stop();
        station.Stop();
        const std::string log = broker.Stop();
        EXPECT_NE(log.find("running"), std::string::npos) << log;
        EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
    // The sessions and retained messages were kept where the broker's user may write.
    EXPECT_TRUE(fs::exists(roster / "persistence/mosquitto.db"));
}

TEST_F(RosterTest, ASecondDeskOfASeatIsToldAndThrowsNobodyOff) {
    TRosterBroker broker("mosquitto", {"-c", conf()}, port);
    ASSERT_TRUE(broker.Up()) << broker.Stop();
    const std::string ini = (roster / "seats/seat01/class.ini").string();
    std::string why;
    const auto settings = ReadClassIni(ini, why);
    ASSERT_TRUE(settings) << why;
    const std::string status = DeskTopic("r1", "seat01", TDeskTopic::Status);
    const auto desk = [&](const std::string& id) {
        TMqttOptions o = SeatOptions(ini, id);
        ClaimSeat(o, *settings, "seat01");
        o.WillTopic = status;
        o.WillPayload = EncodeStatus(TDeskPresence::Lost, "first");
        return o;
    };
    TMqttLink first, second, third;
    int firstLosses = 0, told = 0;
    first.OnConnected = [&] { first.Publish(status, EncodeStatus(TDeskPresence::Online, "first"), 1, true); };
    first.OnDisconnected = [&](const std::string&) { ++firstLosses; };
    ASSERT_TRUE(Join(first, desk("desk-a")));
    // The station sees the first desk online before the second comes.
    TMqttLink station;
    std::vector<std::string> statuses;
    station.OnMessage = [&](const std::string&, std::string_view p) { statuses.emplace_back(p); };
    station.Subscribe(status, 1);
    ASSERT_TRUE(Join(station, SeatOptions((roster / "station.ini").string(), "station")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statuses.empty(); }, Bound));

    second.OnSeatTaken = [&] { ++told; };
    ASSERT_TRUE(second.Start(desk("desk-b"), why)) << why;
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, Bound));
    EXPECT_TRUE(second.SeatTaken());
    EXPECT_FALSE(second.Connected());
    // The first is still there, never thrown off, and can publish.
    first.Publish(DeskTopic("r1", "seat01", TDeskTopic::State), "still here", 0, false);
    EXPECT_TRUE(first.Connected());
    EXPECT_EQ(first.Connects(), 1);
    EXPECT_EQ(firstLosses, 0);

    // Once the first has left, a desk of that seat joins.
    first.Publish(status, EncodeStatus(TDeskPresence::Offline, "first"), 1, true);
    first.FlushAndStop(Bound);
    ASSERT_TRUE(Join(third, desk("desk-c")));
    EXPECT_FALSE(third.SeatTaken());
    second.Stop();
    third.Stop();
}
