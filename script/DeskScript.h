#pragma once
// The script of desk-run: timed operator actions, one a line,
//
//   TIME ACTION [ARG...]
//
// TIME in seconds of desk time from the start (at most three decimals, never
// less than the line before); blank lines and lines whose first character
// that is not a blank is '#' are ignored. Words are separated by blanks or
// tabs; action names and their words are read without regard to ASCII case.
// Qt-free: the parser knows nothing of the desk, only what a line may say.

#include "platform/Clock.h" // ParseTimeOfDay, which scripts use
#include "platform/MsgResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TActionKind {
    Rod,        // rod BV1|BV2|MAN|AUTO up|down [COUNT]: COUNT clicks, 100 ms apart
    SourceIn,   // source in
    SourceOut,  // source out
    Pump,       // pump
    RangeAuto,  // range auto
    RangeDown,  // range down
    RangeUp,    // range up
    Auto,       // auto
    SetPoint,   // setpoint N: the set-point spin box to position N (0..100)
    Inlet,      // inlet N: the inlet spin box to position N (200..600, tenths of a degree)
    Scram,      // scram
    Reset,      // reset
    Close,      // close yes|no|cancel: the close request and its answer
    End,        // end: the program stops without the close question
    LabMeter,   // lab meter: the reactivity meter's read-out opens
    LabFit,     // lab fit SECONDS: the fit marked over the trends' last SECONDS
    LabReading, // lab reading SECONDS [NOTE]: a reading in the Lab window, the power over SECONDS
    LabDrop,    // lab drop BV1|BV2: the safety rod dropped alone by the Lab menu's dialog
    Rate,       // rate N: desk time at N times the wall clock (1, 2, 5, 10, 30)
    Freeze,     // freeze SECONDS: the desk stands still for SECONDS of the wall clock, then runs on
    Backtrack,  // backtrack hh:mm:ss: the desk goes back to the kept moment at or just before then
    SaveState,  // save-state FILE: the desk's state into a state file (beside the script when relative)
};

enum class TRodName { BV1, BV2, Man, Auto };

// The answer to the close question: Yes, No or Cancel of the message box.
using TCloseAnswer = TMsgResult;

struct TScriptAction {
    std::int64_t TimeMs = 0; // desk time from the start
    int Line = 0;            // 1-based line of the script
    TActionKind Kind = TActionKind::Pump;
    TRodName Rod = TRodName::BV1; // Rod, LabDrop
    bool Up = false;              // Rod
    int Position = 0;             // SetPoint, Inlet; LabFit, LabReading: seconds; Rate: the rate
    std::int64_t Ms = 0;          // Freeze: wall ms; Backtrack: time of day, ms
    TCloseAnswer Answer = TCloseAnswer::Cancel; // Close
    int Count = 1;                              // Rod: clicks of the held button (1 for any other)
    std::string Note;                           // LabReading: the rest of the line; SaveState: the file
};

struct TDeskScript {
    // Settings of the start (time 0 only); each line 0 when not given.
    std::string Language; // a name of the Languages folder; empty: not given
    int LanguageLine = 0;
    bool HasIdentifier = false;
    std::string IdentifierText; // as typed, after "identifier" and one blank
    std::int64_t StartOfDayMs = 12LL * 3600 * 1000;
    int ClockLine = 0; // the line of "clock", 0 when not given
    // The timed actions, one a line, in line order (and so in time order). A
    // rod line of COUNT clicks stays one action; TScriptClicks expands it as
    // the run reaches its clicks, so a script costs its lines, not its clicks.
    std::vector<TScriptAction> Actions;
    // The run lasts until the last action (the last click of a held rod);
    // 0 for a script without timed actions.
    std::int64_t EndMs = 0;
};

struct TScriptParse {
    bool Ok = false;
    TDeskScript Script; // complete only when Ok
    int Line = 0;       // 1-based line of the first fault
    std::string Error;  // "line N: ...", empty when Ok
};

// The clicks of a script one by one, in the order the run meets them: a rod
// line of COUNT clicks gives COUNT clicks, the first at its time and one every
// 100 ms after it, placed among the later lines by time (a later line at the
// same time comes after). Nothing comes after the action that ends the run.
// Clicks of one rod button at one moment that come in turn are one click (a
// click only raises the rod's request), and held buttons in step on one
// button click it once a step: the first line's click stands for them all.
// Holds one entry per held button still clicking, never the clicks themselves.
class TScriptClicks {
public:
    explicit TScriptClicks(const std::vector<TScriptAction>& actions);
    // The next click or action, with Count 1; false when none is left.
    bool Next(TScriptAction& action);

private:
    struct THeld {
        std::int64_t TimeMs;
        std::size_t Index; // of its line in the actions
        int Left;          // clicks still to come, this one included
        bool operator>(const THeld& o) const {
            return TimeMs != o.TimeMs ? TimeMs > o.TimeMs : Index > o.Index;
        }
    };
    const std::vector<TScriptAction>* FActions;
    std::size_t FNextLine = 0;
    std::vector<THeld> FHeld; // a heap, soonest first
    bool FEnded = false;
};

// The interval between the clicks of a held rod button, ms.
inline constexpr std::int64_t RodRepeatMs = 100;
// The most clicks one rod line may hold (a control rod's whole travel is 600).
inline constexpr int MaxRodCount = 100000;
// The longest span a lab fit may take, and the longest average of a reading, s.
inline constexpr int MaxLabFitSeconds = 3600;
inline constexpr int MaxLabReadingSeconds = 600;
// The longest run a script may ask for: seven days of desk time, ms.
inline constexpr std::int64_t MaxRunMs = 7LL * 24 * 3600 * 1000;

TScriptParse ParseDeskScript(std::string_view text);

// Seconds with at most three decimals ("12", "0.5", "3.125") to
// milliseconds; -1 when malformed or beyond a year.
std::int64_t ParseSeconds(std::string_view text);
