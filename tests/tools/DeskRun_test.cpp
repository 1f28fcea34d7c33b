// The desk worked by a script in virtual time: each action is the operator's
// click on the live control, at its time, inside any wait that runs then;
// the close request and the end go through the desk's own code.

#include "controls/CntRod.h"
#include "controls/UpDown.h"
#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskSession.h"
#include "lab/LabFile.h"
#include "lab/qt/LabForm.h"
#include "lab/qt/MeterForm.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "results/ResultsTexts.h"
#include "script/DeskScript.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"
#include "trends/TrendForm.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// An action of a kind at a time, as a script line would give it.
TScriptAction Action(std::int64_t timeMs, TActionKind kind) {
    TScriptAction a;
    a.TimeMs = timeMs;
    a.Kind = kind;
    return a;
}

class DeskRunTest : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    // A fresh model and desk for the script, the results going to path
    // (default: results.txt in the test's folder).
    void Start(const std::string& text, std::string path = std::string()) {
        Stop();
        const TScriptParse parse = ParseDeskScript(text);
        ASSERT_TRUE(parse.Ok) << parse.Error;
        script = parse.Script;
        // The Languages folder is beside the test programs, as beside the desk.
        InitReData(std::string(REACTOR_BIN_DIR) + "/", "");
        clock = std::make_unique<VirtualClock>(script.StartOfDayMs);
        desk = StartDesk(*clock, {LanguageChoice(script.Language.empty() ? "English" : script.Language),
                                  script.IdentifierText});
        results = path.empty() ? folder.Dir() + "results.txt" : path;
        driver = std::make_unique<TDeskDriver>(*desk, *clock, results);
    }
    void Stop() {
        driver.reset();
        desk.reset();
        clock.reset();
    }

    // Runs the script; the outcome of each action, in the order they ran.
    std::vector<TActionOutcome> Run() {
        std::vector<TActionOutcome> outcomes;
        RunScriptActions(*clock, *driver, script,
                         [&](const TScriptAction&, TActionOutcome outcome) { outcomes.push_back(outcome); });
        return outcomes;
    }

    // The message lines written after the start, "hh:mm:ss - text".
    QStringList Lines() const { return desk->MessageLines().mid(1); }
    static QString Line(const char* time, int text) {
        return QString::fromLatin1(time) + QStringLiteral(" - ") + QString::fromStdString(LangText(text));
    }

    TTestFolder folder;
    TDeskScript script;
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<TForm1> desk;
    std::unique_ptr<TDeskDriver> driver;
    std::string results;
};

// Commands take time: a click due while one waits runs inside its wait, at
// its own time, and the waiting command goes on afterwards.
TEST_F(DeskRunTest, ActionsDueDuringAWaitRunInsideIt) {
    ASSERT_NO_FATAL_FAILURE(Start("0 clock 10:00:00\n"
                                  "1 source in\n"
                                  "2 pump\n"
                                  "10 scram\n"
                                  "11 pump\n"));
    const std::vector<TActionOutcome> outcomes = Run();
    EXPECT_EQ(outcomes, std::vector<TActionOutcome>(4, TActionOutcome::Done));
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 3), QStringList({Line("10:00:01", TextSourceMovingIn),
                                            Line("10:00:02", TextPumpOn), Line("10:00:04", TextSourceIsIn)}));
    // The reason line comes at the trip; the SCRAM then waits about 3 s for
    // the source, and the pump goes off inside that wait.
    const qsizetype pumpOff = lines.indexOf(Line("10:00:11", TextPumpOff));
    const qsizetype reason = lines.indexOf(Line("10:00:10", TextScramByHand));
    ASSERT_GE(pumpOff, 0) << lines.join('\n').toStdString();
    ASSERT_GE(reason, 0) << lines.join('\n').toStdString();
    EXPECT_LT(reason, pumpOff);
    EXPECT_EQ(desk->WaitsRunning(), 0);
}

