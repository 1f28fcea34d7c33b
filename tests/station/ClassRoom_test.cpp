// The station's record of its class, fed payloads as the broker hands them.

#include "station/ClassRoom.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string State(std::int64_t seq, const std::string& time, double power, bool tripped) {
    TDeskStatePayload s;
    s.Seq = seq;
    s.Time = time;
    s.Power = power;
    s.Period = 30;
    s.Tripped = tripped;
    s.Identifier = "id-" + std::to_string(seq);
    return EncodeState(s);
}

std::string T(const std::string& desk, TDeskTopic kind) {
    return DeskTopic("r1", desk, kind);
}

} // namespace

TEST(ClassRoom, StatesMessagesAndPresenceMakeTheTiles) {
    TTestFolder folder;
    TClassRoom room("r1", folder.Dir());
    int changes = 0;
    room.OnChanged = [&](const std::string&) { ++changes; };
    room.Take(T("seat01", TDeskTopic::Status), EncodeStatus(TDeskPresence::Online, "Anna"));
    room.Take(T("seat01", TDeskTopic::State), State(1, "23:59:59", 1e-3, false));
    room.Take(T("seat01", TDeskTopic::State), State(2, "00:00:00", 2e-3, false)); // past midnight
    room.Take(T("seat01", TDeskTopic::Message), EncodeMessage({1, "00:00:00 - Source in"}));
    const TRoomDesk* d = room.Desk("seat01");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->State.Power, 2e-3);
    EXPECT_EQ(d->LastMessage, "00:00:00 - Source in");
    // The trends run on across midnight.
    EXPECT_EQ(d->Trends->LastTime(), 86400.0);
    EXPECT_EQ(d->Trends->Marks().size(), 1u);
    EXPECT_EQ(changes, 4);
    room.Take(T("seat01", TDeskTopic::Status), EncodeStatus(TDeskPresence::Lost, "Anna"));
    EXPECT_EQ(room.Desk("seat01")->Presence, TDeskPresence::Lost);

    // Other classes, the all-desks topic, and payloads that do not read are dropped.
    room.Take(DeskTopic("r2", "seat01", TDeskTopic::State), State(3, "00:00:01", 1, true));
    room.Take(T("all", TDeskTopic::State), State(3, "00:00:01", 1, true));
    room.Take(T("seat02", TDeskTopic::State), "{\"v\":1}");
    room.Take(T("seat02", TDeskTopic::Message), "garbage");
    EXPECT_EQ(room.Dropped(), 4);
    // The seat that sent what does not read is shown, as flooding, with nothing of it.
    EXPECT_EQ(room.Desks().size(), 2u);
    EXPECT_TRUE(room.Desk("seat02")->Flooding);
    EXPECT_FALSE(room.Desk("seat02")->HaveState);
    EXPECT_TRUE(room.Desk("seat02")->Messages.empty());
}

TEST(ClassRoom, SortAndFilterByState) {
    TTestFolder folder;
    TClassRoom room("r1", folder.Dir());
    room.Take(T("a", TDeskTopic::State), State(1, "10:00:00", 1.0, false));
    room.Take(T("b", TDeskTopic::State), State(1, "10:00:00", 100.0, true));
    room.Take(T("c", TDeskTopic::State), State(1, "10:00:00", 10.0, false));
    room.Take(T("d", TDeskTopic::State), State(1, "10:00:00", 1000.0, true));
    room.Take(T("d", TDeskTopic::Status), EncodeStatus(TDeskPresence::Lost, ""));
    const auto names = [&](TRoomSort sort, TRoomFilter filter) {
        std::string s;
        for (const TRoomDesk* d : room.Shown(sort, filter)) s += d->Name;
        return s;
    };
    struct Case {
        TRoomSort sort;
        TRoomFilter filter;
        const char* expected;
    };
    const Case cases[] = {
        {TRoomSort::Name, TRoomFilter::All, "abcd"},         {TRoomSort::Power, TRoomFilter::All, "dbca"},
        {TRoomSort::TrippedFirst, TRoomFilter::All, "bdac"}, // tripped, lost, then the rest by name
        {TRoomSort::Name, TRoomFilter::Tripped, "b"},        // a lost desk's last trip is not current
        {TRoomSort::Name, TRoomFilter::Lost, "d"},
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.sort, c.filter), c.expected);
}

