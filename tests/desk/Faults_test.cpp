// Malfunctions as the desk's parts show them, in virtual time, and the
// instructor's lines with the student's response times.

#include "DeskFixture.h"

#include "controls/UpDown.h"
#include "desk/InstructorForm.h"
#include "desk/StateFile.h"
#include "lessons/LessonTexts.h"
#include "lessons/StateTexts.h"
#include "results/ResultsTexts.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

TFaultAction Fault(TFaultKind kind, bool clear = false, int rod = 0, double value = 0.0,
                   TMeterFailure meter = TMeterFailure::Stuck) {
    TFaultAction a;
    a.Clear = clear;
    a.Fault.Kind = kind;
    a.Fault.Rod = rod;
    a.Fault.Value = value;
    a.Fault.Meter = meter;
    return a;
}

bool HasLine(const QStringList& lines, const QString& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
}

} // namespace

TEST_F(DeskTest, AStuckRodIgnoresItsButtonsAndHoldsItsDropAndTheResetSaysSoAtOnce) {
    SafetyRodsOut();
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::RodStuck)));
    const qsizetype before = NewLines().size();
    desk->BV1->SpinButton1DownClick();
    Ticks(10);
    EXPECT_EQ(desk->BV1->Position(), 600);
    EXPECT_EQ(NewLines().size(), before) << "no line for a button that does nothing";

    desk->BitBtn1Click();
    Ticks(5);
    EXPECT_EQ(desk->BV1->Position(), 600);
    EXPECT_EQ(desk->BV2->Position(), 0);
    ASSERT_TRUE(desk->Tripped());

    const std::int64_t pressed = clock->Now();
    desk->BitBtn8Click();
    EXPECT_EQ(clock->Now(), pressed) << "refused at once, not after the reset's wait";
    EXPECT_EQ(NewLines().back(), Text(TextResetRefused));
    EXPECT_TRUE(desk->Tripped());

    // Freed, the rod falls in as the SCRAM asked; then the reset works.
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::RodStuck, true)));
    EXPECT_FALSE(desk->ApplyFault(Fault(TFaultKind::RodStuck, true))) << "nothing left to clear";
    Ticks(3);
    EXPECT_EQ(desk->BV1->Position(), 0);
    desk->BitBtn8Click();
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(NewLines().back(), Text(TextScramReset));
    // The student never sees the fault's name.
    EXPECT_FALSE(HasLine(NewLines(), Text(TextRodStuck)));
}

TEST_F(DeskTest, ADroppedRodFallsAloneWithItsLinesAndStaysInUntilWithdrawn) {
    SafetyRodsOut();
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::RodDrop, false, 1)));
    Ticks(4);
    EXPECT_EQ(desk->BV2->Position(), 0);
    EXPECT_EQ(desk->BV1->Position(), 600);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(NewLines().back(), Text(TextSafetyRod) + "2 " + Text(TextRodIn));
    EXPECT_FALSE(desk->ApplyFault(Fault(TFaultKind::RodDrop, true, 1)));
    Ticks(20);
    EXPECT_EQ(desk->BV2->Position(), 0);
    DriveOut(desk->BV2);
    EXPECT_EQ(desk->BV2->Position(), 600);
}

TEST_F(DeskTest, ADriveThatRunsOnTakesAControlRodToItsEndAfterOneClick) {
    TCntrlRod rod(*clock);
    rod.SetRodEnabled(true);
    rod.SetRunOn(true);
    rod.SpinButton1UpClick();
    Ticks(30);
    EXPECT_EQ(rod.Position(), 30);
    rod.SpinButton1DownClick(); // the opposite button turns it
    Ticks(10);
    EXPECT_EQ(rod.Position(), 20);
    rod.SetRunOn(false);
    Ticks(1);
    rod.SpinButton1UpClick();
    Ticks(10);
    EXPECT_EQ(rod.Position(), 20) << "a sound drive: one step a click";
}

