// The desk on a real screen (an X server with a window manager), for what an
// offscreen test cannot see:
//
//   desk-on-screen render PICTURE.png
//     the desk with help, the trends and the lab docked and the instructor's
//     window open, as the window manager places them; the screen saved as a
//     picture, and a check that no dock lies over the desk's panels, that the
//     desk keeps three quarters of its size where the screen has room for that,
//     and that the instructor's window is a window of its own.
//   desk-on-screen reader
//     the desk for a screen reader: it says "ready" and takes one
//     command a line on standard input ("line TEXT", "scram", "source",
//     "run SECONDS", "quit"), saying "done" after each.
//
// Exit status 0: all well; 1: a check failed (said on standard error);
// 2: bad usage or the desk could not start.

#include "controls/DeskScale.h"
#include "desk/DeskDocks.h"
#include "desk/InstructorForm.h"
#include "desk/Main.h"
#include "dialogs/Sugo.h"
#include "lab/qt/LabForm.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/qt/QtClock.h"
#include "texts/LangText.h"
#include "trends/TrendForm.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Serves events until the windows have stood still for a while (the window
// manager has placed them), at most limitMs.
void Settle(const std::vector<QWidget*>& windows, int limitMs = 5000) {
    QElapsedTimer total;
    total.start();
    std::vector<QRect> last;
    QElapsedTimer still;
    still.start();
    while (total.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::vector<QRect> now;
        for (QWidget* w : windows) now.push_back(w->frameGeometry());
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > 400) {
            return;
        }
        QThread::msleep(10);
    }
}

QRect Global(const QWidget* w) {
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

QString Text(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

int Render(TForm1& desk, const QString& picture) {
    TSugoForm help(&desk);
    desk.SugoForm = &help;
    desk.Help1Click();
    desk.Trend1Click();
    desk.Readings1Click();
    desk.InstructorClick();
    Settle({&desk, desk.InstructorForm});

    QScreen* screen = desk.screen();
    const QRect available = screen->availableGeometry();
    const QRect canvas = Global(desk.DeskCanvas);
    int faults = 0;
    const auto fault = [&faults](const QString& what) {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        ++faults;
    };
    std::printf("screen %s (scale %.2f), desk %s, panels %s at %.2f of their size\n",
                qPrintable(Text(available)), screen->devicePixelRatio(),
                qPrintable(Text(desk.frameGeometry())), qPrintable(Text(canvas)), desk.DeskScale());
    // A screen that cannot hold the desk at its smallest with a dock's
    // least below it (1024 x 768 at a scale of 1.5) is told, not failed.
    const QSize frame = desk.frameGeometry().size() - desk.size();
    const int bars = desk.menuBar()->height() + desk.statusBar()->height() + frame.height();
    const bool tooSmall = desk.minimumSizeHint().height() + frame.height() > available.height() ||
                          desk.minimumSizeHint().width() + frame.width() > available.width();
    if (!available.contains(desk.frameGeometry())) {
        const QString what =
            QStringLiteral("the desk's window %1 leaves the screen").arg(Text(desk.frameGeometry()));
        if (tooSmall)
            std::printf("%s: the screen is smaller than the desk at its smallest with a dock\n",
                        qPrintable(what));
        else
            fault(what);
    }
    TDeskDocks& docks = DeskDocksOf(desk);
    for (QWidget* window : {static_cast<QWidget*>(desk.SugoForm), static_cast<QWidget*>(desk.TrendForm),
                            static_cast<QWidget*>(desk.LabForm)}) {
        QDockWidget* dock = docks.DockOf(window);
        if (dock == nullptr) {
            fault(QStringLiteral("%1 is not docked").arg(window->metaObject()->className()));
            continue;
        }
        std::printf("dock %s %s%s\n", qPrintable(dock->objectName()), qPrintable(Text(Global(dock))),
                    dock->isVisible() && !dock->visibleRegion().isEmpty() ? "" : " (a tab behind another)");
        if (dock->isVisible() && Global(dock).intersects(canvas))
            fault(QStringLiteral("the dock %1 lies over the desk's panels").arg(dock->objectName()));
    }
    // Three quarters of the desk where the screen has room for that and a
    // dock, else the desk's smallest scale.
    const double room = std::min(available.width() / 1120.0, (available.height() - bars) / 584.0);
    const double least = room >= TDeskDocks::MinDeskScale + 0.15 ? TDeskDocks::MinDeskScale - 0.02
                                                                 : TDeskScaler::MinScale - 0.001;
    if (desk.DeskScale() < least)
        fault(QStringLiteral("the desk's panels are at %1 of their size").arg(desk.DeskScale()));
    QWidget* instructor = desk.InstructorForm;
    if (instructor == nullptr || !instructor->isWindow() || !instructor->isVisible() ||
        docks.DockOf(instructor) != nullptr)
        fault(QStringLiteral("the instructor's window is not a window of its own"));
    else {
        const QRect over = instructor->frameGeometry() & canvas;
        const int share =
            static_cast<int>(100.0 * over.width() * over.height() / (canvas.width() * canvas.height()));
        std::printf("instructor %s, over %d%% of the desk's panels\n",
                    qPrintable(Text(instructor->frameGeometry())), share);
        // Docks beside the desk leave it room over them, never over the panels.
        QDockWidget* lab = docks.DockOf(desk.LabForm);
        if (lab != nullptr && desk.dockWidgetArea(lab) == Qt::RightDockWidgetArea &&
            instructor->frameGeometry().width() <= Global(lab).width() + 8 && share > 1)
            fault(QStringLiteral("the instructor's window lies over the desk's panels"));
    }
    if (!picture.isEmpty() && !screen->grabWindow(0).save(picture))
        fault(QStringLiteral("cannot write ") + picture);
    desk.SugoForm = nullptr;
    return faults == 0 ? 0 : 1;
}

int Reader(TForm1& desk, QtClock& clock) {
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    int status = 0;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            input.setEnabled(false);
            QApplication::exit(status);
            return;
        }
        if (line.rfind("line ", 0) == 0) {
            desk.AddMessage(QString::fromStdString(line.substr(5)));
        } else if (line == "scram") {
            desk.BitBtn1->click();
        } else if (line == "source") {
            desk.BitBtn6->click();
        } else if (line.rfind("run ", 0) == 0) {
            QElapsedTimer t;
            t.start();
            const int ms = std::stoi(line.substr(4)) * 1000;
            while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
        } else {
            std::fprintf(stderr, "unknown command: %s\n", line.c_str());
            status = 2;
        }
        std::printf("done\n");
        std::fflush(stdout);
    });
    (void)clock;
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || (args[1] != QStringLiteral("render") && args[1] != QStringLiteral("reader"))) {
        std::fprintf(stderr, "usage: desk-on-screen render PICTURE.png | reader\n");
        return 2;
    }
    // The model with no reactor data file of the user's, the English texts of the build.
    QTemporaryDir work;
    InitReData(QDir(work.path()).filePath(QString()).toStdString() + "/", "");
    InitFutas();
    InitOutputfv();
    LangFolder = std::string(REACTOR_BIN_DIR) + "/Languages";
    LangFileName = LangFolder + "/English.ini";
    DiscardLangIni();
    QtClock clock;
    // The docks' places are kept in a settings file of this run's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.path());
    TForm1 desk(clock);
    desk.SetTexts();
    desk.show();
    desk.PlaceOnScreen();
    Settle({&desk});
    if (args[1] == QStringLiteral("render")) return Render(desk, args.size() > 2 ? args[2] : QString());
    return Reader(desk, clock);
}
