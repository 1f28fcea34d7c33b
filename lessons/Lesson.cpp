/*
 * Reads a lesson file and plays its faults. TLessonParser takes each line that is the lesson's own
 * (state, fault, clear, when, criterion, forbid) into a TLesson and blanks it. The remaining text
 * goes to ParseDeskScript, so the script's line numbers stay those of the file. While parsing, the
 * parser tracks the sums that reactivity steps can reach and refuses any lesson that could exceed
 * MaxSampleReactivity. TLessonRunner then hands out, on each Tick with the desk's readings, the
 * timed and conditional actions that fall due, and Progress/SetProgress save and restore how far
 * it has got.
 */
#include "lessons/Lesson.h"

#include "lessons/LessonTexts.h"
#include "lessons/StateTexts.h"

#include "lessons/Criteria.h"
#include "lessons/LessonTerms.h"
#include "lessons/LessonWords.h"
#include "platform/AsciiText.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"

#include <algorithm>
#include <cmath>

using namespace lesson_words;

namespace {

class TLessonParser {
public:
    // A line ends at \r, \n or \r\n, and a lone \r counts as a line end too. A final newline adds
    // no empty line: for "a\n", at becomes 2 and the loop stops. The first lesson line that fails
    // ends the parse.
    TLessonParse Run(std::string_view text) {
        std::string script;
        script.reserve(text.size());
        int lineNo = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find_first_of("\r\n", at);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(at, end - at);
            at = end + 1;
            if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++at;
            ++lineNo;
            bool own = false;
            if (!Line(lineNo, line, own)) return FResult;
            // The script keeps its line numbers: a lesson's own line is blank there.
            if (!own) script.append(line);
            script.push_back('\n');
        }
        // The script parser's error has no text reason, so Why is emptied and only Error carries
        // the message.
        TScriptParse parse = ParseDeskScript(script);
        if (!parse.Ok) {
            FResult.Line = parse.Line;
            FResult.Error = parse.Error;
            FResult.Why = TTextReason();
            return FResult;
        }
        FResult.Lesson.Script = std::move(parse.Script);
        FResult.Ok = true;
        return FResult;
    }

private:
    // Always returns false, so callers can return Fail(...) directly. Error carries the "line N: "
    // prefix and Why does not.
    bool Fail(int line, const std::string& what, int text, std::vector<std::string> args = {}) {
        FResult.Ok = false;
        FResult.Line = line;
        FResult.Error = "line " + std::to_string(line) + ": " + what;
        FResult.Why = {text, std::move(args)};
        return false;
    }

