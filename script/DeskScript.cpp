/*
 * Turns the text of a desk script into timed actions and then into single clicks. Each line is
 * "TIME ACTION [ARG...]". TParser::Line checks it against Usages, the time order, the start
 * settings and the run's bound, then either counts it or keeps a TScriptAction, and Finish sets
 * the run's end. ParseDeskScript runs a parser twice over the same text, first counting, then
 * keeping. TScriptClicks then walks the kept actions in order: it spreads a rod line's COUNT into
 * clicks RodRepeatMs apart through a heap of held buttons, and folds clicks of one rod button at
 * one moment into one click.
 */
#include "script/DeskScript.h"

#include "platform/DeskClock.h"

#include "platform/AsciiText.h"
#include "platform/TextEncoding.h"
#include "platform/TextToNumber.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// A word and where the line goes on after it.
struct TWord {
    std::string_view Text;
    // Index just past the word in its line, so the text after a word can be cut from the line with
    // its blanks as typed.
    std::size_t End = 0;
};

// Words are runs of non-blank bytes: "  10 pump " gives "10" ending at 4 and "pump" ending at 9.
std::vector<TWord> SplitWords(std::string_view line) {
    std::vector<TWord> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back({line.substr(start, i - start), i});
    }
    return words;
}

// Name is the action word the parser accepts, and Form is the usage shown in its error. The order
// of Usages is also the order ActionList gives.
struct TUsage {
    const char* Name;
    const char* Form;
};

// What each action looks like, for the error of a line that does not.
constexpr TUsage Usages[] = {
    {"language", "language NAME"},
    {"identifier", "identifier TEXT"},
    {"clock", "clock hh:mm:ss"},
    {"rod", "rod BV1|BV2|MAN|AUTO up|down [COUNT]"},
    {"source", "source in|out"},
    {"pump", "pump"},
    {"range", "range auto|down|up"},
    {"auto", "auto"},
    {"setpoint", "setpoint N (0 to 100)"},
    {"inlet", "inlet N (200 to 600)"},
    {"scram", "scram"},
    {"reset", "reset"},
    {"close", "close yes|no|cancel"},
    {"rate", "rate 1|2|5|10|30"},
    {"freeze", "freeze SECONDS"},
    {"backtrack", "backtrack hh:mm:ss"},
    {"save-state", "save-state FILE"},
    {"end", "end"},
    {"lab", "lab meter|fit SECONDS|reading SECONDS [NOTE]|drop BV1|BV2"},
};

// Compares exactly, so the caller lowers the name first; an unknown name gives nullptr.
const char* UsageOf(std::string_view name) {
    for (const TUsage& u : Usages)
        if (name == u.Name) return u.Form;
    return nullptr;
}

std::string ActionList() {
    std::string list;
    for (const TUsage& u : Usages) {
        if (!list.empty()) list += ", ";
        list += u.Name;
    }
    return list;
}

// One of the words, ASCII case ignored; its index, or -1.
int WordIndex(std::string_view word, std::initializer_list<const char*> choices) {
    // Returns the position in the order of choices: "Down" against {"up", "down"} gives 1.
    int i = 0;
    for (const char* choice : choices) {
        if (EqualsIgnoreAsciiCase(word, choice)) return i;
        ++i;
    }
    return -1;
}

class TParser {
public:
    // Reads line by line and stops at the first failing line, returning that failure; Finish and
    // Ok run only when every line has passed. "a\r\rb" gives three lines (a, an empty line and b),
    // and a final line end adds no empty line.
    TScriptParse Run(std::string_view text) {
        int lineNo = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            // LF, CR LF and a lone CR each end a line.
            std::size_t end = text.find_first_of("\r\n", at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++at;
            ++lineNo;
            if (!Line(lineNo, line)) return FResult;
        }
        Finish();
        FResult.Ok = true;
        return FResult;
    }

