// Interlocks, trips, SCRAM and reset, and the operator's commands, in virtual
// time, with the message list checked line by line.

#include "DeskFixture.h"

#include "controls/ControlParts.h"
#include "controls/UpDown.h"
#include "platform/qt/DeskLook.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs f once, after ms of virtual time, from the clock: as an operator's
// click that falls inside whatever wait is running then.
class Later {
public:
    Later(VirtualClock& clock, std::int64_t ms, std::function<void()> f)
        : FTimer(clock.CreateTimer()) {
        FTimer->SetInterval(static_cast<int>(ms));
        FTimer->SetOnTimer([this, f = std::move(f)] {
            FTimer->Stop();
            f();
        });
        FTimer->Start();
    }

private:
    std::unique_ptr<TTimer> FTimer;
};

// The seconds of a message line's time stamp, counted from 10:00:00.
int SecondsOf(const QString& line) {
    return line.mid(3, 2).toInt() * 60 + line.mid(6, 2).toInt();
}

} // namespace

// The power after the step set by hand, with no rate, so no period trip.
class InterlockTest : public DeskTest {
protected:
    void Step(double power) {
        LastState[1] = power;
        PrevPower = power;
        desk->AfterStep();
    }
};

TEST_F(InterlockTest, WithdrawalNeedsPowerOrTheSourceFullyIn) {
    struct Case {
        double power;
        int sourcePos;
        bool permit;
    } const cases[] = {{0.0005, 100, false}, {0.0005, 0, true}, {0.001, 50, false}, {0.0011, 100, true}};
    for (const Case& c : cases) {
        desk->SourcePos = c.sourcePos;
        Step(c.power);
        EXPECT_EQ(desk->BV1->RodEnabled(), c.permit) << c.power << " W, source at " << c.sourcePos;
        EXPECT_EQ(desk->BV2->RodEnabled(), c.permit);
        EXPECT_FALSE(desk->ManRod->RodEnabled()) << "the safety rods are in";
        EXPECT_FALSE(desk->BitBtn2->isEnabled());
    }
}

