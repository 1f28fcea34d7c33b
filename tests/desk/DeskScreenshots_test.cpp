// Renders the whole desk to PNG, in both languages, at start and after a
// minute of running with the rods out, at three scales with the status line,
// a warning and a tooltip, for a person to look at.

#include "DeskFixture.h"

#include "controls/UpDown.h"
#include "model/ReData.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QToolTip>

namespace {

void Save(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    const QPixmap picture = w->grab();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(picture.save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/") + name));
}

} // namespace

class DeskScreenshots : public DeskTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeskScreenshots, AtStartAndAfterAMinuteWithRodsOut) {
    Start("", GetParam());
    desk->show();
    Ticks(1);
    Save(desk.get(), QStringLiteral("desk-%1-start.png").arg(GetParam()));

    // Source in, both safety rods out, the manual rod a little up.
    SourceIn();
    desk->BV1->SpinButton1UpClick();
    Ticks(1);
    EXPECT_EQ(desk->BV1->Status(), 1);
    clock->WaitWhile([&] { return desk->BV1->Status() != 2; }, 120'000);
    Ticks(1);
    DriveOut(desk->BV2);
    for (int i = 0; i < 100; ++i) {
        desk->ManRod->SpinButton1UpClick();
        Ticks(1);
    }
    desk->Button1Click();
    Ticks(20);
    EXPECT_FALSE(desk->Tripped());
    // Automatic control with the set-point one step up: the read-out shows the step.
    desk->BitBtn2Click();
    desk->UpDown1->SetPosition(51);
    Save(desk.get(), QStringLiteral("desk-%1-running.png").arg(GetParam()));
    // Tripped: SCRAM disabled, Reset live.
    desk->BitBtn1Click();
    Ticks(1);
    Save(desk.get(), QStringLiteral("desk-%1-tripped.png").arg(GetParam()));
}

// A model fault that lasts: its label at the menu bar's end, whole and in the window.
TEST_P(DeskScreenshots, WithAModelFaultThatLasts) {
    Start("", GetParam());
    desk->show();
    Ticks(2);
    // A coolant whose specific heat is 0 everywhere: every step faults.
    const double saved[] = {cpm0, cpm1, cpm2};
    cpm0 = cpm1 = cpm2 = 0.0;
    Ticks(10);
    QLabel* lamp = desk->FaultLamp;
    EXPECT_TRUE(lamp->isVisible());
    const QRect shown(lamp->mapTo(desk.get(), QPoint(0, 0)), lamp->size());
    EXPECT_TRUE(desk->rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width();
    EXPECT_LE(lamp->fontMetrics().horizontalAdvance(lamp->text()), lamp->contentsRect().width())
        << lamp->text().toStdString();
    // A lamp: red behind its white letters, seen in its margin.
    const QImage look = desk->grab(shown).toImage();
    EXPECT_EQ(look.pixelColor(2, look.height() / 2), QColor(DeskColour::Red));
    Save(desk.get(), QStringLiteral("desk-%1-model-fault.png").arg(GetParam()));
    cpm0 = saved[0], cpm1 = saved[1], cpm2 = saved[2];
}

INSTANTIATE_TEST_SUITE_P(Languages, DeskScreenshots, ::testing::Values("English", "Magyar"));

namespace {

// The window's picture at the screen's density, named with it when it is not 1.
QString Named(const QString& base) {
    const qreal density = qApp->devicePixelRatio();
    return density == 1.0 ? base + QStringLiteral(".png")
                          : base + QStringLiteral("-screen%1.png").arg(qRound(density * 100));
}

} // namespace

class DeskScaledScreenshots : public DeskTest, public ::testing::WithParamInterface<const char*> {
protected:
    void AtScale(double scale) {
        const int bars = desk->menuBar()->sizeHint().height() + desk->statusBar()->sizeHint().height();
        desk->resize(qRound(1120 * scale), qRound(584 * scale) + bars);
        desk->centralWidget()->resize(qRound(1120 * scale), qRound(584 * scale));
    }
};

TEST_P(DeskScaledScreenshots, AtThreeScalesWithTheStatusLineATooltipAndTheHelp) {
    Start("", GetParam());
    desk->show();
    // A locked rod: the status line says why.
    Ticks(1);
    ASSERT_FALSE(desk->StatusBlock->text().isEmpty());
    for (double scale : {0.6, 1.0, 2.0}) {
        AtScale(scale);
        ASSERT_DOUBLE_EQ(desk->DeskScale(), scale);
        Save(desk.get(), Named(QStringLiteral("desk-%1-scale%2").arg(GetParam()).arg(qRound(scale * 100))));
    }
    AtScale(1.0);

    // A warning: the coolant over 75 degC.
    LastState[10] = 78.0;
    Ticks(1);
    ASSERT_FALSE(desk->StatusWarning->isHidden());
    Save(desk.get(), Named(QStringLiteral("desk-%1-warning").arg(GetParam())));

    // A locked rod's tooltip, over the desk at the rod.
    QToolTip::showText(desk->BV1->mapToGlobal(QPoint(10, 200)), desk->BV1->toolTip(), desk->BV1);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    QPixmap picture = desk->grab();
    {
        QPainter p(&picture);
        p.drawPixmap(desk->mapFromGlobal(tip->pos()), tip->grab());
    }
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    ASSERT_TRUE(picture.save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/") +
                             Named(QStringLiteral("desk-%1-tooltip").arg(GetParam()))));
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Languages, DeskScaledScreenshots, ::testing::Values("English", "Magyar"));

// A lesson with criteria: the criteria panel beside the desk, one met, one
// failed, one open with its time left, one hidden.
TEST_P(DeskScreenshots, WithALessonsCriteria) {
    Start("", GetParam());
    desk->show();
    const TLessonParse lesson = ParseLesson(
        "20 fault pump trip\n"
        "criterion 3 auto off within 30 s after fault pump trip | Switch automatic control off within 30 s "
        "of the "
        "pump trip | Kapcsolja ki az automatikus szabályozást a szivattyú leállása után 30 s-on belül\n"
        "criterion 2 trip on within 60 s after fault pump trip | SCRAM within a minute | SCRAM egy percen "
        "belül\n"
        "criterion 1 no scram | No SCRAM | Nincs SCRAM\n"
        "criterion 1 hidden power < 1e6 | Secret | Titok\n");
    ASSERT_TRUE(lesson.Ok) << lesson.Error;
    desk->StartLesson(lesson.Lesson, "drill.lesson");
    Ticks(250);
    desk->BitBtn1Click();
    Ticks(5);
    Save(desk.get(), QStringLiteral("desk-%1-criteria.png").arg(GetParam()));
}
