/*
 * Puts tool windows into docks beside the desk's main window and keeps their placement for each
 * screen size. Show wraps a window in a scroll area inside a dock the first time it is asked for.
 * It then restores the saved layout, or picks a side with DockAreaFor and either tabs the dock
 * with one already there or grows the window with MakeRoom. KeepDeskInView then lowers the central
 * widget's minimum so that desk and dock fit on the screen. Save writes the window's state under a
 * key made from the screen size whenever a dock moves or floats. The object is a child of the desk
 * found by its object name, so MakeDeskDocks must run before DeskDocksOf.
 */
#include "desk/DeskDocks.h"

#include "controls/DeskScale.h"
#include "model/ReData.h"
#include "platform/Locations.h"

#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Passed to saveState and restoreState; Qt refuses a kept state saved with another version number.
constexpr int PlacementVersion = 1;

} // namespace

// Worked example: a 1000x700 desk at scale 0.75 with extra (0,60) needs 750x585. On a 1024x768
// screen that leaves 274 to the right and 183 below. For a 300x200 dock minimum neither fits, and
// the shares 274/300≈0.913 and 183/200≈0.915 choose the bottom.
Qt::DockWidgetArea DockAreaFor(const QSize& desk, double minScale, const QSize& extra,
                               const QSize& dockMinimum, const QRect& available) {
    const int deskWidth = static_cast<int>(std::ceil(desk.width() * minScale)) + extra.width();
    const int deskHeight = static_cast<int>(std::ceil(desk.height() * minScale)) + extra.height();
    const int right = available.width() - deskWidth;
    const int below = available.height() - deskHeight;
    if (right >= dockMinimum.width()) return Qt::RightDockWidgetArea;
    if (below >= dockMinimum.height()) return Qt::BottomDockWidgetArea;
    // Room for neither: where the dock takes the smaller share of its own minimum.
    const double rightShare = static_cast<double>(right) / std::max(1, dockMinimum.width());
    const double belowShare = static_cast<double>(below) / std::max(1, dockMinimum.height());
    return rightShare >= belowShare ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea;
}

// The desk owns this object as its QObject parent; tabbed docks put their tabs on top in every
// area.
TDeskDocks::TDeskDocks(QMainWindow& desk, QSize deskSize, QString settingsFile)
    : QObject(&desk)
    , FDesk(desk)
    , FDeskSize(deskSize)
    , FSettingsFile(std::move(settingsFile)) {
    FDesk.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    FDesk.setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    setObjectName(QStringLiteral("deskDocks"));
}

void MakeDeskDocks(QMainWindow& desk, QSize deskSize) {
    // The desk's QObject parenthood keeps the object alive; the pointer itself is not stored.
    new TDeskDocks(desk, deskSize);
}

// The result is dereferenced unchecked, so MakeDeskDocks must have run for this window first.
TDeskDocks& DeskDocksOf(QMainWindow& desk) {
    return *static_cast<TDeskDocks*>(
        desk.findChild<QObject*>(QStringLiteral("deskDocks"), Qt::FindDirectChildrenOnly));
}

TDeskDocks::~TDeskDocks() = default;

// For example a 1920x1080 screen gives "docks/1920x1080", so each screen size keeps a layout of
// its own.
QString TDeskDocks::ScreenKey(const QSize& screen) {
    return QStringLiteral("docks/%1x%2").arg(screen.width()).arg(screen.height());
}

// The order is an explicitly given file, then docks.ini beside a build tree's executable, then the
// user-scope INI. Each call makes a fresh QSettings, which writes its changes when it is
// destroyed.
std::unique_ptr<QSettings> TDeskDocks::Settings() const {
    if (!FSettingsFile.isEmpty()) return std::make_unique<QSettings>(FSettingsFile, QSettings::IniFormat);
    // A build tree keeps its own, beside the executable, as it never looks at the user's folders.
    if (const TLocations where = FindLocations(ExeDir); !where.Installed)
        return std::make_unique<QSettings>(QString::fromStdString(where.ExeDir) + QStringLiteral("docks.ini"),
                                           QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("reactor-desk"), QStringLiteral("ReactorDesk"));
}

