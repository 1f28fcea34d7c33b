// The MQTT layer against a Mosquitto of the test's own on 127.0.0.1: delivery
// in order, the roster's passwords and access list, a broker that goes away
// and comes back, a peer that never answers, and TLS with a throwaway CA.

#include "class/ClassProtocol.h"
#include "class/ClassRoster.h"
#include "class/MqttLink.h"
#include "tests/support/TestBroker.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <map>
#include <vector>

namespace {

constexpr int Bound = 10000; // ms: every wait for the broker ends by then

struct TReceived {
    std::vector<std::pair<std::string, std::string>> Messages;
    std::string Refused;
    void Attach(TMqttLink& link) {
        link.OnMessage = [this](const std::string& t, std::string_view p) {
            Messages.emplace_back(t, std::string(p));
        };
        link.OnRefused = [this](const std::string& why) { Refused = why; };
    }
    bool Has(const std::string& topic, const std::string& payload) const {
        for (const auto& m : Messages)
            if (m.first == topic && m.second == payload) return true;
        return false;
    }
};

TMqttOptions Options(int port, const std::string& user = {}, const std::string& password = {}) {
    TMqttOptions o;
    o.Host = "127.0.0.1";
    o.Port = port;
    o.User = user;
    o.Password = password;
    o.ClientId = user.empty() ? std::string() : "test-" + user;
    o.RetryMs = 50;
    o.RetryMaxMs = 200;
    return o;
}

bool Join(TMqttLink& link, const TMqttOptions& o) {
    std::string why;
    if (!link.Start(o, why)) return false;
    return QTest::qWaitFor([&] { return link.Connected(); }, Bound);
}

// A roster of two seats and its broker files in folder; the plain passwords
// for the test's own clients.
TClassRoster RosterBroker(const std::string& folder, TBrokerFiles& files) {
    TClassRoster roster = MakeRoster("r1", 2);
    EXPECT_EQ(WriteRoster(roster, folder, "127.0.0.1", 1883), "");
    files.PasswordFile = folder + "/passwd";
    files.AclFile = folder + "/acl";
    return roster;
}

} // namespace

TEST(MqttLink, OpenRoomDeliversInOrder) {
    TTestFolder dir;
    TTestBroker broker(dir.Path.string(), {});
    ASSERT_TRUE(broker.Start()) << broker.Output();
    TMqttLink station, desk;
    TReceived got;
    got.Attach(station);
    station.Subscribe("reactor-desk/r1/+/message", 1);
    ASSERT_TRUE(Join(station, Options(broker.Port())));
    ASSERT_TRUE(Join(desk, Options(broker.Port())));
    for (int i = 1; i <= 200; ++i) desk.Publish("reactor-desk/r1/d1/message", std::to_string(i), 1, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.Messages.size() >= 200; }, Bound));
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(got.Messages[static_cast<std::size_t>(i - 1)].second, std::to_string(i));
}

