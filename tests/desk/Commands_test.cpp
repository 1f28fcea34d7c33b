// The operator's commands (source, pump, ranges, automatic control and its
// set-point), and commands whose wait another command or a SCRAM supersedes,
// in virtual time, with the message list checked line by line.

#include "DeskFixture.h"

#include "controls/ControlParts.h"
#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "desk/SetPointText.h"
#include "results/ResultsTexts.h"

#include "platform/TextToNumber.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Runs f once, after ms of virtual time, from the clock: as an operator's
// click that falls inside whatever wait is running then.
class Later {
public:
    // Takes a timer from the virtual clock and arms it for ms. The lambda captures this, so the
    // Later must stay in scope until the command it interrupts has returned. The timer is stopped
    // before f runs, so a wait started inside f that moves the clock on cannot fire it a second
    // time.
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
    // Owned by the Later and destroyed with it, which also ends a timer that has not yet fired.
    std::unique_ptr<TTimer> FTimer;
};

// The seconds of a message line's time stamp, counted from 10:00:00.
int SecondsOf(const QString& line) {
    // Reads the minutes from characters 3–4 and the seconds from 6–7 and ignores the hour. For
    // example, "10:01:05 ..." gives 65, so differences only hold within one hour.
    return line.mid(3, 2).toInt() * 60 + line.mid(6, 2).toInt();
}

} // namespace

// Switching automatic control on takes the present power, LastState[1], as the set-point. The spin
// box then moves it by 0.1 % a step around position 50.
TEST_F(DeskTest, SetPointFollowsItsSpinBox) {
    LastState[1] = 120.0;
    desk->BitBtn2Click();
    EXPECT_DOUBLE_EQ(SetPoint, 120.0);
    EXPECT_EQ(desk->Edit3->text(), "120 W");
    EXPECT_TRUE(desk->UpDown1->isEnabled());
    // Position p gives 120 × (1 + (p − 50) / 1000): 60 gives 121.2, 0 gives 114 (−5 %), 100 gives
    // 126 (+5 %), 51 gives 120.12. Returning to 50 must show exactly 120 W again.
    const std::pair<int, const char*> cases[] = {
        {60, "121.2 W"}, {0, "114 W"}, {100, "126 W"}, {51, "120.12 W"}, {50, "120 W"}};
    for (const auto& [position, shown] : cases) {
        desk->UpDown1->SetPosition(position);
        EXPECT_EQ(desk->Edit3->text(), shown) << position;
    }
    // While control is on, the button reads MAN and the rod's caption reads AUTO. After switching
    // off, the button shows AUTO in capitals, the rod shows MAN, and the spin box is locked.
    EXPECT_EQ(desk->BitBtn2->text(), Text(TextMan));
    EXPECT_EQ(desk->AutoRod->Caption(), Text(TextAuto));
    desk->BitBtn2Click();
    EXPECT_EQ(desk->BitBtn2->text(), Text(TextAuto).toUpper());
    EXPECT_EQ(desk->AutoRod->Caption(), Text(TextMan));
    EXPECT_FALSE(desk->UpDown1->isEnabled());
}

// At 0.07 W the read-out moves to milliwatts, and one 0.1 % step is 0.07 mW. The two decimals
// therefore show it: 70.07 and 69.93.
TEST_F(DeskTest, SetPointReadOutShowsEveryStepAtAStudentsLowPower) {
    LastState[1] = 0.07;
    desk->BitBtn2Click();
    EXPECT_EQ(desk->Edit3->text(), "70 mW");
    desk->UpDown1->SetPosition(51);
    EXPECT_EQ(desk->Edit3->text(), "70.07 mW");
    desk->UpDown1->SetPosition(49);
    EXPECT_EQ(desk->Edit3->text(), "69.93 mW");
}

