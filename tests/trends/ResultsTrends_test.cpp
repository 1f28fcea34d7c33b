// Results files as trends: the kind of each message's mark in any shipped
// language, and the timing of a run from its start.
#include "results/ResultsFile.h"
#include "trends/data/ResultsTrends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Each message is looked up against every language file in the shipped folder; text that matches
// no known message, including "None" and the empty string, must come out as Other.
TEST(ResultsTrends, MessagesOfEveryShippedLanguageGiveTheirKindOfMark) {
    TResultsLanguages languages;
    languages.AddLanguageFolder(REACTOR_LANGUAGES_SOURCE);
    const struct {
        const char* Message;
        TTrendMarkKind Kind;
    } cases[] = {
        {"SCRAM by hand: SCRAM button pressed", TTrendMarkKind::Trip},
        {"SCRAM: mean coolant temperature above 80 \u00B0C", TTrendMarkKind::Trip},
        {"SCRAM: a reaktorperi\u00F3dus 10 s al\u00E1 cs\u00F6kkent", TTrendMarkKind::Trip},
        {"SCRAM reset", TTrendMarkKind::Reset},
        {"SCRAM t\u00F6r\u00F6lve", TTrendMarkKind::Reset},
        {"Inlet water temperature set (\u00B0C): 24", TTrendMarkKind::Command}, // a value follows the text
        {"Power range changed to E3", TTrendMarkKind::Command},
        {"A h\u0171t\u0151v\u00EDzszivatty\u00FA bekapcsolva", TTrendMarkKind::Command},
        {"Neutron source is in", TTrendMarkKind::Other},
        {"Manual control rod moving up", TTrendMarkKind::Other},
        {"a line the operator typed", TTrendMarkKind::Other},
        {"None", TTrendMarkKind::Other},
        {"", TTrendMarkKind::Other},
    };
    // Streaming the message into the failure makes a failing case name itself.
    for (const auto& c : cases) EXPECT_EQ(languages.KindOf(c.Message), c.Kind) << c.Message;
    // Both titles are known, so either language's file names its operator.
    EXPECT_EQ(languages.Titles().size(), 2u);
}

TEST(ResultsTrends, FromTheStartARunBeginsAtZeroWithItsMarks) {
    // A folder of this process alone, so that runs side by side keep apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("results_trends_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    THistoryList history;
    // Three records one second apart that cross midnight, so the reader must carry the day on
    // rather than start again at zero.
    for (const char* time : {"23:59:59", "00:00:00", "00:00:01"}) {
        THistoryRec r;
        r.TimeText = time;
        r.Power = 1.0;
        history.push_back(r);
    }
    const TResultsHeadings headings{"Run of ", "Time; ", "Values", "Messages:"};
    const std::string path = (dir / "run.txt").string();
    // The empty message line gives no mark, and the line at 23:59:58 lies one second before the
    // first record; the file writes it last, yet the checks below expect it first among the marks.
    std::ofstream(path, std::ios::binary)
        << ResultsFileText(headings, "a", history, {"", "00:00:01 - SCRAM reset", "23:59:58 - early"});
    TResultsLanguages languages;
    // Only the reset message and the run heading get real texts here; every other text reads
    // "None", which the first test shows counts as Other.
    languages.AddLanguage([](int n) {
        return std::string(n == 117 ? "SCRAM reset" : n == 131 ? "Run of " : "None");
    });

    // With time of day, 23:59:59 is 86399 and the reset at 00:00:01 is 86401; from the start,
    // 86399 is subtracted from each time, giving 0, 2 and -1 for the early mark.
    const struct {
        TResultsTiming Timing;
        double First, Reset, Early;
    } timings[] = {{TResultsTiming::TimeOfDay, 86399, 86401, 86398}, {TResultsTiming::FromStart, 0, 2, -1}};
    for (const auto& t : timings) {
        TResultsRun run;
        std::string error;
        ASSERT_TRUE(ReadResultsRun(path, languages, run, error, nullptr, t.Timing)) << error;
        EXPECT_EQ(run.File.Identifier, "a");
        EXPECT_EQ(run.Trends.FirstTime(), t.First);
        EXPECT_EQ(run.Trends.LastTime(), t.First + 2);
        ASSERT_EQ(run.Trends.Marks().size(), 2u);
        EXPECT_EQ(run.Trends.Marks()[0].Time, t.Early);
        EXPECT_EQ(run.Trends.Marks()[0].Kind, TTrendMarkKind::Other);
        EXPECT_EQ(run.Trends.Marks()[1].Time, t.Reset);
        EXPECT_EQ(run.Trends.Marks()[1].Kind, TTrendMarkKind::Reset);
        // The file holds no total reactivity.
        EXPECT_TRUE(std::isnan(run.Trends.Point(TTrendChannel::RhoTotal, 0).Value));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
