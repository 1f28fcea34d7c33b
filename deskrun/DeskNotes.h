#pragma once
// desk-run's notes on clicks that did nothing: one note per script line, ever
// (a held button meets a disabled control many times, and held buttons of
// several lines take turns), and no more than a bounded number of notes in
// all; what is not noted is counted and told once at the end. Qt-free.

#include "script/DeskScript.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// "12.345" of 12345 ms.
std::string FormatSeconds(std::int64_t ms);

class TIgnoredNotes {
public:
    // The most lines noted one by one.
    static constexpr int MaxNotes = 100;

    explicit TIgnoredNotes(std::ostream& out)
        : FOut(out) {}
    // A click of action that did nothing at desk time deskMs.
    void Note(const TScriptAction& action, std::int64_t deskMs);
    // The count of what was not noted, once, when there is any.
    void Finish();

private:
    std::ostream& FOut;
    enum class TLine : std::uint8_t { Quiet, Noted, Counted };
    std::vector<TLine> FLines; // by line
    int FNotes = 0;
    std::int64_t FUnnotedClicks = 0;
    std::int64_t FUnnotedLines = 0;
};