// A control that the operator could not click (disabled, or hidden) ignores
// the action and nothing happens; once it is live, the same action works.
TEST_F(DeskRunTest, ClicksOnControlsThatAreNotLiveDoNothing) {
    ASSERT_NO_FATAL_FAILURE(Start("1 reset\n"         // not tripped: the reset button is disabled
                                  "1 rod MAN up\n"    // the control rods wait for both safety rods
                                  "1 rod BV1 up\n"    // no power and the source out: no withdrawal
                                  "1 auto\n"          // disabled with the control rods
                                  "1 setpoint 70\n"   // the set-point's spin box is disabled
                                  "1 range auto\n"    //
                                  "1 range down\n"    // the decade buttons are hidden in automatic range
                                  "1 inlet 215\n"     //
                                  "2 source in\n"     //
                                  "6 rod BV1 up\n")); // the source is in: the safety rod goes
    const std::vector<TActionOutcome> outcomes = Run();
    using O = TActionOutcome;
    EXPECT_EQ(outcomes, (std::vector<O>{O::Ignored, O::Ignored, O::Ignored, O::Ignored, O::Ignored, O::Done,
                                        O::Ignored, O::Done, O::Done, O::Done}));
    EXPECT_EQ(desk->UpDown1->Position(), 50);
    EXPECT_EQ(desk->UpDown2->Position(), 215);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(desk->ManRod->Position(), 0);
    EXPECT_EQ(desk->BV1->Status(), 1);
    // The ignored clicks left no line; the live ones did.
    QStringList texts;
    for (const QString& line : Lines()) texts.append(line.mid(11));
    const auto text = [](int n) { return QString::fromStdString(LangText(n)); };
    EXPECT_EQ(texts.mid(0, 2),
              QStringList({text(TextRangeAutomatic), text(TextInletSet) + QStringLiteral("21.5")}));
    EXPECT_TRUE(texts.contains(text(TextSourceMovingIn)));
}

// A held button: COUNT clicks 100 ms apart, one step of a control rod each.
TEST_F(DeskRunTest, HeldControlRodStepsOncePerClick) {
    ASSERT_NO_FATAL_FAILURE(Start("1 source in\n"
                                  "5 rod BV1 up\n"
                                  "66 rod BV2 up\n"
                                  "127 rod MAN up 37\n"
                                  "127 rod AUTO up 3\n"));
    Run();
    EXPECT_EQ(desk->BV2->Status(), 2);
    EXPECT_EQ(desk->ManRod->Position(), 37);
    EXPECT_EQ(desk->AutoRod->Position(), 3);
}

struct TCloseCase {
    const char* Name;
    const char* Answer;
    bool Ends;
    bool Writes;
};

class CloseTest : public DeskRunTest, public ::testing::WithParamInterface<TCloseCase> {};