    bool Line(int lineNo, std::string_view line, bool& own) {
        std::vector<std::string_view> w = Words(line);
        if (w.empty() || w[0].front() == '#') return true;
        std::int64_t time = -1;
        std::size_t first = 0;
        // A leading digit marks a time. A time with nothing after it, like any line that does not
        // start with a lesson word, is left to the script.
        if (IsDigit(w[0].front())) {
            if (w.size() < 2) return true; // the script's parser names the fault
            first = 1;
        }
        const std::string_view word = w[first];
        // Only untimed criterion and forbid lines are the lesson's. A timed "5 criterion" passes
        // through to the script parser.
        if (first == 0 && (Is(word, "criterion") || Is(word, "forbid"))) {
            own = true;
            return Is(word, "criterion") ? Criterion(lineNo, line) : Forbid(lineNo, w);
        }
        const bool when = Is(word, "when");
        if (!when && !Is(word, "state") && !Is(word, "fault") && !Is(word, "clear")) return true;
        own = true;
        if (first == 1) {
            time = ParseSeconds(w[0]);
            if (time < 0)
                return Fail(lineNo,
                            "\"" + std::string(w[0]) +
                                "\" is not a time in seconds (digits, at most three decimals)",
                            TextReasonNotTime, {std::string(w[0])});
        } else if (!when) {
            return Fail(lineNo, "expected \"TIME " + std::string(word) + " ...\"", TextReasonExpected,
                        {"TIME " + std::string(word) + " ..."});
        }
        if (time > MaxRunMs)
            return Fail(lineNo, "time is past the 7 days that a run may last", TextReasonRunTooLong,
                        {std::to_string(MaxRunMs / (24 * 3600 * 1000))});
        const std::vector<std::string_view> rest(w.begin() + static_cast<std::ptrdiff_t>(first) + 1, w.end());

        if (Is(word, "state")) {
            // An untimed state has already failed above, so here the time is a parsed value.
            if (time != 0)
                return Fail(lineNo, "state is the start of the lesson: time 0 only", TextReasonExpected,
                            {"0 state FILE"});
            if (FResult.Lesson.StateLine != 0)
                return Fail(lineNo,
                            "state is given twice (line " + std::to_string(FResult.Lesson.StateLine) + ")",
                            TextReasonGivenTwice, {"state", std::to_string(FResult.Lesson.StateLine)});
            if (rest.size() != 1)
                return Fail(lineNo, "expected \"0 state FILE\" (a file name without blanks)",
                            TextReasonExpected, {"0 state FILE"});
            FResult.Lesson.StateFile = std::string(rest[0]);
            FResult.Lesson.StateLine = lineNo;
            return true;
        }
        // When lines do not take part in the time-order check below.
        if (when) return When(lineNo, time < 0 ? 0 : time, rest);

        // Equal times are allowed. This keeps Timed in non-decreasing order, which lets Tick stop
        // at the first fault still in the future. FLastTime starts at 0.
        if (time < FLastTime)
            return Fail(lineNo,
                        "time " + std::string(w[0]) + " goes back before the time of line " +
                            std::to_string(FLastTimeLine),
                        TextReasonGoesBack, {std::string(w[0]), std::to_string(FLastTimeLine)});
        FLastTime = time;
        FLastTimeLine = lineNo;
        TTimedFault timed;
        timed.TimeMs = time;
        if (!Action(lineNo, word, rest, timed.Action)) return false;
        FResult.Lesson.Timed.push_back(timed);
        // ParseFault refuses a step's clear, so each step simply adds to the running sum. The most
        // and the least the sum reaches in file order are recorded.
        if (IsStep(timed.Action)) {
            FTimedSum += timed.Action.Fault.Value;
            FTimedMost = std::max(FTimedMost, FTimedSum);
            FTimedLeast = std::min(FTimedLeast, FTimedSum);
            return StepsHold(lineNo);
        }
        return true;
    }

    bool Criterion(int lineNo, std::string_view line) {
        // The rest of the line after the word, texts and all.
        const std::size_t at = line.find_first_not_of(" \t");
        // The line is sliced after the keyword rather than rebuilt from words, so the criterion's
        // quoted texts keep their blanks. at is the first non-blank, where "criterion" was found.
        std::string_view rest = line.substr(at + std::string_view("criterion").size());
        TCriterion c;
        c.Line = lineNo;
        TTextReason why;
        const std::string error = ParseCriterion(rest, c, why);
        if (!error.empty()) return Fail(lineNo, error, why.Text, std::move(why.Args));
        FResult.Lesson.Criteria.push_back(std::move(c));
        return true;
    }

    bool Forbid(int lineNo, const std::vector<std::string_view>& w) {
        TLessonForbids& f = FResult.Lesson.Forbids;
        bool* what = nullptr;
        // Exactly two words are required. Repeating a forbid line sets the same flag again.
        if (w.size() == 2 && Is(w[1], "backtrack")) what = &f.Backtrack;
        if (w.size() == 2 && Is(w[1], "state")) what = &f.OpenState;
        if (w.size() == 2 && Is(w[1], "replay")) what = &f.Replay;
        if (what == nullptr)
            return Fail(lineNo, "expected \"forbid backtrack\", \"forbid state\" or \"forbid replay\"",
                        TextReasonExpected, {"forbid backtrack|state|replay"});
        *what = true;
        return true;
    }

    static bool IsStep(const TFaultAction& a) {
        return !a.Clear && a.Fault.Kind == TFaultKind::ReactivityStep;
    }