TEST_F(DeskTest, APumpTripStopsThePumpWithItsLineAndTheSwitchStaysDeadUntilCleared) {
    desk->Button1Click();
    Ticks(2);
    ASSERT_TRUE(PumpOn);
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::PumpTrip)));
    EXPECT_FALSE(PumpOn);
    EXPECT_EQ(desk->Shape4->Brush(), DeskColour::Red);
    EXPECT_EQ(NewLines().back(), Text(TextPumpOff));
    Ticks(1);
    EXPECT_EQ(wcore, 0.16);
    const qsizetype lines = NewLines().size();
    desk->Button1->click();
    EXPECT_FALSE(PumpOn);
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::PumpTrip, true)));
    EXPECT_FALSE(PumpOn) << "a cleared trip leaves the pump to the operator";
    desk->Button1->click();
    EXPECT_TRUE(PumpOn);
    EXPECT_EQ(NewLines().size(), lines + 1);
}

TEST_F(DeskTest, TheInletDriftsAtItsRateAndANewSettingStartsItAfresh) {
    Ticks(1);
    ASSERT_EQ(tin, 20.0);
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::InletDrift, false, 0, 6.0)));
    const qsizetype lines = NewLines().size();
    Ticks(100); // 10 s at 6 degC per minute
    EXPECT_NEAR(tin, 21.0, 1e-9);
    EXPECT_EQ(NewLines().size(), lines) << "a drift writes no line";
    desk->UpDown2->SetPosition(250);
    Ticks(1);
    EXPECT_NEAR(tin, 25.01, 1e-9);
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::InletDrift, true)));
    Ticks(50);
    EXPECT_NEAR(tin, 25.01, 1e-9) << "cleared: it stays where it drifted";
}

TEST_F(DeskTest, AStuckSourceDriveStopsHalfwayAndGoesOnOnceFreed) {
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::SourceStuck)));
    desk->BitBtn6Click(); // its wait gives up; the source never arrives
    EXPECT_EQ(desk->SourcePos, 50);
    EXPECT_FALSE(HasLine(NewLines(), Text(TextSourceIsIn)));
    ASSERT_TRUE(desk->ApplyFault(Fault(TFaultKind::SourceStuck, true)));
    desk->BitBtn6Click();
    EXPECT_EQ(desk->SourcePos, 0);
    EXPECT_EQ(NewLines().back(), Text(TextSourceIsIn));
}

TEST_F(DeskTest, AReactivityStepAddsToTheRodsAndTheOppositeStepUndoesIt) {
    Ticks(2);
    const double rods = 1.0 - (desk->BV1->Ertekesseg() + desk->BV2->Ertekesseg() +
                               desk->ManRod->Ertekesseg() + desk->AutoRod->Ertekesseg());
    ASSERT_EQ(rbes, rods);
    desk->ApplyFault(Fault(TFaultKind::ReactivityStep, false, 0, 0.3));
    Ticks(1);
    EXPECT_DOUBLE_EQ(rbes, rods + 0.3);
    desk->ApplyFault(Fault(TFaultKind::ReactivityStep, false, 0, -0.3));
    Ticks(1);
    EXPECT_EQ(rbes, rods);

    // The samples stack no further than a lesson's steps may, from any source.
    EXPECT_TRUE(desk->ApplyFault(Fault(TFaultKind::ReactivityStep, false, 0, 2)));
    EXPECT_FALSE(desk->ApplyFault(Fault(TFaultKind::ReactivityStep, false, 0, 0.5)));
    EXPECT_EQ(desk->FaultParts.Reactivity, 2.0);
    EXPECT_TRUE(desk->ApplyFault(Fault(TFaultKind::ReactivityStep, false, 0, -2)));
    EXPECT_EQ(desk->FaultParts.Reactivity, 0.0);
}

