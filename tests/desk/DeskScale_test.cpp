// The desk at any size: it keeps its proportions from 60 % to 200 %, centred
// in its window, with every part, font and instrument picture at the scale,
// and it opens scaled down where the screen is too small for it.

#include "DeskFixture.h"

#include "controls/DeskScale.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

class DeskScale : public DeskTest {
protected:
    // Resizes the window so that its central area is the given size.
    void CentralArea(int width, int height) {
        const QSize bars(0, desk->menuBar()->sizeHint().height() + desk->statusBar()->sizeHint().height());
        desk->resize(QSize(width, height) + bars);
        desk->centralWidget()->resize(width, height);
    }
    static QRect Mapped(const QWidget* w, const QWidget* to) {
        return {w->mapTo(to, QPoint(0, 0)), w->size()};
    }
};

} // namespace

TEST_F(DeskScale, EveryPartFollowsTheScaleAndKeepsItsProportions) {
    desk->show();
    Ticks(1);
    const QRect rod = Mapped(desk->BV1, desk->DeskCanvas);
    const QRect meter = Mapped(desk->Muszer2, desk->DeskCanvas);
    const QRect scram = Mapped(desk->BitBtn1, desk->DeskCanvas);
    const int scramFont = desk->BitBtn1->font().pixelSize();
    const qreal density = desk->Muszer2->Dial().devicePixelRatio();
    ASSERT_DOUBLE_EQ(desk->DeskScale(), 1.0);

    struct TCase {
        QSize Area;
        double Scale;
    } const cases[] = {{{2240, 1168}, 2.0}, {{672, 351}, 0.6}, {{1680, 876}, 1.5}, {{1120, 584}, 1.0}};
    for (const TCase& c : cases) {
        CentralArea(c.Area.width(), c.Area.height());
        ASSERT_NEAR(desk->DeskScale(), c.Scale, 1e-9) << c.Area.width();
        const double s = c.Scale;
        // Within a pixel of the design times the scale: edges are rounded.
        const std::pair<QWidget*, QRect> parts[] = {
            {desk->BV1, rod}, {desk->Muszer2, meter}, {desk->BitBtn1, scram}};
        for (const auto& [w, design] : parts) {
            const QRect r = Mapped(w, desk->DeskCanvas);
            EXPECT_NEAR(r.left(), design.left() * s, 1.5) << s;
            EXPECT_NEAR(r.top(), design.top() * s, 1.5) << s;
            EXPECT_NEAR(r.width(), design.width() * s, 1.5) << s;
            EXPECT_NEAR(r.height(), design.height() * s, 1.5) << s;
        }
        EXPECT_NEAR(desk->BitBtn1->font().pixelSize(), scramFont * s, 0.5 + 1e-9) << s;
        // The dial is painted at the scale, one picture pixel to a screen pixel.
        EXPECT_DOUBLE_EQ(desk->Muszer2->Dial().devicePixelRatio(), density);
        EXPECT_NEAR(desk->Muszer2->Dial().width(), 264 * density * s, 1.0) << s;
        EXPECT_NEAR(desk->Muszer2->Image1->width() * density, desk->Muszer2->Dial().width(), 1.0) << s;
    }
}

TEST_F(DeskScale, ARodMovedAtAScaleStandsWhereTheScaleSays) {
    desk->show();
    CentralArea(2240, 1168);
    ASSERT_DOUBLE_EQ(desk->DeskScale(), 2.0);
    SourceIn();
    DriveOut(desk->BV1);
    // Fully out: the bar's top at 25 of 395 design pixels.
    EXPECT_EQ(desk->BV1->Shape1->y(), 50);
    // Back at the design size the moved bar keeps its place there.
    CentralArea(1120, 584);
    EXPECT_EQ(desk->BV1->Shape1->y(), 25);
    EXPECT_EQ(desk->BV1->Shape1->height(), 300);
}

TEST_F(DeskScale, LargerAndSmallerWindowsCentreTheDeskWithinItsLimits) {
    desk->show();
    // Maximised on a large screen: never past twice the design, centred.
    CentralArea(3000, 1500);
    EXPECT_DOUBLE_EQ(desk->DeskScale(), 2.0);
    EXPECT_EQ(desk->DeskCanvas->geometry(), QRect(380, 166, 2240, 1168));
    // A wide window: the height decides, the desk stands in the middle.
    CentralArea(2000, 584);
    EXPECT_DOUBLE_EQ(desk->DeskScale(), 1.0);
    EXPECT_EQ(desk->DeskCanvas->geometry(), QRect(440, 0, 1120, 584));
    // Captions placed by the program at one scale keep their place at another.
    desk->SetTexts();
    const QRect heading = desk->Label1->geometry();
    CentralArea(2240, 1168);
    CentralArea(2000, 584);
    EXPECT_NEAR(desk->Label1->x(), heading.x(), 1);
    EXPECT_NEAR(desk->Label1->width(), heading.width(), 2);
}

TEST_F(DeskScale, OpensAtItsDesignSizeWhereItFitsAndScaledDownWhereItDoesNot) {
    struct TCase {
        const char* Name;
        QRect Available;
        double Scale; // 0: less than 1, at least the smallest scale
    } const cases[] = {
        {"full HD", {0, 0, 1920, 1040}, 1.0},
        {"1366 x 768 with a panel", {0, 0, 1366, 740}, 1.0},
        {"1024 x 768", {0, 0, 1024, 740}, 0.0},
        {"1600 x 1000 at 150 %", {0, 0, 1067, 640}, 0.0},
        {"tiny", {0, 0, 600, 400}, TDeskScaler::MinScale},
    };
    for (const TCase& c : cases) {
        const double s = desk->ScaleToFit(c.Available);
        if (c.Scale > 0) {
            EXPECT_DOUBLE_EQ(s, c.Scale) << c.Name;
            continue;
        }
        EXPECT_LT(s, 1.0) << c.Name;
        // The whole window fits: the desk, the menu, the status line and a frame.
        const int bars = desk->menuBar()->sizeHint().height() + desk->statusBar()->sizeHint().height();
        EXPECT_LE(1120 * s + 8, c.Available.width() + 1e-9) << c.Name;
        EXPECT_LE(584 * s + bars + 32, c.Available.height() + 1e-9) << c.Name;
        EXPECT_GT(1120 * s + 8, c.Available.width() - 20) << c.Name << ": no smaller than it must be";
    }
}
