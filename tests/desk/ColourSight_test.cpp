// Colour is never the only sign: every lamp of the desk, lit and dark, seen
// as red-blind and green-blind eyes see it, still differs in lightness or
// shape; the simulated desk is kept as pictures to look at.

#include "tests/desk/ColourSight.h"
#include "tests/desk/DeskFixture.h"

#include <QDir>
#include <QPushButton>

namespace {

using ColourSightTest = DeskTest;

const std::pair<TSight, const char*> Sights[] = {
    {TSight::Normal, "normal"}, {TSight::RedBlind, "red-blind"}, {TSight::GreenBlind, "green-blind"}};

QImage Picture(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A lamp's picture with what lies over it (the pump's label), in the desk's window.
QImage LampPicture(QWidget* desk, QWidget* lamp) {
    return desk->grab(QRect(lamp->mapTo(desk, QPoint(0, 0)), lamp->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(ColourSight, AHueAloneIsLostToAGreenBlindEye) {
    // Red, and the green a green-blind eye confuses with it: apart in hue,
    // one colour to that eye, and no lightness to tell them by.
    const QColor red(255, 0, 0);
    const QColor green = QColor::fromRgbF(0.0f, static_cast<float>(colour_sight::ToGamma(0.4266)), 0.0f);
    const auto normalRed = colour_sight::Seen(red, TSight::Normal);
    const auto normalGreen = colour_sight::Seen(green, TSight::Normal);
    EXPECT_GT(std::abs(normalRed[0] - normalGreen[0]), 0.9);
    const auto seenRed = colour_sight::Seen(red, TSight::GreenBlind);
    const auto seenGreen = colour_sight::Seen(green, TSight::GreenBlind);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seenRed[i], seenGreen[i], 0.04) << i;

    QWidget parent;
    TShape shape(TShape::Kind::Rectangle, red, &parent);
    shape.setGeometry(0, 0, 29, 28);
    const QImage lit = Picture(&shape);
    shape.SetBrush(green);
    const QImage dark = Picture(&shape);
    EXPECT_LT(ShareSeenApart(lit, dark, TSight::GreenBlind), 0.01);
    // Grey stays grey to every eye.
    for (const auto& [sight, name] : Sights)
        EXPECT_NEAR(SeenLightness(QColor(128, 128, 128), sight), SeenLightness(QColor(128, 128, 128), {}),
                    1.5)
            << name;
}

TEST_F(ColourSightTest, EveryLampLitAndDarkDiffersToEveryEye) {
    desk->show();
    Ticks(1);
    const QImage start = Picture(desk.get());
    ASSERT_FALSE(desk->Shape1->Lit());
    ASSERT_TRUE(desk->Shape2->Lit());
    ASSERT_FALSE(desk->Shape4->Lit());
    const QImage startLamps[] = {LampPicture(desk.get(), desk->Shape1), LampPicture(desk.get(), desk->Shape2),
                                 LampPicture(desk.get(), desk->Shape4),
                                 LampPicture(desk.get(), desk->ScramLight)};

    SourceIn();
    desk->Button1Click();
    Ticks(1);
    ASSERT_TRUE(desk->Shape1->Lit());
    ASSERT_FALSE(desk->Shape2->Lit());
    ASSERT_TRUE(desk->Shape4->Lit());
    const QImage running = Picture(desk.get());
    const QImage runningLamps[] = {LampPicture(desk.get(), desk->Shape1),
                                   LampPicture(desk.get(), desk->Shape2),
                                   LampPicture(desk.get(), desk->Shape4)};
    desk->BitBtn1Click();
    Ticks(1);
    ASSERT_TRUE(desk->ScramLight->Lit());
    const QImage tripped = Picture(desk.get());
    const QImage trippedScram = LampPicture(desk.get(), desk->ScramLight);

    const std::pair<const char*, std::pair<QImage, QImage>> lamps[] = {
        {"source in", {startLamps[0], runningLamps[0]}},
        {"source out", {startLamps[1], runningLamps[1]}},
        {"pump", {startLamps[2], runningLamps[2]}},
        {"SCRAM", {startLamps[3], trippedScram}},
    };
    for (const auto& [sight, sightName] : Sights)
        for (const auto& [lamp, pictures] : lamps)
            EXPECT_GE(ShareSeenApart(pictures.first, pictures.second, sight), 0.1)
                << lamp << ", " << sightName;

    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    for (const auto& [sight, sightName] : Sights) {
        if (sight == TSight::Normal) continue;
        for (const auto& [picture, stage] :
             {std::pair{start, "start"}, std::pair{running, "running"}, std::pair{tripped, "tripped"}})
            EXPECT_TRUE(
                SimulateSight(picture, sight)
                    .save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/desk-%1-%2.png").arg(sightName, stage)));
    }
}

} // namespace
