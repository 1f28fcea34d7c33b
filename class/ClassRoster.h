#pragma once
// The roster of a class: a broker user and password for every seat and one
// for the station, Mosquitto's password file (hashed by mosquitto_passwd) and
// an access list keyed on the user name, so that a seat publishes only under
// its own desk topic and reads only its commands, and the station alone
// commands. Each seat gets its class.ini. Files holding a password are made
// readable by their owner only.

#include "class/ClassConfig.h"

#include <string>
#include <vector>

inline constexpr const char* StationUser = "station";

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

// The access list of a class (Mosquitto's acl_file syntax).
std::string ClassAclText(const std::string& className);

// The broker's configuration for a class: one listener (address, port),
// the password file and the access list, TLS when certificate and key are
// given; an open room (no password file) allows anonymous clients.
struct TBrokerFiles {
    std::string Bind = "127.0.0.1";
    int Port = DefaultMqttPort;
    std::string PasswordFile; // empty: an open room
    std::string AclFile;
    std::string CaFile, CertFile, KeyFile; // TLS when CertFile is given
    // The user a broker started as root runs as (Mosquitto's "user"); empty:
    // its default, mosquitto, which must be able to read the files.
    std::string RunAs;
};
std::string BrokerConfigText(const TBrokerFiles& files);

// Writes into folder: passwd (hashed with mosquitto_passwd), acl,
// mosquitto.conf, station.ini and seats/<user>/class.ini. host/port: what
// the seats connect to. Empty when done, else why.
std::string WriteRoster(const TClassRoster& roster, const std::string& folder, const std::string& host,
                        int port, const std::string& caFile = {});

// Writes text at path readable by its owner only. Empty when done, else why.
std::string WritePrivateFile(const std::string& path, const std::string& text);

// Hashes a plain "user:password" file in place with mosquitto_passwd -U (the
// passwords never appear on a command line). Empty when done, else why.
std::string HashPasswordFile(const std::string& path);