TEST_F(DeskTest, SafetyRodsOneAtATimeThenTheControlRods) {
    SourceIn();
    desk->BV1->SpinButton1UpClick();
    Ticks(2);
    EXPECT_EQ(desk->BV1->Status(), 1);
    EXPECT_FALSE(desk->BV2->RodEnabled()) << "BV2 waits while BV1 moves up";
    clock->WaitWhile([&] { return desk->BV1->Status() != 2; }, 120'000);
    Ticks(1);
    EXPECT_TRUE(desk->BV2->RodEnabled());
    EXPECT_FALSE(desk->ManRod->RodEnabled()) << "control rods need both safety rods out";
    DriveOut(desk->BV2);
    EXPECT_TRUE(desk->ManRod->RodEnabled());
    EXPECT_TRUE(desk->AutoRod->RodEnabled());
    EXPECT_TRUE(desk->BitBtn2->isEnabled());

    // A held arrow keeps stepping the control rod while the desk ticks.
    desk->show();
    QToolButton* up = desk->ManRod->SpinButt->UpButton();
    QTest::mousePress(up, Qt::LeftButton);
    Ticks(20);
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_GE(desk->ManRod->Position(), 15);
    const int held = desk->ManRod->Position();
    Ticks(3);
    EXPECT_LE(desk->ManRod->Position(), held + 1) << "released: it stops";
    desk->ManRod->SpinButton1DownClick();
    clock->WaitWhile([&] { return desk->ManRod->Position() > 0; }, 120'000);

    // The source out and the power still low: no permit, but a safety rod
    // that is fully out can always be driven in.
    desk->BitBtn7Click(true);
    Ticks(1);
    ASSERT_LE(LastState[1], 0.001);
    EXPECT_TRUE(desk->BV1->RodEnabled());
    EXPECT_TRUE(desk->BV2->RodEnabled());
    EXPECT_FALSE(desk->ManRod->RodEnabled());
    EXPECT_FALSE(desk->BitBtn2->isEnabled());
}

TEST_F(InterlockTest, CoolantTripsOncePerExcursionAboveEighty) {
    const std::pair<double, bool> steps[] = {{79.9, false}, {80.1, true}, {85.0, false}, {85.0, false},
                                             {80.0, false}, {80.1, true}, {90.0, false}};
    for (const auto& [coolant, trips] : steps) {
        const qsizetype before = NewLines().count(Text(106));
        LastState[10] = coolant;
        Step(0.0);
        EXPECT_EQ(NewLines().count(Text(106)) - before, trips ? 1 : 0) << coolant;
    }
    EXPECT_TRUE(desk->Tripped());
}

TEST_F(InterlockTest, ResetWithTheCoolantStillHotTripsAgain) {
    LastState[10] = 85.0;
    Step(0.0);
    ASSERT_TRUE(desk->Tripped());
    desk->BitBtn8Click();
    EXPECT_FALSE(desk->Tripped());
    Step(0.0);
    EXPECT_TRUE(desk->Tripped()) << "a reset must not leave the desk running hot with no trip";
    EXPECT_EQ(NewLines(), QStringList({Text(106), Text(117), Text(106)}));
}

TEST_F(InterlockTest, OverloadTripsInManualRangeAboveElevenEveryTick) {
    ASSERT_FALSE(desk->Muszer2->Auto());
    Step(11.0);
    EXPECT_FALSE(desk->Tripped());
    Step(11.5);
    Step(11.5);
    EXPECT_EQ(NewLines(), QStringList({Text(107), Text(107)}));
    desk->BitBtn4Click(); // one decade up: 1.15
    Step(11.5);
    desk->BitBtn5Click(); // automatic range: no overload trip
    Step(500.0);
    EXPECT_EQ(NewLines().count(Text(107)), 2);
}

TEST_F(DeskTest, ScramWithAutomaticControlOnSwitchesItOffFirst) {
    desk->BitBtn2Click();
    ASSERT_TRUE(desk->AutoRod->Auto());
    ASSERT_FALSE(desk->BitBtn2->isEnabled()) << "the AUTO button is disabled: its click would do nothing";
    SourceIn();
    desk->BitBtn1Click();
    EXPECT_FALSE(desk->AutoRod->Auto());
    EXPECT_FALSE(desk->UpDown1->isEnabled());
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_EQ(NewLines(), QStringList({Text(119), Text(108), Text(109), Text(120), Text(104)}));
}

TEST_F(DeskTest, ScramWithTheSourceInLogsItsReasonOnceTheSourceIsOut) {
    SourceIn();
    desk->BV1->SpinButton1UpClick();
    Ticks(50);
    const qsizetype before = NewLines().size();
    const std::int64_t start = clock->Now();
    desk->BitBtn1Click();
    EXPECT_GE(clock->Now() - start, 100 * 30) << "the source takes 100 steps of 30 ms";
    EXPECT_EQ(desk->BV1->Position(), 0);
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Lime);
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Black);
    const QString bv1 = Text(124) + "1 ";
    // From 50 steps up the rod is in at its first drop step.
    EXPECT_EQ(NewLines().mid(before), QStringList({bv1 + Text(137), Text(104)}));
    EXPECT_EQ(neues, 0);
}

TEST_F(DeskTest, ResetPressedJustAfterAScramWaitsForTheRods) {
    SourceIn();
    DriveOut(desk->BV1);
    desk->BitBtn7Click(true);
    Ticks(1);
    desk->BitBtn1Click(); // the source is out: returns at once
    Ticks(1);
    ASSERT_GT(desk->BV1->Position(), 0);
    const std::int64_t start = clock->Now();
    desk->BitBtn8Click();
    EXPECT_GE(clock->Now() - start, 100);
    EXPECT_LE(clock->Now() - start, 300);
    EXPECT_EQ(desk->BV1->Edit1->text(), "0");
    EXPECT_FALSE(desk->Tripped());
    // The reset reads the rods' position read-outs; the desk tick that logs
    // the last rod's arrival comes after it.
    Ticks(1);
    EXPECT_EQ(NewLines().mid(NewLines().size() - 4),
              QStringList({Text(104), Text(124) + "1 " + Text(123), Text(117), Text(124) + "1 " + Text(137)}));
    EXPECT_TRUE(desk->BitBtn1->isEnabled());
    EXPECT_FALSE(desk->BitBtn8->isEnabled());
}