TEST(MqttLink, TheRosterKeepsEachSeatToItsOwnTopics) {
    TTestFolder dir;
    TBrokerFiles files;
    const TClassRoster roster = RosterBroker(dir.Path.string(), files);
    // No password in the clear is left in the broker's file.
    std::ifstream passwd(dir.Path / "passwd");
    const std::string hashed((std::istreambuf_iterator<char>(passwd)), {});
    EXPECT_EQ(hashed.find(roster.Seats[0].Password), std::string::npos);
    EXPECT_NE(hashed.find("seat01:$"), std::string::npos);

    TTestBroker broker(dir.Path.string(), files);
    ASSERT_TRUE(broker.Start()) << broker.Output();
    const TRosterSeat &s1 = roster.Seats[0], &s2 = roster.Seats[1];

    TMqttLink wrong;
    TReceived wrongGot;
    wrongGot.Attach(wrong);
    std::string why;
    ASSERT_TRUE(wrong.Start(Options(broker.Port(), s1.User, "not-the-password"), why));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wrongGot.Refused.empty(); }, Bound));
    EXPECT_FALSE(wrong.Connected());
    wrong.Stop();

    TMqttLink station, seat1, seat2;
    TReceived stationGot, seat1Got, seat2Got;
    stationGot.Attach(station);
    seat1Got.Attach(seat1);
    seat2Got.Attach(seat2);
    station.Subscribe("reactor-desk/r1/#", 1);
    // seat2 tries to read seat1's commands besides its own.
    seat1.Subscribe(DeskTopic("r1", s1.User, TDeskTopic::Command), 1);
    seat2.Subscribe(DeskTopic("r1", s2.User, TDeskTopic::Command), 1);
    seat2.Subscribe(DeskTopic("r1", s1.User, TDeskTopic::Command), 1);
    ASSERT_TRUE(Join(station, Options(broker.Port(), roster.Station.User, roster.Station.Password)));
    ASSERT_TRUE(Join(seat1, Options(broker.Port(), s1.User, s1.Password)));
    ASSERT_TRUE(Join(seat2, Options(broker.Port(), s2.User, s2.Password)));

    // seat2 forges seat1's state and a command to all; then publishes its own.
    seat2.Publish(DeskTopic("r1", s1.User, TDeskTopic::State), "forged", 1, false);
    seat2.Publish(DeskTopic("r1", "all", TDeskTopic::Command), "forged-command", 1, false);
    seat2.Publish(DeskTopic("r1", s2.User, TDeskTopic::State), "own", 1, false);
    station.Publish(DeskTopic("r1", s1.User, TDeskTopic::Command), "for-seat1", 1, false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return stationGot.Has(DeskTopic("r1", s2.User, TDeskTopic::State), "own"); }, Bound));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return seat1Got.Has(DeskTopic("r1", s1.User, TDeskTopic::Command), "for-seat1"); }, Bound));
    // The messages went in order: by now the forged ones would have arrived.
    EXPECT_FALSE(stationGot.Has(DeskTopic("r1", s1.User, TDeskTopic::State), "forged"));
    EXPECT_FALSE(stationGot.Has(DeskTopic("r1", "all", TDeskTopic::Command), "forged-command"));
    EXPECT_FALSE(seat2Got.Has(DeskTopic("r1", s1.User, TDeskTopic::Command), "for-seat1"));
}

TEST(MqttLink, ABrokerThatComesBackGetsWhatWaited) {
    TTestFolder dir;
    TTestBroker broker(dir.Path.string(), {});
    ASSERT_TRUE(broker.Start()) << broker.Output();
    // The link hears its own topics: on each connection it subscribes before
    // it sends what waited, so what the broker takes comes back to it, with no
    // second client that might come back later than the first.
    TMqttLink desk;
    TReceived got;
    got.Attach(desk);
    desk.Subscribe("reactor-desk/r1/#", 1);
    ASSERT_TRUE(Join(desk, Options(broker.Port())));
    broker.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.Connected(); }, Bound));
    // While the broker is away: a live reading is dropped, a result waits.
    desk.Publish("reactor-desk/r1/d1/state", "stale", 0, false);
    desk.Publish("reactor-desk/r1/d1/results", "kept", 1, false);
    EXPECT_EQ(desk.Queued(), 1u);
    ASSERT_TRUE(broker.Start()) << broker.Output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.Has("reactor-desk/r1/d1/results", "kept"); }, Bound));
    EXPECT_FALSE(got.Has("reactor-desk/r1/d1/state", "stale"));
    EXPECT_EQ(desk.Connects(), 2);
    EXPECT_EQ(desk.Queued(), 0u);
}

