/*
 * Keeps a run's message lines and instructor lines in its own vectors, and reaches the history
 * list and lab bench by reference. Each instructor line stores the message count when it was
 * added, which lets ResultsLines merge the two lists in order. Mark snapshots every kind's extent.
 * CutAt shrinks each kind back to such a snapshot, and Clear empties all of them. Both bump FCuts
 * so that views rebuild.
 */
#include "desk/RunRecords.h"

#include <algorithm>

TRunRecords::TRunRecords(THistoryList& history, TLabBench& lab)
    : FHistory(history)
    , FLab(lab) {}

void TRunRecords::AddMessage(std::string line) {
    FMessages.push_back(std::move(line));
}

void TRunRecords::AddInstructorLine(std::string line) {
    // The current message count becomes BeforeLine: with messages "", a, b it is 3, so the line
    // goes before the next message.
    FInstructor.push_back({std::move(line), FMessages.size()});
}

std::vector<std::string> TRunRecords::InstructorLines() const {
    std::vector<std::string> lines;
    lines.reserve(FInstructor.size());
    for (const TInstructorLine& l : FInstructor) lines.push_back(l.Line);
    return lines;
}

std::vector<std::string> TRunRecords::ResultsLines() const {
    if (FInstructor.empty()) return FMessages;
    std::vector<std::string> merged;
    merged.reserve(FMessages.size() + FInstructor.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < FMessages.size(); ++i) {
        // Instructor lines are added in order and only cut back as prefixes, so BeforeLine never
        // decreases. For messages "", a, b and X with BeforeLine 2, this gives "", a, X, b.
        while (next < FInstructor.size() && FInstructor[next].BeforeLine <= i)
            merged.push_back(FInstructor[next++].Line);
        merged.push_back(FMessages[i]);
    }
    while (next < FInstructor.size()) merged.push_back(FInstructor[next++].Line);
    return merged;
}

void TRunRecords::AddMark(const std::string& timeOfDay, TTrendMarkKind kind, std::string text) {
    // timeOfDay counts only while the trends are still empty.
    FTrends.AddMark(FTrends.Empty() ? TimeOfDaySeconds(timeOfDay) : FTrends.LastTime(), kind,
                    std::move(text));
}

TRecordMark TRunRecords::Mark() const {
    TRecordMark m;
    m.MessageLines = FMessages.size();
    m.InstructorLines = FInstructor.size();
    m.HistoryRecords = FHistory.size();
    m.TrendMarks = FTrends.Marks().size();
    m.TrendsEmpty = FTrends.Empty();
    m.TrendTime = FTrends.LastTime();
    m.TrendTimeline = FTrendTime;
    m.Lab = FLab.Moment();
    return m;
}

void TRunRecords::CutAt(const TRecordMark& m) {
    // The empty first line of the message list always stays.
    FMessages.resize(std::clamp<std::size_t>(m.MessageLines, 1, FMessages.size()));
    FInstructor.resize(std::min(m.InstructorLines, FInstructor.size()));
    // A larger resize would append records, so history is only shrunk.
    if (m.HistoryRecords < FHistory.size()) FHistory.resize(m.HistoryRecords);
    if (m.TrendsEmpty)
        FTrends.Clear();
    else
        FTrends.DropAfter(m.TrendTime, m.TrendMarks);
    FTrendTime = m.TrendTimeline;
    FLab.BackTo(m.Lab);
    ++FCuts;
}

void TRunRecords::Clear() {
    FMessages.assign(1, std::string());
    FInstructor.clear();
    FHistory.clear();
    FTrends.Clear();
    FTrendTime = TTrendTimeline();
    FLab.ClearRun();
    ++FCuts;
}
