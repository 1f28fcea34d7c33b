/*
 * Builds a class's broker roster and writes it to a folder: random passwords for the station and
 * numbered seats, a Mosquitto password file, ACL and configuration, and one settings file for the
 * station and for each seat. MakeRoster only creates the accounts. WriteRoster takes them through
 * the disk steps in order: resolve the folder, refuse an existing roster unless forced, make TLS
 * certificates if asked, write and hash the password file, then write the ACL, mosquitto.conf,
 * station.ini and seats/<user>/ folders. Files the broker must read go to the mosquitto group
 * where the system allows it. What could not be arranged is returned as notes, not as a failure.
 */
#include "class/ClassRoster.h"

#include "class/ClassCertificates.h"
#include "class/ClassProtocol.h"

#include <QProcess>
#include <QString>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <netdb.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns 16 characters drawn from std::random_device. The alphabet leaves out l, o, I, O, 0 and
// 1, which leaves 56 characters.
std::string RandomPassword() {
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    // sizeof counts the terminating NUL (57 bytes), so subtracting 2 gives index 55, the last
    // letter.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::string p;
    for (int i = 0; i < 16; ++i) p += alphabet[pick(device)];
    return p;
}

// The broker's own user and group, where the system has them.
constexpr const char* BrokerAccount = "mosquitto";

// True only for a numeric IPv4 or IPv6 literal; the 16-byte buffer is large enough for an
// in6_addr.
bool IsAddress(const std::string& name) {
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, name.c_str(), buffer) == 1 ||
           ::inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

// The addresses a host name stands for here (the desk connects to the
// address it looks up, and checks the certificate against that address).
std::vector<std::string> AddressesOf(const std::string& host) {
    std::vector<std::string> found;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // A name that does not resolve yields an empty list, so the caller simply adds no addresses.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return found;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        // This pointer is computed for every entry but used only when the family check below
        // passes.
        const void* where =
            a->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr)
                : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr);
        // An address that the lookup lists more than once is kept once.
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
            ::inet_ntop(a->ai_family, where, text, sizeof text))
            if (std::find(found.begin(), found.end(), text) == found.end()) found.emplace_back(text);
    }
    ::freeaddrinfo(list);
    return found;
}

// Gives path to the broker's group with mode (0640 for a file it reads,
// 0750/0770 for a folder); false where the system has no such group or this
// user may not give files to it (then the file stays owner-only).
bool ToBrokerGroup(const std::string& path, mode_t mode) {
    // A uid of -1 leaves the owner unchanged, so only the group changes. The mode is set only
    // after the group change succeeds.
    const group* g = ::getgrnam(BrokerAccount);
    if (!g || ::chown(path.c_str(), static_cast<uid_t>(-1), g->gr_gid) != 0) return false;
    return ::chmod(path.c_str(), mode) == 0;
}

// Whether the broker's user can pass through every folder above path; the
// first folder that stops it, else empty.
std::string FolderClosedToBroker(const fs::path& path) {
    // Without a mosquitto user there is nothing to check, and the result is empty.
    const passwd* u = ::getpwnam(BrokerAccount);
    const group* g = ::getgrnam(BrokerAccount);
    if (!u) return {};
    // Walks from the parent upward; for /home/t/roster/passwd it checks /home/t/roster, /home/t,
    // /home and then /. A folder that cannot be stat'ed counts as closed.
    for (fs::path p = path.parent_path(); !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return p.string();
        const bool passes = (st.st_mode & S_IXOTH) ||
                            (g && st.st_gid == g->gr_gid && (st.st_mode & S_IXGRP)) ||
                            (st.st_uid == u->pw_uid && (st.st_mode & S_IXUSR));
        if (!passes) return p.string();
        // The parent of the root is the root itself, so the loop must stop here or it would never
        // end.
        if (p == p.root_path()) break;
    }
    return {};
}

// The topics a seat may publish to. "command" is left out, so in the ACL only the station, through
// its # wildcard, can write commands.
const char* const SeatKinds[] = {"state", "message", "status", "results", "answer"};

} // namespace

