// Desk time at the desk: freeze and run, the rates, the frozen desk's gate,
// and the whole state taken and put back.

#include "desk/DeskTimeTexts.h"
#include "tests/desk/DeskFixture.h"

#include "controls/UpDown.h"
#include "results/ResultsTexts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

using DeskTimeTest = DeskTest;

// What the history holds, field by field, for comparing two runs.
std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (const THistoryRec& r : HistoryList)
        out.push_back(r.TimeText + " " + std::to_string(r.Power) + " " + std::to_string(r.SourcePos) + " " +
                      std::to_string(r.WorthBV1) + " " + std::to_string(r.TCool));
    return out;
}

TEST_F(DeskTimeTest, AFrozenMinuteAddsNothingAndClicksDoNothing) {
    SourceIn();
    desk->BV1->SpinButton1UpClick();
    Ticks(20);
    const std::size_t records = HistoryList.size();
    const int position = desk->BV1->Position();
    desk->SetRate(10);
    const std::string time = desk->DeskTime().TimeOfDay();
    desk->Freeze1->trigger();
    EXPECT_TRUE(desk->Frozen());
    EXPECT_TRUE(desk->FrozenBanner->isVisibleTo(desk.get()));
    EXPECT_TRUE(desk->windowTitle().contains(Text(TextFrozenLine)));
    const TDeskState frozen = desk->CaptureState();
    clock->Advance(60'000);
    EXPECT_EQ(HistoryList.size(), records);
    EXPECT_EQ(desk->BV1->Position(), position);
    EXPECT_EQ(desk->DeskTime().TimeOfDay(), time);
    EXPECT_EQ(desk->CaptureState(), frozen);

    // The mouse on a rod, the pump and F12: ignored, with a word in the status bar.
    desk->show();
    std::filesystem::create_directories(REACTOR_SCREENSHOT_DIR);
    desk->grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/desk-frozen-at-10x.png"));
    QTest::mouseClick(desk->ManRod->SpinButt->UpButton(), Qt::LeftButton);
    QTest::mouseClick(desk->Button1, Qt::LeftButton);
    desk->BitBtn1Click();
    clock->Advance(1000);
    EXPECT_EQ(desk->CaptureState(), frozen);
    EXPECT_EQ(desk->statusBar()->currentMessage(), Text(TextFrozenIgnored));

    desk->Freeze1->trigger();
    EXPECT_FALSE(desk->Frozen());
    EXPECT_FALSE(desk->FrozenBanner->isVisibleTo(desk.get()));
    Ticks(10);
    EXPECT_GT(desk->BV1->Position(), position);
    const QStringList lines = NewLines();
    EXPECT_EQ(lines.count(Text(TextFrozenLine)), 1);
    EXPECT_EQ(lines.count(Text(TextRunningLine)), 1);
    EXPECT_FALSE(lines.contains(Text(TextPumpOn)));
}

// Run resumes the exact sequence: after the freeze the records are those of
// a desk that never stood still.
TEST_F(DeskTimeTest, AfterAFreezeTheRunGoesOnAsWithoutIt) {
    const auto run = [&](bool freeze) {
        Start("");
        SourceIn();
        desk->BV1->SpinButton1UpClick();
        Ticks(37);
        if (freeze) {
            desk->SetFrozen(true);
            clock->Advance(45'000);
            desk->SetFrozen(false);
        }
        Ticks(80);
        return Records();
    };
    const std::vector<std::string> plain = run(false);
    EXPECT_EQ(run(true), plain);
    EXPECT_GE(plain.size(), 12u);
}

// The source's 3 s drive in wall-clock time at each rate, and the reset's
// wait the same desk time at every rate: until the third drop of a rod
// fully out, two rod steps after its next one.
TEST_F(DeskTimeTest, RatesRunTheDrivesFasterAndWaitsTheSameDeskTime) {
    for (const auto& [rate, wallMs] : {std::pair{1, 3000}, {10, 300}, {30, 100}}) {
        SCOPED_TRACE(rate);
        Start("");
        desk->SetRate(rate);
        EXPECT_EQ(desk->Rate(), rate);
        EXPECT_EQ(desk->RateMark->isVisibleTo(desk.get()), rate != 1);
        const std::int64_t wall0 = clock->Now(), desk0 = desk->DeskTime().Now();
        desk->BitBtn6Click();
        EXPECT_EQ(desk->SourcePos, 0);
        EXPECT_NEAR(static_cast<double>(clock->Now() - wall0), wallMs, rate == 1 ? 30 : 50);
        EXPECT_NEAR(static_cast<double>(desk->DeskTime().Now() - desk0), 3000, 40);

        Ticks(1);
        DriveOut(desk->BV1);
        desk->BitBtn7Click(true);
        ASSERT_EQ(desk->SourcePos, 100);
        desk->BitBtn1Click();
        const std::int64_t scramAt = desk->DeskTime().Now();
        const std::int64_t nextStep = desk->DeskTime().Phase(desk->BV1->StepTimer()).DueIn;
        desk->BitBtn8Click();
        EXPECT_FALSE(desk->Tripped());
        EXPECT_EQ(desk->DeskTime().Now() - scramAt, nextStep + 200);
        if (rate != 1) {
            const QString line = Text(TextTimeRateLine) + " " + QString::number(rate) + QChar(0x00D7);
            EXPECT_TRUE(NewLines().contains(line));
            EXPECT_TRUE(desk->windowTitle().contains(QString::number(rate) + QChar(0x00D7)));
        }
    }
}

// Each part of the state comes back: a state taken just after the restore
// equals the kept one, and the record of the run is cut back to it.
TEST_F(DeskTimeTest, RestoreBringsBackEveryPartOfTheState) {
    SafetyRodsOut();
    desk->ManRod->SpinButton1UpClick();
    Ticks(3);
    desk->BitBtn4Click();
    Ticks(15);
    const TDeskState kept = desk->CaptureState();
    const QStringList linesThen = desk->MessageLines();
    const std::size_t marksThen = desk->Trends().Marks().size();

    // Everything changes: pump, range mode, automatic control and its
    // set-point, the inlet, a trip with the source going out, the rods down.
    desk->Button1Click();
    desk->BitBtn5Click();
    desk->BitBtn2Click();
    desk->UpDown1->SetPosition(70);
    desk->UpDown2->SetPosition(350);
    Ticks(25);
    desk->BitBtn1Click();
    Ticks(30);
    ASSERT_NE(desk->CaptureState(), kept);
    ASSERT_TRUE(desk->Tripped());

    desk->RestoreState(kept);
    EXPECT_EQ(desk->CaptureState(), kept);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(desk->MessageLines(), linesThen);
    EXPECT_EQ(desk->Trends().Marks().size(), marksThen);
    EXPECT_EQ(HistoryList.size(), kept.Records.HistoryRecords);
    EXPECT_EQ(desk->BV1->Edit1->text(), QStringLiteral("600"));
    EXPECT_TRUE(desk->BitBtn1->isEnabled());

    // And runs on as it would have: the next ticks of a copy that never left.
    const std::vector<std::string> before = Records();
    Ticks(40);
    const std::vector<std::string> after = Records();
    EXPECT_GT(after.size(), before.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + before.size()), before);
}

} // namespace
