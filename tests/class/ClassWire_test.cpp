// The class's wire without a broker: the JSON reader and writer, topics,
// payloads, the command checks, and the join settings.

#include "class/ClassConfig.h"
#include "class/ClassJson.h"
#include "class/ClassProtocol.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>

// The string holds quotes, a backslash, CR LF, a tab, a raw 0x01 control byte and non-ASCII UTF-8
// bytes; every one must come back byte for byte.
TEST(ClassJson, WrittenTextReadsBackExactly) {
    const std::string awkward = "a \"quoted\" \\ path\r\n\ttab \x01 ctrl, \xc3\xa9 UTF-8";
    // 0.1 + 0.2 is not exactly 0.3, so the exact check below needs the writer to emit enough
    // digits to round trip the double. The 64-bit integer is above 32-bit range but below 2^53, so
    // it reads back exactly as a double.
    const std::string text = TJsonWriter()
                                 .Add("s", awkward)
                                 .Add("d", 0.1 + 0.2)
                                 .Add("small", -5e-6)
                                 .Add("n", std::int64_t{1234567890123})
                                 .Add("b", true)
                                 .Text();
    const TJsonRead r = ReadJsonObject(text);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(*r.Object.String("s"), awkward);
    EXPECT_EQ(*r.Object.Number("d"), 0.1 + 0.2); // round trip, not just close
    EXPECT_EQ(*r.Object.Number("small"), -5e-6);
    EXPECT_EQ(*r.Object.Number("n"), 1234567890123.0);
    EXPECT_EQ(*r.Object.Bool("b"), true);
    EXPECT_EQ(r.Object.Number("s"), std::nullopt); // a string is no number
}

