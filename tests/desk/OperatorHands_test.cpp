// The operator's hand at the desk: a frozen desk refuses a rod click and
// keeps none for later, F12 from every window and box, a fast run's rate in
// its own record, and one folder for the states.

#include "desk/DeskTimeTexts.h"
#include "desk/StatesFolder.h"
#include "dialogs/Mymsg.h"
#include "lab/qt/LabForm.h"
#include "lessons/StateTexts.h"
#include "tests/desk/DeskFixture.h"
#include "trends/TrendForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

namespace {

using OperatorHandsTest = DeskTest;

// Runs inside the next modal box's own event loop, then closes it.
void InNextModal(const std::function<void(QWidget*)>& act) {
    // The zero-delay timer fires only once the caller's exec() has started its own event loop, so
    // the box is then the active modal widget; rejecting a QDialog ends that exec().
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
}

// A frozen desk answers both a button click and an Up key on the rod with the refusal note, and
// after Run the rod has not moved. A press held across a freeze is then dropped rather than
// replayed.
TEST_F(OperatorHandsTest, AFrozenDeskRefusesARodClickAndCarriesNoneOutOnRun) {
    SafetyRodsOut();
    TCntrlRod* rod = desk->ManRod;
    ASSERT_TRUE(rod->RodEnabled());
    const int position = rod->Position();
    // The rod is enabled and its position is noted before the freeze, so any later movement shows
    // in the comparison at the end.
    desk->SetFrozen(true);
    // A click as a script or the class makes it, and a key on the focused rod.
    rod->SpinButt->UpButton()->click();
    EXPECT_EQ(desk->statusBar()->currentMessage(), Text(TextFrozenIgnored));
    desk->statusBar()->clearMessage();
    QTest::keyClick(rod->SpinButt, Qt::Key_Up);
    EXPECT_EQ(desk->statusBar()->currentMessage(), Text(TextFrozenIgnored));
    // Five seconds pass while frozen, so a click kept for later would have had time to act once
    // the desk runs.
    clock->Advance(5000);
    desk->SetFrozen(false);
    // The refusal's note goes as the desk runs again.
    EXPECT_TRUE(desk->statusBar()->currentMessage().isEmpty());
    Ticks(20);
    EXPECT_EQ(rod->Position(), position);

    // A button held as the desk freezes is let go: its release, which the
    // frozen desk keeps from it, is not waited for after Run.
    QTest::mousePress(rod->SpinButt->UpButton(), Qt::LeftButton);
    // Holding the button for 700 ms before the freeze moves the rod, which the check on the held
    // position below confirms.
    clock->Advance(700);
    desk->SetFrozen(true);
    const int held = rod->Position();
    EXPECT_GT(held, position);
    QTest::mouseRelease(rod->SpinButt->UpButton(), Qt::LeftButton);
    clock->Advance(2000);
    desk->SetFrozen(false);
    Ticks(30);
    // After Run the rod may go at most one step past where it stood at the freeze, so the press
    // ended there.
    EXPECT_LE(rod->Position(), held + 1);
}

// Each entry presses F12 in a different window or box and expects a trip. Ten ticks let the rods
// fall before the reset, so every round starts untripped.
TEST_F(OperatorHandsTest, F12IsScramInEveryWindowAndBoxAndRefusedWhileFrozen) {
    desk->show();
    desk->Trend1Click();
    desk->Readings1Click();
    ASSERT_NE(desk->TrendForm, nullptr);
    ASSERT_NE(desk->LabForm, nullptr);
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"the trends", [&] { QTest::keyClick(desk->TrendForm->PresentButton(), Qt::Key_F12); }},
        {"the lab", [&] { QTest::keyClick(desk->LabForm->NoteEdit(), Qt::Key_F12); }},
        {"a modal box",
         [&] {
             // The modal action must be queued before box.exec(), because exec() blocks until the
             // box is closed.
             InNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_F12); });
             QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                             QMessageBox::Yes | QMessageBox::No, desk.get());
             box.exec();
         }},
        {"the closing question",
         [&] {
             // With this question as MsgWindow and Ask cleared, FormCloseQuery shows that box,
             // which InNextModal then rejects.
             TSMsg question(desk.get());
             question.SetTexts();
             desk->MsgWindow = &question;
             desk->Ask = nullptr;
             InNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_F12); });
             // Given up (the box rejected): the desk stays open.
             EXPECT_FALSE(desk->FormCloseQuery());
             desk->MsgWindow = nullptr;
         }},
        {"a file dialog",
         [&] {
             InNextModal([](QWidget* dialog) {
                 // The key goes to the widget inside the dialog that holds the focus, or to the
                 // dialog itself if none does.
                 QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F12);
             });
             // With the chooser cleared, StateFileDialog shows a modal dialog that InNextModal can
             // reach.
             desk->ChooseStateFile = nullptr;
             desk->StateFileDialog(false);
         }},
    };
    for (const auto& [where, pressF12] : windows) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(desk->Tripped());
        pressF12();
        EXPECT_TRUE(desk->Tripped());
        Ticks(10);
        desk->BitBtn8->click();
        Ticks(1);
        ASSERT_FALSE(desk->Tripped());
    }
    // While frozen, F12 is refused like a rod click: there is no trip, only the refusal note.
    desk->SetFrozen(true);
    QTest::keyClick(desk->TrendForm->PresentButton(), Qt::Key_F12);
    EXPECT_FALSE(desk->Tripped());
    EXPECT_EQ(desk->statusBar()->currentMessage(), Text(TextFrozenIgnored));
}