TEST(ClassRoom, EveryHandInIsKeptInTheFolder) {
    TTestFolder folder;
    TClassRoom room("r1", folder.Dir());
    std::vector<std::string> log;
    room.OnLog = [&](const std::string& line) { log.push_back(line); };
    TClassCommand handIn;
    handIn.Action = TClassAction::HandIn;
    for (const std::int64_t id : {1, 2}) {
        handIn.Id = id;
        room.Sent(handIn, {"seat01"});
    }
    handIn.Id = 3;
    room.Sent(handIn, {});
    room.Take(T("seat01", TDeskTopic::Results), EncodeResults({"Anna", "Anna.txt", "first\r\n", 1}));
    room.Take(T("seat01", TDeskTopic::Results), EncodeResults({"Anna", "Anna.txt", "second\r\n", 2}));
    // A file name from the wire never leaves the folder.
    room.Take(T("seat02", TDeskTopic::Results), EncodeResults({"Bela", "../../evil.txt", "third\r\n", 3}));
    ASSERT_EQ(room.HandedIn().size(), 3u);
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(room.HandedIn()[0], folder.Dir() + "seat01 - Anna.txt");
    EXPECT_EQ(read(room.HandedIn()[0]), "first\r\n");
    EXPECT_EQ(read(room.HandedIn()[1]), "second\r\n");
    EXPECT_NE(room.HandedIn()[1], room.HandedIn()[0]);
    EXPECT_EQ(room.HandedIn()[2], folder.Dir() + "seat02 - evil.txt");
    EXPECT_EQ(log.size(), 3u);
}

namespace {

// A desk's run as the desk sends it: numbered lines, answers and chunks.
struct TFakeRun {
    std::string Run = "run-a";
    std::int64_t Seq[SeqKinds] = {0, 0, 0};
    std::int64_t Series = 1;
    std::string Line(const std::string& text) {
        TDeskMessagePayload m;
        m.Seq = ++Seq[0];
        m.Line = text;
        m.Run = Run;
        return EncodeMessage(m);
    }
    std::string Answer(std::int64_t id, const std::string& action, const std::string& reason) {
        TCommandAnswer a;
        a.Id = id;
        a.Action = action;
        a.Done = reason.empty();
        a.Reason = reason;
        a.Time = "09:00:00";
        a.Run = Run;
        a.Seq = ++Seq[1];
        return EncodeAnswer(a);
    }
    std::vector<std::string> Chunks(std::int64_t command, const std::string& file, const std::string& text,
                                    std::size_t bound) {
        std::vector<std::string> out;
        const std::vector<std::string> parts = ChunkText(text, bound);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            TDeskResultsPayload r{"Anna", file, parts[i], command};
            r.Run = Run;
            r.Seq = ++Seq[2];
            r.Part = static_cast<int>(i) + 1;
            r.Parts = static_cast<int>(parts.size());
            out.push_back(EncodeResults(r));
        }
        return out;
    }
    std::string State(const std::string& time, double power, bool tripped = false) {
        TDeskStatePayload s;
        s.Seq = 1;
        s.Time = time;
        s.Power = power;
        s.Period = 30;
        s.Tripped = tripped;
        s.Run = Run;
        s.Series = Series;
        s.Identifier = "Pelx2093_Anna";
        for (int k = 0; k < SeqKinds; ++k) s.LastSent[k] = Seq[k];
        return EncodeState(s);
    }
};

