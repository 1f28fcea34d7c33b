// The desk tick in virtual time: the rods' status lines, the model's inputs,
// the period and the captions.

#include "DeskFixture.h"

#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "platform/NumberFormat.h"
#include "results/ResultsTexts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>
#include <map>

TEST_F(DeskTest, SafetyRodWritesMovingUpThenFullyOut) {
    SourceIn();
    desk->BV1->SpinButton1UpClick();
    clock->WaitWhile([&] { return desk->BV1->Status() != 2; }, 120'000);
    Ticks(3); // a status that does not change writes nothing more
    EXPECT_EQ(NewLines(), QStringList({Text(TextSourceMovingIn), Text(TextSourceIsIn),
                                       Text(TextSafetyRod) + "1 " + Text(TextRodMovingUp),
                                       Text(TextSafetyRod) + "1 " + Text(TextRodOut)}));
}

TEST_F(DeskTest, RegulatingRodIsSilentUnderAutomaticControlAndLoggedAfter) {
    SafetyRodsOut();
    // A power to regulate to, far above the present one: the rod steps up.
    desk->BitBtn2Click();
    SetPointBase = SetPoint = 1.0;
    const qsizetype before = desk->MessageLines().size();
    Ticks(20);
    EXPECT_GT(desk->AutoRod->Position(), 0);
    EXPECT_EQ(desk->MessageLines().size(), before) << "no status line under automatic control";
    EXPECT_EQ(desk->PrevStatusAuto, desk->AutoRod->Status());

    desk->BitBtn2Click(); // off: its next status change is logged
    EXPECT_EQ(NewLines().last(), Text(TextAutoControlOff));
    ASSERT_EQ(desk->PrevStatusAuto, 1);
    desk->AutoRod->SpinButton1DownClick();
    Ticks(2);
    EXPECT_EQ(NewLines().last(), Text(TextAutomaticRod) + " " + Text(TextRodMovingDown));
}

struct RbesCase {
    const char* name;
    double worths[4]; // BV1, BV2, MAN, AUTO
    double rbes;
};

class RbesFromWorths : public DeskTest, public ::testing::WithParamInterface<RbesCase> {};

TEST_P(RbesFromWorths, IsOneDollarLessTheInsertedWorth) {
    const RbesCase& c = GetParam();
    TCntrlRod* rods[] = {desk->BV1, desk->BV2, desk->ManRod, desk->AutoRod};
    for (int i = 0; i < 4; ++i) rods[i]->SetErtekesseg(c.worths[i]);
    rbes = 0.25;
    desk->PrepareStep();
    EXPECT_DOUBLE_EQ(RhoPrev, 0.25);
    EXPECT_NEAR(rbes, c.rbes, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Rods, RbesFromWorths,
                         ::testing::Values(RbesCase{"AllOut", {0, 0, 0, 0}, 1.0},
                                           RbesCase{"SafetyOutControlIn", {0, 0, 1.9, 0.8}, -1.7},
                                           RbesCase{"AllIn", {2.3, 2.5, 1.9, 0.8}, -6.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeskTest, SourceTermFollowsThePosition) {
    const std::pair<int, double> cases[] = {{0, neuact}, {50, neuact / 2}, {100, 0.0}};
    for (const auto& [position, term] : cases) {
        desk->SourcePos = position;
        desk->PrepareStep();
        EXPECT_DOUBLE_EQ(SourceNow, term) << "position " << position;
    }
    desk->SourcePos = 37;
    SourceNow = 1.5;
    desk->PrepareStep();
    EXPECT_DOUBLE_EQ(SourcePrev, 1.5);
}

TEST_F(DeskTest, InletReadOutTakesValuesInRangeOnce) {
    struct Case {
        const char* text;
        double tin;
        bool logged;
    } const cases[] = {
        {"60", 60.0, true},    {"60", 60.0, false}, // equal to tin: not again
        {"60.1", 60.0, false}, {"19.9", 60.0, false}, {"abc", 60.0, false},
        {"25 C", 60.0, false}, {"  20", 20.0, true},
    };
    for (const Case& c : cases) {
        const qsizetype before = desk->MessageLines().size();
        desk->Edit7->setText(QString::fromLatin1(c.text));
        desk->PrepareStep();
        EXPECT_DOUBLE_EQ(tin, c.tin) << c.text;
        EXPECT_EQ(desk->MessageLines().size() - before, c.logged ? 1 : 0) << c.text;
        // A second apart, so no line merges with the one before.
        for (int i = 0; i < 10; ++i) desk->PrepareStep();
    }
    EXPECT_EQ(NewLines(), QStringList({Text(TextInletSet) + "60", Text(TextInletSet) + "20"}));
}

TEST_F(DeskTest, AHeldInletArrowWritesOneLineOnceTheValueStands) {
    // Five seconds of the arrow held: a step every 100 ms, as it repeats.
    desk->UpDown2->SetPosition(201);
    Ticks(1);
    EXPECT_EQ(NewLines(), QStringList({Text(TextInletSet) + "20.1"})) << "the first change at once";
    for (int i = 0; i < 48; ++i) {
        desk->UpDown2->SetPosition(desk->UpDown2->Position() + 1);
        Ticks(1);
        // The model takes every value as it comes.
        EXPECT_DOUBLE_EQ(tin, desk->UpDown2->Position() / 10.0);
    }
    EXPECT_EQ(NewLines().size(), 1);
    Ticks(9);
    EXPECT_EQ(NewLines().size(), 1) << "not before the value has stood for a second";
    Ticks(1);
    EXPECT_EQ(NewLines(), QStringList({Text(TextInletSet) + "20.1", Text(TextInletSet) + "24.9"}));

    // Changes that return to the last line's value write nothing more; a
    // change long after is logged at once again.
    Ticks(10);
    desk->UpDown2->SetPosition(250);
    Ticks(1);
    desk->UpDown2->SetPosition(251);
    Ticks(1);
    desk->UpDown2->SetPosition(250);
    Ticks(20);
    EXPECT_EQ(NewLines().size(), 3);
    EXPECT_EQ(NewLines().back(), Text(TextInletSet) + "25");
    desk->UpDown2->SetPosition(248);
    Ticks(1);
    EXPECT_EQ(NewLines().back(), Text(TextInletSet) + "24.8");

    // A merged line still waiting is written before the results are saved.
    Ticks(20);
    desk->UpDown2->SetPosition(300);
    Ticks(1);
    desk->UpDown2->SetPosition(310);
    Ticks(1);
    desk->FlushInletLine();
    EXPECT_EQ(NewLines().back(), Text(TextInletSet) + "31");
}

TEST_F(DeskTest, NewInletTemperatureLeavesTheCoolantToTheHeatBalance) {
    Ticks(1);
    LastState[10] = 79.0;
    desk->UpDown2->SetPosition(201);
    EXPECT_EQ(desk->Edit7->text(), "20.1");
    Ticks(1);
    EXPECT_DOUBLE_EQ(tin, 20.1);
    EXPECT_GT(LastState[10], 70.0) << "the coolant keeps its heat";
}

TEST_F(DeskTest, InletSpinBoxStartsFromTheDataFile) {
    Start("tin=25.5\n");
    EXPECT_EQ(desk->UpDown2->Position(), 255);
    EXPECT_EQ(desk->Edit7->text(), "25.5");
    Ticks(2);
    EXPECT_DOUBLE_EQ(tin, 25.5);
    EXPECT_TRUE(NewLines().isEmpty()) << NewLines().join('\n').toStdString();
}

// The period step, driven by setting the power after the step by hand.
class PeriodTest : public DeskTest {
protected:
    void Step(double power) {
        LastState[1] = power;
        desk->AfterStep();
    }
};

TEST_F(PeriodTest, NoPeriodAtOrBelowTheThresholdWhateverTheRate) {
    Step(1e-5);
    desk->PrevPeriod = 42.0;
    for (double p : {1.5e-5, 1e-9, 1.4e-5, 1.5e-5}) {
        Step(p);
        EXPECT_EQ(Period, 1010.0);
        EXPECT_EQ(desk->Muszer1->Value(), 0.0);
        EXPECT_EQ(desk->PrevPeriod, 42.0);
    }
    EXPECT_FALSE(desk->Tripped());
}

TEST_F(PeriodTest, NoPeriodReadsAsADashWithTheNeedleAtRest) {
    Step(1e-5);
    Step(1.5e-5);
    ASSERT_EQ(Period, 1010.0);
    EXPECT_EQ(desk->Muszer1->Edit1->text().trimmed(), QString(QChar(0x2013)));
    EXPECT_EQ(desk->Muszer1->EdExp->text().trimmed(), QString());
    EXPECT_EQ(desk->Muszer1->Value(), 0.0);
    // A measured period shows its number again; no period brings the dash
    // and the needle back to where it rested.
    Step(1.0);
    Step(1.01);
    ASSERT_LT(Period, 1000.0);
    EXPECT_NE(desk->Muszer1->Edit1->text().trimmed(), QString(QChar(0x2013)));
    EXPECT_FALSE(desk->Muszer1->EdExp->text().trimmed().isEmpty());
    Step(1e-6);
    Step(1e-6);
    EXPECT_EQ(desk->Muszer1->Edit1->text().trimmed(), QString(QChar(0x2013)));
    EXPECT_EQ(desk->Muszer1->Value(), 0.0);
}

TEST_F(PeriodTest, SmoothedPeriodOfAFiveSecondRiseFallsBelowTenOnTheFiftyFirstTick) {
    Step(1.0);
    desk->PrevPeriod = 1010.0;
    double p = 1.0;
    int tick = 0;
    while (!desk->Tripped() && tick < 100) {
        // A rise whose unsmoothed doubling time is 5 s on every tick.
        p = p / (1.0 - 0.1 * std::log(2.0) / 5.0);
        Step(p);
        ++tick;
    }
    EXPECT_EQ(tick, 51);
    EXPECT_NEAR(desk->PrevPeriod, 9.66, 0.005);
    EXPECT_EQ(NewLines().last(), Text(TextScramPeriod));
}

TEST_F(PeriodTest, APowerThatStopsRisingShowsThePeriodGrowing) {
    Step(1.0);
    desk->PrevPeriod = 8.0 / 1.1;
    Step(1.0);
    EXPECT_NEAR(Period, 8.0, 1e-12);
    Step(1.0);
    EXPECT_NEAR(Period, 8.8, 1e-12);
    Step(0.9);
    EXPECT_NEAR(Period, 9.68, 1e-12);
    Step(0.9);
    EXPECT_NEAR(Period, 10.648, 1e-12);
    EXPECT_NEAR(desk->Muszer1->Value(), 10.648, 1e-12);
    // The first tick below 10 s tripped; the tripped desk trips no more.
    EXPECT_EQ(NewLines().count(Text(TextScramPeriod)), 1);
}

TEST_F(PeriodTest, APeriodOverAThousandSecondsShowsAsNone) {
    Step(1.0);
    desk->PrevPeriod = 990.0;
    Step(1.0);
    EXPECT_EQ(Period, 1010.0);
    EXPECT_EQ(desk->PrevPeriod, 1010.0);
    EXPECT_EQ(desk->Muszer1->Value(), 0.0);
    // A slow rise: smoothed with the 1010 before it, still over 1000 s.
    Step(1.00001);
    EXPECT_EQ(Period, 1010.0);
}

TEST_F(DeskTest, StartAtAHundredKilowattsRunsAMinuteWithNoTrip) {
    Start("power0=100000\n");
    // The manual range starts at the decade that shows the start power.
    EXPECT_FALSE(desk->Muszer2->Auto());
    EXPECT_EQ(desk->Muszer2->XExp(), 5);
    EXPECT_DOUBLE_EQ(desk->Muszer2->Mant(), 1.0);
    const qsizetype before = NewLines().size();
    Ticks(600);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_LT(LastState[1], 1e5) << "the rods are in: the power falls, with no period to show";
    EXPECT_EQ(Period, 1010.0);
    EXPECT_EQ(NewLines().size(), before) << NewLines().join('\n').toStdString();
}

TEST_F(DeskTest, StartRangeIsTheDecadeOfAPowerThatWouldOverloadExponentZero) {
    // The mantissa shown before the first tick: the start power in its
    // decade, or nothing yet at exponent 0, as a start has always shown.
    const std::tuple<const char*, int, double> cases[] = {{"power0=11\n", 0, 0.0},
                                                          {"power0=11.5\n", 1, 1.15},
                                                          {"power0=0.07\n", 0, 0.0},
                                                          {"power0=999\n", 2, 9.99}};
    for (const auto& [data, exponent, mantissa] : cases) {
        Start(data);
        EXPECT_FALSE(desk->Muszer2->Auto()) << data;
        EXPECT_EQ(desk->Muszer2->XExp(), exponent) << data;
        EXPECT_NEAR(desk->Muszer2->Mant(), mantissa, 1e-9) << data;
        Ticks(10);
        EXPECT_FALSE(desk->Tripped()) << data;
    }
}

TEST_F(DeskTest, StartWithTheSteadyCoolantOverEightyTripsOnceOnTheCoolant) {
    Start("power0=900000\n");
    EXPECT_EQ(desk->Muszer2->XExp(), 5);
    Ticks(100);
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(NewLines(), QStringList({Text(TextScramCoolant)}));
}

class CaptionsTest : public DeskTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptionsTest, SetTextsFillsEveryCaptionFromTheLanguage) {
    Start("", GetParam());
    Identifier = "Pelx2093_kiss";
    desk->SetTexts();
    EXPECT_EQ(desk->windowTitle(), Text(TextDeskTitle) + "    Pelx2093_kiss");
    const std::pair<QLabel*, int> labels[] = {{desk->Label1, TextSafetyRodsHeading},
                                              {desk->Label8, TextMessagesHeading},
                                              {desk->Label19, TextPumpStopped},
                                              {desk->Label21, TextPumpLabelBottom},
                                              {desk->Label9, TextRodIn}};
    for (const auto& [label, n] : labels) {
        EXPECT_EQ(label->text(), Text(n)) << n;
        EXPECT_NE(label->text(), "None");
        EXPECT_GE(label->width(), label->sizeHint().width()) << "not clipped: " << n;
    }
    EXPECT_EQ(desk->BitBtn3->text(), Text(TextRangeDown).toUpper());
    EXPECT_EQ(desk->BitBtn6->text(), Text(TextSourceInButton).toUpper());
    EXPECT_EQ(desk->BitBtn8->text(), Text(TextResetButton));
    EXPECT_EQ(desk->Edit1->text(), Text(TextRangeManual));
    EXPECT_EQ(desk->Exit1->text(), "&" + Text(TextExit)); // with its Alt letter
    // Each of the menu bar's items has an Alt letter of its own: two on one
    // letter would take turns, and Alt+letter would not open what it says.
    std::map<QChar, QString> letters;
    for (const QAction* item : desk->menuBar()->actions()) {
        const QString text = item->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (item->isSeparator() || at < 0 || at + 1 >= text.size()) continue;
        const QChar letter = text.at(at + 1).toLower();
        EXPECT_FALSE(letters.count(letter)) << text.toStdString() << " and " << letters[letter].toStdString();
        letters[letter] = text;
    }
    EXPECT_GE(letters.size(), 5u);
    EXPECT_EQ(desk->BV2->Caption(), Text(TextSafetyRod) + "2");
    // Centred over its panel.
    EXPECT_NEAR(desk->Label1->x() + desk->Label1->sizeHint().width() / 2.0, desk->Panel1->width() / 2.0, 3.0);

    // The captions that follow the pump and the range survive a new activation.
    desk->Button1Click();
    desk->BitBtn5Click();
    desk->FormActivate();
    EXPECT_EQ(desk->Label19->text(), Text(TextPumpRunning));
    EXPECT_EQ(desk->Edit1->text(), Text(TextRangeAutomatic));
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsTest, ::testing::Values("English", "Magyar"));

TEST_F(DeskTest, WindowCaptionIsEmptyUntilTheFirstActivation) {
    TForm1 fresh(*clock);
    EXPECT_TRUE(fresh.windowTitle().isEmpty());
    EXPECT_TRUE(fresh.FirstActivation);
}

TEST_F(DeskTest, MessageListStartsWithOneEmptyLine) {
    TForm1 fresh(*clock);
    EXPECT_EQ(fresh.MessageLines(), QStringList({QString()}));
    fresh.AddMessage(QStringLiteral("first"));
    EXPECT_EQ(fresh.MessageLines(), QStringList({QString(), QStringLiteral("10:00:00 - first")}));
}

TEST_F(DeskTest, ModelFaultIsToldOnceWhenItBegins) {
    Ticks(2);
    // A coolant whose specific heat is 0 everywhere: every step divides by 0.
    const double saved[] = {cpm0, cpm1, cpm2};
    cpm0 = cpm1 = cpm2 = 0.0;
    Ticks(10);
    EXPECT_EQ(NewLines(), QStringList({Text(TextFaultStep)}));
    EXPECT_TRUE(std::isfinite(LastState[10]));
    // Shown on the desk for as long as it lasts, not only as the one line.
    EXPECT_FALSE(desk->FaultLamp->isHidden());
    EXPECT_EQ(desk->FaultLamp->text(), Text(TextFaultStep));
    cpm0 = saved[0], cpm1 = saved[1], cpm2 = saved[2];
    Ticks(5);
    EXPECT_TRUE(desk->FaultLamp->isHidden()) << "the lamp goes out when the steps run clean";
    cpm0 = cpm1 = cpm2 = 0.0;
    Ticks(3);
    EXPECT_EQ(NewLines(), QStringList({Text(TextFaultStep), Text(TextFaultStep)}))
        << "a new fault after good steps is told again";
}

TEST_F(PeriodTest, FirstPeriodAfterStartIsSmoothedFromNoPeriod) {
    // The source's own rise across the threshold with the rods down: its
    // unsmoothed doubling time would be 0.14 s and trip the reactor.
    Step(1e-5);
    ASSERT_EQ(desk->PrevPeriod, 0.0);
    Step(2e-5);
    EXPECT_NEAR(Period, 0.1 * std::log(2.0) * 2e-5 / 1e-4 + 0.9 * 1010.0, 1e-9);
    EXPECT_FALSE(desk->Tripped());
    // A power that does not rise, with no period shown before: none.
    Start("");
    Step(2e-5);
    Step(2e-5);
    EXPECT_EQ(Period, 1010.0);
    EXPECT_FALSE(desk->Tripped());
}
