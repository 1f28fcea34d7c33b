// Interlocks, trips, SCRAM and reset, in virtual time, with the message list
// checked line by line.

#include "DeskFixture.h"

#include "controls/ControlParts.h"
#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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
        const qsizetype before = NewLines().count(Text(TextScramCoolant));
        LastState[10] = coolant;
        Step(0.0);
        EXPECT_EQ(NewLines().count(Text(TextScramCoolant)) - before, trips ? 1 : 0) << coolant;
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
    EXPECT_EQ(NewLines(),
              QStringList({Text(TextScramCoolant), Text(TextScramReset), Text(TextScramCoolant)}));
}

TEST_F(InterlockTest, OverloadTripsInManualRangeAboveElevenEveryTick) {
    ASSERT_FALSE(desk->Muszer2->Auto());
    Step(11.0);
    EXPECT_FALSE(desk->Tripped());
    Step(11.5);
    Step(11.5);
    EXPECT_EQ(NewLines(), QStringList({Text(TextScramOverload), Text(TextScramOverload)}));
    desk->BitBtn4Click(); // one decade up: 1.15
    Step(11.5);
    desk->BitBtn5Click(); // automatic range: no overload trip
    Step(500.0);
    EXPECT_EQ(NewLines().count(Text(TextScramOverload)), 2);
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
    EXPECT_EQ(NewLines(),
              QStringList({Text(TextAutoControlOn), Text(TextSourceMovingIn), Text(TextSourceIsIn),
                           Text(TextAutoControlOff), Text(TextScramByHand)}));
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
    const QString bv1 = Text(TextSafetyRod) + "1 ";
    // From 50 steps up the rod is in at its first drop step.
    EXPECT_EQ(NewLines().mid(before), QStringList({bv1 + Text(TextRodIn), Text(TextScramByHand)}));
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
              QStringList({Text(TextScramByHand), Text(TextSafetyRod) + "1 " + Text(TextRodMovingDown),
                           Text(TextScramReset), Text(TextSafetyRod) + "1 " + Text(TextRodIn)}));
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
    EXPECT_GE(lines.count(Text(TextScramPeriod)), 15);
    EXPECT_EQ(lines.count(Text(TextScramByHand)), 0) << "no trip is logged as a SCRAM by hand";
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
    EXPECT_GE(lines.count(Text(TextScramOverload)), 50);
    EXPECT_EQ(lines.count(Text(TextScramByHand)), 0);
    EXPECT_EQ(desk->SourcePos, 100);
}
