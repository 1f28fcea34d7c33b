#pragma once
// The lab file: what the lab report needs beyond the results file, written
// beside it under the same name with "_lab.csv" in place of ".txt"
// (docs/lab-file.md). Qt-free; UTF-8, CR LF line ends. Every line is a record
// whose first field names its kind:
//
//   lab file,2                                  the format and its version (first line)
//   delayed neutrons,SET,PNET                   the data set (1..3) and the generation time, s
//   rod,NAME,FULL,FROM,TO                       a rod's worth curve: inserted worth FULL ($)
//                                               below position FROM, 0 above TO, linear between
//   rho,hh:mm:ss,RHO,POWER                      at the moment of that second's history record:
//                                               the model's total reactivity ($) and the power (W)
//   reading,hh:mm:ss,SR1,SR2,MAN,AUTO,POWER,SECONDS,PERIOD,RHO,NOTE
//                                               a reading: the four rods' positions (steps),
//                                               the power averaged over the last SECONDS s (W),
//                                               the e-folding period (s) and the reactivity ($)
//                                               of the marked fit, empty when there was none,
//                                               and the student's note
//   drop,hh:mm:ss,ROD,FROM                      a rod dropped alone from position FROM (steps)
//   tick,SECONDS,POWER,RHO                      a point of the drop's series, SECONDS after the
//                                               start of the first tick after the command: the
//                                               power (W) and the model's total reactivity ($)
//
// Fields are separated by commas; a note that holds a comma, a quote or a line
// break, or begins or ends with a blank, is quoted, its quotes doubled, and a
// line break in it is written as a blank. Reals are written with enough
// digits to read back to the same double. Version 1 (no rod lines, rho lines
// without the power) is read as well.

#include "platform/Files.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int LabFileVersion = 2;

struct TLabRho {
    std::string Time; // hh:mm:ss
    double Rho = 0.0; // $
    // W, to the last bit (the results file keeps three digits); none in a
    // version 1 file.
    std::optional<double> Power;
};

// The rods in the order of a reading's positions.
inline constexpr const char* LabRodNames[4] = {"SR1", "SR2", "MAN", "AUTO"};

// A rod's worth curve: its inserted worth is Full ($) at positions below
// From, 0 above To and linear between (the desk's rods: 100 to 500).
struct TLabRodCurve {
    double Full = 0.0;
    int From = 100, To = 500;
    double InsertedWorth(double position) const {
        if (position < From) return Full;
        if (position > To) return 0.0;
        return (To - position) * Full / (To - From);
    }
};

// The desk's rods (SR1, SR2, MAN, AUTO), which a version 1 file implies.
inline constexpr std::array<TLabRodCurve, 4> DeskRodCurves = {
    TLabRodCurve{2.3, 100, 500}, TLabRodCurve{2.5, 100, 500}, TLabRodCurve{1.9, 100, 500},
    TLabRodCurve{0.8, 100, 500}};

struct TLabReading {
    std::string Time;               // hh:mm:ss
    std::array<int, 4> Positions{}; // SR1, SR2, MAN, AUTO, steps
    double Power = 0.0;             // W, averaged
    int AverageSeconds = 0;         // over the last so many seconds
    std::optional<double> Period;   // s, of the marked fit
    std::optional<double> Rho;      // $, of the marked fit
    std::string Note;
};

// A point of a drop's series: the start of one desk tick.
struct TLabDropTick {
    double Time = 0.0;  // s after the series' first tick
    double Power = 0.0; // W
    double Rho = 0.0;   // $, the model's total reactivity
};

// A rod dropped alone for the measurement of its worth: the command's time
// of day, the rod (0..3 in the order of LabRodNames) and the position it fell
// from, and the series of the ticks from the first after the command on:
// every tick for DropEveryTickSeconds, then every tenth, until
// DropSeriesSeconds (or the run's end, or the next drop).
struct TLabDrop {
    std::string Time; // hh:mm:ss
    int Rod = 0;
    int From = 0;
    std::vector<TLabDropTick> Ticks;
};

inline constexpr int DropEveryTickSeconds = 60;
inline constexpr int DropSeriesSeconds = 900;

struct TLabFile {
    int Version = LabFileVersion; // as read; the writer writes LabFileVersion
    int DataSet = 1;
    double Generation = 7.5e-05;
    // The rods' worth curves; a file without rod lines has the desk's.
    std::array<TLabRodCurve, 4> Rods = DeskRodCurves;
    std::vector<TLabRho> Rho;
    std::vector<TLabReading> Readings;
    std::vector<TLabDrop> Drops;
};

// The lab file's path for a results file's: "name.txt" -> "name_lab.csv"
// (a name without ".txt" gets "_lab.csv" appended).
std::string LabFilePath(const std::string& resultsPath);

std::string LabFileText(const TLabFile& file);
// Written through WriteTextFile: on failure the path keeps what it held.
TWriteTextResult WriteLabFile(const std::string& path, const TLabFile& file);

// Files larger than this are refused unread (a day's seconds take about 3 MB).
inline constexpr std::size_t MaxLabFileBytes = 64u << 20;

struct TLabParse {
    bool Ok = false;
    TLabFile File;
    int Line = 0;      // the 1-based line that was refused; 0 when the file could not be read
    std::string Error; // "line N: why", or the system's reason
};

// Parses a lab file's text; LF or CR LF line ends, a UTF-8 byte order mark
// is dropped. Refuses, with the line and the reason, a text in UTF-16 or with
// CR line ends, a first line that is not "lab file,1" or "lab file,2", an
// unknown kind of record, a wrong number of fields, a time that is not
// hh:mm:ss, a number that does not read, a data set outside 1..3, a second
// "delayed neutrons" line, a rod line of an unknown rod or twice, and a text
// cut short (no line end at the end), a drop of a position outside 0..600,
// a tick line before any drop line, and a tick whose time is negative or not
// after the one before it. What it quotes of the file is at most
// 80 characters.
TLabParse ParseLabText(std::string_view text);
// Reads a regular file of at most MaxLabFileBytes and parses it.
TLabParse ReadLabFile(const std::string& path);
