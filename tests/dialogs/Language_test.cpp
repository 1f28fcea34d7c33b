/*
 * Checks the language dialog TLanguageDlg and the CenterOffset helper, which centres a caption
 * over its host. When the dialog opens, it lists the .ini files in the Languages folder under
 * ExeDir. OK on an entry that has texts stores that file's path in LangFileName and drops the
 * LangIni reader, so LangText reads the chosen file next. Choose runs the dialog and reports how
 * it ended, while a zero-delay timer works the controls during the run.
 */
#include "dialogs/Language.h"

#include "TempFolder.h"
#include "dialogs/DialogTexts.h"
#include "model/ReData.h"
#include "platform/Profile.h"
#include "platform/qt/DeskFonts.h"
#include "texts/LangText.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class LanguageDlgTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        LangFileName.clear();
        LangFolder.clear();
        DiscardLangIni();
        ExeDir.clear();
    }
    // The dialog finds its languages beside the executable, in ExeDir.
    TLanguageDlg& Dialog(const TTempFolder& exe) {
        ExeDir = exe.Dir();
        return dlg;
    }
    TLanguageDlg dlg;
};

TEST(CenterOffset, CentresTheCaptionOverTheHost) {
    QWidget host;
    host.resize(200, 50);
    QWidget plain; // not a label: its own width counts
    plain.resize(51, 10);
    // Each width is halved and rounded down on its own: 200/2 - 51/2 = 100 - 25 = 75, and 201/2 -
    // 50/2 is 75 too. A caption wider than its host gives a negative offset, as in 10/2 - 50/2 =
    // -20.
    EXPECT_EQ(CenterOffset(&plain, &host), 75); // 100 - 25
    plain.resize(50, 10);
    EXPECT_EQ(CenterOffset(&plain, &host), 75);
    host.resize(201, 50);
    EXPECT_EQ(CenterOffset(&plain, &host), 75);
    host.resize(10, 50);
    EXPECT_EQ(CenterOffset(&plain, &host), -20); // wider than the host: left of it

    // A label counts with its caption in its own font, whatever its own width.
    QLabel label(QStringLiteral("Biztonságvédelmi rudak"));
    label.setFont(DeskFont(TDeskFace::MsSansSerif, 16, QFont::Bold));
    label.resize(400, 19);
    host.resize(241, 50);
    const int caption = QFontMetrics(label.font()).horizontalAdvance(label.text());
    ASSERT_GT(caption, 100);
    // For a label only its caption's advance counts: 241/2 is 120, less half the measured caption,
    // even though the label itself is 400 wide.
    EXPECT_EQ(CenterOffset(&label, &host), 120 - caption / 2);
    label.setFont(DeskFont(TDeskFace::MsSansSerif, 8));
    // A smaller font narrows the caption and so moves it to the right.
    EXPECT_GT(CenterOffset(&label, &host), 120 - caption / 2);
}

TEST_F(LanguageDlgTest, WindowAndControlsStandWhereDesigned) {
    TTempFolder exe;
    Dialog(exe);
    EXPECT_EQ(dlg.size(), QSize(324, 184));
    // Size and position are checked without opening the dialog, so they are what construction
    // sets.
    EXPECT_EQ(dlg.pos(), QPoint(739, 355));
    EXPECT_EQ(dlg.windowTitle(), "Select language");
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(192, 220, 192));
    EXPECT_EQ(dlg.Label1->text(), "Please select a language ! ");
    EXPECT_EQ(dlg.Label1->geometry(), QRect(24, 8, 225, 20));
    EXPECT_TRUE(dlg.Label1->font().bold());
    EXPECT_EQ(dlg.Label1->font().pixelSize(), 16);
    EXPECT_EQ(dlg.ComboBox1->pos(), QPoint(32, 40));
    EXPECT_EQ(dlg.ComboBox1->width(), 145);
    EXPECT_FALSE(dlg.ComboBox1->isEditable());
    EXPECT_EQ(dlg.BitBtn1->geometry(), QRect(224, 48, 75, 25));
    EXPECT_EQ(dlg.BitBtn2->geometry(), QRect(224, 80, 75, 25));
    EXPECT_FALSE(dlg.BitBtn1->icon().isNull());
    EXPECT_FALSE(dlg.BitBtn2->icon().isNull());
}

