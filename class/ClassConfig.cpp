/*
 * Works out which class room a desk joins and with which credentials. TakeClassArgs takes --class
 * and --class-name out of the arguments, FindClassIni finds a class.ini and ReadClassIni parses
 * it. ClassSettingsFor then joins the two, refusing a class.ini that names a room other than the
 * command line's. ParseClassAddress serves both the option and the ini's Host key, ClassIniText
 * writes the text that ReadClassIni reads back, and OpenRoomDeskName derives a desk name that
 * stays the same across joins.
 */
#include "class/ClassConfig.h"

#include "class/ClassProtocol.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/TextToNumber.h"

#include <cstdint>
#include <filesystem>

// port is set to the default first, so it is 1883 on every path that gives no port, failures
// included. Example: "[::1]:8883" gives host "::1" and port 8883; "fe80::1" gives that host and
// 1883; "h:" fails with no port after the colon.
bool ParseClassAddress(std::string_view text, std::string& host, int& port, std::string& why) {
    port = DefaultMqttPort;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            why = "an unclosed [ in the address";
            return false;
        }
        host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                why = "text after the ] of the address";
                return false;
            }
            portText = rest.substr(1);
            if (portText.empty()) {
                why = "no port after the colon";
                return false;
            }
        }
    } else {
        const std::size_t colon = text.find(':');
        // A second colon rules out HOST:PORT, so the whole text is taken as a bare IPv6 host and
        // the port stays the default.
        if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos) {
            host = std::string(text); // a bare IPv6 address, no port
        } else {
            host = std::string(text.substr(0, colon));
            if (colon != std::string_view::npos) {
                portText = text.substr(colon + 1);
                if (portText.empty()) {
                    why = "no port after the colon";
                    return false;
                }
            }
        }
    }
    if (host.empty()) {
        why = "no host";
        return false;
    }
    for (const char c : host) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') {
            why = "a host name with a blank, a control character or a slash";
            return false;
        }
    }
    // A bad or out-of-range port refuses the whole address; it never falls back to the default.
    if (!portText.empty()) {
        const auto p = TextToInt(std::string(portText));
        if (!p || *p < 1 || *p > 65535) {
            why = "port " + std::string(portText) + " is not 1-65535";
            return false;
        }
        port = *p;
    }
    return true;
}

// Each option is consumed together with the value after it; every other argument goes to rest,
// which then replaces args in its order. A bad value does not stop the walk, so Why holds the last
// refusal seen.
TClassArgs TakeClassArgs(std::vector<std::string>& args) {
    TClassArgs r;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--class" || a == "--class-name") {
            r.Given = true;
            if (i + 1 >= args.size()) {
                r.Why = a + " needs a value";
                continue;
            }
            const std::string& value = args[++i];
            if (a == "--class") {
                std::string why;
                if (!ParseClassAddress(value, r.Host, r.Port, why)) r.Why = "--class " + value + ": " + why;
                // Inferred from lengths: the value is longer than its host (plus 2 for the
                // brackets) only when ":PORT" followed. "[::1]:80" is 8 bytes against 3 + 2, so
                // true; "[::1]" is 5 against 5, false.
                r.PortGiven =
                    !r.Host.empty() && value.size() > r.Host.size() + (value.front() == '[' ? 2 : 0);
            } else {
                if (!ValidClassName(value))
                    r.Why = "--class-name " + value + ": 1 to 64 of the letters A-Z a-z, digits, _ - .";
                r.ClassName = value;
            }
            continue;
        }
        rest.push_back(a);
    }
    args = std::move(rest);
    return r;
}

std::optional<TClassSettings> ReadClassIni(const std::string& path, std::string& why) {
    if (path.empty() || !FileExists(path)) return std::nullopt;
    if (const std::string bad = WhyNoFile(path); !bad.empty()) {
        why = path + " " + bad;
        return std::nullopt;
    }
    TProfile ini(path);
    TClassSettings s;
    if (!ini.ReadError().empty()) {
        why = path + ": " + ini.ReadError();
        return std::nullopt;
    }
    const std::string address = ini.ReadString("Class", "Host", "");
    if (address.empty()) {
        why = path + ": no Host in [Class]";
        return std::nullopt;
    }
    if (!ParseClassAddress(address, s.Host, s.Port, why)) {
        why = path + ": Host " + address + ": " + why;
        return std::nullopt;
    }
    const std::string port = ini.ReadString("Class", "Port", "");
    if (!port.empty()) {
        const auto p = TextToInt(port);
        if (!p || *p < 1 || *p > 65535) {
            why = path + ": Port " + port + " is not 1-65535";
            return std::nullopt;
        }
        s.Port = *p;
    }
    s.ClassName = ini.ReadString("Class", "Name", "");
    s.User = ini.ReadString("Class", "User", "");
    s.Password = ini.ReadString("Class", "Password", "");
    s.CaFile = ini.ReadString("Class", "CaFile", "");
    if (!s.ClassName.empty() && !ValidClassName(s.ClassName)) {
        why = path + ": Name is not a class name (1 to 64 of A-Z a-z 0-9 _ - .)";
        return std::nullopt;
    }
    if (!s.User.empty() && !ValidDeskName(s.User)) {
        why = path + ": User is not a seat name (1 to 64 of A-Z a-z 0-9 _ - ., not \"all\")";
        return std::nullopt;
    }
    // Resolved against the ini's own folder, not the working directory: "/etc/desk/class.ini" with
    // CaFile=ca.crt gives "/etc/desk/ca.crt".
    if (!s.CaFile.empty() && std::filesystem::path(s.CaFile).is_relative())
        s.CaFile = (std::filesystem::path(path).parent_path() / s.CaFile).string();
    return s;
}