    // The samples' reactivity at its most and least: the timed steps' sums in
    // their order, and every conditional step on top, as any may fire at any time.
    bool StepsHold(int lineNo) {
        // Example: timed +1.5 then -0.5 (most 1.5) with a conditional +0.8 gives most = 2.3, which
        // fails. The message reports the side that fails, the most when both do.
        const double most = FTimedMost + FWhenUp, least = FTimedLeast + FWhenDown;
        if (SampleReactivityHolds(most) && SampleReactivityHolds(least)) return true;
        const double sum = SampleReactivityHolds(most) ? least : most;
        return Fail(lineNo,
                    "the reactivity steps may add up to " + FormatReal(sum) +
                        " $: together they must stay within " + FormatReal(MaxSampleReactivity) +
                        " $ either way",
                    TextReasonStepsSum, {FormatReal(sum), FormatReal(MaxSampleReactivity)});
    }

    bool Action(int lineNo, std::string_view word, std::vector<std::string_view> words,
                TFaultAction& action) {
        action.Clear = Is(word, "clear");
        action.Line = lineNo;
        // Only a fault line takes a trailing tell. On a clear the word stays in the words given to
        // ParseFault.
        if (!action.Clear && !words.empty() && Is(words.back(), "tell")) {
            action.Tell = true;
            words.pop_back();
        }
        TTextReason why;
        const std::string error = ParseFault(words, action.Clear, action.Fault, &why);
        if (!error.empty()) return Fail(lineNo, error, why.Text, std::move(why.Args));
        return true;
    }

    bool When(int lineNo, std::int64_t from, const std::vector<std::string_view>& w) {
        TCondition c;
        c.FromMs = from;
        std::size_t i = 0;
        // The reasons in the desk's language go without "when: ": the line is named.
        const auto wrong = [&](const std::string& what, int text, std::vector<std::string> args) {
            return Fail(lineNo, "when: " + what, text, std::move(args));
        };
        const auto expected = [&](const std::string& what, std::string form) {
            return wrong(what, TextReasonExpected, {std::move(form)});
        };
        {
            std::string error;
            TTextReason why;
            // ParseTerms reads terms starting at i and leaves i at the word after them.
            if (!ParseTerms(w, i, c.Terms, c.TermCount, "expected a condition, then fault or clear",
                            "when CONDITION fault|clear FAULT", error, why))
                return wrong(error, why.Text, std::move(why.Args));
        }
        if (i < w.size() && Is(w[i], "for")) {
            // "for N s" must be three words. A parsed 0 makes the condition fire on the first tick
            // at which it holds.
            const std::int64_t ms = i + 2 < w.size() && Is(w[i + 2], "s") ? ParseSeconds(w[i + 1]) : -1;
            if (ms < 0)
                return expected("expected \"for N s\" (N seconds, at most three decimals)", "for N s");
            c.ForMs = ms;
            i += 3;
        }
        if (i >= w.size() || !(Is(w[i], "fault") || Is(w[i], "clear")))
            return expected("expected and, for, fault or clear after the condition",
                            "and | for | fault | clear");
        const std::string_view word = w[i];
        if (!Action(lineNo, word,
                    std::vector<std::string_view>(w.begin() + static_cast<std::ptrdiff_t>(i) + 1, w.end()),
                    c.Action))
            return false;
        // The condition is stored before the sum check; a failing check fails the whole parse
        // anyway.
        FResult.Lesson.Conditions.push_back(c);
        if (IsStep(c.Action)) {
            (c.Action.Fault.Value > 0 ? FWhenUp : FWhenDown) += c.Action.Fault.Value;
            return StepsHold(lineNo);
        }
        return true;
    }

    TLessonParse FResult;
    // The extremes start at 0, so the start of the lesson, with no steps, counts as a sum reached.
    double FTimedSum = 0.0, FTimedMost = 0.0, FTimedLeast = 0.0;
    double FWhenUp = 0.0, FWhenDown = 0.0;
    std::int64_t FLastTime = 0;
    int FLastTimeLine = 0;
};

} // namespace

