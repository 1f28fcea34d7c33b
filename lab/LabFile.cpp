/*
 * Writes and reads the lab file as lines of comma-separated fields. LabFileText writes a
 * TLabFile's parts in a fixed order: the version line, the delayed neutrons line, four rod lines,
 * the rho lines, the readings, and then each drop line followed by its own tick lines.
 * WriteLabFile passes that text to WriteTextFile. ParseLabText reads it back one line at a time:
 * SplitFields splits each line, each field is checked, and the first bad line stops the parse with
 * its number and a reason. ReadLabFile checks what the path names and how large it is before it
 * reads and parses.
 */
#include "lab/LabFile.h"

#include "platform/Files.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

// Every written line ends in CR LF; the parser takes this or LF alone.
constexpr std::string_view Crlf = "\r\n";

// std::to_chars without a precision gives the shortest text that reads back to the same double,
// for example 0.1 as "0.1"; that text fits within the 32-character buffer.
void AppendReal(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Line breaks become blanks first, so a note stays on its record's line and the line-by-line
// parser still sees one record per line.
void AppendNote(std::string& out, std::string_view note) {
    std::string text(note);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    // A note is quoted when it holds a comma or a quote, or when it begins or ends with a blank;
    // for example say "hi" is written as "say ""hi""" with its inner quotes doubled.
    const bool quote = text.find_first_of(",\"") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// At most 80 characters of the file's text, quoted, for a message: a long
// token is cut (at a character's start) and marked.
std::string Quoted(std::string_view text) {
    // Text of 80 bytes or fewer is quoted whole; longer text keeps its first 80 bytes at most,
    // followed by "...".
    constexpr std::size_t Most = 80;
    std::string out = "\"";
    if (text.size() <= Most) {
        out += text;
    } else {
        std::size_t cut = Most;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        out += text.substr(0, cut);
        out += "...";
    }
    return out + '"';
}

// Only exactly eight characters with two digits in each part pass, checked against 24, 60 and 60:
// "7:05:00" and "24:00:00" are both refused.
bool IsTime(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (int k : {0, 1, 3, 4, 6, 7})
        if (text[k] < '0' || text[k] > '9') return false;
    const int h = (text[0] - '0') * 10 + text[1] - '0', m = (text[3] - '0') * 10 + text[4] - '0',
              s = (text[6] - '0') * 10 + text[7] - '0';
    return h < 24 && m < 60 && s < 60;
}

// Splits a line at its commas; a field may be quoted (quotes doubled inside).
bool SplitFields(std::string_view line, std::vector<std::string>& fields, std::string& why) {
    fields.clear();
    std::size_t at = 0;
    while (true) {
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                if (at >= line.size()) {
                    why = "a quoted field is not closed";
                    return false;
                }
                if (line[at] == '"') {
                    // Two quotes in a row inside a quoted field stand for one quote and do not
                    // close it.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
            // After its closing quote a field must end at a comma or at the line's end, so "x"y is
            // refused.
            if (at < line.size() && line[at] != ',') {
                why = "text after a quoted field";
                return false;
            }
        } else {
            const std::size_t comma = line.find(',', at);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field = std::string(line.substr(at, end - at));
            // A quote in a plain field is refused, so no quote can reach a field unless it was
            // quoted.
            if (field.find('"') != std::string::npos) {
                why = "a quote inside an unquoted field";
                return false;
            }
            at = end;
        }
        fields.push_back(std::move(field));
        // After a comma the loop runs once more, so a line ending in a comma gets an empty last
        // field: "rho,00:00:01,0.5," gives four fields, the last one empty, which is how a rho
        // line without its power reads.
        if (at >= line.size()) return true;
        ++at; // the comma
    }
}

} // namespace

std::string LabFilePath(const std::string& resultsPath) {
    // A results name ending in ".txt" gets "_lab.csv" in place of it; any other name gets
    // "_lab.csv" added.
    return BesideResultsFile(resultsPath, "_lab.csv");
}

// Writes LabFileVersion whatever file.Version holds. Absent optional values are written as empty
// fields, which the parser reads back as absent.
std::string LabFileText(const TLabFile& file) {
    std::string out;
    // The reserve is a rough guess of the bytes per line, made to avoid repeated growth; the text
    // may still grow past it.
    out.reserve(64 + file.Rho.size() * 32 + file.Readings.size() * 96);
    out += "lab file,";
    out += std::to_string(LabFileVersion);
    out += Crlf;
    out += "delayed neutrons,";
    out += std::to_string(file.DataSet);
    out += ',';
    AppendReal(out, file.Generation);
    out += Crlf;
    // All four rod lines are written every time, so a file read back has each rod exactly once, in
    // LabRodNames order.
    for (int k = 0; k < 4; ++k) {
        const TLabRodCurve& rod = file.Rods[static_cast<std::size_t>(k)];
        out += "rod,";
        out += LabRodNames[k];
        out += ',';
        AppendReal(out, rod.Full);
        out += ',';
        out += std::to_string(rod.From);
        out += ',';
        out += std::to_string(rod.To);
        out += Crlf;
    }
    for (const TLabRho& rho : file.Rho) {
        out += "rho,";
        out += rho.Time;
        out += ',';
        AppendReal(out, rho.Rho);
        out += ',';
        // A rho without a power leaves the field empty, and the line ends in a comma.
        if (rho.Power) AppendReal(out, *rho.Power);
        out += Crlf;
    }
    for (const TLabReading& r : file.Readings) {
        out += "reading,";
        out += r.Time;
        for (int p : r.Positions) {
            out += ',';
            out += std::to_string(p);
        }
        out += ',';
        AppendReal(out, r.Power);
        out += ',';
        out += std::to_string(r.AverageSeconds);
        out += ',';
        if (r.Period) AppendReal(out, *r.Period);
        out += ',';
        if (r.Rho) AppendReal(out, *r.Rho);
        out += ',';
        // The note is the last field, and AppendNote quotes it when it needs quotes.
        AppendNote(out, r.Note);
        out += Crlf;
    }
    for (const TLabDrop& d : file.Drops) {
        out += "drop,";
        out += d.Time;
        out += ',';
        // A rod index outside 0..3 is written under the first name, so the line still reads back.
        out += LabRodNames[d.Rod >= 0 && d.Rod < 4 ? d.Rod : 0];
        out += ',';
        out += std::to_string(d.From);
        out += Crlf;
        // Tick lines follow their drop line directly, because the parser attaches each tick to the
        // latest drop before it.
        for (const TLabDropTick& t : d.Ticks) {
            out += "tick,";
            AppendReal(out, t.Time);
            out += ',';
            AppendReal(out, t.Power);
            out += ',';
            AppendReal(out, t.Rho);
            out += Crlf;
        }
    }
    return out;
}

TWriteTextResult WriteLabFile(const std::string& path, const TLabFile& file) {
    return WriteTextFile(path, LabFileText(file));
}

TLabParse ParseLabText(std::string_view text) {
    TLabParse parse;
    // A UTF-8 byte order mark at the start is dropped before any check, so the first line is still
    // compared exactly.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Sets Ok false, the line and "line N: why", and returns a copy; File may already hold the
    // records read before that line.
    auto refuse = [&parse](int line, const std::string& why) {
        parse.Ok = false;
        parse.Line = line;
        parse.Error = "line " + std::to_string(line) + ": " + why;
        return parse;
    };
    if (text.empty()) return refuse(1, "the file is empty");
    // UTF-16 text is recognised by either byte order mark or by a zero byte within the first 64
    // bytes, which ASCII text written in UTF-16 has.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        text.substr(0, 64).find('\0') != std::string_view::npos)
        return refuse(1, "the file is in UTF-16 (a lab file is UTF-8 text)");
    // Some CR but no LF anywhere means the lines end in CR alone.
    if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos)
        return refuse(1, "the lines end in CR alone (a lab file's lines end in CR LF or LF)");
    if (text.back() != '\n') {
        int lines = 1;
        for (char c : text) lines += c == '\n';
        return refuse(lines, "the last line has no line end (the file is cut short)");
    }
    std::vector<std::string> fields;
    bool haveData = false;
    std::array<bool, 4> haveRod{};
    int number = 0;
    std::size_t at = 0;
    // The text is known to end in '\n', so find never returns npos here, and end - at is always a
    // real length.
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // The CR of a CR LF ending is removed before the line is split; any CR left in the line is
        // refused next.
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::string why;
        if (line.find('\r') != std::string_view::npos)
            return refuse(number, "a CR inside the line (a lab file's lines end in CR LF or LF)");
        if (!SplitFields(line, fields, why)) return refuse(number, why);
        // SplitFields always returns at least one field, so front() is valid.
        const std::string& kind = fields.front();
        // Each helper below writes its reason into why and returns false, so the caller can pass
        // why straight to refuse.
        auto real = [&](std::size_t k, const char* what, double& value) {
            const std::optional<double> v = TextToReal(fields[k]);
            if (!v) {
                why = std::string(what) + " " + Quoted(fields[k]) + " is not a number";
                return false;
            }
            value = *v;
            return true;
        };
        auto integer = [&](std::size_t k, const char* what, int& value) {
            const std::optional<std::int32_t> v = TextToInt(fields[k]);
            if (!v) {
                why = std::string(what) + " " + Quoted(fields[k]) + " is not a whole number";
                return false;
            }
            value = *v;
            return true;
        };
        auto count = [&](std::size_t n) {
            if (fields.size() == n) return true;
            why = "a " + kind + " line has " + std::to_string(n) + " fields, this one " +
                  std::to_string(fields.size());
            return false;
        };
        auto time = [&](std::size_t k) {
            if (IsTime(fields[k])) return true;
            why = "the time " + Quoted(fields[k]) + " is not hh:mm:ss";
            return false;
        };
        // The first line is compared whole, with no splitting. Its version decides whether rod,
        // drop and tick lines are accepted later.
        if (number == 1) {
            if (line == "lab file,1") {
                parse.File.Version = 1;
            } else if (line == "lab file,2") {
                parse.File.Version = 2;
            } else {
                return refuse(1, "expected \"lab file,1\" or \"lab file,2\", not " + Quoted(line) +
                                     " (not a lab file of these versions)");
            }
            continue;
        }
        // A file without any delayed neutrons line is still accepted and keeps TLabFile's default
        // data set and generation time.
        if (kind == "delayed neutrons") {
            if (haveData) return refuse(number, "a second delayed neutrons line");
            int set = 0;
            double generation = 0;
            if (!count(3) || !integer(1, "the data set", set) || !real(2, "the generation time", generation))
                return refuse(number, why);
            if (set < 1 || set > 3)
                return refuse(number, "the data set " + Quoted(fields[1]) + " is not 1, 2 or 3");
            // Written as !(x > 0), the test also refuses NaN, because every comparison with NaN is
            // false.
            if (!(generation > 0)) return refuse(number, "the generation time must be positive");
            parse.File.DataSet = set;
            parse.File.Generation = generation;
            haveData = true;
        } else if (kind == "rod" && parse.File.Version >= 2) {
            int rod = 0;
            while (rod < 4 && fields.size() > 1 && fields[1] != LabRodNames[rod]) ++rod;
            if (!count(5)) return refuse(number, why);
            if (rod == 4)
                return refuse(number, "the rod " + Quoted(fields[1]) + " is not SR1, SR2, MAN or AUTO");
            if (haveRod[static_cast<std::size_t>(rod)])
                return refuse(number, "a second rod line of " + fields[1]);
            TLabRodCurve curve;
            if (!real(2, "the full worth", curve.Full) || !integer(3, "the curve's start", curve.From) ||
                !integer(4, "the curve's end", curve.To))
                return refuse(number, why);
            // The !(x >= 0) form refuses NaN as well as negative values.
            if (!(curve.Full >= 0)) return refuse(number, "the full worth must not be negative");
            if (curve.From >= curve.To) return refuse(number, "the curve must start below its end");
            parse.File.Rods[static_cast<std::size_t>(rod)] = curve;
            haveRod[static_cast<std::size_t>(rod)] = true;
        } else if (kind == "rho") {
            // A rho line has 3 fields in version 1 and 4 in version 2; an empty power field leaves
            // Power absent.
            TLabRho rho;
            if (!count(parse.File.Version >= 2 ? 4 : 3) || !time(1) || !real(2, "the reactivity", rho.Rho))
                return refuse(number, why);
            if (parse.File.Version >= 2 && !fields[3].empty()) {
                double power = 0;
                if (!real(3, "the power", power)) return refuse(number, why);
                if (power < 0) return refuse(number, "the power must not be negative");
                rho.Power = power;
            }
            rho.Time = fields[1];
            parse.File.Rho.push_back(std::move(rho));
        } else if (kind == "reading") {
            TLabReading r;
            // A reading has 11 fields: the kind, the time, four positions, the power, the
            // averaging seconds, the period, rho and the note.
            if (!count(11) || !time(1)) return refuse(number, why);
            r.Time = fields[1];
            static const char* const rods[4] = {"the SR1 position", "the SR2 position", "the MAN position",
                                                "the AUTO position"};
            for (int k = 0; k < 4; ++k)
                if (!integer(2 + k, rods[k], r.Positions[k])) return refuse(number, why);
            if (!real(6, "the power", r.Power) || !integer(7, "the averaging time", r.AverageSeconds))
                return refuse(number, why);
            // An empty period or rho field means the reading had no marked fit, and it stays
            // absent.
            if (!fields[8].empty()) {
                double v = 0;
                if (!real(8, "the period", v)) return refuse(number, why);
                r.Period = v;
            }
            if (!fields[9].empty()) {
                double v = 0;
                if (!real(9, "the reactivity", v)) return refuse(number, why);
                r.Rho = v;
            }
            r.Note = fields[10];
            parse.File.Readings.push_back(std::move(r));
        } else if (kind == "drop" && parse.File.Version >= 2) {
            TLabDrop d;
            if (!count(4) || !time(1)) return refuse(number, why);
            while (d.Rod < 4 && fields[2] != LabRodNames[d.Rod]) ++d.Rod;
            if (d.Rod == 4)
                return refuse(number, "the rod " + Quoted(fields[2]) + " is not SR1, SR2, MAN or AUTO");
            if (!integer(3, "the position", d.From)) return refuse(number, why);
            if (d.From < 0 || d.From > 600)
                return refuse(number, "the position " + Quoted(fields[3]) + " is not within 0..600");
            d.Time = fields[1];
            parse.File.Drops.push_back(std::move(d));
        } else if (kind == "tick" && parse.File.Version >= 2) {
            // The numbers are read before the check that a drop exists, so a bad number is
            // reported before a tick line that comes too early.
            TLabDropTick t;
            if (!count(4) || !real(1, "the time", t.Time) || !real(2, "the power", t.Power) ||
                !real(3, "the reactivity", t.Rho))
                return refuse(number, why);
            if (parse.File.Drops.empty()) return refuse(number, "a tick line before any drop line");
            std::vector<TLabDropTick>& ticks = parse.File.Drops.back().Ticks;
            // Times must start at 0 or later and rise strictly within a drop: 0, 0.5 and 0.5
            // refuses the third tick.
            if (t.Time < 0 || (!ticks.empty() && !(t.Time > ticks.back().Time)))
                return refuse(number,
                              "the time " + Quoted(fields[1]) + " is not after the drop's tick before it");
            if (t.Power < 0) return refuse(number, "the power must not be negative");
            ticks.push_back(t);
        } else {
            return refuse(number, "unknown kind of line " + Quoted(kind));
        }
    }
    // Ok is set only after every line has passed. A version 1 file keeps DeskRodCurves, the rod
    // curves TLabFile starts with.
    parse.Ok = true;
    return parse;
}

// Errors found here leave Line at 0 and say the path and the reason without "line N".
TLabParse ReadLabFile(const std::string& path) {
    TLabParse parse;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        parse.Error = path + ": no such file";
        return parse;
    }
    if (!std::filesystem::is_regular_file(status)) {
        parse.Error = path + ": not a regular file";
        return parse;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before anything is read, so a file that is too large is refused unread;
    // the limit is written in MiB (64 << 20 >> 20 = 64).
    if (ec || size > MaxLabFileBytes) {
        parse.Error = path + ": larger than " + std::to_string(MaxLabFileBytes >> 20) + " MiB";
        return parse;
    }
    // ReadTextFile is given the same limit.
    const TReadTextResult read = ReadTextFile(path, MaxLabFileBytes);
    if (!read.Ok) {
        parse.Error = path + ": " + read.Error;
        return parse;
    }
    parse = ParseLabText(read.Text);
    if (!parse.Ok) parse.Error = path + ": " + parse.Error;
    return parse;
}
