// Who holds a place in a class, on a broker of the test's own with the
// roster's users: one station a class, as one desk a seat, and a seat left
// taken by a desk that closed while the broker was down, freed with the
// station's own settings (no password on a command line).

#include "class/ClassProtocol.h"
#include "class/ClassRoster.h"
#include "class/ClassSeats.h"
#include "class/ClassTexts.h"
#include "station/StationWindow.h"
#include "tests/support/TestBroker.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include <filesystem>

namespace {

constexpr int Bound = 20000;

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

class SeatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangFolder = std::string(REACTOR_BIN_DIR) + "/Languages";
        LangFileName = LangFolder + "/English.ini";
        DiscardLangIni();
        roster = folder.Dir() + "roster/";
        std::filesystem::create_directories(roster);
        TBrokerFiles files;
        files.PasswordFile = roster + "passwd";
        files.AclFile = roster + "acl";
        // Retained statuses outlive a restart, as with the roster's broker.
        files.PersistenceFolder = roster + "persistence/";
        broker = std::make_unique<TTestBroker>(folder.Path.string(), files);
        ASSERT_EQ(WriteRoster(MakeRoster("r1", 2), roster, "127.0.0.1", broker->Port()), "");
        ASSERT_TRUE(broker->Start()) << broker->Output();
        std::string why;
        const auto s = ReadClassIni(roster + "station.ini", why);
        ASSERT_TRUE(s) << why;
        stationSettings = *s;
    }
    void TearDown() override {
        for (auto& link : desks) link->Stop();
        desks.clear();
        broker.reset();
    }
    // A desk of seat01 as the desk's link makes it: it looks at the seat
    // first, marks it online once joined, and its last will says lost.
    TMqttLink& Desk() {
        std::string why;
        const auto s = ReadClassIni(roster + "seats/seat01/class.ini", why);
        EXPECT_TRUE(s) << why;
        TMqttOptions o = ClassMqttOptions(*s, "seat01");
        ClaimSeat(o, *s, "seat01");
        const std::string status = DeskTopic("r1", "seat01", TDeskTopic::Status);
        o.WillTopic = status;
        o.WillPayload = EncodeStatus(TDeskPresence::Lost, "Anna");
        o.RetryMs = 50;
        o.RetryMaxMs = 200;
        desks.push_back(std::make_unique<TMqttLink>());
        TMqttLink& link = *desks.back();
        link.OnConnected = [&link, status] {
            link.Publish(status, EncodeStatus(TDeskPresence::Online, "Anna"), 1, true);
        };
        EXPECT_TRUE(link.Start(o, why)) << why;
        return link;
    }
    std::unique_ptr<TStationWindow> Station(const std::string& handIn) {
        auto station = std::make_unique<TStationWindow>(stationSettings, folder.Dir() + handIn);
        std::string why;
        EXPECT_TRUE(station->Start(why)) << why;
        return station;
    }
    TRun FreeSeat(const std::string& seat) {
        QProcess p;
        p.start(QStringLiteral(REACTOR_BIN_DIR "/class-station"),
                {QStringLiteral("--free-seat"), QString::fromStdString(seat), QStringLiteral("--station-ini"),
                 QString::fromStdString(roster + "station.ini")});
        TRun r;
        // The loop runs meanwhile: a station of the test's goes on serving its link.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = p.readAllStandardOutput().toStdString();
        r.Err = p.readAllStandardError().toStdString();
        return r;
    }

    TTestFolder folder;
    std::string roster;
    std::unique_ptr<TTestBroker> broker;
    TClassSettings stationSettings;
    std::vector<std::unique_ptr<TMqttLink>> desks;
};

// A second station of a class is told that one runs, does not join, and the
// first stays joined; once the first has closed, its place is free at once.
TEST_F(SeatsTest, ASecondStationIsToldAndThrowsTheFirstOffNothing) {
    auto first = Station("hand-in/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->Link().Connected(); }, Bound));
    {
        auto second = Station("hand-in-2/");
        ASSERT_TRUE(QTest::qWaitFor([&] { return second->Link().SeatTaken(); }, Bound));
        EXPECT_FALSE(second->Link().Connected());
        const QString told = QString::fromStdString(LangText(TextStationTaken));
        EXPECT_TRUE(second->Log()->toPlainText().contains(told))
            << second->Log()->toPlainText().toStdString();
        // The first was never thrown off.
        QTest::qWait(200);
        EXPECT_TRUE(first->Link().Connected());
        EXPECT_EQ(first->Link().Connects(), 1);
    }
    // Its own place is no desk of the class.
    EXPECT_EQ(first->Room().Desk(std::string(StationSeat)), nullptr);
    first.reset();
    auto third = Station("hand-in-3/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return third->Link().Connected(); }, Bound));
    EXPECT_FALSE(third->Link().SeatTaken());
}

// A desk closed while the broker was down leaves its status online in the
// broker's store; the seat shows taken until the station's user frees it,
// which is refused while a station runs (it would throw that one off).
TEST_F(SeatsTest, ASeatLeftTakenAcrossABrokerKillIsFreedWithTheStationsSettings) {
    TMqttLink& gone = Desk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.Connected() && gone.Queued() == 0; }, Bound));
    // The broker has stored the online status (its autosave), then dies; the
    // desk closes while it is away and can say nothing.
    QTest::qWait(100);
    ASSERT_TRUE(broker->Save()) << broker->Output();
    broker->Stop();
    gone.Stop();
    ASSERT_TRUE(broker->Start()) << broker->Output();

    int told = 0;
    TMqttLink& next = Desk();
    next.OnSeatTaken = [&] { ++told; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, Bound));
    EXPECT_FALSE(next.Connected());
    next.Stop();

    {
        auto station = Station("hand-in/");
        ASSERT_TRUE(QTest::qWaitFor([&] { return station->Link().Connected(); }, Bound));
        const TRun refused = FreeSeat("seat01");
        EXPECT_EQ(refused.Code, 1) << refused.Out << refused.Err;
        EXPECT_NE(refused.Err.find("a station holds class r1"), std::string::npos) << refused.Err;
        QTest::qWait(200);
        EXPECT_TRUE(station->Link().Connected());
        EXPECT_EQ(station->Link().Connects(), 1);
    }
    const TRun freed = FreeSeat("seat01");
    ASSERT_EQ(freed.Code, 0) << freed.Out << freed.Err;
    EXPECT_EQ(freed.Out.find(stationSettings.Password), std::string::npos);
    TMqttLink& taker = Desk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return taker.Connected(); }, Bound));
    EXPECT_FALSE(taker.SeatTaken());

    // Only a seat's name is taken.
    const TRun bad = FreeSeat("seat01/#");
    EXPECT_EQ(bad.Code, 1);
    EXPECT_NE(bad.Err.find("is not the name of a seat"), std::string::npos) << bad.Err;
}

} // namespace
