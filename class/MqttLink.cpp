/*
 * Keeps one MQTT connection to a broker alive from the Qt event loop, without the library's own
 * thread. Start checks the options. TryConnect resolves the host, and ConnectTo builds a fresh
 * mosquitto client for each try, whose socket is driven by two socket notifiers and a 100 ms
 * timer. Library callbacks land in Connack, Message and ProbeAnswered, and anything that destroys
 * the handle from inside them is deferred to the next event-loop turn. Failures pass through Drop
 * and RetryLater with a doubling delay. With a seat topic and test, each join first connects as a
 * probe that reads the retained seat status and joins only when the seat is not taken.
 */
#include "class/MqttLink.h"

#include "class/ClassProtocol.h"
#include "class/ClassRoster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <mosquitto.h>

#include <mutex>

namespace {

// call_once makes mosquitto_lib_init run a single time however many links are built, from any
// thread.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string Reason(int rc) {
    return mosquitto_strerror(rc);
}

} // namespace

// FMisc runs the library's keepalive work, FRetry starts the next try, and FConnectTimeout gives
// up on a try with no CONNACK; all three are children of the link.
TMqttLink::TMqttLink(QObject* parent)
    : QObject(parent) {
    InitLibrary();
    FMisc = new QTimer(this);
    FMisc->setInterval(100);
    connect(FMisc, &QTimer::timeout, this, [this] { Misc(); });
    FRetry = new QTimer(this);
    FRetry->setSingleShot(true);
    connect(FRetry, &QTimer::timeout, this, [this] { TryConnect(); });
    FConnectTimeout = new QTimer(this);
    FConnectTimeout->setSingleShot(true);
    connect(FConnectTimeout, &QTimer::timeout, this, [this] {
        // A probe never sets FConnected, so a probe still unanswered at the timeout is dropped
        // here too; Drop reports no reason because the link was not connected.
        if (!FConnected) {
            Drop("no answer from the broker");
            RetryLater();
        }
    });
}

TMqttLink::~TMqttLink() {
    // Cleared first so that DisconnectCallback, which checks it, queues nothing while the handle
    // is destroyed.
    FRunning = false;
    Unwatch();
    if (FMosq) mosquitto_destroy(FMosq);
}

// Returns true once the first try has begun; later failures come through OnDisconnected or
// OnRefused and a retry, never through this result.
bool TMqttLink::Start(const TMqttOptions& options, std::string& why) {
    if (options.Host.empty()) {
        why = "no broker host";
        return false;
    }
    if (options.Port < 1 || options.Port > 65535) {
        why = "port out of range";
        return false;
    }
    if (!options.CaFile.empty() && !QFileInfo(QString::fromStdString(options.CaFile)).isFile()) {
        why = "no certificate file " + options.CaFile;
        return false;
    }
    FOptions = options;
    FRunning = true;
    // A probe needs both a seat topic and a test of its payload; without either, the desk joins
    // directly.
    FProbing = !options.SeatTopic.empty() && options.SeatTaken;
    FSeatTaken = false;
    FRetryMs = options.RetryMs;
    TryConnect();
    return true;
}

void TMqttLink::Stop() {
    FRunning = false;
    // Bumping the lookup number makes a host lookup still in flight be ignored when it returns.
    ++FLookup;
    FRetry->stop();
    FConnectTimeout->stop();
    FMisc->stop();
    if (FMosq && FConnected) {
        // What is still queued, then the DISCONNECT, go out before the socket
        // closes (bounded): without the DISCONNECT the broker sends the will.
        for (int i = 0; i < 50 && mosquitto_want_write(FMosq); ++i)
            if (mosquitto_loop_write(FMosq, 1) != MOSQ_ERR_SUCCESS) break;
        mosquitto_disconnect(FMosq);
        for (int i = 0; i < 50 && mosquitto_want_write(FMosq); ++i)
            if (mosquitto_loop_write(FMosq, 1) != MOSQ_ERR_SUCCESS) break;
    }
    FConnected = false;
    Unwatch();
    if (FMosq) {
        mosquitto_destroy(FMosq);
        FMosq = nullptr;
    }
}