TEST_F(DeskTest, AFailedPowerMeterMisleadsButTheOverloadTripReadsThePower) {
    SourceIn();
    Ticks(50);
    ASSERT_GT(LastState[1], 0.0);
    desk->ApplyFault(Fault(TFaultKind::PowerMeter, false, 0, 0.0, TMeterFailure::Stuck));
    const double shown = desk->Muszer2->Value();
    Ticks(20);
    EXPECT_EQ(desk->Muszer2->Value(), shown);
    EXPECT_NE(LastState[1], shown);
    desk->ApplyFault(Fault(TFaultKind::PowerMeter, true));
    desk->ApplyFault(Fault(TFaultKind::PowerMeter, false, 0, 0.0, TMeterFailure::Zero));
    Ticks(1);
    EXPECT_EQ(desk->Muszer2->Value(), 0.0);
    // Ranges down until the true power overloads the range.
    for (int i = 0; i < 30 && !desk->Tripped(); ++i) {
        desk->BitBtn3Click();
        Ticks(1);
    }
    EXPECT_TRUE(desk->Tripped());
    EXPECT_TRUE(HasLine(NewLines(), Text(TextScramOverload)));
    EXPECT_EQ(desk->Muszer2->Value(), 0.0);
}

TEST_F(DeskTest, APeriodMeterAtZeroStillLetsThePeriodTripFire) {
    SourceIn();
    desk->BitBtn5Click(); // automatic range: no overload trip comes first
    Ticks(20);
    desk->ApplyFault(Fault(TFaultKind::PeriodMeter, false, 0, 0.0, TMeterFailure::Zero));
    // Samples of 7.3 $: +0.8 $ with every rod in, a period of seconds. Set on
    // the part itself, past what a step may bring, to show that the trip reads
    // the true period whatever the meter shows.
    desk->FaultParts.Reactivity = 7.3;
    for (int i = 0; i < 100 && !desk->Tripped(); ++i) {
        Ticks(1);
        if (!desk->Tripped()) {
            EXPECT_EQ(desk->Muszer1->Value(), 0.0);
        }
    }
    EXPECT_TRUE(desk->Tripped());
    EXPECT_TRUE(HasLine(NewLines(), Text(TextScramPeriod)))
        << NewLines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DeskTest, ALostFlowIsNaturalCirculationWithThePumpRunning) {
    desk->Button1Click();
    Ticks(1);
    ASSERT_EQ(wcore, 1.66);
    desk->ApplyFault(Fault(TFaultKind::FlowLoss));
    Ticks(1);
    EXPECT_EQ(wcore, 0.16);
    EXPECT_TRUE(PumpOn);
    desk->ApplyFault(Fault(TFaultKind::FlowLoss, true));
    Ticks(1);
    EXPECT_EQ(wcore, 1.66);
}

TEST_F(DeskTest, InstructorLinesStayOutOfTheMessagesAndTheResultsHoldThemMergedWithTheResponseTime) {
    desk->Button1Click();
    Ticks(10);
    desk->ApplyFault(Fault(TFaultKind::PumpTrip));
    Ticks(25);
    desk->Button1->click(); // dead, but the student acted
    desk->ApplyFault(Fault(TFaultKind::PumpTrip, true));
    desk->Button1->click();

    const QString prefix = Text(TextInstructorPrefix);
    EXPECT_FALSE(HasLine(desk->MessageLines(), prefix));
    const std::vector<std::string> instructor = desk->InstructorLines();
    ASSERT_EQ(instructor.size(), 3u);
    EXPECT_EQ(QString::fromStdString(instructor[0]).mid(11),
              prefix + " " + Text(TextFaultBegins) + ": " + Text(TextPumpTrip));
    EXPECT_EQ(QString::fromStdString(instructor[1]).mid(11), prefix + " " + Text(TextFirstAction) + " 2.5 " +
                                                                 Text(TextFaultSeconds) + ": " +
                                                                 Text(TextPumpTrip));
    EXPECT_EQ(QString::fromStdString(instructor[2]).mid(11),
              prefix + " " + Text(TextFaultEnds) + ": " + Text(TextPumpTrip));

    // Merged by time: each instructor line after the message lines before it.
    const std::vector<std::string> merged = desk->ResultsMessageLines();
    const QStringList messages = desk->MessageLines();
    ASSERT_EQ(merged.size(), static_cast<std::size_t>(messages.size()) + 3);
    std::vector<std::string> times;
    for (const std::string& line : merged)
        if (!line.empty()) times.push_back(line.substr(0, 8));
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    const auto at = [&](const std::string& line) {
        return std::find(merged.begin(), merged.end(), line) - merged.begin();
    };
    const QString pumpOn = messages.filter(Text(TextPumpOn)).last();
    EXPECT_LT(at(instructor[2]), at(pumpOn.toStdString()));
    // The cause before its effect.
    EXPECT_LT(at(instructor[0]), at(messages.filter(Text(TextPumpOff)).last().toStdString()));
}

