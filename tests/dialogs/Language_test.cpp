#include "dialogs/Language.h"

#include "TempFolder.h"
#include "model/LangText.h"
#include "platform/Profile.h"
#include "platform/qt/DeskFonts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class LanguageDlgTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        LangFileName.clear();
        LangFolder.clear();
        DiscardLangIni();
    }
};

TEST(CenterOffset, CentresTheCaptionOverTheHost) {
    QWidget host;
    host.resize(200, 50);
    QWidget plain; // not a label: its own width counts
    plain.resize(51, 10);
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
    EXPECT_EQ(CenterOffset(&label, &host), 120 - caption / 2);
    label.setFont(DeskFont(TDeskFace::MsSansSerif, 8));
    EXPECT_GT(CenterOffset(&label, &host), 120 - caption / 2);
}

TEST_F(LanguageDlgTest, WindowAndControlsStandWhereDesigned) {
    TTempFolder exe;
    TLanguageDlg dlg(exe.Dir());
    EXPECT_EQ(dlg.size(), QSize(324, 184));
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
    exe.Write("Languages/en.us.ini", "[General]\nS0001=US\n");
    exe.Write("Languages/notes.txt", "");
    TLanguageDlg dlg(exe.Dir());
    LangFileName = "left over";

    QTimer::singleShot(0, &dlg, [&] {
        // Opening forgot the previous choice and listed the files by name.
        EXPECT_TRUE(LangFileName.empty());
        EXPECT_EQ(LangFolder, exe.Dir() + "Languages");
        QStringList items;
        for (int i = 0; i < dlg.ComboBox1->count(); ++i) items << dlg.ComboBox1->itemText(i);
        EXPECT_EQ(items, QStringList({"en", "English", "Magyar"}));
        EXPECT_EQ(dlg.ComboBox1->currentIndex(), 0);
        EXPECT_TRUE(dlg.BitBtn1->isEnabled());
        dlg.ComboBox1->setCurrentIndex(2);
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(LangFileName, exe.Dir() + "Languages/Magyar.ini");
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangText(1), "Rendben");
}

TEST_F(LanguageDlgTest, OkDiscardsTheReaderOfTheEarlierChoice) {
    TTempFolder exe;
    exe.Write("Languages/English.ini", "[General]\nS0001=OK\n");
    TLanguageDlg dlg(exe.Dir());
    dlg.FormActivate();
    dlg.BitBtn1Click();
    EXPECT_EQ(LangText(1), "OK");
    ASSERT_NE(LangIni, nullptr);
    exe.Write("Languages/English.ini", "[General]\nS0001=Okay\n");
    dlg.BitBtn1Click();
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangText(1), "Okay");
}

TEST_F(LanguageDlgTest, EnUsIsListedAsEnAndReadsNone) {
    TTempFolder exe;
    exe.Write("Languages/en.us.ini", "[General]\nS0001=US\n");
    TLanguageDlg dlg(exe.Dir());
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Return); }); // Enter: OK
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(LangFileName, exe.Dir() + "Languages/en.ini");
    EXPECT_EQ(LangText(1), "None");
}

TEST_F(LanguageDlgTest, CancelAndEscapeChangeNothing) {
    TTempFolder exe;
    exe.Write("Languages/English.ini", "[General]\n");
    TLanguageDlg dlg(exe.Dir());
    QTimer::singleShot(0, &dlg, [&] { QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(LangFileName.empty());
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(LangFileName.empty());
    QTimer::singleShot(0, &dlg, [&] { dlg.close(); }); // the window's frame
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(LangFileName.empty());
}

TEST_F(LanguageDlgTest, EmptyFolderDisablesOk) {
    TTempFolder exe;
    std::filesystem::create_directories(exe.Path / "Languages");
    TLanguageDlg dlg(exe.Dir());
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->count(), 0);
        EXPECT_FALSE(dlg.BitBtn1->isEnabled());
        QTest::keyClick(&dlg, Qt::Key_Return); // no way to OK
        EXPECT_TRUE(dlg.isVisible());
        dlg.BitBtn2->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(LangFileName.empty());
}

TEST_F(LanguageDlgTest, NoFolderClosesWithCancel) {
    TTempFolder exe; // holds no Languages folder
    TLanguageDlg dlg(exe.Dir());
    LangFileName = "left over";
    EXPECT_EQ(dlg.exec(), QDialog::Rejected); // ends by itself
    EXPECT_TRUE(LangFileName.empty());
    EXPECT_EQ(dlg.ComboBox1->count(), 0);
    EXPECT_FALSE(dlg.BitBtn1->isEnabled());
}

} // namespace