struct TRoomFixture {
    TTestFolder folder;
    TClassRoom room{"r1", folder.Dir()};
    std::vector<std::string> log;
    std::vector<std::pair<TSeqKind, std::int64_t>> asked;
    std::vector<std::int64_t> receipts;
    std::int64_t now = 0;
    TRoomFixture() {
        room.OnLog = [this](const std::string& line) { log.push_back(line); };
        room.OnResend = [this](const std::string&, const std::string&, TSeqKind k, std::int64_t from) {
            asked.emplace_back(k, from);
        };
        room.OnReceipt = [this](const std::string&, const std::string&, std::int64_t c) {
            receipts.push_back(c);
        };
        room.NowMs = [this] { return now; };
    }
    TClassCommand Command(std::int64_t id, TClassAction action, const std::vector<std::string>& desks) {
        TClassCommand c;
        c.Id = id;
        c.Action = action;
        room.Sent(c, desks);
        return c;
    }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

TEST(ClassRoom, PayloadsTooBigOrUnreadableAreRefusedOnceAndShowTheFlood) {
    TRoomFixture f;
    TFakeRun run;
    const std::string tenMegabytes(10 * 1024 * 1024, 'x');
    for (int i = 0; i < 60; ++i) {
        f.room.Take(T("seat01", TDeskTopic::Message), tenMegabytes);
        f.room.Take(T("seat01", TDeskTopic::Answer), tenMegabytes);
    }
    f.room.Take(T("seat01", TDeskTopic::Results), std::string(ChunkPayloadBound + 1, '{'));
    const TRoomDesk* d = f.room.Desk("seat01");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Messages.empty());
    EXPECT_EQ(d->Refused, 121);
    EXPECT_TRUE(d->Flooding);
    // Once for each kind of payload, whatever the count.
    EXPECT_EQ(f.log.size(), 3u);
    for (const std::string& l : f.log) EXPECT_LE(l.size(), ShownLineBound);
    // The flood mark goes once the seat has been quiet a while.
    f.now += TClassRoom::RefusedShownMs + 1;
    f.room.Take(T("seat01", TDeskTopic::Message), run.Line("09:00:00 - Source in"));
    EXPECT_FALSE(f.room.Desk("seat01")->Flooding);
    // Many payloads in a short time flood too, however small.
    for (std::size_t i = 0; i <= TClassRoom::FloodPayloads; ++i)
        f.room.Take(T("seat01", TDeskTopic::Message), run.Line("09:00:00 - again"));
    EXPECT_TRUE(f.room.Desk("seat01")->Flooding);
}

TEST(ClassRoom, TextsAreKeptPlainAndCut) {
    TRoomFixture f;
    TFakeRun run;
    const std::string longLine = "09:00:01 - " + std::string(10000, 'L');
    f.room.Take(T("seat01", TDeskTopic::Message), run.Line(longLine));
    f.room.Take(T("seat01", TDeskTopic::Message), run.Line("09:00:02 - two\nlines"));
    const TRoomDesk* d = f.room.Desk("seat01");
    ASSERT_EQ(d->Messages.size(), 2u);
    EXPECT_LE(d->Messages[0].size(), ShownLineBound);
    EXPECT_EQ(d->Messages[1], "09:00:02 - two\\nlines");
    // An answer's reason, with a forged line in it, makes one bounded log line.
    f.Command(1, TClassAction::State, {"seat01"});
    f.room.Take(T("seat01", TDeskTopic::Answer),
                run.Answer(1, "state", "line 2: \"" + std::string(3 * 1024, 'q') + "\"\n10:00:00 forged"));
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].find('\n'), std::string::npos);
    EXPECT_LE(f.log[0].size(), ShownLineBound);
    EXPECT_NE(f.log[0].find("\\n10:00:00 forged"), std::string::npos);
    // The tile's identifier is what the student typed.
    f.room.Take(T("seat01", TDeskTopic::State), run.State("09:00:03", 1e-3));
    EXPECT_EQ(f.room.Desk("seat01")->State.Identifier, "Anna");
}

