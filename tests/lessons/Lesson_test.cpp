/*
 * Tests how lesson scripts are read and run. The parser turns timed faults and clears, the state
 * file, conditions with their terms, `for`, start time and `tell`, and the operator's own actions
 * into a `TLesson`. A damaged line is refused with its line number, an English message and a
 * reason code with arguments for the desk's language. Reactivity steps are bounded by their sum as
 * well as one by one. Every fault in the fault table must survive a round trip through
 * `FaultWords` and `ParseFault`, and `TLessonRunner` must fire timed actions and conditions at the
 * right ticks.
 */
#include "lessons/Lesson.h"

#include "lessons/LessonTexts.h"
#include "lessons/StateTexts.h"

#include <gtest/gtest.h>

#include <set>

#include <string>

namespace {

// A failed parse is reported with its message, and the possibly empty lesson is returned anyway so
// the test can go on.
TLesson Parsed(const std::string& text) {
    const TLessonParse p = ParseLesson(text);
    EXPECT_TRUE(p.Ok) << p.Error;
    return p.Lesson;
}

// Period and temperatures get fixed values; every other reading keeps its default.
TLessonReadings At(std::int64_t ms) {
    TLessonReadings r;
    r.TimeMs = ms;
    r.Period = 1010.0;
    r.Coolant = r.Fuel = r.Inlet = 20.0;
    return r;
}

} // namespace