TEST_F(DeskTest, ALessonsConditionFiresOnceAtTheFirstTickItHolds) {
    const TLessonParse lesson = ParseLesson("when BV1 > 50 fault rod BV1 stuck\n");
    ASSERT_TRUE(lesson.Ok) << lesson.Error;
    desk->StartLesson(lesson.Lesson, "test.lesson");
    SourceIn();
    desk->BV1->SpinButton1UpClick();
    // The first tick that sees the rod above 50 sticks it there.
    int seen = 0;
    while (seen <= 50) {
        Ticks(1);
        seen = desk->BV1->Position();
        if (desk->BV1->Stuck()) break;
    }
    ASSERT_TRUE(desk->BV1->Stuck());
    EXPECT_GT(seen, 50);
    EXPECT_LE(seen, 52);
    Ticks(50);
    EXPECT_EQ(desk->BV1->Position(), seen);
    const std::vector<std::string> lines = desk->InstructorLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                                return QString::fromStdString(l).contains(Text(TextFaultBegins));
                            }),
              1);
}

// A lesson's times are desk time since it began, also in a run started from a
// state whose desk cycle is due at that very moment (so that ticks counted
// would run a tick ahead); the response time is desk time too.
TEST_F(DeskTest, ALessonFromAStateTimesItsFaultsAndTheResponseInDeskTime) {
    desk->Button1Click();
    Ticks(10);
    TDeskState s = desk->CaptureState();
    ASSERT_TRUE(s.Tick.Enabled);
    s.Tick.DueIn = 0;
    ASSERT_TRUE(desk->StartFromState(s));
    const TLessonParse lesson = ParseLesson("2 fault pump trip\n");
    ASSERT_TRUE(lesson.Ok) << lesson.Error;
    desk->StartLesson(lesson.Lesson, "test.lesson");
    Ticks(19); // the cycle has run at 0, 0.1 .. 1.9 s
    EXPECT_TRUE(PumpOn);
    Ticks(1);
    EXPECT_FALSE(PumpOn);
    Ticks(5);
    desk->Button1->click();
    const std::vector<std::string> lines = desk->InstructorLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(QString::fromStdString(lines[2]).indexOf(Text(TextFirstAction) + " 0.5 "), -1) << lines[2];
}