TEST(ClassRoom, OnlyAnswersAndHandInsAskedForAreKept) {
    TRoomFixture f;
    TFakeRun run;
    // Nobody asked: neither is kept nor written.
    for (const std::string& chunk : run.Chunks(7, "Anna.txt", "unasked\r\n", HandInChunkText))
        f.room.Take(T("seat01", TDeskTopic::Results), chunk);
    f.room.Take(T("seat01", TDeskTopic::Answer), run.Answer(7, "hand-in", ""));
    EXPECT_TRUE(f.room.HandedIn().empty());
    EXPECT_TRUE(std::filesystem::is_empty(f.folder.Path));
    EXPECT_TRUE(f.receipts.empty());
    f.log.clear();

    // Asked of seat01 alone: its parts, whatever their order, make the file
    // byte for byte, and the desk gets its receipt; seat02's is refused.
    f.Command(8, TClassAction::HandIn, {"seat01"});
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "09:00:00; " + std::to_string(i) + "\r\n";
    std::vector<std::string> chunks = run.Chunks(8, "Anna.txt", text, 4096);
    ASSERT_GT(chunks.size(), 3u);
    std::swap(chunks[0], chunks[2]); // the broker lost and resent some
    for (const std::string& c : chunks) f.room.Take(T("seat01", TDeskTopic::Results), c);
    f.room.Take(T("seat01", TDeskTopic::Results), chunks[1]); // and doubled one
    TFakeRun other;
    other.Run = "run-b";
    for (const std::string& c : other.Chunks(8, "Bela.txt", "b\r\n", HandInChunkText))
        f.room.Take(T("seat02", TDeskTopic::Results), c);
    ASSERT_EQ(f.room.HandedIn().size(), 1u);
    EXPECT_EQ(Read(f.room.HandedIn()[0]), text);
    EXPECT_EQ(f.receipts, (std::vector<std::int64_t>{8}));
    f.room.Take(T("seat01", TDeskTopic::Answer), run.Answer(8, "hand-in", ""));
    f.room.Take(T("seat01", TDeskTopic::Answer), run.Answer(8, "hand-in", "")); // a second answer
    int answers = 0;
    for (const std::string& l : f.log) answers += l.find("#8 hand-in done") != std::string::npos;
    EXPECT_EQ(answers, 1);
}

TEST(ClassRoom, GapsAreAskedForAndTheListEndsAsTheDesksOwn) {
    TRoomFixture f;
    TFakeRun run;
    std::vector<std::string> sent;
    for (int i = 1; i <= 10; ++i)
        sent.push_back(run.Line("09:00:" + std::to_string(10 + i) + " - line " + std::to_string(i)));
    // 4 to 6 were lost while the station was away; 9 and 10 came twice.
    for (int i : {1, 2, 3, 7, 8, 9, 10, 9, 10}) f.room.Take(T("seat01", TDeskTopic::Message), sent[i - 1]);
    ASSERT_FALSE(f.asked.empty());
    EXPECT_EQ(f.asked.front(), std::make_pair(TSeqKind::Message, std::int64_t{4}));
    EXPECT_EQ(f.room.Desk("seat01")->Messages.size(), 3u);
    // The desk sends again from 4: what came already is dropped.
    for (int i = 4; i <= 10; ++i) f.room.Take(T("seat01", TDeskTopic::Message), sent[i - 1]);
    const auto& lines = f.room.Desk("seat01")->Messages;
    ASSERT_EQ(lines.size(), 10u);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[i - 1], DecodeMessage(sent[i - 1])->Line);
    // A tail lost with nothing after it is seen in the desk's state.
    f.asked.clear();
    const std::string eleven = run.Line("09:00:21 - line 11");
    f.room.Take(T("seat01", TDeskTopic::State), run.State("09:00:22", 1e-3));
    ASSERT_EQ(f.asked.size(), 1u);
    EXPECT_EQ(f.asked[0].second, 11);
    f.room.Take(T("seat01", TDeskTopic::Message), eleven);
    EXPECT_EQ(f.room.Desk("seat01")->Messages.size(), 11u);
}

