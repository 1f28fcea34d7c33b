/*
 * Parses a lesson's criterion lines and judges them during a run. ParseCriterion fills a
 * TCriterion with its weight, texts, rule, terms and times, or returns an error. TAssessor keeps
 * one progress record per criterion. Tick checks the open ones against the true readings, the
 * event calls stamp or fail the event-bound ones, and Finish settles whatever is still open. Score
 * and AssessmentText then read the settled progress. Once a criterion is no longer Open, only
 * SetProgress can change it.
 */
#include "lessons/Criteria.h"

#include "lessons/LessonTerms.h"
#include "lessons/LessonTexts.h"
#include "lessons/LessonWords.h"
#include "lessons/StateTexts.h"
#include "platform/NumberFormat.h"
#include "script/DeskScript.h"

#include <cmath>
#include <cstdio>

using namespace lesson_words;

namespace {

// A criterion's text for the student: one line, in bounds.
constexpr std::size_t MaxCriterionText = 200;
constexpr double MaxCriterionWeight = 1000.0;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// With no terms this returns true.
bool AllHold(const TCriterion& c, const TLessonReadings& r) {
    for (int i = 0; i < c.TermCount; ++i)
        if (!TermHolds(c.Terms[static_cast<std::size_t>(i)], r)) return false;
    return true;
}

// Whether a term that holds is within its margin of its limit.
bool TermNear(const TTerm& t, double margin, const TLessonReadings& r) {
    // Equal and not-equal comparisons, and the rod state, trip and auto quantities, have no
    // distance to a limit, so they are never near.
    if (t.Compare == TCompare::Equal || t.Compare == TCompare::NotEqual) return false;
    if (t.Quantity == TQuantity::RodState || t.Quantity == TQuantity::Trip || t.Quantity == TQuantity::Auto)
        return false;
    // The margin is relative to the limit. With a limit of 100 and a margin of 0.05, a value
    // within 5 of it is near. A limit of 0 is near only when the value equals it exactly.
    return std::fabs(TermValue(t, r) - t.Value) <= margin * std::fabs(t.Value);
}

std::string Clock(std::int64_t ms) {
    // A criterion that was never decided keeps DecidedMs at -1 and prints dashes.
    if (ms < 0) return "--:--:--";
    const std::int64_t s = ms / 1000;
    char text[32];
    // For example, 3725000 ms is 3725 s, which prints as "01:02:05".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

} // namespace

std::string ParseCriterion(std::string_view rest, TCriterion& c, TTextReason& why) {
    const auto wrong = [&](std::string what, int text, std::vector<std::string> args) {
        why = {text, std::move(args)};
        return "criterion: " + what;
    };
    const std::string form = "criterion WEIGHT [hidden] [margin N %] RULE | ENGLISH | HUNGARIAN";
    const auto expected = [&](const std::string& what, std::string shape) {
        return wrong(what, TextReasonExpected, {std::move(shape)});
    };
    const std::size_t bar = rest.find('|');
    const std::size_t bar2 = bar == std::string_view::npos ? bar : rest.find('|', bar + 1);
    // Exactly two bars are required: fewer, or a third one, is rejected before anything else is
    // read.
    if (bar2 == std::string_view::npos || rest.find('|', bar2 + 1) != std::string_view::npos)
        return expected("expected the rule, then its English and Hungarian texts after |", form);
    // Index 0 is the English text and index 1 the Hungarian, matching the language index in
    // AssessmentText.
    const std::string_view texts[] = {Trimmed(rest.substr(bar + 1, bar2 - bar - 1)),
                                      Trimmed(rest.substr(bar2 + 1))};
    for (int k = 0; k < 2; ++k) {
        const std::string_view t = texts[k];
        bool plain = !t.empty() && t.size() <= MaxCriterionText;
        // Any byte below 0x20 or equal to 0x7f fails the check. Bytes of 0x80 and above pass, so
        // UTF-8 text is accepted.
        for (const char ch : t) plain = plain && static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f;
        if (!plain)
            return expected("each text is one line of 1 to " + std::to_string(MaxCriterionText) +
                                " characters without control characters",
                            form);
        c.Text[static_cast<std::size_t>(k)] = std::string(t);
    }
    const std::vector<std::string_view> w = Words(rest.substr(0, bar));
    std::size_t i = 0;
    // The negated comparison also rejects a NaN weight.
    if (w.empty() || !Number(w[0], c.Weight) || !(c.Weight > 0) || c.Weight > MaxCriterionWeight)
        return wrong("expected a weight from 0 to 1000 (not 0) first", TextReasonValueRange,
                     {"criterion WEIGHT", "0", FormatReal(MaxCriterionWeight), ""});
    ++i;
    if (i < w.size() && Is(w[i], "hidden")) {
        c.Hidden = true;
        ++i;
    }
    if (i < w.size() && Is(w[i], "margin")) {
        double percent = 0;
        // The margin takes exactly three words, "margin N %", with N strictly between 0 and 100.
        // Then 5 % is stored as 0.05.
        if (i + 2 >= w.size() || w[i + 2] != "%" || !Number(w[i + 1], percent) || !(percent > 0) ||
            percent >= 100)
            return wrong("expected \"margin N %\" with N from 0 to 100 (not 0)", TextReasonValueRange,
                         {"margin N %", "0", "100", "%"});
        c.Margin = percent / 100.0;
        i += 3;
    }
    if (i < w.size() && Is(w[i], "no")) {
        // "no scram" or "no trip" must be the last two words, and such a criterion has no terms.
        if (i + 2 != w.size() || !(Is(w[i + 1], "scram") || Is(w[i + 1], "trip")))
            return expected("expected \"no scram\" or \"no trip\"", "no scram|trip");
        c.Rule = TCriterionRule::Never;
        c.Event = Is(w[i + 1], "scram") ? TCriterionEvent::Scram : TCriterionEvent::Trip;
        return {};
    }
    std::string error;
    if (!ParseTerms(w, i, c.Terms, c.TermCount, "expected a rule before the texts", form, error, why))
        return "criterion: " + error;
    const auto seconds = [&](std::size_t at, std::int64_t& ms) {
        // A duration is a number followed by the word "s". Anything else gives -1, which fails the
        // bound check along with values above MaxRunMs.
        ms = at + 1 < w.size() && Is(w[at + 1], "s") ? ParseSeconds(w[at]) : -1;
        return ms >= 0 && ms <= MaxRunMs;
    };
    if (i < w.size() && Is(w[i], "for")) {
        const std::string shape = "TERMS for N s within M s";
        // The rule needs exactly six words from "for": "for N s within M s". i + 6 must equal the
        // word count, so trailing words are rejected.
        if (i + 5 >= w.size() || !seconds(i + 1, c.HoldMs) || !Is(w[i + 3], "within") ||
            !seconds(i + 4, c.WithinMs) || i + 6 != w.size())
            return expected("expected \"" + shape + "\"", shape);
        // Holding for 10 s within 5 s could never be met, so the parser refuses it.
        if (c.HoldMs > c.WithinMs) return expected("it cannot hold for longer than it is given", shape);
        c.Rule = TCriterionRule::Reach;
        return {};
    }
    if (i < w.size() && Is(w[i], "within")) {
        const std::string shape = "TERMS within N s after fault FAULT|trip|scram";
        // The form "within N s after" must be followed by at least one word, the event. The words
        // after "fault" go to ParseFault as the fault's description.
        if (i + 3 >= w.size() || !seconds(i + 1, c.WithinMs) || !Is(w[i + 3], "after") || i + 4 >= w.size())
            return expected("expected \"" + shape + "\"", shape);
        c.Rule = TCriterionRule::Respond;
        const std::string_view event = w[i + 4];
        if (Is(event, "trip") || Is(event, "scram")) {
            if (i + 5 != w.size()) return expected("expected \"" + shape + "\"", shape);
            c.Event = Is(event, "trip") ? TCriterionEvent::Trip : TCriterionEvent::Scram;
            return {};
        }
        if (!Is(event, "fault")) return expected("expected \"" + shape + "\"", shape);
        c.Event = TCriterionEvent::Fault;
        const std::string faultError =
            ParseFault(std::vector<std::string_view>(w.begin() + static_cast<std::ptrdiff_t>(i) + 5, w.end()),
                       false, c.Fault, &why);
        return faultError.empty() ? std::string() : "criterion: " + faultError;
    }
    c.Rule = TCriterionRule::Keep;
    // Each "from" or "until" takes three words. A repeated one overwrites the earlier value.
    while (i < w.size()) {
        const bool from = Is(w[i], "from");
        if (!(from || Is(w[i], "until")) || !seconds(i + 1, from ? c.FromMs : c.UntilMs))
            return expected("expected \"from T s\", \"until T s\", \"for\" or \"within\" after the terms",
                            "TERMS [from T s] [until T s]");
        i += 3;
    }
    // UntilMs below 0 means no end. An end at or before the start, such as "from 60 s until 60 s",
    // is rejected.
    if (c.UntilMs >= 0 && c.UntilMs <= c.FromMs)
        return expected("its stretch ends before it begins", "TERMS from T s until T s");
    return {};
}

TAssessor::TAssessor(std::vector<TCriterion> criteria)
    : FCriteria(std::move(criteria))
    , FProgress(FCriteria.size()) {}

void TAssessor::Decide(TCriterionProgress& p, TCriterionState state, std::int64_t timeMs) {
    p.State = state;
    p.DecidedMs = timeMs;
    p.Near = false;
}

void TAssessor::Tick(const TLessonReadings& r) {
    const std::int64_t now = r.TimeMs;
    for (std::size_t k = 0; k < FCriteria.size(); ++k) {
        const TCriterion& c = FCriteria[k];
        TCriterionProgress& p = FProgress[k];
        // A decided criterion is skipped, so each one is decided at most once per run.
        if (p.State != TCriterionState::Open) continue;
        switch (c.Rule) {
        case TCriterionRule::Keep: {
            // Before its stretch begins a Keep criterion is neither checked nor marked near.
            if (now < c.FromMs) break;
            if (c.UntilMs >= 0 && now >= c.UntilMs) {
                // Reaching the end of the stretch meets the criterion, stamped at UntilMs rather
                // than at the tick that noticed it. This happens before the terms are checked on
                // that tick.
                Decide(p, TCriterionState::Met, c.UntilMs);
                break;
            }
            if (!AllHold(c, r)) {
                Decide(p, TCriterionState::Failed, now);
                break;
            }
            bool near = false;
            for (int i = 0; i < c.TermCount && !near; ++i)
                near = TermNear(c.Terms[static_cast<std::size_t>(i)], c.Margin, r);
            p.Near = near;
            break;
        }
        case TCriterionRule::Reach:
        case TCriterionRule::Respond: {
            const bool respond = c.Rule == TCriterionRule::Respond;
            // A Respond criterion waits for its event. It also waits when the event is stamped
            // later than this tick.
            if (respond && (p.EventMs < 0 || now < p.EventMs)) break;
            const std::int64_t start = respond ? p.EventMs : 0;
            // Reach counts from lesson time 0 and Respond from the event. With "for 10 s within 60
            // s" the deadline is 60000 ms.
            const std::int64_t deadline = start + c.WithinMs;
            const bool holds = AllHold(c, r);
            if (!holds) p.HeldSinceMs = -1;
            // Any tick where the terms fail resets the hold, so the hold time counts only unbroken
            // holding.
            if (holds && p.HeldSinceMs < 0) p.HeldSinceMs = now;
            if (holds && now - p.HeldSinceMs >= c.HoldMs && now <= deadline) {
                Decide(p, TCriterionState::Met, now);
                break;
            }
            // Too late, or no longer able to hold long enough before the deadline.
            if (now > deadline || (c.HoldMs > 0 && !holds && now + c.HoldMs > deadline)) {
                Decide(p, TCriterionState::Failed, std::min(now, deadline));
                break;
            }
            // With a margin of 0.1 and 30 s allowed, the criterion is near in the last 3 s before
            // its deadline.
            p.Near = static_cast<double>(deadline - now) <= c.Margin * static_cast<double>(c.WithinMs);
            break;
        }
        case TCriterionRule::Never:
            break;
        }
    }
}

void TAssessor::Event(TCriterionEvent event, const TFault* fault, std::int64_t timeMs) {
    for (std::size_t k = 0; k < FCriteria.size(); ++k) {
        const TCriterion& c = FCriteria[k];
        TCriterionProgress& p = FProgress[k];
        if (p.State != TCriterionState::Open || c.Event != event) continue;
        // A fault matches only when both its part and its kind equal the criterion's fault.
        if (event == TCriterionEvent::Fault &&
            !(fault != nullptr && SameFaultPart(*fault, c.Fault) && fault->Kind == c.Fault.Kind))
            continue;
        // The event fails a Never criterion at once. A Respond criterion records only the event's
        // first coming, so later repeats do not move its deadline.
        if (c.Rule == TCriterionRule::Never)
            Decide(p, TCriterionState::Failed, timeMs);
        else if (c.Rule == TCriterionRule::Respond && p.EventMs < 0)
            p.EventMs = timeMs;
    }
}

void TAssessor::FaultBegan(const TFault& fault, std::int64_t timeMs) {
    Event(TCriterionEvent::Fault, &fault, timeMs);
}

void TAssessor::Scram(std::int64_t timeMs) {
    Event(TCriterionEvent::Scram, nullptr, timeMs);
}

void TAssessor::Trip(std::int64_t timeMs) {
    Event(TCriterionEvent::Trip, nullptr, timeMs);
}

void TAssessor::Finish(std::int64_t timeMs) {
    for (std::size_t k = 0; k < FCriteria.size(); ++k) {
        const TCriterion& c = FCriteria[k];
        TCriterionProgress& p = FProgress[k];
        if (p.State != TCriterionState::Open) continue;
        switch (c.Rule) {
        case TCriterionRule::Keep:
            // A Keep criterion is met if the run reached its start. If the run ended before
            // FromMs, it is not applicable.
            Decide(p, timeMs >= c.FromMs ? TCriterionState::Met : TCriterionState::NotApplicable, timeMs);
            break;
        case TCriterionRule::Reach:
            Decide(p, TCriterionState::Failed, timeMs);
            break;
        case TCriterionRule::Respond:
            // An event that never came makes a Respond criterion not applicable. An event that
            // came but was not answered in time fails it.
            Decide(p, p.EventMs < 0 ? TCriterionState::NotApplicable : TCriterionState::Failed, timeMs);
            break;
        case TCriterionRule::Never:
            Decide(p, TCriterionState::Met, timeMs);
            break;
        }
    }
}

void TAssessor::SetProgress(const std::vector<TCriterionProgress>& progress) {
    // Progress of a different length belongs to other criteria, so every record goes back to a
    // fresh Open state.
    if (progress.size() == FProgress.size())
        FProgress = progress;
    else
        FProgress.assign(FCriteria.size(), TCriterionProgress());
}

double TAssessor::Score() const {
    double met = 0, weighed = 0;
    for (std::size_t k = 0; k < FCriteria.size(); ++k) {
        // Not-applicable criteria drop out of both sums, while open ones count as not met. With
        // weights 2 met, 1 failed and 1 not applicable, the score is 2/3, or 66.7 %.
        if (FProgress[k].State == TCriterionState::NotApplicable) continue;
        weighed += FCriteria[k].Weight;
        if (FProgress[k].State == TCriterionState::Met) met += FCriteria[k].Weight;
    }
    return weighed > 0 ? 100.0 * met / weighed : 100.0;
}

std::int64_t TAssessor::TimeLeftMs(std::size_t index, std::int64_t nowMs) const {
    const TCriterion& c = FCriteria[index];
    const TCriterionProgress& p = FProgress[index];
    // Decided criteria, a Keep criterion with no end, a Never criterion, and a Respond criterion
    // still waiting for its event all report -1.
    if (p.State != TCriterionState::Open) return -1;
    std::int64_t deadline = -1;
    if (c.Rule == TCriterionRule::Keep) deadline = c.UntilMs;
    if (c.Rule == TCriterionRule::Reach) deadline = c.WithinMs;
    if (c.Rule == TCriterionRule::Respond && p.EventMs >= 0) deadline = p.EventMs + c.WithinMs;
    // A deadline already passed reports 0, not a negative time.
    return deadline < 0 ? -1 : std::max<std::int64_t>(0, deadline - nowMs);
}

std::string AssessmentText(const std::string& lesson, const TAssessor& assessor,
                           const TAssessmentRecord& record, const TAssessmentWords& words, int language) {
    std::string out = words.Title + ": " + lesson + "\n";
    char score[32];
    std::snprintf(score, sizeof score, "%.0f %%", assessor.Score());
    out += words.Score + ": " + score + "\n";
    const auto& criteria = assessor.Criteria();
    const auto& progress = assessor.Progress();
    for (std::size_t k = 0; k < criteria.size(); ++k) {
        const TCriterionProgress& p = progress[k];
        const std::string* state = &words.Open;
        if (p.State == TCriterionState::Met) state = &words.Met;
        if (p.State == TCriterionState::Failed) state = &words.Failed;
        if (p.State == TCriterionState::NotApplicable) state = &words.NotApplicable;
        out += *state + "\t" + Clock(p.DecidedMs) + "\t" + FormatReal(criteria[k].Weight) + "\t" +
               criteria[k].Text[language == 1 ? 1 : 0];
        if (criteria[k].Rule == TCriterionRule::Respond && p.State == TCriterionState::Met) {
            char seconds[48];
            // The response time is from the event to the moment the criterion was met. For
            // example, an event at 12000 ms met at 19500 ms prints "7.5 s".
            std::snprintf(seconds, sizeof seconds, "%.1f s",
                          static_cast<double>(p.DecidedMs - p.EventMs) / 1000.0);
            out += "\t" + words.Response + " " + seconds;
        }
        out += "\n";
    }
    out += words.Backtracks + ": " + std::to_string(record.BacktrackMs.size());
    // Two backtracks print as "2 (00:01:05, 00:03:10)". With none, only the count 0 is printed.
    for (std::size_t k = 0; k < record.BacktrackMs.size(); ++k)
        out += (k == 0 ? " (" : ", ") + Clock(record.BacktrackMs[k]) +
               (k + 1 == record.BacktrackMs.size() ? ")" : "");
    out += "\n" + words.StatesOpened + ": " + std::to_string(record.StatesOpened) + "\n";
    return out;
}