TEST_F(DeskTest, TheInstructorsWindowSpringsAndClearsAndShowsItsLines) {
    desk->InstructorClick();
    TInstructorForm* form = desk->InstructorForm;
    ASSERT_NE(form, nullptr);
    form->FaultBox->setCurrentIndex(4); // the inlet drift, with its rate
    form->ValueEdit->setText(QStringLiteral("abc"));
    EXPECT_FALSE(form->Spring(false)) << "a rate that does not read springs nothing";
    form->ValueEdit->setText(QStringLiteral("1.5"));
    EXPECT_TRUE(form->Spring(false));
    EXPECT_TRUE(desk->FaultParts.InletDrifting);
    EXPECT_EQ(desk->FaultParts.InletDriftPerMin, 1.5);
    EXPECT_TRUE(form->Faults->text().contains(Text(TextInletDrift)));
    EXPECT_TRUE(form->Lines->toPlainText().contains(Text(TextFaultBegins)));
    form->show();
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    EXPECT_TRUE(form->grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/instructor.png")));
    EXPECT_TRUE(form->Spring(true));
    EXPECT_FALSE(desk->FaultParts.InletDrifting);
    EXPECT_FALSE(form->Faults->text().contains(Text(TextInletDrift)));
}

// A refused lesson's box in a Hungarian desk: the lesson's own lines and its
// state file are told in Hungarian with their lines; a line of the script
// keeps the script parser's English reason.
TEST_F(DeskTest, ARefusedLessonIsToldInTheDesksLanguage) {
    Start("", "Magyar");
    std::vector<std::string> told;
    desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
        told.push_back(text);
        return TMsgResult::OK;
    };
    const auto open = [&](const std::string& text) {
        const std::string path = (dir / "refused.lesson").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        told.clear();
        EXPECT_FALSE(desk->OpenLessonFile(path));
        EXPECT_EQ(told.size(), 1u);
        return told.empty() ? std::string() : told[0].substr(path.size() + 2);
    };
    const auto reason = [](int text, std::vector<std::string> words) {
        return FillReason(LangText(text), words);
    };
    const auto atLine = [&](int line, const std::string& why) {
        return reason(TextReasonLine, {std::to_string(line), why});
    };

    EXPECT_EQ(open("# a lesson\n5 fault inlet drift 50\n"),
              atLine(2, reason(TextReasonValueRange, {"inlet drift RATE", "-10", "10", "°C/min"})));
    EXPECT_EQ(open("when power >> 5 fault pump trip\n"),
              atLine(1, reason(TextReasonNotOneOf, {">>", "< <= > >= = !="})));

    const std::string state = (dir / "later.state").string();
    std::ofstream(state, std::ios::binary) << "ReactorDesk state 9\n";
    const std::string box = open("0 state later.state\n");
    EXPECT_EQ(box, atLine(1, reason(TextReasonLessonState,
                                    {state, atLine(1, reason(TextReasonNewerVersion, {"9", "1"}))})));
    EXPECT_EQ(box.find("newer desk"), std::string::npos) << box;

    const TLessonParse script = ParseLesson("1 fault pump trip\n2 rod BV1 sideways\n");
    EXPECT_EQ(open("1 fault pump trip\n2 rod BV1 sideways\n"), script.Error);
}

namespace {

// The command line's lesson with initial conditions, opened once the operator
// is at the desk: the seconds the desk ran behind the identifier dialog are
// not offered for saving, and the run starts from the lesson's state.
TEST_F(DeskTest, ALessonFromTheCommandLineStartsFromItsStateWithoutAQuestion) {
    Ticks(30);
    ASSERT_FALSE(HistoryList.empty());
    desk->Button1Click();
    Ticks(5);
    const TDeskState pumping = desk->CaptureState();
    std::ofstream((dir / "pumping.state").string(), std::ios::binary) << WriteStateText(pumping);
    std::ofstream((dir / "start.lesson").string(), std::ios::binary) << "0 state pumping.state\n";
    desk->Button1Click(); // the pump off again: the state must bring it back
    Ticks(30);
    std::vector<std::string> told;
    desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
        told.push_back(text);
        return TMsgResult::Cancel;
    };
    desk->OpenStartFiles("", (dir / "start.lesson").string());
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_TRUE(HistoryList.empty());
    EXPECT_TRUE(PumpOn);
    ASSERT_EQ(desk->InstructorLines().size(), 1u);
    EXPECT_NE(desk->InstructorLines()[0].find("start.lesson"), std::string::npos);
}

} // namespace

namespace {

// The build folder holds the shipped lessons and states beside the desk, as
// an installed desk's data folder does: the dialogs start there, and every
// lesson opens from there with its initial conditions.
TEST_F(DeskTest, TheShippedLessonsLieWhereTheDesksDialogsStart) {
    EXPECT_EQ(desk->ShippedLessonsFolder(), ""); // the fixture's own folder has none
    const std::string kept = ExeDir;
    ExeDir = std::string(REACTOR_BIN_DIR) + "/";
    const std::string folder = desk->ShippedLessonsFolder();
    ExeDir = kept;
    ASSERT_EQ(folder, std::string(REACTOR_BIN_DIR) + "/lessons");
    std::vector<std::string> opened;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".lesson") continue;
        EXPECT_TRUE(desk->OpenLessonFile(entry.path().string(), [] { return true; })) << entry.path();
        opened.push_back(entry.path().filename().string());
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened,
              (std::vector<std::string>{"meter-failure.lesson", "pump-trip.lesson", "stuck-rod.lesson"}));
}

} // namespace
