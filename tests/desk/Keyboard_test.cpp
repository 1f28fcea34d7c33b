// The desk from the keyboard: SCRAM on F12 wherever the focus is, the Tab
// order through the panels and out of the message list, the focus ring.

#include "DeskFixture.h"

#include "controls/FocusRing.h"
#include "controls/UpDown.h"
#include "results/ResultsTexts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

class DeskKeys : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        desk->show();
        desk->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    }
    // The widget that has the focus after one Tab.
    QWidget* Tab() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    }
};

} // namespace

TEST_F(DeskKeys, F12IsScramWhateverHasTheFocus) {
    // The rods out, so that the first round finds a safety rod's drive free.
    SafetyRodsOut();
    for (QWidget* focus : {static_cast<QWidget*>(desk->BV1->SpinButt), static_cast<QWidget*>(desk->Memo1),
                           static_cast<QWidget*>(desk->UpDown2)}) {
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), focus);
        const QString listBefore = desk->Memo1->toPlainText();
        QTest::keyClick(focus, Qt::Key_F12);
        EXPECT_TRUE(desk->Tripped()) << focus->metaObject()->className();
        EXPECT_TRUE(NewLines().contains(Text(TextScramByHand)));
        // Nothing was typed into the list: it only grew by time-stamped lines.
        const QString list = desk->Memo1->toPlainText();
        ASSERT_TRUE(list.startsWith(listBefore));
        const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - "));
        for (const QString& line : list.mid(listBefore.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();
        // The reset, once the rods are down, for the next round.
        Ticks(5);
        desk->BitBtn8->click();
        Ticks(1);
        ASSERT_FALSE(desk->Tripped());
    }
    EXPECT_EQ(desk->Help1->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(desk->Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(desk->Exit1->text().startsWith(QLatin1Char('&')));
}

TEST_F(DeskKeys, TabGoesThroughThePanelsAndLeavesTheMessageList) {
    // With the rods out every control is enabled but reset (the desk is not
    // tripped) and the set-point (AUTO is off).
    SafetyRodsOut();
    ASSERT_TRUE(desk->ManRod->RodEnabled());
    const QWidget* const expected[] = {desk->BV1->SpinButt,    desk->BV2->SpinButt,     desk->BitBtn6,
                                       desk->BitBtn7,          desk->BitBtn3,           desk->BitBtn4,
                                       desk->BitBtn5,          desk->BitBtn1,           desk->Memo1,
                                       desk->NoteEdit,         desk->UpDown2,           desk->Button1,
                                       desk->ManRod->SpinButt, desk->AutoRod->SpinButt, desk->BitBtn2};
    // The range buttons show in the manual range only, as at the start.
    ASSERT_TRUE(desk->BitBtn3->isVisible());
    desk->BV1->SpinButt->setFocus(Qt::TabFocusReason);
    std::vector<const QWidget*> seen{QApplication::focusWidget()};
    for (std::size_t i = 1; i < std::size(expected); ++i) seen.push_back(Tab());
    EXPECT_EQ(seen, std::vector<const QWidget*>(std::begin(expected), std::end(expected)));
    // Tab again from the AUTO button comes round to the first control.
    EXPECT_EQ(Tab(), desk->BV1->SpinButt);

    // Every enabled control that takes the focus is on the way.
    for (QWidget* w : desk->centralWidget()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            EXPECT_NE(std::find(std::begin(expected), std::end(expected), w), std::end(expected))
                << w->metaObject()->className();
        }
    }

    // Tab in the message list moves on (to the note) and types no tab character.
    desk->Memo1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Tab(), desk->NoteEdit);
    EXPECT_FALSE(desk->Memo1->toPlainText().contains(QLatin1Char('\t')));
}

TEST_F(DeskKeys, TheFocusRingStandsOutOnEveryPanel) {
    SafetyRodsOut();
    for (QWidget* w : {static_cast<QWidget*>(desk->BV1->SpinButt), static_cast<QWidget*>(desk->BitBtn6),
                       static_cast<QWidget*>(desk->BitBtn3), static_cast<QWidget*>(desk->BitBtn1),
                       static_cast<QWidget*>(desk->Memo1), static_cast<QWidget*>(desk->UpDown2),
                       static_cast<QWidget*>(desk->BitBtn2)}) {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(desk->FocusRing->Target(), w);
        EXPECT_TRUE(desk->FocusRing->isVisible());
        EXPECT_TRUE(desk->FocusRing->geometry().contains(
            QRect(w->mapTo(desk->FocusRing->parentWidget(), QPoint(0, 0)), w->size())));
        // Against the panel the control stands on.
        const auto* panel = qobject_cast<const TPanel*>(w->parentWidget());
        for (const QWidget* p = w->parentWidget(); panel == nullptr; p = p->parentWidget())
            panel = qobject_cast<const TPanel*>(p);
        EXPECT_GE(ContrastRatio(desk->FocusRing->Colour(), panel->Colour()), 3.0)
            << w->metaObject()->className();
    }
}

TEST(FocusColour, ContrastFollowsTheLuminanceFormula) {
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::black), 1.0, 1e-9);
    // Teal (0, 128, 128) against white: 4.77 by the sRGB luminance.
    EXPECT_NEAR(ContrastRatio(QColor(0, 128, 128), Qt::white), 4.77, 0.01);
    for (const QColor& panel :
         {DeskColour::Teal, DeskColour::Maroon, DeskColour::ButtonFace, DeskColour::MoneyGreen})
        EXPECT_GE(ContrastRatio(FocusColourOn(panel), panel), 3.0);
}