TEST(ClassJson, NumbersUseThePointWhateverTheLocale) {
    // A comma locale must not change the wire (skipped where none is installed).
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer setlocale returns may be overwritten by the next setlocale call, so the name is
    // copied first.
    const std::string saved = old ? old : "C";
    // setlocale returns null for a locale that is not installed, so each candidate is tried in
    // turn.
    if (!std::setlocale(LC_NUMERIC, "hu_HU.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma";
    const std::string text = TJsonWriter().Add("x", 2.5).Text();
    const TJsonRead r = ReadJsonObject(text);
    // Restored before any assertion, since a failing ASSERT returns early and would leave the
    // comma locale for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Under a comma locale, plain C formatting would write 2,5 here.
    EXPECT_EQ(text, "{\"x\":2.5}");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(*r.Object.Number("x"), 2.5);
}

TEST(ClassJson, RefusesWhatIsNotOneFlatObject) {
    // Refused are empty text, an array, unclosed braces, a trailing comma or text, nested objects
    // and arrays, a repeated key, null (even spelled right), a number overflowing a double, a lone
    // high surrogate, a raw control byte, an unclosed string, an unquoted key and a malformed
    // number.
    for (const char* bad :
         {"", "[]", "{", "{\"a\":1,}", "{\"a\":1}x", "{\"a\":{\"b\":1}}", "{\"a\":[1]}", "{\"a\":1,\"a\":2}",
          "{\"a\":nul}", "{\"a\":null}", "{\"a\":1e999}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\x01\"}",
          "{\"a\":\"open}", "{a:1}", "{\"a\":01x}"}) {
        EXPECT_FALSE(ReadJsonObject(bad).Ok) << bad;
    }
    std::string many = "{";
    // The loop runs from 0 to JsonMaxKeys inclusive, so the object has one key more than the
    // limit; only the first key has no leading comma.
    for (std::size_t i = 0; i <= JsonMaxKeys; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    EXPECT_FALSE(ReadJsonObject(many + "}").Ok);
    // Surrogate pairs make one character.
    const TJsonRead r = ReadJsonObject("{\"a\":\"\\ud83d\\ude00\"}");
    ASSERT_TRUE(r.Ok);
    // A high and low surrogate escape together give one code point above U+FFFF, which is four
    // bytes in UTF-8.
    EXPECT_EQ(*r.Object.String("a"), "\xf0\x9f\x98\x80");
}

TEST(ClassProtocol, TopicsSplitOnlyForTheirClass) {
    // A topic is prefix/class/desk/kind; the every-desk form puts the MQTT single-level wildcard
    // in the desk level.
    EXPECT_EQ(DeskTopic("room-1", "seat07", TDeskTopic::State), "reactor-desk/room-1/seat07/state");
    EXPECT_EQ(EveryDeskTopic("room-1", TDeskTopic::Status), "reactor-desk/room-1/+/status");
    std::string desk;
    TDeskTopic kind{};
    ASSERT_TRUE(SplitDeskTopic("reactor-desk/room-1/seat07/results", "room-1", desk, kind));
    EXPECT_EQ(desk, "seat07");
    EXPECT_EQ(kind, TDeskTopic::Results);
    // Refused: another class, an unknown kind, no kind, an extra level, and a wrong prefix.
    for (const char* other :
         {"reactor-desk/room-2/seat07/state", "reactor-desk/room-1/seat07/other",
          "reactor-desk/room-1/seat07", "reactor-desk/room-1/a/b/state", "x/room-1/s/state"})
        EXPECT_FALSE(SplitDeskTopic(other, "room-1", desk, kind)) << other;
    // Desk names may not be empty, contain a level separator, an MQTT wildcard or a space, be ..,
    // or be all, which the command topic for every desk uses.
    for (const char* bad : {"", "a/b", "+", "#", "a b", "..", "all"}) EXPECT_FALSE(ValidDeskName(bad)) << bad;
    EXPECT_TRUE(ValidClassName("all")); // only a desk may not be called all
    // 65 characters is too long for a class name.
    EXPECT_FALSE(ValidClassName(std::string(65, 'a')));
}

TEST(ClassProtocol, StateAndResultsRoundTrip) {
    TDeskStatePayload s;
    s.Seq = 42;
    s.Time = "10:00:07";
    s.Identifier = "Kiss \"Anna\"";
    s.Power = 1.25e-3;
    s.Period = 37.5;
    s.Tripped = true;
    s.AutoControl = true;
    s.TCool = 21.5;
    s.Rate = 10;
    // The quoted identifier checks that string escaping survives encoding.
    const auto back = DecodeState(EncodeState(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Seq, 42);
    EXPECT_EQ(back->Time, s.Time);
    EXPECT_EQ(back->Identifier, s.Identifier);
    EXPECT_EQ(back->Power, s.Power);
    EXPECT_EQ(back->Period, s.Period);
    EXPECT_TRUE(back->Tripped);
    EXPECT_TRUE(back->AutoControl);
    EXPECT_EQ(back->TCool, 21.5);
    EXPECT_EQ(back->Rate, 10);
    // Without criteria no score goes; with them the score and the open ones.
    EXPECT_EQ(EncodeState(s).find("score"), std::string::npos);
    EXPECT_EQ(back->Score, -1.0);
    s.Score = 62.5;
    // JoinList packs the criteria into one string field and SplitList restores the list.
    s.OpenCriteria = JoinList({"Keep it cool", "No SCRAM"});
    const auto scored = DecodeState(EncodeState(s));
    ASSERT_TRUE(scored);
    EXPECT_EQ(scored->Score, 62.5);
    EXPECT_EQ(SplitList(scored->OpenCriteria), (std::vector<std::string>{"Keep it cool", "No SCRAM"}));
    // A score out of its range is none.
    std::string forged = EncodeState(s);
    // The four characters 62.5 become 1e9; the state still decodes, but its score reads as -1,
    // meaning none.
    forged.replace(forged.find("62.5"), 4, "1e9");
    EXPECT_EQ(DecodeState(forged)->Score, -1.0);
    // The fields every reader needs must be there.
    EXPECT_FALSE(DecodeState("{\"v\":1,\"time\":\"10:00:00\",\"power\":1}"));
    EXPECT_FALSE(DecodeState("{\"v\":2,\"time\":\"x\",\"power\":1,\"period\":1,\"tripped\":false}"));

    // Fields in order: identifier, file name, text and the command id the results answer; the CR
    // LF pairs in the text must survive.
    TDeskResultsPayload r{"Anna", "Anna.txt", "line 1\r\nline 2\r\n", 7};
    const auto rb = DecodeResults(EncodeResults(r));
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->Text, r.Text);
    EXPECT_EQ(rb->FileName, "Anna.txt");
    EXPECT_EQ(rb->Command, 7);
}

TEST(ClassProtocol, ACommandIsCheckedBeforeItCounts) {
    struct Case {
        const char* payload;
        bool ok;
    };
    // Shown rules: v must be present and 1, the class must be c1, the id a non-negative integer,
    // and the action known. A rate needs a rate, and 0 and 1000 fail; text must be non-empty and
    // one line; a name must be one level with no slash.
    const Case cases[] = {
        {R"({"v":1,"class":"c1","id":1,"action":"freeze"})", true},
        {R"({"v":1,"class":"c1","id":2,"action":"rate","rate":10})", true},
        {R"({"v":1,"class":"c1","id":3,"action":"rate","rate":1000})", false},
        {R"({"v":1,"class":"c1","id":3,"action":"rate","rate":0})", false},
        {R"({"v":1,"class":"c1","id":3,"action":"rate"})", false},
        {R"({"v":1,"class":"c1","id":4,"action":"text","text":"Look at the period"})", true},
        {R"({"v":1,"class":"c1","id":4,"action":"text","text":""})", false},
        {R"({"v":1,"class":"c1","id":4,"action":"text","text":"two\nlines"})", false},
        {R"({"v":1,"class":"c1","id":5,"action":"state","name":"critical-1W"})", true},
        {R"({"v":1,"class":"c1","id":5,"action":"state","name":"../../etc/passwd"})", false},
        {R"({"v":1,"class":"c1","id":5,"action":"lesson","name":"a/b"})", false},
        {R"({"v":1,"class":"c1","id":6,"action":"clear"})", true},
        {R"({"v":1,"class":"c1","id":7,"action":"hand-in"})", true},
        {R"({"v":2,"class":"c1","id":7,"action":"hand-in"})", false},
        {R"({"class":"c1","id":7,"action":"hand-in"})", false},
        {R"({"v":1,"class":"c2","id":7,"action":"hand-in"})", false},
        {R"({"v":1,"class":"c1","id":7,"action":"self-destruct"})", false},
        {R"({"v":1,"class":"c1","action":"run"})", false},
        {R"({"v":1,"class":"c1","id":-1,"action":"run"})", false},
        {R"({"v":1,"class":"c1","id":1.5,"action":"run"})", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto command = CheckCommand(c.payload, "c1", why);
        EXPECT_EQ(command.has_value(), c.ok) << c.payload << " (" << why << ")";
        // Every refusal must say why, since the reason is what gets logged or answered.
        if (!c.ok) EXPECT_FALSE(why.empty()) << c.payload;
    }
    // What the station encodes, the desk takes, for every action.
    for (int a = 0; a <= static_cast<int>(TClassAction::HandIn); ++a) {
        TClassCommand c;
        c.Id = 9;
        c.Action = static_cast<TClassAction>(a);
        c.Rate = 4;
        c.Name = "n1";
        c.Text = "hello";
        std::string why;
        const auto back = CheckCommand(EncodeCommand("c1", c), "c1", why);
        ASSERT_TRUE(back) << ActionName(c.Action) << ": " << why;
        EXPECT_EQ(back->Action, c.Action);
        EXPECT_EQ(back->Id, 9);
    }
}

TEST(ClassConfig, AddressesAndOptions) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // With no port the default 1883 is used. Brackets set an IPv6 host apart from its port, while
    // a bare ::1 is all host. Ports 0 and 65536, an empty host or port, an open bracket, a space
    // and trailing junk all fail.
    const Case cases[] = {
        {"10.0.0.5", true, "10.0.0.5", 1883},
        {"broker.lab:8883", true, "broker.lab", 8883},
        {"[::1]:1884", true, "::1", 1884},
        {"::1", true, "::1", 1883},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:", false, "", 0},
        {":1883", false, "", 0},
        {"[::1", false, "", 0},
        {"a b:1", false, "", 0},
        {"host:12x", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host, why;
        int port = 0;
        EXPECT_EQ(ParseClassAddress(c.text, host, port, why), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
    std::vector<std::string> args = {"script.txt",   "--class", "127.0.0.1:1999", "--out", "x",
                                     "--class-name", "r1"};
    // TakeClassArgs removes its flags and their values from args in place; the other arguments
    // stay in order.
    const TClassArgs taken = TakeClassArgs(args);
    EXPECT_TRUE(taken.Given);
    EXPECT_EQ(taken.Why, "");
    EXPECT_EQ(taken.Port, 1999);
    EXPECT_TRUE(taken.PortGiven);
    // With no explicit port, PortGiven stays false, for bracketed and bare IPv6 as for a plain
    // name.
    for (const char* bare : {"10.0.0.1", "[::1]", "::1", "school"}) {
        std::vector<std::string> one = {"--class", bare};
        EXPECT_FALSE(TakeClassArgs(one).PortGiven) << bare;
    }
    EXPECT_EQ(args, (std::vector<std::string>{"script.txt", "--out", "x"}));
    std::string why;
    // Nothing asked: no class, and no complaint.
    EXPECT_FALSE(ClassSettingsFor(TClassArgs{}, "", why));
    EXPECT_EQ(why, "");
    TClassArgs onlyHost = taken;
    onlyHost.ClassName.clear();
    // A host without a class name is refused with a reason.
    EXPECT_FALSE(ClassSettingsFor(onlyHost, "", why));
    EXPECT_NE(why, "");
}

TEST(ClassConfig, TheCommandLineNamesAWholeRoomAndNeverBorrowsAnothersPassword) {
    TTestFolder folder;
    const std::string ini = folder.Dir() + "class.ini";
    TClassSettings seat;
    seat.Host = "10.1.1.1";
    seat.Port = 8883;
    seat.ClassName = "r1";
    seat.User = "seat03";
    // = and ; in the password check that the ini writer and reader keep them as part of the value.
    seat.Password = "s3cret=;x";
    seat.CaFile = "ca.crt";
    std::ofstream(ini, std::ios::binary) << ClassIniText(seat);
    std::string why;
    const auto read = ReadClassIni(ini, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->Password, seat.Password);
    // A relative CaFile is resolved against the folder holding the ini.
    EXPECT_EQ(read->CaFile, (folder.Path / "ca.crt").string()); // beside the file
    struct Case {
        std::vector<std::string> args;
        bool joins;
        std::string user, why; // the seat joined as, or a word of the refusal
    };
    // The command line must name the ini's own host, port and class, or the refusal names what
    // differs. With no port, 1883 is compared against the ini's 8883. With half the flags given,
    // it names the missing one; the trailing space in --class keeps it apart from --class-name.
    const Case cases[] = {
        {{}, true, "seat03", ""},                                                     // the class.ini alone
        {{"--class", "10.1.1.1:8883", "--class-name", "r1"}, true, "seat03", ""},     // the very same room
        {{"--class", "127.0.0.1:2000", "--class-name", "r1"}, false, "", "10.1.1.1"}, // another broker
        {{"--class", "10.1.1.1", "--class-name", "r1"}, false, "", "1883"},           // another port
        {{"--class", "10.1.1.1:8883", "--class-name", "r2"}, false, "", "r2"},        // another class
        {{"--class", "10.1.1.1:8883"}, false, "", "--class-name"},                    // half a room
        {{"--class-name", "r1"}, false, "", "--class "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        why.clear();
        const auto s = ClassSettingsFor(TakeClassArgs(args), ini, why);
        EXPECT_EQ(s.has_value(), c.joins) << why;
        if (s) {
            EXPECT_EQ(s->User, c.user);
        }
        if (!c.joins) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
    // Without a class.ini the command line is an open room.
    std::vector<std::string> args = {"--class", "127.0.0.1:2000", "--class-name", "r1"};
    // An empty ini path lets the command line alone set up an open room, with the port taken from
    // it.
    const auto open = ClassSettingsFor(TakeClassArgs(args), "", why);
    ASSERT_TRUE(open) << why;
    EXPECT_TRUE(open->OpenRoom());
    EXPECT_EQ(open->Port, 2000);
    // The file a person reads has plain LF line ends: a password read with sed carries no CR.
    const std::string text = ClassIniText(seat);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("Password=s3cret=;x\n"), std::string::npos);
    // Despite the CR LF line ends, the reader gets as far as User=all and refuses it, naming the
    // key.
    std::ofstream(ini, std::ios::binary) << "[Class]\r\nHost=h\r\nName=r1\r\nUser=all\r\n";
    EXPECT_FALSE(ReadClassIni(ini, why));
    EXPECT_NE(why.find("User"), std::string::npos);
}

// A class.ini that cannot be read says why, not that it names no host.
TEST(ClassConfig, AClassIniTooLargeToReadIsNamedSo) {
    TTestFolder folder;
    const std::string ini = folder.Dir() + "class.ini";
    // 5 << 20 is 5,242,880 bytes, over the 4 MB limit of 4,194,304, so the file is refused before
    // its contents are parsed.
    std::ofstream(ini, std::ios::binary) << "[Class]\nHost=h\nName=r1\n" << std::string(5 << 20, ';');
    std::string why;
    EXPECT_FALSE(ReadClassIni(ini, why));
    EXPECT_EQ(why, ini + ": larger than the 4 MB such a file may hold");
}

TEST(ClassConfig, OpenRoomNamesAreStableAndNotTheIdentifier) {
    // The same machine and identifier always give the same name; a change in either gives another.
    const std::string a = OpenRoomDeskName("lab-pc-04", "anna");
    EXPECT_EQ(a, OpenRoomDeskName("lab-pc-04", "anna"));
    EXPECT_NE(a, OpenRoomDeskName("lab-pc-05", "anna"));
    EXPECT_NE(a, OpenRoomDeskName("lab-pc-04", "bela"));
    // Plain concatenation would give abc for both pairs, so the two parts must be kept apart.
    EXPECT_NE(OpenRoomDeskName("ab", "c"), OpenRoomDeskName("a", "bc"));
    EXPECT_TRUE(ValidDeskName(a));
}
