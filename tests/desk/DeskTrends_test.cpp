// The desk feeds its trends: one sample per tick and a mark per message line.

#include "DeskFixture.h"

#include "results/ResultsTexts.h"
#include "trends/TrendForm.h"

#include <QDir>
#include <QPixmap>

TEST_F(DeskTest, TrendsTakeOneSamplePerTickAndAMarkPerLine) {
    Ticks(10);
    ASSERT_EQ(desk->Trends().PointCount(), 10u);
    EXPECT_DOUBLE_EQ(desk->Trends().FirstTime(), 10 * 3600.0);
    // The tick at 10:00:01 takes that whole second.
    EXPECT_DOUBLE_EQ(desk->Trends().LastTime(), 10 * 3600.0 + 1.0);

    desk->Button1Click();
    desk->BitBtn6Click(); // 3 s of ticks inside the wait
    desk->BitBtn1Click();
    desk->BitBtn8Click();
    Ticks(1);
    const auto& marks = desk->Trends().Marks();
    std::vector<TTrendMarkKind> kinds;
    for (const TTrendMark& m : marks) kinds.push_back(m.Kind);
    using K = TTrendMarkKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Command, K::Command, K::Command, K::Trip, K::Reset}));
    EXPECT_EQ(marks[3].Text, Text(TextScramByHand).toStdString());
    EXPECT_EQ(QString::fromStdString(marks[0].Text), Text(TextPumpOn));
    for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_GE(marks[i].Time, marks[i - 1].Time);
    EXPECT_GT(desk->Trends().PointCount(), 40u);
    const TTrendSample& last = desk->Trends().LastSample();
    EXPECT_EQ(last.Power, LastState[1]);
    EXPECT_EQ(last.TInlet, tin);
    EXPECT_EQ(last.Rbes, rbes);
}

TEST_F(DeskTest, TrendWindowAfterARunWithAScram) {
    Start("power0=1\n");
    desk->BitBtn5Click();
    desk->Button1Click();
    SafetyRodsOut();
    for (int i = 0; i < 300; ++i) {
        desk->ManRod->SpinButton1UpClick();
        Ticks(1);
    }
    Ticks(300);
    desk->BitBtn1Click();
    Ticks(50);
    desk->BitBtn8Click();
    Ticks(100);
    // The trends are a dock of the desk's window, seen with it.
    desk->show();
    desk->Trend1Click();
    ASSERT_NE(desk->TrendForm, nullptr);
    EXPECT_TRUE(desk->TrendForm->isVisible());
    EXPECT_FALSE(desk->TrendForm->isModal());
    desk->TrendForm->RepaintNow();
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    EXPECT_TRUE(
        desk->TrendForm->grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/trends-desk-scram.png")));
    // Opening it again brings the same window back.
    TTrendForm* first = desk->TrendForm;
    desk->Trend1Click();
    EXPECT_EQ(desk->TrendForm, first);
}
