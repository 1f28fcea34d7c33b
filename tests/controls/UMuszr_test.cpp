#include "controls/UMuszr.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class MeterTest : public ::testing::Test {
protected:
    double Span() const { return meter.EndAngle() - meter.StartAngle(); }
    double Stop() const { return meter.EndAngle() + 0.17; }
    // Where the needle stands, as a fraction of the span from the scale's start.
    double NeedleFraction() const { return (meter.NeedleAngle() - meter.StartAngle()) / Span(); }
    static QString Shown(const QLineEdit* edit) { return edit->text().trimmed(); }

    TMuszer meter;
};

TEST_F(MeterTest, ScaleEndsFromTheGeometry) {
    EXPECT_DOUBLE_EQ(meter.StartAngle(), 0.9561333748727311);
    EXPECT_DOUBLE_EQ(meter.EndAngle(), 2.185459278717062);
    EXPECT_EQ(meter.size(), QSize(265, 280));
    EXPECT_EQ(meter.Dial().deviceIndependentSize(), QSizeF(264, 193));
    EXPECT_TRUE(meter.Auto());
    EXPECT_FALSE(meter.Inverse());
    EXPECT_EQ(Shown(meter.ECaption), QStringLiteral("Caption"));
}

struct AutoCase {
    double value;
    double mant;
    int exp;
    double fraction; // of the span, for the needle
    const char* mantText;
};

TEST_F(MeterTest, AutomaticRangeSplitsThreeDigitScientificText) {
    const AutoCase cases[] = {
        {1234.5, 1.23, 3, 0.123, "1.23"},    {0.0, 0.0, 0, 0.0, "0"},        {9.996, 1.0, 1, 0.1, "1"},
        {0.000456, 4.56, -4, 0.456, "4.56"}, {-2.5, -2.5, 0, -0.25, "-2.5"}, {7.0, 7.0, 0, 0.7, "7"},
    };
    for (const auto& c : cases) {
        meter.SetValue(c.value);
        EXPECT_DOUBLE_EQ(meter.Value(), c.value);
        EXPECT_DOUBLE_EQ(meter.Mant(), c.mant) << c.value;
        EXPECT_EQ(meter.XExp(), c.exp) << c.value;
        EXPECT_NEAR(NeedleFraction(), c.fraction, 1e-12) << c.value;
        EXPECT_EQ(Shown(meter.Edit1), QString::fromLatin1(c.mantText)) << c.value;
        EXPECT_EQ(Shown(meter.EdExp), QString::number(c.exp)) << c.value;
    }
}

TEST_F(MeterTest, ManualRangeScalesByTheExponentAndStopsPastTheEnd) {
    meter.SetAuto(false);
    meter.SetValue(15);
    EXPECT_DOUBLE_EQ(meter.Mant(), 15);
    EXPECT_EQ(meter.XExp(), 0);
    EXPECT_DOUBLE_EQ(meter.NeedleAngle(), Stop());
    EXPECT_EQ(Shown(meter.Edit1), QStringLiteral("15"));

    meter.StepRange(true);
    EXPECT_EQ(meter.XExp(), 1);
    EXPECT_DOUBLE_EQ(meter.Mant(), 1.5);
    EXPECT_FALSE(meter.Auto());
    EXPECT_NEAR(NeedleFraction(), 0.15, 1e-12);
    meter.StepRange(false);
    meter.StepRange(false);
    EXPECT_EQ(meter.XExp(), -1);
    EXPECT_DOUBLE_EQ(meter.Mant(), 150);
    EXPECT_EQ(Shown(meter.EdExp), QStringLiteral("-1"));
}

TEST_F(MeterTest, StepRangeLeavesAutomaticRange) {
    meter.SetValue(1234.5);
    meter.StepRange(false);
    EXPECT_FALSE(meter.Auto());
    EXPECT_EQ(meter.XExp(), 2);
    EXPECT_DOUBLE_EQ(meter.Mant(), 12.345);
    meter.SetValue(5000);
    EXPECT_EQ(meter.XExp(), 2); // manual range keeps its exponent
    EXPECT_DOUBLE_EQ(meter.Mant(), 50);
}

struct InverseCase {
    double value;
    double angle;
};