TEST_F(LanguageDlgTest, ListsTheLanguagesAndOkChoosesOne) {
    TTempFolder exe;
    exe.Write("Languages/Magyar.ini", "[General]\nS0001=Rendben\n");
    exe.Write("Languages/English.ini", "[General]\nS0001=OK\n");
    // en.us.ini holds a dot before its extension and shows as en; notes.txt is not an .ini file
    // and is left out.
    exe.Write("Languages/en.us.ini", "[General]\nS0001=US\n");
    exe.Write("Languages/notes.txt", "");
    Dialog(exe);
    LangFileName = "left over";

    QTimer::singleShot(0, &dlg, [&] {
        // Opening forgot the previous choice and listed the files by name.
        EXPECT_TRUE(LangFileName.empty());
        EXPECT_EQ(LangFolder, exe.Dir() + "Languages");
        QStringList items;
        for (int i = 0; i < dlg.ComboBox1->count(); ++i) items << dlg.ComboBox1->itemText(i);
        // The order ignores letter case: by byte values, English would come before en.
        EXPECT_EQ(items, QStringList({"en", "English", "Magyar"}));
        EXPECT_EQ(dlg.ComboBox1->currentIndex(), 0);
        EXPECT_TRUE(dlg.BitBtn1->isEnabled());
        dlg.ComboBox1->setCurrentIndex(2);
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.Choose(), TLanguageDlgEnd::Chosen);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(LangFileName, exe.Dir() + "Languages/Magyar.ini");
    // OK drops the reader, and the next LangText reads Rendben from the chosen file.
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangText(TextOK), "Rendben");
}

// A file without texts (no [General], or nothing in it, or junk) is listed,
// but OK on it says so and the dialog stays open for another choice.
TEST_F(LanguageDlgTest, AFileWithNoTextsIsListedButNotTaken) {
    // Four files: one empty, one whose only section is not General, one with an empty General
    // section, and one real language.
    TTempFolder exe;
    exe.Write("Languages/Empty.ini", "");
    exe.Write("Languages/English.ini", "[General]\nS0001=OK\n");
    exe.Write("Languages/Other.ini", "[Other]\nS0001=x\n");
    exe.Write("Languages/Sectioned.ini", "; only a comment\n[General]\n");
    Dialog(exe);

    QTimer::singleShot(0, &dlg, [&] {
        ASSERT_EQ(dlg.ComboBox1->count(), 4);
        for (const char* name : {"Empty", "Other", "Sectioned"}) {
            dlg.ComboBox1->setCurrentIndex(dlg.ComboBox1->findText(QString::fromLatin1(name)));
            QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
            // A refused entry keeps the dialog open, stores no choice and names the file in
            // Label2.
            EXPECT_TRUE(dlg.isVisible()) << name;
            EXPECT_TRUE(LangFileName.empty()) << name;
            EXPECT_TRUE(
                dlg.Label2->text().contains(QStringLiteral("\u201c%1\u201d holds no texts").arg(name)))
                << dlg.Label2->text().toStdString();
        }
        // The line is seen whole inside the dialog; the render is for a person to look at.
        EXPECT_TRUE(dlg.Label2->isVisible());
        // Label2's rectangle, mapped into the dialog's coordinates, lies wholly inside the dialog.
        EXPECT_TRUE(dlg.rect().contains(QRect(dlg.Label2->mapTo(&dlg, QPoint(0, 0)), dlg.Label2->size())));
        // Either the label wraps, or its single line of text is no wider than the label.
        EXPECT_TRUE(dlg.Label2->wordWrap() ||
                    dlg.Label2->fontMetrics().horizontalAdvance(dlg.Label2->text()) <= dlg.Label2->width())
            << dlg.Label2->width();
        QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
        EXPECT_TRUE(dlg.grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/language-no-texts.png")));
        dlg.ComboBox1->setCurrentIndex(dlg.ComboBox1->findText(QStringLiteral("English")));
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.Choose(), TLanguageDlgEnd::Chosen);
    EXPECT_EQ(LangFileName, exe.Dir() + "Languages/English.ini");
    // A good choice clears the earlier complaint from Label2.
    EXPECT_TRUE(dlg.Label2->text().isEmpty());
}

TEST_F(LanguageDlgTest, OkDiscardsTheReaderOfTheEarlierChoice) {
    TTempFolder exe;
    exe.Write("Languages/English.ini", "[General]\nS0001=OK\n");
    Dialog(exe);
    // The opening and OK handlers are called directly, without a running dialog.
    dlg.FormActivate();
    dlg.BitBtn1Click();
    EXPECT_EQ(LangText(TextOK), "OK");
    // Asking for a text opened a reader on the chosen file.
    ASSERT_NE(LangIni, nullptr);
    exe.Write("Languages/English.ini", "[General]\nS0001=Okay\n");
    // Choosing again, even the same file, drops that reader, so the rewritten text Okay is read
    // rather than the OK read before.
    dlg.BitBtn1Click();
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangText(TextOK), "Okay");
}

// Each entry keeps its file behind its shown name: en.us.ini shows as "en"
// and opens en.us.ini; names that two files would share show more of the
// file name; ".ini" matches in any letter case.
TEST_F(LanguageDlgTest, EveryEntryOpensItsOwnFile) {
    TTempFolder exe;
    const std::pair<const char*, const char*> files[] = {{"en.us.ini", "US"},
                                                         {"en.gb.ini", "GB"},
                                                         {"en.ini", "plain"},
                                                         {"Deutsch.INI", "DE"},
                                                         {"x.y.ini", "XY"}};
    for (const auto& [file, text] : files)
        exe.Write(std::string("Languages/") + file, std::string("[General]\nS0001=") + text + "\n");
    Dialog(exe);
    dlg.FormActivate();
    const std::pair<const char*, const char*> shown[] = {
        {"Deutsch", "DE"}, {"en", "plain"}, {"en.gb", "GB"}, {"en.us", "US"}, {"x", "XY"}};
    ASSERT_EQ(dlg.ComboBox1->count(), static_cast<int>(std::size(shown)));
    for (int i = 0; i < dlg.ComboBox1->count(); ++i) {
        EXPECT_EQ(dlg.ComboBox1->itemText(i), QString::fromLatin1(shown[i].first)) << i;
        dlg.ComboBox1->setCurrentIndex(i);
        // Each entry is chosen in turn and must load its own file's text, not that of a neighbour
        // with the same stem.
        dlg.BitBtn1Click();
        EXPECT_EQ(LangText(TextOK), shown[i].second) << shown[i].first;
    }

    // Through the dialog as the operator works it: Enter takes the first entry.
    std::filesystem::remove_all(exe.Path / "Languages");
    // Alone in the folder, en.us.ini goes back to showing as en.
    exe.Write("Languages/en.us.ini", "[General]\nS0001=US\n");
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->itemText(0), "en");
        // Return acts as OK on the first entry.
        QTest::keyClick(&dlg, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Choose(), TLanguageDlgEnd::Chosen);
    EXPECT_EQ(LangFileName, exe.Dir() + "Languages/en.us.ini");
    EXPECT_EQ(LangText(TextOK), "US");
}

