#pragma once
// The roster of a class: a broker user and password for every seat and one
// for the station, Mosquitto's password file (hashed by mosquitto_passwd) and
// an access list with a user block for each, so that a seat publishes only
// under its own desk topic and reads only its commands, and the station alone
// commands. Each seat gets its class.ini. Files holding a password are made
// readable by their owner only; the files the broker reads also by the group
// of the broker's user (mosquitto), so that a broker started as root, which
// drops to that user, still reads them.

#include "class/ClassConfig.h"

#include <string>
#include <vector>

inline constexpr const char* StationUser = "station";
// The user with which a desk looks whether its seat is taken before it joins
// (the seat's name and this; the seat's password): it may read the seat's
// status and nothing else, and its client id is not the seat's.
inline constexpr const char* SeatProbeSuffix = ".probe";
// The broker refuses (and disconnects) a packet larger than this: a results
// file goes in chunks below it.
inline constexpr int BrokerMaxPacketBytes = 262144;

struct TRosterSeat {
    std::string User;
    std::string Password; // never logged or shown
};

struct TClassRoster {
    std::string ClassName;
    TRosterSeat Station;
    std::vector<TRosterSeat> Seats;
};

// A fresh roster: seats "seat01".."seatNN" (count 1..999), random passwords.
TClassRoster MakeRoster(const std::string& className, int seats);

// The access list of a class (Mosquitto's acl_file syntax): a user block for
// the station, each seat and each seat's probe user.
std::string ClassAclText(const TClassRoster& roster);

// The broker's configuration for a class: a listener on each address in Binds
// (every address when empty), the password file and the access list, TLS when
// certificate and key are given; an open room (no password file) allows
// anonymous clients, a room with passwords binds each client id to its user.
struct TBrokerFiles {
    std::string Bind = "127.0.0.1";
    std::vector<std::string> MoreBinds; // further listener addresses on the same port
    int Port = DefaultMqttPort;
    std::string PasswordFile; // empty: an open room
    std::string AclFile;
    std::string CaFile, CertFile, KeyFile; // TLS when CertFile is given
    // The user a broker started as root runs as (Mosquitto's "user"); empty:
    // its default, mosquitto, which must be able to read the files.
    std::string RunAs;
    // Where the broker keeps sessions and retained messages across a restart
    // (ends with '/'); empty: kept in memory only.
    std::string PersistenceFolder;
};
std::string BrokerConfigText(const TBrokerFiles& files);

struct TRosterOptions {
    // Makes a certificate authority and the broker's certificate, and the
    // broker listens with TLS only; false: plain TCP.
    bool Tls = true;
    // The names and addresses the seats reach the broker at, besides the host.
    std::vector<std::string> BrokerNames;
    // Writes over a roster already in the folder (new passwords for all).
    bool Force = false;
};

// Writes into folder (made absolute): passwd (hashed with mosquitto_passwd),
// acl, mosquitto.conf, station.ini, seats/<user>/class.ini, persistence/ and,
// with TLS, ca/ca.key (the authority's key, owner only), ca.crt (beside each
// class.ini too), broker.crt and broker.key. host/port: what the seats connect
// to. Refuses a folder that already holds a roster unless options.Force.
// Empty when done, else why; notes: what the administrator should know.
std::string WriteRoster(const TClassRoster& roster, const std::string& folder, const std::string& host,
                        int port, const TRosterOptions& options, std::vector<std::string>* notes = nullptr);
// A plain-TCP roster, as the tests' brokers use.
inline std::string WriteRoster(const TClassRoster& roster, const std::string& folder, const std::string& host,
                               int port) {
    TRosterOptions plain;
    plain.Tls = false;
    return WriteRoster(roster, folder, host, port, plain);
}

// Writes text at path readable by its owner only. Empty when done, else why.
std::string WritePrivateFile(const std::string& path, const std::string& text);

// Hashes a plain "user:password" file in place with mosquitto_passwd -U (the
// passwords never appear on a command line). Empty when done, else why.
std::string HashPasswordFile(const std::string& path);
