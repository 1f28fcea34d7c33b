// The first activation with the identifier, and the close request with the
// results file, in virtual time.

#include "DeskFixture.h"

#include "desk/DeskTexts.h"
#include "dialogs/Sugo.h"
#include "results/ResultsFile.h"
#include "results/ResultsTexts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace {

// A dialog that answers at once, as the operator's OK or Cancel would.
class TAnswerDialog : public QDialog {
public:
    // Holds the answer exec will return, and an optional action run only on an accepted answer.
    explicit TAnswerDialog(int answer, std::function<void()> onOk = {})
        : FAnswer(answer)
        , FOnOk(std::move(onOk)) {}
    // Replaces the modal loop: counts each showing, runs the OK action before returning so
    // whatever it sets (here the identifier) is in place when the caller reads the result, and
    // returns the fixed answer at once.
    int exec() override {
        ++Shown;
        if (FAnswer == Accepted && FOnOk) FOnOk();
        return FAnswer;
    }
    int Shown = 0;

private:
    int FAnswer;
    std::function<void()> FOnOk;
};

// Reads the file as raw bytes, so the results file's CRLF line ends are compared as written.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Two activations, yet the dialog is shown only once: the first activation clears FirstActivation,
// and the desk panel appears with the identifier in the title.
TEST_F(DeskTest, FirstActivationAsksForTheIdentifierOnce) {
    TForm1 fresh(*clock);
    TAnswerDialog dialog(QDialog::Accepted, [] { Identifier = "Pelx2093_kiss"; });
    fresh.Bejelentkez = &dialog;
    fresh.FormActivate();
    fresh.FormActivate();
    EXPECT_EQ(dialog.Shown, 1);
    EXPECT_FALSE(fresh.FirstActivation);
    EXPECT_FALSE(fresh.Panel1->isHidden());
    EXPECT_EQ(fresh.windowTitle(), Text(TextDeskTitle) + "    Pelx2093_kiss");
    EXPECT_FALSE(fresh.Ending());
}

