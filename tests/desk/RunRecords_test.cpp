// The record of the run: a backtrack cuts every kind of it at the moment gone
// back to, with the lesson's progress and the malfunctions; a new run starts
// every kind empty; the status line shows the restored desk; the message list
// takes no typing and the student's note is a line of its own.

#include "DeskFixture.h"

#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "desk/GuidanceTexts.h"
#include "desk/InstructorForm.h"
#include "desk/StateFile.h"
#include "lab/LabFile.h"
#include "lessons/LessonTexts.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "results/ResultsTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

class RunRecordsTest : public DeskTest {
protected:
    // The latest kept moment at or before desk time ms.
    std::size_t MomentBefore(std::int64_t ms) const {
        std::size_t found = 0;
        bool any = false;
        for (std::size_t i = 0; i < desk->Moments().size(); ++i)
            if (desk->Moments()[i].DeskMs <= ms) {
                found = i;
                any = true;
            }
        EXPECT_TRUE(any) << "no moment kept before " << ms << " ms";
        return found;
    }
    // Whether some line holds text.
    static bool Holds(const std::vector<std::string>& lines, const QString& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return QString::fromStdString(l).contains(text); });
    }
    static std::string Read(const std::string& path) {
        const TReadTextResult read = ReadTextFile(path, 64 * MegaByte);
        EXPECT_TRUE(read.Ok) << path;
        return read.Text;
    }
    // The rho lines of the lab as its file will hold them: one per history
    // record, each at its record's second.
    void ExpectOneRhoLinePerRecord() const {
        const TLabFile file = desk->Lab().File();
        ASSERT_EQ(file.Rho.size(), HistoryList.size());
        std::set<std::string> seconds;
        for (std::size_t i = 0; i < file.Rho.size(); ++i) {
            EXPECT_EQ(file.Rho[i].Time, HistoryList[i].TimeText) << i;
            seconds.insert(file.Rho[i].Time);
        }
        EXPECT_EQ(seconds.size(), file.Rho.size()) << "a second twice";
    }
};

