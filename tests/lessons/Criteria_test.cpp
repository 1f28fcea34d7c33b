#include "lessons/Criteria.h"

#include "lessons/LessonTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A parse failure is reported as a test failure with the parser's message, but the lesson is still
// returned so the rest of the test goes on.
TLesson Parsed(const std::string& text) {
    const TLessonParse p = ParseLesson(text);
    EXPECT_TRUE(p.Ok) << p.Error;
    return p.Lesson;
}

TCriterion One(const std::string& line) {
    const TLesson lesson = Parsed("0 language English\n" + line + "\n");
    EXPECT_EQ(lesson.Criteria.size(), 1u);
    return lesson.Criteria.empty() ? TCriterion() : lesson.Criteria[0];
}

// The period is fixed at 1000 and the coolant defaults to 30, so only the quantity under test
// changes between ticks.
TLessonReadings At(std::int64_t ms, double power, double coolant = 30.0) {
    TLessonReadings r;
    r.TimeMs = ms;
    r.Power = power;
    r.Coolant = coolant;
    r.Period = 1000.0;
    return r;
}

// Runs one criterion over a series of readings, every 100 ms from 0 to
// endMs, with the power a function of time, and events at their times.
struct TRun {
    TAssessor Assessor;
    explicit TRun(const std::string& line)
        : Assessor({One(line)}) {}
    // The range is inclusive of `toMs` in 100 ms steps: 0 to 5000 gives 51 ticks. Returning
    // `*this` lets a run be chained.
    template <class Power> TRun& Over(std::int64_t fromMs, std::int64_t toMs, Power power) {
        for (std::int64_t t = fromMs; t <= toMs; t += 100) Assessor.Tick(At(t, power(t)));
        return *this;
    }
    // Index 0 is the only criterion the constructor gave the assessor.
    const TCriterionProgress& P() const { return Assessor.Progress()[0]; }
};

} // namespace

TEST(Criteria, ReadEachRuleWithItsWeightMarginAndTexts) {
    // The percentage margin is stored as a fraction (5 % becomes 0.05). Text[0] is the English
    // text and Text[1] the Hungarian one, in the order they were written.
    const TCriterion keep =
        One("criterion 2 margin 5 % power < 120000 | Keep it under 120 kW | 120 kW alatt");
    EXPECT_EQ(keep.Rule, TCriterionRule::Keep);
    EXPECT_DOUBLE_EQ(keep.Weight, 2.0);
    EXPECT_DOUBLE_EQ(keep.Margin, 0.05);
    EXPECT_EQ(keep.Text[0], "Keep it under 120 kW");
    EXPECT_EQ(keep.Text[1], "120 kW alatt");
    EXPECT_EQ(keep.Line, 2);

    // `between LOW and HIGH` becomes two terms, a greater-or-equal and a less-or-equal, so both
    // ends of the band count as inside. `for` and `within` are stored in milliseconds.
    const TCriterion reach =
        One("criterion 1 hidden power between 90000 and 110000 for 60 s within 600 s | a | b");
    EXPECT_EQ(reach.Rule, TCriterionRule::Reach);
    EXPECT_TRUE(reach.Hidden);
    ASSERT_EQ(reach.TermCount, 2);
    EXPECT_EQ(reach.Terms[0].Compare, TCompare::GreaterEqual);
    EXPECT_EQ(reach.Terms[1].Compare, TCompare::LessEqual);
    EXPECT_EQ(reach.HoldMs, 60000);
    EXPECT_EQ(reach.WithinMs, 600000);

    const TCriterion respond = One("criterion 3 auto off within 30 s after fault pump trip | a | b");
    EXPECT_EQ(respond.Rule, TCriterionRule::Respond);
    EXPECT_EQ(respond.Terms[0].Quantity, TQuantity::Auto);
    EXPECT_EQ(respond.Fault.Kind, TFaultKind::PumpTrip);
    EXPECT_EQ(respond.WithinMs, 30000);
    // The rod named MAN is stored as rod index 2.
    EXPECT_EQ(One("criterion 1 power < 1000 within 120 s after fault rod MAN runon | a | b").Fault.Rod, 2);

    const TCriterion never = One("criterion 1 no scram | Do not SCRAM | Ne");
    EXPECT_EQ(never.Rule, TCriterionRule::Never);
    EXPECT_EQ(never.Event, TCriterionEvent::Scram);

    const TCriterion stretch = One("criterion 1 coolant < 70 from 60 s until 300 s | a | b");
    EXPECT_EQ(stretch.FromMs, 60000);
    EXPECT_EQ(stretch.UntilMs, 300000);

    // Each `forbid` line sets only its own flag; OpenState, which was not named, stays false.
    const TLesson forbids = Parsed("forbid backtrack\nforbid replay\n");
    EXPECT_TRUE(forbids.Forbids.Backtrack);
    EXPECT_FALSE(forbids.Forbids.OpenState);
    EXPECT_TRUE(forbids.Forbids.Replay);
}

