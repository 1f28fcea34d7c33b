#pragma once
// What the station knows of its class: every desk seen on the broker with its
// presence, its latest state, its message lines and its trends, the answers
// to the commands, and the handed-in results written into one folder. Fed
// from the broker's messages; holds no widget.

#include "class/ClassProtocol.h"
#include "trends/TrendStore.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TRoomDesk {
    std::string Name; // the desk's topic name (its broker user)
    TDeskPresence Presence = TDeskPresence::Online;
    bool HaveState = false;
    TDeskStatePayload State;
    std::string LastMessage;
    std::deque<std::string> Messages; // the latest MaxMessages lines
    std::unique_ptr<TTrendStore> Trends;
    TDayUnwrapper Day;
    std::uint64_t Revision = 0; // grows at every change the tile shows
    std::int64_t StatesSeen = 0;
    std::string Identifier() const { return State.Identifier; }
};

enum class TRoomSort { Name, Power, TrippedFirst };
enum class TRoomFilter { All, Tripped, Lost };

class TClassRoom {
public:
    static constexpr std::size_t MaxMessages = 5000;
    // handInFolder: where handed-in results go (ends with the separator).
    TClassRoom(std::string className, std::string handInFolder);

    // One message from the broker; anything that is not of this class or
    // does not read is counted and dropped.
    void Take(const std::string& topic, std::string_view payload);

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

private:
    TRoomDesk& At(const std::string& name);
    void Results(const std::string& desk, std::string_view payload);

    std::string FClassName, FFolder;
    std::map<std::string, TRoomDesk> FDesks;
    std::vector<std::string> FHandedIn;
    std::int64_t FDropped = 0;
};

// A name for a handed-in file: the desk's name and the file's own, made
// safe (no folder, no leading dot), e.g. "seat07 - Anna.txt".
std::string HandInFileName(const std::string& desk, const std::string& fileName);
