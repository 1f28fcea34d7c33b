#pragma once
// The class link's wire: the topics of a class and the JSON payloads that the
// desks and the station exchange (docs/class-protocol.md), with the checks
// that a desk makes before it acts on a command. Qt-free.

#include "class/ClassJson.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int ClassProtocolVersion = 1;
inline constexpr std::string_view ClassTopicRoot = "reactor-desk";
// The <desk> of the commands that every desk of a class reads.
inline constexpr std::string_view AllDesks = "all";

// Names usable as a topic level: 1 to 64 of A-Z a-z 0-9 _ - . (so no
// wildcard, separator, or the name "all" for a desk).
bool ValidClassName(std::string_view name);
bool ValidDeskName(std::string_view name);

enum class TDeskTopic { State, Message, Status, Results, Answer, Command };
// "reactor-desk/<class>/<desk>/<kind>".
std::string DeskTopic(std::string_view className, std::string_view desk, TDeskTopic kind);
// The station's subscription for every desk of a class: "reactor-desk/<class>/+/<kind>".
std::string EveryDeskTopic(std::string_view className, TDeskTopic kind);
// Splits a topic of the class; false for any other.
bool SplitDeskTopic(std::string_view topic, std::string_view className, std::string& desk, TDeskTopic& kind);

// One desk second: the history record, the trip lamp, automatic control, the
// rate or freeze, the identifier.
struct TDeskStatePayload {
    std::int64_t Seq = 0;   // counts the states of this join, from 1
    std::string Time;       // the desk's time of day, hh:mm:ss
    std::string Identifier; // as the operator typed it (shown, never a topic)
    double Source = 100.0;  // source position, 0 in .. 100 out
    double WorthBV1 = 0.0, WorthBV2 = 0.0, WorthMan = 0.0, WorthAuto = 0.0; // $
    double Pump = 0.0;                                                      // 1 running, 0 standing
    double Power = 0.0;                                                     // W
    double Period = 1010.0;                                                 // s; 1010 no period
    double TFuel = 0.0, TClad = 0.0, TCool = 0.0, TInlet = 0.0;             // °C
    bool Tripped = false;
    bool AutoControl = false;
    double Rate = 1.0; // desk seconds per wall second
    bool Frozen = false;
};
std::string EncodeState(const TDeskStatePayload& state);
std::optional<TDeskStatePayload> DecodeState(std::string_view payload, std::string* why = nullptr);

struct TDeskMessagePayload {
    std::int64_t Seq = 0; // counts the lines of this join, from 1
    std::string Line;     // "hh:mm:ss - text"
};
std::string EncodeMessage(const TDeskMessagePayload& message);
std::optional<TDeskMessagePayload> DecodeMessage(std::string_view payload);

enum class TDeskPresence { Online, Lost, Offline };
std::string EncodeStatus(TDeskPresence presence, std::string_view identifier);
std::optional<TDeskPresence> DecodeStatus(std::string_view payload, std::string* identifier = nullptr);

struct TDeskResultsPayload {
    std::string Identifier;
    std::string FileName;     // the name the desk saved it under, no folder
    std::string Text;         // the whole results file
    std::int64_t Command = 0; // the hand-in command's id
};
std::string EncodeResults(const TDeskResultsPayload& results);
std::optional<TDeskResultsPayload> DecodeResults(std::string_view payload, std::string* why = nullptr);

enum class TClassAction { Freeze, Run, Rate, State, Lesson, Fault, Clear, Text, HandIn };
std::string_view ActionName(TClassAction action);
std::optional<TClassAction> ActionNamed(std::string_view name);

// Ranges that a desk accepts.
inline constexpr double MinDeskRate = 0.1;
inline constexpr double MaxDeskRate = 100.0;
inline constexpr std::size_t MaxCommandText = 500;

struct TClassCommand {
    std::int64_t Id = 0; // the station's number for it, echoed in the answer
    TClassAction Action = TClassAction::Text;
    double Rate = 1.0; // Rate
    std::string Name;  // State, Lesson, Fault, Clear: a file or malfunction name
    std::string Text;  // Text
};
std::string EncodeCommand(std::string_view className, const TClassCommand& command);

// A command read and checked for the desk of className: version, class, known
// action, values in range. nullopt with why when it fails any check.
std::optional<TClassCommand> CheckCommand(std::string_view payload, std::string_view className,
                                          std::string& why);

// What a desk says to a command: done, or refused with the reason.
struct TCommandAnswer {
    std::int64_t Id = 0;
    std::string Action;
    bool Done = false;
    std::string Reason;
    std::string Time; // the desk's time of day at the answer
};
std::string EncodeAnswer(const TCommandAnswer& answer);
std::optional<TCommandAnswer> DecodeAnswer(std::string_view payload);
