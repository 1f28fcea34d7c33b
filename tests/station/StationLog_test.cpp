// The station's window fed as from the broker, with no broker at all: its log
// is plain lines of its own, in a file beside the hand-ins; its tiles show
// the identifier as typed, the malfunctions, the trips and a flooding seat.

#include "class/ClassTexts.h"
#include "station/DeskTile.h"
#include "station/StationWindow.h"
#include "tests/support/TestBroker.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs a station window whose port has no listener, so it never joins; each test fakes the broker
// by calling the link's message handler directly and then reads the log file or the tiles.
class StationLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangFolder = std::string(REACTOR_BIN_DIR) + "/Languages";
        LangFileName = LangFolder + "/English.ini";
        DiscardLangIni();
        TClassSettings settings;
        settings.Host = "127.0.0.1";
        settings.Port = TTestBroker::FreePort(); // nobody listens: the station waits, and is fed here
        settings.ClassName = "r1";
        // The test folder is the hand-in folder, which is why the first test finds the log file
        // under folder.Dir().
        station = std::make_unique<TStationWindow>(settings, folder.Dir());
        std::string why;
        ASSERT_TRUE(station->Start(why)) << why;
    }
    // The topic is built for class "r1", which must match settings.ClassName, or the station would
    // treat the message as foreign.
    void Feed(const std::string& desk, TDeskTopic kind, const std::string& payload) {
        station->Link().OnMessage(DeskTopic("r1", desk, kind), payload);
    }
    std::vector<std::string> FileLines() const {
        // Binary mode keeps any '\r' inside a line, so the later check for carriage returns would
        // catch one.
        std::ifstream in(station->LogPath(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    TTestFolder folder;
    std::unique_ptr<TStationWindow> station;
};

} // namespace

TEST_F(StationLogTest, TheLogIsPlainLinesOfItsOwnInAFileBesideTheHandIns) {
    // rfind at position 0 is a prefix test: the log file's name starts with "station-" inside the
    // hand-in folder.
    EXPECT_EQ(station->LogPath().rfind(folder.Dir() + "station-", 0), 0u);
    TClassCommand state;
    state.Action = TClassAction::State;
    state.Name = "x.state";
    // The returned id is put into the answer below, so the station can pair the answer with this
    // command.
    const std::int64_t id = station->Send(state, {"seat01"});
    TCommandAnswer a;
    a.Id = id;
    a.Action = "state";
    // The reason carries a newline, a carriage return, an escape sequence and 3000 extra
    // characters, to show the log neither breaks lines on them nor grows without limit.
    a.Reason = "bad\n12:00:00 Hand-in of seat02: forged\r\x1b[2J" + std::string(3000, 'r');
    a.Time = "09:00:00";
    a.Run = "run1";
    a.Seq = 1;
    Feed("seat01", TDeskTopic::Answer, EncodeAnswer(a));
    // A flood of answers to nothing asked, and of oversized lines, adds one line each kind.
    a.Id = 999999;
    const std::string line(1024 * 1024, 'm');
    // Each pass repeats an unasked answer and a one-megabyte message, 1000 times.
    for (int i = 0; i < 1000; ++i) {
        a.Seq = 2 + i;
        Feed("seat01", TDeskTopic::Answer, EncodeAnswer(a));
        Feed("seat02", TDeskTopic::Message, line);
    }
    const std::vector<std::string> lines = FileLines();
    // Sent, answered, and one refusal of each seat (besides the link's own lines).
    std::vector<std::string> ofDesks;
    for (const std::string& l : lines)
        if (l.find("seat0") != std::string::npos) ofDesks.push_back(l);
    // ofDesks[0] is the sent command and ofDesks[1] its answer; the other two are the refusals, so
    // the 999 repeats added nothing.
    ASSERT_EQ(ofDesks.size(), 4u);
    for (const std::string& l : lines) {
        // The 3000-character reason only passes if it was cut to the bound.
        EXPECT_LE(l.size(), ShownLineBound + 9);
        EXPECT_EQ(l.find('\r'), std::string::npos);
        EXPECT_EQ(l.find('\x1b'), std::string::npos);
    }
    // Control characters come out as escaped text, so the forged hand-in stays inside the answer's
    // line.
    EXPECT_NE(ofDesks[1].find("bad\\n12:00:00 Hand-in of seat02: forged\\r\\x1B"), std::string::npos);
    // The window shows the same lines.
    const QStringList shown = station->Log()->toPlainText().split(QLatin1Char('\n'));
    const std::vector<std::string> now = FileLines();
    ASSERT_EQ(shown.size(), static_cast<int>(now.size())) << station->Log()->toPlainText().toStdString();
    // Each shown line matches the file line at the same index.
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(shown[static_cast<int>(i)].toStdString(), now[i]);
}

TEST_F(StationLogTest, TilesShowTheRunAsTheTeacherNeedsIt) {
    TDeskStatePayload s;
    s.Time = "09:10:00";
    s.Power = 2.5;
    s.Period = 30;
    s.Tripped = true;
    s.Identifier = "Pelx2093_Anna";
    s.Run = "run1";
    s.Series = 1;
    // Faults are split on '|' and shown joined with ", ".
    s.Faults = "pump trip|rod MAN stuck";
    s.Seq = 1;
    s.Score = 40;
    s.OpenCriteria = JoinList({"No trip"});
    // With the state at 09:10:00, the tile's "since" value becomes 1:30, measured from this
    // message.
    TDeskMessagePayload m{1, "09:08:30 - Source in", "run1"};
    Feed("seat01", TDeskTopic::Message, EncodeMessage(m));
    s.LastSent[0] = 1;
    Feed("seat01", TDeskTopic::State, EncodeState(s));
    // One byte over SmallPayloadBound marks seat02 as flooding.
    Feed("seat02", TDeskTopic::Message, std::string(SmallPayloadBound + 1, 'x'));
    // Tiles are rebuilt from the room only on Refresh.
    station->Refresh();
    TDeskTile* one = station->Tile("seat01");
    TDeskTile* two = station->Tile("seat02");
    ASSERT_TRUE(one && two);
    const std::string summary = one->Summary().toStdString();
    // The identifier Pelx2093_Anna shows as "Anna", followed by the seat.
    EXPECT_EQ(summary.rfind("Anna | seat01", 0), 0u) << summary;
    EXPECT_NE(summary.find(LangText(TextStationFaultsTile) + "pump trip, rod MAN stuck"), std::string::npos);
    EXPECT_NE(summary.find(LangText(TextStationSinceTile) + "1:30"), std::string::npos) << summary;
    // Tripped set once gives a trip count of 1.
    EXPECT_NE(summary.find(LangText(TextStationTripsTile) + "1"), std::string::npos) << summary;
    EXPECT_NE(
        summary.find(LangText(TextStationScoreTile) + "40 %   " + LangText(TextStationOpenTile) + "No trip"),
        std::string::npos)
        << summary;
    EXPECT_EQ(summary.find(LangText(TextStationFloodTile)), std::string::npos);
    EXPECT_NE(two->Summary().toStdString().find(LangText(TextStationFloodTile)), std::string::npos);
}
