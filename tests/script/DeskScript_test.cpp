// The script of desk-run: what a line may say, and the faults that stop a
// run before it starts, each with its line.

#include "script/DeskScript.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct TBadScript {
    const char* Name;
    const char* Text;
    int Line;
    const char* Says; // part of the error
};

const TBadScript BadScripts[] = {
    {"UnknownAction", "0 pump\n# fine\n5 pumps\n", 3, "unknown action \"pumps\""},
    {"TimeOnly", "\n  12\n", 2, "expected \"TIME ACTION"},
    {"TimeNotSeconds", "1e3 pump\n", 1, "\"1e3\" is not a time in seconds"},
    {"NegativeTime", "-1 pump\n", 1, "is not a time in seconds"},
    {"FourDecimals", "1.2345 pump\n", 1, "at most three decimals"},
    {"TimeBackwards", "10 pump\n\n9.999 pump\n", 3, "goes back before the time of line 1"},
    {"PumpWithArgument", "1 pump on\n", 1, "expected \"TIME pump\""},
    {"RodWithoutWay", "1 rod BV1\n", 1, "rod BV1|BV2|MAN|AUTO up|down [COUNT]"},
    {"UnknownRod", "1 rod BV3 up\n", 1, "rod BV1|BV2|MAN|AUTO"},
    {"RodCountZero", "1 rod MAN up 0\n", 1, "COUNT must be a whole number from 1"},
    {"RodCountSigned", "1 rod MAN up +5\n", 1, "COUNT must be a whole number"},
    {"SourceSideways", "1 source left\n", 1, "source in|out"},
    {"RangeUnknown", "1 range half\n", 1, "range auto|down|up"},
    {"SetPointBeyond", "1 setpoint 101\n", 1, "from 0 to 100, not \"101\""},
    {"InletBelow", "1 inlet 199\n", 1, "from 200 to 600"},
    {"InletNotANumber", "1 inlet warm\n", 1, "not \"warm\""},
    {"CloseMaybe", "1 close maybe\n", 1, "close yes|no|cancel"},
    {"LanguageLate", "1 language English\n", 1, "language is a setting of the start: time 0 only"},
    {"IdentifierLate", "0.001 identifier Anna\n", 1, "time 0 only"},
    {"ClockTwice", "0 clock 10:00:00\n0 clock 11:00:00\n", 2, "clock is given twice (line 1)"},
    {"ClockBadHour", "0 clock 24:00:00\n", 1, "clock hh:mm:ss"},
    {"ClockShort", "0 clock 9:00:00\n", 1, "clock hh:mm:ss"},
    {"AfterEnd", "10 end\n# a comment may follow\n11 pump\n", 3, "already ended at line 1"},
    {"AfterCloseYes", "10 close yes\n10 pump\n", 2, "already ended at line 1"},
    {"LabAlone", "1 lab\n", 1, "lab meter|fit SECONDS|reading SECONDS [NOTE]"},
    {"LabMeterWithArgument", "1 lab meter on\n", 1, "lab meter|fit"},
    {"LabFitWithoutSeconds", "1 lab fit\n", 1, "lab meter|fit"},
    {"LabFitTooLong", "1 lab fit 3601\n", 1, "lab fit takes SECONDS from 1 to 3600, not \"3601\""},
    {"LabReadingZero", "1 lab reading 0 note\n", 1, "lab reading takes SECONDS from 1 to 600"},
    {"LabReadingNoteFirst", "1 lab reading critical\n", 1, "not \"critical\""},
    {"LabDropControlRod", "1 lab drop MAN\n", 1, "a safety rod, BV1 or BV2, not \"MAN\""},
    {"LabDropNoRod", "1 lab drop\n", 1, "drop BV1|BV2"},
    {"LabDropTwoRods", "1 lab drop BV1 BV2\n", 1, "drop BV1|BV2"},
};

class BadScriptTest : public ::testing::TestWithParam<TBadScript> {};

TEST_P(BadScriptTest, StopsWithTheLineOfTheFault) {
    const TBadScript& c = GetParam();
    const TScriptParse parse = ParseDeskScript(c.Text);
    EXPECT_FALSE(parse.Ok);
    EXPECT_EQ(parse.Line, c.Line);
    EXPECT_EQ(parse.Error.rfind("line " + std::to_string(c.Line) + ": ", 0), 0u) << parse.Error;
    EXPECT_NE(parse.Error.find(c.Says), std::string::npos) << parse.Error;
}