TEST_F(MeterTest, InverseScaleFollowsTheValue) {
    meter.SetInverse(true);
    const InverseCase cases[] = {
        {10, meter.EndAngle()},  {20, std::numbers::pi / 2}, {5, meter.EndAngle() + 0.17},
        {0, meter.StartAngle()}, {kInf, meter.StartAngle()}, {200, meter.StartAngle() + Span() / 20},
    };
    for (const auto& c : cases) {
        meter.SetValue(c.value);
        EXPECT_NEAR(meter.NeedleAngle(), c.angle, 1e-12) << c.value;
    }
    // The read-out still shows the value's mantissa and exponent.
    meter.SetValue(20);
    EXPECT_DOUBLE_EQ(meter.Mant(), 2);
    EXPECT_EQ(meter.XExp(), 1);
}

TEST_F(MeterTest, ValuesThatAreNotFiniteShowWithoutAnExponent) {
    struct Case {
        double value;
        const char* text;
        double angle;
    } const cases[] = {
        {kInf, "INF", Stop()},
        {-kInf, "-INF", meter.StartAngle()},
        {std::nan(""), "NAN", meter.StartAngle()},
    };
    for (const auto& c : cases) {
        meter.SetValue(1234.5);
        meter.SetValue(c.value);
        EXPECT_EQ(meter.XExp(), 0) << c.text;
        EXPECT_EQ(Shown(meter.Edit1), QString::fromLatin1(c.text));
        EXPECT_EQ(Shown(meter.EdExp), QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(meter.NeedleAngle(), c.angle) << c.text;
    }
    meter.SetValue(2.0); // and the meter recovers
    EXPECT_DOUBLE_EQ(meter.Mant(), 2.0);
    // A linear scale without a full-scale value has no scale to show.
    meter.SetXMax(0);
    meter.SetValue(2.0);
    EXPECT_DOUBLE_EQ(meter.NeedleAngle(), Stop());
    meter.SetValue(0.0);
    EXPECT_DOUBLE_EQ(meter.NeedleAngle(), meter.StartAngle());
}

TEST_F(MeterTest, CaptionAndScaleChangesShowAtTheNextValue) {
    meter.setProperty("Caption", QStringLiteral("Power"));
    EXPECT_EQ(Shown(meter.ECaption), QStringLiteral("Caption"));
    meter.SetValue(1);
    EXPECT_EQ(Shown(meter.ECaption), QStringLiteral("Power"));
    meter.setProperty("Inverse", true);
    EXPECT_NEAR(NeedleFraction(), 0.1, 1e-12);
    meter.SetValue(1);
    EXPECT_DOUBLE_EQ(meter.NeedleAngle(), Stop());
}

TEST_F(MeterTest, PadTextAlignsInEditOneFont) {
    const QFontMetrics fm(meter.Edit1->font());
    const int p = 14; // the font's size in points, used as pixels
    const QString s = QStringLiteral("1.23");
    const QString right = meter.PadText(s, 115, QLatin1Char('R'));
    EXPECT_TRUE(right.endsWith(s));
    EXPECT_EQ(right.trimmed(), s);
    EXPECT_GE(fm.horizontalAdvance(right), 115 - p);
    EXPECT_LT(fm.horizontalAdvance(right.mid(1)), 115 - p);
    EXPECT_EQ(meter.PadText(s, 115, QLatin1Char('r')), right);

    const QString centred = meter.PadText(s, 237, QLatin1Char('c'));
    const int target = (237 + fm.horizontalAdvance(s)) / 2 - p;
    EXPECT_GE(fm.horizontalAdvance(centred), target);
    EXPECT_LT(fm.horizontalAdvance(centred.mid(1)), target);
    EXPECT_EQ(meter.PadText(s, 237, QLatin1Char('C')), centred);

    // The fewest blanks that reach the target, for texts of every width.
    for (const QString& t : {QStringLiteral("0"), QStringLiteral("-INF"), QStringLiteral("0.00006039"),
                             QStringLiteral("Reactor power [W]"), QStringLiteral("Teljesítmény [W]")}) {
        for (const auto& [width, mode] :
             {std::pair{115, QLatin1Char('R')}, std::pair{237, QLatin1Char('C')}}) {
            const QString padded = meter.PadText(t, width, mode);
            const int goal = mode == QLatin1Char('R') ? width - p : (width + fm.horizontalAdvance(t)) / 2 - p;
            ASSERT_TRUE(padded.endsWith(t)) << t.toStdString();
            if (padded == t) {
                EXPECT_GE(fm.horizontalAdvance(t), goal) << t.toStdString();
            } else {
                EXPECT_GE(fm.horizontalAdvance(padded), goal) << t.toStdString();
                EXPECT_LT(fm.horizontalAdvance(padded.mid(1)), goal) << t.toStdString();
            }
        }
    }

    EXPECT_EQ(meter.PadText(s, 115, QLatin1Char('L')), s);
    const QString wide = QStringLiteral("a text far wider than the edit");
    EXPECT_EQ(meter.PadText(wide, 115, QLatin1Char('R')), wide);
}

// The painted dial: exact colours, since it is drawn without antialiasing.
// A logical pixel is a block of device pixels at the screen's density: it
// reads black when a line runs through it (any of its pixels is black), white
// when all of its pixels are white.
class DialTest : public MeterTest {
protected:
    static constexpr QRgb kBlack = 0x000000;
    static constexpr QRgb kWhite = 0xffffff;
    QRgb Pixel(QPoint at) const {
        const QImage& dial = meter.Dial();
        const int d = qRound(dial.devicePixelRatio());
        bool anyBlack = false, allWhite = true;
        for (int dy = 0; dy < d; ++dy)
            for (int dx = 0; dx < d; ++dx) {
                const QRgb c = dial.pixel(at.x() * d + dx, at.y() * d + dy) & 0xffffff;
                anyBlack |= c == kBlack;
                allWhite &= c == kWhite;
            }
        return anyBlack ? kBlack : allWhite ? kWhite : 0x808080;
    }
};

// The dial is painted at the screen's pixel density (2 under QT_SCALE_FACTOR=2),
// not enlarged from a picture of its logical size.
TEST_F(DialTest, PaintedAtTheScreensDensity) {
    const qreal density = meter.devicePixelRatioF();
    EXPECT_EQ(meter.Dial().devicePixelRatio(), density);
    EXPECT_EQ(meter.Dial().size(), QSize(264, 193) * density);
    // The needle is as thin as the density allows: along a row through the
    // middle of it, it covers about one logical pixel's worth of device pixels.
    meter.SetValue(5); // straight up
    const QImage& dial = meter.Dial();
    const int y = qRound(100 * density);
    int dark = 0;
    for (int x = qRound(120 * density); x < qRound(145 * density); ++x)
        dark += (dial.pixel(x, y) & 0xffffff) == kBlack;
    EXPECT_GE(dark, 1);
    EXPECT_LE(dark, qRound(density) + 1);
}

TEST_F(DialTest, FaceIsWhiteInsideABlackSurround) {
    for (QPoint at : {QPoint(0, 0), QPoint(263, 0), QPoint(0, 192), QPoint(263, 192), QPoint(10, 80),
                      QPoint(250, 80), QPoint(21, 11), QPoint(200, 170)})
        EXPECT_EQ(Pixel(at), kBlack) << at.x() << "," << at.y();
    for (QPoint at : {QPoint(132, 140), QPoint(60, 140), QPoint(230, 140), QPoint(132, 20)})
        EXPECT_EQ(Pixel(at), kWhite) << at.x() << "," << at.y();
}

TEST_F(DialTest, NeedleTipIsBlackAndTheOldNeedleIsGone) {
    meter.SetValue(0);
    const QPoint startTip = TMuszer::DialPoint(meter.StartAngle(), 140);
    EXPECT_EQ(Pixel(startTip), kBlack);
    const QPoint startMiddle = TMuszer::DialPoint(meter.StartAngle(), 80);
    EXPECT_EQ(Pixel(startMiddle), kBlack);

    meter.SetValue(5);
    EXPECT_EQ(Pixel(startMiddle), kWhite);
    const double half = meter.StartAngle() + 0.5 * (meter.EndAngle() - meter.StartAngle());
    EXPECT_EQ(Pixel(TMuszer::DialPoint(half, 100)), kBlack);
    EXPECT_EQ(Pixel(TMuszer::DialPoint(half, 140)), kBlack); // the tip

    meter.SetAuto(false);
    meter.SetValue(50); // past the stop
    EXPECT_EQ(Pixel(TMuszer::DialPoint(meter.EndAngle() + 0.17, 140)), kBlack);
    EXPECT_EQ(Pixel(TMuszer::DialPoint(half, 100)), kWhite);
    EXPECT_EQ(Pixel(QPoint(0, 0)), kBlack); // the surround stays black
}

TEST_F(DialTest, PictureDependsOnlyOnTheState) {
    // A meter that has been through other values and scales paints what a
    // fresh one paints.
    meter.SetValue(3);
    meter.SetInverse(true);
    meter.SetValue(30);
    meter.SetValue(-4);
    meter.SetInverse(false);
    meter.SetValue(7);
    TMuszer fresh;
    fresh.SetValue(7);
    EXPECT_TRUE(meter.Dial() == fresh.Dial());
    meter.SetInverse(true);
    meter.SetValue(12);
    fresh.SetInverse(true);
    fresh.SetValue(12);
    EXPECT_TRUE(meter.Dial() == fresh.Dial());
    meter.SetValue(7);
    EXPECT_FALSE(meter.Dial() == fresh.Dial());
}

// A value whose needle stands where it stood leaves the picture as it is: a
// pixel marked on it survives; a needle that moves draws the picture anew.
TEST_F(DialTest, AnUnchangedPictureIsNotDrawnAgain) {
    meter.SetValue(5);
    QImage& picture = meter.Image1->Picture();
    constexpr QRgb kMark = 0xff0000;
    picture.setPixel(0, 0, kMark);
    meter.SetValue(5);
    meter.SetValue(5.0001); // the same tip to the pixel
    EXPECT_EQ(meter.Dial().pixel(0, 0) & 0xffffff, kMark);
    meter.SetValue(2);
    EXPECT_EQ(meter.Dial().pixel(0, 0) & 0xffffff, kBlack);
    EXPECT_EQ(Pixel(TMuszer::DialPoint(meter.NeedleAngle(), 140)), kBlack);
}

// A reading of nothing shows its dash at once: the read-out is not given a
// number first and the dash after it on every value.
TEST_F(MeterTest, NoValueWritesOnlyTheDash) {
    meter.SetNoValue(0);
    const QString dash = meter.Edit1->text();
    EXPECT_EQ(dash.trimmed(), QString(QChar(0x2013)));
    int changes = 0;
    QObject::connect(meter.Edit1, &QLineEdit::textChanged, [&] { ++changes; });
    for (int i = 0; i < 3; ++i) meter.SetNoValue(0);
    meter.StepRange(true);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(meter.Edit1->text(), dash);
    EXPECT_TRUE(meter.EdExp->text().isEmpty());
    meter.SetValue(2); // in the decade the range step chose
    EXPECT_EQ(Shown(meter.Edit1), QStringLiteral("0.2"));
}

// The texts fitted once are fitted again when the edit's font changes.
TEST_F(MeterTest, TextsFitTheEditsFontAfterItChanges) {
    meter.SetValue(3);
    const QString before = meter.Edit1->text();
    QFont big = meter.Edit1->font();
    big.setPixelSize(big.pixelSize() > 0 ? 2 * big.pixelSize() : 28);
    meter.Edit1->setFont(big);
    meter.SetValue(3);
    TMuszer fresh;
    fresh.Edit1->setFont(big);
    fresh.SetValue(3);
    ASSERT_NE(fresh.Edit1->text(), before); // the font does change the padding
    EXPECT_EQ(meter.Edit1->text(), fresh.Edit1->text());
}

TEST(FloodFill, FillsTheConnectedAreaOnly) {
    QImage image(8, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 5; ++y) image.setPixel(4, y, qRgb(0, 0, 0)); // a wall
    image.setPixel(2, 2, qRgb(255, 0, 0));                           // an island of another colour
    FloodFill(image, QPoint(0, 0), qRgb(255, 255, 255), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(3, 4), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 0), qRgb(255, 255, 255)); // beyond the wall
    // Starting on another colour fills nothing.
    FloodFill(image, QPoint(4, 0), qRgb(255, 255, 255), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(5, 0), qRgb(255, 255, 255));
}

} // namespace
