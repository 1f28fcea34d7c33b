#pragma once
// What the station knows of its class: every desk seen on the broker with its
// presence, its latest state, its message lines and its trends, what it
// offers, the answers to the station's commands, and the handed-in results
// written into one folder. Fed from the broker's messages; holds no widget.
//
// Every payload is bounded before it is read, every text kept is cut and
// escaped once, and the numbered streams of a desk's run come in order and
// once each: a gap is asked for again (OnResend), duplicates are dropped. Only
// answers and hand-ins to the station's own commands are kept.

#include "class/ClassProtocol.h"
#include "class/ClassSequence.h"
#include "trends/data/TrendStore.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct TRoomDesk {
    std::string Name; // the desk's topic name (its broker user)
    TDeskPresence Presence = TDeskPresence::Online;
    bool HaveState = false;
    TDeskStatePayload State;
    std::string LastMessage;          // as shown: plain, cut
    std::deque<std::string> Messages; // the latest MaxMessages lines, plain, cut
    std::int64_t MessageCount = 0;    // every line taken, the ones gone from Messages too
    std::unique_ptr<TTrendStore> Trends;
    TDayUnwrapper Day;
    std::uint64_t Revision = 0; // grows at every change the tile shows
    std::int64_t StatesSeen = 0;
    // The run the numbers belong to, its streams, and the runs gone by.
    std::string Run;
    std::array<TSeqReceiver, SeqKinds> Streams;
    std::set<std::string> PastRuns;
    std::int64_t Series = 0;
    // What the desk offers (its status).
    std::vector<std::string> Faults, Lessons, States, Rates;
    std::vector<std::string> ActiveFaults;
    // The power of the last ten minutes of desk time: (seconds, W).
    std::deque<std::pair<double, double>> PowerTrail;
    int Trips = 0; // of this series
    // Second of the day of the student's last action (of an older desk, which
    // does not say it: of its last line); -1 none.
    double LastActionSecond = -1.0;
    // Payloads refused (too big, not readable, not asked for) and a flood.
    std::int64_t Refused = 0;
    bool Flooding = false;
    std::deque<std::int64_t> RecentMs; // arrival times of the last payloads
    std::int64_t LastRefusedMs = -1;
    unsigned LoggedRefusals = 0; // a bit per topic kind: its first refusal is logged
    std::string Identifier() const { return State.Identifier; }
};

enum class TRoomSort { Name, Power, TrippedFirst };
enum class TRoomFilter { All, Tripped, Lost };

class TClassRoom {
public:
    static constexpr std::size_t MaxMessages = 5000;
    // A seat is flooding when more than FloodPayloads come from it within
    // FloodWindowMs (states aside), or it sent a refused payload within
    // RefusedShownMs.
    static constexpr std::size_t FloodPayloads = 300;
    static constexpr std::int64_t FloodWindowMs = 10000;
    static constexpr std::int64_t RefusedShownMs = 60000;
    static constexpr double TrailSeconds = 600.0;
    static constexpr std::size_t MaxCommandsKept = 2000;

    // handInFolder: where handed-in results go (ends with the separator).
    TClassRoom(std::string className, std::string handInFolder);

    // One message from the broker; anything that is not of this class or
    // does not read is counted and dropped.
    void Take(const std::string& topic, std::string_view payload);
    // A command the station sent (desks empty: to all), so that its answers
    // and hand-ins are kept.
    void Sent(const TClassCommand& command, const std::vector<std::string>& desks);

    const std::map<std::string, TRoomDesk>& Desks() const { return FDesks; }
    const TRoomDesk* Desk(const std::string& name) const;
    // The desks shown, in order.
    std::vector<const TRoomDesk*> Shown(TRoomSort sort, TRoomFilter filter) const;
    // Files written from hand-ins, in the order they came.
    const std::vector<std::string>& HandedIn() const { return FHandedIn; }
    std::int64_t Dropped() const { return FDropped; }
    const std::string& ClassName() const { return FClassName; }
    const std::string& HandInFolder() const { return FFolder; }

    // The station's log: what it sent and what each desk answered.
    std::function<void(const std::string& line)> OnLog;
    // A desk's tile has something new.
    std::function<void(const std::string& desk)> OnChanged;
    // A stream of a desk's run missed payloads: ask it for them from `from`.
    std::function<void(const std::string& desk, const std::string& run, TSeqKind kind, std::int64_t from)>
        OnResend;
    // A hand-in's file is written: tell the desk.
    std::function<void(const std::string& desk, const std::string& run, std::int64_t command)> OnReceipt;
    // The wall clock in ms (for the flood watch); steady by default.
    std::function<std::int64_t()> NowMs;

private:
    struct TAsked {
        bool All = false;
        std::set<std::string> Desks;
        std::set<std::string> Answered;
        TClassAction Action = TClassAction::Text;
    };
    struct TAssembly {
        std::string FileName, Identifier;
        std::vector<std::string> Parts;
        int Have = 0;
        std::size_t Bytes = 0;
    };

    TRoomDesk& At(const std::string& name);
    // Its run: a new one starts the streams and the series afresh; a run
    // gone by is stale (false).
    bool SameRun(TRoomDesk& d, const std::string& run);
    void NewSeries(TRoomDesk& d);
    // flood: the refusal shows the seat as flooding for a while.
    void Refuse(TRoomDesk& d, TDeskTopic kind, const std::string& why, bool flood = true);
    void Arrived(TRoomDesk& d);
    // A numbered payload through its stream; each payload ready in order goes to handle.
    void Numbered(TRoomDesk& d, TSeqKind kind, std::int64_t seq, std::string_view payload,
                  const std::function<void(TRoomDesk&, const std::string&)>& handle);
    void AskResends(TRoomDesk& d);
    void State(TRoomDesk& d, std::string_view payload);
    void Message(TRoomDesk& d, const std::string& payload);
    void Answer(TRoomDesk& d, const std::string& payload);
    void Chunk(TRoomDesk& d, const std::string& payload);
    void WriteHandIn(TRoomDesk& d, std::int64_t command, TAssembly& a);
    bool Asked(const std::string& desk, std::int64_t id, TClassAction action) const;
    void Log(const std::string& line);
    void Changed(TRoomDesk& d);

    std::string FClassName, FFolder;
    std::map<std::string, TRoomDesk> FDesks;
    std::map<std::int64_t, TAsked> FAsked;
    // Hand-ins in parts, by desk and command.
    std::map<std::pair<std::string, std::int64_t>, TAssembly> FAssembling;
    std::set<std::pair<std::string, std::int64_t>> FWritten;
    std::vector<std::string> FHandedIn;
    std::int64_t FDropped = 0;
};

// A name for a handed-in file: the desk's name and the file's own, made
// safe (no folder, no leading dot) and at most 255 bytes, e.g. "seat07 - Anna.txt".
std::string HandInFileName(const std::string& desk, const std::string& fileName);
// The identifier as a tile shows it: without the results file's default
// prefix, plain and cut.
std::string ShownIdentifier(const std::string& identifier);
