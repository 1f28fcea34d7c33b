// The record of the run after a restore: the soak's random operator makes a
// run's commands (with a teacher's malfunctions and lab readings among them);
// the run is made again from those commands, its state captured at random
// moments where no wait runs; each captured state is restored (and a kept
// moment gone back to) and the same commands run again, and every record kind
// comes out as the straight run left it, the assessment of a lesson's
// criteria among them.

#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskSession.h"
#include "deskrun/SoakOperator.h"
#include "deskrun/SoakParts.h"
#include "lab/LabFile.h"
#include "lessons/Criteria.h"
#include "model/ReData.h"
#include "platform/VirtualClock.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr std::int64_t RunMs = 240'000;

// A command of the run at its desk time: the operator's action or the teacher's fault.
struct TCommand {
    std::int64_t TimeMs = 0;
    std::variant<TScriptAction, TFaultAction> What;
};

// A number's bits: NaN equals NaN, and -0 is not 0.
std::string Bits(double v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return text;
}

// Every record kind of the run, as text.
struct TRecords {
    std::vector<std::string> Messages, Instructor, History, Trends, Marks;
    std::string Lab;
    std::vector<std::string> Assessment;
    bool operator==(const TRecords&) const = default;
};

TRecords RecordsOf(const TForm1& desk) {
    TRecords r;
    r.Messages = desk.Records().Messages();
    r.Instructor = desk.InstructorLines();
    for (const THistoryRec& h : HistoryList) {
        std::string line = h.TimeText;
        for (double v : {h.SourcePos, h.WorthBV1, h.WorthBV2, h.WorthMan, h.WorthAuto, h.Pump, h.Power,
                         h.Period, h.TFuel, h.TClad, h.TCool, h.TInlet})
            line += " " + Bits(v);
        r.History.push_back(line);
    }
    const TTrendStore& trends = desk.Trends();
    for (std::size_t k = 0; k < trends.PointCount(); ++k) {
        std::string line = Bits(trends.Point(TTrendChannel::Power, k).Time);
        for (TTrendChannel c : TrendChannels) line += " " + Bits(trends.Point(c, k).Value);
        r.Trends.push_back(line);
    }
    for (const TTrendMark& m : trends.Marks())
        r.Marks.push_back(Bits(m.Time) + " " + std::to_string(static_cast<int>(m.Kind)) + " " + m.Text);
    r.Lab = LabFileText(desk.Lab().File());
    for (const TCriterionProgress& p : desk.Assessment()->Assessor.Progress())
        r.Assessment.push_back(std::to_string(static_cast<int>(p.State)) + " " +
                               std::to_string(p.HeldSinceMs) + " " + std::to_string(p.EventMs) + " " +
                               std::to_string(p.DecidedMs) + " " + std::to_string(p.Near));
    return r;
}

// The first difference of two lists, for the failure's message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "at " + std::to_string(i) + ": " + a[i] + "  |  " + b[i];
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

void ExpectSameRecords(const TRecords& straight, const TRecords& again) {
    EXPECT_EQ(again.Messages, straight.Messages) << FirstDifference(straight.Messages, again.Messages);
    EXPECT_EQ(again.Instructor, straight.Instructor)
        << FirstDifference(straight.Instructor, again.Instructor);
    EXPECT_EQ(again.History, straight.History) << FirstDifference(straight.History, again.History);
    EXPECT_EQ(again.Trends, straight.Trends) << FirstDifference(straight.Trends, again.Trends);
    EXPECT_EQ(again.Marks, straight.Marks) << FirstDifference(straight.Marks, again.Marks);
    EXPECT_EQ(again.Lab, straight.Lab);
    EXPECT_EQ(again.Assessment, straight.Assessment)
        << FirstDifference(straight.Assessment, again.Assessment);
}

