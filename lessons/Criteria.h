#pragma once
// A lesson's criteria: what a good run of it is, and their evaluation on
// desk time. A criterion line of a lesson file is
//
//   criterion WEIGHT [hidden] [margin N %] RULE | ENGLISH TEXT | HUNGARIAN TEXT
//
// RULE is one of
//   TERMS [from T s] [until T s]       the terms hold all the while (the whole
//                                      run, or from T until T of lesson time)
//   TERMS for N s within M s           reached and held for N s, by M s
//   TERMS within N s after EVENT       reached within N s of the event's first
//                                      coming; EVENT: fault FAULT | trip | scram
//   no scram | no trip                 the event never comes
// TERMS are the conditions' terms (lessons/LessonTerms.h). A scram is the
// operator's (the SCRAM button, F12); a trip is the protection's own.
// A criterion reads the true values, not what a failed meter shows.
// Qt-free; a tick allocates nothing.

#include "lessons/Lesson.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a criterion's evaluation has come to.
enum class TCriterionState : std::uint8_t {
    Open,          // not yet decided
    Met,           //
    Failed,        //
    NotApplicable, // its event never came
};

struct TCriterionProgress {
    TCriterionState State = TCriterionState::Open;
    std::int64_t HeldSinceMs = -1; // Reach, Respond: since when the terms hold; -1: not
    std::int64_t EventMs = -1;     // Respond: the event's first coming; -1: not yet
    std::int64_t DecidedMs = -1;   // when it was met or failed
    bool Near = false;             // open, and its limit or deadline is near
    bool operator==(const TCriterionProgress&) const = default;
};

// Parses what follows the word "criterion" on its line: the weight, the
// rule and the texts. Empty when it reads; else the error, with why its
// reason for a text in the desk's language.
std::string ParseCriterion(std::string_view rest, TCriterion& c, TTextReason& why);

// Evaluates a lesson's criteria. Its progress is part of the run's state: a
// backtrack sets it back with the rest.
class TAssessor {
public:
    explicit TAssessor(std::vector<TCriterion> criteria);

    // Each desk tick, with the true values; no allocation.
    void Tick(const TLessonReadings& readings);
    // Events, at their lesson time; they count from the next tick on.
    void FaultBegan(const TFault& fault, std::int64_t timeMs);
    void Scram(std::int64_t timeMs);
    void Trip(std::int64_t timeMs);
    // The run's end: what is still open is decided.
    void Finish(std::int64_t timeMs);

    const std::vector<TCriterion>& Criteria() const { return FCriteria; }
    const std::vector<TCriterionProgress>& Progress() const { return FProgress; }
    // A progress of other criteria starts them all afresh.
    void SetProgress(const std::vector<TCriterionProgress>& progress);

    // The weights met against the weights decided or open, in per cent; 100
    // with nothing to weigh.
    double Score() const;
    // The time left to an open criterion's deadline, ms; -1: none.
    std::int64_t TimeLeftMs(std::size_t index, std::int64_t nowMs) const;

private:
    void Decide(TCriterionProgress& p, TCriterionState state, std::int64_t timeMs);
    void Event(TCriterionEvent event, const TFault* fault, std::int64_t timeMs);

    std::vector<TCriterion> FCriteria;
    std::vector<TCriterionProgress> FProgress;
};

// The words of an assessment in the run's language.
struct TAssessmentWords {
    std::string Title; // "Assessment", the lesson's name follows
    std::string Score; // "Score", the per cent follows
    std::string Met, Failed, Open, NotApplicable;
    std::string Response;     // "response", the seconds follow
    std::string Backtracks;   // "Backtracks taken", their count and times follow
    std::string StatesOpened; // "States opened", their count follows
};

// What a run took besides the criteria: the backtracks (the lesson times
// they went back from) and the states opened, which a backtrack keeps.
struct TAssessmentRecord {
    std::vector<std::int64_t> BacktrackMs;
    int StatesOpened = 0;
};

// The assessment file's text: a line per criterion (its state, when, its
// weight, its text in the language given: 0 English, 1 Hungarian), the
// score, and the record.
std::string AssessmentText(const std::string& lesson, const TAssessor& assessor,
                           const TAssessmentRecord& record, const TAssessmentWords& words, int language);
