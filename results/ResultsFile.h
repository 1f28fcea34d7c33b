#pragma once
// The results file of a run: its name, its layout, the text the desk writes
// and the reader that takes such a file back apart (the plot tool's input).
// Writer and reader live here together so that they never drift apart.
// Qt-free; every text is UTF-8.
//
// The layout, every line ending in CR LF (the last one too):
//
//   line 1          Title + identifier                 (nothing between)
//   line 2          Columns1 + Columns2
//   lines 3..2+R    one line per history record, oldest first: the record's
//                   time text, then its twelve reals in the order SourcePos,
//                   WorthBV1, WorthBV2, WorthMan, WorthAuto, Pump, Power,
//                   Period, TFuel, TClad, TCool, TInlet; all thirteen joined
//                   by "; ", nothing after the last. Each real is "%10.3e"
//                   with three exponent digits (" 2.00E+001", "-5.00E-006"),
//                   or INF, -INF, NAN right-aligned in 10 characters.
//   line 3+R        Messages
//   lines 4+R..     "// " + each copied line of the desk's message list
//
// The message list starts with one empty line. Its first line is left out
// only while it is empty, so a line that the operator typed there is kept:
// with M lines the file copies M - 1 of them when the first is empty, all M
// otherwise. A line break inside the identifier or a message line (which
// would break the layout) is written as a blank.

#include "model/ReData.h"
#include "platform/Files.h"

#include <string>
#include <string_view>
#include <vector>

// The headings of a results file, in the chosen language.
struct TResultsHeadings {
    std::string Title;    // TextResultsTitle
    std::string Columns1; // TextResultsColumnsStart
    std::string Columns2; // TextResultsColumnsEnd
    std::string Messages; // TextResultsMessages
};

// The headings in the chosen language ("None" for a missing one).
TResultsHeadings ResultsHeadingsFromLanguage();

// Index of the first message line that the file copies: 1 when the list
// starts with an empty line, else 0.
std::size_t FirstCopiedMessage(const std::vector<std::string>& messageLines);

// One record's line, with its CR LF, appended to out.
void AppendResultsRecord(std::string& out, const THistoryRec& record);

// The whole file as it is written.
std::string ResultsFileText(const TResultsHeadings& headings, std::string_view identifier,
                            const THistoryList& history, const std::vector<std::string>& messageLines);

// Writes the whole file at path through WriteTextFile: on failure the path
// keeps what it held before, and the result holds the system's reason.
TWriteTextResult WriteResultsFile(const std::string& path, const TResultsHeadings& headings,
                                  std::string_view identifier, const THistoryList& history,
                                  const std::vector<std::string>& messageLines);

// ---- The file's name ----
//
// SafeResultsName(identifier) is the identifier with
//   - each "/" and "\" (folder separators here or where the file is copied to),
//   - each of : * ? " < > | (refused by the FAT and NTFS file systems that
//     the file may be copied onto),
//   - each control character (bytes 0x00 to 0x1F and 0x7F),
//   - each "..", taken left to right without overlap ("..." -> "_."),
// replaced by one "_". A name that would still be refused becomes "_" in the
// part that does not fit: an empty identifier gives "_", and one so long
// that name + ".txt" passes 255 bytes (the longest file name that Linux file
// systems take) is cut, on a UTF-8 character boundary, to 250 bytes followed
// by "_". Every other byte is kept as it stands. The result never leaves the
// folder it is joined to and never names "." or "..".
std::string SafeResultsName(std::string_view identifier);

// exeDir (ending in the path separator) + SafeResultsName(identifier) + ".txt".
std::string ResultsFilePath(const std::string& exeDir, std::string_view identifier);

// The first free name beside path for keeping an earlier file: the same name
// with " (2)", " (3)", ... before its extension: "Pelx2093_Anna (2).txt".
std::string FreeResultsPath(const std::string& path);

// ---- Reading a results file back ----

struct TResultsFile {
    std::string Title;      // the title prefix that line 1 began with; empty when none did
    std::string Identifier; // line 1 without that prefix (the whole line when none matched)
    std::string Columns;    // line 2
    THistoryList Records;
    std::string MessagesHeading;
    std::vector<std::string> Messages; // the copied lines, without their "// "
};

struct TResultsParse {
    bool Ok = false;
    TResultsFile File; // complete only when Ok
    int Line = 0;      // 1-based number of the line that broke the layout
    std::string Expected;
    std::string Error; // "line N: expected ...", empty when Ok
};

// Parses the text of a results file. titlePrefixes: the titles that line 1
// may begin with (TextResultsTitle of each language); the longest that matches is
// taken off. The records end at the first line from line 3 on that holds no
// "; ": that line is the messages heading, and every line after it must
// begin with "// ". Line ends may be CR LF or LF; the last line must have
// one, so a file cut short is refused.
TResultsParse ParseResultsText(std::string_view text, const std::vector<std::string>& titlePrefixes);

// Reads and parses a results file. A file that cannot be read gives line 0
// and the system's reason in Error.
TResultsParse ReadResultsFile(const std::string& path, const std::vector<std::string>& titlePrefixes);