TEST_F(DeskTest, NestedPeriodTripsEachLogTheirOwnReason) {
    Start("power0=1\n");
    desk->BitBtn5Click(); // automatic range: no overload at 1 W
    SourceIn();
    // A period of 2 s shown, and a power that falls: the shown period grows
    // by 1.1 a tick and trips on every tick below 10 s, nested in the first
    // SCRAM's wait for the source.
    desk->PrevPeriod = 2.0;
    const qsizetype before = NewLines().size();
    Ticks(1);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    const QStringList lines = NewLines().mid(before);
    EXPECT_GE(lines.count(Text(105)), 15);
    EXPECT_EQ(lines.count(Text(104)), 0) << "no trip is logged as a SCRAM by hand";
}

TEST_F(DeskTest, FiftyNestedOverloadTripsUnwindWithNoWaitLeft) {
    Start("power0=100\n");
    desk->BitBtn5Click(); // automatic range while the source goes in
    SourceIn();
    desk->BitBtn5Click(); // manual, at the decade of the power
    // A slower source drive keeps the first SCRAM waiting for 6 s, and an
    // overload that holds all that time nests one more trip every tick.
    desk->Timer2->SetInterval(60);
    const qsizetype before = NewLines().size();
    for (int i = 0; i < 3; ++i) desk->BitBtn3Click();
    Ticks(1);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    const QStringList lines = NewLines().mid(before);
    EXPECT_GE(lines.count(Text(107)), 50);
    EXPECT_EQ(lines.count(Text(104)), 0);
    EXPECT_EQ(desk->SourcePos, 100);
}

TEST_F(DeskTest, SetPointFollowsItsSpinBox) {
    LastState[1] = 120.0;
    desk->BitBtn2Click();
    EXPECT_DOUBLE_EQ(SetPoint, 120.0);
    EXPECT_EQ(desk->Edit3->text(), "120.0");
    EXPECT_TRUE(desk->UpDown1->isEnabled());
    const std::pair<int, const char*> cases[] = {{60, "121.2"}, {0, "114.0"}, {100, "126.0"}, {50, "120.0"}};
    for (const auto& [position, shown] : cases) {
        desk->UpDown1->SetPosition(position);
        EXPECT_EQ(desk->Edit3->text(), shown) << position;
    }
    EXPECT_EQ(desk->BitBtn2->text(), Text(118));
    EXPECT_EQ(desk->AutoRod->Caption(), Text(115));
    desk->BitBtn2Click();
    EXPECT_EQ(desk->BitBtn2->text(), Text(115).toUpper());
    EXPECT_EQ(desk->AutoRod->Caption(), Text(118));
    EXPECT_FALSE(desk->UpDown1->isEnabled());
}

TEST_F(DeskTest, AutomaticControlCannotBeSwitchedOnWhileTripped) {
    desk->BitBtn1Click();
    desk->BitBtn2Click();
    EXPECT_FALSE(desk->AutoRod->Auto());
    EXPECT_EQ(NewLines(), QStringList({Text(104)}));
}

TEST_F(DeskTest, RangeLinesNameTheExponent) {
    desk->BitBtn5Click(); // automatic
    desk->Muszer2->SetValue(0.005);
    ASSERT_EQ(desk->Muszer2->XExp(), -3);
    desk->BitBtn5Click(); // manual, from the decade the automatic range chose
    EXPECT_TRUE(desk->BitBtn3->isVisibleTo(desk.get()));
    desk->BitBtn3Click();
    desk->BitBtn4Click();
    EXPECT_EQ(NewLines(), QStringList({Text(112), Text(114), Text(116) + " E-3", Text(116) + " E-4", Text(116) + " E-3"}));
    EXPECT_EQ(desk->Edit1->text(), Text(114));
    EXPECT_EQ(desk->BitBtn5->text(), Text(115));
}

