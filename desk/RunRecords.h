#pragma once
// The record of a run, Qt-free: the operator's message lines, the
// instructor's lines, the history records, the trends' samples and marks,
// and the lab's rho series and readings. Every kind is cut back to the same
// moment by one call (a backtrack) and emptied by one call (a new run), so
// no file of a run holds what was taken back or what came before it.
//
// The history list is the model's (its recorder appends to it) and the lab's
// series are the lab bench's; the records hold them by reference and cut and
// clear them with the rest.

#include "lab/LabBench.h"
#include "model/Outputfv.h"
#include "trends/data/TrendStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where every record kind stood at a moment of the run.
struct TRecordMark {
    std::size_t MessageLines = 0; // lines of the message list, the empty first one included
    std::size_t InstructorLines = 0;
    std::size_t HistoryRecords = 0;
    std::size_t TrendMarks = 0;
    bool TrendsEmpty = true;
    double TrendTime = 0.0; // the latest trend sample's time
    TTrendTimeline TrendTimeline;
    // The lab's series and readings, with its meter's memory and marked fit.
    TLabMoment Lab;
    bool operator==(const TRecordMark&) const = default;
};

class TRunRecords {
public:
    // history and lab must outlive the records.
    TRunRecords(THistoryList& history, TLabBench& lab);

    // ---- Message lines: "hh:mm:ss - text", after an empty first line ----
    void AddMessage(std::string line);
    const std::vector<std::string>& Messages() const { return FMessages; }

    // ---- The instructor's lines, never in the message list ----
    void AddInstructorLine(std::string line);
    std::vector<std::string> InstructorLines() const;
    // The message lines with the instructor's merged in where they came:
    // what the results file holds.
    std::vector<std::string> ResultsLines() const;

    // ---- History, trends, the lab ----
    THistoryList& History() { return FHistory; }
    const THistoryList& History() const { return FHistory; }
    TTrendStore& Trends() { return FTrends; }
    const TTrendStore& Trends() const { return FTrends; }
    // The time of each tick's trend sample.
    TTrendTimeline& TrendTime() { return FTrendTime; }
    // A mark on the trends' time axis: at the last tick's time (a message
    // line's own time of day has whole seconds only), or at the time of day
    // given before the first tick.
    void AddMark(const std::string& timeOfDay, TTrendMarkKind kind, std::string text);
    TLabBench& Lab() { return FLab; }
    const TLabBench& Lab() const { return FLab; }

    // Where every kind stands now.
    TRecordMark Mark() const;
    // Every kind back to where it stood at mark, taken earlier in this run:
    // what came after it is dropped (a cut never adds records).
    void CutAt(const TRecordMark& mark);
    // A new run: every kind empty (the message list's empty first line only).
    void Clear();
    // Grows at every cut and clear, so a view can tell to rebuild.
    std::uint64_t Cuts() const { return FCuts; }

private:
    struct TInstructorLine {
        std::string Line;       // "hh:mm:ss - Instructor: ..."
        std::size_t BeforeLine; // the message line it comes before
        bool operator==(const TInstructorLine&) const = default;
    };
    std::vector<std::string> FMessages{std::string()};
    std::vector<TInstructorLine> FInstructor;
    THistoryList& FHistory;
    TTrendStore FTrends;
    TTrendTimeline FTrendTime;
    TLabBench& FLab;
    std::uint64_t FCuts = 0;
};
