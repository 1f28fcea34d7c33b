// Renders the whole desk to PNG, in both languages, at start and after a
// minute of running with the rods out, for a person to look at.

#include "DeskFixture.h"

#include "controls/UpDown.h"

#include <QDir>
#include <QPixmap>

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

INSTANTIATE_TEST_SUITE_P(Languages, DeskScreenshots, ::testing::Values("English", "Magyar"));
