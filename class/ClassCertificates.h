#pragma once
// The certificates of a class's broker, made with the openssl command-line
// tool: a certificate authority of the class and the broker's certificate,
// signed by it, whose subject names carry every host name and address the
// seats use. Keys are written into files made readable by their owner first,
// so no key is ever readable by others, not even for a moment.

#include <string>
#include <vector>

// A host name or an address that can stand in a certificate's subject names
// (letters, digits, '.', '-', ':'; 1 to 253 of them).
bool ValidBrokerName(const std::string& name);

// The subjectAltName value for the names: "IP:" for an address, "DNS:" for a
// name (the names valid, duplicates once).
std::string SubjectAltNames(const std::vector<std::string>& names);

struct TCertificateFiles {
    std::string CaKey, CaCert;         // the authority: its key stays with the administrator
    std::string BrokerKey, BrokerCert; // the broker's
};

// Makes the authority (named after the class) and the broker's certificate
// for names (the first is its common name). Empty when done, else why.
std::string MakeClassCertificates(const std::string& className, const std::vector<std::string>& names,
                                  const TCertificateFiles& files);
