#pragma once
// An earlier run from its results file, as trends: one sample per history
// record and one mark per message line. Qt-free.

#include "results/ResultsFile.h"
#include "results/ResultsTexts.h"
#include "trends/data/TrendStore.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a results file's texts mean in the languages that may have written
// it: the title prefixes (TextResultsTitle) and the kind of each operator
// message. A message is a trip when it begins with a SCRAM reason, a reset
// with TextScramReset, an operator's command with the texts of the inlet temperature, source,
// power range, automatic control and pump commands; anything else (rod and
// source status, lines that the operator typed) is Other.
class TResultsLanguages {
public:
    // The texts of one language; lookUp(n) gives text n, or "None".
    template <class LookUp> void AddLanguage(LookUp lookUp) {
        AddTitle(lookUp(TextResultsTitle));
        for (const auto& [number, kind] : MarkTexts) AddMarkText(lookUp(number), kind);
    }
    void AddLanguageFile(const std::string& path);
    // Every language file ("*.ini") of a folder.
    void AddLanguageFolder(const std::string& folder);

    const std::vector<std::string>& Titles() const { return FTitles; }
    TTrendMarkKind KindOf(std::string_view message) const;

private:
    static const std::vector<std::pair<int, TTrendMarkKind>> MarkTexts;
    void AddTitle(const std::string& text);
    void AddMarkText(const std::string& text, TTrendMarkKind kind);
    std::vector<std::string> FTitles;
    std::vector<std::pair<std::string, TTrendMarkKind>> FMarkTexts;
};

struct TResultsRun {
    TResultsFile File;
    // Records come once a second: nothing is thinned.
    TTrendStore Trends{std::numeric_limits<double>::infinity()};
    // Seconds of each record by the time of day (past midnight on growing).
    std::vector<double> RecordTimes;
};

// The values of one history record as a trend sample at time: rbes is one
// dollar less the four rods' worths; the file holds no total reactivity,
// which is NaN.
TTrendSample SampleOfRecord(double time, const THistoryRec& record);

// How a run's trends are timed: by the time of day of its first day (past
// midnight on growing), or from its first record on, so that runs made at
// different times lie over each other.
enum class TResultsTiming { TimeOfDay, FromStart };

// Reads a results file into trends. On failure error names the file, the
// line and what was expected there (line is 0 when the file could not be
// read at all).
bool ReadResultsRun(const std::string& path, const TResultsLanguages& languages, TResultsRun& run,
                    std::string& error, int* line = nullptr,
                    TResultsTiming timing = TResultsTiming::TimeOfDay);