// The same saved state is opened at rate 1 and then at rate 2. Only the rate-2 run writes the rate
// line, and it ends the second message line.
TEST_F(OperatorHandsTest, ARunThatStartsFastWritesItsRateAtItsStart) {
    const std::string state = (dir / "start.state").string();
    ASSERT_TRUE(desk->SaveStateFile(state));
    // The expected rate line is the rate text, then " 2", then a multiplication sign.
    const QString rateLine = Text(TextTimeRateLine) + QStringLiteral(" 2") + QChar(0x00D7);
    for (const int rate : {1, 2}) {
        SCOPED_TRACE(rate);
        desk->SetRate(rate);
        ASSERT_TRUE(desk->OpenStateFile(state, false));
        const QStringList lines = desk->MessageLines();
        ASSERT_GE(lines.size(), 2);
        // Lines after the first are searched, so at rate 1 no rate line may appear anywhere past
        // the opening line.
        EXPECT_EQ(lines.mid(1).join('\n').contains(rateLine), rate == 2) << lines.join('\n').toStdString();
        if (rate == 2) EXPECT_TRUE(lines[1].endsWith(rateLine)) << lines[1].toStdString();
    }
}

// Both the save dialog and the open dialog start in the user's "states" folder and list it among
// the sidebar places. The shipped lessons folder is listed beside it when it is known.
TEST_F(OperatorHandsTest, SaveStateAndOpenStateStartInOneFolderWithTheShippedOnesBeside) {
    const std::string folder = UserStatesFolder(FindLocations(ExeDir));
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(std::filesystem::path(folder).filename(), "states");
    desk->ChooseStateFile = nullptr;
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        QString started;
        QList<QUrl> places;
        InNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            started = dialog->directory().absolutePath();
            places = dialog->sidebarUrls();
        });
        // The dialog is rejected, so no file is chosen and the result is an empty string.
        EXPECT_EQ(desk->StateFileDialog(save), std::string());
        EXPECT_EQ(started.toStdString(), std::filesystem::path(folder).string());
        EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QString::fromStdString(folder))));
        const std::string shipped = desk->ShippedLessonsFolder();
        if (!shipped.empty())
            EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QString::fromStdString(shipped))));
    }
}

} // namespace
