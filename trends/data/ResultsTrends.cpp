/*
 * Turns a results file into trends. ReadResultsFile parses it, each history record becomes a
 * sample timed by its hh:mm:ss text carried past midnight, and each time-stamped message becomes a
 * mark. TResultsLanguages gathers, from every language file, the title prefixes handed to the
 * parser and the message beginnings that make a mark a trip, reset or command. Records are timed
 * before messages, so that the messages can be placed on the same days as the records.
 */
#include "trends/data/ResultsTrends.h"

#include "platform/Files.h"
#include "platform/Profile.h"
#include "texts/LangText.h"

#include <cmath>
#include <limits>

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr std::string_view MessageTimeSeparator = " - ";

// The day of ofDay nearest to previous: a log that runs past midnight goes on
// growing, and a message just before the first record stays before it.
double NearestDay(double previous, double ofDay) {
    // For example, previous 86390 (23:59:50) and ofDay 5 give round(0.9998) = 1, so 86405;
    // previous 36000 and ofDay 35990 give round(0) = 0, so 35990, just before.
    return ofDay + SecondsPerDay * std::round((previous - ofDay) / SecondsPerDay);
}

} // namespace

// Each text number is looked up in every language by AddLanguage, and the text found is paired
// with the kind given here.
const std::vector<std::pair<int, TTrendMarkKind>> TResultsLanguages::MarkTexts = {
    {TextScramByHand, TTrendMarkKind::Trip},       {TextScramPeriod, TTrendMarkKind::Trip},
    {TextScramCoolant, TTrendMarkKind::Trip},      {TextScramOverload, TTrendMarkKind::Trip},
    {TextScramReset, TTrendMarkKind::Reset},       {TextInletSet, TTrendMarkKind::Command},
    {TextSourceMovingIn, TTrendMarkKind::Command}, {TextSourceMovingOut, TTrendMarkKind::Command},
    {TextRangeAutomatic, TTrendMarkKind::Command}, {TextRangeManual, TTrendMarkKind::Command},
    {TextRangeChanged, TTrendMarkKind::Command},   {TextAutoControlOn, TTrendMarkKind::Command},
    {TextAutoControlOff, TTrendMarkKind::Command}, {TextPumpOn, TTrendMarkKind::Command},
    {TextPumpOff, TTrendMarkKind::Command},
};

void TResultsLanguages::AddTitle(const std::string& text) {
    // "None" is the lookup's answer for a missing key, so a language without the text adds
    // nothing; a title already known is not added twice.
    if (text.empty() || text == "None") return;
    for (const auto& t : FTitles) {
        if (t == text) return;
    }
    FTitles.push_back(text);
}

void TResultsLanguages::AddMarkText(const std::string& text, TTrendMarkKind kind) {
    if (text.empty() || text == "None") return;
    // Duplicates are kept; KindOf takes the first of equally long matches, so an extra copy
    // changes nothing.
    FMarkTexts.emplace_back(text, kind);
}

void TResultsLanguages::AddLanguageFile(const std::string& path) {
    TProfile profile(path);
    AddLanguage([&](int n) { return profile.ReadString("General", LangTextKey(n), "None"); });
}

void TResultsLanguages::AddLanguageFolder(const std::string& folder) {
    for (const TLanguageEntry& entry : LanguageEntries(folder))
        AddLanguageFile(LanguageFileOf(folder, entry.FileName));
}

TTrendMarkKind TResultsLanguages::KindOf(std::string_view message) const {
    // The longest text that the message begins with decides.
    std::size_t best = 0;
    TTrendMarkKind kind = TTrendMarkKind::Other;
    for (const auto& [text, k] : FMarkTexts) {
        // The comparison is strict, so among matches of the same length the one added first wins;
        // a message that begins with no known text stays Other.
        if (text.size() > best && message.substr(0, text.size()) == text) {
            best = text.size();
            kind = k;
        }
    }
    return kind;
}

TTrendSample SampleOfRecord(double time, const THistoryRec& r) {
    TTrendSample s;
    s.Time = time;
    s.Power = r.Power;
    s.Period = r.Period;
    s.Rbes = 1.0 - (r.WorthBV1 + r.WorthBV2 + r.WorthMan + r.WorthAuto);
    s.RhoTotal = std::numeric_limits<double>::quiet_NaN();
    s.TFuel = r.TFuel;
    s.TClad = r.TClad;
    s.TCool = r.TCool;
    s.TInlet = r.TInlet;
    return s;
}

bool ReadResultsRun(const std::string& path, const TResultsLanguages& languages, TResultsRun& run,
                    std::string& error, int* line, TResultsTiming timing) {
    TResultsParse parse = ReadResultsFile(path, languages.Titles());
    if (line != nullptr) *line = parse.Line;
    if (!parse.Ok) {
        // A file that could not be read already names itself.
        error = parse.Line == 0 ? parse.Error : path + ": " + parse.Error;
        return false;
    }
    run.File = std::move(parse.File);
    run.Trends.Clear();
    run.RecordTimes.clear();
    run.RecordTimes.reserve(run.File.Records.size());

    // Records: line 3 on.
    double previous = std::numeric_limits<double>::quiet_NaN();
    // Counts file lines for the error text only, starting where the records begin.
    int number = 3;
    double origin = 0.0;
    if (timing == TResultsTiming::FromStart && !run.File.Records.empty()) {
        // A first time that is not valid gives -1, which is clamped to 0; the loop below then
        // reports that record.
        origin = std::max(0.0, TimeOfDaySeconds(run.File.Records.front().TimeText));
    }
    for (const THistoryRec& record : run.File.Records) {
        const double ofDay = TimeOfDaySeconds(record.TimeText);
        if (ofDay < 0.0) {
            if (line != nullptr) *line = number;
            error = path + ": line " + std::to_string(number) + ": expected a time of day hh:mm:ss, got \"" +
                    record.TimeText + "\"";
            return false;
        }
        // The first record takes its time of day as it is; each later one takes the day nearest to
        // the record before it.
        const double time = std::isnan(previous) ? ofDay : NearestDay(previous, ofDay);
        // A clock set back by more than a few seconds would fold the run onto
        // itself; the trends keep time running forward (the store's rule).
        run.RecordTimes.push_back(time);
        // Only the trend samples are shifted by origin; RecordTimes keep times of day, and the
        // table writer subtracts its own first time.
        run.Trends.AddSample(SampleOfRecord(time - origin, record));
        previous = time;
        ++number;
    }

    // Messages: "hh:mm:ss - text"; a line without a time stamp has no place.
    if (!run.RecordTimes.empty()) previous = run.RecordTimes.front();
    for (const std::string& message : run.File.Messages) {
        const double ofDay = TimeOfDaySeconds(std::string_view(message).substr(0, 8));
        if (ofDay < 0.0) continue;
        std::string_view text = std::string_view(message).substr(8);
        // The separator is optional: text after the stamp without it is still taken as the
        // message.
        if (text.substr(0, MessageTimeSeparator.size()) == MessageTimeSeparator) {
            text.remove_prefix(MessageTimeSeparator.size());
        }
        const double time = std::isnan(previous) ? ofDay : NearestDay(previous, ofDay);
        // The messages need not be in time order, because AddMark inserts each one in order.
        run.Trends.AddMark(time - origin, languages.KindOf(text), std::string(text));
        previous = time;
    }
    return true;
}