TEST(Criteria, ADamagedCriterionIsRefusedWithItsLineAndReason) {
    struct Case {
        const char* Line;
        const char* Says;
        int Reason;
    };
    // Each refusal names the phrase its message must contain and its reason code. A code of 0
    // skips the code check. The empty phrase of the `pump dance` case matches any message, so that
    // case checks only the line and that some reason is given.
    const Case cases[] = {
        {"criterion 1 power < 5 | only one text", "English and Hungarian", TextReasonExpected},
        {"criterion 1 power < 5 | a | b | c", "English and Hungarian", TextReasonExpected},
        {"criterion 1 power < 5 |  | b", "1 to 200 characters", TextReasonExpected},
        {"criterion 0 power < 5 | a | b", "weight", TextReasonValueRange},
        {"criterion heavy power < 5 | a | b", "weight", TextReasonValueRange},
        {"criterion 1 margin 150 % power < 5 | a | b", "margin", TextReasonValueRange},
        {"criterion 1 | a | b", "rule before the texts", TextReasonExpected},
        {"criterion 1 speed < 5 | a | b", "unknown quantity", TextReasonNotOneOf},
        {"criterion 1 power between 9 and 3 | a | b", "LOW at most HIGH", TextReasonExpected},
        {"criterion 1 power < 5 for 90 s within 60 s | a | b", "longer than", TextReasonExpected},
        {"criterion 1 power < 5 within 30 s after lunch | a | b", "after fault", TextReasonExpected},
        {"criterion 1 power < 5 within 30 s after fault pump dance | a | b", "", 0},
        {"criterion 1 power < 5 from 90 s until 60 s | a | b", "ends before", TextReasonExpected},
        {"criterion 1 power < 5 sometimes | a | b", "from T s", TextReasonExpected},
        {"criterion 1 no lunch | a | b", "no scram", TextReasonExpected},
        {"forbid lunch", "forbid backtrack", TextReasonExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const TLessonParse p = ParseLesson(std::string("0 language English\n") + c.Line + "\n");
        EXPECT_FALSE(p.Ok);
        EXPECT_EQ(p.Line, 2);
        EXPECT_NE(p.Error.find("line 2: "), std::string::npos) << p.Error;
        EXPECT_NE(p.Error.find(c.Says), std::string::npos) << p.Error;
        if (c.Reason != 0) EXPECT_EQ(p.Why.Text, c.Reason) << p.Error;
        EXPECT_NE(p.Why.Text, 0) << "no reason for the desk's language: " << p.Error;
    }
    // A control character in a text (a tab is a blank, an escape is not).
    EXPECT_FALSE(ParseLesson("criterion 1 no trip | a\x1b[2J | b\n").Ok);
}

// A Keep rule that held throughout stays Open until `Finish` decides it Met; the ticks alone never
// meet it.
TEST(Criteria, KeepFailsAtTheFirstTickOutsideAndIsMetAtTheEnd) {
    TRun whole("criterion 1 power < 120000 | a | b");
    whole.Over(0, 5000, [](std::int64_t) { return 100000.0; });
    EXPECT_EQ(whole.P().State, TCriterionState::Open);
    whole.Assessor.Finish(5000);
    EXPECT_EQ(whole.P().State, TCriterionState::Met);

    TRun over("criterion 1 power < 120000 | a | b");
    // The first tick above the limit is at 3200 ms, and that tick's time becomes the decision
    // time.
    over.Over(0, 5000, [](std::int64_t t) { return t >= 3200 ? 121000.0 : 100000.0; });
    EXPECT_EQ(over.P().State, TCriterionState::Failed);
    EXPECT_EQ(over.P().DecidedMs, 3200);
    over.Assessor.Finish(5000); // a failed criterion stays failed
    EXPECT_EQ(over.P().State, TCriterionState::Failed);

    // Outside its stretch the power may be anything; at its end it is met.
    TRun stretch("criterion 1 power < 120000 from 2 s until 4 s | a | b");
    // The rule is decided Met at 4000 ms, the stretch's last tick, with no `Finish` call; the 5e5
    // readings before and after the stretch do not count.
    stretch.Over(0, 6000, [](std::int64_t t) { return t < 2000 || t > 4000 ? 5e5 : 1e5; });
    EXPECT_EQ(stretch.P().State, TCriterionState::Met);
    EXPECT_EQ(stretch.P().DecidedMs, 4000);

    // A run that ends before the stretch begins has nothing to weigh.
    TRun early("criterion 1 power < 120000 from 20 s | a | b");
    early.Over(0, 5000, [](std::int64_t) { return 1e5; });
    early.Assessor.Finish(5000);
    EXPECT_EQ(early.P().State, TCriterionState::NotApplicable);
}

// With a 5 % margin on 100000, the near band starts at 95000: 94000 is not near, 95500 is. Near
// follows the latest tick, so dropping to 80000 clears it.
TEST(Criteria, ALimitNearsWithinTheMarginStatedOrTheDefault) {
    TRun stated("criterion 1 margin 5 % power < 100000 | a | b");
    stated.Assessor.Tick(At(0, 94000));
    EXPECT_FALSE(stated.P().Near);
    stated.Assessor.Tick(At(100, 95500));
    EXPECT_TRUE(stated.P().Near);
    stated.Assessor.Tick(At(200, 80000));
    EXPECT_FALSE(stated.P().Near);

    // Without a stated margin the band is a tenth of the limit: above 20 it runs up to 22, so 22.5
    // is not near and 21.5 is.
    TRun byDefault("criterion 1 coolant > 20 | a | b");
    byDefault.Assessor.Tick(At(0, 1, 22.5));
    EXPECT_FALSE(byDefault.P().Near);
    byDefault.Assessor.Tick(At(100, 1, 21.5)); // within a tenth of 20
    EXPECT_TRUE(byDefault.P().Near);
}

TEST(Criteria, ReachAndHoldIsMetOnlyWhenHeldLongEnoughInTime) {
    const std::string line = "criterion 1 power between 90000 and 110000 for 10 s within 60 s | a | b";
    // Rises into the band at 20 s, leaves it once at 25 s, holds from 26 s.
    const auto power = [](std::int64_t t) { return t < 20000 ? 1e4 : (t >= 25000 && t < 26000) ? 2e5 : 1e5; };
    TRun run(line);
    run.Over(0, 60000, power);
    EXPECT_EQ(run.P().State, TCriterionState::Met);
    EXPECT_EQ(run.P().DecidedMs, 36000); // 26 s + 10 s: the first stay was cut short

    // Reached too late: failed as soon as 10 s can no longer fit before 60 s.
    TRun late(line);
    // The band is reached only at 55 s. At the tick at 50000 ms a 10 s stay could still end by 60
    // s; at 50100 ms it cannot, so the rule fails there, before the window closes.
    late.Over(0, 60000, [](std::int64_t t) { return t < 55000 ? 1e4 : 1e5; });
    EXPECT_EQ(late.P().State, TCriterionState::Failed);
    EXPECT_EQ(late.P().DecidedMs, 50100);
    EXPECT_LE(late.P().DecidedMs, 60000);
}

TEST(Criteria, AResponseCountsFromTheEventsFirstComingAndAnEventNeverComeWeighsNothing) {
    const std::string line = "criterion 1 power < 1000 within 120 s after fault rod MAN runon | a | b";
    TFault runOn;
    runOn.Kind = TFaultKind::RodRunOn;
    runOn.Rod = 2;
    TFault otherRod = runOn;
    otherRod.Rod = 3;

    // Readings under 1000 before any event do not meet a response rule; its clock starts only with
    // the matching fault.
    TRun run(line);
    run.Over(0, 10000, [](std::int64_t) { return 500.0; }); // below 1000 before the fault: no matter
    EXPECT_EQ(run.P().State, TCriterionState::Open);
    run.Assessor.FaultBegan(otherRod, 10000); // another rod's fault is not this event
    run.Over(10100, 12000, [](std::int64_t) { return 5e4; });
    // An EventMs of -1 means the awaited event has not come.
    EXPECT_EQ(run.P().EventMs, -1);
    run.Assessor.FaultBegan(runOn, 12000);
    run.Assessor.FaultBegan(runOn, 13000); // a second coming does not move it
    run.Over(12100, 60000, [](std::int64_t t) { return t < 57000 ? 5e4 : 800.0; });
    EXPECT_EQ(run.P().State, TCriterionState::Met);
    // The event is at 12000 ms and the power first falls below 1000 at 57000 ms, giving 45000 ms.
    EXPECT_EQ(run.P().DecidedMs - run.P().EventMs, 45000);

    TRun slow(line);
    // The event at 0 with a 120 s window fails the rule at exactly 120000 ms. The time-left query
    // then gives -1.
    slow.Assessor.FaultBegan(runOn, 0);
    slow.Over(0, 130000, [](std::int64_t) { return 5e4; });
    EXPECT_EQ(slow.P().State, TCriterionState::Failed);
    EXPECT_EQ(slow.P().DecidedMs, 120000);
    EXPECT_EQ(slow.Assessor.TimeLeftMs(0, 130000), -1);

    TRun never(line);
    never.Over(0, 5000, [](std::int64_t) { return 5e4; });
    never.Assessor.Finish(5000);
    // An event that never came leaves the rule NotApplicable. With nothing decided against, the
    // score is 100.
    EXPECT_EQ(never.P().State, TCriterionState::NotApplicable);
    EXPECT_DOUBLE_EQ(never.Assessor.Score(), 100.0);
}

TEST(Criteria, ScoreWeighsWhatWasDecidedAndABacktrackTakesTheEvaluationBack) {
    // The weights are 3, 1, 2 and 5. The score counts met weight over decided weight, leaving
    // NotApplicable criteria out of both.
    const TLesson lesson = Parsed("criterion 3 no trip | a | b\n"
                                  "criterion 1 no scram | a | b\n"
                                  "criterion 2 power < 1e5 | a | b\n"
                                  "criterion 5 auto off within 30 s after trip | a | b\n");
    TAssessor a(lesson.Criteria);
    a.Tick(At(0, 5e4));
    // A snapshot taken after the first tick, before any scram, is the state a backtrack returns
    // to.
    const std::vector<TCriterionProgress> kept = a.Progress();
    a.Scram(1000);
    a.Tick(At(1000, 5e4));
    a.Finish(2000);
    // no trip 3 met, no scram 1 failed, power 2 met, the response n/a: 5 of 6.
    EXPECT_NEAR(a.Score(), 100.0 * 5.0 / 6.0, 1e-9);
    EXPECT_EQ(a.Progress()[1].State, TCriterionState::Failed);

    // Restoring the snapshot must reproduce the progress exactly; later calls then act on it as if
    // the scram never happened.
    a.SetProgress(kept);
    EXPECT_EQ(a.Progress(), kept);
    // The trip at 1500 ms fails `no trip`. In the same tick `auto off` answers the trip at once,
    // deciding the response at 1500 ms with 0 s taken.
    a.Trip(1500);
    TLessonReadings r = At(1500, 5e4);
    r.Auto = false;
    a.Tick(r);
    a.Finish(2000);
    // no trip failed (3), no scram met (1), power met (2), auto off at once (5): 8 of 11.
    EXPECT_NEAR(a.Score(), 100.0 * 8.0 / 11.0, 1e-9);
    EXPECT_EQ(a.Progress()[3].DecidedMs, 1500);

    TAssessmentRecord record;
    record.BacktrackMs = {1000, 65000};
    // The words are supplied by the caller, so the written text follows the desk's language.
    const TAssessmentWords words{"Assessment", "Score",    "met",        "failed",       "open",
                                 "n/a",        "response", "Backtracks", "States opened"};
    // With the last argument 1, each row shows the second (Hungarian) text, here `b`. The score
    // 8/11 = 72.7 % is written rounded to 73.
    const std::string text = AssessmentText("drill", a, record, words, 1);
    // Each row gives the state word, the decision time in whole seconds (1500 ms shows as
    // 00:00:01), the weight and the text. A response row adds its response time. The backtrack
    // times come from the record.
    EXPECT_EQ(text, "Assessment: drill\n"
                    "Score: 73 %\n"
                    "failed\t00:00:01\t3\tb\n"
                    "met\t00:00:02\t1\tb\n"
                    "met\t00:00:02\t2\tb\n"
                    "met\t00:00:01\t5\tb\tresponse 0.0 s\n"
                    "Backtracks: 2 (00:00:01, 00:01:05)\n"
                    "States opened: 0\n");
}

TEST(Criteria, LessonConditionsReadTheNewTermsToo) {
    // A condition line may also use `auto` and `between` terms, and it fires its fault only when
    // every term holds.
    const TLesson lesson = Parsed("when auto off and power between 10 and 20 fault pump trip\n");
    ASSERT_EQ(lesson.Conditions.size(), 1u);
    TLessonRunner runner(lesson);
    TLessonReadings r = At(0, 15);
    r.Auto = true;
    EXPECT_TRUE(runner.Tick(r).empty());
    r.Auto = false;
    r.Power = 25;
    EXPECT_TRUE(runner.Tick(r).empty());
    r.Power = 20;
    // The upper end of the band is inclusive, so a power of 20 fires the fault while 25 did not.
    EXPECT_EQ(runner.Tick(r).size(), 1u);
}