// A rejected identifier sets the desk ending. A history record is added so the close has a run it
// could save, yet the close is accepted with no question asked.
TEST_F(DeskTest, CancelledIdentifierEndsTheProgramWithoutTheQuestion) {
    TForm1 fresh(*clock);
    TAnswerDialog dialog(QDialog::Rejected);
    fresh.Bejelentkez = &dialog;
    int asked = 0;
    fresh.Ask = [&](const std::string&, const std::string&, std::uint16_t) {
        return ++asked, TMsgResult::Yes;
    };
    fresh.FormActivate();
    EXPECT_TRUE(fresh.Ending());
    EXPECT_TRUE(fresh.Panel1->isHidden()) << "the desk stays empty behind the dialog";
    HistoryList.emplace_back();
    QCloseEvent close;
    QCoreApplication::sendEvent(&fresh, &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(asked, 0);
}

class CloseTest : public DeskTest {
protected:
    // Every test here starts with an empty results path, an identifier to name the file and a
    // question that checks its text, caption and flags on every call. Errors are collected rather
    // than shown, choosing elsewhere yields an empty path, and any existing-file question fails
    // the test; tests that need other answers install their own.
    void SetUp() override {
        DeskTest::SetUp();
        Identifier = "Pelx2093_run";
        desk->ResultsPath.clear();
        desk->Ask = [this](const std::string& text, const std::string& caption, std::uint16_t flags) {
            EXPECT_EQ(text, LangText(TextClosingQuestion));
            EXPECT_EQ(caption, LangText(TextClosingCaption));
            EXPECT_EQ(flags, 3);
            ++asked;
            return answer;
        };
        desk->SaveUi.ShowError = [this](QWidget*, const std::string&, const TWriteTextResult& e) {
            errors.push_back(e.Error);
            return false;
        };
        desk->SaveUi.ChooseElsewhere = [](QWidget*, const std::string&) { return std::string(); };
        desk->SaveUi.AskExisting = [](QWidget*, const std::string& path, const std::string&, bool) {
            ADD_FAILURE() << "asked about " << path;
            return TExistingAnswer::Cancel;
        };
    }
    std::filesystem::path ResultsFile() const { return dir / "Pelx2093_run.txt"; }

    TMsgResult answer = TMsgResult::Cancel;
    int asked = 0;
    std::vector<std::string> errors;
};

TEST_F(CloseTest, AnswersDecideWhetherTheDeskClosesAndWhatIsWritten) {
    // A tick is 100 ms, so 25 ticks end at 10:00:02.5.
    Ticks(25); // two and a half seconds: records of three seconds
    ASSERT_FALSE(HistoryList.empty());
    // Each close query asks once, so the four queries below make asked reach 4; only Yes writes,
    // so after No the file must still be absent.
    answer = TMsgResult::Cancel;
    EXPECT_FALSE(desk->FormCloseQuery()) << "Cancel keeps the desk";
    answer = TMsgResult::No;
    EXPECT_TRUE(desk->FormCloseQuery()) << "No ends";
    EXPECT_FALSE(std::filesystem::exists(ResultsFile()));
    answer = TMsgResult::None;
    EXPECT_FALSE(desk->FormCloseQuery()) << "no answer keeps the desk, as Cancel";
    answer = TMsgResult::Yes;
    desk->AddMessage(QStringLiteral("a line"));
    EXPECT_TRUE(desk->FormCloseQuery());
    const std::string written = ReadAll(ResultsFile());
    const std::size_t lines = std::count(written.begin(), written.end(), '\n');
    // The expected count is two lines first, one per history record, one more, and each message
    // line but the first.
    EXPECT_EQ(lines, 2 + HistoryList.size() + 1 + (desk->MessageLines().size() - 1));
    // The line was added at 10:00:02.5, so its stamp reads 10:00:02.
    EXPECT_NE(written.find("// 10:00:02 - a line\r\n"), std::string::npos);
    EXPECT_EQ(asked, 4);
    EXPECT_TRUE(errors.empty());
}

// With no history records Yes writes nothing, so the earlier file stays byte for byte and the
// existing-file question is never reached.
TEST_F(CloseTest, YesWithAnEmptyHistoryWritesNothing) {
    std::ofstream(ResultsFile(), std::ios::binary) << "an earlier run";
    answer = TMsgResult::Yes;
    EXPECT_TRUE(desk->FormCloseQuery());
    EXPECT_EQ(ReadAll(ResultsFile()), "an earlier run");
}

TEST_F(CloseTest, AFailedSaveKeepsTheDeskOpenAndTheRunInMemory) {
    Ticks(12);
    const std::size_t records = HistoryList.size();
    ASSERT_GT(records, 0u);
    // Writes to /dev/full fail for lack of space, so the save fails, the error is reported once
    // and the close is refused with the records kept.
    desk->ResultsPath = "/dev/full";
    answer = TMsgResult::Yes;
    EXPECT_FALSE(desk->FormCloseQuery());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Disk full");
    EXPECT_GE(HistoryList.size(), records);
    // A later Yes can try again, here in a folder that takes it.
    desk->ResultsPath = (dir / "again.txt").string();
    EXPECT_TRUE(desk->FormCloseQuery());
    EXPECT_TRUE(std::filesystem::exists(dir / "again.txt"));
}

// The timer runs inside the SCRAM's virtual-time wait for the source, so the close query comes
// while the source is still moving out; the reason line logged at the trip must already be in the
// saved file.
TEST_F(CloseTest, YesWhileTheSourceGoesOutAfterATripSavesTheReason) {
    SourceIn();
    Ticks(20);
    answer = TMsgResult::Yes;
    bool closed = false;
    // One second into the source's withdrawal, the operator closes the desk.
    auto timer = clock->CreateTimer();
    timer->SetInterval(1000);
    timer->SetOnTimer([&] {
        timer->Stop();
        ASSERT_LT(desk->SourcePos, 100) << "the source is still on its way out";
        closed = desk->FormCloseQuery();
    });
    timer->Start();
    desk->BitBtn1Click();
    ASSERT_TRUE(closed);
    const std::string written = ReadAll(ResultsFile());
    EXPECT_NE(written.find(" - " + LangText(TextScramByHand) + "\r\n"), std::string::npos) << written;
}

// The first query's Cancel keeps the desk open; the second's KeepBoth writes beside the earlier
// file under a " (2)" name. Both questions name the same path, and the earlier run's file is left
// untouched.
TEST_F(CloseTest, ASecondRunUnderTheSameNameAsksAndKeepsTheFirst) {
    std::ofstream(ResultsFile(), std::ios::binary) << "an earlier run";
    Ticks(12);
    answer = TMsgResult::Yes;
    std::vector<std::string> asked;
    TExistingAnswer existing = TExistingAnswer::Cancel;
    desk->SaveUi.AskExisting = [&](QWidget*, const std::string& path, const std::string&, bool) {
        asked.push_back(path);
        return existing;
    };
    EXPECT_FALSE(desk->FormCloseQuery()) << "Cancel keeps the desk open";
    existing = TExistingAnswer::KeepBoth;
    EXPECT_TRUE(desk->FormCloseQuery());
    EXPECT_EQ(asked, std::vector<std::string>(2, ResultsFile().string()));
    EXPECT_EQ(ReadAll(ResultsFile()), "an earlier run");
    EXPECT_NE(ReadAll(dir / "Pelx2093_run (2).txt").find("Pelx2093_run"), std::string::npos);
}

// Each case rewrites the file first. Without ReplaceResults nothing is written; with it the file
// is replaced unless made read-only, and each unwritten case reports exactly one error.
// Permissions are restored each round so the next write and the cleanup can go on.
TEST_F(CloseTest, ACallersPathIsReplacedOnlyWhenAllowedAndNeverWhenReadOnly) {
    Ticks(12);
    answer = TMsgResult::Yes;
    const std::filesystem::path path = dir / "script-results.txt";
    desk->ResultsPath = path.string();
    const struct {
        bool Replace;
        bool ReadOnly;
        bool Written;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "an earlier run";
        if (c.ReadOnly) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        desk->ReplaceResults = c.Replace;
        errors.clear();
        EXPECT_EQ(desk->FormCloseQuery(), c.Written) << c.Replace << c.ReadOnly;
        EXPECT_EQ(ReadAll(path) == "an earlier run", !c.Written) << c.Replace << c.ReadOnly;
        EXPECT_EQ(errors.size(), c.Written ? 0u : 1u) << "never silently";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
}

TEST_F(CloseTest, SavingElsewhereAfterMinutesBehindTheDialogHoldsThoseMinutes) {
    Ticks(12);
    // A folder at the results path makes the first write fail, so the error box is shown and then
    // another path is chosen.
    std::filesystem::create_directory(ResultsFile()); // the file's place is taken by a folder
    const std::filesystem::path elsewhere = dir / "elsewhere.txt";
    // Answering true lets the save go on to choose another path; meanwhile two minutes of virtual
    // time pass with the pump switched on.
    desk->SaveUi.ShowError = [&](QWidget*, const std::string&, const TWriteTextResult&) {
        // Two minutes behind the error box, with a command in them.
        clock->Advance(60'000);
        desk->Button1Click();
        clock->Advance(60'000);
        return true;
    };
    desk->SaveUi.ChooseElsewhere = [&](QWidget*, const std::string&) { return elsewhere.string(); };
    answer = TMsgResult::Yes;
    ASSERT_TRUE(desk->FormCloseQuery());
    const std::string written = ReadAll(elsewhere);
    EXPECT_NE(written.find(" - " + LangText(TextPumpOn) + "\r\n"), std::string::npos);
    const std::size_t lines = std::count(written.begin(), written.end(), '\n');
    EXPECT_EQ(lines, 2 + HistoryList.size() + 1 + (desk->MessageLines().size() - 1));
    // About 1.2 s before the failure plus 120 s behind the box gives at least 120 one-second
    // records, all in the file written elsewhere.
    EXPECT_GE(HistoryList.size(), 120u);
}

// The close event is accepted or ignored by the same answers as the close query: Cancel refuses
// it, No accepts it.
TEST_F(CloseTest, TheCloseEventFollowsTheAnswer) {
    Ticks(12);
    answer = TMsgResult::Cancel;
    QCloseEvent refused;
    QCoreApplication::sendEvent(desk.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    answer = TMsgResult::No;
    QCloseEvent accepted;
    QCoreApplication::sendEvent(desk.get(), &accepted);
    EXPECT_TRUE(accepted.isAccepted());
}

// 29 ticks of 100 ms end at 10:00:02.9, so exactly three once-a-second records are kept. The
// middle one carries the source position, pump and BV1 worth as the desk showed them then.
TEST_F(DeskTest, HistoryRecordsOnceASecondWhatTheDeskShows) {
    desk->SourcePos = 37;
    desk->Button1Click();
    Ticks(29); // the last tick at 10:00:02.9
    ASSERT_EQ(HistoryList.size(), 3u) << "10:00:00, 10:00:01 and 10:00:02";
    EXPECT_EQ(HistoryList[0].TimeText, "10:00:00");
    EXPECT_EQ(HistoryList[2].TimeText, "10:00:02");
    EXPECT_EQ(HistoryList[1].SourcePos, 37.0);
    EXPECT_EQ(HistoryList[1].Pump, 1.0);
    EXPECT_EQ(HistoryList[1].WorthBV1, desk->BV1->Ertekesseg());
    EXPECT_EQ(HistoryList[1].Period, 1010.0);
}

// The help window is modeless and placed clear of the SCRAM button, so SCRAM can still be pressed
// and the desk keeps ticking and trips while help stays open.
TEST_F(DeskTest, HelpStandsBesideTheDeskAndLeavesSCRAMInReach) {
    auto* help = new TSugoForm(desk.get());
    desk->SugoForm = help;
    desk->show();
    desk->Help1->trigger();
    ASSERT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QRect scram(desk->BitBtn1->mapToGlobal(QPoint(0, 0)), desk->BitBtn1->size());
    EXPECT_FALSE(help->geometry().intersects(scram));

    // The desk runs on and trips while the help is open.
    desk->BitBtn1->click();
    Ticks(5);
    EXPECT_TRUE(desk->Tripped());
    EXPECT_TRUE(NewLines().contains(Text(TextScramByHand)));
    EXPECT_TRUE(help->isVisible());

    // A second Help brings the same window forward, a closed one opens again.
    desk->Help1->trigger();
    EXPECT_EQ(desk->findChildren<TSugoForm*>().size(), 1);
    EXPECT_TRUE(help->isVisible());
    help->Button1->click();
    EXPECT_FALSE(help->isVisible());
    desk->Help1->trigger();
    EXPECT_TRUE(help->isVisible());
}