    void Reserve(std::size_t actions) { FResult.Script.Actions.reserve(actions); }

private:
    // Returns false so that each check can end its line with return Fail(...).
    bool Fail(int line, const std::string& what) {
        FResult.Ok = false;
        FResult.Line = line;
        FResult.Error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    bool Line(int lineNo, std::string_view line) {
        const std::vector<TWord> words = SplitWords(line);
        // Blank lines and lines whose first word starts with '#' are skipped before anything else,
        // so comments may follow the end.
        if (words.empty() || words[0].Text.front() == '#') return true;
        if (FEndLine != 0)
            return Fail(lineNo, "the run has already ended at line " + std::to_string(FEndLine) +
                                    "; nothing may follow it");
        if (words.size() < 2) return Fail(lineNo, "expected \"TIME ACTION [ARG...]\"");

        const std::int64_t time = ParseSeconds(words[0].Text);
        if (time < 0)
            return Fail(lineNo, "\"" + QuotedText(words[0].Text) +
                                    "\" is not a time in seconds (digits, at most three decimals)");
        // Equal times are allowed. Settings must be at time 0, so a setting after a line with a
        // later time fails here first; settings therefore come before the timed actions.
        if (time < FLastTime)
            return Fail(lineNo, "time " + QuotedText(words[0].Text) + " goes back before the time of line " +
                                    std::to_string(FLastTimeLine));
        FLastTime = time;
        FLastTimeLine = lineNo;

        // Action names, and the choice words read by WordIndex, ignore ASCII case; a language,
        // note or file name is kept as typed.
        const std::string name = AsciiLower(words[1].Text);
        const char* usage = UsageOf(name);
        if (usage == nullptr)
            return Fail(lineNo, "unknown action \"" + QuotedText(words[1].Text) + "\"; the actions are " +
                                    ActionList());
        const std::vector<TWord> args(words.begin() + 2, words.end());
        const auto wrongForm = [&] { return Fail(lineNo, std::string("expected \"TIME ") + usage + "\""); };

        if (name == "language" || name == "identifier" || name == "clock") {
            if (time != 0) return Fail(lineNo, name + " is a setting of the start: time 0 only");
            return Setting(lineNo, name, line, words[1], args, wrongForm);
        }

        TScriptAction action;
        action.TimeMs = time;
        action.Line = lineNo;
        // Only a rod line changes count; every other action is one click.
        int count = 1;
        if (name == "rod") {
            if (args.size() < 2 || args.size() > 3) return wrongForm();
            const int rod = WordIndex(args[0].Text, {"BV1", "BV2", "MAN", "AUTO"});
            const int way = WordIndex(args[1].Text, {"up", "down"});
            if (rod < 0 || way < 0) return wrongForm();
            if (args.size() == 3) {
                const auto n = TextToInt(args[2].Text);
                // The first character must be a digit, so a sign before the number is refused
                // whatever TextToInt would take.
                if (!n || *n < 1 || *n > MaxRodCount || !IsDigit(args[2].Text.front()))
                    return Fail(lineNo,
                                "COUNT must be a whole number from 1 to " + std::to_string(MaxRodCount));
                count = *n;
            }
            action.Kind = TActionKind::Rod;
            action.Rod = static_cast<TRodName>(rod);
            action.Up = way == 0;
        } else if (name == "source") {
            const int way = args.size() == 1 ? WordIndex(args[0].Text, {"in", "out"}) : -1;
            if (way < 0) return wrongForm();
            action.Kind = way == 0 ? TActionKind::SourceIn : TActionKind::SourceOut;
        } else if (name == "range") {
            const int way = args.size() == 1 ? WordIndex(args[0].Text, {"auto", "down", "up"}) : -1;
            if (way < 0) return wrongForm();
            // The kinds are in the order of the choices above, so the index picks the kind.
            constexpr TActionKind kinds[] = {TActionKind::RangeAuto, TActionKind::RangeDown,
                                             TActionKind::RangeUp};
            action.Kind = kinds[way];
        } else if (name == "setpoint" || name == "inlet") {
            const bool setPoint = name == "setpoint";
            const int lo = setPoint ? 0 : 200, hi = setPoint ? 100 : 600;
            if (args.size() != 1) return wrongForm();
            const auto n = TextToInt(args[0].Text);
            if (!n || *n < lo || *n > hi || !IsDigit(args[0].Text.front()))
                return Fail(lineNo, name + " takes a spin box position from " + std::to_string(lo) + " to " +
                                        std::to_string(hi) + ", not \"" + QuotedText(args[0].Text) + "\"");
            action.Kind = setPoint ? TActionKind::SetPoint : TActionKind::Inlet;
            action.Position = *n;
        } else if (name == "lab") {
            const int what = args.empty() ? -1 : WordIndex(args[0].Text, {"meter", "fit", "reading", "drop"});
            // meter takes no argument, fit and drop take exactly one, and reading takes one or
            // more, the extra words being its note.
            if (what < 0 || (what == 0 && args.size() != 1) || (what == 1 && args.size() != 2) ||
                (what == 2 && args.size() < 2) || (what == 3 && args.size() != 2))
                return wrongForm();
            if (what == 0) {
                action.Kind = TActionKind::LabMeter;
            } else if (what == 3) {
                const int rod = WordIndex(args[1].Text, {"BV1", "BV2"});
                if (rod < 0)
                    return Fail(lineNo, "lab drop takes a safety rod, BV1 or BV2, not \"" +
                                            QuotedText(args[1].Text) + "\"");
                action.Kind = TActionKind::LabDrop;
                action.Rod = static_cast<TRodName>(rod);
            } else {
                const int most = what == 1 ? MaxLabFitSeconds : MaxLabReadingSeconds;
                const auto n = TextToInt(args[1].Text);
                if (!n || *n < 1 || *n > most || !IsDigit(args[1].Text.front()))
                    return Fail(lineNo, "lab " + std::string(what == 1 ? "fit" : "reading") +
                                            " takes SECONDS from 1 to " + std::to_string(most) + ", not \"" +
                                            QuotedText(args[1].Text) + "\"");
                action.Kind = what == 1 ? TActionKind::LabFit : TActionKind::LabReading;
                action.Position = *n;
                if (what == 2 && args.size() > 2) {
                    // The note: the rest of the line, from its first word, trailing blanks dropped.
                    std::string_view note = line.substr(args[1].End);
                    while (!note.empty() && IsBlank(note.front())) note.remove_prefix(1);
                    while (!note.empty() && IsBlank(note.back())) note.remove_suffix(1);
                    // For "5 lab reading 30  warm up " the note is "warm up", and blanks inside it
                    // are kept.
                    action.Note = std::string(note);
                }
            }
        } else if (name == "rate") {
            if (args.size() != 1) return wrongForm();
            const auto n = TextToInt(args[0].Text);
            // Only a rate that DeskClock::Rates offers is taken.
            const bool offered = n && std::find(std::begin(DeskClock::Rates), std::end(DeskClock::Rates),
                                                *n) != std::end(DeskClock::Rates);
            if (!offered || !IsDigit(args[0].Text.front())) return wrongForm();
            action.Kind = TActionKind::Rate;
            action.Position = *n;
        } else if (name == "freeze") {
            const std::int64_t ms = args.size() == 1 ? ParseSeconds(args[0].Text) : -1;
            // ParseSeconds gives -1 for a bad text, and 0 is refused too, so "0.000" fails.
            if (ms <= 0)
                return Fail(lineNo,
                            "freeze takes the seconds of wall-clock time the desk stands still, above 0");
            action.Kind = TActionKind::Freeze;
            action.Ms = ms;
        } else if (name == "backtrack") {
            const std::int64_t ms = args.size() == 1 ? ParseTimeOfDay(args[0].Text) : -1;
            if (ms < 0) return wrongForm();
            action.Kind = TActionKind::Backtrack;
            action.Ms = ms;
        } else if (name == "save-state") {
            if (args.size() != 1) return wrongForm();
            action.Kind = TActionKind::SaveState;
            action.Note = std::string(args[0].Text);
        } else if (name == "close") {
            const int answer = args.size() == 1 ? WordIndex(args[0].Text, {"yes", "no", "cancel"}) : -1;
            if (answer < 0) return wrongForm();
            constexpr TCloseAnswer answers[] = {TCloseAnswer::Yes, TCloseAnswer::No, TCloseAnswer::Cancel};
            action.Kind = TActionKind::Close;
            action.Answer = answers[answer];
            // yes and no end the run, so any later action line is refused; cancel does not end it.
            if (action.Answer != TCloseAnswer::Cancel) FEndLine = lineNo;
        } else {
            // pump, auto, scram, reset and end take no argument. The last else can only be end,
            // because every other known name has its own branch.
            if (!args.empty()) return wrongForm();
            if (name == "pump")
                action.Kind = TActionKind::Pump;
            else if (name == "auto")
                action.Kind = TActionKind::Auto;
            else if (name == "scram")
                action.Kind = TActionKind::Scram;
            else if (name == "reset")
                action.Kind = TActionKind::Reset;
            else {
                action.Kind = TActionKind::End;
                FEndLine = lineNo;
            }
        }
        // The whole run stays within its bound, so no line's clicks go past it.
        const std::int64_t last = time + (count - 1) * RodRepeatMs;
        if (last > MaxRunMs)
            return Fail(lineNo, (count > 1 ? "the last click of the held button comes at " +
                                                 std::to_string(last / 1000) + " s, "
                                           : "time " + QuotedText(words[0].Text) + " s is ") +
                                    "past the " + std::to_string(MaxRunMs / 1000) +
                                    " s (7 days) that a run may last");
        action.Count = count;
        // The counting pass stores nothing, so FCount equals the number of actions the keeping
        // pass pushes.
        if (FCountOnly)
            ++FCount;
        else
            FResult.Script.Actions.push_back(action);
        return true;
    }

    template <typename WrongForm>
    bool Setting(int lineNo, const std::string& name, std::string_view line, const TWord& nameWord,
                 const std::vector<TWord>& args, WrongForm wrongForm) {
        TDeskScript& s = FResult.Script;
        // The line field of this setting; a non-zero value means the setting was given before.
        int& seen = name == "language" ? FLanguageLine : name == "identifier" ? FIdentifierLine : FClockLine;
        if (seen != 0) return Fail(lineNo, name + " is given twice (line " + std::to_string(seen) + ")");
        seen = lineNo;
        if (name == "language") {
            if (args.size() != 1) return wrongForm();
            s.Language = std::string(args[0].Text);
            s.LanguageLine = lineNo;
        } else if (name == "identifier") {
            // The rest of the line after one blank, as typed into the dialog.
            std::string_view rest = line.substr(nameWord.End);
            // Only one blank is removed: "0 identifier  Run A" keeps " Run A", and a bare
            // "identifier" sets HasIdentifier with empty text.
            if (!rest.empty()) rest.remove_prefix(1);
            s.HasIdentifier = true;
            s.IdentifierText = std::string(rest);
        } else {
            const std::int64_t ms = args.size() == 1 ? ParseTimeOfDay(args[0].Text) : -1;
            if (ms < 0) return wrongForm();
            s.StartOfDayMs = ms;
            s.ClockLine = lineNo;
        }
        return true;
    }

    // The loop stops at the first ending action, and since no line may follow one, it is also the
    // last. Without one, a rod line at 0 with COUNT 3 and a pump at 1000 give max(2 x RodRepeatMs,
    // 1000).
    void Finish() {
        // The run lasts until its last click, or until the action that ends it.
        std::int64_t end = 0;
        for (const TScriptAction& a : FResult.Script.Actions) {
            if (a.Kind == TActionKind::End ||
                (a.Kind == TActionKind::Close && a.Answer != TCloseAnswer::Cancel)) {
                end = a.TimeMs;
                break;
            }
            end = std::max(end, a.TimeMs + (a.Count - 1) * RodRepeatMs);
        }
        FResult.Script.EndMs = end;
    }

public:
    // Counts the actions instead of keeping them, for a first pass that
    // knows the room they take.
    bool FCountOnly = false;
    std::size_t FCount = 0;

private:
    TScriptParse FResult;
    // Time in ms of the last timed line, starting at 0; FLastTimeLine holds its line number for
    // the order error.
    std::int64_t FLastTime = 0;
    int FLastTimeLine = 0;
    // Line of the end or close yes/no action, or 0 while there is none.
    int FEndLine = 0;
    int FLanguageLine = 0, FIdentifierLine = 0, FClockLine = 0;
};

} // namespace

