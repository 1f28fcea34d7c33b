// The program's entry: the model's start-up with the reactor data file, the
// five windows, the language, then the event loop with the desk, which asks
// for the operator's identifier when it first comes up.

#include "desk/Main.h"
#include "app/DeskOptions.h"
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
    // The desk's own options and the class's; Qt's own options reach
    // QApplication, which takes them off the command line. Anything else is
    // refused by name before a window comes up.
    const TDeskOptions options = ReadDeskOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Help) {
        std::fputs(DeskUsage().c_str(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("ReactorDesk (Reactor Desk) %s\n", ReactorVersion);
        return 0;
    }
    if (!options.Error.empty()) {
        std::fprintf(stderr, "ReactorDesk: %s\n%s", options.Error.c_str(), DeskUsage().c_str());
        return 2;
    }
    std::optional<TStartStage> check;
    if (options.StartCheck) {
        check = StartStageNamed(options.StartStage);
        if (!check) {
            std::fprintf(stderr, "ReactorDesk: --start-check %s: the stages are language and desk\n%s",
                         options.StartStage.c_str(), DeskUsage().c_str());
            return 2;
        }
    }
    const std::string lesson = options.Lesson;
    // --state FILE: the run starts from that state once the desk first shows.
    const std::string statePath = options.State;

    QApplication app(argc, argv);
    // A class is joined only when asked: --class and --class-name, or a
    // class.ini beside the program or in the user's configuration folder.
    std::vector<std::string> args = options.ClassArgs;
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