// Values are rounded to five significant digits with trailing zeros dropped, under the largest
// prefix that keeps them at least 1. 999.996 rounds to 1000 and so becomes "1 kW". 4.2e-13 stays
// below one as "0.42 pW". Reading each text back must land within 1e-4 of the value; the extra
// 1e-15 lets the zero case pass.
TEST(SetPointText, WritesFiveDigitsWithAPrefixAndReadsBack) {
    const std::pair<double, const char*> cases[] = {
        {120.12, "120.12 W"},    {0.07007, "70.07 mW"}, {1.0049e-6, "1.0049 \u00B5W"},
        {1.0001e5, "100.01 kW"}, {999.996, "1 kW"},     {999.96, "999.96 W"},
        {1.05e6, "1.05 MW"},     {0.0, "0 W"},          {4.2e-13, "0.42 pW"}};
    for (const auto& [watts, text] : cases) {
        EXPECT_EQ(SetPointText(watts), text) << watts;
        const std::optional<double> back = SetPointWatts(text);
        ASSERT_TRUE(back) << text;
        EXPECT_NEAR(*back, watts, std::abs(watts) * 1e-4 + 1e-15) << text;
    }
    // A number without a unit, a unit other than W, a unit alone, text after the unit and an empty
    // string are all refused.
    for (const char* other : {"120", "120 V", "W", "1.0 kW extra", ""})
        EXPECT_FALSE(SetPointWatts(other)) << other;
}

// From microwatts to megawatts, each of the 101 positions must show a text that differs from the
// one before it, fits the read-out's width and reads back within 1e-4 of the set-point the desk
// actually uses.
TEST_F(DeskTest, SetPointReadOutShowsEveryStepFromMicrowattsToMegawattsInItsWidth) {
    const QFontMetrics metrics(desk->Edit3->font());
    const int room = desk->Edit3->contentsRect().width() - 4;
    for (const double power : {1e-6, 3.3e-6, 0.0071, 0.07, 0.9996, 9.96, 99.9, 996.0, 4.2e4, 9.96e5, 1e6}) {
        LastState[1] = power;
        desk->BitBtn2Click();
        QString previous;
        for (int position = 0; position <= 100; ++position) {
            desk->UpDown1->SetPosition(position);
            const QString shown = desk->Edit3->text();
            EXPECT_NE(shown, previous) << power << " W, position " << position;
            EXPECT_LE(metrics.horizontalAdvance(shown), room) << shown.toStdString();
            const std::optional<double> value = SetPointWatts(shown.toStdString());
            ASSERT_TRUE(value) << shown.toStdString();
            EXPECT_NEAR(*value, SetPoint, SetPoint * 1e-4);
            previous = shown;
        }
        // Switching control off again lets the next power's first click take a fresh set-point.
        desk->BitBtn2Click();
    }
}

// 999.99 under each prefix, and 1 MW, are the widest texts SetPointText writes. Start rebuilds the
// desk in each language, so the font and width are checked for both.
TEST_F(DeskTest, TheSetPointsLongestValuesFitTheReadOutInBothLanguages) {
    for (const char* language : {"English", "Magyar"}) {
        Start("", language);
        const QFontMetrics metrics(desk->Edit3->font());
        const int room = desk->Edit3->contentsRect().width() - 4;
        for (const double watts : {999.99e-6, 999.99e-3, 999.99, 999.99e3, 1e6})
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(SetPointText(watts))), room)
                << language << " " << SetPointText(watts);
    }
}

