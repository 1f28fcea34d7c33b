// The state file's writer and reader over the state's table
// (desk/StateFields.h): each value with its name, what it is, its kind and
// the range the desk can hold.

#include "desk/StateFile.h"

#include "desk/StateFields.h"
#include "lessons/StateTexts.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NumberFormat.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace {

// Huge marks an unbounded side: TStateField's Min and Max default to minus and plus this value.
constexpr double Huge = std::numeric_limits<double>::max();

using TField = TStateField;
using TKind = TStateKind;

// The rows the file holds.
const std::vector<const TField*>& Fields() {
    // The list is built once on the first call. It keeps the table's named fields in table order,
    // as pointers to the table's own entries.
    static const std::vector<const TField*> fields = [] {
        std::vector<const TField*> inFile;
        for (const TField& f : DeskStateFields())
            if (f.InFile()) inFile.push_back(&f);
        return inFile;
    }();
    return fields;
}

std::string DoubleText(double v) {
    char buffer[64];
    // Without a format, to_chars writes the shortest text that reads back to the same double, so
    // the writer and Take round-trip exactly.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

bool IsClock(std::string_view t) {
    return ParseTimeOfDay(t) >= 0;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Why a line is refused: in English, and as a reason for the desk's texts.
struct TRefusal {
    // A default TRefusal, with an empty Reason, means the value was taken, so return {} accepts.
    std::string Reason; // empty: taken
    TTextReason Why;
};

TRefusal Refusal(std::string reason, int text, std::vector<std::string> args) {
    return {std::move(reason), {text, std::move(args)}};
}

TRefusal RangeRefusal(const TField& f) {
    const auto bound = [](double v) { return DoubleText(v); };
    // The wording follows whichever bounds are finite. For Min 0 and Max Huge the message is "name
    // must be at least 0".
    if (f.Min > -Huge && f.Max < Huge)
        return Refusal(f.Name + " must be between " + bound(f.Min) + " and " + bound(f.Max),
                       TextReasonBetween, {f.Name, bound(f.Min), bound(f.Max)});
    if (f.Min > -Huge)
        return Refusal(f.Name + " must be at least " + bound(f.Min), TextReasonAtLeast,
                       {f.Name, bound(f.Min)});
    return Refusal(f.Name + " must be at most " + bound(f.Max), TextReasonAtMost, {f.Name, bound(f.Max)});
}

// Reads value into the field of s; no reason when it was taken.
TRefusal Take(const TField& f, std::string_view value, TDeskState& s) {
    // Ref gives the address of this field inside s, and the cast to use is chosen by Kind.
    void* ref = f.Ref(s);
    if (f.Kind == TKind::Bool) {
        // Only lowercase yes and no are read as a bool.
        if (value == "yes" || value == "no") {
            *static_cast<bool*>(ref) = value == "yes";
            return {};
        }
        return Refusal(f.Name + " must be yes or no, not \"" + QuotedText(value) + "\"", TextReasonNotYesNo,
                       {f.Name, QuotedText(value)});
    }
    if (f.Kind == TKind::Text || f.Kind == TKind::Clock || f.Kind == TKind::OptClock) {
        const auto notText = [&](std::string reason) {
            return Refusal(std::move(reason), TextReasonNotText, {f.Name});
        };
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return notText(f.Name + " must be a text in double quotes");
        std::string text;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            char c = value[i];
            if (c == '\\') {
                // A backslash as the last inner character would escape the closing quote. For
                // `"a\"` (size 4), i is 2 and i + 2 = 4, so the line is refused.
                if (i + 2 >= value.size()) return notText(f.Name + ": a \\ at the end of the text");
                c = value[++i];
                if (c != '"' && c != '\\')
                    return notText(f.Name + ": only \\\" and \\\\ may be written with \\");
            } else if (c == '"')
                return notText(f.Name + ": a \" inside the text must be written \\\"");
            text += c;
        }
        // The clock check runs on the unescaped text.
        if (f.Kind == TKind::Clock && !IsClock(text))
            return Refusal(f.Name + " must be a time of day hh:mm:ss", TextReasonNotClock, {f.Name});
        if (f.Kind == TKind::OptClock && !text.empty() && !IsClock(text))
            return Refusal(f.Name + " must be a time of day hh:mm:ss or empty", TextReasonNotClock, {f.Name});
        *static_cast<std::string*>(ref) = text;
        return {};
    }
    double number = 0.0;
    const char* end = value.data() + value.size();
    if (f.Kind == TKind::Double) {
        const auto r = std::from_chars(value.data(), end, number);
        if (value.empty() || r.ec != std::errc() || r.ptr != end)
            return Refusal(f.Name + " is not a number", TextReasonNotNumber, {f.Name});
        // from_chars also accepts inf and nan, which a state may not hold.
        if (!std::isfinite(number))
            return Refusal(f.Name + " must be a finite number", TextReasonNotFinite, {f.Name});
    } else {
        long long whole = 0;
        // Every integer kind is read as long long and narrowed afterwards.
        const auto r = std::from_chars(value.data(), end, whole);
        // Digits past what the type holds are past the field's range too.
        if (!value.empty() && r.ec == std::errc::result_out_of_range && r.ptr == end) return RangeRefusal(f);
        if (value.empty() || r.ec != std::errc() || r.ptr != end)
            return Refusal(f.Name + " is not a whole number", TextReasonNotWhole, {f.Name});
        number = static_cast<double>(whole);
        if (number < f.Min || number > f.Max) return RangeRefusal(f);
        switch (f.Kind) {
        case TKind::Int:
            // Reached only when the field's own bounds allow values beyond int. The refusal then
            // quotes bounds clipped to int's; for unbounded bounds these are int's minimum and
            // maximum.
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
                // A whole number that an int cannot hold: its bounds are the int's.
                TField bounded = f;
                bounded.Min = std::max<double>(f.Min, std::numeric_limits<int>::min());
                bounded.Max = std::min<double>(f.Max, std::numeric_limits<int>::max());
                TRefusal refused = RangeRefusal(bounded);
                refused.Reason = f.Name + " is out of range";
                return refused;
            }
            *static_cast<int*>(ref) = static_cast<int>(whole);
            break;
        case TKind::Int64:
            *static_cast<std::int64_t*>(ref) = whole;
            break;
        default:
            // A value read through long long that is negative cannot go into the unsigned field.
            if (whole < 0) return Refusal(f.Name + " must not be negative", TextReasonAtLeast, {f.Name, "0"});
            *static_cast<std::uint64_t*>(ref) = static_cast<std::uint64_t>(whole);
            break;
        }
        return {};
    }
    if (number < f.Min || number > f.Max) return RangeRefusal(f);
    *static_cast<double*>(ref) = number;
    return {};
}