// Seats are named seat01, seat02 and so on. %02d gives seat100 from 100 on, and the loop stops at
// 999. A count of zero or less gives a roster with only the station.
TClassRoster MakeRoster(const std::string& className, int seats) {
    TClassRoster r;
    r.ClassName = className;
    r.Station = {StationUser, RandomPassword()};
    for (int i = 1; i <= seats && i <= 999; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "seat%02d", i);
        r.Seats.push_back({name, RandomPassword()});
    }
    return r;
}

std::string ClassAclText(const TClassRoster& roster) {
    // For a class "physics" the root is "reactor-desk/physics/", and every rule below stays under
    // it.
    const std::string root = std::string(ClassTopicRoot) + "/" + roster.ClassName + "/";
    std::string t;
    t += "# The station reads every desk and alone may command.\n";
    t += "user " + std::string(StationUser) + "\n";
    t += "topic readwrite " + root + "#\n";
    t += "# Its probe user reads the station's own status only: one station a class.\n";
    t += "user " + std::string(StationUser) + SeatProbeSuffix + "\n";
    t += "topic read " + root + std::string(StationSeat) + "/status\n";
    t += "\n# Each seat writes under its own desk topic only and reads only the\n";
    t += "# commands for it and for all desks; its probe user reads its status only.\n";
    for (const TRosterSeat& s : roster.Seats) {
        t += "\nuser " + s.User + "\n";
        for (const char* kind : SeatKinds) t += "topic write " + root + s.User + "/" + kind + "\n";
        t += "topic read " + root + s.User + "/command\n";
        t += "topic read " + root + std::string(AllDesks) + "/command\n";
        t += "user " + s.User + SeatProbeSuffix + "\n";
        t += "topic read " + root + s.User + "/status\n";
    }
    return t;
}

// per_listener_settings false makes the password, anonymous and ACL lines at the end apply to
// every listener written in the loop.
std::string BrokerConfigText(const TBrokerFiles& f) {
    std::string t;
    t += "# A class's broker (Mosquitto 2).\n";
    t += "per_listener_settings false\n";
    if (f.PersistenceFolder.empty()) {
        t += "persistence false\n";
    } else {
        // Sessions and retained messages outlive a restart; a session that
        // does not come back within a day goes.
        t += "persistence true\n";
        t += "persistence_location " + f.PersistenceFolder + "\n";
        t += "autosave_interval 60\n";
        t += "persistent_client_expiration 1d\n";
    }
    if (!f.RunAs.empty()) t += "user " + f.RunAs + "\n";
    // Bounds: a larger packet disconnects its sender; each client's queue of
    // messages waiting for it is bounded in number and bytes.
    t += "max_packet_size " + std::to_string(BrokerMaxPacketBytes) + "\n";
    t += "max_queued_messages 10000\n";
    t += "max_queued_bytes 67108864\n";
    std::vector<std::string> binds;
    if (!f.Bind.empty()) binds.push_back(f.Bind);
    binds.insert(binds.end(), f.MoreBinds.begin(), f.MoreBinds.end());
    // With no bind address, one empty entry gives a single listener on every interface of the
    // machine.
    if (binds.empty()) binds.emplace_back();
    for (const std::string& bind : binds) {
        t += "listener " + std::to_string(f.Port) + (bind.empty() ? "" : " " + bind) + "\n";
        // A client cannot take another user's client id, so cannot throw
        // another desk or the station off.
        if (!f.PasswordFile.empty()) t += "use_username_as_clientid true\n";
        // TLS is configured only when a certificate file is given; the CA file line is optional
        // within it.
        if (!f.CertFile.empty()) {
            if (!f.CaFile.empty()) t += "cafile " + f.CaFile + "\n";
            t += "certfile " + f.CertFile + "\n";
            t += "keyfile " + f.KeyFile + "\n";
            t += "tls_version tlsv1.2\n";
        }
    }
    if (f.PasswordFile.empty()) {
        t += "allow_anonymous true\n";
    } else {
        t += "allow_anonymous false\n";
        t += "password_file " + f.PasswordFile + "\n";
    }
    if (!f.AclFile.empty()) t += "acl_file " + f.AclFile + "\n";
    return t;
}

