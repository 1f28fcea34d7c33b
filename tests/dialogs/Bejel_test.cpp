/*
 * Drives the identifier dialog TBejelentkez through its event loop and checks its fixed layout,
 * its captions, its centring and what it does to the global Identifier. Captions come from the
 * language file named by LangFileName when the dialog opens, so each test clears that name and
 * drops the cached reader with DiscardLangIni before and after it runs. An accepted dialog appends
 * an underscore and the typed text to Identifier, and a rejected one leaves it as it was. Every
 * check inside Run happens while exec is running, and the check must end by closing the dialog.
 */
#include "dialogs/Bejel.h"

#include "TempFolder.h"
#include "model/ReData.h"
#include "texts/LangText.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Types text into a widget key by key; characters beyond ASCII come as the
// key events of a keyboard layout that has them.
void Type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // keyClick takes a char, so only codes below 0x80 go through it; every other character is
        // sent as a press and a release with Key_unknown that carry just its text.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
}

class BejelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        // Every test starts from this identifier, so an accepted dialog shows up as the suffix it
        // added.
        Identifier = "Pelx2093";
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        LangFileName.clear();
        DiscardLangIni();
    }
    // Opens the dialog modally, runs fn once it is up, returns its result.
    static int Run(TBejelentkez& dlg, std::function<void()> fn) {
        // A zero-delay timer fires only after exec has started the dialog's event loop, so fn sees
        // the dialog shown; fn must accept, reject or close it, or exec never returns.
        QTimer::singleShot(0, &dlg, std::move(fn));
        return dlg.exec();
    }
};

TEST_F(BejelTest, WindowAndControlsStandWhereDesigned) {
    TBejelentkez dlg;
    EXPECT_EQ(dlg.size(), QSize(233, 93));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()); // a fixed dialog frame
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_EQ(dlg.windowTitle(), "Bejelentkezés");
    EXPECT_EQ(dlg.Label1->text(), "Add meg az azonosítódat");
    EXPECT_EQ(dlg.Label1->pos(), QPoint(8, 9));
    EXPECT_TRUE(dlg.Label1->font().bold());
    EXPECT_EQ(dlg.Label1->font().pixelSize(), 11);
    EXPECT_EQ(dlg.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(dlg.Password->geometry(), QRect(8, 27, 217, 21));
    EXPECT_EQ(dlg.Password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dlg.OKBtn->geometry(), QRect(70, 59, 75, 25));
    EXPECT_EQ(dlg.CancelBtn->geometry(), QRect(150, 59, 75, 25));
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.OKBtn->text(), "Rendben");
    EXPECT_EQ(dlg.CancelBtn->text(), "Mégsem");
}

TEST_F(BejelTest, CaptionsFromTheLanguageAtOpeningAndCentredOnTheDesktop) {
    TTempFolder dir;
    dir.Write("lang.ini", "[General]\nS0001=Okay\nS0002=Stop\nS0256=Sign in\nS0257=Who are you?\n");
    TBejelentkez dlg;
    // The name is set after construction but before opening, so the expected captions prove they
    // are read at opening, not when the dialog is built.
    LangFileName = dir.Dir() + "lang.ini";
    Run(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "Sign in");
        EXPECT_EQ(dlg.Label1->text(), "Who are you?");
        EXPECT_EQ(dlg.Label1->width(), dlg.Label1->sizeHint().width());
        EXPECT_EQ(dlg.OKBtn->text(), "Okay");
        EXPECT_EQ(dlg.CancelBtn->text(), "Stop");
        EXPECT_EQ(dlg.focusWidget(), dlg.Password);
        const QPoint offset =
            dlg.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        // This allows up to 2 pixels between the two centres, summed over x and y.
        EXPECT_LE(offset.manhattanLength(), 2);
        dlg.reject();
    });
    // Without a language every caption reads None.
    Reset();
    // The same dialog, opened again after Reset, shows None, so it reads its captions anew at
    // every opening.
    Run(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "None");
        EXPECT_EQ(dlg.OKBtn->text(), "None");
        dlg.reject();
    });
}

TEST_F(BejelTest, TypedIdentifierAndTheKeys) {
    const struct {
        QString Typed;
        Qt::Key Key; // Qt::Key_unknown: the frame closes it; Key_Space: a mouse click on OK
        int Result;
        std::string Identifier;
    } cases[] = {
        {"abc", Qt::Key_Return, QDialog::Accepted, "Pelx2093_abc"},
        {"", Qt::Key_Return, QDialog::Accepted, "Pelx2093_"},
        {" a  b ", Qt::Key_Enter, QDialog::Accepted, "Pelx2093_ a  b "}, // as typed, blanks kept
        {"Józsi/../x", Qt::Key_Space, QDialog::Accepted, "Pelx2093_Józsi/../x"},
        {"abc", Qt::Key_Escape, QDialog::Rejected, "Pelx2093"},
        {"abc", Qt::Key_unknown, QDialog::Rejected, "Pelx2093"},
    };
    for (const auto& c : cases) {
        // Identifier is reset for each case because an accepted case changes the global.
        Identifier = "Pelx2093";
        TBejelentkez dlg;
        const int result = Run(dlg, [&] {
            QWidget* focus = dlg.focusWidget();
            ASSERT_EQ(focus, dlg.Password);
            Type(focus, c.Typed);
            EXPECT_EQ(dlg.Password->text(), c.Typed);
            if (c.Key == Qt::Key_unknown)
                dlg.close();
            else if (c.Key == Qt::Key_Space)
                QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            else
                QTest::keyClick(focus, c.Key);
        });
        EXPECT_EQ(result, c.Result) << c.Typed.toStdString();
        EXPECT_EQ(Identifier, c.Identifier) << c.Typed.toStdString();
        // However it ended, exec returned with the dialog hidden.
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(BejelTest, CancelButtonLeavesTheIdentifier) {
    TBejelentkez dlg;
    Identifier = "from the data file";
    const int result = Run(dlg, [&] {
        QTest::keyClicks(dlg.Password, "someone");
        QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(Identifier, "from the data file");
}

// The dialog as the operator sees it, in each shipped language, for a look.
TEST_F(BejelTest, ScreenshotInEachLanguage) {
    const QString outDir = QStringLiteral(REACTOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(outDir));
    for (const char* language : {"English", "Magyar"}) {
        LangFileName = std::string(REACTOR_BIN_DIR) + "/Languages/" + language + ".ini";
        // The reader of the previous language is dropped, so this opening reads the file just
        // named.
        DiscardLangIni();
        TBejelentkez dlg;
        bool saved = false;
        Run(dlg, [&] {
            Type(dlg.Password, QStringLiteral("Kiss Anna"));
            const QImage shot = dlg.grab().toImage();
            EXPECT_EQ(shot.size(), QSize(233, 93));
            // The label's caption fits inside the window.
            EXPECT_LE(dlg.Label1->geometry().right(), 233) << language;
            // The save runs inside the event loop, so its outcome is carried out through saved and
            // checked after exec returns.
            saved = shot.save(outDir + QStringLiteral("/identifier_dialog_%1.png").arg(language));
            dlg.reject();
        });
        EXPECT_TRUE(saved) << language;
    }
}

} // namespace