INSTANTIATE_TEST_SUITE_P(Scripts, BadScriptTest, ::testing::ValuesIn(BadScripts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DeskScript, SettingsOfTheStartAndEveryActionWithItsArguments) {
    const TScriptParse parse = ParseDeskScript("# exercise\r\n"
                                               "0 language Magyar\r\n"
                                               "0\tidentifier  Kiss Anna # not a comment\r\n"
                                               "0 clock 23:59:58\n"
                                               "   \t\n"
                                               "0.5 SOURCE In\n"
                                               "1 rod bv2 DOWN\n"
                                               "2 pump\n"
                                               "3 range auto\n"
                                               "3 range down\n"
                                               "3 range up\n"
                                               "4 auto\n"
                                               "5 setpoint 0\n"
                                               "5 inlet 600\n"
                                               "6 scram\n"
                                               "7 reset\n"
                                               "8 close cancel\n"
                                               "9 source out\n"
                                               "10.125 close no\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    const TDeskScript& s = parse.Script;
    EXPECT_EQ(s.Language, "Magyar");
    EXPECT_EQ(s.LanguageLine, 2);
    EXPECT_TRUE(s.HasIdentifier);
    // The rest of the line after one blank, as typed into the dialog.
    EXPECT_EQ(s.IdentifierText, " Kiss Anna # not a comment");
    EXPECT_EQ(s.StartOfDayMs, (23 * 3600 + 59 * 60 + 58) * 1000LL);

    const std::vector<TActionKind> kinds = {
        TActionKind::SourceIn,  TActionKind::Rod,     TActionKind::Pump,  TActionKind::RangeAuto,
        TActionKind::RangeDown, TActionKind::RangeUp, TActionKind::Auto,  TActionKind::SetPoint,
        TActionKind::Inlet,     TActionKind::Scram,   TActionKind::Reset, TActionKind::Close,
        TActionKind::SourceOut, TActionKind::Close};
    ASSERT_EQ(s.Actions.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s.Actions[i].Kind, kinds[i]) << i;
    EXPECT_EQ(s.Actions[0].TimeMs, 500);
    EXPECT_EQ(s.Actions[0].Line, 6);
    EXPECT_EQ(s.Actions[1].Rod, TRodName::BV2);
    EXPECT_FALSE(s.Actions[1].Up);
    EXPECT_EQ(s.Actions[7].Position, 0);
    EXPECT_EQ(s.Actions[8].Position, 600);
    EXPECT_EQ(s.Actions[11].Answer, TCloseAnswer::Cancel);
    EXPECT_EQ(s.Actions[13].Answer, TCloseAnswer::No);
    EXPECT_EQ(s.EndMs, 10'125);
}

TEST(DeskScript, DefaultsWithoutSettings) {
    const TScriptParse parse = ParseDeskScript("5 pump");
    ASSERT_TRUE(parse.Ok);
    EXPECT_TRUE(parse.Script.Language.empty());
    EXPECT_FALSE(parse.Script.HasIdentifier);
    EXPECT_EQ(parse.Script.StartOfDayMs, 12 * 3600 * 1000LL);
    EXPECT_EQ(parse.Script.EndMs, 5000);
    // An empty identifier line is the dialog's OK with nothing typed.
    const TScriptParse empty = ParseDeskScript("0 identifier\n");
    ASSERT_TRUE(empty.Ok);
    EXPECT_TRUE(empty.Script.HasIdentifier);
    EXPECT_EQ(empty.Script.IdentifierText, "");
    EXPECT_TRUE(ParseDeskScript("").Ok);
    EXPECT_EQ(ParseDeskScript("# nothing\n").Script.EndMs, 0);
}

// A held rod button clicks every 100 ms; its clicks fall among later lines by
// time, after a line of the same time, and the run ends with its last click.
TEST(DeskScript, HeldRodClicksInterleaveWithLaterLines) {
    const TScriptParse parse = ParseDeskScript("1 rod MAN up 4\n"
                                               "1.2 pump\n"
                                               "1.25 rod AUTO down\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    ASSERT_EQ(parse.Script.Actions.size(), 3u); // a line, not a click, is what the script holds
    std::vector<std::pair<std::int64_t, TActionKind>> got;
    std::vector<TScriptAction> clicks;
    TScriptClicks expand(parse.Script.Actions);
    for (TScriptAction a; expand.Next(a);) {
        got.emplace_back(a.TimeMs, a.Kind);
        clicks.push_back(a);
    }
    const std::vector<std::pair<std::int64_t, TActionKind>> want = {
        {1000, TActionKind::Rod},  {1100, TActionKind::Rod}, {1200, TActionKind::Rod},
        {1200, TActionKind::Pump}, {1250, TActionKind::Rod}, {1300, TActionKind::Rod}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(clicks[4].Rod, TRodName::Auto);
    EXPECT_EQ(clicks[5].Rod, TRodName::Man);
    EXPECT_EQ(clicks[5].Line, 1);
    EXPECT_EQ(parse.Script.EndMs, 1300);
}

// The lab's lines: the meter, a fit over the last seconds, a reading with
// its note as the rest of the line stands (inner blanks kept, the ends
// dropped), a safety rod's drop.
TEST(DeskScript, LabLines) {
    const TScriptParse parse =
        ParseDeskScript("1 lab meter\n2 LAB FIT 30\n3 lab reading 10\n4 lab reading 600  step 1,  20 out \t\n"
                        "5 lab drop bv2\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    const auto& a = parse.Script.Actions;
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[4].Kind, TActionKind::LabDrop);
    EXPECT_EQ(a[4].Rod, TRodName::BV2);
    EXPECT_EQ(a[0].Kind, TActionKind::LabMeter);
    EXPECT_EQ(a[1].Kind, TActionKind::LabFit);
    EXPECT_EQ(a[1].Position, 30);
    EXPECT_EQ(a[2].Kind, TActionKind::LabReading);
    EXPECT_EQ(a[2].Position, 10);
    EXPECT_EQ(a[2].Note, "");
    EXPECT_EQ(a[3].Position, 600);
    EXPECT_EQ(a[3].Note, "step 1,  20 out");
}

// Clicks of a held button that would come after the end never come.
TEST(DeskScript, NothingRunsAfterTheEnd) {
    const TScriptParse parse = ParseDeskScript("1 rod MAN up 600\n1.25 end\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    std::vector<TActionKind> kinds;
    TScriptClicks expand(parse.Script.Actions);
    for (TScriptAction a; expand.Next(a);) kinds.push_back(a.Kind);
    EXPECT_EQ(kinds, (std::vector<TActionKind>{TActionKind::Rod, TActionKind::Rod, TActionKind::Rod,
                                               TActionKind::End}));
    EXPECT_EQ(parse.Script.EndMs, 1250);
}

// Many held buttons at once: the clicks come in time order, and every moment
// some line clicks at comes, once for the button however many lines hold it
// then (a click only raises the rod's request).
TEST(DeskScript, ManyHeldButtonsMergeInTimeOrder) {
    std::string text;
    std::set<std::int64_t> moments;
    for (int i = 0; i < 50; ++i) {
        text += std::to_string(i * 0.05).substr(0, 4) + " rod BV1 down 7\n";
        for (int c = 0; c < 7; ++c) moments.insert(i * 50 + c * RodRepeatMs);
    }
    const TScriptParse parse = ParseDeskScript(text);
    ASSERT_TRUE(parse.Ok) << parse.Error;
    std::vector<std::int64_t> times;
    TScriptClicks expand(parse.Script.Actions);
    for (TScriptAction a; expand.Next(a);) {
        EXPECT_TRUE(times.empty() || times.back() < a.TimeMs) << a.TimeMs;
        times.push_back(a.TimeMs);
    }
    EXPECT_EQ(times, std::vector<std::int64_t>(moments.begin(), moments.end()));
    EXPECT_EQ(parse.Script.EndMs, 2450 + 600);
}

// Clicks of different buttons, or of another rod, at one moment all come, in
// line order; only the same button's next click at that moment is taken with it.
TEST(DeskScript, OnlyTheSameButtonsClicksAtAMomentAreOne) {
    const TScriptParse parse = ParseDeskScript("1 rod MAN up 3\n"
                                               "1 rod MAN up 5\n"
                                               "1 rod MAN down 2\n"
                                               "1 rod BV1 up\n"
                                               "1.1 rod MAN up\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    std::vector<std::tuple<std::int64_t, int, bool>> got;
    TScriptClicks expand(parse.Script.Actions);
    for (TScriptAction a; expand.Next(a);) got.emplace_back(a.TimeMs, a.Line, a.Up);
    const std::vector<std::tuple<std::int64_t, int, bool>> want = {
        {1000, 1, true}, {1000, 3, false}, {1000, 4, true},  // line 2 taken with line 1
        {1100, 1, true}, {1100, 3, false}, {1100, 5, true},  // lines 1 and 2 in step
        {1200, 1, true}, {1300, 1, true},  {1400, 1, true}}; // line 2's clicks go on
    EXPECT_EQ(got, want);
}

// A held button stays one action of its line and its clicks come as the run
// reaches them: 10,000 lines of 100,000 clicks each (a billion clicks in
// all) cost their lines, and the first clicks come at once.
TEST(DeskScript, HeldButtonsCostTheirLinesNotTheirClicks) {
    std::string text;
    for (int i = 1; i <= 10000; ++i) text += std::to_string(i) + " rod MAN up 100000\n";
    const TScriptParse parse = ParseDeskScript(text);
    ASSERT_TRUE(parse.Ok) << parse.Error;
    ASSERT_EQ(parse.Script.Actions.size(), 10000u);
    EXPECT_EQ(parse.Script.Actions.front().Count, 100000);
    EXPECT_EQ(parse.Script.EndMs, 10000 * 1000LL + 99999 * RodRepeatMs);
    TScriptClicks expand(parse.Script.Actions);
    TScriptAction a;
    // Line 1 clicks alone for its first second; then line 2 joins it.
    for (int click = 0; click < 10; ++click) {
        ASSERT_TRUE(expand.Next(a));
        EXPECT_EQ(a.TimeMs, 1000 + click * RodRepeatMs);
        EXPECT_EQ(a.Line, 1);
        EXPECT_EQ(a.Count, 1);
    }
    // Line 2 holds the same button in step with line 1: one click a step for both.
    ASSERT_TRUE(expand.Next(a));
    EXPECT_EQ(std::make_pair(a.TimeMs, a.Line), std::make_pair(std::int64_t{2000}, 1));
    ASSERT_TRUE(expand.Next(a));
    EXPECT_EQ(std::make_pair(a.TimeMs, a.Line), std::make_pair(std::int64_t{2100}, 1));
    // Until the last line's last click, one click each 100 ms: the run's length.
    std::int64_t clicks = 12, last = a.TimeMs;
    while (expand.Next(a)) {
        ++clicks;
        last = a.TimeMs;
    }
    EXPECT_EQ(last, parse.Script.EndMs);
    EXPECT_EQ(clicks, (parse.Script.EndMs - 1000) / RodRepeatMs + 1);
}

// A run lasts at most seven days: a line, or its held button's last click,
// past that is a fault of its line.
TEST(DeskScript, TheRunIsBoundToSevenDays) {
    EXPECT_TRUE(ParseDeskScript("604800 pump\n").Ok);
    EXPECT_TRUE(ParseDeskScript("604790.1 rod MAN up 100\n").Ok);
    const struct {
        const char* Text;
        const char* Error;
    } faults[] = {
        {"1 pump\n604800.001 pump\n",
         "line 2: time 604800.001 s is past the 604800 s (7 days) that a run may last"},
        {"604790.1 rod MAN up 101\n",
         "line 1: the last click of the held button comes at 604800 s, past the 604800 s (7 days) that a run "
         "may last"},
    };
    for (const auto& f : faults) {
        const TScriptParse parse = ParseDeskScript(f.Text);
        EXPECT_FALSE(parse.Ok);
        EXPECT_EQ(parse.Error, f.Error);
    }
}

TEST(DeskScript, SecondsAndTimesOfDay) {
    const std::pair<const char*, std::int64_t> seconds[] = {
        {"0", 0},          {"12", 12'000},   {"0.5", 500},  {"3.125", 3125}, {"7.06", 7060},
        {"00010", 10'000}, {".5", -1},       {"5.", -1},    {"", -1},        {"1,5", -1},
        {"1.5s", -1},      {"99999999", -1}, {"1.0001", -1}};
    for (const auto& [text, ms] : seconds) EXPECT_EQ(ParseSeconds(text), ms) << text;
    const std::pair<const char*, std::int64_t> times[] = {
        {"00:00:00", 0},  {"23:59:59", 86'399'000}, {"12:00:00", 43'200'000},
        {"12:60:00", -1}, {"12:00:60", -1},         {"12-00-00", -1},
        {"12:00", -1},    {"1a:00:00", -1}};
    for (const auto& [text, ms] : times) EXPECT_EQ(ParseTimeOfDay(text), ms) << text;
}

} // namespace

// CR-only line ends (an old Mac editor, or Notepad's choice) end lines too.
TEST(DeskScript, CrOnlyLineEndsEndLines) {
    const TScriptParse parse = ParseDeskScript("1 pump\r2 scram\r\r3 reset\r\n4 end");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    ASSERT_EQ(parse.Script.Actions.size(), 4u);
    EXPECT_EQ(parse.Script.Actions[3].Line, 5);
    EXPECT_EQ(parse.Script.EndMs, 4000);
}
