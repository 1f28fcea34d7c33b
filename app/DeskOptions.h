#pragma once
// The desk's command line: its own options, the class's (handed on to
// TakeClassArgs) and the Qt options that QApplication takes; anything else is
// refused by name. Qt-free.

#include <optional>
#include <string>
#include <vector>

struct TDeskOptions {
    bool Help = false;
    bool Version = false;
    bool StartCheck = false;
    std::string StartStage; // after --start-check; may be empty
    std::string Lesson;     // --lesson FILE
    std::string State;      // --state FILE
    // --class and --class-name with their values, for TakeClassArgs.
    std::vector<std::string> ClassArgs;
    // Non-empty: the command line is refused, and this says why ("unknown
    // option --x", "--lesson needs a file").
    std::string Error;
};

// Reads the arguments after the program's name.
TDeskOptions ReadDeskOptions(const std::vector<std::string>& args);

// The usage text, ending in a line end.
std::string DeskUsage();
