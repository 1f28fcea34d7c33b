// Renders the instruments in a few states to PNG files under the build
// folder's screenshots/, for a person to look at.
#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "platform/VirtualClock.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pictures of a screen of another density get its scale in their names
// (rod_0@2x.png), so that a run at each scale keeps its own.
void Save(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    const QPixmap picture = widget.grab();
    const qreal density = widget.devicePixelRatioF();
    const QString scale = density == 1.0 ? QString() : QStringLiteral("@%1x").arg(density);
    const QString path = QStringLiteral(REACTOR_SCREENSHOT_DIR "/") + name + scale + QStringLiteral(".png");
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(widget.size())) << name.toStdString();
    EXPECT_EQ(picture.size(), widget.size() * density) << name.toStdString();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

TEST(InstrumentScreenshots, RodsAtZeroMiddleAndTop) {
    VirtualClock clock;
    const int positions[] = {0, 300, 600};
    for (int position : positions) {
        TCntrlRod rod(clock);
        rod.SetBV(true);
        rod.SetMaxErt(2.3);
        rod.SetCaption(QStringLiteral("BV1"));
        rod.SetRodEnabled(true);
        rod.SpinButton1UpClick();
        clock.Advance(100LL * position);
        rod.SetUp(false);
        clock.Advance(100);
        ASSERT_EQ(rod.Position(), position);
        Save(rod, QStringLiteral("rod_%1").arg(position));
    }
    TCntrlRod disabled(clock);
    clock.Advance(100);
    Save(disabled, QStringLiteral("rod_disabled"));

    // The spin button with the keyboard's focus, its up button held.
    TCntrlRod focused(clock);
    focused.SetCaption(QStringLiteral("MAN"));
    focused.SetRodEnabled(true);
    focused.show();
    clock.Advance(100);
    QApplication::setActiveWindow(&focused);
    focused.SpinButt->setFocus();
    QTest::keyPress(focused.SpinButt, Qt::Key_Up);
    Save(focused, QStringLiteral("rod_focused_up_held"));
    QTest::keyRelease(focused.SpinButt, Qt::Key_Up);
}

TEST(InstrumentScreenshots, MetersLinearAndInverse) {
    struct State {
        const char* name;
        bool inverse;
        bool manual;
        double value;
    } const states[] = {
        {"meter_linear_4.56e3", false, false, 4560.0}, {"meter_linear_past_stop", false, true, 15.0},
        {"meter_inverse_30s", true, false, 30.0},      {"meter_inverse_past_stop", true, false, 5.0},
        {"meter_inverse_infinite", true, false, 0.0},
    };
    for (const auto& s : states) {
        TMuszer meter;
        meter.SetInverse(s.inverse);
        meter.SetAuto(!s.manual);
        meter.SetCaption(s.inverse ? QStringLiteral("Period (s)") : QStringLiteral("Power (W)"));
        meter.SetValue(s.value);
        Save(meter, QString::fromLatin1(s.name));
    }
}

} // namespace
