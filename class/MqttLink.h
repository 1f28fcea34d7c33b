#pragma once
// One MQTT connection over libmosquitto, driven from the Qt event loop of the
// thread that owns it: a socket notifier runs the library's reads and writes,
// a timer its keep-alive, so no second thread touches the caller. Nothing
// blocks: a host name is looked up by Qt's resolver off the GUI thread, the
// connect is non-blocking, and a connect that gets no answer is given up after
// a bound and tried again. A lost broker is joined again, and the
// subscriptions renewed, until Stop().

#include "class/ClassConfig.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QTimer;
struct mosquitto;
struct mosquitto_message;

struct TMqttOptions {
    std::string Host = "127.0.0.1";
    int Port = 1883;
    std::string ClientId;
    std::string User;     // empty: anonymous
    std::string Password; // never logged or shown
    // TLS when CaFile is given: the broker's certificate must be signed by it
    // and name the host connected to.
    std::string CaFile;
    std::string WillTopic; // empty: no last will
    std::string WillPayload;
    int KeepAliveSeconds = 10;
    // A connect without an answer this long is dropped and tried again.
    int ConnectTimeoutMs = 5000;
    // The wait before a new try after a loss; doubles up to RetryMaxMs.
    int RetryMs = 500;
    int RetryMaxMs = 5000;
    // One connection per seat. Before its first join the link looks, as
    // ProbeUser (with the same password) and under a client id of its own, at
    // the retained payload of SeatTopic; while SeatTaken says another holds
    // the seat it does not join (which would throw that one off), calls
    // OnSeatTaken and looks again after ProbeRetryMs. A broker that refuses
    // the probe (a roster without probe users) lets the link join at once.
    std::string SeatTopic; // empty: no look first
    std::string ProbeUser;
    std::function<bool(std::string_view payload)> SeatTaken;
    int ProbeRetryMs = 15000;
};

// The broker, login and TLS of a class's settings, under the client id given.
TMqttOptions ClassMqttOptions(const TClassSettings& settings, std::string clientId);
// The look at the seat before a desk joins: the desk's status topic, the
// seat's probe user, taken while that status says online.
void ClaimSeat(TMqttOptions& options, const TClassSettings& settings, const std::string& deskName);

class TMqttLink : public QObject {
    Q_OBJECT
public:
    explicit TMqttLink(QObject* parent = nullptr);
    ~TMqttLink() override;
    TMqttLink(const TMqttLink&) = delete;
    TMqttLink& operator=(const TMqttLink&) = delete;

    // Starts joining; returns at once. False with why when the options cannot
    // work at all (no host, a port out of range, a CA file that is not there).
    bool Start(const TMqttOptions& options, std::string& why);
    // Leaves the broker: publishes nothing of its own, then disconnects.
    void Stop();
    bool Connected() const { return FConnected; }

    // QoS 0 is dropped while not connected (a live reading that would be
    // stale); QoS 1 waits in an outbox, in order, until the next connect.
    void Publish(const std::string& topic, std::string_view payload, int qos, bool retain);
    // Kept and renewed at every connect.
    void Subscribe(const std::string& pattern, int qos);
    // Publishes what is queued now and then disconnects cleanly, serving the
    // loop at most limitMs (wall clock) for it.
    void FlushAndStop(int limitMs);
    std::size_t Queued() const { return FOutbox.size(); }
    // Whether the message OnMessage is handed now was a retained one.
    bool MessageRetained() const { return FRetained; }

    // Called on the owner's thread, from the event loop.
    std::function<void(const std::string& topic, std::string_view payload)> OnMessage;
    std::function<void()> OnConnected;
    // why: a reason for the log, never a secret.
    std::function<void(const std::string& why)> OnDisconnected;
    // The broker refused the login (bad user or password, not authorised).
    std::function<void(const std::string& why)> OnRefused;
    // Another desk holds the seat (see TMqttOptions::SeatTopic): not joined.
    std::function<void()> OnSeatTaken;
    bool SeatTaken() const { return FSeatTaken; }

    // How many connects have completed since Start (tests and the log).
    int Connects() const { return FConnects; }
    // How many connects have been tried.
    int Attempts() const { return FAttempts; }

private:
    void TryConnect();
    void ConnectTo(const std::string& address);
    void Drop(const std::string& why);
    void RetryLater();
    void Watch();
    void Unwatch();
    void AfterIo();
    void Misc();
    void Connack(int rc);
    void Message(const mosquitto_message* message);
    void Lost(int rc);
    void FlushOutbox();
    void ProbeAnswered(int mid);

    static void ConnectCallback(mosquitto*, void* self, int rc);
    static void DisconnectCallback(mosquitto*, void* self, int rc);
    static void MessageCallback(mosquitto*, void* self, const mosquitto_message* message);
    static void SubscribeCallback(mosquitto*, void* self, int mid, int count, const int* granted);

    struct TQueued {
        std::string Topic, Payload;
        bool Retain;
    };

    TMqttOptions FOptions;
    mosquitto* FMosq = nullptr;
    std::unique_ptr<QSocketNotifier> FRead, FWrite;
    int FSocket = -1;
    QTimer* FMisc = nullptr;
    QTimer* FRetry = nullptr;
    QTimer* FConnectTimeout = nullptr;
    bool FRunning = false;
    bool FConnected = false;
    bool FRetained = false;
    int FRetryMs = 0;
    int FConnects = 0;
    int FAttempts = 0;
    bool FProbing = false, FProbeSawTaken = false, FSeatTaken = false;
    int FProbeEndMid = -1;
    std::uint64_t FLookup = 0; // a lookup answered after a Stop or a newer try is ignored
    std::vector<std::pair<std::string, int>> FSubscriptions;
    std::deque<TQueued> FOutbox;
};

// Bound of the QoS 1 outbox: older entries go first beyond it.
inline constexpr std::size_t MqttOutboxBound = 20000;
