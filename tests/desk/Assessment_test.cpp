// A lesson's assessment at the desk: weighed on the run as it goes, shown to
// the student (the hidden criteria kept from them) and to the teacher, taken
// back by a backtrack that it records, refused where the lesson forbids, and
// written beside the results file.

#include "DeskFixture.h"

#include "desk/AssessmentTexts.h"
#include "desk/CriteriaView.h"
#include "desk/InstructorForm.h"
#include "desk/StateFile.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"

#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>

namespace {

class AssessmentTest : public DeskTest {
protected:
    void Play(const std::string& text) {
        const TLessonParse lesson = ParseLesson(text);
        ASSERT_TRUE(lesson.Ok) << lesson.Error;
        start = desk->DeskTime().Now();
        desk->StartLesson(lesson.Lesson, "drill.lesson");
    }
    TCriterionState State(std::size_t k) const { return desk->Assessment()->Assessor.Progress()[k].State; }
    std::size_t MomentBefore(std::int64_t ms) const {
        std::size_t found = 0;
        for (std::size_t i = 0; i < desk->Moments().size(); ++i)
            if (desk->Moments()[i].DeskMs <= ms) found = i;
        return found;
    }
    std::int64_t start = 0;
};

} // namespace

TEST_F(AssessmentTest, WeighedAsTheRunGoesTakenBackByABacktrackThatItRecordsAndWrittenBesideTheResults) {
    Play("20 fault pump trip\n"
         "criterion 2 trip on within 10 s after fault pump trip | SCRAM within 10 s | SCRAM 10 s-on belül\n"
         "criterion 1 no scram | No SCRAM | Nincs SCRAM\n"
         "criterion 1 hidden power < 1e6 | The exam's secret | A vizsga titka\n");
    ASSERT_NE(desk->Assessment(), nullptr);
    ASSERT_NE(desk->CriteriaDock, nullptr);
    EXPECT_FALSE(desk->CriteriaDock->isHidden());
    QTreeWidget* view = desk->CriteriaView;
    ASSERT_EQ(view->topLevelItemCount(), 3);
    // The student does not see the hidden criterion, the teacher does.
    EXPECT_EQ(view->topLevelItem(2)->text(1), Text(TextCriterionHidden));
    EXPECT_TRUE(view->topLevelItem(2)->text(0).isEmpty());
    desk->InstructorClick();
    EXPECT_EQ(desk->InstructorForm->Criteria->topLevelItem(2)->text(1), "The exam's secret");

    Ticks(230); // 23 s: the fault came at 20 s, three seconds are gone
    EXPECT_EQ(State(0), TCriterionState::Open);
    EXPECT_EQ(view->topLevelItem(0)->text(2), Text(TextCriterionTimeLeft).arg(7));
    EXPECT_TRUE(view->topLevelItem(0)->text(0).contains(Text(TextCriterionOpen)));
    desk->BitBtn1Click(); // SCRAM by hand
    Ticks(2);
    EXPECT_EQ(State(0), TCriterionState::Met);
    EXPECT_EQ(State(1), TCriterionState::Failed);
    EXPECT_TRUE(view->topLevelItem(1)->text(0).contains(Text(TextCriterionFailed)));

    // Back before the fault: the evaluation goes back with the run.
    Ticks(100);
    ASSERT_TRUE(desk->BacktrackTo(MomentBefore(start + 15'000), false));
    EXPECT_EQ(State(0), TCriterionState::Open);
    EXPECT_EQ(State(1), TCriterionState::Open);
    EXPECT_EQ(desk->Assessment()->Assessor.Progress()[0].EventMs, -1);
    EXPECT_TRUE(view->topLevelItem(1)->text(0).contains(Text(TextCriterionOpen)));
    ASSERT_EQ(desk->Assessment()->Record.BacktrackMs.size(), 1u);
    EXPECT_GE(desk->Assessment()->Record.BacktrackMs[0], 33'000);

    // No SCRAM this time: the response fails 10 s after the fault comes again.
    clock->Advance(start + 31'000 - desk->DeskTime().Now());
    EXPECT_EQ(State(0), TCriterionState::Failed);
    EXPECT_EQ(desk->Assessment()->Assessor.Progress()[0].DecidedMs, 30'000);

    desk->ResultsPath = (dir / "drill.txt").string();
    ASSERT_TRUE(desk->SaveResults());
    const TReadTextResult read = ReadTextFile((dir / "drill_assessment.txt").string(), MegaByte);
    ASSERT_TRUE(read.Ok) << read.Error;
    // No SCRAM and the power kept: 2 of 4.
    EXPECT_NE(read.Text.find(Text(TextAssessmentScore).toStdString() + ": 50 %"), std::string::npos)
        << read.Text;
    EXPECT_NE(read.Text.find("The exam's secret"), std::string::npos) << read.Text;
    EXPECT_NE(read.Text.find(Text(TextAssessmentBacktracks).toStdString() + ": 1 (00:00:3"),
              std::string::npos)
        << read.Text;
    // A run of a lesson without criteria writes no assessment.
    Play("20 fault pump trip\n");
    EXPECT_EQ(desk->Assessment(), nullptr);
    EXPECT_TRUE(desk->CriteriaDock->isHidden());
    desk->ResultsPath = (dir / "plain.txt").string();
    desk->ReplaceResults = true;
    Ticks(20);
    ASSERT_TRUE(desk->SaveResults());
    EXPECT_FALSE(FileExists((dir / "plain_assessment.txt").string()));
}

TEST_F(AssessmentTest, ALimitNearingIsAWarningInTheStatusLineNeverAMessageLine) {
    Ticks(10);
    const std::size_t lines = desk->MessageLines().size();
    // The coolant stands at its 20 degC: within half of the limit's 25.
    ASSERT_LT(LastState[10], 21.0);
    Play("criterion 1 margin 50 % coolant < 25 | Keep it cool | Tartsa hűvösen\n");
    Ticks(2);
    EXPECT_EQ(State(0), TCriterionState::Open);
    EXPECT_TRUE(desk->Assessment()->Assessor.Progress()[0].Near);
    EXPECT_TRUE(desk->StatusWarning->text().contains(Text(TextCriterionNears).arg("Keep it cool")))
        << desk->StatusWarning->text().toStdString();
    EXPECT_EQ(desk->MessageLines().size(), lines + 0) << "no message line of the assessment";
}

TEST_F(AssessmentTest, WhatALessonForbidsIsRefusedWithItsReasonAndWhatItAllowsIsRecorded) {
    const std::string state = (dir / "here.state").string();
    Ticks(20);
    ASSERT_TRUE(desk->SaveStateFile(state));
    Play("forbid backtrack\nforbid state\ncriterion 1 no trip | No trip | Nincs leállás\n");
    Ticks(200);
    ASSERT_FALSE(desk->Moments().empty());
    EXPECT_FALSE(desk->BacktrackTo(0, false));
    EXPECT_EQ(desk->statusBar()->currentMessage(), Text(TextForbidsBacktrack));
    EXPECT_FALSE(desk->OpenStateFile(state, false));
    EXPECT_EQ(desk->statusBar()->currentMessage(), Text(TextForbidsState));
    EXPECT_TRUE(desk->Assessment()->Record.BacktrackMs.empty());

    Play("criterion 1 no trip | No trip | Nincs leállás\n");
    ASSERT_TRUE(desk->OpenStateFile(state, false));
    EXPECT_EQ(desk->Assessment()->Record.StatesOpened, 1);
}
