// Interlocks, trips, SCRAM and reset, in virtual time, with the message list
// checked line by line.

#include "DeskFixture.h"

#include "controls/ControlParts.h"
#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

// The seconds of a message line's time stamp, counted from 10:00:00.
int SecondsOf(const QString& line) {
    return line.mid(3, 2).toInt() * 60 + line.mid(6, 2).toInt();
}

// Pixels of a button's rendering near its live caption colour.
int CaptionPixels(QPushButton* button, const QColor& caption) {
    const QImage image = button->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - caption.red()) + std::abs(c.green() - caption.green()) +
                    std::abs(c.blue() - caption.blue()) <
                60)
                ++n;
        }
    return n;
}

} // namespace

TEST_F(DeskTest, ScramAndResetLookDisabledWhenTheyAre) {
    desk->show();
    const auto looks = [&](bool tripped) {
        const std::tuple<QPushButton*, QColor, bool> buttons[] = {{desk->BitBtn1, DeskColour::Red, !tripped},
                                                                  {desk->BitBtn8, DeskColour::Teal, tripped}};
        for (const auto& [button, caption, live] : buttons) {
            EXPECT_EQ(button->isEnabled(), live) << button->text().toStdString();
            EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), caption);
            EXPECT_EQ(button->palette().color(QPalette::Inactive, QPalette::ButtonText), caption);
            EXPECT_NE(button->palette().color(QPalette::Disabled, QPalette::ButtonText), caption);
            if (live)
                EXPECT_GT(CaptionPixels(button, caption), 0) << button->text().toStdString() << " reads live";
            else
                EXPECT_EQ(CaptionPixels(button, caption), 0)
                    << button->text().toStdString() << " reads disabled";
        }
    };
    looks(false);
    desk->BitBtn1Click();
    Ticks(1);
    looks(true);
}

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
    // The arrow is the upper half of the rod's spin button, within its rod.
    ASSERT_FALSE(up->isWindow());
    EXPECT_EQ(up->size(), QSize(desk->ManRod->SpinButt->width(), (desk->ManRod->SpinButt->height() + 1) / 2));
    EXPECT_TRUE(QRect(QPoint(0, 0), desk->ManRod->size())
                    .contains(QRect(up->mapTo(desk->ManRod, QPoint(0, 0)), up->size())));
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
    // Each excursion after a reset trips once; while tripped nothing trips.
    const std::tuple<double, bool, bool> steps[] = {
        {79.9, false, false}, {80.1, true, false},  {85.0, false, false}, {80.0, false, true},
        {80.1, true, false},  {90.0, false, false}, {80.0, false, false}, {80.1, false, false}};
    for (const auto& [coolant, trips, resetAfter] : steps) {
        const qsizetype before = NewLines().count(Text(TextScramCoolant));
        LastState[10] = coolant;
        Step(0.0);
        EXPECT_EQ(NewLines().count(Text(TextScramCoolant)) - before, trips ? 1 : 0) << coolant;
        if (resetAfter) desk->BitBtn8Click();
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

TEST_F(InterlockTest, OverloadTripsInManualRangeAboveEleven) {
    ASSERT_FALSE(desk->Muszer2->Auto());
    Step(11.0);
    EXPECT_FALSE(desk->Tripped());
    Step(11.5);
    EXPECT_EQ(NewLines(), QStringList({Text(TextScramOverload)}));
    desk->BitBtn8Click();
    desk->BitBtn4Click(); // one decade up: 1.15
    Step(11.5);
    EXPECT_FALSE(desk->Tripped());
    desk->BitBtn5Click(); // automatic range: no overload trip
    Step(500.0);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(NewLines().count(Text(TextScramOverload)), 1);
}

TEST_F(DeskTest, AnOverloadThatLastsTripsOnceAndOnceMoreAfterAReset) {
    Start("power0=100000\n");
    for (int i = 0; i < 5; ++i) desk->BitBtn3Click(); // down to exponent 0: far over the range
    const qsizetype before = NewLines().size();
    Ticks(600);
    ASSERT_GT(desk->Muszer2->Mant(), 11.0) << "the overload still holds";
    EXPECT_EQ(NewLines().mid(before).count(Text(TextScramOverload)), 1);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    desk->BitBtn8Click();
    Ticks(600);
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(NewLines().mid(before).count(Text(TextScramOverload)), 2);
    EXPECT_EQ(NewLines().mid(before).count(Text(TextScramReset)), 1);
    EXPECT_EQ(NewLines().mid(before).count(Text(TextScramByHand)), 0);
}

TEST_F(DeskTest, APeriodTripDuringTheSourcesWithdrawalIsTheOnlyOne) {
    Start("power0=1\n");
    desk->BitBtn5Click(); // automatic range: no overload at 1 W
    SourceIn();
    // A period of 2 s shown, and a power that falls: the shown period stays
    // below 10 s for many ticks of the SCRAM's wait for the source.
    desk->PrevPeriod = 2.0;
    const qsizetype before = NewLines().size();
    Ticks(1);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_EQ(NewLines().mid(before).count(Text(TextScramPeriod)), 1);
    EXPECT_EQ(desk->SourcePos, 100);
}

TEST_F(DeskTest, ScramWithAutomaticControlOnSwitchesItOffFirst) {
    SafetyRodsOut();
    desk->BitBtn2Click();
    ASSERT_TRUE(desk->AutoRod->Auto());
    const qsizetype before = NewLines().size();
    desk->BitBtn1Click();
    EXPECT_FALSE(desk->AutoRod->Auto());
    EXPECT_FALSE(desk->UpDown1->isEnabled());
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_EQ(NewLines().mid(before, 2), QStringList({Text(TextAutoControlOff), Text(TextScramByHand)}));
    EXPECT_EQ(NewLines().count(Text(TextAutoControlOff)), 1);
}

TEST_F(DeskTest, ScramLogsItsReasonAtTheTripsTimeBeforeTheSourceIsOut) {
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
    // The reason first, at the trip's time; the rod's drop is seen after it.
    EXPECT_EQ(NewLines().mid(before), QStringList({Text(TextScramByHand), bv1 + Text(TextRodIn)}));
    const QString reasonLine = desk->MessageLines().at(baseLines + before);
    EXPECT_EQ(SecondsOf(reasonLine), start / 1000) << reasonLine.toStdString();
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
