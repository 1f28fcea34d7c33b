// The station's record of its class, fed payloads as the broker hands them.

#include "station/ClassRoom.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(room.Desks().size(), 1u);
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