TLessonParse ParseLesson(std::string_view text) {
    return TLessonParser().Run(text);
}

// Equal and NotEqual compare the doubles exactly, which suits the whole-number codes of RodState
// and Trip. A TCompare value outside the cases gives false.
bool TermHolds(const TTerm& t, const TLessonReadings& r) {
    const double v = TermValue(t, r);
    switch (t.Compare) {
    case TCompare::Less:
        return v < t.Value;
    case TCompare::LessEqual:
        return v <= t.Value;
    case TCompare::Greater:
        return v > t.Value;
    case TCompare::GreaterEqual:
        return v >= t.Value;
    case TCompare::Equal:
        return v == t.Value;
    case TCompare::NotEqual:
        return v != t.Value;
    }
    return false;
}

// FDue is reserved for every timed fault and every condition at once, the most one Tick can hand
// out, so its push_backs never reallocate.
TLessonRunner::TLessonRunner(const TLesson& lesson)
    : FTimed(lesson.Timed) {
    FConditions.reserve(lesson.Conditions.size());
    for (const TCondition& c : lesson.Conditions) FConditions.push_back({c});
    FConditionsLeft = FConditions.size();
    FDue.reserve(FTimed.size() + FConditions.size());
}

TLessonProgress TLessonRunner::Progress() const {
    TLessonProgress p;
    p.NextTimed = FNextTimed;
    p.HeldSinceMs.reserve(FConditions.size());
    p.Fired.reserve(FConditions.size());
    for (const TArmed& a : FConditions) {
        p.HeldSinceMs.push_back(a.HeldSinceMs);
        p.Fired.push_back(a.Fired);
    }
    return p;
}

// A progress whose sizes do not fit this lesson resets everything: NextTimed becomes 0, every
// HeldSinceMs -1, and no condition is fired. FConditionsLeft is recounted from the flags, and FDue
// is emptied so no pointers from before remain.
void TLessonRunner::SetProgress(const TLessonProgress& p) {
    const bool fits = p.NextTimed <= FTimed.size() && p.HeldSinceMs.size() == FConditions.size() &&
                      p.Fired.size() == FConditions.size();
    FNextTimed = fits ? p.NextTimed : 0;
    FConditionsLeft = 0;
    for (std::size_t i = 0; i < FConditions.size(); ++i) {
        FConditions[i].HeldSinceMs = fits ? p.HeldSinceMs[i] : -1;
        FConditions[i].Fired = fits && p.Fired[i];
        if (!FConditions[i].Fired) ++FConditionsLeft;
    }
    FDue.clear();
}

// The returned pointers point into FTimed and FConditions, which do not change size after
// construction. They are overwritten by the next Tick or SetProgress.
const std::vector<const TFaultAction*>& TLessonRunner::Tick(const TLessonReadings& r) {
    FDue.clear();
    while (FNextTimed < FTimed.size() && FTimed[FNextTimed].TimeMs <= r.TimeMs)
        FDue.push_back(&FTimed[FNextTimed++].Action);
    if (FConditionsLeft == 0) return FDue;
    for (TArmed& a : FConditions) {
        // Before FromMs a condition is skipped without touching HeldSinceMs.
        if (a.Fired || r.TimeMs < a.Condition.FromMs) continue;
        bool holds = true;
        for (int i = 0; i < a.Condition.TermCount && holds; ++i)
            holds = TermHolds(a.Condition.Terms[static_cast<std::size_t>(i)], r);
        // A single failing term restarts the hold, so "for N s" needs an unbroken stretch.
        if (!holds) {
            a.HeldSinceMs = -1;
            continue;
        }
        if (a.HeldSinceMs < 0) a.HeldSinceMs = r.TimeMs;
        // Example: ForMs 2000 with the terms holding from 10000 ms. Ticks at 10000 and 11000 wait,
        // and the tick at 12000 fires.
        if (r.TimeMs - a.HeldSinceMs < a.Condition.ForMs) continue;
        a.Fired = true;
        --FConditionsLeft;
        FDue.push_back(&a.Condition.Action);
    }
    return FDue;
}
