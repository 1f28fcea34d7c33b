// The station with desk-run desks in a class on a Mosquitto of the test's own:
// the roster's users, tiles that follow the desks, commands to one desk and
// to all with their answers in the log, hand-ins into the station's folder,
// and a desk killed mid-run turning grey.

#include "class/ClassRoster.h"
#include "station/DeskTile.h"
#include "station/StationWindow.h"
#include "tests/support/TestBroker.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>

#include <filesystem>
#include <fstream>

namespace {

constexpr int Bound = 20000;

class StationTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangFolder = std::string(REACTOR_BIN_DIR) + "/Languages";
        LangFileName = LangFolder + "/English.ini";
        DiscardLangIni();
        const std::string f = folder.Dir();
        std::filesystem::create_directories(f + "roster");
        TBrokerFiles files;
        files.PasswordFile = f + "roster/passwd";
        files.AclFile = f + "roster/acl";
        broker = std::make_unique<TTestBroker>(folder.Path.string(), files);
        ASSERT_EQ(WriteRoster(MakeRoster("r1", 2), f + "roster", "127.0.0.1", broker->Port()), "");
        ASSERT_TRUE(broker->Start()) << broker->Output();
        std::string why;
        const auto settings = ReadClassIni(f + "roster/station.ini", why);
        ASSERT_TRUE(settings) << why;
        station = std::make_unique<TStationWindow>(*settings, f + "hand-in/");
        ASSERT_TRUE(station->Start(why)) << why;
        ASSERT_TRUE(QTest::qWaitFor([&] { return station->Link().Connected(); }, Bound));
        // 40 minutes of desk time: at rate 20 it outlasts the commands even on a
        // loaded machine, and at 100 it ends within the test's wait.
        std::ofstream(f + "run.desk") << "0 language English\n0 identifier Anna\n0 clock 09:00:00\n"
                                         "2 source in\n2400 source out\n";
    }
    void TearDown() override {
        for (auto& p : desks) {
            p->kill();
            p->waitForFinished(5000);
        }
        desks.clear();
        station.reset();
        broker.reset();
    }
    QProcess* StartDesk(const std::string& seat, double rate) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        const std::string f = folder.Dir();
        std::filesystem::create_directories(f + seat);
        p->start(QStringLiteral(REACTOR_BIN_DIR "/desk-run"),
                 {QString::fromStdString(f + "run.desk"), QStringLiteral("--class-ini"),
                  QString::fromStdString(f + "roster/seats/" + seat + "/class.ini"), QStringLiteral("--rate"),
                  QString::number(rate), QStringLiteral("--out"),
                  QString::fromStdString(f + seat + "/Anna.txt")});
        desks.push_back(std::move(p));
        return desks.back().get();
    }
    bool Online(const std::string& seat) {
        return QTest::qWaitFor(
            [&] {
                const TRoomDesk* d = station->Room().Desk(seat);
                return d && d->HaveState && d->Presence == TDeskPresence::Online;
            },
            Bound);
    }
    int LogCount(const QString& text) const { return station->Log()->toPlainText().count(text); }

    TTestFolder folder;
    std::unique_ptr<TTestBroker> broker;
    std::unique_ptr<TStationWindow> station;
    std::vector<std::unique_ptr<QProcess>> desks;
};

} // namespace

TEST_F(StationTest, DesksJoinAreCommandedHandInAndAreMissed) {
    QProcess* one = StartDesk("seat01", 20);
    QProcess* two = StartDesk("seat02", 20);
    ASSERT_TRUE(Online("seat01")) << one->readAll().toStdString() << broker->Output();
    ASSERT_TRUE(Online("seat02")) << two->readAll().toStdString();
    station->Refresh();
    ASSERT_EQ(station->ShownTiles().size(), 2u);
    EXPECT_NE(station->Room().Desk("seat01")->State.Identifier.find("Anna"), std::string::npos);
    EXPECT_EQ(station->Room().Desk("seat01")->State.Rate, 20);

    // A text to all, a freeze to one: each desk answers, the log shows it.
    TClassCommand text;
    text.Action = TClassAction::Text;
    text.Text = "Source in, then the safety rods";
    station->Send(text, {});
    TClassCommand freeze;
    freeze.Action = TClassAction::Freeze;
    const std::int64_t frozenId = station->Send(freeze, {"seat01"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return station->Room().Desk("seat01")->State.Frozen &&
                   LogCount(QStringLiteral(" text done")) == 2;
        },
        Bound))
        << station->Log()->toPlainText().toStdString();
    EXPECT_EQ(LogCount(QStringLiteral("#%1 freeze done").arg(frozenId)), 1);
    EXPECT_FALSE(station->Room().Desk("seat02")->State.Frozen);
    const std::string frozenAt = station->Room().Desk("seat01")->State.Time;
    TClassCommand run;
    run.Action = TClassAction::Run;
    station->Send(run, {"seat01"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !station->Room().Desk("seat01")->State.Frozen; }, Bound));
    // Frozen, the desk's time stood: it resumes from where it stopped.
    EXPECT_GE(station->Room().Desk("seat01")->State.Time, frozenAt);
    const auto& lines = station->Room().Desk("seat01")->Messages;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Source in, then the safety rods") != std::string::npos;
    }));

    // A malfunction goes to all; a desk without lessons says why not.
    TClassCommand fault;
    fault.Action = TClassAction::Fault;
    fault.Name = "stuck-rod";
    station->Send(fault, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount(QStringLiteral("fault refused: ")) == 2; }, Bound));

    TClassCommand handIn;
    handIn.Action = TClassAction::HandIn;
    station->Send(handIn, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return station->Room().HandedIn().size() == 2; }, Bound))
        << station->Log()->toPlainText().toStdString();
    for (const std::string& path : station->Room().HandedIn()) {
        std::ifstream in(path, std::ios::binary);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first.rfind(LangText(131), 0), 0u) << path;
        EXPECT_NE(first.find("Anna"), std::string::npos) << path;
    }

    // seat02 dies without a word: the broker's last will turns its tile grey.
    two->kill();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return station->Room().Desk("seat02")->Presence == TDeskPresence::Lost; }, Bound));
    station->SetFilter(TRoomFilter::Lost);
    ASSERT_EQ(station->ShownTiles().size(), 1u);
    EXPECT_EQ(station->ShownTiles()[0]->DeskName(), "seat02");
    station->SetFilter(TRoomFilter::All);

    // The board as the teacher sees it.
    station->Select("seat01", false);
    station->show();
    station->Refresh();
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    EXPECT_TRUE(station->grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/class-station.png")));
    station->OpenDesk("seat01");

    // Faster, seat01 runs to its script's end, saves its own file and leaves the class
    // (offline; under a heavy load the broker has been seen to send its will instead).
    TClassCommand faster;
    faster.Action = TClassAction::Rate;
    faster.Rate = 100;
    station->Send(faster, {"seat01"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return station->Room().Desk("seat01")->State.Rate == 100; }, Bound));
    ASSERT_TRUE(QTest::qWaitFor([&] { return one->state() == QProcess::NotRunning; }, 150000));
    EXPECT_EQ(one->exitCode(), 0) << one->readAll().toStdString();
    EXPECT_TRUE(std::filesystem::exists(folder.Dir() + "seat01/Anna.txt"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return station->Room().Desk("seat01")->Presence != TDeskPresence::Online; }, Bound))
        << static_cast<int>(station->Room().Desk("seat01")->Presence) << one->readAll().toStdString();
}