void TMqttLink::FlushAndStop(int limitMs) {
    // Example: with limitMs 500 and three queued messages, it publishes them and pumps events in
    // 10 ms slices until the library has nothing left to write or 500 ms pass, then stops.
    const QDeadlineTimer deadline(limitMs);
    while (FConnected && FMosq && (!FOutbox.empty() || mosquitto_want_write(FMosq)) &&
           !deadline.hasExpired()) {
        FlushOutbox();
        mosquitto_loop_write(FMosq, 1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    Stop();
}

void TMqttLink::TryConnect() {
    if (!FRunning) return;
    const QString host = QString::fromStdString(FOptions.Host);
    QHostAddress numeric;
    if (numeric.setAddress(host)) {
        ConnectTo(numeric.toString().toStdString());
        return;
    }
    // Looked up on Qt's resolver thread; the answer comes back on this one.
    const std::uint64_t lookup = ++FLookup;
    QHostInfo::lookupHost(host, this, [this, lookup](const QHostInfo& info) {
        if (lookup != FLookup || !FRunning) return;
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol ||
                a.protocol() == QAbstractSocket::IPv6Protocol) {
                ConnectTo(a.toString().toStdString());
                return;
            }
        }
        // Reported even when never connected, then retried with the usual back-off.
        if (OnDisconnected)
            OnDisconnected("cannot find the broker host: " + info.errorString().toStdString());
        RetryLater();
    });
}

void TMqttLink::ConnectTo(const std::string& address) {
    // Silently discards any earlier client before the new one.
    Drop("");
    ++FAttempts;
    // A fresh client per try: a try given up closes its socket with it.
    // The look at the seat goes under a client id and user of its own, so
    // that it never takes the seat's connection over.
    const std::string clientId =
        FProbing && !FOptions.ClientId.empty() ? FOptions.ClientId + ".probe" : FOptions.ClientId;
    const std::string& user = FProbing && !FOptions.ProbeUser.empty() ? FOptions.ProbeUser : FOptions.User;
    // Clean session, so the broker keeps no subscriptions between connections. The link itself is
    // the user data the static callbacks cast back, and an empty id lets the library pick one.
    FMosq = mosquitto_new(clientId.empty() ? nullptr : clientId.c_str(), true, this);
    if (!FMosq) {
        RetryLater();
        return;
    }
    mosquitto_int_option(FMosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(FMosq, &TMqttLink::ConnectCallback);
    mosquitto_disconnect_callback_set(FMosq, &TMqttLink::DisconnectCallback);
    mosquitto_message_callback_set(FMosq, &TMqttLink::MessageCallback);
    mosquitto_subscribe_callback_set(FMosq, &TMqttLink::SubscribeCallback);
    if (!user.empty())
        mosquitto_username_pw_set(FMosq, user.c_str(),
                                  FOptions.Password.empty() ? nullptr : FOptions.Password.c_str());
    // Retained and sent with QoS 1. A probe carries no will, so closing a probe never publishes
    // the lost status.
    if (!FOptions.WillTopic.empty() && !FProbing)
        mosquitto_will_set(FMosq, FOptions.WillTopic.c_str(), static_cast<int>(FOptions.WillPayload.size()),
                           FOptions.WillPayload.data(), 1, true);
    if (!FOptions.CaFile.empty()) {
        // Only a CA file is given, with no client certificate; cert_reqs 1 makes the library
        // verify the broker's certificate.
        int rc = mosquitto_tls_set(FMosq, FOptions.CaFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(FMosq, 1, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            if (OnDisconnected) OnDisconnected("TLS settings refused: " + Reason(rc));
            RetryLater();
            return;
        }
    }
    // A numeric address: no name lookup here; the socket is non-blocking, so
    // this returns before the broker answers.
    const int rc = mosquitto_connect_async(FMosq, address.c_str(), FOptions.Port, FOptions.KeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (OnDisconnected) OnDisconnected("cannot connect: " + Reason(rc));
        RetryLater();
        return;
    }
    // The socket exists only once connect_async has returned, so watching starts here.
    Watch();
    FMisc->start();
    FConnectTimeout->start(FOptions.ConnectTimeoutMs);
}

// Pass an empty why to tear down without a report; the why reaches OnDisconnected only if the link
// was connected.
void TMqttLink::Drop(const std::string& why) {
    const bool was = FConnected;
    FConnected = false;
    FConnectTimeout->stop();
    Unwatch();
    if (FMosq) {
        mosquitto_destroy(FMosq);
        FMosq = nullptr;
    }
    if (was && OnDisconnected) OnDisconnected(why);
}

void TMqttLink::RetryLater() {
    // At most one retry is pending. Example: RetryMs 1000 and RetryMaxMs 8000 give waits of 1000,
    // 2000, 4000, 8000, 8000; Start and a good CONNACK reset it.
    if (!FRunning || FRetry->isActive()) return;
    FRetry->start(FRetryMs);
    FRetryMs = std::min(FRetryMs * 2, FOptions.RetryMaxMs);
}

// The write notifier is enabled only while the library wants to write, since a writable socket
// would otherwise fire constantly.
void TMqttLink::Watch() {
    Unwatch();
    FSocket = FMosq ? mosquitto_socket(FMosq) : -1;
    if (FSocket < 0) return;
    FRead = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Read);
    connect(FRead.get(), &QSocketNotifier::activated, this, [this] {
        if (!FMosq) return;
        const int rc = mosquitto_loop_read(FMosq, 1);
        if (rc != MOSQ_ERR_SUCCESS)
            Lost(rc);
        else
            AfterIo();
    });
    FWrite = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Write);
    connect(FWrite.get(), &QSocketNotifier::activated, this, [this] {
        if (!FMosq) return;
        const int rc = mosquitto_loop_write(FMosq, 1);
        if (rc != MOSQ_ERR_SUCCESS)
            Lost(rc);
        else
            AfterIo();
    });
    FWrite->setEnabled(mosquitto_want_write(FMosq));
}