TEST(Lesson, ReadsEveryFaultWithItsWordsAndKeepsTheScriptsLines) {
    struct Case {
        const char* Line;
        TFaultKind Kind;
        int Rod;
        double Value;
    };
    // Rod names are read in any letter case: SR2 is rod 1, man is rod 2 and AUTO is rod 3. Only
    // the drift and the step carry a value.
    const Case cases[] = {
        {"rod SR2 stuck", TFaultKind::RodStuck, 1, 0},
        {"rod man drop", TFaultKind::RodDrop, 2, 0},
        {"rod AUTO runon", TFaultKind::RodRunOn, 3, 0},
        {"pump trip", TFaultKind::PumpTrip, 0, 0},
        {"inlet drift -0.5", TFaultKind::InletDrift, 0, -0.5},
        {"source stuck", TFaultKind::SourceStuck, 0, 0},
        {"reactivity 0.3", TFaultKind::ReactivityStep, 0, 0.3},
        {"meter power zero", TFaultKind::PowerMeter, 0, 0},
        {"meter period stuck", TFaultKind::PeriodMeter, 0, 0},
        {"flow loss", TFaultKind::FlowLoss, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        // The fault is the script's second line, at 12.5 s. The `source in` and `pump` lines are
        // the operator's actions, so only the fault lands in `Timed`.
        const TLesson lesson = Parsed(std::string("0 source in\n12.5 fault ") + c.Line + "\n30 pump\n");
        ASSERT_EQ(lesson.Timed.size(), 1u);
        EXPECT_EQ(lesson.Timed[0].TimeMs, 12500);
        EXPECT_EQ(lesson.Timed[0].Action.Line, 2);
        EXPECT_EQ(lesson.Timed[0].Action.Fault.Kind, c.Kind);
        EXPECT_EQ(lesson.Timed[0].Action.Fault.Rod, c.Rod);
        EXPECT_DOUBLE_EQ(lesson.Timed[0].Action.Fault.Value, c.Value);
        // The words written back read as the same fault.
        TFault again;
        // The written words are split at single spaces into views of `written`, which stays alive
        // for the loop. `false` asks for a fault rather than a clear, and an empty string means no
        // error.
        std::vector<std::string_view> words;
        const std::string written = FaultWords(lesson.Timed[0].Action.Fault);
        std::size_t at = 0;
        while (at < written.size()) {
            const std::size_t end = std::min(written.find(' ', at), written.size());
            words.push_back(std::string_view(written).substr(at, end - at));
            at = end + 1;
        }
        EXPECT_EQ(ParseFault(words, false, again), "");
        EXPECT_EQ(again, lesson.Timed[0].Action.Fault);
        // The operator's actions stay the script's, at their own lines.
        ASSERT_EQ(lesson.Script.Actions.size(), 2u);
        EXPECT_EQ(lesson.Script.Actions[1].Line, 3);
    }
}

TEST(Lesson, ReadsTheStateConditionsAndTell) {
    const TLesson lesson = Parsed("# a lesson\n"
                                  "0 state critical.state\n"
                                  "when power > 1000 and BV1 out for 2.5 s fault pump trip tell\n"
                                  "60 when trip on clear pump trip\n"
                                  "90 clear meter power\n");
    EXPECT_EQ(lesson.StateFile, "critical.state");
    EXPECT_EQ(lesson.StateLine, 2);
    ASSERT_EQ(lesson.Conditions.size(), 2u);
    const TCondition& c = lesson.Conditions[0];
    EXPECT_EQ(c.TermCount, 2);
    EXPECT_EQ(c.ForMs, 2500);
    EXPECT_EQ(c.FromMs, 0);
    EXPECT_TRUE(c.Action.Tell);
    EXPECT_EQ(c.Terms[0].Quantity, TQuantity::Power);
    EXPECT_EQ(c.Terms[1].Quantity, TQuantity::RodState);
    // `BV1 out` is read as a rod-state term whose value is 2.
    EXPECT_EQ(c.Terms[1].Value, 2);
    // A leading time on a `when` line sets the moment the condition is armed; without one it is
    // armed from 0.
    EXPECT_EQ(lesson.Conditions[1].FromMs, 60000);
    EXPECT_TRUE(lesson.Conditions[1].Action.Clear);
    // Only the `90 clear` line is timed; the `60 when` line is a condition even though it starts
    // with a time.
    ASSERT_EQ(lesson.Timed.size(), 1u);
    EXPECT_TRUE(lesson.Timed[0].Action.Clear);
}

TEST(Lesson, RefusesDamagedLinesWithTheirLineAndReason) {
    struct Case {
        const char* Text;
        int Line;
        const char* Reason;
        int Why; // the reason's text in the desk's language; 0: the script parser's
        std::vector<std::string> Words;
    };
    // The reason arguments are checked only where a case lists them. The `7 days`, `not a time`
    // and `add up to` cases show limits on the run's length, on time precision and on summed
    // steps.
    const Case cases[] = {
        {"0 pump\n5 fault rod BV3 stuck\n", 2, "expected a fault", TextReasonExpected, {}},
        {"5 fault pump\n", 1, "expected a fault", TextReasonExpected, {}},
        {"5 fault inlet drift 0\n",
         1,
         "rate",
         TextReasonValueRange,
         {"inlet drift RATE", "-10", "10", "°C/min"}},
        {"5 fault inlet drift 50\n", 1, "rate", TextReasonValueRange, {}},
        {"5 fault reactivity abc\n",
         1,
         "step in $",
         TextReasonValueRange,
         {"reactivity STEP", "-2", "2", "$"}},
        {"5 clear inlet drift 1\n", 1, "takes no rate", TextReasonExpected, {"clear inlet drift"}},
        {"5 fault meter power high\n", 1, "stuck|zero", TextReasonExpected, {}},
        {"5 clear rod BV1 drop\n", 1, "stays in until the operator withdraws it", TextReasonDropNoClear, {}},
        {"5 clear reactivity 0.2\n", 1, "opposite step", TextReasonStepNoClear, {}},
        {"5 state a.state\n", 1, "time 0 only", TextReasonExpected, {"0 state FILE"}},
        {"0 state a.state\n0 state b.state\n",
         2,
         "given twice (line 1)",
         TextReasonGivenTwice,
         {"state", "1"}},
        {"fault pump trip\n", 1, "expected \"TIME fault", TextReasonExpected, {"TIME fault ..."}},
        {"10 fault pump trip\n5 clear pump trip\n",
         2,
         "goes back before the time of line 1",
         TextReasonGoesBack,
         {"5", "1"}},
        {"700000 fault pump trip\n", 1, "7 days", TextReasonRunTooLong, {"7"}},
        {"when power >> 5 fault pump trip\n", 1, "no comparison", TextReasonNotOneOf, {}},
        {"when power > 1e3x fault pump trip\n", 1, "not a number", TextReasonNotNumber, {"\"1e3x\""}},
        {"when speed > 5 fault pump trip\n", 1, "unknown quantity", TextReasonNotOneOf, {}},
        {"when power > 5 for 3 fault pump trip\n", 1, "for N s", TextReasonExpected, {"for N s"}},
        {"when power > 5\n", 1, "expected and, for, fault or clear", TextReasonExpected, {}},
        {"when trip maybe fault pump trip\n", 1, "trip on", TextReasonExpected, {"trip on|off"}},
        {"when power > 1 and power > 2 and power > 3 and power > 4 and power > 5 and power > 6 and power > 7 "
         "and power > 8 and power > 9 fault pump trip\n",
         1,
         "at most 8 terms",
         TextReasonTerms,
         {"8"}},
        {"1 fault pump trip\n2 rod BV1 sideways\n", 2, "expected \"TIME rod", 0, {}},
        {"x.5 fault pump trip\n", 1, "not a time", 0, {}},
        {"1.2345 fault pump trip\n", 1, "not a time", TextReasonNotTime, {"1.2345"}},
        // The samples' steps together, as bounded as each one.
        {"5 fault reactivity 2\n6 fault reactivity 2\n7 fault reactivity 2\n8 fault reactivity 2\n"
         "9 fault reactivity 2\n",
         2,
         "may add up to 4 $",
         TextReasonStepsSum,
         {"4", "2"}},
        {"5 fault reactivity -1.5\n6 fault reactivity -1\n", 2, "add up to -2.5 $", TextReasonStepsSum, {}},
        {"5 fault reactivity 1.5\nwhen power > 1 fault reactivity 1\n",
         2,
         "add up to 2.5 $",
         TextReasonStepsSum,
         {}},
        {"when power > 1 fault reactivity 1.5\nwhen power > 2 fault reactivity 1\n",
         2,
         "add up to 2.5 $",
         TextReasonStepsSum,
         {}},
    };
    // Each refusal must give the failing line both as a number and as a `line N: ` prefix in its
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TLessonParse p = ParseLesson(c.Text);
        EXPECT_FALSE(p.Ok);
        EXPECT_EQ(p.Line, c.Line);
        EXPECT_NE(p.Error.find("line " + std::to_string(c.Line) + ": "), std::string::npos) << p.Error;
        EXPECT_NE(p.Error.find(c.Reason), std::string::npos) << p.Error;
        EXPECT_EQ(p.Why.Text, c.Why) << p.Error;
        if (!c.Words.empty()) {
            EXPECT_EQ(p.Why.Args, c.Words) << p.Error;
        }
    }
}