// Writes a value in the form Take reads back. The default case writes Text, Clock and OptClock as
// quoted text.
std::string ValueText(const TField& f, TDeskState& s) {
    void* ref = f.Ref(s);
    switch (f.Kind) {
    case TKind::Double:
        return DoubleText(*static_cast<double*>(ref));
    case TKind::Int:
        return std::to_string(*static_cast<int*>(ref));
    case TKind::Int64:
        return std::to_string(*static_cast<std::int64_t*>(ref));
    case TKind::UInt64:
        return std::to_string(*static_cast<std::uint64_t*>(ref));
    case TKind::Bool:
        return *static_cast<bool*>(ref) ? "yes" : "no";
    default:
        return Quoted(*static_cast<std::string*>(ref));
    }
}

} // namespace

TDeskState WithoutRecord(TDeskState s) {
    // The record mark is reset, so a state read from a file or compared carries no position in a
    // run's record.
    s.Records = TRecordMark();
    return s;
}

std::string WriteStateText(const TDeskState& state) {
    // The state is copied because Ref takes a state that is not const.
    TDeskState s = state;
    // The first line holds the format name and version that ReadStateText checks. Each value
    // follows a blank line and its "# What" comment.
    std::string out = std::string(StateFileFormat) + " " + std::to_string(StateFileVersion) + "\n";
    out += "# The reactor desk at a moment. A new run starts from it; its record (messages,\n"
           "# history, trends) begins empty. Each value below follows what it is and its units.\n";
    for (const TField* f : Fields())
        out += "\n# " + f->What + "\n" + f->Name + " = " + ValueText(*f, s) + "\n";
    return out;
}