TEST(ClassRoom, ANewRunOrSeriesStartsNewTrendsAndCountsTrips) {
    TRoomFixture f;
    TFakeRun run;
    for (int s = 0; s < 5; ++s)
        f.room.Take(T("seat01", TDeskTopic::State),
                    run.State("10:00:0" + std::to_string(s), 1.0, s == 2 || s == 4));
    const TRoomDesk* d = f.room.Desk("seat01");
    EXPECT_EQ(d->Trips, 2);
    EXPECT_EQ(d->Trends->LastTime(), 36004.0);
    EXPECT_EQ(d->PowerTrail.size(), 5u);
    // A lesson from its initial conditions: desk time goes back to 09:00.
    run.Series = 2;
    f.room.Take(T("seat01", TDeskTopic::State), run.State("09:00:00", 2.0));
    f.room.Take(T("seat01", TDeskTopic::State), run.State("09:00:01", 3.0));
    EXPECT_EQ(d->Trends->FirstTime(), 32400.0);
    EXPECT_EQ(d->Trends->LastTime(), 32401.0);
    EXPECT_EQ(d->PowerTrail.size(), 2u);
    EXPECT_EQ(d->Trips, 0);
    // The desk started again: a new run, its numbers from 1.
    TFakeRun again;
    again.Run = "run-2";
    f.room.Take(T("seat01", TDeskTopic::Message), again.Line("11:00:00 - first"));
    EXPECT_TRUE(d->Trends->Empty());
    EXPECT_EQ(d->Messages.back(), "11:00:00 - first");
    // A late line of the old run is stale.
    f.room.Take(T("seat01", TDeskTopic::Message), run.Line("09:00:02 - late"));
    EXPECT_EQ(d->Messages.back(), "11:00:00 - first");
}

TEST(ClassRoom, HandInNamesStayWithinAFileNamesBound) {
    const std::string longId(600, 'A');
    const std::string name = HandInFileName("seat07", longId + ".txt");
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    EXPECT_EQ(name.rfind("seat07 - ", 0), 0u);
    const std::string wide = HandInFileName("seat07", std::string(300, '\xC3') + ".txt");
    EXPECT_LE(wide.size(), 255u);
    EXPECT_EQ(HandInFileName("seat07", "Anna.txt"), "seat07 - Anna.txt");
    EXPECT_EQ(ShownIdentifier("Pelx2093_Anna"), "Anna");
    EXPECT_EQ(ShownIdentifier("Pelx2093_"), "Pelx2093_");
}

// The time since the student's last action: a desk that numbers its runs says
// it in its states, and its lines do not move it; for an older desk, which
// does not say it, the last line stands for it.
TEST(ClassRoom, TheLastActionIsTheStudentsWhereTheDeskSaysIt) {
    TTestFolder folder;
    TClassRoom room("r1", folder.Dir());
    TDeskStatePayload s;
    s.Run = "0123456789ab";
    s.Series = 1;
    s.Seq = 1;
    s.Time = "09:01:00";
    s.LastAction = "09:00:05";
    room.Take(T("seat01", TDeskTopic::State), EncodeState(s));
    room.Take(T("seat01", TDeskTopic::Message), EncodeMessage({1, "09:01:00 - Source out", s.Run}));
    EXPECT_EQ(room.Desk("seat01")->LastActionSecond, 9 * 3600 + 5);
    // No action yet in this run, or one that does not read as a time: none.
    for (const char* action : {"", "25:00:00", "later"}) {
        s.Seq++;
        s.LastAction = action;
        room.Take(T("seat01", TDeskTopic::State), EncodeState(s));
        EXPECT_EQ(room.Desk("seat01")->LastActionSecond, -1.0) << action;
    }

    room.Take(T("seat02", TDeskTopic::State), State(1, "10:00:00", 1.0, false));
    room.Take(T("seat02", TDeskTopic::Message), EncodeMessage({0, "10:00:07 - Pump on"}));
    EXPECT_EQ(room.Desk("seat02")->LastActionSecond, 10 * 3600 + 7);
}