void TMqttLink::Unwatch() {
    FRead.reset();
    FWrite.reset();
    FSocket = -1;
}

void TMqttLink::AfterIo() {
    if (!FMosq) return;
    // A descriptor changed inside a library call leaves the notifiers on a stale socket, so the
    // connection counts as lost.
    if (mosquitto_socket(FMosq) != FSocket) {
        Lost(MOSQ_ERR_CONN_LOST);
        return;
    }
    if (FWrite) FWrite->setEnabled(mosquitto_want_write(FMosq));
}

void TMqttLink::Misc() {
    if (!FMosq) return;
    const int rc = mosquitto_loop_misc(FMosq);
    // MOSQ_ERR_NO_CONN is left to the socket check below, which reports it as a lost connection.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN) {
        Lost(rc);
        return;
    }
    if (FMosq && mosquitto_socket(FMosq) < 0) {
        Lost(MOSQ_ERR_CONN_LOST);
        return;
    }
    AfterIo();
}

void TMqttLink::Lost(int rc) {
    // No handle means the loss was already handled, for example by a deferred DisconnectCallback.
    if (!FMosq) return;
    Drop(Reason(rc));
    RetryLater();
}

void TMqttLink::Connack(int rc) {
    if (FProbing) {
        // A refused probe is retried at once as a plain join, skipping the back-off.
        if (rc != 0) {
            // No probe user on this broker: the seat is joined without a look.
            QTimer::singleShot(0, this, [this] {
                Drop("");
                FProbing = false;
                TryConnect();
            });
            return;
        }
        // The retained status comes before the answer to the subscription
        // after it: when that answer is in, all there is has been seen.
        FProbeSawTaken = false;
        // Both subscriptions are QoS 0, and only the second one's message id is kept.
        mosquitto_subscribe(FMosq, nullptr, FOptions.SeatTopic.c_str(), 0);
        mosquitto_subscribe(FMosq, &FProbeEndMid, FOptions.SeatTopic.c_str(), 0);
        AfterIo();
        return;
    }
    // A refused real join goes to OnRefused with the broker's reason, not to OnDisconnected.
    if (rc != 0) {
        const std::string why = mosquitto_connack_string(rc);
        // Called from inside the library's read: the handle goes afterwards.
        QTimer::singleShot(0, this, [this, why] {
            Drop("");
            if (OnRefused) OnRefused(why);
            RetryLater();
        });
        return;
    }
    FConnected = true;
    FConnectTimeout->stop();
    FRetryMs = FOptions.RetryMs;
    ++FConnects;
    // Clean session drops subscriptions, so every remembered one is renewed on each connect.
    for (const auto& [pattern, qos] : FSubscriptions)
        mosquitto_subscribe(FMosq, nullptr, pattern.c_str(), qos);
    if (OnConnected) OnConnected();
    // OnConnected runs first; anything it publishes with QoS above 0 is queued behind older
    // entries, so order is kept.
    FlushOutbox();
}

void TMqttLink::Message(const mosquitto_message* m) {
    if (FProbing) {
        // While probing, only the seat topic is tested, and no message reaches OnMessage.
        if (m->topic && m->topic == FOptions.SeatTopic &&
            FOptions.SeatTaken(
                std::string_view(static_cast<const char*>(m->payload),
                                 static_cast<std::size_t>(m->payloadlen < 0 ? 0 : m->payloadlen))))
            FProbeSawTaken = true;
        return;
    }
    if (!OnMessage || !m->topic) return;
    // Holds the retain flag of the message now being handed over.
    FRetained = m->retain;
    OnMessage(m->topic, std::string_view(static_cast<const char*>(m->payload),
                                         static_cast<std::size_t>(m->payloadlen < 0 ? 0 : m->payloadlen)));
}