// Returns an empty string on success, or "path: error" for the first failing call. O_NOFOLLOW
// refuses a symbolic link at the final path component.
std::string WritePrivateFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return path + ": " + std::strerror(errno);
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    // Handles partial writes by advancing from where the last write stopped, and retries when a
    // write is interrupted by a signal (EINTR).
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = path + ": " + std::strerror(errno);
            ::close(fd);
            return why;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return path + ": " + std::strerror(errno);
    return {};
}

std::string HashPasswordFile(const std::string& path) {
    QProcess p;
    // mosquitto_passwd -U rewrites the plain "user:password" lines in place as hashes.
    p.start(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-U"), QString::fromStdString(path)});
    if (!p.waitForStarted(5000))
        return "mosquitto_passwd could not be started (is the package mosquitto installed?)";
    // If the process has not finished within 30 s, it is killed and reaped before the error is
    // returned.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return "mosquitto_passwd did not finish";
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "mosquitto_passwd failed: " + p.readAllStandardError().trimmed().toStdString();
    return {};
}

// Returns an empty string on success or the first failure's message. Advice that does not stop the
// roster is appended to notes when notes is given.
std::string WriteRoster(const TClassRoster& roster, const std::string& folderText, const std::string& host,
                        int port, const TRosterOptions& options, std::vector<std::string>* notes) {
    std::vector<std::string> ignored;
    std::vector<std::string>& note = notes ? *notes : ignored;
    std::error_code ec;
    // The broker reads the paths in mosquitto.conf from wherever it starts.
    fs::path folder = fs::absolute(folderText, ec).lexically_normal();
    if (ec) return folderText + ": " + ec.message();
    // A trailing slash leaves an empty filename after normalising; stepping to the parent gives
    // the folder itself.
    if (folder.filename().empty()) folder = folder.parent_path();
    const std::string dir = folder.string();
    for (const char* made : {"passwd", "acl", "mosquitto.conf", "station.ini", "seats"})
        if (fs::exists(folder / made, ec) && !options.Force)
            return dir + " already holds a roster (" + made +
                   "); --force writes a new one, with new passwords for every seat";
    // Only a folder this call creates is handed to the broker group. An existing folder keeps its
    // mode, and brokerGroup then starts true.
    const bool madeFolder = !fs::exists(folder, ec);
    fs::create_directories(folder / "seats", ec);
    if (ec) return dir + ": " + ec.message();
    ::chmod((folder / "seats").c_str(), 0700);
    // The broker's user may list the folder it reads from, nobody else.
    bool brokerGroup = madeFolder ? ToBrokerGroup(dir, 0750) : true;
    // Any file that cannot be given to the group clears brokerGroup, which later selects the
    // advice note.
    const auto brokerReads = [&](const fs::path& file) {
        if (!ToBrokerGroup(file.string(), 0640)) brokerGroup = false;
    };

    std::vector<std::string> names = {host};
    names.insert(names.end(), options.BrokerNames.begin(), options.BrokerNames.end());
    TBrokerFiles files;
    // Listening on the addresses the seats use where they are all addresses;
    // on every address of the machine where a name is among them.
    files.Bind.clear();
    if (std::all_of(names.begin(), names.end(), IsAddress)) {
        files.Bind = names.front();
        files.MoreBinds.assign(names.begin() + 1, names.end());
    }
    files.Port = port;

    const std::string caCert = dir + "/ca.crt";
    if (options.Tls) {
        const fs::path caFolder = folder / "ca";
        fs::create_directories(caFolder, ec);
        if (ec) return caFolder.string() + ": " + ec.message();
        ::chmod(caFolder.c_str(), 0700);
        std::vector<std::string> certified = names;
        // When the host is a name, its resolved addresses are also certified, because a desk
        // checks the certificate against the address it connects to.
        if (!IsAddress(host))
            for (const std::string& a : AddressesOf(host)) certified.push_back(a);
        TCertificateFiles cert;
        cert.CaKey = (caFolder / "ca.key").string();
        cert.CaCert = caCert;
        cert.BrokerKey = dir + "/broker.key";
        cert.BrokerCert = dir + "/broker.crt";
        if (std::string why = MakeClassCertificates(roster.ClassName, certified, cert); !why.empty())
            return why;
        ::chmod(caCert.c_str(), 0644);
        brokerReads(cert.BrokerKey);
        brokerReads(cert.BrokerCert);
        files.CaFile = caCert;
        files.CertFile = cert.BrokerCert;
        files.KeyFile = cert.BrokerKey;
    }

    // Each probe user shares its account's password, so a seat's single password opens both of its
    // users.
    std::string plain;
    plain += roster.Station.User + ":" + roster.Station.Password + "\n";
    plain += roster.Station.User + SeatProbeSuffix + ":" + roster.Station.Password + "\n";
    for (const TRosterSeat& s : roster.Seats) {
        plain += s.User + ":" + s.Password + "\n";
        plain += s.User + SeatProbeSuffix + ":" + s.Password + "\n";
    }
    const std::string passwdFile = dir + "/passwd";
    if (std::string why = WritePrivateFile(passwdFile, plain); !why.empty()) return why;
    if (std::string why = HashPasswordFile(passwdFile); !why.empty()) {
        // The plain file goes: no password stays in the clear.
        fs::remove(passwdFile, ec);
        return why;
    }
    brokerReads(passwdFile);
    const std::string acl = dir + "/acl";
    if (std::string why = WritePrivateFile(acl, ClassAclText(roster)); !why.empty()) return why;
    brokerReads(acl);

    // Written by the broker's user, whichever way it is started.
    const fs::path persistence = folder / "persistence";
    fs::create_directories(persistence, ec);
    if (ec) return persistence.string() + ": " + ec.message();
    ::chmod(persistence.c_str(), 0700);
    // Running as root, the persistence folder is given outright to the broker's user. Otherwise it
    // goes to the group with mode 0770 so the broker can write there.
    if (const passwd* u = ::getpwnam(BrokerAccount); u && ::geteuid() == 0) {
        if (::chown(persistence.c_str(), u->pw_uid, u->pw_gid) != 0) brokerGroup = false;
    } else if (!ToBrokerGroup(persistence.string(), 0770)) {
        brokerGroup = false;
    }
    files.PasswordFile = passwdFile;
    files.AclFile = acl;
    // The trailing slash marks the persistence location as a folder in mosquitto.conf.
    files.PersistenceFolder = persistence.string() + "/";
    const std::string conf = dir + "/mosquitto.conf";
    if (std::string why = WritePrivateFile(conf, BrokerConfigText(files)); !why.empty()) return why;
    brokerReads(conf);

    TClassSettings settings;
    settings.Host = host;
    settings.Port = port;
    settings.ClassName = roster.ClassName;
    // Beside each class.ini and beside station.ini.
    if (options.Tls) settings.CaFile = "ca.crt";
    TClassSettings station = settings;
    station.User = roster.Station.User;
    station.Password = roster.Station.Password;
    if (std::string why = WritePrivateFile(dir + "/station.ini", ClassIniText(station)); !why.empty())
        return why;
    for (const TRosterSeat& s : roster.Seats) {
        const fs::path seatFolder = folder / "seats" / s.User;
        fs::create_directories(seatFolder, ec);
        if (ec) return seatFolder.string() + ": " + ec.message();
        TClassSettings seat = settings;
        seat.User = s.User;
        seat.Password = s.Password;
        if (std::string why = WritePrivateFile((seatFolder / ClassIniName).string(), ClassIniText(seat));
            !why.empty())
            return why;
        if (options.Tls) {
            fs::copy_file(caCert, seatFolder / "ca.crt", fs::copy_options::overwrite_existing, ec);
            if (ec) return (seatFolder / "ca.crt").string() + ": " + ec.message();
        }
    }

    // At most one of these three notes is given: a missing group first, then a failed group
    // change, then a closed folder on the path.
    if (!::getgrnam(BrokerAccount)) {
        note.push_back(
            "this system has no group mosquitto: start the broker as the user who made the roster");
    } else if (!brokerGroup) {
        note.push_back(
            "the files could not be given to the group mosquitto: start the broker as the user who "
            "made the roster, or make the roster as root");
    } else if (const std::string closed = FolderClosedToBroker(folder / "passwd"); !closed.empty()) {
        note.push_back(
            "the broker's user mosquitto cannot pass through " + closed +
            ": move the roster to a folder it can reach (such as /etc/reactor-desk/) before starting "
            "the broker as root");
    }
    if (!options.Tls)
        note.push_back("plain TCP: passwords and the room's traffic cross the network in the clear");
    return {};
}
