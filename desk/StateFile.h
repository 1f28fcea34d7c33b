#pragma once
// The state file: the desk's whole state at a moment as plain text that a
// teacher can read and edit, and read back to start a new run from it.
//
//   ReactorDesk state 1
//   # what the value is (its units)
//   name = value
//   ...
//
// Blank lines and lines starting with '#' are ignored; every name is given
// exactly once. Numbers are written so that they read back to the same
// double; yes/no for switches; texts in double quotes (\" and \\ inside).
// The record of the run (message lines, history records, trends) is not
// kept: a state read from a file has those counts at zero and starts a new
// run. Qt-free.

#include "desk/DeskState.h"
#include "model/Futas.h"
#include "platform/TextReason.h"

#include <string>
#include <string_view>

inline constexpr std::string_view StateFileFormat = "ReactorDesk state";
// The version written. A file of an earlier version opens as it is: a value
// that came later takes its default.
inline constexpr int StateFileVersion = 1;

// The text of a state file for s (its record counts are not written).
std::string WriteStateText(const TDeskState& s);

struct TStateRead {
    bool Ok = false;
    TDeskState State;   // complete only when Ok; its record counts are zero
    int Line = 0;       // 1-based line of the fault
    std::string Reason; // in English, as desk-run tells it
    // The reason for a text in the desk's language: one of the reasons of
    // lessons/StateTexts.h and its words (no text when the file cannot be read:
    // Reason is the file layer's then).
    TTextReason Why;
    // "line N: reason"
    std::string Error() const { return "line " + std::to_string(Line) + ": " + Reason; }
};

// Reads a state file's text; a file that is damaged, truncated, not a state
// file, of a newer version, or with a value the desk cannot hold is refused
// with its line and the reason, never mended. A state that reads is tried for
// its first minute on a copy of the model (TrialMinute, from where the desk's
// next tick would start) and refused at line 1 when the model cannot run on
// from it. The model's parameters must be loaded.
TStateRead ReadStateText(std::string_view text);

// Where the desk's next tick after s would start the model from.
TTrialStart StateTrialStart(const TDeskState& s);

// Reads the state file at path (bounded as the desk's data files are); a
// file that cannot be read is refused at line 0 with the reason.
TStateRead ReadStateFile(const std::string& path);

// s without the record of the run: what a state file keeps of it.
TDeskState WithoutRecord(TDeskState s);