// Criteria of every rule, which the random run meets, fails or leaves open.
constexpr const char* Criteria = "criterion 1 power < 1e5 | a | b\n"
                                 "criterion 1 margin 20 % coolant < 40 from 30 s until 200 s | a | b\n"
                                 "criterion 2 power > 1 for 5 s within 200 s | a | b\n"
                                 "criterion 1 trip on within 20 s after fault pump trip | a | b\n"
                                 "criterion 1 BV1 in within 30 s after fault rod BV1 stuck | a | b\n"
                                 "criterion 1 no scram | a | b\n"
                                 "criterion 1 no trip | a | b\n";

class TRun {
public:
    explicit TRun(std::uint64_t seed)
        : FSeed(seed) {
        InitReData(std::string(REACTOR_BIN_DIR) + "/", "");
        FClock = std::make_unique<VirtualClock>(9LL * 3600 * 1000);
        FDesk = StartDesk(*FClock, {"English", "replay-" + std::to_string(seed)});
        FDriver = std::make_unique<TDeskDriver>(*FDesk, *FClock, FFolder.Dir() + "run.txt");
        const TLessonParse lesson = ParseLesson(Criteria);
        EXPECT_TRUE(lesson.Ok) << lesson.Error;
        FDesk->StartLesson(lesson.Lesson, "criteria.lesson");
    }
    TForm1& Desk() { return *FDesk; }

    // The soak's operator decides, on this desk, what is done and when; the
    // teacher springs and clears faults and the student takes lab readings
    // at times of the seed's.
    std::vector<TCommand> Operate() {
        std::vector<TCommand> commands;
        TRandom random(FSeed);
        TActionQueue queue(FDesk->DeskTime());
        TSoakOperator student(*FDesk, FDesk->DeskTime(), queue, random, RunMs, [&](const TScriptAction& a) {
            // Desk time stays at its pace: the operator's rate, freeze and
            // backtrack are no commands of this run.
            if (a.Kind == TActionKind::Close || a.Kind == TActionKind::End) return;
            commands.push_back({FDesk->DeskTime().Now(), a});
            FDriver->Do(a);
        });
        student.NewGoal();
        queue.At(0, [&student] { student.Plan(); });
        std::function<void()> teacher = [&] {
            TFaultAction f;
            f.Fault.Kind = static_cast<TFaultKind>(random.Between(0, static_cast<int>(TFaultKind::FlowLoss)));
            f.Fault.Rod = static_cast<int>(random.Between(0, 3));
            f.Fault.Value = f.Fault.Kind == TFaultKind::InletDrift ? 2.0 : 0.2;
            f.Clear = FaultClears(f.Fault.Kind) && FDesk->FaultHolds(f.Fault);
            commands.push_back({FDesk->DeskTime().Now(), f});
            FDesk->ApplyFault(f);
            const std::int64_t next = FDesk->DeskTime().Now() + random.Between(15'000, 50'000);
            if (next < RunMs) queue.At(next, teacher);
        };
        queue.At(random.Between(5'000, 30'000), teacher);
        std::function<void()> reading = [&] {
            TScriptAction a = TSoakOperator::Make(TActionKind::LabReading);
            a.Position = static_cast<int>(random.Between(1, 20));
            a.Note = "reading " + std::to_string(FDesk->DeskTime().Now());
            commands.push_back({FDesk->DeskTime().Now(), a});
            FDriver->Do(a);
            const std::int64_t next = FDesk->DeskTime().Now() + random.Between(20'000, 60'000);
            if (next < RunMs) queue.At(next, reading);
        };
        queue.At(random.Between(10'000, 40'000), reading);
        queue.RunDue();
        while (FDesk->DeskTime().Now() < RunMs) FClock->Advance(1000);
        return commands;
    }