// Keeps the address of actions, so that vector must stay alive and unchanged while Next is called.
TScriptClicks::TScriptClicks(const std::vector<TScriptAction>& actions)
    : FActions(&actions) {}

bool TScriptClicks::Next(TScriptAction& action) {
    if (FEnded) return false;
    const std::vector<TScriptAction>& lines = *FActions;
    // std::greater turns the std heap functions into a min-heap, so front() is the least THeld
    // under its ordering.
    const auto later = std::greater<THeld>();
    const auto pushHeld = [&](const THeld& held) {
        FHeld.push_back(held);
        std::push_heap(FHeld.begin(), FHeld.end(), later);
    };
    const auto popHeld = [&] {
        std::pop_heap(FHeld.begin(), FHeld.end(), later);
        const THeld held = FHeld.back();
        FHeld.pop_back();
        return held;
    };
    // A new line comes before a held click only when it is sooner, or as soon
    // and written first: lines are in time order, held clicks are of earlier lines.
    const auto lineFirst = [&] {
        return FNextLine < lines.size() && (FHeld.empty() || lines[FNextLine].TimeMs < FHeld.front().TimeMs);
    };
    // The held button of the click given, still to click again: it goes back
    // among the others once this click's company is known.
    std::optional<THeld> holding;
    // At equal times the held click goes first, because lineFirst needs a strictly earlier line.
    if (lineFirst()) {
        action = lines[FNextLine];
        // A line with Count 3 at time t returns its first click now and holds the other two, the
        // next one due at t + RodRepeatMs.
        if (action.Count > 1) holding = THeld{action.TimeMs + RodRepeatMs, FNextLine, action.Count - 1};
        ++FNextLine;
    } else if (!FHeld.empty()) {
        THeld held = popHeld();
        action = lines[held.Index];
        action.TimeMs = held.TimeMs;
        if (--held.Left > 0) {
            held.TimeMs += RodRepeatMs;
            holding = held;
        }
    } else {
        return false;
    }
    // Every action returned is one click, whatever Count its line had.
    action.Count = 1;
    if (action.Kind == TActionKind::Rod) {
        // Clicks of the same rod button at the same moment, next in turn,
        // add nothing: a click only raises the rod's request, which its next
        // step reads. They are taken with this one, and a held button in step
        // with this one's clicks on with it (two lines holding one button
        // click it once a step), so held buttons cost the run's length.
        const auto sameButton = [&](const TScriptAction& a) {
            return a.Kind == TActionKind::Rod && a.Rod == action.Rod && a.Up == action.Up;
        };
        const auto joinOrHold = [&](const THeld& other) {
            // Two held clicks of this button due at the same time become one that lasts as long as
            // the longer: Left 2 and Left 4 give Left 4.
            if (holding && holding->TimeMs == other.TimeMs)
                holding->Left = std::max(holding->Left, other.Left);
            else
                pushHeld(other);
        };
        for (;;) {
            // A held click of the same button at this moment is used up by this click; its
            // remaining clicks go on, one step later.
            if (!FHeld.empty() && FHeld.front().TimeMs == action.TimeMs &&
                sameButton(lines[FHeld.front().Index])) {
                THeld other = popHeld();
                if (--other.Left > 0) {
                    other.TimeMs += RodRepeatMs;
                    joinOrHold(other);
                }
            } else if ((FHeld.empty() || FHeld.front().TimeMs > action.TimeMs) && FNextLine < lines.size() &&
                       lines[FNextLine].TimeMs == action.TimeMs && sameButton(lines[FNextLine])) {
                const TScriptAction& line = lines[FNextLine];
                if (line.Count > 1) joinOrHold(THeld{line.TimeMs + RodRepeatMs, FNextLine, line.Count - 1});
                ++FNextLine;
            } else {
                break;
            }
        }
    }
    // Pushed only after the merging, so that joinOrHold could fold others into it first.
    if (holding) pushHeld(*holding);
    // After an end click or a close yes/no click, later calls return false even if held clicks
    // remain.
    FEnded = action.Kind == TActionKind::End ||
             (action.Kind == TActionKind::Close && action.Answer != TCloseAnswer::Cancel);
    return true;
}

