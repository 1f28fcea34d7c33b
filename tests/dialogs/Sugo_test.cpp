#include "dialogs/Sugo.h"

#include "dialogs/DialogTexts.h"

#include "TempFolder.h"
#include "platform/Files.h"
#include "platform/qt/RichText.h"
#include "texts/LangText.h"

#include "ReactorVersion.h"

#include <QDir>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SugoFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangFolder = Exe.Dir() + "Languages";
        UseLanguage("[General]\nS0000=Help\nS0004=Help window\nS0025=Back\n");
    }
    void TearDown() override {
        LangFileName.clear();
        LangFolder.clear();
        DiscardLangIni();
    }
    void UseLanguage(const std::string& ini) {
        Exe.Write("Languages/Test.ini", ini);
        LangFileName = LangFolder + "/Test.ini";
        DiscardLangIni();
    }
    // Shows the window as the desk does, reads the view, closes the window.
    QString Open(TSugoForm& form) {
        form.show();
        const QString text = form.RichEdit1->toPlainText();
        form.hide();
        return text;
    }

    TTempFolder Exe;
};

TEST_F(SugoFormTest, WindowAndControlsStandWhereDesigned) {
    TSugoForm form;
    EXPECT_EQ(form.size(), QSize(696, 498));
    EXPECT_EQ(form.pos(), QPoint(192, 107));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_EQ(form.windowTitle(), "Súgó");
    EXPECT_EQ(form.RichEdit1->geometry(), QRect(13, 16, 633, 401));
    EXPECT_EQ(form.RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(form.RichEdit1->isReadOnly());
    EXPECT_EQ(form.Button1->geometry(), QRect(328, 424, 75, 25));
    EXPECT_EQ(form.Button1->text(), "Vissza");

    Open(form);
    EXPECT_EQ(form.windowTitle(), QString("Help window \u2014 Reactor Desk ") + ReactorVersion);
    EXPECT_EQ(form.Button1->text(), "Back");

    // The window is sizeable: the view grows with it, the button stays below.
    form.show();
    form.resize(796, 598);
    EXPECT_EQ(form.RichEdit1->geometry(), QRect(13, 16, 733, 501));
    EXPECT_EQ(form.Button1->geometry(), QRect(378, 524, 75, 25));
}

TEST_F(SugoFormTest, ReloadsTheFileAtEveryOpening) {
    Exe.Write("Languages/Help.rtf", R"({\rtf1 First {\b version}\par})");
    TSugoForm form;
    EXPECT_EQ(Open(form), "First version\n");

    // Nothing can be typed into it; a changed file shows its new text.
    form.show();
    QTest::keyClicks(form.RichEdit1, "typed");
    EXPECT_FALSE(form.RichEdit1->toPlainText().contains("typed"));
    form.hide();
    Exe.Write("Languages/Help.rtf", R"({\rtf1 Second})");
    EXPECT_EQ(Open(form), "Second");

    // The view is emptied before the file is looked for: a missing file is
    // said, not shown as an empty help.
    std::filesystem::remove(Exe.Path / "Languages/Help.rtf");
    const QString missing = Open(form);
    EXPECT_FALSE(missing.contains(QStringLiteral("Second")));
    EXPECT_TRUE(missing.endsWith(QStringLiteral("Help.rtf: does not exist"))) << missing.toStdString();
}

TEST_F(SugoFormTest, TheLanguageNamesTheFile) {
    Exe.Write("Languages/Help.rtf", R"({\rtf1 help})");
    Exe.Write("Languages/None.rtf", R"({\rtf1 none})");
    Exe.Write("Languages/Plain.rtf", "Plain text, no RTF: H\xF5m\xE9rs\xE9klet");
    Exe.Write("outside.rtf", R"({\rtf1 outside})");
    Exe.Write("Languages/Folder.rtf/x", "");
    struct TCase {
        const char* Name;
        std::string Ini;
        QString Shown;
    } const cases[] = {
        {"text 0", "[General]\nS0000=Help\n", "help"},
        {"text 0 missing reads None", "[General]\nS0004=x\n", "none"},
        {"a file that is no RTF shows as plain text", "[General]\nS0000=Plain\n",
         QString::fromUtf8("Plain text, no RTF: Hőmérséklet")},
        {"no way out of the folder", "[General]\nS0000=../outside\n", ""},
        {"nor with the other separator", "[General]\nS0000=..\\outside\n", ""},
    };
    for (const auto& c : cases) {
        UseLanguage(c.Ini);
        TSugoForm form;
        EXPECT_EQ(Open(form), c.Shown) << c.Name;
    }
    UseLanguage("[General]\nS0000=Help\n");
    EXPECT_EQ(TSugoForm::HelpFilePath(), LangFolder + "/Help.rtf");
}

// What is no file to read, or too large a file, is named in the window
// instead of being read (a FIFO would never end, a huge file would hold the
// desk up).
TEST_F(SugoFormTest, WhatCannotBeReadIsSaidInTheWindow) {
    Exe.Write("Languages/Folder.rtf/x", "");
    Exe.Write("Languages/Large.rtf", "{\\rtf1 " + std::string(HelpFileBound, 'x') + "}");
    const struct {
        const char* Ini;
        int Text;
        const char* Reason;
    } cases[] = {
        {"[General]\nS0000=Folder\nS0421=Not a file.\n", TextHelpNotAFile, "a folder, not a file"},
        {"[General]\nS0000=Large\nS0420=Too large.\n", TextHelpTooLarge, "larger than the 4 MB"},
        {"[General]\nS0000=Missing\nS0423=Missing.\n", TextHelpMissing, "Missing.rtf: does not exist"},
    };
    for (const auto& c : cases) {
        UseLanguage(c.Ini);
        TSugoForm form;
        const QString shown = Open(form);
        EXPECT_TRUE(
            shown.startsWith(QString::fromStdString(LangText(c.Text) + "\n" + TSugoForm::HelpFilePath())))
            << shown.left(200).toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.Reason))) << shown.left(200).toStdString();
    }
}