QRect TDeskDocks::Available() const {
    // A valid ScreenArea overrides the screen. Otherwise the desk's screen is used, then the
    // primary screen, then a fixed 1920x1080.
    if (ScreenArea.isValid()) return ScreenArea;
    const QScreen* s = FDesk.screen() != nullptr ? FDesk.screen() : QGuiApplication::primaryScreen();
    return s != nullptr ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// Finds the dock whose scroll area holds the window, or null while the window is not docked here.
QDockWidget* TDeskDocks::DockOf(const QWidget* window) const {
    for (QDockWidget* dock : FDocks)
        if (const auto* scroll = qobject_cast<const QScrollArea*>(dock->widget());
            scroll && scroll->widget() == window)
            return dock;
    return nullptr;
}

QDockWidget* TDeskDocks::Show(QWidget* window, const QString& name, const QString& title) {
    QDockWidget* dock = DockOf(window);
    if (dock == nullptr) {
        // The larger of the hinted and the set minimum in each dimension.
        const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
        // A window laid out by hand (the help) has no size hint: its own size is what it wants.
        const QSize wanted =
            (window->sizeHint().isValid() ? window->sizeHint() : window->size()).expandedTo(minimum);
        dock = new QDockWidget(title, &FDesk);
        dock->setObjectName(name);
        dock->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        // A window of its own until now: a part of the dock from here on,
        // which scrolls where the dock is given less than it needs.
        window->setWindowFlags(Qt::Widget);
        auto* scroll = new QScrollArea(dock);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(window);
        dock->setWidget(scroll);
        window->show();
        // Watched for title changes and hides, handled in eventFilter.
        window->installEventFilter(this);
        FDocks.push_back(dock);
        FWindows.push_back(window);

        const QByteArray kept =
            Settings()->value(ScreenKey(Available().size()) + QStringLiteral("/state")).toByteArray();
        bool restored = false;
        if (!kept.isEmpty()) {
            // The first dock is placed by the placement itself, a later one
            // from what the placement kept of it.
            if (!FRestored)
                restored = FDesk.restoreState(kept, PlacementVersion) &&
                           FDesk.dockWidgetArea(dock) != Qt::NoDockWidgetArea;
            else
                restored = FDesk.restoreDockWidget(dock);
            FRestored = true;
        }
        // What the window adds beyond the desk itself: its frame, plus the menu and status bars.
        const QSize frame = FDesk.frameGeometry().size() - FDesk.size();
        const int bars = FDesk.menuBar()->sizeHint().height() + FDesk.statusBar()->sizeHint().height();
        const QSize extra(std::max(0, frame.width()), std::max(0, frame.height()) + bars);
        const Qt::DockWidgetArea area =
            restored ? FDesk.dockWidgetArea(dock)
                     : DockAreaFor(FDeskSize, MinDeskScale, extra, minimum, Available());
        if (!restored) {
            // Tabbed with a dock already in that area, else a dock of its own there.
            QDockWidget* beside = nullptr;
            // Of several docks in that area, the last one listed is the one the new dock is tabbed
            // with.
            for (QDockWidget* other : FDocks)
                if (other != dock && !other->isFloating() && FDesk.dockWidgetArea(other) == area)
                    beside = other;
            FDesk.addDockWidget(area, dock);
            if (beside != nullptr)
                FDesk.tabifyDockWidget(beside, dock);
            else
                MakeRoom(dock, area, wanted, minimum);
        }
        KeepDeskInView(dock, area, extra);
        // Any move or change between floating and docked writes the layout again.
        connect(dock, &QDockWidget::dockLocationChanged, this, [this] { Save(); });
        connect(dock, &QDockWidget::topLevelChanged, this, [this] { Save(); });
    }
    // Also runs for a dock that already exists, bringing back one the user closed.
    window->show();
    dock->show();
    dock->raise();
    return dock;
}

// Lowers the central widget's minimum so the dock fits beside or below the desk, but never below
// the desk at TDeskScaler::MinScale.
void TDeskDocks::KeepDeskInView(QDockWidget* dock, Qt::DockWidgetArea area, const QSize& extra) {
    QWidget* central = FDesk.centralWidget();
    if (central == nullptr) return;
    const auto scaled = [this](double scale) {
        return QSize(static_cast<int>(std::ceil(FDeskSize.width() * scale)),
                     static_cast<int>(std::ceil(FDeskSize.height() * scale)));
    };
    // The docks leave the desk three quarters of its size; where the screen
    // cannot hold that and the dock, the desk gives up more, down to its
    // smallest scale, so that the window stays on the screen.
    QSize least = scaled(MinDeskScale).boundedTo(Available().size() - extra);
    const QSize dockLeast = dock->minimumSizeHint();
    // Room kept for the separator between the desk and the dock.
    constexpr int Separator = 8;
    // For example, on a 1024-wide screen with no extra and a 300-wide dock, the desk's least width
    // is at most 1024-300-8 = 716.
    if (area == Qt::RightDockWidgetArea)
        least.setWidth(
            std::min(least.width(), Available().width() - extra.width() - dockLeast.width() - Separator));
    else if (area == Qt::BottomDockWidgetArea)
        least.setHeight(
            std::min(least.height(), Available().height() - extra.height() - dockLeast.height() - Separator));
    const QSize smallest = scaled(TDeskScaler::MinScale);
    central->setMinimumSize(least.expandedTo(smallest));
    const QRect available = Available();
    const QSize outer = FDesk.frameGeometry().size() - FDesk.size();
    const QSize most = available.size() - QSize(std::max(0, outer.width()), std::max(0, outer.height()));
    // What the docks' tabs and frames need beyond their own minimum shows in the window's.
    if (FDesk.layout() != nullptr) FDesk.layout()->invalidate();
    // How far the window's own minimum, with the docks, would exceed the screen; that much more
    // comes off the central minimum.
    const QSize over = (FDesk.minimumSizeHint() - most).expandedTo(QSize(0, 0));
    if (!over.isNull()) central->setMinimumSize((central->minimumSize() - over).expandedTo(smallest));
    // A window wider or taller than the screen comes back onto it, once the
    // docks' layout has taken the change.
    QTimer::singleShot(0, &FDesk, [this, most, available] {
        if (FDesk.width() <= most.width() && FDesk.height() <= most.height()) return;
        FDesk.resize(FDesk.size().boundedTo(most));
        const QRect frame = FDesk.frameGeometry();
        // The max keeps the upper bound at or above the lower one even for a window wider or
        // taller than the screen, as std::clamp requires.
        FDesk.move(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() + 1 - frame.width())),
                   std::clamp(frame.top(), available.top(),
                              std::max(available.top(), available.bottom() + 1 - frame.height())));
    });
}