// Ctrl+Z in the message list must not remove a line that the desk wrote.
TEST_F(DeskTest, UndoInTheMessageListNeverTakesBackADeskLine) {
    desk->show();
    desk->AddMessage(QStringLiteral("a desk line"));
    const QStringList lines = desk->MessageLines();
    desk->Memo1->setFocus();
    QTest::keyClick(desk->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(desk->MessageLines(), lines);
    // Typing changes no line (the student's words go into the note field),
    // and leaves nothing to undo.
    desk->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(desk->Memo1, QStringLiteral(" noted"));
    QTest::keyClick(desk->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(desk->MessageLines(), lines);
    EXPECT_EQ(desk->Memo1->toPlainText(), lines.join(QLatin1Char('\n')));
    EXPECT_FALSE(desk->Memo1->document()->isUndoAvailable());
}

// With the rods out, control survives two ticks. Driving BV1 in then switches it off, disables the
// AUTO button and writes exactly one line saying so.
TEST_F(DeskTest, AutomaticControlGoesOffWhenTheInterlocksTakeItsRod) {
    SafetyRodsOut();
    desk->BitBtn2Click();
    ASSERT_TRUE(desk->AutoRod->Auto());
    Ticks(2);
    ASSERT_TRUE(desk->AutoRod->Auto()) << "the rods out and the source in: control stays on";
    desk->BV1->SpinButton1DownClick();
    Ticks(2);
    EXPECT_FALSE(desk->AutoRod->Auto());
    EXPECT_FALSE(desk->BitBtn2->isEnabled());
    EXPECT_EQ(desk->BitBtn2->text(), Text(TextAuto).toUpper());
    EXPECT_EQ(desk->AutoRod->Caption(), Text(TextMan));
    EXPECT_FALSE(desk->UpDown1->isEnabled());
    EXPECT_EQ(NewLines().count(Text(TextAutoControlOff)), 1);
    // The rod driven out again gives the AUTO button back, with control off.
    DriveOut(desk->BV1);
    EXPECT_TRUE(desk->BitBtn2->isEnabled());
    EXPECT_FALSE(desk->AutoRod->Auto());
}

// The power is below 1 mW when the source is taken out. Within one tick, control goes off with a
// single line.
TEST_F(DeskTest, AutomaticControlGoesOffWhenTheSourceGoesOutBelowAMilliwatt) {
    SafetyRodsOut();
    ASSERT_LT(LastState[1], 0.001);
    desk->BitBtn2Click();
    desk->BitBtn7Click(true);
    Ticks(1);
    EXPECT_FALSE(desk->AutoRod->Auto());
    EXPECT_EQ(NewLines().count(Text(TextAutoControlOff)), 1);
}

// The click on AUTO after a SCRAM writes nothing. The only new line is the SCRAM's own.
TEST_F(DeskTest, AutomaticControlCannotBeSwitchedOnWhileTripped) {
    desk->BitBtn1Click();
    desk->BitBtn2Click();
    EXPECT_FALSE(desk->AutoRod->Auto());
    EXPECT_EQ(NewLines(), QStringList({Text(TextScramByHand)}));
}

// The automatic range picks decade −3 for 0.005. Going back to manual keeps that decade and names
// it in an "E-3" line. The two step buttons then move it to −4 and back to −3, each move with its
// own line.
TEST_F(DeskTest, RangeLinesNameTheExponent) {
    desk->BitBtn5Click(); // automatic
    desk->Muszer2->SetValue(0.005);
    ASSERT_EQ(desk->Muszer2->XExp(), -3);
    desk->BitBtn5Click(); // manual, from the decade the automatic range chose
    EXPECT_TRUE(desk->BitBtn3->isVisibleTo(desk.get()));
    desk->BitBtn3Click();
    desk->BitBtn4Click();
    EXPECT_EQ(NewLines(),
              QStringList({Text(TextRangeAutomatic), Text(TextRangeManual), Text(TextRangeChanged) + " E-3",
                           Text(TextRangeChanged) + " E-4", Text(TextRangeChanged) + " E-3"}));
    EXPECT_EQ(desk->Edit1->text(), Text(TextRangeManual));
    EXPECT_EQ(desk->BitBtn5->text(), Text(TextAuto));
}

// The lamp and label change at the click. The button's caption changes only after the next tick.
TEST_F(DeskTest, PumpSwitchesItsLampAndLabelAndCaptionNextTick) {
    desk->Button1Click();
    EXPECT_TRUE(PumpOn);
    EXPECT_EQ(desk->Shape4->Brush(), DeskColour::Lime);
    EXPECT_EQ(desk->Label19->text(), Text(TextPumpRunning));
    Ticks(1);
    EXPECT_EQ(desk->Button1->text(), Text(TextPumpStop));
    desk->Button1Click();
    Ticks(1);
    EXPECT_EQ(desk->Button1->text(), Text(TextPumpStart));
    EXPECT_EQ(desk->Shape4->Brush(), DeskColour::Red);
    EXPECT_EQ(NewLines(), QStringList({Text(TextPumpOn), Text(TextPumpOff)}));
}

TEST_F(DeskTest, SourceInAndOutWriteTheirLinesAndLamps) {
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 0);
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Lime);
    // The second click finds the source already in and writes no line.
    desk->BitBtn6Click(); // already in: nothing
    desk->BitBtn7Click(true);
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_EQ(NewLines(), QStringList({Text(TextSourceMovingIn), Text(TextSourceIsIn),
                                       Text(TextSourceMovingOut), Text(TextSourceIsOut)}));
    EXPECT_EQ(SecondsOf(desk->MessageLines()[2]) - SecondsOf(desk->MessageLines()[1]), 3);
}

// The second click lands 600 ms into the first one's travel. Both clicks write their moving and
// arrival lines, and neues ends at 0.
TEST_F(DeskTest, SecondClickOfTheSameSourceButtonWaitsForTheSameEnd) {
    Later again(*clock, 600, [&] { desk->BitBtn6Click(); });
    desk->BitBtn6Click();
    EXPECT_EQ(NewLines(), QStringList({Text(TextSourceMovingIn), Text(TextSourceMovingIn),
                                       Text(TextSourceIsIn), Text(TextSourceIsIn)}));
    EXPECT_EQ(neues, 0);
}

