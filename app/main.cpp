// The program's entry: the model's start-up with the reactor data file, the
// five windows, the language, then the event loop with the desk, which asks
// for the operator's identifier when it first comes up.

#include "desk/Main.h"
#include "app/StartCheck.h"
#include "class/DeskClassLink.h"
#include "dialogs/Bejel.h"
#include "dialogs/Language.h"
#include "dialogs/Mymsg.h"
#include "dialogs/Sugo.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/qt/QtClock.h"
#include "texts/LangText.h"

#include "ReactorVersion.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// No language is chosen yet when these are shown: they are in English. The
// same text goes to standard error, for a start from a terminal or a script.
int StartFailed(const QString& title, const std::string& text) {
    std::fprintf(stderr, "ReactorDesk: %s\n", text.c_str());
    QMessageBox::critical(nullptr, title, QString::fromStdString(text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The desk reads no command line but for these two, which the tests and
    // the package's check use, the class's options, a lesson to play and a
    // state to start from; Qt's own options still reach QApplication.
    const std::string first = argc > 1 ? argv[1] : "";
    std::string lesson;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--lesson") lesson = argv[i + 1];
    if (first == "--version") {
        std::printf("ReactorDesk (Reactor Desk) %s\n", ReactorVersion);
        return 0;
    }
    std::optional<TStartStage> check;
    if (first == "--start-check") {
        check = StartStageNamed(argc > 2 ? argv[2] : "");
        if (!check) {
            std::fprintf(stderr,
                         "usage: ReactorDesk [--version | --start-check [language|desk] | --lesson FILE]\n");
            return 2;
        }
    }

    QApplication app(argc, argv);
    // A class is joined only when asked: --class and --class-name, or a
    // class.ini beside the program or in the user's configuration folder.
    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments().mid(1)) args.push_back(a.toStdString());
    // --state FILE: the run starts from that state once the desk first shows.
    std::string statePath;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--state") {
            statePath = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    std::string classWhy;
    const std::optional<TClassSettings> classSettings =
        ClassSettingsFor(TakeClassArgs(args), FindClassIni(ExecutableDir()), classWhy);
    if (!classWhy.empty()) return StartFailed(QStringLiteral("Class settings refused"), classWhy);
    try {
        InitReData();
    } catch (const TReakDataError& e) {
        return StartFailed(QStringLiteral("Reactor data file refused"),
                           std::string("reactor data file refused: ") + e.what());
    }
    InitFutas();
    InitOutputfv();

    QtClock clock;
    // The desk first: its timer runs, and the model with it, from now on.
    TForm1 desk(clock);
    TBejelentkez bejelentkez;
    TLanguageDlg language;
    TSMsg msg(&desk);
    TSugoForm sugo(&desk);
    desk.MsgWindow = &msg;
    desk.Bejelentkez = &bejelentkez;
    desk.SugoForm = &sugo;
    desk.TellResultsFolder = true;
    std::unique_ptr<TStartCheck> startCheck;
    if (check) startCheck = std::make_unique<TStartCheck>(*check, language, bejelentkez, desk);

    switch (language.Choose()) {
    case TLanguageDlgEnd::Chosen:
        break;
    case TLanguageDlgEnd::NoLanguagesFolder:
        return StartFailed(QStringLiteral("Language files missing"),
                           "the folder of the language files is missing: " + LangFolder);
    case TLanguageDlgEnd::Cancelled:
        return 0;
    }

    std::unique_ptr<TFormDeskControl> classControl;
    std::unique_ptr<TDeskClassLink> classLink;
    if (classSettings) {
        const TLocations where = FindLocations(ExeDir);
        if (where.Installed) MakeFolders(where.ResultsFolder);
        classControl = std::make_unique<TFormDeskControl>(desk, where.ResultsFolder, true);
        classControl->LessonsFolder = where.DataDir + "lessons/";
        classLink = std::make_unique<TDeskClassLink>(desk, *classControl, *classSettings,
                                                     ClassDeskName(*classSettings));
        if (std::string why; !classLink->Start(why))
            return StartFailed(QStringLiteral("Class settings refused"), why);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [&classLink] { classLink->Leave(); });
    }

    desk.show();
    desk.PlaceOnScreen();
    // Window activation does not come under every window manager: the first
    // activation (with the identifier) is run once the loop has shown the desk.
    QTimer::singleShot(0, &desk, [&desk, lesson, statePath] {
        desk.FormActivate();
        if (!desk.Ending()) desk.OpenStartFiles(statePath, lesson);
    });
    return QApplication::exec();
}