    // Runs the commands from `from` on, each after every timer due at or
    // before its time (or at once, when another's wait has passed its time),
    // to the end of the run. before, when given, hears each command's index
    // just before it is done, with no wait running.
    void Play(const std::vector<TCommand>& commands, std::size_t from,
              const std::function<void(std::size_t)>& before = {}) {
        for (std::size_t i = from; i < commands.size(); ++i) {
            AdvanceTo(commands[i].TimeMs);
            if (before) before(i);
            if (const auto* action = std::get_if<TScriptAction>(&commands[i].What))
                FDriver->Do(*action);
            else
                FDesk->ApplyFault(std::get<TFaultAction>(commands[i].What));
        }
        AdvanceTo(RunMs);
    }

private:
    void AdvanceTo(std::int64_t deskMs) {
        while (FDesk->DeskTime().Now() < deskMs) FClock->Advance(deskMs - FDesk->DeskTime().Now());
    }

    std::uint64_t FSeed;
    TTestFolder FFolder;
    std::unique_ptr<VirtualClock> FClock;
    std::unique_ptr<TForm1> FDesk;
    std::unique_ptr<TDeskDriver> FDriver;
};

class RecordsReplayTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RecordsReplayTest, EveryRecordKindFromARestoredMomentEqualsTheStraightRuns) {
    std::vector<TCommand> commands;
    {
        TRun made(GetParam());
        commands = made.Operate();
    }
    ASSERT_GT(commands.size(), 10u);
    std::size_t faults = 0;
    for (const TCommand& c : commands) faults += std::holds_alternative<TFaultAction>(c.What) ? 1 : 0;
    EXPECT_GT(faults, 2u);

    // The straight run, with its state at two moments of the seed's choosing.
    TRun run(GetParam());
    TRandom random(GetParam() * 7919 + 1);
    const std::size_t firstAt = static_cast<std::size_t>(random.Between(3, commands.size() / 2));
    const std::size_t secondAt =
        static_cast<std::size_t>(random.Between(commands.size() / 2, commands.size() - 2));
    std::vector<std::pair<std::size_t, TDeskState>> captured;
    run.Play(commands, 0, [&](std::size_t i) {
        if (i != firstAt && i != secondAt) return;
        ASSERT_EQ(run.Desk().WaitsRunning(), 0);
        captured.emplace_back(i, run.Desk().CaptureState());
    });
    ASSERT_EQ(captured.size(), 2u);
    const TRecords straight = RecordsOf(run.Desk());
    ASSERT_FALSE(straight.Instructor.empty());
    ASSERT_GT(std::count(straight.Lab.begin(), straight.Lab.end(), '\n'), 240);
    // Some criteria were decided along the way.
    EXPECT_NE(std::count_if(straight.Assessment.begin(), straight.Assessment.end(),
                            [](const std::string& a) { return a[0] != '0'; }),
              0);

    // The later moment first, then the earlier one: each restore, and the
    // same commands again, give the same records.
    for (auto it = captured.rbegin(); it != captured.rend(); ++it) {
        SCOPED_TRACE("restored before command " + std::to_string(it->first));
        run.Desk().RestoreState(it->second);
        EXPECT_EQ(run.Desk().CaptureState(), it->second);
        run.Play(commands, it->first);
        ExpectSameRecords(straight, RecordsOf(run.Desk()));
    }

    // A backtrack to a kept moment, and the commands after it again: the
    // same records, but for the line that says the run was taken back.
    const std::size_t kept = run.Desk().Moments().size() / 3;
    const TDeskState moment = run.Desk().Moments()[kept];
    std::size_t next = 0;
    while (next < commands.size() && commands[next].TimeMs < moment.DeskMs) ++next;
    ASSERT_TRUE(run.Desk().BacktrackTo(kept, false));
    run.Play(commands, next);
    TRecords again = RecordsOf(run.Desk());
    ASSERT_GT(again.Messages.size(), moment.Records.MessageLines);
    again.Messages.erase(again.Messages.begin() + static_cast<std::ptrdiff_t>(moment.Records.MessageLines));
    ASSERT_GT(again.Marks.size(), moment.Records.TrendMarks);
    again.Marks.erase(again.Marks.begin() + static_cast<std::ptrdiff_t>(moment.Records.TrendMarks));
    ExpectSameRecords(straight, again);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordsReplayTest, ::testing::Values(21, 22, 23));

} // namespace