// A command whose wait can no longer end stops waiting, writes no closing
// line and leaves the lamps and neues to the command that superseded it.
TEST_F(DeskTest, SourceInSupersededBySourceOut) {
    // The out click lands 500 ms into the in travel. When BitBtn6Click returns, no wait is left
    // running, the source is back at 100, and no "is in" line was written.
    Later out(*clock, 500, [&] { desk->BitBtn7Click(true); });
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_EQ(NewLines(),
              QStringList({Text(TextSourceMovingIn), Text(TextSourceMovingOut), Text(TextSourceIsOut)}));
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Black);
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Lime);
    EXPECT_EQ(neues, 0);
}

TEST_F(DeskTest, SourceOutSupersededBySourceIn) {
    SourceIn();
    // The first two expected lines come from SourceIn. The in click lands 500 ms into the out
    // travel and brings the source back to 0.
    Later in(*clock, 500, [&] { desk->BitBtn6Click(); });
    desk->BitBtn7Click(true);
    EXPECT_EQ(desk->SourcePos, 0);
    EXPECT_EQ(NewLines(),
              QStringList({Text(TextSourceMovingIn), Text(TextSourceIsIn), Text(TextSourceMovingOut),
                           Text(TextSourceMovingIn), Text(TextSourceIsIn)}));
    EXPECT_EQ(desk->Shape1->Brush(), DeskColour::Lime);
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Black);
}

TEST_F(DeskTest, SourceInSupersededByAScram) {
    // A SCRAM 500 ms into the travel leaves the source out and writes only its own line after the
    // moving line.
    Later scram(*clock, 500, [&] { desk->BitBtn1Click(); });
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(NewLines(), QStringList({Text(TextSourceMovingIn), Text(TextScramByHand)}));
    EXPECT_EQ(neues, 0);
}

TEST_F(DeskTest, ScramBeforeTheSourcesFirstStepTurnsItBack) {
    // At 10 ms the SCRAM comes before the source has made a step. Timer2 is off, and ten more
    // ticks must not take the source in on a tripped desk.
    Later scram(*clock, 10, [&] { desk->BitBtn1Click(); });
    desk->BitBtn6Click();
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(desk->SourcePos, 100);
    EXPECT_FALSE(desk->Timer2->Enabled());
    EXPECT_EQ(desk->Shape2->Brush(), DeskColour::Lime);
    EXPECT_EQ(neues, 0);
    EXPECT_EQ(NewLines(), QStringList({Text(TextSourceMovingIn), Text(TextScramByHand)}));
    Ticks(10);
    EXPECT_EQ(desk->SourcePos, 100) << "the tripped desk never takes its source in";
}

TEST_F(DeskTest, ScramWaitSupersededByAResetAndANewSourceIn) {
    SourceIn();
    // The reset at 500 ms and the new in click at 800 ms both fall inside the SCRAM's wait.
    // BitBtn1Click returns only after all of these have ended.
    Later reset(*clock, 500, [&] { desk->BitBtn8Click(); });
    Later in(*clock, 800, [&] { desk->BitBtn6Click(); });
    desk->BitBtn1Click();
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(desk->SourcePos, 0);
    // The reason at the trip's time, before the reset that came in its wait.
    EXPECT_EQ(NewLines(),
              QStringList({Text(TextSourceMovingIn), Text(TextSourceIsIn), Text(TextScramByHand),
                           Text(TextScramReset), Text(TextSourceMovingIn), Text(TextSourceIsIn)}));
}

TEST_F(DeskTest, ClosingWhileACommandWaitsEndsEveryWaitAtOnce) {
    SourceIn();
    Later scram(*clock, 300, [&] { desk->BitBtn1Click(); });
    // Quitting at 600 ms must end the out travel and the SCRAM's wait together, with the clock
    // moved on no more than 700 ms in all. mid(2) skips the two lines written by SourceIn.
    Later quit(*clock, 600, [&] { clock->SetQuitting(true); });
    const std::int64_t start = clock->Now();
    desk->BitBtn7Click(true);
    EXPECT_LE(clock->Now() - start, 700);
    EXPECT_EQ(desk->WaitsRunning(), 0);
    EXPECT_EQ(NewLines().mid(2), QStringList({Text(TextSourceMovingOut), Text(TextScramByHand)}));
}
