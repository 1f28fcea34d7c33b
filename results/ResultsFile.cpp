/*
 * Writes a run's results file and reads it back. ResultsFileText lays out the title line, the
 * column line, one line per THistoryRec and the copied messages. The record writer and ParseRecord
 * both walk RecordFields, so the twelve numbers keep one order in both directions.
 * SafeResultsName, ResultsFilePath and FreeResultsPath turn an identifier into a file name in the
 * given folder, and find a free name beside an existing file. ParseResultsText first refuses
 * UTF-16 text and lone CR line ends, then splits the lines and checks them from the top, stopping
 * at the first line that breaks the layout.
 */
#include "results/ResultsFile.h"

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/NumberFormat.h"
#include "platform/TextEncoding.h"
#include "platform/TextToNumber.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view Separator = "; ";
constexpr std::string_view MessagePrefix = "// ";
// Every number field has this width on both sides: AppendE10_3 writes it, and ParseNumberField
// refuses any other width.
constexpr std::size_t NumberWidth = 10;
constexpr int RecordReals = 12;

// The twelve reals of a record in the order the file holds them.
constexpr std::array<double THistoryRec::*, RecordReals> RecordFields = {
    &THistoryRec::SourcePos, &THistoryRec::WorthBV1, &THistoryRec::WorthBV2, &THistoryRec::WorthMan,
    &THistoryRec::WorthAuto, &THistoryRec::Pump,     &THistoryRec::Power,    &THistoryRec::Period,
    &THistoryRec::TFuel,     &THistoryRec::TClad,    &THistoryRec::TCool,    &THistoryRec::TInlet,
};

// A text on one line: a CR or LF inside it would start a new line of the file.
void AppendOneLine(std::string& out, std::string_view text) {
    for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
}

// Covers bytes below 0x20 and DEL. The byte is taken unsigned, so UTF-8 bytes of 0x80 and above
// never count.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool IsRefusedInNames(char c) {
    constexpr std::string_view refused = "/\\:*?\"<>|";
    return refused.find(c) != std::string_view::npos || IsControl(static_cast<unsigned char>(c));
}

} // namespace

TResultsHeadings ResultsHeadingsFromLanguage() {
    return {LangText(TextResultsTitle), LangText(TextResultsColumnsStart), LangText(TextResultsColumnsEnd),
            LangText(TextResultsMessages)};
}

std::size_t FirstCopiedMessage(const std::vector<std::string>& messageLines) {
    return !messageLines.empty() && messageLines.front().empty() ? 1 : 0;
}

void AppendResultsRecord(std::string& out, const THistoryRec& record) {
    out += record.TimeText;
    // Walks RecordFields, the same order ParseRecord reads back; only the CR LF follows the last
    // number.
    for (double THistoryRec::*field : RecordFields) {
        out += Separator;
        AppendE10_3(out, record.*field);
    }
    out += LineEnd;
}

std::string ResultsFileText(const TResultsHeadings& headings, std::string_view identifier,
                            const THistoryList& history, const std::vector<std::string>& messageLines) {
    std::string out;
    // A record's line is its time text and 12 x 12 characters.
    out.reserve(256 + history.size() * (8 + RecordReals * 12 + 2) + messageLines.size() * 64);
    AppendOneLine(out, headings.Title);
    // Title and identifier share the first line with nothing between them, which is why the reader
    // takes the identifier as whatever follows a known title prefix.
    AppendOneLine(out, identifier);
    out += LineEnd;
    AppendOneLine(out, headings.Columns1);
    AppendOneLine(out, headings.Columns2);
    out += LineEnd;
    for (const THistoryRec& record : history) AppendResultsRecord(out, record);
    AppendOneLine(out, headings.Messages);
    out += LineEnd;
    for (std::size_t i = FirstCopiedMessage(messageLines); i < messageLines.size(); ++i) {
        out += MessagePrefix;
        AppendOneLine(out, messageLines[i]);
        out += LineEnd;
    }
    return out;
}

TWriteTextResult WriteResultsFile(const std::string& path, const TResultsHeadings& headings,
                                  std::string_view identifier, const THistoryList& history,
                                  const std::vector<std::string>& messageLines) {
    return WriteTextFile(path, ResultsFileText(headings, identifier, history, messageLines));
}