// Reads line by line and stops at the first refusal, giving its line and both reason forms. After
// the loop it checks for missing values, then runs the trial.
TStateRead ReadStateText(std::string_view text) {
    TStateRead result;
    // result.Ok stays false on every path through refuse.
    const auto refuse = [&](int line, std::string reason, int text, std::vector<std::string> args = {}) {
        result.Line = line;
        result.Reason = std::move(reason);
        result.Why = {text, std::move(args)};
        return result;
    };
    // The keys are views into the table's Name strings, which outlive this call.
    std::map<std::string_view, const TField*> byName;
    for (const TField* f : Fields()) byName[f->Name] = f;
    // The line where each name was first given, for the duplicate message.
    std::map<std::string_view, int> given;
    TDeskState s;
    int lineNumber = 0;
    std::size_t at = 0;
    bool first = true;
    int fileVersion = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // With a trailing newline, at reaches the text's size and the loop ends without reading an
        // extra empty line. A last line with no newline is still read.
        at = end + 1;
        ++lineNumber;
        if (line.find('\0') != std::string_view::npos)
            return refuse(lineNumber, "a NUL byte: the file is damaged", TextReasonNulByte);
        if (first) {
            first = false;
            // A UTF-8 byte order mark is dropped, but only from the first line.
            if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            line = Trim(line);
            const std::string format(StateFileFormat);
            // The header must be the format name, one blank, then the version. The format name
            // alone is refused.
            if (line.substr(0, format.size()) != format || line.size() <= format.size() ||
                line[format.size()] != ' ')
                return refuse(lineNumber, "not a state file (its first line is not \"" + format + " N\")",
                              TextReasonNotStateFile, {format});
            const std::string_view version = Trim(line.substr(format.size() + 1));
            int v = 0;
            const auto r = std::from_chars(version.data(), version.data() + version.size(), v);
            if (version.empty() || r.ec != std::errc() || r.ptr != version.data() + version.size() || v < 1)
                return refuse(lineNumber, "the version \"" + QuotedText(version) + "\" is not a number",
                              TextReasonBadVersion, {QuotedText(version)});
            // Older versions are accepted, and fileVersion decides below which values they must
            // contain.
            if (v > StateFileVersion)
                return refuse(lineNumber,
                              "made by a newer desk (version " + std::to_string(v) + "; this desk reads " +
                                  std::to_string(StateFileVersion) + ")",
                              TextReasonNewerVersion, {std::to_string(v), std::to_string(StateFileVersion)});
            fileVersion = v;
            continue;
        }
        line = Trim(line);
        // A # starts a comment only at the start of a line. A # after a value belongs to the
        // value.
        if (line.empty() || line.front() == '#') continue;
        // The first '=' splits the line, so a text value may itself contain '='.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return refuse(lineNumber, "not a line \"name = value\"", TextReasonNotNameValue);
        const std::string_view name = Trim(line.substr(0, eq));
        const auto found = byName.find(name);
        if (found == byName.end())
            return refuse(lineNumber, "unknown name \"" + QuotedText(name) + "\"", TextReasonUnknownName,
                          {QuotedText(name)});
        if (given.count(name) != 0)
            return refuse(lineNumber,
                          std::string(name) + " is given twice (first on line " +
                              std::to_string(given[name]) + ")",
                          TextReasonGivenTwice, {std::string(name), std::to_string(given[name])});
        given[name] = lineNumber;
        // Values go into s as they are taken. A later refusal discards s together with the result.
        TRefusal refused = Take(*found->second, Trim(line.substr(eq + 1)), s);
        if (!refused.Reason.empty())
            return refuse(lineNumber, std::move(refused.Reason), refused.Why.Text,
                          std::move(refused.Why.Args));
    }
    // first is still true only when the loop never ran, meaning the text has no characters.
    if (first) return refuse(1, "the file is empty", TextReasonEmpty);
    // A value newer than the file's version takes its default.
    for (const TField* f : Fields())
        if (f->Since <= fileVersion && given.count(f->Name) == 0)
            return refuse(lineNumber, "the file ends without " + f->Name + ": it is truncated",
                          TextReasonTruncated, {f->Name});
    // Last: what the desk would make of the state in its first minute.
    const TTrialRun trial = TrialMinute(StateTrialStart(s));
    if (!trial.Passed) {
        const std::string at = FormatReal(trial.At);
        const std::string reason = "the model cannot run on from this state: in a trial of its first minute "
                                   "(the rods and the source held) " +
                                   trial.What + " after " + at + " s";
        switch (trial.Fault) {
        case TTrialFault::Power:
            return refuse(1, reason, TextReasonTrialPower, {at, FormatReal(TrialMaxPower)});
        case TTrialFault::Temperature:
            return refuse(
                1, reason, TextReasonTrialHeat,
                {at, FormatReal(trial.Value), FormatReal(TrialMinCelsius), FormatReal(TrialMaxCelsius)});
        default:
            return refuse(1, reason, TextReasonTrialModel, {at});
        }
    }
    result.Ok = true;
    // The state read from a file carries no record mark, as WriteStateText's comment says: a new
    // run starts with an empty record.
    result.State = WithoutRecord(s);
    return result;
}

TTrialStart StateTrialStart(const TDeskState& s) {
    TTrialStart start;
    start.FirstStep = s.FirstStep;
    start.State = s.LastState;
    // The next tick steps from the state's reactivity to its rods' and its
    // source drive's, as PrepareStep makes them.
    start.RhoBefore = s.Rbes;
    double worth = 0.0;
    for (const TRodState& rod : s.Rods) worth += rod.Worth;
    // For rods worth 0.02 and 0.03, Rho is 0.95.
    start.Rho = 1.0 - worth;
    start.SourceBefore = s.SourceNow;
    // SourcePos 0 gives the full neuact, and 100 gives none.
    start.Source = (100 - s.SourcePos) * neuact / 100;
    start.PumpOn = s.PumpOn;
    start.Tin = s.Tin;
    start.Wcore = s.Wcore;
    start.Power0 = s.Power0;
    return start;
}

TStateRead ReadStateFile(const std::string& path) {
    // A file larger than DataFileBound, or unreadable, gives only the read's error. Line and Why
    // keep their defaults.
    const TReadTextResult read = ReadTextFile(path, DataFileBound);
    if (!read.Ok) {
        TStateRead result;
        result.Reason = read.Error;
        return result;
    }
    return ReadStateText(read.Text);
}
