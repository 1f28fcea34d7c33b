/*
 * Writes results runs as comma-separated text: a fixed header row, then one row per history
 * record, with each text field escaped by CsvField and each number formatted by FormatReal.
 * AppendNumber writes the comma before its number, so a value that is not finite leaves an empty
 * field between two commas.
 */
#include "trends/data/ResultsCsv.h"

#include "platform/NumberFormat.h"

#include <cmath>

namespace {

constexpr const char* LineEnd = "\r\n";

void AppendNumber(std::string& out, double value) {
    out += ',';
    if (std::isfinite(value)) out += FormatReal(value);
}

} // namespace

std::string ResultsCsvHeader() {
    return std::string("Run,Time,Elapsed [s],Source position [%],SR1 worth [$],SR2 worth [$],MAN worth [$],"
                       "AUTO worth [$],Pump (1 = on),Power [W],Period [s],rbes [$],Fuel [\u00B0C],"
                       "Cladding [\u00B0C],Coolant [\u00B0C],Inlet [\u00B0C]") +
           LineEnd;
}

std::string CsvField(const std::string& text) {
    std::string field = text;
    // A leading = + - @ (or a tab or CR) would make a spreadsheet run the text
    // as a formula.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
        field.insert(field.begin(), '\'');
    }
    // A field with no comma, quote, CR or LF goes out as it is; otherwise it is wrapped in quotes
    // with each quote doubled, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void AppendResultsCsv(std::string& out, const TResultsRun& run) {
    const std::string name = CsvField(run.File.Identifier);
    // RecordTimes must hold one time per record, as ReadResultsRun fills it, since it is indexed
    // alongside Records; the first record's time is the origin of Elapsed.
    const double first = run.RecordTimes.empty() ? 0.0 : run.RecordTimes.front();
    std::size_t i = 0;
    for (const THistoryRec& r : run.File.Records) {
        out += name;
        out += ',';
        out += CsvField(r.TimeText);
        AppendNumber(out, run.RecordTimes[i++] - first);
        for (double v : {r.SourcePos, r.WorthBV1, r.WorthBV2, r.WorthMan, r.WorthAuto, r.Pump, r.Power}) {
            AppendNumber(out, v);
        }
        // A period at NoPeriod or beyond becomes NaN, which AppendNumber leaves empty.
        AppendNumber(out, r.Period >= NoPeriod ? NAN : r.Period);
        // For example, worths of 0.3, 0.3, 0.2 and 0.1 give rbes 0.1.
        AppendNumber(out, 1.0 - (r.WorthBV1 + r.WorthBV2 + r.WorthMan + r.WorthAuto));
        for (double v : {r.TFuel, r.TClad, r.TCool, r.TInlet}) AppendNumber(out, v);
        out += LineEnd;
    }
}