// The pump trips a lesson's 20 s in; going back to 10 s before the trip takes
// the trip back with the record: the pump runs as the history shows it, the
// lesson springs the trip again at its time and the response is measured from
// the trip sprung again.
TEST_F(RunRecordsTest, ABacktrackAfterALessonsPumpTripTakesTheTripAndTheLessonBack) {
    desk->Button1Click();
    Ticks(10);
    const TLessonParse lesson = ParseLesson("20 fault pump trip\nwhen time > 25 fault source stuck\n");
    ASSERT_TRUE(lesson.Ok) << lesson.Error;
    const std::int64_t start = desk->DeskTime().Now();
    desk->StartLesson(lesson.Lesson, "trip.lesson");
    desk->InstructorClick();
    // The inlet set before the trip: going back puts its spin box back, which
    // is no answer of the student's to the trip.
    Ticks(120);
    desk->UpDown2->SetPosition(desk->UpDown2->Position() + 30);
    Ticks(180);
    ASSERT_FALSE(PumpOn);
    ASSERT_TRUE(desk->FaultParts.PumpTripped);
    ASSERT_TRUE(desk->FaultParts.SourceStuck);
    ASSERT_EQ(desk->InstructorLines().size(), 3u);

    ASSERT_TRUE(desk->BacktrackTo(MomentBefore(start + 15'000), false));
    EXPECT_LT(desk->DeskTime().Now(), start + 20'000);
    EXPECT_TRUE(PumpOn);
    EXPECT_EQ(HistoryList.back().Pump, 1.0);
    EXPECT_FALSE(desk->FaultParts.PumpTripped);
    EXPECT_FALSE(desk->FaultParts.SourceStuck);
    TFault pump;
    pump.Kind = TFaultKind::PumpTrip;
    EXPECT_FALSE(desk->FaultHolds(pump));
    ASSERT_EQ(desk->InstructorLines().size(), 1u) << "the lesson's start only";
    // The instructor's window shows the record gone back to.
    EXPECT_EQ(desk->InstructorForm->Lines->toPlainText().toStdString(), desk->InstructorLines()[0]);
    EXPECT_TRUE(desk->InstructorForm->Faults->text().isEmpty() ||
                !desk->InstructorForm->Faults->text().contains(Text(TextPumpTrip)));
    // The pump switch works again, and it is no answer to a fault.
    desk->Button1->click();
    EXPECT_FALSE(PumpOn);
    desk->Button1->click();
    EXPECT_TRUE(PumpOn);
    EXPECT_EQ(desk->InstructorLines().size(), 1u);

    // The lesson springs the trip again at its 20 s, and the condition too.
    clock->Advance(start + 20'000 - desk->DeskTime().Now() + 100);
    EXPECT_FALSE(PumpOn);
    EXPECT_TRUE(desk->FaultParts.PumpTripped);
    Ticks(29);
    desk->Button1->click();
    const std::vector<std::string> lines = desk->InstructorLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(QString::fromStdString(lines[1]).contains(Text(TextFaultBegins)));
    EXPECT_TRUE(QString::fromStdString(lines[2]).contains(Text(TextFirstAction) + " 3 ")) << lines[2];
    Ticks(30);
    EXPECT_TRUE(desk->FaultParts.SourceStuck);
    EXPECT_EQ(desk->InstructorLines().size(), 4u);
}

// A backtrack with the lab in use: one rho line per history record, no second
// twice, none of the seconds taken back, and a reading taken in them gone.
TEST_F(RunRecordsTest, ABacktrackLeavesTheLabOneSeriesWithoutTheSecondsTakenBack) {
    desk->Lab().SetUsed();
    Ticks(300);
    desk->TakeLabReading("kept", 5);
    Ticks(300);
    desk->TakeLabReading("taken back", 5);
    Ticks(300);
    ASSERT_EQ(desk->Lab().Readings().size(), 2u);
    const std::size_t recordsThen = HistoryList.size();

    ASSERT_TRUE(desk->BacktrackTo(MomentBefore(45'000), false));
    ExpectOneRhoLinePerRecord();
    EXPECT_LT(HistoryList.size(), recordsThen);
    ASSERT_EQ(desk->Lab().Readings().size(), 1u);
    EXPECT_EQ(desk->Lab().Readings()[0].Note, "kept");
    Ticks(600);
    ExpectOneRhoLinePerRecord();

    // And the file written holds that one series.
    desk->ResultsPath = (dir / "run.txt").string();
    ASSERT_TRUE(desk->SaveResults());
    const std::string lab = Read(LabFilePath(desk->ResultsPath));
    EXPECT_EQ(lab.find("taken back"), std::string::npos);
    EXPECT_NE(lab.find("kept"), std::string::npos);
    std::size_t rhoLines = 0;
    for (std::size_t at = lab.find("\nrho"); at != std::string::npos; at = lab.find("\nrho", at + 1))
        ++rhoLines;
    EXPECT_EQ(rhoLines, HistoryList.size());
}

// A new run, opened as a lesson with its initial conditions or as a state,
// with the run so far saved first: the new run's files hold none of the
// earlier run's instructor lines, lab series or readings.
TEST_F(RunRecordsTest, ANewRunCarriesNothingOfTheRunBefore) {
    for (const bool asLesson : {true, false}) {
        SCOPED_TRACE(asLesson ? "Open lesson" : "Open state");
        Start("");
        desk->Lab().SetUsed();
        desk->Button1Click();
        Ticks(50);
        std::ofstream((dir / "pumping.state").string(), std::ios::binary)
            << WriteStateText(desk->CaptureState());
        std::ofstream((dir / "next.lesson").string(), std::ios::binary) << "0 state pumping.state\n";
        TFaultAction trip;
        trip.Fault.Kind = TFaultKind::PumpTrip;
        ASSERT_TRUE(desk->ApplyFault(trip));
        Ticks(50);
        desk->TakeLabReading("earlier run", 5);
        ASSERT_TRUE(desk->BacktrackTo(MomentBefore(desk->DeskTime().Now() - 1), false));
        ASSERT_TRUE(desk->ApplyFault(trip));
        Ticks(30);
        const std::vector<std::string> earlier = desk->InstructorLines();
        ASSERT_FALSE(earlier.empty());

        // Yes: the run so far is saved, then the new run starts.
        desk->ResultsPath = (dir / "earlier.txt").string();
        desk->Ask = [](const std::string&, const std::string&, std::uint16_t) { return TMsgResult::Yes; };
        ASSERT_TRUE(asLesson ? desk->OpenLessonFile((dir / "next.lesson").string())
                             : desk->OpenStateFile((dir / "pumping.state").string()));
        EXPECT_NE(Read(desk->ResultsPath).find(earlier.back()), std::string::npos);
        EXPECT_EQ(desk->InstructorLines().size(), asLesson ? 1u : 0u);
        EXPECT_TRUE(desk->Lab().Readings().empty());
        EXPECT_TRUE(PumpOn) << "the trip of the earlier run does not hold in the new one";
        Ticks(100);
        ExpectOneRhoLinePerRecord();

        desk->ResultsPath = (dir / "next.txt").string();
        ASSERT_TRUE(desk->SaveResults());
        const std::string results = Read(desk->ResultsPath);
        for (const std::string& line : earlier) EXPECT_EQ(results.find(line), std::string::npos) << line;
        EXPECT_EQ(results.find(Text(TextFaultBegins).toStdString()), std::string::npos);
        const std::string lab = Read(LabFilePath(desk->ResultsPath));
        EXPECT_EQ(lab.find("earlier run"), std::string::npos);
        EXPECT_NE(lab.find(HistoryList.front().TimeText), std::string::npos);
    }
}

// After a backtrack the status line shows the desk gone back to: not
// "Tripped", and the time of the moment.
TEST_F(RunRecordsTest, TheStatusLineShowsTheDeskGoneBackTo) {
    SafetyRodsOut();
    Ticks(100);
    const std::int64_t beforeTrip = desk->DeskTime().Now();
    desk->BitBtn1Click();
    Ticks(50);
    ASSERT_TRUE(desk->Tripped());
    ASSERT_EQ(desk->StatusBlock->text(), Text(TextBlockTripped));
    const std::size_t moment = MomentBefore(beforeTrip);
    const QString then = QString::fromStdString(desk->Moments()[moment].TimeOfDay);
    ASSERT_NE(desk->StatusTime->text(), then);

    ASSERT_TRUE(desk->BacktrackTo(moment, true));
    EXPECT_FALSE(desk->Tripped());
    EXPECT_NE(desk->StatusBlock->text(), Text(TextBlockTripped));
    EXPECT_EQ(desk->StatusTime->text(), then);
    EXPECT_EQ(desk->Block(), TBlock::None);
}

// The list shows the desk's lines and takes no typing; a note is a line of
// its own with the desk time, marked as the student's, one line of printable
// text within its bound, and a backtrack takes it back with the rest.
TEST_F(RunRecordsTest, TheNoteIsALineOfItsOwnAndTheListTakesNoTyping) {
    desk->show();
    desk->AddMessage(QStringLiteral("a desk line"));
    const QStringList lines = desk->MessageLines();
    desk->Memo1->setFocus();
    desk->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(desk->Memo1, QStringLiteral(" typed"));
    QTest::keyClick(desk->Memo1, Qt::Key_Return);
    QTest::keyClick(desk->Memo1, Qt::Key_Backspace);
    EXPECT_EQ(desk->MessageLines(), lines);
    EXPECT_EQ(desk->Memo1->toPlainText(), lines.join(QLatin1Char('\n')));

    Ticks(120);
    desk->NoteEdit->setFocus();
    QTest::keyClicks(desk->NoteEdit, QStringLiteral("rods out at 10:00"));
    QTest::keyClick(desk->NoteEdit, Qt::Key_Return);
    EXPECT_TRUE(desk->NoteEdit->text().isEmpty());
    const QString mark = Text(TextNoteMark);
    ASSERT_EQ(desk->MessageLines().size(), lines.size() + 1);
    EXPECT_EQ(desk->MessageLines().last(),
              QString::fromStdString(desk->DeskTime().TimeOfDay()) + " - " + mark + " rods out at 10:00");
    EXPECT_EQ(desk->Trends().Marks().back().Text, (mark + " rods out at 10:00").toStdString());

    const struct {
        QString Typed;
        QString Written; // empty: no line
    } cases[] = {
        {QStringLiteral("two\nlines\tand\x1b[31m escape"), QStringLiteral("twolinesand[31m escape")},
        {QStringLiteral("  spaced   out  "), QStringLiteral("spaced out")},
        {QString::fromUtf8("right\xE2\x80\xAEleft"), QStringLiteral("rightleft")},
        {QStringLiteral("\r\n\t "), QString()},
        {QString(), QString()},
        {QString(300, QLatin1Char('x')), QString(TForm1::NoteMaxLength, QLatin1Char('x'))},
    };
    for (const auto& c : cases) {
        const qsizetype before = desk->MessageLines().size();
        EXPECT_EQ(desk->AddNote(c.Typed), !c.Written.isEmpty()) << c.Typed.toStdString();
        if (c.Written.isEmpty()) {
            EXPECT_EQ(desk->MessageLines().size(), before);
            continue;
        }
        ASSERT_EQ(desk->MessageLines().size(), before + 1);
        EXPECT_EQ(desk->MessageLines().last().mid(11), mark + " " + c.Written);
    }
    // A surrogate pair at the bound is not split.
    QString emoji(TForm1::NoteMaxLength - 1, QLatin1Char('y'));
    emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    ASSERT_TRUE(desk->AddNote(emoji));
    EXPECT_EQ(desk->MessageLines().last().mid(11), mark + " " + emoji.left(TForm1::NoteMaxLength - 1));

    // The notes go back with the record.
    ASSERT_TRUE(desk->BacktrackTo(MomentBefore(5'000), false));
    for (const QString& line : desk->MessageLines()) EXPECT_FALSE(line.contains(mark)) << line.toStdString();
    EXPECT_EQ(desk->Memo1->toPlainText(), desk->MessageLines().join(QLatin1Char('\n')));
    // A frozen desk takes a note still: the time stands.
    desk->SetFrozen(true);
    desk->NoteEdit->setFocus();
    QTest::keyClicks(desk->NoteEdit, QStringLiteral("frozen here"));
    QTest::keyClick(desk->NoteEdit, Qt::Key_Return);
    EXPECT_TRUE(desk->MessageLines().last().endsWith(mark + " frozen here"));
}

TEST_F(RunRecordsTest, TheNoteIsMarkedInHungarianToo) {
    Start("", "Magyar");
    ASSERT_TRUE(desk->AddNote(QStringLiteral("megvan")));
    EXPECT_EQ(desk->MessageLines().last().mid(11), QString::fromUtf8("A hallgató megjegyzése: megvan"));
    EXPECT_FALSE(desk->NoteEdit->placeholderText().isEmpty());
}

} // namespace
