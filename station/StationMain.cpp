// class-station: the teacher's station of a class, and the maker of its
// roster. The usage below is what --help prints; the manual page is checked
// against it.
//
// Exit status: 0 done, 1 the roster could not be written or the seat not
// freed, 2 bad usage or settings.

#include "class/ClassCertificates.h"
#include "class/ClassConfig.h"
#include "class/ClassRoster.h"
#include "class/ClassSeats.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/TextEncoding.h"
#include "platform/TextToNumber.h"
#include "station/StationWindow.h"
#include "texts/LangText.h"

#include "ReactorVersion.h"

#include <QApplication>
#include <QMessageBox>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed word for word by --help. The usage lines are the modes main chooses between: the
// station, making a roster, and freeing a seat.
constexpr const char* Help =
    "usage: class-station --class HOST[:PORT] --class-name NAME [--station-ini FILE]\n"
    "                     [--hand-in FOLDER] [--language NAME]\n"
    "       class-station --station-ini FILE [--hand-in FOLDER] [--language NAME]\n"
    "       class-station --make-roster SEATS --class HOST[:PORT] --class-name NAME\n"
    "                     --out FOLDER [--broker-name NAME]... [--plain] [--force]\n"
    "       class-station --free-seat SEAT [--station-ini FILE | --class HOST[:PORT] --class-name NAME]\n"
    "       class-station --help | --version\n"
    "\n"
    "The teacher's station: a tile for every desk of the class, commands to one\n"
    "desk, the selected desks or all, and the desks' hand-ins.\n"
    "\n"
    "  --class HOST[:PORT]   the class's broker (port 1883 when none is given,\n"
    "                        8883 for a roster with TLS)\n"
    "  --class-name NAME     the class: 1-64 of A-Z a-z 0-9 _ - .\n"
    "  --station-ini FILE    the station's settings with its broker user and\n"
    "                        password, as --make-roster writes them; with --class\n"
    "                        and --class-name it must name the same room; without\n"
    "                        any of the three, ~/.config/reactor-desk/station.ini\n"
    "  --hand-in FOLDER      where handed-in results files are written (by\n"
    "                        default class-NAME in the documents folder)\n"
    "  --language NAME       the language of the station's texts (English)\n"
    "  --make-roster SEATS   writes a roster of 1-999 seats into --out FOLDER and\n"
    "                        ends: passwd (hashed), acl, mosquitto.conf,\n"
    "                        station.ini, seats/seatNN/class.ini, and with TLS\n"
    "                        ca/ca.key, ca.crt, broker.crt and broker.key\n"
    "  --out FOLDER          the roster's folder\n"
    "  --broker-name NAME    one more host name or address that the seats reach\n"
    "                        the broker at, for its certificate (repeatable)\n"
    "  --plain               a roster without TLS: passwords and the room's\n"
    "                        traffic cross the network in the clear\n"
    "  --force               writes over a roster already in FOLDER, with new\n"
    "                        passwords for every seat\n"
    "  --free-seat SEAT      frees a seat (seat07) that shows taken though no desk\n"
    "                        holds it (a desk closed while the broker was down),\n"
    "                        as the station's user of its station.ini, and ends;\n"
    "                        refused while a station runs for the class; SEAT\n"
    "                        station frees the station's own place\n"
    "  --help                prints this and ends\n"
    "  --version             prints the version and ends\n"
    "\n"
    "Start the roster's broker with: mosquitto -c FOLDER/mosquitto.conf\n"
    "Exit status: 0 done, 1 the roster could not be written or the seat not freed,\n"
    "2 bad usage or settings.\n";

// Reports the reason, if any, and a hint on standard error, and returns exit status 2, so callers
// can simply return Usage(...).
int Usage(const std::string& why = {}) {
    if (!why.empty()) std::cerr << "class-station: " << why << '\n';
    std::cerr << "Try class-station --help.\n";
    return 2;
}

