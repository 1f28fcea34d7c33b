// Renders the language dialog and a message box of every button set in each
// shipped language to PNG files in the build folder's screenshots/, so they can
// be looked at as the operator sees them.
#include "desk/DeskTexts.h"
#include "dialogs/Language.h"
#include "dialogs/Mymsg.h"
#include "model/ReData.h"
#include "texts/LangText.h"

#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString OutDir = QStringLiteral(REACTOR_SCREENSHOT_DIR);

// The grab of a window under a strip that shows its title, which the grab
// itself leaves out with the frame.
QImage WithTitle(QWidget& w) {
    const QPixmap body = w.grab();
    QImage out(body.width(), body.height() + 22, QImage::Format_RGB32);
    out.fill(QColor(60, 60, 60));
    QPainter p(&out);
    p.setPen(Qt::white);
    p.drawText(QRect(6, 0, body.width() - 6, 22), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
    p.drawPixmap(0, 22, body);
    return out;
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(OutDir)); }
    void TearDown() override {
        LangFileName.clear();
        DiscardLangIni();
    }
};

TEST_F(Screenshots, LanguageDialog) {
    ExeDir = std::string(REACTOR_BIN_DIR) + "/";
    TLanguageDlg dlg;
    bool saved = false;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_GE(dlg.ComboBox1->count(), 2); // English and Magyar at least
        const QImage shot = WithTitle(dlg);
        EXPECT_EQ(shot.width(), 324);
        saved = shot.save(OutDir + "/language_dialog.png");
        dlg.BitBtn2->click();
    });
    dlg.exec();
    EXPECT_TRUE(saved);
}

TEST_F(Screenshots, MessageBoxOfEveryButtonSet) {
    for (const char* language : {"English", "Magyar"}) {
        LangFileName = std::string(REACTOR_BIN_DIR) + "/Languages/" + language + ".ini";
        DiscardLangIni();
        TSMsg box;
        box.SetTexts();
        for (std::uint16_t set = 0; set <= 5; ++set) {
            std::string text = LangText(TextClosingQuestion);
            if (set == 2)
                text += "\r" + LangText(TextClosingCaption) + "\r"; // several lines, the last one empty
            bool saved = false;
            QTimer::singleShot(0, &box, [&] {
                const QImage shot = WithTitle(box);
                EXPECT_EQ(shot.width(), box.Layout().WindowWidth);
                saved = shot.save(OutDir + QStringLiteral("/msgbox_%1_set%2.png").arg(language).arg(set));
                box.FocusButton()->click();
            });
            EXPECT_NE(SMsgBox(&box, text, LangText(TextClosingCaption), set), TMsgResult::None);
            EXPECT_TRUE(saved) << language << " set " << set;
        }
    }
}

TEST_F(Screenshots, MessageBoxWithALongText) {
    LangFileName = std::string(REACTOR_BIN_DIR) + "/Languages/English.ini";
    DiscardLangIni();
    TSMsg box;
    box.SetTexts();
    std::string text;
    while (text.size() < 230) text += LangText(TextClosingQuestion) + " ";
    bool saved = false;
    QTimer::singleShot(0, &box, [&] {
        saved = WithTitle(box).save(OutDir + "/msgbox_long_text.png");
        box.FocusButton()->click();
    });
    EXPECT_NE(SMsgBox(&box, text, LangText(TextClosingCaption), 2), TMsgResult::None);
    EXPECT_TRUE(saved);
}

} // namespace
