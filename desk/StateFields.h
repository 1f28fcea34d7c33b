#pragma once
// The one table of the desk's whole state: every value of TDeskState, with
// its name in the state file, what it is, its kind and the range the desk can
// hold. Capture, restore, equality and the state file's writer and reader all
// go through this table, so a value in it is in all five, and a value that is
// not in it is in none. Qt-free to read; the desk's side of each value (where
// the desk keeps it) is bound in the table too, and only the desk calls it.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

struct TDeskState;
class TForm1;

enum class TStateKind {
    Double,
    Int,
    Int64,
    UInt64,
    Bool,
    Text,     // any text, in double quotes in the file
    Clock,    // "hh:mm:ss"
    OptClock, // "hh:mm:ss" or empty
    Kept,     // kept and compared, never written (the record's own values, the lesson's)
};

// How the desk takes and gives back a value.
enum class TStatePart {
    Own,    // by the field's own Capture and Restore
    Record, // with the record of the run: the message list, history, trends
    Rods,   // with its rod drive's whole state
    Meters, // with its meter's whole state
    Clock,  // with desk time and the timers' phases
    // With the malfunctions, the lesson's progress and what awaits the
    // student, given back together after the rest.
    Progress,
};

struct TStateField {
    std::string Name; // in the state file; empty for a value the file does not keep
    std::string What; // the file's comment above it: what it is (its units)
    TStateKind Kind = TStateKind::Double;
    double Min = -std::numeric_limits<double>::max();
    double Max = std::numeric_limits<double>::max();
    // The state file's version that brought the value; a file of an earlier
    // version lacks it, and it takes its default.
    int Since = 1;
    TStatePart Part = TStatePart::Own;
    // For Part == Own: the order of restoring. 0 the model and the desk's
    // memory, 1 the controls (after the rods and meters are back), 2 what the
    // controls recompute and the state overrides.
    int Stage = 0;

    // The value in a state: a double, int, std::int64_t, std::uint64_t, bool
    // or std::string as Kind says (Kept: not to be read through this).
    std::function<void*(TDeskState&)> Ref;
    std::function<bool(const TDeskState&, const TDeskState&)> Equal;
    std::function<void(const TForm1&, TDeskState&)> Capture; // Own only
    std::function<void(TForm1&, const TDeskState&)> Restore; // Own only

    bool InFile() const { return !Name.empty(); }
};

// The table, in the state file's order.
const std::vector<TStateField>& DeskStateFields();
