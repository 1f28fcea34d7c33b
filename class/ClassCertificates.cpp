/*
 * Makes a class's own certificate authority and a broker certificate signed by it, by running the
 * openssl command three times in order. First comes the self-signed authority, then the broker's
 * key and signing request, then the signing, which adds the broker's names as subject alternative
 * names. Each step runs only when the one before it ended well. The first failure's message is
 * returned, and an empty string means success.
 */
#include "class/ClassCertificates.h"

#include "class/ClassRoster.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>

namespace {

bool IsAddress(const std::string& name) {
    // Sixteen bytes hold an IPv6 address, the larger of the two forms.
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, name.c_str(), buffer) == 1 ||
           ::inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

// Runs openssl with args; empty when it ended well, else its own words.
std::string Openssl(const QStringList& args) {
    QProcess p;
    // The channels are merged so that a failure message carries openssl's error output too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted(5000)) return "openssl could not be started (is the package openssl installed?)";
    // An openssl that hangs is killed and waited for before the failure is returned.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return "openssl did not finish";
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "openssl " + args.value(0).toStdString() + " failed: " + p.readAll().trimmed().toStdString();
    return {};
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

bool ValidBrokerName(const std::string& name) {
    if (name.empty() || name.size() > 253) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == ':'))
            return false;
    return name.front() != '-' && name.front() != '.';
}

std::string SubjectAltNames(const std::vector<std::string>& names) {
    std::string list;
    std::vector<std::string> seen;
    for (const std::string& n : names) {
        if (!ValidBrokerName(n) || std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
        seen.push_back(n);
        if (!list.empty()) list += ',';
        list += (IsAddress(n) ? "IP:" : "DNS:") + n;
    }
    return list;
}

std::string MakeClassCertificates(const std::string& className, const std::vector<std::string>& names,
                                  const TCertificateFiles& f) {
    // The first name becomes the broker's common name, so only it must be valid; SubjectAltNames
    // may drop the others.
    if (names.empty() || !ValidBrokerName(names.front()))
        return "no valid host name for the broker's certificate";
    // The keys' files exist, owner-only, before openssl writes into them.
    for (const std::string& key : {f.CaKey, f.BrokerKey})
        if (std::string why = WritePrivateFile(key, ""); !why.empty()) return why;
    const std::string folder = std::filesystem::path(f.BrokerCert).parent_path().string();
    const std::string request = folder + "/broker.csr", extensions = folder + "/broker.ext",
                      serial = std::filesystem::path(f.CaKey).parent_path().string() + "/ca.srl";
    std::error_code ec;
    // The error_code overloads of remove throw nothing, so cleanup cannot make the call fail.
    const auto cleanUp = [&] {
        std::filesystem::remove(request, ec);
        std::filesystem::remove(extensions, ec);
    };
    {
        std::ofstream ext(extensions, std::ios::binary);
        ext << "basicConstraints=critical,CA:FALSE\n"
               "keyUsage=critical,digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n"
               "subjectAltName="
            << SubjectAltNames(names) << "\n";
        // The stream is checked while it is still open, so a failed write is caught before openssl
        // reads the file.
        if (!ext) return extensions + ": cannot be written";
    }
    // The authority: a new 3072-bit RSA key without a passphrase, self-signed for 3650 days,
    // allowed to sign certificates and revocation lists.
    std::string why = Openssl(
        {"req", "-x509", "-newkey", "rsa:3072", "-noenc", "-days", "3650", "-subj",
         Q("/CN=Reactor Desk class " + className + " CA"), "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", Q(f.CaKey), "-out", Q(f.CaCert)});
    if (why.empty())
        why = Openssl({"req", "-newkey", "rsa:2048", "-noenc", "-subj", Q("/CN=" + names.front()), "-keyout",
                       Q(f.BrokerKey), "-out", Q(request)});
    if (why.empty())
        why = Openssl({"x509", "-req", "-in", Q(request), "-CA", Q(f.CaCert), "-CAkey", Q(f.CaKey),
                       "-CAserial", Q(serial), "-CAcreateserial", "-days", "1825", "-sha256", "-extfile",
                       Q(extensions), "-out", Q(f.BrokerCert)});
    // The request and the extensions file are removed whether or not a step failed.
    cleanUp();
    return why;
}