TScriptParse ParseDeskScript(std::string_view text) {
    // Two passes: the first finds the faults and counts the actions, so the
    // second keeps them in room of just their size (a vector that doubles
    // would hold up to twice a script's actions, and three times while it copies).
    TParser count;
    count.FCountOnly = true;
    TScriptParse counted = count.Run(text);
    if (!counted.Ok) return counted;
    TParser keep;
    // Room for exactly the actions the first pass counted.
    keep.Reserve(count.FCount);
    return keep.Run(text);
}

// "12.5" gives 12500 ms, from the fraction 5 with scale 100. "12.", ".5", a sign, more than 8
// whole digits or more than 3 decimals give -1.
std::int64_t ParseSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || whole.size() > 8) return -1;
    if (point != std::string_view::npos && (fraction.empty() || fraction.size() > 3)) return -1;
    std::int64_t ms = 0;
    for (char c : whole) {
        if (!IsDigit(c)) return -1;
        ms = ms * 10 + (c - '0');
    }
    int scale = 1000;
    std::int64_t part = 0;
    for (char c : fraction) {
        if (!IsDigit(c)) return -1;
        part = part * 10 + (c - '0');
        scale /= 10;
    }
    ms = ms * 1000 + part * scale;
    // 366 days in ms. Eight whole digits keep ms far below int64 overflow, so only this bound
    // limits the value.
    constexpr std::int64_t Year = 366LL * 24 * 3600 * 1000;
    return ms > Year ? -1 : ms;
}