// A large help file is read by a thread of its own: the opening returns at
// once with the view saying so, and the file appears when it is read. A
// second opening meanwhile reads it afresh.
TEST_F(SugoFormTest, ALargeHelpFileIsReadOffTheGuiThread) {
    std::string rtf = "{\\rtf1 first";
    while (rtf.size() <= TSugoForm::ReadAtOnceBytes) rtf += "\\par {\\b bold} plain";
    rtf += "\\par last}";
    Exe.Write("Languages/Large.rtf", rtf);
    UseLanguage("[General]\nS0000=Large\nS0422=Reading.\n");
    TSugoForm form;
    for (int opening = 0; opening < 2; ++opening) {
        form.show();
        ASSERT_TRUE(form.Reading());
        EXPECT_EQ(form.RichEdit1->toPlainText(), "Reading.");
        if (opening == 0) form.hide();
    }
    form.FinishReading();
    EXPECT_FALSE(form.Reading());
    const QString text = form.RichEdit1->toPlainText();
    EXPECT_TRUE(text.startsWith("first\nbold plain\n")) << text.left(80).toStdString();
    EXPECT_TRUE(text.endsWith("\nlast")) << text.right(80).toStdString();
    EXPECT_TRUE(form.RichEdit1->isReadOnly());
    EXPECT_EQ(form.RichEdit1->textCursor().position(), 0);
    // The document found its way to the GUI thread and belongs to the window.
    EXPECT_EQ(form.RichEdit1->document()->thread(), form.thread());
    EXPECT_EQ(form.RichEdit1->document()->parent(), &form);
}

TEST_F(SugoFormTest, ShownWithoutModalityAndClosedByItsButton) {
    Exe.Write("Languages/Help.rtf", R"({\rtf1 beside})");
    TSugoForm form;
    form.show();
    EXPECT_EQ(form.RichEdit1->toPlainText(), "beside");
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    form.Button1->click();
    EXPECT_FALSE(form.isVisible());
}

// Each shipped language names a help file that the window shows as rich text.
// The window and the whole text are saved as pictures to be looked at.
TEST(SugoFormShipped, EveryLanguageHasItsHelpFile) {
    const QString outDir = QStringLiteral(REACTOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(outDir));
    LangFolder = std::string(REACTOR_BIN_DIR) + "/Languages";
    const std::vector<TLanguageEntry> languages = LanguageEntries(LangFolder);
    ASSERT_FALSE(languages.empty());
    for (const TLanguageEntry& entry : languages) {
        const std::string& language = entry.Name;
        LangFileName = LanguageFileOf(LangFolder, entry.FileName);
        DiscardLangIni();
        TSugoForm form;
        form.show();
        const QTextDocument* doc = form.RichEdit1->document();
        // Read as RTF: a title in bold above several screens of text.
        EXPECT_GT(doc->blockCount(), 40) << language;
        EXPECT_EQ(doc->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold) << language;
        EXPECT_FALSE(doc->toPlainText().contains("\\")) << language; // no control words shown as text
        EXPECT_FALSE(doc->toPlainText().contains(QChar(0xFFFD))) << language;
        EXPECT_TRUE(
            form.grab().save(outDir + QStringLiteral("/help_%1.png").arg(QString::fromStdString(language))));

        // The whole text at the view's width, a page at a time.
        QTextDocument whole;
        whole.setDefaultFont(doc->defaultFont());
        ReadRichText(ReadTextFile(TSugoForm::HelpFilePath(), HelpFileBound).Text, whole);
        whole.setTextWidth(form.RichEdit1->viewport()->width());
        const int pageHeight = 1200;
        const int height = static_cast<int>(whole.size().height());
        for (int top = 0, page = 1; top < height; top += pageHeight, ++page) {
            QImage image(static_cast<int>(whole.textWidth()), pageHeight, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.translate(0, -top);
            whole.drawContents(&p, QRectF(0, top, whole.textWidth(), pageHeight));
            p.end();
            EXPECT_TRUE(image.save(
                outDir +
                QStringLiteral("/help_%1_page%2.png").arg(QString::fromStdString(language)).arg(page)));
        }
        form.hide();
    }
    LangFileName.clear();
    LangFolder.clear();
    DiscardLangIni();
}

} // namespace