std::string SafeResultsName(std::string_view identifier) {
    constexpr std::size_t MaxName = 255;
    constexpr std::string_view Extension = ".txt";
    std::string name;
    name.reserve(identifier.size());
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        if (identifier.substr(i, 2) == "..") {
            name += '_';
            ++i;
        } else {
            name += IsRefusedInNames(identifier[i]) ? '_' : identifier[i];
        }
    }
    if (name.empty()) return "_";
    // Take a 300-byte name: 300 + 4 passes 255, so keep starts at 250. If byte 250 is a
    // continuation byte, the cut moves back to its lead byte. Then '_' is added, which leaves at
    // most 251 bytes before the extension.
    if (name.size() + Extension.size() > MaxName) {
        std::size_t keep = MaxName - Extension.size() - 1;
        // Back off to the start of a UTF-8 character (continuation bytes are 10xxxxxx).
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
        name.resize(keep);
        name += '_';
    }
    return name;
}

std::string ResultsFilePath(const std::string& exeDir, std::string_view identifier) {
    return exeDir + SafeResultsName(identifier) + ".txt";
}

// ---- Reader ----

namespace {

// The file's lines; complete is false when the last one has no line end.
struct TLines {
    std::vector<std::string_view> Lines;
    bool Complete = true;
};

// Only a CR right before an LF is dropped. "a\nb" gives a and b with Complete false, "a\n" gives a
// with Complete true, and empty text gives no lines.
TLines SplitFileLines(std::string_view text) {
    TLines out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.Lines.push_back(text.substr(start));
            out.Complete = false;
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.Lines.push_back(line);
        start = end + 1;
    }
    return out;
}

