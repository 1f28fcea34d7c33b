// class-station: the teacher's station of a class.
//
//   class-station --class HOST[:PORT] --class-name NAME [--station-ini FILE]
//                 [--hand-in FOLDER] [--language NAME]
//   class-station --make-roster SEATS --class HOST[:PORT] --class-name NAME
//                 --out FOLDER [--ca-file CA.crt]
//
// The station joins as the roster's "station" user (its station.ini, which
// holds the password); without one the room is open, which the station shows.
// --make-roster writes the broker's password file (hashed) and access list,
// its mosquitto.conf, the station.ini and a class.ini per seat under
// FOLDER/seats/. Exit status: 0 done, 1 the roster could not be written, 2 bad
// usage or settings.

#include "class/ClassConfig.h"
#include "class/ClassRoster.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/TextEncoding.h"
#include "platform/TextToNumber.h"
#include "station/StationWindow.h"
#include "texts/LangText.h"

#include "ReactorVersion.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: class-station --class HOST[:PORT] --class-name NAME [--station-ini FILE] [--hand-in "
                 "FOLDER]"
                 " [--language NAME]\n"
                 "       class-station --make-roster SEATS --class HOST[:PORT] --class-name NAME --out FOLDER"
                 " [--ca-file CA.crt]\n";
    return 2;
}

bool ChooseLanguage(const std::string& language) {
    const std::string languages = FindLocations(ExecutableDir()).LanguageFolder;
    for (const TLanguageEntry& entry : LanguageEntries(languages))
        if (entry.Name == language || entry.FileName == language)
            LangFileName = LanguageFileOf(languages, entry.FileName);
    return !LangFileName.empty();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "class-station (Reactor Desk) " << ReactorVersion << '\n';
        return 0;
    }
    const TClassArgs classArgs = TakeClassArgs(args);
    std::string stationIni, handIn, language = "English", roster, out, caFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--station-ini" && hasValue)
            stationIni = args[++i];
        else if (a == "--hand-in" && hasValue)
            handIn = args[++i];
        else if (a == "--language" && hasValue)
            language = args[++i];
        else if (a == "--make-roster" && hasValue)
            roster = args[++i];
        else if (a == "--out" && hasValue)
            out = args[++i];
        else if (a == "--ca-file" && hasValue)
            caFile = args[++i];
        else {
            const bool needsValue = a == "--station-ini" || a == "--hand-in" || a == "--language" ||
                                    a == "--make-roster" || a == "--out" || a == "--ca-file";
            std::cerr << "class-station: "
                      << (needsValue ? a + " needs a value" : "unknown option " + QuotedText(a)) << '\n';
            return Usage();
        }
    }
    if (!stationIni.empty() && !FileExists(stationIni)) {
        std::cerr << "class-station: --station-ini " << stationIni << " " << WhyNoFile(stationIni) << '\n';
        return 2;
    }
    std::string why;
    std::optional<TClassSettings> settings = ClassSettingsFor(classArgs, stationIni, why);
    if (!settings) {
        std::cerr << "class-station: " << (why.empty() ? "--class and --class-name are needed" : why) << '\n';
        return 2;
    }
    if (!roster.empty()) {
        QCoreApplication app(argc, argv);
        const auto seats = TextToInt(roster);
        if (!seats || *seats < 1 || *seats > 999 || out.empty()) return Usage();
        const std::string failed =
            WriteRoster(MakeRoster(settings->ClassName, *seats), out, settings->Host, settings->Port, caFile);
        if (!failed.empty()) {
            std::cerr << "class-station: the roster could not be written: " << failed << '\n';
            return 1;
        }
        std::cout << "class-station: roster of " << *seats << " seats in " << out
                  << " (passwd, acl, mosquitto.conf, station.ini, seats/*/class.ini)\n";
        return 0;
    }

    QApplication app(argc, argv);
    LangFolder = FindLocations(ExecutableDir()).LanguageFolder;
    if (!ChooseLanguage(language)) {
        std::cerr << "class-station: no language " << language << " in " << LangFolder << '\n';
        return 2;
    }
    if (handIn.empty()) handIn = DocumentsFolder() + "/class-" + settings->ClassName;
    if (handIn.back() != '/') handIn += '/';
    TStationWindow station(*settings, handIn);
    if (!station.Start(why)) {
        std::cerr << "class-station: " << why << '\n';
        return 2;
    }
    if (settings->OpenRoom())
        std::cerr << "class-station: the room is open: no password protects this class\n";
    station.show();
    return QApplication::exec();
}
