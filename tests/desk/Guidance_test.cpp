// What blocks the next step and the warnings before a trip: the logic, then
// the desk's status line, trend marks and tooltips.

#include "DeskFixture.h"

#include "desk/Guidance.h"
#include "desk/GuidanceTexts.h"
#include "results/ResultsTexts.h"
#include "trends/data/TrendStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

struct BlockCase {
    const char* name;
    TInterlockState state;
    TBlock expected;
};

class NextStepBlockCases : public ::testing::TestWithParam<BlockCase> {};

} // namespace

TEST_P(NextStepBlockCases, NamesWhatHoldsTheNextStep) {
    EXPECT_EQ(NextStepBlock(GetParam().state), GetParam().expected);
}

// Power, source position, tripped, status of BV1 and BV2, reset waiting.
INSTANTIATE_TEST_SUITE_P(
    Desk, NextStepBlockCases,
    ::testing::Values(BlockCase{"start_source_out", {1e-9, 100, false, 0, 0, false}, TBlock::SourceNotIn},
                      BlockCase{"source_half_in", {1e-9, 50, false, 0, 0, false}, TBlock::SourceNotIn},
                      BlockCase{"exactly_1mW", {0.001, 100, false, 0, 0, false}, TBlock::SourceNotIn},
                      BlockCase{"source_in", {1e-9, 0, false, 0, 0, false}, TBlock::SafetyRodsNotOut},
                      BlockCase{"above_1mW", {0.0011, 100, false, 0, 0, false}, TBlock::SafetyRodsNotOut},
                      BlockCase{"bv1_moving_up", {1e-9, 0, false, 1, 0, false}, TBlock::BV2Waits},
                      BlockCase{"bv2_moving_up", {1e-9, 0, false, 2, 1, false}, TBlock::SafetyRodsNotOut},
                      BlockCase{"bv2_moving_up_bv1_in", {1e-9, 0, false, 0, 1, false}, TBlock::BV1Waits},
                      BlockCase{"all_out", {1e-9, 0, false, 2, 2, false}, TBlock::None},
                      // The rods out and the power low with the source out: the
                      // control rods are locked by the source, not by the safety rods.
                      BlockCase{"out_source_out", {1e-4, 100, false, 2, 2, false}, TBlock::SourceNotIn},
                      BlockCase{"tripped", {1.0, 100, true, 0, 0, false}, TBlock::Tripped},
                      BlockCase{"reset_waits", {1.0, 100, true, -1, 0, true}, TBlock::ResetWaits}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TripWarnings, EachComesOnOnceAndReArmsOnlyPastItsBand) {
    // A quantity's values tick by tick, with the ticks at which its warning
    // comes on.
    struct Run {
        TWarning warning;
        std::vector<double> values;
        std::vector<int> onAt;
    };
    const Run runs[] = {
        // Below 20 s on, wavering under 30 s stays one warning, above 30 s re-arms.
        {TWarning::Period, {40, 20, 19.9, 25, 19, 29.9, 18, 30, 19, 30.1, 19.5}, {2, 10}},
        {TWarning::Needle, {5, 10, 10.1, 9.5, 10.5, 9, 10.2, 8.9, 10.01}, {2, 8}},
        {TWarning::Coolant, {70, 75, 75.1, 74, 76, 73, 75.5, 72.9, 75.2}, {2, 8}},
    };
    for (const Run& run : runs) {
        TTripWarnings warnings;
        std::vector<int> onAt;
        for (std::size_t i = 0; i < run.values.size(); ++i) {
            TWarningInputs in;
            const double v = run.values[i];
            if (run.warning == TWarning::Period) {
                in.Period = v;
                in.PeriodMeasured = true;
            } else if (run.warning == TWarning::Needle) {
                in.ManualRange = true;
                in.Mantissa = v;
            } else {
                in.Coolant = v;
            }
            const auto on = warnings.Update(in);
            if (on[static_cast<std::size_t>(run.warning)]) onAt.push_back(static_cast<int>(i));
            for (std::size_t w = 0; w < WarningCount; ++w)
                if (w != static_cast<std::size_t>(run.warning)) {
                    EXPECT_FALSE(on[w]);
                }
        }
        EXPECT_EQ(onAt, run.onAt) << static_cast<int>(run.warning);
    }
}

TEST(TripWarnings, NoPeriodAndAutomaticRangeReArm) {
    TTripWarnings warnings;
    TWarningInputs in;
    in.Period = 15;
    in.PeriodMeasured = true;
    in.ManualRange = true;
    in.Mantissa = 10.5;
    EXPECT_EQ(warnings.Update(in), (std::array<bool, WarningCount>{true, true, false}));
    // No period measured (1010 or a stale value) is a long period; the
    // automatic range cannot overload.
    in.PeriodMeasured = false;
    in.ManualRange = false;
    warnings.Update(in);
    EXPECT_FALSE(warnings.Any());
    // An automatic range's mantissa of 10 or more is no warning.
    in.Mantissa = 10.5;
    EXPECT_EQ(warnings.Update(in), (std::array<bool, WarningCount>{}));
}

using DeskGuidance = DeskTest;

TEST_F(DeskGuidance, StatusLineNamesTheLockAndTheTooltipsGiveItsReason) {
    Ticks(1);
    EXPECT_EQ(desk->StatusBlock->text(), Text(TextBlockSourceNotIn));
    EXPECT_EQ(desk->BV1->toolTip(), Text(TipSafetyRod) + "\n" + Text(LockSourceNotIn));
    EXPECT_EQ(desk->ManRod->toolTip(), Text(TipManualRod) + "\n" + Text(LockSourceNotIn));
    EXPECT_EQ(desk->StatusTime->text(), QString::fromStdString(clock->TimeOfDay()));

    SourceIn();
    EXPECT_EQ(desk->StatusBlock->text(), Text(TextBlockSafetyRodsNotOut));
    EXPECT_EQ(desk->BV1->toolTip(), Text(TipSafetyRod));
    EXPECT_EQ(desk->ManRod->toolTip(), Text(TipManualRod) + "\n" + Text(LockSafetyRodsNotOut));

    desk->BV1->SpinButton1UpClick();
    Ticks(2);
    EXPECT_EQ(desk->StatusBlock->text(), Text(TextBlockBV2Waits));
    EXPECT_EQ(desk->BV2->toolTip(), Text(TipSafetyRod) + "\n" + Text(LockOtherSafetyRod));
    clock->WaitWhile([this] { return desk->BV1->Status() != 2; }, 120'000);
    Ticks(1);
    DriveOut(desk->BV2);
    EXPECT_EQ(desk->StatusBlock->text(), QString());
    EXPECT_EQ(desk->ManRod->toolTip(), Text(TipManualRod));

    // Tripped: the reset waits for the rods while they drop, then is offered.
    desk->BitBtn1Click();
    EXPECT_EQ(desk->BitBtn1->toolTip(), Text(TipScram) + "\n" + Text(LockTripped));
    desk->BitBtn8Click();
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(desk->BitBtn8->toolTip(), Text(TipReset));
    Ticks(1);
    EXPECT_EQ(desk->BitBtn8->toolTip(), Text(TipReset) + "\n" + Text(LockNotTripped));
}

TEST_F(DeskGuidance, ResetWaitingForTheRodsShowsInTheStatusLine) {
    SafetyRodsOut();
    // With the source out the SCRAM returns at once, while the rods still fall.
    desk->BitBtn7Click(true);
    clock->WaitWhile([this] { return desk->SourcePos != 100; }, 10'000);
    desk->BitBtn1Click();
    EXPECT_EQ(desk->BV1->Status(), 2);
    std::vector<QString> seen;
    // The rods take 0.3 s to fall; a reset right away waits, and the status line says so.
    auto watch = StartTimer(*clock, 100, [&] { seen.push_back(desk->StatusBlock->text()); });
    desk->BitBtn8Click();
    EXPECT_FALSE(desk->Tripped());
    EXPECT_NE(std::find(seen.begin(), seen.end(), Text(TextBlockResetWaits)), seen.end());
    Ticks(1);
    EXPECT_EQ(desk->StatusBlock->text(), Text(TextBlockSourceNotIn));
}

TEST_F(DeskGuidance, AWarningShowsAndMarksTheTrendsButWritesNoLine) {
    Ticks(2);
    const QStringList before = desk->MessageLines();
    EXPECT_TRUE(desk->StatusWarning->isHidden());
    // Warmer than the warning's limit; with the pump off the water cools
    // back toward the inlet's 20 degC within a few ticks.
    LastState[10] = 78.0;
    Ticks(1);
    ASSERT_GT(LastState[10], 75.0);
    EXPECT_FALSE(desk->StatusWarning->isHidden());
    EXPECT_EQ(desk->StatusWarning->text(), Text(TextWarnCoolant));
    const auto& marks = desk->Trends().Marks();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().Kind, TTrendMarkKind::Warning);
    EXPECT_EQ(QString::fromStdString(marks.back().Text), Text(TextWarnCoolant));
    // It stays, with no second mark, through 75 degC down to 73 degC.
    const std::size_t markCount = marks.size();
    int ticks = 0;
    for (; LastState[10] >= 73.0 && ticks < 100; ++ticks) {
        EXPECT_FALSE(desk->StatusWarning->isHidden()) << LastState[10];
        Ticks(1);
    }
    EXPECT_GT(ticks, 2);
    EXPECT_TRUE(desk->StatusWarning->isHidden()) << LastState[10];
    EXPECT_EQ(desk->Trends().Marks().size(), markCount);
    EXPECT_EQ(desk->MessageLines(), before);
}

TEST_F(DeskGuidance, EveryControlAndReadOutHasATooltipInBothLanguages) {
    for (const char* language : {"English", "Magyar"}) {
        Start("", language);
        Ticks(1);
        // Every visible widget that takes the focus or shows a value carries
        // a tooltip, its own or its instrument's, and none reads "None".
        std::vector<QWidget*> shown;
        for (QWidget* w : desk->centralWidget()->findChildren<QWidget*>()) {
            if (w->isHidden()) continue;
            const bool control = w->focusPolicy() != Qt::NoFocus;
            const bool readOut = qobject_cast<QLineEdit*>(w) != nullptr;
            if (control || readOut) shown.push_back(w);
        }
        ASSERT_GT(shown.size(), 20u);
        for (QWidget* w : shown) {
            QString tip;
            for (QWidget* at = w; at != nullptr && tip.isEmpty(); at = at->parentWidget())
                tip = at->toolTip();
            EXPECT_FALSE(tip.isEmpty())
                << language << " " << w->metaObject()->className() << " " << w->objectName().toStdString()
                << " in " << w->parentWidget()->metaObject()->className();
            EXPECT_FALSE(tip.contains(QStringLiteral("None"))) << tip.toStdString();
        }
        EXPECT_TRUE(desk->BitBtn1->toolTip().contains(QStringLiteral("F12")));
    }
}