// One number field exactly as FormatE10_3 writes it: right-aligned in 10
// characters, "[-]d.ddE{+|-}ddd" or INF, -INF, NAN.
bool ParseNumberField(std::string_view field, double& value) {
    // " 1.23E+004" passes: its blank is dropped and "1.23E+004" has the nine-character shape.
    // "-5.00E-006" fills all ten characters with no blank. A looser form such as "1.2E+04" padded
    // to ten is refused before TextToReal sees it.
    if (field.size() != NumberWidth) return false;
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view token = field.substr(first);
    if (token == "INF") {
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (token == "-INF") {
        value = -std::numeric_limits<double>::infinity();
        return true;
    }
    if (token == "NAN") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    std::string_view m = token;
    if (!m.empty() && m.front() == '-') m.remove_prefix(1);
    // d.ddE+ddd: nine characters.
    if (m.size() != 9 || !IsDigit(m[0]) || m[1] != '.' || !IsDigit(m[2]) || !IsDigit(m[3]) || m[4] != 'E' ||
        (m[5] != '+' && m[5] != '-') || !IsDigit(m[6]) || !IsDigit(m[7]) || !IsDigit(m[8]))
        return false;
    const std::optional<double> parsed = TextToReal(token);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

bool ParseRecord(std::string_view line, THistoryRec& record) {
    // The time text is whatever comes before the first "; ", so it cannot hold one itself. After
    // it, "; " and ten characters must follow twelve times, with nothing left over.
    const std::size_t timeEnd = line.find(Separator);
    if (timeEnd == std::string_view::npos) return false;
    record.TimeText = std::string(line.substr(0, timeEnd));
    std::string_view rest = line.substr(timeEnd);
    for (double THistoryRec::*field : RecordFields) {
        if (rest.substr(0, Separator.size()) != Separator) return false;
        rest.remove_prefix(Separator.size());
        if (!ParseNumberField(rest.substr(0, NumberWidth), record.*field)) return false;
        rest.remove_prefix(std::min(rest.size(), NumberWidth));
    }
    return rest.empty();
}

TResultsParse Refuse(int line, std::string expected) {
    TResultsParse r;
    r.Line = line;
    r.Error = "line " + std::to_string(line) + ": expected " + expected;
    r.Expected = std::move(expected);
    return r;
}

// A cause that makes every line wrong, told as what it is.
TResultsParse RefuseAs(int line, std::string cause) {
    TResultsParse r;
    r.Line = line;
    r.Error = "line " + std::to_string(line) + ": " + cause;
    r.Expected = "a text file in ASCII with CR LF line ends";
    return r;
}

} // namespace

TResultsParse ParseResultsText(std::string_view text, const std::vector<std::string>& titlePrefixes) {
    const TByteOrderMark mark = ByteOrderMarkOf(text);
    if (mark == TByteOrderMark::Utf8) text.remove_prefix(3); // an editor's mark, nothing of the file's own
    // A NUL in either of the first two bytes is taken as UTF-16 even with no byte order mark, as
    // ASCII text in UTF-16 has one NUL in every pair.
    if (mark == TByteOrderMark::Utf16LE || mark == TByteOrderMark::Utf16BE ||
        (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0')))
        return RefuseAs(1,
                        "the file is in UTF-16 (as an editor saves \"Unicode\"); save it as ANSI or UTF-8");
    // Only the first CR is checked, and its line number is one more than the LFs before it. A CR
    // as the very last byte passes here, and the file is then refused as cut short, because no LF
    // follows.
    if (const std::size_t cr = text.find('\r');
        cr != std::string_view::npos && cr + 1 < text.size() && text[cr + 1] != '\n')
        return RefuseAs(
            1 + static_cast<int>(std::count(text.begin(), text.begin() + cr, '\n')),
            "the line ends with a lone CR (CR line ends); a results file ends its lines with CR LF");
    const TLines split = SplitFileLines(text);
    const auto& lines = split.Lines;
    const int count = static_cast<int>(lines.size());
    if (!split.Complete) return Refuse(count, "a line end at the end of the file (the file is cut short)");
    if (count < 1) return Refuse(1, "the title line");
    if (count < 2) return Refuse(2, "the column headings");

    TResultsParse r;
    TResultsFile& f = r.File;
    const std::string_view title = lines[0];
    // The longest non-empty matching prefix wins, and on a tie the later one does. With the
    // prefixes "Results" and "Results of", the line "Results of run 7" gives Title "Results of"
    // and Identifier " run 7".
    for (const std::string& prefix : titlePrefixes)
        if (title.substr(0, prefix.size()) == prefix && prefix.size() >= f.Title.size() && !prefix.empty())
            f.Title = prefix;
    f.Identifier = std::string(title.substr(f.Title.size()));
    f.Columns = std::string(lines[1]);

    int i = 2;
    for (; i < count && lines[i].find(Separator) != std::string_view::npos; ++i) {
        THistoryRec& record = f.Records.emplace_back();
        // Refuse returns a fresh result, so the records read so far are not returned.
        if (!ParseRecord(lines[i], record))
            return Refuse(i + 1, "a record: a time text, then twelve numbers such as \" 1.23E+004\", all "
                                 "separated by \"; \"");
    }
    // Running out of lines while records still come means the heading is missing; its expected
    // place is one past the last line.
    if (i == count) return Refuse(i + 1, "the messages heading after the records");
    f.MessagesHeading = std::string(lines[i]);
    for (++i; i < count; ++i) {
        if (lines[i].substr(0, MessagePrefix.size()) != MessagePrefix)
            return Refuse(i + 1, "a message line beginning with \"// \"");
        f.Messages.emplace_back(lines[i].substr(MessagePrefix.size()));
    }
    r.Ok = true;
    return r;
}

TResultsParse ReadResultsFile(const std::string& path, const std::vector<std::string>& titlePrefixes) {
    const TReadTextResult file = ReadTextFile(path, ResultsFileBound);
    if (!file.Ok) {
        TResultsParse r;
        r.Error = path + ": " + file.Error;
        return r;
    }
    return ParseResultsText(file.Text, titlePrefixes);
}

// The dot counts only inside the file name part: "d/run.txt" gives "d/run (2).txt", while
// ".profile" has its dot at the start of the name and gives ".profile (2)". The loop tries 2, 3,
// ... until it finds a name that WouldReplaceFile does not report and that is not a folder.
std::string FreeResultsPath(const std::string& path) {
    const std::size_t slash = path.rfind(PathSeparator);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    for (int n = 2;; ++n) {
        std::string candidate = path.substr(0, dot) + " (" + std::to_string(n) + ")" + path.substr(dot);
        if (!WouldReplaceFile(candidate) && !DirectoryExists(candidate)) return candidate;
    }
}
