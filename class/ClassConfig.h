#pragma once
// How a desk (or desk-run) joins a class: the options --class HOST[:PORT] and
// --class-name NAME, or a class.ini beside the program or in the user's
// configuration folder (the station writes one per seat). Without either the
// desk joins nothing. Qt-free.
//
//   [Class]
//   Host=192.168.1.10      ; or a name
//   Port=8883              ; 8883 usual with TLS
//   Name=physics-1         ; the class
//   User=seat07            ; the broker user of this seat; none: an open room
//   Password=...           ; the seat's broker password
//   CaFile=ca.crt          ; TLS: the certificate authority (relative to the file);
//                          ; none: plain TCP, which the desk says

#include "platform/Locations.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int DefaultMqttPort = 1883;
inline constexpr int DefaultMqttTlsPort = 8883;
inline constexpr const char* ClassIniName = "class.ini";

struct TClassSettings {
    std::string Host;
    int Port = DefaultMqttPort;
    std::string ClassName;
    std::string User;     // empty: an open room
    std::string Password; // never logged or shown
    std::string CaFile;
    bool OpenRoom() const { return User.empty(); }
};

// "HOST", "HOST:PORT", "[v6]:PORT"; false with why for anything else.
bool ParseClassAddress(std::string_view text, std::string& host, int& port, std::string& why);

// The options that concern the class, taken out of args (the rest stay in
// order). found: whether --class or --class-name came; false with why when
// they are malformed.
struct TClassArgs {
    bool Given = false;
    std::string Host;
    int Port = DefaultMqttPort;
    bool PortGiven = false; // HOST:PORT, not HOST alone
    std::string ClassName;
    std::string Why; // non-empty: refused
};
TClassArgs TakeClassArgs(std::vector<std::string>& args);

// A class.ini read; nullopt when the file is not there or has no [Class]
// Host. why is set when it is there but wrong.
std::optional<TClassSettings> ReadClassIni(const std::string& path, std::string& why);

// The class.ini that a desk reads: beside the executable first, then in the
// user's configuration folder; empty when neither is there.
std::string FindClassIni(const std::string& exeDir, const TEnvLookup& env = SystemEnvironment);

// The settings of the room the command line names (--class and --class-name
// both), else of the class.ini; nullopt when neither asks to join (why
// empty) or when they are wrong (why set). The command line and a class.ini
// that names another room (host, port or class) are refused together: a
// seat's credentials go only to their own broker.
std::optional<TClassSettings> ClassSettingsFor(const TClassArgs& args, const std::string& iniPath,
                                               std::string& why);

// A class.ini's text for a seat (written by the station's roster).
std::string ClassIniText(const TClassSettings& settings);

// The desk's name in an open room: made from the machine and the user, the
// same at every join, never the identifier typed.
std::string OpenRoomDeskName(std::string_view machine, std::string_view user);
