/*
 * Provides the station's retained status topic, sets up the look a station takes at its own place
 * before joining, and frees a seat whose retained status is left behind. FreeSeat logs in as the
 * station, waits in a local event loop that ends on the first of: seat taken, login refused,
 * connected, or the time limit. On connection it publishes an empty retained status for the seat,
 * then flushes before stopping.
 */
#include "class/ClassSeats.h"

#include "class/ClassProtocol.h"
#include "class/ClassRoster.h"
#include "platform/TextEncoding.h"

#include <QEventLoop>
#include <QTimer>

std::string StationStatusTopic(std::string_view className) {
    return DeskTopic(className, StationSeat, TDeskTopic::Status);
}

void ClaimStation(TMqttOptions& o, const TClassSettings& settings) {
    o.SeatTopic = StationStatusTopic(settings.ClassName);
    // An open room has no user, and so no probe user; the look is then taken without one.
    o.ProbeUser = settings.User.empty() ? std::string() : settings.User + SeatProbeSuffix;
    o.SeatTaken = [](std::string_view payload) { return DecodeStatus(payload) == TDeskPresence::Online; };
    o.WillTopic = o.SeatTopic;
    o.WillPayload = EncodeStatus(TDeskPresence::Lost, StationSeat);
}

std::string FreeSeat(const TClassSettings& settings, const std::string& seat, int limitMs) {
    const bool station = seat == StationSeat;
    if (!station && !ValidDeskName(seat)) return "\"" + QuotedText(seat) + "\" is not the name of a seat";
    // This client id is the running station's own, which is why a seat other than the station's
    // first looks whether a station holds the class.
    TMqttOptions o = ClassMqttOptions(settings, "reactor-desk-station-" + settings.ClassName);
    o.RetryMs = 200;
    o.RetryMaxMs = 1000;
    // The station's login takes the station's client id: while a station
    // holds the class, joining would throw it off. Its own place is freed
    // without the look, since that is what says it is held.
    if (!station) {
        ClaimStation(o, settings);
        // Only the look is wanted from ClaimStation: with no will, this short login leaves no lost
        // status on the station's topic when it ends.
        o.WillTopic.clear();
        o.WillPayload.clear();
    }
    TMqttLink link;
    QEventLoop loop;
    std::string why;
    bool joined = false;
    link.OnSeatTaken = [&] {
        why = "a station holds class " + settings.ClassName +
              " (its status says online): close it and free the seat again, or, if no station runs, free "
              "the station's own place first (--free-seat station)";
        loop.quit();
    };
    link.OnRefused = [&](const std::string& reason) {
        why = "the broker refused the station's login: " + reason;
        loop.quit();
    };
    link.OnConnected = [&] {
        // An empty retained payload takes the retained status away.
        link.Publish(DeskTopic(settings.ClassName, seat, TDeskTopic::Status), "", 1, true);
        joined = true;
        loop.quit();
    };
    if (!link.Start(o, why)) return why;
    // When the limit passes first, the loop ends with joined still false, and why tells which case
    // it was.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!joined) {
        link.Stop();
        // The seconds are whole and cut down, so 2500 ms reads "2 s" and anything under 1000 ms
        // reads "0 s".
        return why.empty()
                   ? "no answer from the broker at " + settings.Host + ":" + std::to_string(settings.Port) +
                         " within " + std::to_string(limitMs / 1000) + " s"
                   : why;
    }
    // Flushing before stopping lets the empty retained status reach the broker before the link
    // closes.
    link.FlushAndStop(limitMs);
    return {};
}
