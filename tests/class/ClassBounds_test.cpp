// The wire's bounds and numbers without a broker: texts cut, escaped and
// chunked, the offers' lists, the new keys of the payloads read by what reads
// the old ones, the commands a desk answers with a reason, and the numbered
// streams that mend what a broker loses or doubles.

#include "class/ClassBounds.h"
#include "class/ClassProtocol.h"
#include "class/ClassSequence.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ClassBounds, TextsAreCutEscapedAndNeverMakeTwoLines) {
    struct Case {
        std::string in;
        std::size_t bound;
        std::string out;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"0123456789abc", 10, "0123456..."},
        {"a\nfake line", 40, "a\\nfake line"},
        {"tab\there\r\x01\x7f", 40, "tab\\there\\r\\x01\\x7F"},
        {"back\\slash", 40, "back\\slash"},
        {"\xC3\xA9t\xC3\xA9", 40, "\xC3\xA9t\xC3\xA9"}, // UTF-8 kept
        {"bad \xFF\xC3", 40, "bad \\xFF\\xC3"},         // no UTF-8: shown as bytes
        {"sep\xE2\x80\xA8"
         "arator",
         40, "sep\\u2028arator"},                               // a Unicode line end
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6, "\xC3\xA9..."}, // cut on a character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlainLine(c.in, c.bound), c.out) << c.in;
        EXPECT_EQ(PlainLine(c.out, c.bound), c.out) << c.in; // plain stays plain
    }

    // A line of megabytes costs its bound, and stays one line.
    const std::string huge(3 * 1024 * 1024, '\n');
    const std::string line = PlainLine(huge);
    EXPECT_LE(line.size(), ShownLineBound);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(IsValidUtf8(PlainLine("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82", 5)));
}

TEST(ClassBounds, QuotesInAReasonAreCutTo80Characters) {
    const std::string longLine(5000, 'x');
    const std::string reason = "line 3: \"" + longLine + "\" is not a number; \"short\" stays";
    const std::string cut = CutQuotes(reason);
    EXPECT_EQ(cut, "line 3: \"" + std::string(QuoteBound, 'x') + "...\" is not a number; \"short\" stays");
    // An unclosed quote of megabytes is cut too, and the whole stays bounded.
    const std::string open = CutQuotes("bad \"" + std::string(3 * 1024 * 1024, 'y'));
    EXPECT_LE(open.size(), ShownLineBound);
    EXPECT_EQ(open.find(std::string(QuoteBound + 1, 'y')), std::string::npos);
}

TEST(ClassBounds, ChunksJoinToTheTextAndEachFitsItsBound) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "09:00:00; 1.0E-3\r\n\"q\"\\ \x01 \xC3\xA9\xE2\x82\xAC";
    for (const std::size_t bound : {std::size_t{64}, std::size_t{1000}, HandInChunkText}) {
        const std::vector<std::string> pieces = ChunkText(text, bound);
        std::string joined;
        for (const std::string& p : pieces) {
            EXPECT_LE(JsonQuoted(p).size(), bound);
            EXPECT_TRUE(IsValidUtf8(p)); // never a character split
            joined += p;
        }
        EXPECT_EQ(joined, text);
        EXPECT_GT(pieces.size(), 1u);
    }
    EXPECT_EQ(ChunkText("").size(), 1u);
    // A whole hand-in in chunks still fits the broker's packet.
    TDeskResultsPayload r;
    r.Identifier = std::string(ShownLineBound, 'i');
    r.FileName = std::string(255, 'f');
    r.Text = ChunkText(text).front();
    r.Run = "0123456789ab";
    EXPECT_LE(EncodeResults(r).size(), ChunkPayloadBound);
}

