#pragma once
// The desk's side windows (help, the trends, the lab's windows) as docks of
// the desk's main window, so that they never lie over its panels: on the
// right where the screen has room for them beside the desk at three
// quarters of its size or more, else at the bottom, tabbed with each other,
// floatable. Their placement is kept per screen size in the settings; the
// instructor's window is the teacher's and is never docked.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QDockWidget;
class QMainWindow;
class QSettings;
class QWidget;

// Where a dock goes for a desk of design size desk, at no less than
// minScale of it, in a window of frame extra (frame and bars) on the
// available area: the right side when the dock's minimum width fits beside
// the desk, else the bottom when its minimum height fits below; with room
// for neither, the side with more room (the docks then take turns as tabs).
Qt::DockWidgetArea DockAreaFor(const QSize& desk, double minScale, const QSize& extra,
                               const QSize& dockMinimum, const QRect& available);

class TDeskDocks : public QObject {
public:
    // The smallest scale of the desk that a dock may leave it at.
    static constexpr double MinDeskScale = 0.75;

    // desk: the main window; deskSize: its panels' design size. settingsFile:
    // where the placement is kept (empty: the user's settings of the program).
    TDeskDocks(QMainWindow& desk, QSize deskSize, QString settingsFile = {});
    ~TDeskDocks() override;

    // Shows window in the dock named name (made at the first call, where the
    // placement kept for this screen puts it, else by DockAreaFor), raised
    // among its tabs.
    QDockWidget* Show(QWidget* window, const QString& name, const QString& title);
    // The dock that holds window; null when it is not docked.
    QDockWidget* DockOf(const QWidget* window) const;
    // Keeps the placement of the docks for this screen's size.
    void Save();
    // The desk is going: its windows' hiding as they go is no longer
    // followed (their docks may be gone before them).
    void LetGo();
    // The settings' group of a screen: "docks/1920x1080".
    static QString ScreenKey(const QSize& screen);
    // The settings the placement is kept in: the user's when installed, a
    // file beside the executable in a build tree.
    std::unique_ptr<QSettings> Settings() const;
    // The screen's available area that the docks are placed by; invalid
    // (as it starts): the desk's screen's.
    QRect ScreenArea;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect Available() const;
    // Makes the window wider or taller by the dock's size, as far as the
    // screen lets it, so that the desk keeps its size where there is room.
    // The desk's least size beside the dock in its area, and the window on the screen.
    void KeepDeskInView(QDockWidget* dock, Qt::DockWidgetArea area, const QSize& extra);
    // wanted: the window's own size; minimum: the least it can be shown at.
    void MakeRoom(QDockWidget* dock, Qt::DockWidgetArea area, const QSize& wanted, const QSize& minimum);

    QMainWindow& FDesk;
    QSize FDeskSize;
    QString FSettingsFile;
    bool FRestored = false;
    std::vector<QDockWidget*> FDocks;
    // What the docks hold, followed while the desk lives; a window may go first (the program's help).
    std::vector<QPointer<QWidget>> FWindows;
};

// The docks of a desk window made with MakeDeskDocks.
TDeskDocks& DeskDocksOf(QMainWindow& desk);
void MakeDeskDocks(QMainWindow& desk, QSize deskSize);
