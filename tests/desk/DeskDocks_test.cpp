// The desk's side windows as docks: where they go at each screen size, that
// they leave every panel of the desk in view, and that their placement is
// kept per screen.

#include "desk/DeskDocks.h"
#include "dialogs/Sugo.h"
#include "lab/qt/LabForm.h"
#include "tests/desk/DeskFixture.h"
#include "trends/TrendForm.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

namespace {

using DeskDocksTest = DeskTest;

TEST(DockAreaFor, RightWhereTheDockFitsBesideTheDeskElseBelowElseWhereMoreOfItFits) {
    const QSize desk(1120, 584);
    const QSize extra(8, 80);
    const struct {
        QSize Screen;
        QSize Dock;
        Qt::DockWidgetArea Area;
    } cases[] = {
        {{1920, 1040}, {360, 300}, Qt::RightDockWidgetArea},  // full HD: beside, at full size
        {{1366, 728}, {360, 300}, Qt::RightDockWidgetArea},   // beside the desk at 3/4 or more
        {{1366, 728}, {600, 200}, Qt::BottomDockWidgetArea},  // too wide beside, low enough below
        {{1024, 728}, {360, 200}, Qt::BottomDockWidgetArea},  // no room beside
        {{1024, 728}, {360, 400}, Qt::BottomDockWidgetArea},  // room for neither: below has more of it
        {{1024, 1200}, {360, 400}, Qt::BottomDockWidgetArea}, // a portrait screen
        {{2560, 700}, {360, 400}, Qt::RightDockWidgetArea},   // a wide, low screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(DockAreaFor(desk, TDeskDocks::MinDeskScale, extra, c.Dock, QRect(QPoint(0, 0), c.Screen)),
                  c.Area)
            << c.Screen.width() << "x" << c.Screen.height() << " dock " << c.Dock.width() << "x"
            << c.Dock.height();
}

TEST_F(DeskDocksTest, HelpTrendsAndLabDockBesideTheDeskTabbedAndNeverOverIt) {
    const struct {
        QSize Screen;
        const char* Name;
    } screens[] = {{{1920, 1080}, "1920x1080"}, {{1366, 768}, "1366x768"}, {{1024, 768}, "1024x768"}};
    std::filesystem::create_directories(REACTOR_SCREENSHOT_DIR);
    for (const auto& s : screens) {
        SCOPED_TRACE(s.Name);
        Start("");
        TDeskDocks& docks = DeskDocksOf(*desk);
        docks.Settings()->clear();
        // The screen less a panel of the desktop's; the window fills it as a maximised one.
        const QRect area(0, 0, s.Screen.width(), s.Screen.height() - 40);
        docks.ScreenArea = area;
        desk->resize(std::min(area.width(), 1120), std::min(area.height(), 584 + 60));
        desk->show();
        // The help is laid out by hand: it has no size hint, only its own size.
        auto* help = new TSugoForm(desk.get());
        desk->SugoForm = help;
        desk->Help1Click();
        desk->Trend1Click();
        desk->Readings1Click();
        QDockWidget* trends = docks.DockOf(desk->TrendForm);
        ASSERT_NE(trends, nullptr);
        QDockWidget* lab = docks.DockOf(desk->LabForm);
        ASSERT_NE(lab, nullptr);
        EXPECT_EQ(desk->dockWidgetArea(trends), desk->dockWidgetArea(lab));
        EXPECT_TRUE(desk->tabifiedDockWidgets(trends).contains(lab));
        EXPECT_FALSE(trends->isFloating());
        EXPECT_LE(desk->width(), area.width());
        // The desk's panels are all in view, at three quarters of their size or more.
        const QRect canvas(desk->DeskCanvas->mapTo(desk.get(), QPoint(0, 0)), desk->DeskCanvas->size());
        for (QDockWidget* dock : {trends, lab})
            if (dock->isVisible()) EXPECT_FALSE(dock->geometry().intersects(canvas));
        EXPECT_GE(desk->DeskScale(), TDeskDocks::MinDeskScale - 0.01);
        // Full HD has room for the whole desk and the docks at their own width beside it.
        if (s.Screen.width() >= 1920) {
            EXPECT_GE(desk->DeskScale(), 0.99);
            EXPECT_GE(docks.DockOf(help)->width(), help->minimumWidth());
        }
        ASSERT_TRUE(
            desk->grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/desk-docks-") + s.Name + ".png"));
        desk->hide();
    }
}

TEST_F(DeskDocksTest, ThePlacementIsKeptForTheScreen) {
    TDeskDocks& docks = DeskDocksOf(*desk);
    docks.Settings()->clear();
    docks.ScreenArea = QRect(0, 0, 1920, 1040);
    desk->show();
    desk->Trend1Click();
    QDockWidget* trends = docks.DockOf(desk->TrendForm);
    ASSERT_NE(trends, nullptr);
    // The operator moves the trends to the bottom.
    desk->addDockWidget(Qt::BottomDockWidgetArea, trends);
    docks.Save();
    EXPECT_TRUE(docks.Settings()->contains(TDeskDocks::ScreenKey({1920, 1040}) + QStringLiteral("/state")));
    // A build tree keeps the placement beside its executable, not in the user's settings.
    EXPECT_TRUE(std::filesystem::is_regular_file(ExeDir + "docks.ini")) << ExeDir;

    Start("");
    TDeskDocks& again = DeskDocksOf(*desk);
    again.ScreenArea = QRect(0, 0, 1920, 1040);
    desk->show();
    desk->Trend1Click();
    EXPECT_EQ(desk->dockWidgetArea(again.DockOf(desk->TrendForm)), Qt::BottomDockWidgetArea);

    // Another screen has its own placement: by the rule, beside the desk.
    Start("");
    TDeskDocks& other = DeskDocksOf(*desk);
    other.ScreenArea = QRect(0, 0, 2560, 1400);
    desk->show();
    desk->Trend1Click();
    EXPECT_EQ(desk->dockWidgetArea(other.DockOf(desk->TrendForm)), Qt::RightDockWidgetArea);
    other.Settings()->clear();
}

} // namespace
