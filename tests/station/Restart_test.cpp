// A broker that restarts, cleanly and killed, while a desk writes lines: the
// station asks for what it missed, drops what came twice, and its list of the
// desk's lines ends as the desk's own.

#include "station/ClassRoom.h"
#include "tests/class/DeskClassFixture.h"
#include "tests/support/TestFolder.h"

namespace {

class RestartTest : public DeskClassTest {
protected:
    void SetUp() override {
        DeskClassTest::SetUp();
        room = std::make_unique<TClassRoom>("r1", hands.Dir());
        // The station's side: every payload to the room, every gap asked for.
        station.OnMessage = [this](const std::string& topic, std::string_view payload) {
            room->Take(topic, payload);
        };
        room->OnResend = [this](const std::string& desk, const std::string& run, TSeqKind kind,
                                std::int64_t from) {
            TClassCommand c;
            c.Action = TClassAction::Resend;
            c.Stream = kind;
            c.From = from;
            c.Run = run;
            c.Id = ++lastId;
            ++resends;
            station.Publish(DeskTopic("r1", desk, TDeskTopic::Command), EncodeCommand("r1", c), 1, false);
        };
    }
    void TearDown() override {
        DeskClassTest::TearDown();
        room.reset();
    }
    void Lines(int n) {
        for (int i = 0; i < n; ++i) {
            desk->AddMessage(QStringLiteral("line %1").arg(++written), TTrendMarkKind::Other);
            Seconds(1);
        }
    }
    // The desk's own lines since it joined, as it sent them.
    std::vector<std::string> DeskLines() const {
        const QStringList all = desk->MessageLines();
        const auto sent = static_cast<int>(link->Sent().Last(TSeqKind::Message));
        std::vector<std::string> lines;
        for (int i = std::max(0, static_cast<int>(all.size()) - sent); i < all.size(); ++i)
            lines.push_back(all[i].toStdString());
        return lines;
    }
    std::vector<std::string> StationLines() const {
        const TRoomDesk* d = room->Desk("seat01");
        return d ? std::vector<std::string>(d->Messages.begin(), d->Messages.end())
                 : std::vector<std::string>{};
    }

    TTestFolder hands;
    std::unique_ptr<TClassRoom> room;
    int written = 0;
    int resends = 0;
};

} // namespace

TEST_F(RestartTest, TheStationsListEqualsTheDesksOwnAcrossRestarts) {
    Lines(3);
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "terminated");
        if (killed)
            broker->Stop();
        else
            broker->Terminate();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !link->Link().Connected() && !station.Connected(); }, Bound));
        Lines(5); // written while the broker is away
        ASSERT_TRUE(broker->Start()) << broker->Output();
        // The desk may rejoin and send its queue before the station is back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->Link().Connected(); }, Bound));
        Lines(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return station.Connected(); }, Bound));
        Lines(3);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Seconds(1); // the desk's state tells the station its last line
                return StationLines() == DeskLines();
            },
            Bound))
            << StationLines().size() << " of " << DeskLines().size();
    }
    EXPECT_EQ(written, 3 + 2 * 10);
    const TRoomDesk* d = room->Desk("seat01");
    ASSERT_NE(d, nullptr);
    for (const TSeqReceiver& s : d->Streams) EXPECT_EQ(s.Lost(), 0);
}