void TMqttLink::Publish(const std::string& topic, std::string_view payload, int qos, bool retain) {
    // Queued whether connected or not. Once MqttOutboxBound is exceeded, the oldest entry is
    // dropped, and queued entries are always sent with QoS 1.
    if (qos > 0) {
        FOutbox.push_back({topic, std::string(payload), retain});
        if (FOutbox.size() > MqttOutboxBound) FOutbox.pop_front();
        if (FConnected) FlushOutbox();
        return;
    }
    // QoS 0 is dropped while disconnected; only a lost connection's codes call Lost.
    if (!FConnected || !FMosq) return;
    const int rc = mosquitto_publish(FMosq, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                     payload.data(), 0, retain);
    if (rc == MOSQ_ERR_SUCCESS) {
        if (FWrite) FWrite->setEnabled(mosquitto_want_write(FMosq));
    } else if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST) {
        Lost(rc);
    }
}

void TMqttLink::FlushOutbox() {
    while (FConnected && FMosq && !FOutbox.empty()) {
        const TQueued& q = FOutbox.front();
        const int rc = mosquitto_publish(FMosq, nullptr, q.Topic.c_str(), static_cast<int>(q.Payload.size()),
                                         q.Payload.data(), 1, q.Retain);
        // A refused publish stays at the front for the next flush; an entry is removed only once
        // the library has taken it.
        if (rc != MOSQ_ERR_SUCCESS) break;
        FOutbox.pop_front();
    }
    if (FWrite && FMosq) FWrite->setEnabled(mosquitto_want_write(FMosq));
}

void TMqttLink::Subscribe(const std::string& pattern, int qos) {
    // Always kept so Connack renews it. A repeated pattern is stored and subscribed twice.
    FSubscriptions.emplace_back(pattern, qos);
    if (FConnected && FMosq) mosquitto_subscribe(FMosq, nullptr, pattern.c_str(), qos);
}

void TMqttLink::ProbeAnswered(int mid) {
    if (!FProbing || mid != FProbeEndMid) return;
    // Called from inside the library's read: the handle goes on the next turn.
    QTimer::singleShot(0, this, [this] {
        if (!FProbing || !FMosq) return;
        mosquitto_disconnect(FMosq);
        for (int i = 0; i < 50 && mosquitto_want_write(FMosq); ++i)
            if (mosquitto_loop_write(FMosq, 1) != MOSQ_ERR_SUCCESS) break;
        Drop("");
        // OnSeatTaken fires only on the first taken answer in a row. The next try is a probe again
        // after the fixed ProbeRetryMs, with no back-off.
        if (FProbeSawTaken) {
            const bool told = FSeatTaken;
            FSeatTaken = true;
            if (!told && OnSeatTaken) OnSeatTaken();
            if (FRunning) FRetry->start(FOptions.ProbeRetryMs);
            return;
        }
        // A free seat ends probing, and TryConnect joins as the seat itself.
        FSeatTaken = false;
        FProbing = false;
        TryConnect();
    });
}

// The static callbacks get the link back from the user data given to mosquitto_new.
void TMqttLink::ConnectCallback(mosquitto*, void* self, int rc) {
    static_cast<TMqttLink*>(self)->Connack(rc);
}

void TMqttLink::DisconnectCallback(mosquitto*, void* self, int rc) {
    auto* link = static_cast<TMqttLink*>(self);
    // Inside the library's own call: the handle is dropped on the next turn.
    if (link->FRunning && rc != 0)
        QTimer::singleShot(0, link, [link, rc] {
            if (link->FMosq) link->Lost(rc);
        });
}

void TMqttLink::MessageCallback(mosquitto*, void* self, const mosquitto_message* message) {
    static_cast<TMqttLink*>(self)->Message(message);
}

void TMqttLink::SubscribeCallback(mosquitto*, void* self, int mid, int, const int*) {
    static_cast<TMqttLink*>(self)->ProbeAnswered(mid);
}

// Only the connection settings are copied; the other options keep their defaults.
TMqttOptions ClassMqttOptions(const TClassSettings& settings, std::string clientId) {
    TMqttOptions o;
    o.Host = settings.Host;
    o.Port = settings.Port;
    o.User = settings.User;
    o.Password = settings.Password;
    o.CaFile = settings.CaFile;
    o.ClientId = std::move(clientId);
    return o;
}

// The seat is the desk's status topic, and it counts as taken when its retained status decodes as
// Online. The probe user exists only when a broker user is set.
void ClaimSeat(TMqttOptions& o, const TClassSettings& settings, const std::string& deskName) {
    o.SeatTopic = DeskTopic(settings.ClassName, deskName, TDeskTopic::Status);
    o.ProbeUser = settings.User.empty() ? std::string() : settings.User + SeatProbeSuffix;
    o.SeatTaken = [](std::string_view payload) { return DecodeStatus(payload) == TDeskPresence::Online; };
}