TEST_F(DeskTest, PumpSwitchesItsLampAndLabelAndCaptionNextTick) {
    desk->Button1Click();
    EXPECT_TRUE(PumpOn);
    EXPECT_EQ(desk->Shape4->Brush(), DeskColour::Lime);
    EXPECT_EQ(desk->Label19->text(), Text(127));
    Ticks(1);
    EXPECT_EQ(desk->Button1->text(), Text(40));
    desk->Button1Click();
    Ticks(1);
    EXPECT_EQ(desk->Button1->text(), Text(41));
    EXPECT_EQ(desk->Shape4->Brush(), DeskColour::Red);
    EXPECT_EQ(NewLines(), QStringList({Text(128), Text(130)}));
}

TEST_F(DeskTest, SourceInAndOutWriteTheirLinesAndLamps) {
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 0);
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Lime);
    desk->BitBtn6Click(); // already in: nothing
    desk->BitBtn7Click(true);
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(109), Text(110), Text(111)}));
    EXPECT_EQ(SecondsOf(desk->MessageLines()[2]) - SecondsOf(desk->MessageLines()[1]), 3);
}

TEST_F(DeskTest, SecondClickOfTheSameSourceButtonWaitsForTheSameEnd) {
    Later again(*clock, 600, [&] { desk->BitBtn6Click(); });
    desk->BitBtn6Click();
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(108), Text(109), Text(109)}));
    EXPECT_EQ(neues, 0);
}

// A command whose wait can no longer end stops waiting, writes no closing
// line and leaves the lamps and neues to the command that superseded it.
TEST_F(DeskTest, SourceInSupersededBySourceOut) {
    Later out(*clock, 500, [&] { desk->BitBtn7Click(true); });
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(110), Text(111)}));
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Black);
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Lime);
    EXPECT_EQ(neues, 0);
}

TEST_F(DeskTest, SourceOutSupersededBySourceIn) {
    SourceIn();
    Later in(*clock, 500, [&] { desk->BitBtn6Click(); });
    desk->BitBtn7Click(true);
    EXPECT_EQ(desk->SourcePos, 0);
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(109), Text(110), Text(108), Text(109)}));
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Lime);
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Black);
}

TEST_F(DeskTest, SourceInSupersededByAScram) {
    Later scram(*clock, 500, [&] { desk->BitBtn1Click(); });
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(104)}));
    EXPECT_EQ(neues, 0);
}

TEST_F(DeskTest, ScramBeforeTheSourcesFirstStepTurnsItBack) {
    Later scram(*clock, 10, [&] { desk->BitBtn1Click(); });
    desk->BitBtn6Click();
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_FALSE(desk->Timer2->Enabled());
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Lime);
    EXPECT_EQ(neues, 0);
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(104)}));
    Ticks(10);
    EXPECT_EQ(desk->SourcePos, 100) << "the tripped desk never takes its source in";
}

TEST_F(DeskTest, ScramWaitSupersededByAResetAndANewSourceIn) {
    SourceIn();
    Later reset(*clock, 500, [&] { desk->BitBtn8Click(); });
    Later in(*clock, 800, [&] { desk->BitBtn6Click(); });
    desk->BitBtn1Click();
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(desk->SourcePos, 0);
    EXPECT_EQ(NewLines(), QStringList({Text(108), Text(109), Text(117), Text(108), Text(109), Text(104)}));
}

TEST_F(DeskTest, ClosingWhileACommandWaitsEndsEveryWaitAtOnce) {
    SourceIn();
    Later scram(*clock, 300, [&] { desk->BitBtn1Click(); });
    Later quit(*clock, 600, [&] { clock->SetQuitting(true); });
    const std::int64_t start = clock->Now();
    desk->BitBtn7Click(true);
    EXPECT_LE(clock->Now() - start, 700);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_EQ(NewLines().mid(2), QStringList({Text(110), Text(104)}));
}