TEST(MqttLink, APeerThatNeverAnswersBlocksNothing) {
    // Takes the connection and never says a word of MQTT.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    int accepted = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) {
            ++accepted;
            s->setParent(&silent);
        }
    });
    TMqttLink link;
    TMqttOptions o = Options(silent.serverPort());
    o.ConnectTimeoutMs = 200;
    std::string why;
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(link.Start(o, why));
    // Start returned without waiting for the peer (a generous bound: a
    // blocking connect would sit here for the keep-alive).
    EXPECT_LT(started.elapsed(), 1000);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // The loop ran on meanwhile, and the link gave up and tried again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted >= 2; }, Bound));
    EXPECT_GT(ticks, 5);
    EXPECT_FALSE(link.Connected());
}

TEST(MqttLink, StartRefusesWhatCannotWork) {
    TMqttLink link;
    std::string why;
    TMqttOptions o = Options(1883);
    o.Host.clear();
    EXPECT_FALSE(link.Start(o, why));
    o = Options(70000);
    EXPECT_FALSE(link.Start(o, why));
    o = Options(1883);
    o.CaFile = "/nonexistent/ca.crt";
    EXPECT_FALSE(link.Start(o, why));
    EXPECT_NE(why.find("ca.crt"), std::string::npos);
}

namespace {

bool Openssl(const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAll().toStdString();
        return false;
    }
    return true;
}

// A throwaway CA (ca.crt) and a server certificate for 127.0.0.1 signed by it.
bool MakeCa(const QString& folder, const QString& prefix) {
    const QString ca = prefix + "ca", server = prefix + "server";
    std::ofstream((folder + "/" + prefix + "san.cnf").toStdString()) << "subjectAltName=IP:127.0.0.1\n";
    return Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=test class CA", "-keyout", ca + ".key", "-out", ca + ".crt"},
                   folder) &&
           Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                    server + ".key", "-out", server + ".csr"},
                   folder) &&
           Openssl({"x509", "-req", "-in", server + ".csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                    "-CAcreateserial", "-days", "2", "-extfile", prefix + "san.cnf", "-out", server + ".crt"},
                   folder);
}

} // namespace

TEST(MqttLink, TlsWithTheTeachersCertificate) {
    TTestFolder dir;
    const QString folder = QString::fromStdString(dir.Path.string());
    ASSERT_TRUE(MakeCa(folder, ""));
    ASSERT_TRUE(MakeCa(folder, "other-"));
    const std::string f = dir.Path.string() + "/";
    TBrokerFiles files;
    files.CaFile = f + "ca.crt";
    files.CertFile = f + "server.crt";
    files.KeyFile = f + "server.key";
    TTestBroker broker(dir.Path.string(), files);
    ASSERT_TRUE(broker.Start()) << broker.Output();

    TMqttLink station, desk;
    TReceived got;
    got.Attach(station);
    station.Subscribe("reactor-desk/r1/#", 1);
    TMqttOptions o = Options(broker.Port());
    o.CaFile = f + "ca.crt";
    ASSERT_TRUE(Join(station, o));
    ASSERT_TRUE(Join(desk, o));
    desk.Publish("reactor-desk/r1/d1/message", "over TLS", 1, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.Has("reactor-desk/r1/d1/message", "over TLS"); }, Bound));

    // A certificate of another authority, and no TLS at all, never join.
    TMqttLink stranger, plain;
    TMqttOptions other = o;
    other.CaFile = f + "other-ca.crt";
    other.ConnectTimeoutMs = 300;
    TMqttOptions none = Options(broker.Port());
    none.ConnectTimeoutMs = 300;
    std::string why;
    ASSERT_TRUE(stranger.Start(other, why));
    ASSERT_TRUE(plain.Start(none, why));
    // Each has been turned away and is trying again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stranger.Attempts() >= 2 && plain.Attempts() >= 2; }, Bound));
    EXPECT_EQ(stranger.Connects(), 0);
    EXPECT_EQ(plain.Connects(), 0);
    EXPECT_FALSE(stranger.Connected());
    EXPECT_FALSE(plain.Connected());
}
