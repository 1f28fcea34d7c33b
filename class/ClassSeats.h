#pragma once
// Who holds a place in a class: one station per class, as one desk per seat,
// and the remedy for a seat whose retained status still says online after
// its desk is gone (a desk closed while the broker was down, so that neither
// its goodbye nor its last will reached the broker).

#include "class/ClassConfig.h"
#include "class/MqttLink.h"

#include <string>
#include <string_view>

// The station's retained status: "reactor-desk/<class>/station/status".
std::string StationStatusTopic(std::string_view className);

// The look at the station's place before a station joins: its status topic,
// the station's probe user, taken while that status says online; its last
// will says lost.
void ClaimStation(TMqttOptions& options, const TClassSettings& settings);

// Clears the retained status of seat (a desk's seat, or StationSeat) as the
// station's user of settings, so that a desk (or a station) takes it again.
// Refused while a station holds the class (its client id would throw that
// one off), unless the seat is the station's own. Serves the event loop at
// most limitMs. Empty when done, else why not (never a password).
std::string FreeSeat(const TClassSettings& settings, const std::string& seat, int limitMs);