TEST(ClassBounds, ListsAndStatusOffersReadBack) {
    EXPECT_EQ(JoinList({"pump trip", "", "a|b", "rod MAN stuck"}), "pump trip|rod MAN stuck");
    EXPECT_EQ(SplitList("a||b|"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitList("a|b|c", 2).size(), 2u);
    TDeskStatus st;
    st.Identifier = "Anna";
    st.Run = "r";
    st.Faults = "pump trip|inlet drift RATE";
    st.Lessons = "stuck-rod.lesson";
    st.Rates = "1|2|5|10|30";
    const auto back = DecodeFullStatus(EncodeStatus(st));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Faults, st.Faults);
    EXPECT_EQ(back->Lessons, st.Lessons);
    EXPECT_EQ(back->Rates, st.Rates);
    EXPECT_EQ(back->States, "");
    // What older desks send still reads, and the new keys pass by older readers.
    EXPECT_EQ(DecodeStatus(R"({"v":1,"status":"lost","identifier":"B"})"), TDeskPresence::Lost);
    const auto old = DecodeResults(R"({"v":1,"command":5,"file":"a.txt","text":"x"})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Part, 1);
    EXPECT_EQ(old->Parts, 1);
    EXPECT_FALSE(DecodeResults(R"({"v":1,"file":"a.txt","text":"x","part":3,"parts":2})"));
    EXPECT_NE(EncodeStatus(st).find("\"v\":1"), std::string::npos);
}

TEST(ClassCommands, FaultsAreLessonLinesAndRefusalsCanBeAnswered) {
    std::string why, action;
    std::int64_t id = 0;
    const auto fault = CheckCommand(R"({"v":1,"class":"r1","id":4,"action":"fault","name":"rod MAN stuck"})",
                                    "r1", why, &id, &action);
    ASSERT_TRUE(fault) << why;
    EXPECT_EQ(fault->Name, "rod MAN stuck");
    ASSERT_TRUE(
        CheckCommand(R"({"v":1,"class":"r1","id":5,"action":"fault","name":"inlet drift -0.5"})", "r1", why));
    struct Case {
        const char* payload;
        std::int64_t answerId; // -1: not answered
    };
    const Case refused[] = {
        {R"({"v":1,"class":"r1","id":7,"action":"fault","name":"pump\ntrip"})", 7},
        {R"({"v":1,"class":"r1","id":8,"action":"lesson","name":"../x.lesson"})", 8},
        {R"({"v":1,"class":"r1","id":9,"action":"explode"})", 9},
        {R"({"v":1,"class":"r1","id":10,"action":"rate","rate":1000})", 10},
        {R"({"v":1,"class":"r2","id":11,"action":"freeze"})", -1}, // another class's
        {R"({"v":1,"class":"r1","action":"freeze"})", -1},         // no id to answer
        {R"({"v":1,"class":"r1","id":12,"action":"resend","kind":"nothing","from":1})", -1},
        {"garbage", -1},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(CheckCommand(c.payload, "r1", why, &id, &action)) << c.payload;
        EXPECT_EQ(id, c.answerId) << c.payload;
        EXPECT_FALSE(why.empty());
    }
    // A quoted name in a refusal is cut.
    const std::string longName =
        std::string(R"({"v":1,"class":"r1","id":3,"action":"explode)") + std::string(5000, 'z') + "\"}";
    EXPECT_FALSE(CheckCommand(longName, "r1", why, &id, &action));
    EXPECT_LT(why.size(), 200u);
    // Too big is refused before it is read.
    EXPECT_FALSE(CheckCommand(std::string(SmallPayloadBound + 1, ' '), "r1", why, &id));
    EXPECT_EQ(id, -1);

    TClassCommand resend;
    resend.Action = TClassAction::Resend;
    resend.Stream = TSeqKind::Chunk;
    resend.From = 17;
    resend.Run = "abc";
    const auto back = CheckCommand(EncodeCommand("r1", resend), "r1", why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->Stream, TSeqKind::Chunk);
    EXPECT_EQ(back->From, 17);
    EXPECT_EQ(back->Run, "abc");
}

TEST(ClassSequence, TheStationTakesEachInOrderOnceAndAsksForGaps) {
    TSeqReceiver r;
    std::vector<std::string> ready;
    EXPECT_TRUE(r.Take(1, "1", ready));
    EXPECT_FALSE(r.Take(1, "1", ready)); // QoS 1 at least once
    EXPECT_EQ(r.AskFor(), 0);
    EXPECT_TRUE(r.Take(4, "4", ready)); // 2 and 3 lost while the station was away
    EXPECT_TRUE(r.Take(5, "5", ready));
    EXPECT_EQ(ready, (std::vector<std::string>{"1"}));
    EXPECT_EQ(r.AskFor(), 2);
    // Asked once, then again only after AskEvery turns.
    for (int i = 1; i < TSeqReceiver::AskEvery; ++i) EXPECT_EQ(r.AskFor(), 0);
    EXPECT_EQ(r.AskFor(), 2);
    // The resend comes with what was there already.
    for (const char* s : {"2", "3", "4", "5"}) r.Take(std::stoll(s), s, ready);
    EXPECT_EQ(ready, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(r.Duplicates(), 3);
    EXPECT_EQ(r.Held(), 0u);
    // A tail missed with nothing after it: the desk's state tells its last.
    r.Told(7);
    EXPECT_EQ(r.AskFor(), 6);
    r.Take(6, "6", ready);
    r.Take(7, "7", ready);
    EXPECT_EQ(r.AskFor(), 0);
    EXPECT_EQ(ready.size(), 7u);

    // A gap the desk can no longer fill is given up once too much waits behind it.
    TSeqReceiver g;
    std::vector<std::string> got;
    for (std::int64_t s = 2; s <= static_cast<std::int64_t>(TSeqReceiver::MaxHeld) + 2; ++s)
        g.Take(s, std::to_string(s), got);
    EXPECT_EQ(g.Lost(), 1);
    EXPECT_EQ(got.front(), "2");
    EXPECT_EQ(got.size(), TSeqReceiver::MaxHeld + 1);
}

TEST(ClassSequence, TheDeskKeepsWhatItSentWithinItsBounds) {
    TSentStreams sent;
    for (int i = 0; i < 30; ++i) sent.Keep(TSeqKind::Answer, "t", std::to_string(i + 1));
    EXPECT_EQ(sent.Last(TSeqKind::Answer), 30);
    EXPECT_EQ(sent.Next(TSeqKind::Message), 1); // each stream its own numbers
    const auto from = sent.From(TSeqKind::Answer, 28);
    ASSERT_EQ(from.size(), 3u);
    EXPECT_EQ(from[0]->Seq, 28);
    EXPECT_EQ(from[2]->Payload, "30");
    for (std::size_t i = 0; i < TSentStreams::MaxKept[1] + 10; ++i) sent.Keep(TSeqKind::Answer, "t", "x");
    const auto all = sent.From(TSeqKind::Answer, 1);
    EXPECT_EQ(all.size(), TSentStreams::MaxKept[1]);
    EXPECT_EQ(all.back()->Seq, sent.Last(TSeqKind::Answer));
}
