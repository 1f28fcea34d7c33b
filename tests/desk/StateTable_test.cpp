// The state's one table: every value in it, changed, is seen by
// equality and comes back whole through the state file and through the desk;
// what the desk and the data file are tried with is what the desk then runs.

#include "desk/StateFields.h"
#include "desk/StateFile.h"
#include "tests/desk/DeskFixture.h"

#include "controls/UpDown.h"

#include <cmath>
#include <set>

namespace {

using StateTableTest = DeskTest;

// A desk with something in every part, at a moment when no command waits.
TDeskState Busy(TForm1& desk, const std::function<void(int)>& ticks) {
    desk.BitBtn6Click();
    ticks(1);
    desk.BV1->SpinButton1UpClick();
    desk.ManRod->SpinButton1UpClick();
    ticks(40);
    desk.Button1Click();
    desk.UpDown2->SetPosition(350);
    ticks(25);
    for (int i = 0; i < 3000 && desk.WaitsRunning() != 0; ++i) ticks(1);
    EXPECT_EQ(desk.WaitsRunning(), 0);
    return desk.CaptureState();
}

// Another value of the field within its range, close to the one it has.
void Change(const TStateField& f, TDeskState& s) {
    void* ref = f.Ref(s);
    const auto within = [&](double v, double step) { return v + step <= f.Max ? v + step : v - step; };
    switch (f.Kind) {
    case TStateKind::Double: {
        double& v = *static_cast<double*>(ref);
        v = within(v, std::max(1e-3, std::fabs(v) * 1e-3));
        break;
    }
    case TStateKind::Int: {
        int& v = *static_cast<int*>(ref);
        v = static_cast<int>(within(v, 1));
        break;
    }
    case TStateKind::Int64: {
        std::int64_t& v = *static_cast<std::int64_t*>(ref);
        v = static_cast<std::int64_t>(within(static_cast<double>(v), 1));
        break;
    }
    case TStateKind::UInt64: {
        std::uint64_t& v = *static_cast<std::uint64_t*>(ref);
        v = v > 0 ? v - 1 : v + 1;
        break;
    }
    case TStateKind::Bool:
        *static_cast<bool*>(ref) = !*static_cast<bool*>(ref);
        break;
    case TStateKind::Text:
        *static_cast<std::string*>(ref) += " \"x\"";
        break;
    case TStateKind::Clock:
    case TStateKind::OptClock: {
        std::string& v = *static_cast<std::string*>(ref);
        v = v == "10:00:01" ? "10:00:02" : "10:00:01";
        break;
    }
    case TStateKind::Kept:
        break;
    }
}

// Values that the desk keeps as others make them: each is given back as
// what it follows, not as it was changed alone.
bool FollowsAnother(const TStateField& f) {
    static const std::set<std::string> follow = {
        "auto.on",   // the regulating rod's own switch, rod.auto.auto
        "time.desk", // desk time carries the time of day with it
        // A meter's range is its value's while it ranges itself, and the
        // stepped range's while it does not.
        "meter.power.auto",
        "meter.power.exponent",
        "meter.period.auto",
        "meter.period.exponent",
        "source.timer.due_in", // the source drive stands still here: a stopped timer keeps no phase
        "rod.auto.caption",    // what automatic control is, shown on the rod
        "auto.setpoint",       // made again from its spin box, then the state's stands
        "time.of_day",         // desk time's, given back by a new run from the state
        "time.of_day_ms",
    };
    return f.Part == TStatePart::Record || f.Kind == TStateKind::Kept || follow.count(f.Name) != 0 ||
           f.Name.ends_with(".order") || // the timers' order among themselves is made anew
           f.Name.ends_with(".on");      // a stopped timer keeps no phase
}

// The values in which two states differ, but for those that follow others.
std::string Differing(const TDeskState& a, const TDeskState& b) {
    std::string names;
    for (const TStateField& f : DeskStateFields())
        if (!FollowsAnother(f) && !f.Equal(a, b)) names += (f.InFile() ? f.Name : f.What) + " ";
    return names;
}

TEST_F(StateTableTest, EveryValueComesBackThroughTheFileAndTheDesk) {
    const TDeskState base = Busy(*desk, [this](int n) { Ticks(n); });
    std::set<std::string> names;
    int inFile = 0, throughDesk = 0;
    // Every value of the file changed at once: one file, read (and tried) once.
    TDeskState everyChanged = base;
    for (const TStateField& f : DeskStateFields()) {
        SCOPED_TRACE(f.InFile() ? f.Name : f.What);
        if (f.InFile()) EXPECT_TRUE(names.insert(f.Name).second) << "a name given twice";
        if (f.Kind == TStateKind::Kept) continue;
        TDeskState changed = base;
        Change(f, changed);
        EXPECT_FALSE(changed == base) << "equality does not see it";
        EXPECT_TRUE(f.Equal(changed, changed));
        if (f.InFile()) {
            ++inFile;
            Change(f, everyChanged);
        }
        if (FollowsAnother(f)) continue;
        ++throughDesk;
        // The value comes back, and nothing else changes but what follows it.
        desk->RestoreState(changed);
        EXPECT_EQ(Differing(desk->CaptureState(), changed), "");
        desk->RestoreState(base);
        ASSERT_TRUE(desk->CaptureState() == base);
    }
    const std::string text = WriteStateText(everyChanged);
    const TStateRead read = ReadStateText(text);
    ASSERT_TRUE(read.Ok) << read.Error();
    EXPECT_EQ(Differing(read.State, WithoutRecord(everyChanged)), "") << "the file does not give them back";
    EXPECT_TRUE(read.State == WithoutRecord(everyChanged));
    EXPECT_EQ(WriteStateText(read.State), text);
    // Nearly every value goes both ways.
    EXPECT_GT(inFile, 100);
    EXPECT_GT(throughDesk, 100);
}

// A file of an earlier version, or one that lacks a value newer than its
// version, opens with the value's default; a value of its version missing is
// a cut file.
TEST_F(StateTableTest, AFileOfItsVersionOpensWithEveryValueItHolds) {
    const TDeskState base = Busy(*desk, [this](int n) { Ticks(n); });
    const std::string text = WriteStateText(base);
    for (const TStateField& f : DeskStateFields())
        if (f.InFile()) EXPECT_LE(f.Since, StateFileVersion) << f.Name;
    const std::string header = "ReactorDesk state " + std::to_string(StateFileVersion) + "\n";
    ASSERT_EQ(text.rfind(header, 0), 0u);
    // The shipped states are of this version and open as they are.
    for (const char* name : {"critical-100mw", "full-power-auto", "subcritical-source-in"}) {
        const TStateRead read = ReadStateFile(std::string(REACTOR_LESSONS_DIR) + name + ".state");
        EXPECT_TRUE(read.Ok) << name << ": " << read.Error();
    }
}

// What passes a trial runs on the desk: a state that passes its first
// minute's trial runs that minute on the desk without a fault of the model,
// and so does the desk on data that passed theirs.
TEST_F(StateTableTest, WhatPassesItsTrialRunsOnTheDesk) {
    const TDeskState base = Busy(*desk, [this](int n) { Ticks(n); });
    ASSERT_TRUE(TrialMinute(StateTrialStart(base)).Passed);
    ASSERT_TRUE(desk->StartFromState(base));
    Ticks(600);
    EXPECT_EQ(ModelFault.Count, base.ModelFault.Count);

    int accepted = 0, refused = 0;
    for (const char* rbes : {"0", "2", "10", "30", "50"}) {
        SCOPED_TRACE(std::string("rbes=") + rbes);
        try {
            Start(std::string("rbes=") + rbes + "\n");
        } catch (const TReakDataError& e) {
            ++refused;
            EXPECT_EQ(e.Line, 0);
            EXPECT_NE(std::string(e.what()).find("trial of the first minute"), std::string::npos) << e.what();
            continue;
        }
        ++accepted;
        Ticks(600);
        EXPECT_EQ(ModelFault.Count, 0);
    }
    // The desk's first tick steps from the data's reactivity to the rods':
    // far above prompt critical the model cannot follow, and the data is refused.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