// Grows the window toward the dock's side by what the dock wants, but only by the room the screen
// has left.
void TDeskDocks::MakeRoom(QDockWidget* dock, Qt::DockWidgetArea area, const QSize& wanted,
                          const QSize& minimum) {
    const QRect available = Available();
    QRect frame = FDesk.frameGeometry();
    if (area == Qt::RightDockWidgetArea) {
        const int grow = std::min(wanted.width(), std::max(0, available.width() - frame.width()));
        FDesk.resize(FDesk.width() + grow, FDesk.height());
        // Example: a 1920 screen, a 1200-wide frame at left 800 and a wanted 500. The window grows
        // 500 and ends at 2500, past the edge, so it moves to max(0, 1920-1700) = 220.
        if (frame.left() + frame.width() + grow > available.right() + 1)
            FDesk.move(std::max(available.left(), available.right() + 1 - frame.width() - grow), frame.top());
        // The dock gets the growth, or its minimum if that is more.
        FDesk.resizeDocks({dock}, {std::max(grow, minimum.width())}, Qt::Horizontal);
    } else {
        const int grow = std::min(wanted.height(), std::max(0, available.height() - frame.height()));
        FDesk.resize(FDesk.width(), FDesk.height() + grow);
        if (frame.top() + frame.height() + grow > available.bottom() + 1)
            FDesk.move(frame.left(),
                       std::max(available.top(), available.bottom() + 1 - frame.height() - grow));
        FDesk.resizeDocks({dock}, {std::max(grow, minimum.height())}, Qt::Vertical);
    }
}

// The QPointer skips windows already destroyed. The docks stay with the desk, but once the lists
// are cleared DockOf finds none, so a later Show builds a new dock.
void TDeskDocks::LetGo() {
    for (const QPointer<QWidget>& window : FWindows)
        if (window != nullptr) window->removeEventFilter(this);
    FWindows.clear();
    FDocks.clear();
}

// Saved under the current screen size, next to the layouts kept for other sizes.
void TDeskDocks::Save() {
    Settings()->setValue(ScreenKey(Available().size()) + QStringLiteral("/state"),
                         FDesk.saveState(PlacementVersion));
}

bool TDeskDocks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType())
        if (QDockWidget* dock = DockOf(static_cast<QWidget*>(watched)))
            dock->setWindowTitle(static_cast<QWidget*>(watched)->windowTitle());
    // A window that hides itself (the help's Escape) takes its dock with it.
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        // isHidden is true only for a window hidden by itself, not for one hidden along with its
        // dock, so closing the dock does not start this again.
        if (window->isHidden())
            if (QDockWidget* dock = DockOf(window)) dock->hide();
    }
    // The event is never consumed; the window still handles it.
    return QObject::eventFilter(watched, event);
}
