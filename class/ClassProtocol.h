#pragma once
// The class link's wire: the topics of a class and the JSON payloads that the
// desks and the station exchange (docs/class-protocol.md), with the checks
// that a desk makes before it acts on a command. Qt-free.

#include "class/ClassBounds.h"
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
// The largest payload of a kind that is read at all: anything bigger is
// refused before it is parsed.
std::size_t MaxPayloadBytes(TDeskTopic kind);

// The three numbered streams of a desk's run: its message lines, its answers
// and its hand-ins' chunks. Each counts from 1 for the run (one start of the
// desk's link), whatever the joins in between; a station that misses some
// asks for them again.
enum class TSeqKind { Message, Answer, Chunk };
inline constexpr int SeqKinds = 3;
std::string_view SeqKindName(TSeqKind kind);
std::optional<TSeqKind> SeqKindNamed(std::string_view name);

// One desk second: the history record, the trip lamp, automatic control, the
// rate or freeze, the identifier.
struct TDeskStatePayload {
    std::int64_t Seq = 0;    // counts the states of this run, from 1
    std::string Run;         // the run's own mark (a new one at each start of the link)
    std::int64_t Series = 0; // grows at each new run of the desk (a lesson, a state)
    // The last number sent in each stream (TSeqKind order), so that a
    // station sees what it missed even when nothing more comes.
    std::int64_t LastSent[SeqKinds] = {0, 0, 0};
    std::string Faults;     // the malfunctions that hold, as a lesson names them, JoinList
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
    // A lesson with criteria: its score so far (%, -1: no criteria) and the
    // criteria still open, JoinList.
    double Score = -1.0;
    std::string OpenCriteria;
};
std::string EncodeState(const TDeskStatePayload& state);
std::optional<TDeskStatePayload> DecodeState(std::string_view payload, std::string* why = nullptr);

struct TDeskMessagePayload {
    std::int64_t Seq = 0; // counts the lines of this run, from 1
    std::string Line;     // "hh:mm:ss - text"
    std::string Run;
};
std::string EncodeMessage(const TDeskMessagePayload& message);
std::optional<TDeskMessagePayload> DecodeMessage(std::string_view payload);

enum class TDeskPresence { Online, Lost, Offline };
// The retained status: presence, and what the desk offers the station's
// commands (lists in JoinList's form; empty: nothing said).
struct TDeskStatus {
    TDeskPresence Presence = TDeskPresence::Online;
    std::string Identifier;
    std::string Run;
    std::string Faults;  // as a lesson writes them; a last word in capitals asks for a number there
    std::string Lessons; // file names of the desk's lessons folder
    std::string States;  // file names of its initial conditions
    std::string Rates;   // "1|2|5|10|30"
};
std::string EncodeStatus(const TDeskStatus& status);
std::string EncodeStatus(TDeskPresence presence, std::string_view identifier);
std::optional<TDeskStatus> DecodeFullStatus(std::string_view payload);
std::optional<TDeskPresence> DecodeStatus(std::string_view payload, std::string* identifier = nullptr);

struct TDeskResultsPayload {
    std::string Identifier;
    std::string FileName;     // the name the desk saved it under, no folder
    std::string Text;         // the whole results file
    std::int64_t Command = 0; // the hand-in command's id
    std::string Run;
    std::int64_t Seq = 0;    // the chunk's number in the run's stream
    int Part = 1, Parts = 1; // Text is this part of the file's text
};
std::string EncodeResults(const TDeskResultsPayload& results);
std::optional<TDeskResultsPayload> DecodeResults(std::string_view payload, std::string* why = nullptr);

enum class TClassAction { Freeze, Run, Rate, State, Lesson, Fault, Clear, Text, HandIn, Resend, Receipt };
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
    // Resend: the stream and the first number wanted again; Receipt: the
    // hand-in command whose file the station has written.
    TSeqKind Stream = TSeqKind::Message;
    std::int64_t From = 1;
    std::int64_t Of = 0;
    std::string Run; // Resend, Receipt: the run they are about
};
// A malfunction's name as a lesson writes it: 1-64 of letters, digits,
// spaces and . - + _ (what the desk then parses as a fault line).
bool ValidFaultName(std::string_view name);
std::string EncodeCommand(std::string_view className, const TClassCommand& command);

// A command read and checked for the desk of className: version, class, known
// action, values in range. nullopt with why when it fails any check; given
// answerId, it gets the command's id when the command is of this class and
// has one (so that the refusal can be answered), else -1.
std::optional<TClassCommand> CheckCommand(std::string_view payload, std::string_view className,
                                          std::string& why, std::int64_t* answerId = nullptr,
                                          std::string* answerAction = nullptr);

// What a desk says to a command: done, or refused with the reason.
struct TCommandAnswer {
    std::int64_t Id = 0;
    std::string Action;
    bool Done = false;
    std::string Reason;
    std::string Time; // the desk's time of day at the answer
    std::string Run;
    std::int64_t Seq = 0;
};
std::string EncodeAnswer(const TCommandAnswer& answer);
std::optional<TCommandAnswer> DecodeAnswer(std::string_view payload);