// Steps that undo each other stay within the bound however many there are;
// a conditional step counts as if it came at the worst moment.
TEST(Lesson, StepsThatUndoEachOtherStayWithinTheirBound) {
    // Steps that cancel in pairs keep the running sum small however many there are. A conditional
    // step is counted as if it came at the worst moment: after +1, a conditional -2 stays inside
    // the bound, while a conditional +1.5 makes 2.5 and is refused.
    EXPECT_TRUE(ParseLesson("1 fault reactivity 2\n2 fault reactivity -2\n3 fault reactivity 2\n"
                            "4 fault reactivity -2\n5 fault reactivity 1.5\n")
                    .Ok);
    EXPECT_TRUE(ParseLesson("1 fault reactivity 1\nwhen power > 1 fault reactivity -2\n").Ok);
    EXPECT_FALSE(ParseLesson("1 fault reactivity 1\nwhen power > 1 fault reactivity 1.5\n").Ok);
}

// Each fault of the table reads from its key's words and is written back as
// them; its name and the words that clear it come from the same row.
TEST(Lesson, EveryFaultOfTheTableReadsFromItsKeyAndIsWrittenAsIt) {
    // Each key must appear once and hold only printable ASCII.
    std::set<std::string> keys;
    for (const TFaultChoice& c : FaultChoices()) {
        SCOPED_TRACE(c.Key);
        EXPECT_TRUE(keys.insert(c.Key).second) << "a key given twice";
        for (char ch : std::string(c.Key)) EXPECT_TRUE(ch >= ' ' && ch < 127) << "not ASCII";
        // A fault that takes a rod is tried on all four rods; any other fault once with rod 0.
        for (int rod = 0; rod < (c.HasRod() ? 4 : 1); ++rod) {
            TFault f;
            f.Kind = c.Kind;
            f.Meter = c.Meter;
            f.Rod = rod;
            // Faults with a bound get a negative value a quarter of that bound, inside the range
            // the parser accepts.
            f.Value = c.Bound > 0 ? -c.Bound / 4 : 0.0;
            const std::string words = FaultWords(f);
            std::vector<std::string_view> w;
            for (std::size_t at = 0; at < words.size();) {
                const std::size_t end = std::min(words.find(' ', at), words.size());
                w.push_back(std::string_view(words).substr(at, end - at));
                at = end + 1;
            }
            TFault back;
            EXPECT_EQ(ParseFault(w, false, back), "") << words;
            EXPECT_EQ(back, f) << words;
            // The address comparison requires the parsed fault to map back to the very same table
            // row.
            EXPECT_EQ(&ChoiceOf(back), &c) << words;
            EXPECT_EQ(FaultClears(c.Kind), c.ClearKey != nullptr);
        }
    }
    // The class clears everything that clears, each part once.
    const std::vector<std::string> clears = EveryClearWords();
    EXPECT_EQ(clears.size(), 14u);
    for (const std::string& words : clears) {
        std::vector<std::string_view> w;
        for (std::size_t at = 0; at < words.size();) {
            const std::size_t end = std::min(words.find(' ', at), words.size());
            w.push_back(std::string_view(words).substr(at, end - at));
            at = end + 1;
        }
        TFault f;
        EXPECT_EQ(ParseFault(w, true, f), "") << words;
    }
}

