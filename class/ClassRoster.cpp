#include "class/ClassRoster.h"

#include "class/ClassProtocol.h"

#include <QProcess>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string RandomPassword() {
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::string p;
    for (int i = 0; i < 16; ++i) p += alphabet[pick(device)];
    return p;
}

} // namespace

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

std::string ClassAclText(const std::string& c) {
    const std::string root = std::string(ClassTopicRoot) + "/" + c + "/";
    std::string t;
    t += "# The station reads every desk and alone may command.\n";
    t += "user " + std::string(StationUser) + "\n";
    t += "topic readwrite " + root + "#\n\n";
    t += "# Every other user is one seat: it writes under its own desk topic only\n";
    t += "# and reads only the commands for it and for all desks.\n";
    for (const char* kind : {"state", "message", "status", "results", "answer"})
        t += "pattern write " + root + "%u/" + kind + "\n";
    t += "pattern read " + root + "%u/command\n";
    t += "pattern read " + root + "all/command\n";
    return t;
}

std::string BrokerConfigText(const TBrokerFiles& f) {
    std::string t;
    t += "# A class's broker (Mosquitto 2).\n";
    t += "per_listener_settings false\n";
    t += "persistence false\n";
    if (!f.RunAs.empty()) t += "user " + f.RunAs + "\n";
    t += "listener " + std::to_string(f.Port) + " " + f.Bind + "\n";
    if (!f.CertFile.empty()) {
        t += "cafile " + f.CaFile + "\n";
        t += "certfile " + f.CertFile + "\n";
        t += "keyfile " + f.KeyFile + "\n";
        t += "tls_version tlsv1.2\n";
    }
    if (f.PasswordFile.empty()) {
        t += "allow_anonymous true\n";
    } else {
        t += "allow_anonymous false\n";
        t += "password_file " + f.PasswordFile + "\n";
    }
    if (!f.AclFile.empty()) t += "acl_file " + f.AclFile + "\n";
    t += "max_queued_messages 10000\n";
    return t;
}

std::string WritePrivateFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return path + ": " + std::strerror(errno);
    ::fchmod(fd, 0600);
    std::size_t done = 0;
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
    p.start(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-U"), QString::fromStdString(path)});
    if (!p.waitForStarted(5000))
        return "mosquitto_passwd could not be started (is the package mosquitto installed?)";
    if (!p.waitForFinished(30000)) {
        p.kill();
        return "mosquitto_passwd did not finish";
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "mosquitto_passwd failed: " + p.readAllStandardError().trimmed().toStdString();
    return {};
}

std::string WriteRoster(const TClassRoster& roster, const std::string& folder, const std::string& host,
                        int port, const std::string& caFile) {
    std::error_code ec;
    std::filesystem::create_directories(folder + "/seats", ec);
    if (ec) return folder + ": " + ec.message();
    std::string plain;
    plain += roster.Station.User + ":" + roster.Station.Password + "\n";
    for (const TRosterSeat& s : roster.Seats) plain += s.User + ":" + s.Password + "\n";
    const std::string passwd = folder + "/passwd";
    if (std::string why = WritePrivateFile(passwd, plain); !why.empty()) return why;
    if (std::string why = HashPasswordFile(passwd); !why.empty()) {
        // The plain file goes: no password stays in the clear.
        std::filesystem::remove(passwd, ec);
        return why;
    }
    if (std::string why = WritePrivateFile(folder + "/acl", ClassAclText(roster.ClassName)); !why.empty())
        return why;
    TBrokerFiles files;
    files.Bind = "0.0.0.0";
    files.Port = port;
    files.PasswordFile = folder + "/passwd";
    files.AclFile = folder + "/acl";
    if (std::string why = WritePrivateFile(folder + "/mosquitto.conf", BrokerConfigText(files)); !why.empty())
        return why;
    TClassSettings settings;
    settings.Host = host;
    settings.Port = port;
    settings.ClassName = roster.ClassName;
    settings.CaFile = caFile.empty() ? std::string() : std::filesystem::path(caFile).filename().string();
    TClassSettings station = settings;
    station.User = roster.Station.User;
    station.Password = roster.Station.Password;
    station.CaFile = caFile;
    if (std::string why = WritePrivateFile(folder + "/station.ini", ClassIniText(station)); !why.empty())
        return why;
    for (const TRosterSeat& s : roster.Seats) {
        const std::string seatFolder = folder + "/seats/" + s.User;
        std::filesystem::create_directories(seatFolder, ec);
        if (ec) return seatFolder + ": " + ec.message();
        TClassSettings seat = settings;
        seat.User = s.User;
        seat.Password = s.Password;
        if (std::string why = WritePrivateFile(seatFolder + "/" + ClassIniName, ClassIniText(seat));
            !why.empty())
            return why;
        if (!caFile.empty())
            std::filesystem::copy_file(caFile, seatFolder + "/" + settings.CaFile,
                                       std::filesystem::copy_options::overwrite_existing, ec);
    }
    return {};
}