// The close request through the desk's own code, answered as the script says.
TEST_P(CloseTest, AnswersTheClosingQuestion) {
    const TCloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("1 pump\n3 close " + std::string(c.Answer) + "\n"));
    std::vector<TActionOutcome> outcomes = Run();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], c.Ends ? TActionOutcome::Ended : TActionOutcome::Done);
    EXPECT_EQ(driver->Ended(), c.Ends);
    EXPECT_EQ(driver->Saved(), c.Writes);
    EXPECT_EQ(FileExists(results), c.Writes);
    if (c.Writes) {
        // The file holds the run up to the close, as the desk's writer makes it.
        std::vector<std::string> lines;
        for (const QString& line : desk->MessageLines()) lines.push_back(line.toStdString());
        EXPECT_EQ(ReadTextFile(results, ResultsFileBound).Text,
                  ResultsFileText(ResultsHeadingsFromLanguage(), Identifier, HistoryList, lines));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest,
                         ::testing::Values(TCloseCase{"Yes", "yes", true, true},
                                           TCloseCase{"No", "no", true, false},
                                           TCloseCase{"Cancel", "cancel", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Closing while a command waits: the waits end at once and nothing more runs.
TEST_F(DeskRunTest, CloseDuringAWaitEndsTheRunThere) {
    ASSERT_NO_FATAL_FAILURE(Start("1 source in\n2 close yes\n"));
    Run();
    EXPECT_TRUE(driver->Ended());
    EXPECT_EQ(desk->WaitsRunning(), 0);
    const std::string text = ReadTextFile(results, ResultsFileBound).Text;
    EXPECT_NE(text.find(Line("12:00:01", TextSourceMovingIn).toStdString()), std::string::npos);
    EXPECT_EQ(text.find(Line("12:00:04", TextSourceIsIn).toStdString()), std::string::npos);
}

// The end, and a script that simply stops, write the run's results with the
// desk's writer.
TEST_F(DeskRunTest, EndWritesTheResultsOfTheRun) {
    ASSERT_NO_FATAL_FAILURE(Start("0 identifier Kiss Anna\n2 pump\n4.5 end\n"));
    const std::vector<TActionOutcome> outcomes = Run();
    EXPECT_EQ(outcomes.back(), TActionOutcome::Ended);
    EXPECT_EQ(Identifier, "Pelx2093_Kiss Anna");
    ASSERT_TRUE(FileExists(results));
    const std::string text = ReadTextFile(results, ResultsFileBound).Text;
    EXPECT_EQ(text.rfind(LangText(TextResultsTitle) + "Pelx2093_Kiss Anna\r\n", 0), 0u);
    EXPECT_EQ(HistoryList.size(), 5u);
}

// A results file that cannot be written is told, the desk runs on (no box
// waits for an answer), and a later close can try again.
TEST_F(DeskRunTest, AResultsFileThatCannotBeWrittenLeavesTheDeskRunning) {
    ASSERT_NO_FATAL_FAILURE(Start("1 pump\n2 close yes\n", folder.Dir() + "no such folder/results.txt"));
    const std::vector<TActionOutcome> outcomes = Run();
    EXPECT_EQ(outcomes, (std::vector<TActionOutcome>{TActionOutcome::Done, TActionOutcome::SaveFailed}));
    EXPECT_FALSE(driver->Ended());
    EXPECT_FALSE(driver->Saved());
    EXPECT_NE(driver->SaveError().find("The folder does not exist"), std::string::npos)
        << driver->SaveError();
    // The desk runs on and takes the operator's clicks.
    clock->Advance(500);
    EXPECT_EQ(driver->Do(Action(2500, TActionKind::Pump)), TActionOutcome::Done);
    EXPECT_FALSE(PumpOn);
    // The end tries once more and fails the same way.
    EXPECT_EQ(driver->Do(Action(4000, TActionKind::End)), TActionOutcome::Ended);
    EXPECT_FALSE(driver->Saved());
    EXPECT_FALSE(driver->SaveError().empty());
}

// Two runs of one script give the same bytes.
TEST_F(DeskRunTest, TheSameScriptGivesTheSameFile) {
    const std::string text =
        "0 language Magyar\n0 clock 08:30:00\n1 source in\n4 rod BV1 up\n9 range auto\n12 end\n";
    ASSERT_NO_FATAL_FAILURE(Start(text, folder.Dir() + "first.txt"));
    Run();
    ASSERT_NO_FATAL_FAILURE(Start(text, folder.Dir() + "second.txt"));
    Run();
    const std::string first = ReadTextFile(folder.Dir() + "first.txt", ResultsFileBound).Text;
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, ReadTextFile(folder.Dir() + "second.txt", ResultsFileBound).Text);
    EXPECT_NE(first.find("08:30:11; "), std::string::npos);
}

// The lab file goes beside the results file only when the lab was used: a
// window of the lab opened, or desk-run's --lab; then it holds the model's
// true reactivity for every record of the results file and the readings.
TEST_F(DeskRunTest, TheLabFileComesOnlyWithTheLab) {
    struct TCase {
        const char* Name;
        const char* Lines;
        bool Lab; // as --lab
        bool Written;
    };
    const TCase cases[] = {
        {"unused", "", false, false},
        {"meter", "3 lab meter\n", false, true},
        {"reading", "3 lab reading 2 first,  \"quoted\"\n", false, true},
        {"--lab", "", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(
            Start(std::string("0 clock 10:00:00\n1 source in\n") + c.Lines + "6 close yes\n",
                  folder.Dir() + c.Name + ".txt"));
        if (c.Lab) desk->Lab().SetUsed();
        Run();
        ASSERT_TRUE(driver->Saved());
        const std::string lab = LabFilePath(results);
        EXPECT_EQ(FileExists(lab), c.Written);
        if (!c.Written) continue;
        const TLabParse parse = ReadLabFile(lab);
        ASSERT_TRUE(parse.Ok) << parse.Error;
        ASSERT_EQ(parse.File.Rho.size(), HistoryList.size());
        for (std::size_t k = 0; k < HistoryList.size(); ++k)
            EXPECT_EQ(parse.File.Rho[k].Time, HistoryList[k].TimeText);
        // At rest with every rod in: the true reactivity is that of the rods.
        EXPECT_NEAR(parse.File.Rho.back().Rho, rbes, 1e-9);
        if (std::string(c.Name) == "reading") {
            ASSERT_EQ(parse.File.Readings.size(), 1u);
            const TLabReading& r = parse.File.Readings[0];
            EXPECT_EQ(r.Time, "10:00:03");
            EXPECT_EQ(r.Note, "first,  \"quoted\"");
            EXPECT_EQ(r.AverageSeconds, 2);
            EXPECT_EQ(r.Positions, (std::array<int, 4>{0, 0, 0, 0}));
            EXPECT_FALSE(r.Period);
        }
    }
}

// At the desk the meter is fed the model's points within each tick: on a rod
// step from critical, and all through the rod's motion, it follows the
// model's true reactivity within 0.1 % or 0.0005 $ from the first full tick
// after the rod starts or stops. Then the fit marked over the stable period
// gives the reactivity by inhour within 1 % of the true one; a fit marked
// too soon after the step says so.
TEST_F(DeskRunTest, TheMeterAndTheFitAtTheDeskReadTheTrueReactivity) {
    // The period exercise's start-up to critical at about 0.1 W, the source
    // out, then 20 steps of the manual rod out.
    // Readings along the way give the Lab window's 1/M its points.
    ASSERT_NO_FATAL_FAILURE(
        Start("0 clock 10:00:00\n2 source in\n6 rod BV1 up\n67 rod BV2 up\n130 range auto\n"
              "130 lab reading 5 rods in\n130 rod MAN up 300\n185 lab reading 5\n"
              "190 rod MAN up 100\n245 lab reading 5\n250 rod MAN up 40\n305 lab reading 5\n"
              "310 rod MAN up 20\n370 rod MAN up 20\n430 rod MAN up 20\n540 rod MAN down 42\n"
              "546 source out\n600 lab reading 10 critical\n620 rod MAN up 20\n890 lab fit 60\n"
              "891 end\n"));
    Run();
    const TTrendStore& trends = desk->Trends();
    const double from = trends.LastTime() - 291; // 600 s: the source is out
    double previousRbes = NAN, previousStep = 0;
    int sinceChange = 10, checked = 0;
    for (std::size_t k = trends.LowerBound(TTrendChannel::Power, from); k < trends.PointCount(); ++k) {
        const double rbes = trends.Point(TTrendChannel::Rbes, k).Value;
        const double step = std::isnan(previousRbes) ? 0.0 : rbes - previousRbes;
        // The rod starts or stops: its reactivity changes its rate.
        if (std::abs(step - previousStep) > 1e-12) sinceChange = 0;
        previousRbes = rbes;
        previousStep = step;
        if (++sinceChange <= 1) continue;
        const double truth = trends.Point(TTrendChannel::RhoTotal, k).Value;
        const double meter = trends.Point(TTrendChannel::Meter, k).Value;
        ASSERT_LE(std::abs(meter - truth), std::max(0.001 * std::abs(truth), 0.0005))
            << "at " << TrendTimeText(trends.Point(TTrendChannel::Power, k).Time, true);
        ++checked;
    }
    EXPECT_GT(checked, 2800);
    ASSERT_TRUE(desk->Lab().Fit());
    const TMarkedFit& fit = *desk->Lab().Fit();
    EXPECT_TRUE(fit.Fit.Stable());
    EXPECT_NEAR(fit.Rho, RhoTotal, 0.01 * RhoTotal);
    EXPECT_GT(RhoTotal, 0.08);
    EXPECT_FALSE(fit.StartsTooEarly());
    const TMarkedFit marked = fit;
    // 10 s after the rod stopped: far sooner than the 95 s a step of 0.095 $ asks for.
    const QString early = desk->MarkLabFit(trends.LastTime() - 259, trends.LastTime() - 200);
    EXPECT_TRUE(desk->Lab().Fit()->StartsTooEarly());
    EXPECT_NEAR(desk->Lab().Fit()->SinceRods, 10, 1);
    EXPECT_GE(desk->Lab().Fit()->Wait, 90);
    EXPECT_TRUE(early.contains(QStringLiteral("starts too early"))) << early.toStdString();
    desk->MarkLabFit(marked.From, marked.To);

    // The windows as the student sees them, to look at: the trends with the
    // meter's line and the marked fit, the meter's read-out, the Lab window
    // with the reading of the fit.
    desk->Trend1Click();
    desk->TrendForm->resize(960, 820);
    desk->TrendForm->ShowWholeRun();
    desk->TrendForm->MarkFit(fit.From, fit.To);
    desk->TrendForm->RepaintNow();
    desk->TakeLabReading("step of 20", 10);
    desk->Readings1Click();
    desk->Meter1Click();
    desk->MeterForm->ShowReading();
    ASSERT_EQ(desk->Lab().Readings().size(), 6u);
    EXPECT_TRUE(desk->Lab().Readings().back().Rho);
    for (const auto& [window, name] : {std::pair<QWidget*, const char*>{desk->TrendForm, "lab_trends.png"},
                                       {desk->LabForm, "lab_window.png"},
                                       {desk->MeterForm, "lab_meter.png"}})
        EXPECT_TRUE(
            window->grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/") + QString::fromLatin1(name)));
}

// Desk time: a script's times are desk times whatever the rate, and a freeze
// stands the desk still on the wall clock; the records are those of the
// same script without them, and only the lines of the changes differ.
TEST_F(DeskRunTest, RatesAndFreezeChangeNothingButTheirLines) {
    const std::string plain = "0 clock 09:59:58\n1 source in\n4 rod BV1 up\n6 scram\n9 reset\n"
                              "11 pump\n14 range up\n20 end\n";
    const std::string timed = "0 clock 09:59:58\n1 source in\n2 rate 10\n4 rod BV1 up\n5 rate 30\n"
                              "6 scram\n7 freeze 60\n9 reset\n10 rate 2\n11 pump\n12.05 rate 5\n"
                              "14 range up\n15 rate 1\n20 end\n";
    ASSERT_NO_FATAL_FAILURE(Start(plain, folder.Dir() + "plain.txt"));
    Run();
    const std::int64_t plainWall = clock->Now();
    ASSERT_NO_FATAL_FAILURE(Start(timed, folder.Dir() + "timed.txt"));
    Run();
    // A minute frozen, about 8 s of desk time at rates above 1.
    EXPECT_GT(clock->Now(), plainWall + 60'000 - 15'000);
    const auto lines = [&](const std::string& name, bool dropTimeLines) {
        const std::string text = ReadTextFile(folder.Dir() + name, ResultsFileBound).Text;
        std::vector<std::string> kept;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            const bool timeLine = line.find("Time: ") != std::string::npos ||
                                  line.find(" - Frozen") != std::string::npos ||
                                  line.find(" - Running") != std::string::npos;
            if (!(dropTimeLines && timeLine)) kept.push_back(line);
        }
        return kept;
    };
    const std::vector<std::string> timedLines = lines("timed.txt", false);
    EXPECT_EQ(lines("timed.txt", true), lines("plain.txt", false));
    // 10x, 30x, Frozen, Running, 2x, 5x, 1x.
    EXPECT_EQ(timedLines.size(), lines("plain.txt", false).size() + 7);
    const auto has = [&](const std::string& what) {
        return std::any_of(timedLines.begin(), timedLines.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(has("10:00:00 - Time: 10\u00d7"));
    EXPECT_TRUE(has("10:00:05 - Frozen"));
    EXPECT_TRUE(has("10:00:05 - Running"));
}

TEST_F(DeskRunTest, TimeLinesThatAreNotSoAreRefused) {
    for (const char* line : {"1 rate 3", "1 rate", "1 rate 10x", "1 freeze", "1 freeze 0", "1 freeze -2",
                             "1 backtrack 25:00:00", "1 backtrack"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseDeskScript(line).Ok);
    }
    const TScriptParse parse = ParseDeskScript("1 rate 30\n2 freeze 1.5\n3 backtrack 10:00:10\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    EXPECT_EQ(parse.Script.Actions[0].Position, 30);
    EXPECT_EQ(parse.Script.Actions[1].Ms, 1500);
    EXPECT_EQ(parse.Script.Actions[2].Ms, 36'010'000);
}

// A run, a SCRAM, a backtrack to before it and the same actions again: the
// same records as the run without the SCRAM, and the same lines but for the
// one of the backtrack; the SCRAM's lines are gone from the record.
TEST_F(DeskRunTest, BacktrackAfterAScramGivesTheRunWithoutIt) {
    const std::string actions = "0 clock 10:00:00\n1 source in\n5 rod BV1 up\n20 pump\n";
    const std::string after = "70 rod BV2 up\n90 range up\n100 end\n";
    ASSERT_NO_FATAL_FAILURE(Start(actions + after, folder.Dir() + "plain.txt"));
    Run();
    const std::vector<THistoryRec> plain(HistoryList.begin(), HistoryList.end());
    const QStringList plainLines = Lines();
    ASSERT_NO_FATAL_FAILURE(
        Start(actions + "55 scram\n59 backtrack 10:00:52\n" + after, folder.Dir() + "back.txt"));
    Run();
    const QStringList lines = Lines();
    // The moment kept at or before 10:00:52 is the one of 10:00:50.
    const QString taken = QStringLiteral("10:00:50 - Run taken back from 10:00:59 to 10:00:50");
    ASSERT_TRUE(lines.contains(taken)) << lines.join('\n').toStdString();
    QStringList withoutIt = lines;
    withoutIt.removeAll(taken);
    EXPECT_EQ(withoutIt, plainLines);
    ASSERT_EQ(HistoryList.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i].TimeText);
        EXPECT_EQ(HistoryList[i].TimeText, plain[i].TimeText);
        EXPECT_EQ(HistoryList[i].Power, plain[i].Power);
        EXPECT_EQ(HistoryList[i].WorthBV2, plain[i].WorthBV2);
        EXPECT_EQ(HistoryList[i].WorthMan, plain[i].WorthMan);
        EXPECT_EQ(HistoryList[i].TCool, plain[i].TCool);
        EXPECT_EQ(HistoryList[i].Pump, plain[i].Pump);
    }
    // Times rise after the backtrack, one record a desk second.
    for (std::size_t i = 1; i < HistoryList.size(); ++i)
        EXPECT_LT(HistoryList[i - 1].TimeText, HistoryList[i].TimeText);
}

TEST_F(DeskRunTest, BacktrackBeforeEveryKeptMomentDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Start("0 clock 10:00:00\n5 backtrack 09:59:00\n8 end\n"));
    const std::vector<TActionOutcome> outcomes = Run();
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.front(), TActionOutcome::Ignored);
    EXPECT_TRUE(desk->DeskTime().Now() >= 8000);
}

} // namespace