// The copy beside the executable wins. An empty exeDir leaves the bare "class.ini", and an empty
// ConfigHome ends the search with an empty path.
std::string FindClassIni(const std::string& exeDir, const TEnvLookup& env) {
    std::string beside = exeDir;
    if (!beside.empty() && beside.back() != '/') beside += '/';
    beside += ClassIniName;
    if (FileExists(beside)) return beside;
    const std::string config = ConfigHome(env);
    if (config.empty()) return {};
    const std::string inConfig = config + "/" + ConfigFolderName + "/" + ClassIniName;
    return FileExists(inConfig) ? inConfig : std::string();
}

namespace {

// Hosts holding a colon are bracketed so the port stays readable: "::1", 8883, "p" gives
// "[::1]:8883 class p".
std::string RoomText(const TClassSettings& s) {
    const bool v6 = s.Host.find(':') != std::string::npos;
    return (v6 ? "[" + s.Host + "]" : s.Host) + ":" + std::to_string(s.Port) + " class " + s.ClassName;
}

} // namespace

// why is cleared first, so a non-empty why after ReadClassIni means a wrong file rather than a
// missing one. Without options the ini alone decides, and it must then name its class.
std::optional<TClassSettings> ClassSettingsFor(const TClassArgs& args, const std::string& iniPath,
                                               std::string& why) {
    why.clear();
    if (!args.Why.empty()) {
        why = args.Why;
        return std::nullopt;
    }
    std::optional<TClassSettings> ini = ReadClassIni(iniPath, why);
    if (!why.empty()) return std::nullopt;
    if (!args.Given) {
        if (ini && ini->ClassName.empty()) {
            why = iniPath + ": no Name in [Class]";
            return std::nullopt;
        }
        return ini;
    }
    // The command line names a whole room: the broker and the class.
    if (args.Host.empty()) {
        why = "--class-name needs --class HOST[:PORT] as well";
        return std::nullopt;
    }
    if (args.ClassName.empty()) {
        why = "--class needs --class-name NAME as well";
        return std::nullopt;
    }
    TClassSettings s;
    s.Host = args.Host;
    s.Port = args.Port;
    s.ClassName = args.ClassName;
    // Without a class.ini the named room is joined open, its User empty.
    if (!ini) return s;
    // A seat's password belongs to its own broker: a class.ini is used only
    // for the very room the command line names, never mixed into another.
    if (ini->Host == s.Host && ini->Port == s.Port && ini->ClassName == s.ClassName) return ini;
    why = "the command line names the room " + RoomText(s) + " but " + iniPath + " names " + RoomText(*ini) +
          "; give the options without that class.ini, or the class.ini alone";
    return std::nullopt;
}

// Host goes out unbracketed and Port on its own line, so ReadClassIni reads an IPv6 host back as a
// bare address. Empty User, Password and CaFile are left out.
std::string ClassIniText(const TClassSettings& s) {
    std::string t = "; The class this seat joins; made by class-station. Keep it private: it holds\n"
                    "; the seat's broker password.\n[Class]\n";
    t += "Host=" + s.Host + "\n";
    t += "Port=" + std::to_string(s.Port) + "\n";
    t += "Name=" + s.ClassName + "\n";
    if (!s.User.empty()) t += "User=" + s.User + "\n";
    if (!s.Password.empty()) t += "Password=" + s.Password + "\n";
    if (!s.CaFile.empty()) t += "CaFile=" + s.CaFile + "\n";
    return t;
}

std::string OpenRoomDeskName(std::string_view machine, std::string_view user) {
    // FNV-1a over both, 64 bits: short, stable, and not the operator's text.
    std::uint64_t h = 1469598103934665603ULL;
    const auto mix = [&h](std::string_view s) {
        for (const char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ULL;
        }
        h ^= 0xff;
        h *= 1099511628211ULL;
    };
    mix(machine);
    mix(user);
    static const char* hex = "0123456789abcdef";
    std::string name = "desk-";
    // The name is "desk-" plus 12 hex digits, the top 48 bits of h: i = 0 shifts by 60 for bits
    // 60-63, and i = 11 shifts by 16 for bits 16-19.
    for (int i = 0; i < 12; ++i) name += hex[(h >> (60 - 4 * i)) & 0xf];
    return name;
}