TEST_F(LanguageDlgTest, CancelAndEscapeChangeNothing) {
    TTempFolder exe;
    // No way of ending stores a choice, even though the listed file is one that OK would refuse.
    exe.Write("Languages/English.ini", "[General]\n");
    Dialog(exe);
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton); },
        [&] { QTest::keyClick(&dlg, Qt::Key_Escape); }, [&] { dlg.close(); }, // the window's frame
    };
    // The same dialog is opened three times, each time ended a different way.
    for (const auto& way : ways) {
        QTimer::singleShot(0, &dlg, way);
        EXPECT_EQ(dlg.Choose(), TLanguageDlgEnd::Cancelled);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_TRUE(LangFileName.empty());
    }
}

TEST_F(LanguageDlgTest, EmptyFolderDisablesOk) {
    TTempFolder exe;
    std::filesystem::create_directories(exe.Path / "Languages");
    Dialog(exe);
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->count(), 0);
        // With nothing listed, OK is disabled and Return does not close the dialog.
        EXPECT_FALSE(dlg.BitBtn1->isEnabled());
        QTest::keyClick(&dlg, Qt::Key_Return); // no way to OK
        EXPECT_TRUE(dlg.isVisible());
        dlg.BitBtn2->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(LangFileName.empty());
}

TEST_F(LanguageDlgTest, NoFolderClosesWithCancelAndSaysWhich) {
    TTempFolder exe; // holds no Languages folder
    Dialog(exe);
    LangFileName = "left over";
    // No timer closes it: opening finds no folder and ends the dialog at once.
    EXPECT_EQ(dlg.Choose(), TLanguageDlgEnd::NoLanguagesFolder); // ends by itself
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.EndReason(), TLanguageDlgEnd::NoLanguagesFolder);
    // LangFolder still names the folder that was looked for.
    EXPECT_EQ(LangFolder, exe.Dir() + "Languages"); // the folder the start-up names
    EXPECT_TRUE(LangFileName.empty());
    EXPECT_EQ(dlg.ComboBox1->count(), 0);
    EXPECT_FALSE(dlg.BitBtn1->isEnabled());

    // Once the folder is there, the next opening lists it and a cancel is a cancel.
    exe.Write("Languages/English.ini", "[General]\n");
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->count(), 1);
        dlg.BitBtn2->click();
    });
    // The earlier end reason does not carry over, so a later cancel ends as Cancelled.
    EXPECT_EQ(dlg.Choose(), TLanguageDlgEnd::Cancelled);
}

} // namespace