// Matches each language entry by its display name or its file name. The loop does not stop at a
// match, so the last matching entry sets LangFileName. Returns whether LangFileName is set
// afterwards.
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
    // --help and --version are looked for anywhere among the arguments before any other parsing.
    // They therefore win even beside bad options, and both end with status 0.
    for (const std::string& a : args) {
        if (a == "--help") {
            std::cout << Help;
            return 0;
        }
        if (a == "--version") {
            std::cout << "class-station (Reactor Desk) " << ReactorVersion << '\n';
            return 0;
        }
    }
    // Any problem with the class options is kept in classArgs.Why. Roster mode reports it itself,
    // and the station and free-seat modes hand classArgs to ClassSettingsFor.
    const TClassArgs classArgs = TakeClassArgs(args);
    std::string stationIni, handIn, language = "English", roster, out, freeSeat;
    TRosterOptions rosterOptions;
    // An option that takes a value consumes the next argument. Options may come in any order, and
    // a repeated option overwrites the earlier value, except --broker-name, which accumulates.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // When a value option comes last, hasValue is false and it falls into the error branch.
        // For example, a trailing "--out" is reported as "--out needs a value" rather than as
        // unknown.
        const bool hasValue = i + 1 < args.size();
        if (a == "--station-ini" && hasValue)
            stationIni = args[++i];
        else if (a == "--hand-in" && hasValue)
            handIn = args[++i];
        else if (a == "--language" && hasValue)
            language = args[++i];
        else if (a == "--make-roster" && hasValue)
            roster = args[++i];
        else if (a == "--free-seat" && hasValue)
            freeSeat = args[++i];
        else if (a == "--out" && hasValue)
            out = args[++i];
        else if (a == "--broker-name" && hasValue)
            rosterOptions.BrokerNames.push_back(args[++i]);
        else if (a == "--plain")
            rosterOptions.Tls = false;
        else if (a == "--force")
            rosterOptions.Force = true;
        else {
            const bool needsValue = a == "--station-ini" || a == "--hand-in" || a == "--language" ||
                                    a == "--make-roster" || a == "--out" || a == "--broker-name" ||
                                    a == "--free-seat";
            return Usage(needsValue ? a + " needs a value" : "unknown option " + QuotedText(a));
        }
    }
    // A settings file that is named but missing stops every mode with status 2, before any mode is
    // chosen.
    if (!stationIni.empty() && !FileExists(stationIni)) {
        std::cerr << "class-station: --station-ini " << stationIni << " " << WhyNoFile(stationIni) << '\n';
        return 2;
    }
    std::string why;
    if (!roster.empty()) {
        // Something that is not a number, or a count outside 1..999 such as "0" or "1000", is bad
        // usage.
        const auto seats = TextToInt(roster);
        if (!seats || *seats < 1 || *seats > 999)
            return Usage("--make-roster " + roster + ": 1 to 999 seats");
        if (out.empty()) return Usage("--make-roster needs --out FOLDER");
        if (!classArgs.Why.empty()) return Usage(classArgs.Why);
        if (classArgs.Host.empty() || classArgs.ClassName.empty())
            return Usage("--make-roster needs --class HOST[:PORT] and --class-name NAME");
        // Roster mode refuses the station's own options instead of ignoring them.
        if (!stationIni.empty() || !handIn.empty() || !freeSeat.empty())
            return Usage("--make-roster takes no station options");
        for (const std::string& name : rosterOptions.BrokerNames)
            if (!ValidBrokerName(name))
                return Usage("--broker-name " + name + ": not a host name or address");
        // An explicit port wins; otherwise the port follows TLS, and --plain selects the plain
        // default.
        const int port =
            classArgs.PortGiven ? classArgs.Port : (rosterOptions.Tls ? DefaultMqttTlsPort : DefaultMqttPort);
        // Only a core application is made for roster writing, without any widgets.
        QCoreApplication app(argc, argv);
        std::vector<std::string> notes;
        // WriteRoster returns an empty string on success and otherwise the reason; the notes it
        // collects are printed after the summary.
        const std::string failed = WriteRoster(MakeRoster(classArgs.ClassName, *seats), out, classArgs.Host,
                                               port, rosterOptions, &notes);
        if (!failed.empty()) {
            std::cerr << "class-station: the roster could not be written: " << failed << '\n';
            return 1;
        }
        std::filesystem::path where = std::filesystem::absolute(out).lexically_normal();
        // For an --out that ends in a separator, such as "roster/", the normalized path has an
        // empty file name. Taking the parent then keeps the printed mosquitto.conf path free of a
        // double separator.
        if (where.filename().empty()) where = where.parent_path();
        const std::string folder = where.string();
        std::cout << "class-station: roster of " << *seats << " seats in " << folder
                  << (rosterOptions.Tls ? " (TLS on port " : " (plain TCP on port ") << port << ")\n"
                  << "  start its broker with: mosquitto -c " << folder << "/mosquitto.conf\n"
                  << "  hand each seat its folder seats/seatNN/; keep ca/ca.key with you\n";
        for (const std::string& n : notes) std::cout << "  note: " << n << '\n';
        return 0;
    }
    // Roster-only options given without --make-roster are bad usage, so they are never silently
    // ignored.
    if (!out.empty() || !rosterOptions.BrokerNames.empty() || !rosterOptions.Tls || rosterOptions.Force)
        return Usage("--out, --broker-name, --plain and --force go with --make-roster");
    // Started from the menu: the station.ini in the user's configuration folder.
    const std::string config = ConfigHome().empty() ? std::string() : ConfigHome() + "/" + ConfigFolderName;
    // The configuration folder's station.ini is used only when no class option and no
    // --station-ini were given and the file exists.
    if (!classArgs.Given && stationIni.empty() && !config.empty() && FileExists(config + "/station.ini"))
        stationIni = config + "/station.ini";
    // An empty result means no class to watch, and why may then carry the reason. Both the
    // free-seat and station modes share this result.
    std::optional<TClassSettings> settings = ClassSettingsFor(classArgs, stationIni, why);
    // Freeing a seat runs and ends here, before any window application exists.
    if (!freeSeat.empty()) {
        if (!handIn.empty()) return Usage("--free-seat takes no --hand-in");
        if (!settings) {
            std::cerr << "class-station: "
                      << (why.empty() ? "--free-seat needs the station's settings: --station-ini FILE" : why)
                      << '\n';
            return 2;
        }
        QCoreApplication app(argc, argv);
        // An empty result means the seat was freed; otherwise it holds the reason, and the exit
        // status is 1.
        const std::string failed = FreeSeat(*settings, freeSeat, 15000);
        if (!failed.empty()) {
            std::cerr << "class-station: " << freeSeat << " not freed: " << failed << '\n';
            return 1;
        }
        std::cout << "class-station: " << freeSeat << " of class " << settings->ClassName
                  << " is free: its status is cleared\n";
        return 0;
    }
    // The widget application is made before the check below because the error dialog needs it.
    QApplication app(argc, argv);
    if (!settings) {
        // With no reason given, the message points to the three ways of naming a class, ending
        // with the configuration folder when one is known.
        if (why.empty())
            why = "no class to watch: give --class and --class-name, or --station-ini FILE, or copy the "
                  "roster's "
                  "station.ini and ca.crt into " +
                  (config.empty() ? std::string("the configuration folder") : config);
        std::cerr << "class-station: " << why << '\n';
        // From the menu nobody reads standard error.
        if (argc == 1)
            QMessageBox::critical(nullptr, QStringLiteral("Class station"), QString::fromStdString(why));
        return 2;
    }

    // The global language folder is set before ChooseLanguage, which looks the folder up again for
    // itself.
    LangFolder = FindLocations(ExecutableDir()).LanguageFolder;
    if (!ChooseLanguage(language)) {
        std::cerr << "class-station: no language " << language << " in " << LangFolder << '\n';
        return 2;
    }
    // The default hand-in folder is class-NAME inside the documents folder.
    if (handIn.empty()) handIn = DocumentsFolder() + "/class-" + settings->ClassName;
    // The trailing separator is added because TClassRoom expects its hand-in folder to end with
    // one.
    if (handIn.back() != '/') handIn += '/';
    TStationWindow station(*settings, handIn);
    // A station that cannot start reports why and exits with status 2, and no window is shown.
    if (!station.Start(why)) {
        std::cerr << "class-station: " << why << '\n';
        return 2;
    }
    // The open-room and unencrypted-traffic warnings come only after a successful start, on
    // standard error.
    if (settings->OpenRoom())
        std::cerr << "class-station: the room is open: no password protects this class\n";
    if (settings->CaFile.empty())
        std::cerr << "class-station: plain TCP: the class's traffic crosses the network unencrypted\n";
    station.show();
    // The event loop's exit status becomes the program's.
    return QApplication::exec();
}