TEST(LessonRunner, TimedFaultsComeAtTheFirstTickAtOrAfterTheirTimeInLineOrder) {
    // Both faults are due at 1050 ms and come on the first tick at or after it, 1100 ms, in the
    // order of their lines.
    TLessonRunner runner(Parsed("1.05 fault pump trip\n1.05 fault flow loss\n3 clear pump trip\n"));
    EXPECT_TRUE(runner.Tick(At(1000)).empty());
    const auto& due = runner.Tick(At(1100));
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0]->Fault.Kind, TFaultKind::PumpTrip);
    EXPECT_EQ(due[1]->Fault.Kind, TFaultKind::FlowLoss);
    // The clear at 3 s is not due at 2900 ms but is at exactly 3000 ms. After it the runner has
    // nothing left and reports Done.
    EXPECT_TRUE(runner.Tick(At(2900)).empty());
    ASSERT_EQ(runner.Tick(At(3000)).size(), 1u);
    EXPECT_TRUE(runner.Done());
}

TEST(LessonRunner, AConditionFiresOnceAtTheFirstTickItHolds) {
    // A condition fires only when all its terms hold in the same tick.
    TLessonRunner runner(Parsed("when power > 1000 and coolant >= 40 fault pump trip\n"));
    TLessonReadings r = At(100);
    r.Power = 2000; // coolant still 20: the and does not hold
    EXPECT_TRUE(runner.Tick(r).empty());
    r.TimeMs = 200;
    r.Coolant = 40;
    EXPECT_EQ(runner.Tick(r).size(), 1u);
    // It holds on, and the power falls and rises again: never a second time.
    r.TimeMs = 300;
    EXPECT_TRUE(runner.Tick(r).empty());
    r.Power = 0;
    runner.Tick(r);
    r.Power = 5000;
    EXPECT_TRUE(runner.Tick(r).empty());
    // A condition that has fired is spent, which alone makes the runner Done here.
    EXPECT_TRUE(runner.Done());
}

TEST(LessonRunner, ForNSecondsCountsFromWhenItLastBeganToHold) {
    // BV1 is read from `RodPosition[0]`, and `>` is strict, so a position of 300 breaks the hold.
    TLessonRunner runner(Parsed("when BV1 > 300 for 1 s fault rod BV1 stuck\n"));
    TLessonReadings r = At(0);
    const auto tick = [&](std::int64_t ms, int position) {
        r.TimeMs = ms;
        r.RodPosition[0] = position;
        return runner.Tick(r).size();
    };
    EXPECT_EQ(tick(100, 301), 0u);
    EXPECT_EQ(tick(900, 301), 0u);
    EXPECT_EQ(tick(1000, 300), 0u); // broken: counts again
    EXPECT_EQ(tick(1100, 400), 0u);
    EXPECT_EQ(tick(2000, 400), 0u);
    // The hold restarts at 1100 ms, so 1 s is complete at 2100 ms and not at 2000 ms. The
    // condition then fires once and never again.
    EXPECT_EQ(tick(2100, 400), 1u);
    EXPECT_EQ(tick(2200, 400), 0u);
}

TEST(LessonRunner, AConditionWithATimeIsArmedFromThatTime) {
    // `trip off` already holds at 29900 ms, but the condition is armed only from 30 s.
    TLessonRunner runner(Parsed("30 when trip off fault source stuck\n"));
    EXPECT_TRUE(runner.Tick(At(29900)).empty());
    EXPECT_EQ(runner.Tick(At(30000)).size(), 1u);
}

TEST(Lesson, TermsCompareAsWritten) {
    struct Case {
        const char* Condition;
        bool Holds;
    };
    // Time is compared in seconds, so 12000 ms equals `time 12`. The rods are BV1, BV2, MAN and
    // AUTO in the order of the position and status arrays.
    TLessonReadings r = At(12000);
    r.Power = 100;
    r.Period = 20;
    r.Inlet = 25;
    r.Fuel = 90;
    r.RodPosition = {600, 0, 250, 0};
    r.RodStatus = {2, 0, 1, -1};
    r.Tripped = true;
    // The cases pair each comparison with its strict or inclusive neighbour. `coolant < -5` shows
    // that a negative number is read as the value.
    const Case cases[] = {
        {"power >= 100", true}, {"power > 100", false},  {"period < 20", false}, {"period <= 20", true},
        {"inlet = 25", true},   {"inlet != 25", false},  {"fuel > 89.5", true},  {"time >= 12", true},
        {"time > 12", false},   {"MAN = 250", true},     {"BV1 out", true},      {"BV2 in", true},
        {"MAN up", true},       {"AUTO down", true},     {"BV1 in", false},      {"trip on", true},
        {"trip off", false},    {"coolant < -5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Condition);
        const TLessonParse p = ParseLesson(std::string("when ") + c.Condition + " fault pump trip\n");
        ASSERT_TRUE(p.Ok) << p.Error;
        // Each condition is parsed alone, and its first term is tested directly against the
        // readings.
        EXPECT_EQ(TermHolds(p.Lesson.Conditions[0].Terms[0], r), c.Holds);
    }
}
