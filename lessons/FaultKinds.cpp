// The one table of fault kinds and the grammar of a fault's words, which
// lessons, the desk, the instructor window and the class link share.

#include "lessons/Lesson.h"

#include "lessons/LessonTexts.h"
#include "lessons/LessonWords.h"
#include "lessons/StateTexts.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>

using namespace lesson_words;

namespace {

constexpr const char* FaultForms =
    "rod BV1|BV2|MAN|AUTO stuck|drop|runon, pump trip, inlet drift RATE, source stuck, reactivity STEP, "
    "meter power|period stuck|zero, flow loss";

} // namespace

// The 1e-9 of slack lets a sum that should land exactly on ±MaxSampleReactivity still hold when
// floating-point addition puts it a hair past the bound.
bool SampleReactivityHolds(double sum) {
    return std::fabs(sum) <= MaxSampleReactivity + 1e-9;
}

const std::vector<TFaultChoice>& FaultChoices() {
    using K = TFaultKind;
    using M = TMeterFailure;
    // Built once, on the first call. The row order matters beyond display: ChoiceOf and ParseFault
    // take the first row that fits, so for a clear the meter's stuck row is found before its zero
    // row, since both share one ClearKey. A Bound of 0 marks a row whose key has no number word;
    // RodDrop and ReactivityStep have no ClearKey, so they never clear.
    static const std::vector<TFaultChoice> choices = {
        {K::RodStuck, M::Stuck, "rod ROD stuck", "rod ROD stuck", 0, nullptr, nullptr, TextRodStuck},
        {K::RodDrop, M::Stuck, "rod ROD drop", nullptr, 0, nullptr, nullptr, TextRodDrop},
        {K::RodRunOn, M::Stuck, "rod ROD runon", "rod ROD runon", 0, nullptr, nullptr, TextRodRunOn},
        {K::PumpTrip, M::Stuck, "pump trip", "pump trip", 0, nullptr, nullptr, TextPumpTrip},
        {K::InletDrift, M::Stuck, "inlet drift RATE", "inlet drift", 10, "a rate in degC per minute",
         "°C/min", TextInletDrift},
        {K::SourceStuck, M::Stuck, "source stuck", "source stuck", 0, nullptr, nullptr, TextSourceStuck},
        {K::ReactivityStep, M::Stuck, "reactivity STEP", nullptr, MaxSampleReactivity, "a step in $", "$",
         TextReactivityStep},
        {K::PowerMeter, M::Stuck, "meter power stuck", "meter power", 0, nullptr, nullptr,
         TextPowerMeterStuck},
        {K::PowerMeter, M::Zero, "meter power zero", "meter power", 0, nullptr, nullptr, TextPowerMeterZero},
        {K::PeriodMeter, M::Stuck, "meter period stuck", "meter period", 0, nullptr, nullptr,
         TextPeriodMeterStuck},
        {K::PeriodMeter, M::Zero, "meter period zero", "meter period", 0, nullptr, nullptr,
         TextPeriodMeterZero},
        {K::FlowLoss, M::Stuck, "flow loss", "flow loss", 0, nullptr, nullptr, TextFlowLoss},
    };
    return choices;
}

namespace {

// Only the meter kinds have two rows, told apart by their Meter field.
bool IsMeter(TFaultKind kind) {
    return kind == TFaultKind::PowerMeter || kind == TFaultKind::PeriodMeter;
}

// A key's word that stands for a number: upper case, and not ROD.
bool IsNumberWord(std::string_view word) {
    // RATE and STEP qualify. ROD is kept out because it marks a rod name, and lower-case key words
    // are literal.
    if (word == "ROD" || word.empty()) return false;
    for (char c : word)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// Whether words are the key's, with a rod's name for ROD and any word for a
// number; the rod and the number's word go to rod and number.
bool Matches(std::string_view key, const std::vector<std::string_view>& w, int& rod,
             std::string_view& number) {
    // The word counts must agree, so "inlet drift" does not match "inlet drift RATE". The number's
    // word is taken without any check here; ParseFault reads and bounds it later. Either
    // out-parameter may be partly written even when the match fails.
    const std::vector<std::string_view> k = Words(key);
    if (k.size() != w.size()) return false;
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (k[i] == "ROD") {
            if ((rod = RodIndex(w[i])) < 0) return false;
        } else if (IsNumberWord(k[i])) {
            number = w[i];
        } else if (!Is(w[i], std::string(k[i]).c_str())) {
            return false;
        }
    }
    return true;
}

// The key's words before its number's word, when w begins with them.
bool BeginsAsNumbered(std::string_view key, const std::vector<std::string_view>& w) {
    // Example: key "inlet drift RATE" with words {"inlet", "drift"} gives true, because the loop
    // stops at RATE with i = 2 < 3. A key with no number word runs to its end and gives false. So
    // does a list of words shorter than the leading literals.
    const std::vector<std::string_view> k = Words(key);
    std::size_t i = 0;
    for (; i < k.size() && !IsNumberWord(k[i]); ++i)
        if (i >= w.size() || !Is(w[i], std::string(k[i]).c_str())) return false;
    return i < k.size();
}

// Only ASCII letters are lowered. It turns a number word such as RATE into "rate" for the "takes
// no ..." message.
std::string Lower(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

bool TFaultChoice::HasRod() const {
    // Holds for the three rod rows only, since only their keys contain ROD.
    return std::string_view(Key).find("ROD") != std::string_view::npos;
}

const TFaultChoice& ChoiceOf(const TFault& fault) {
    // Kinds other than the meters ignore fault.Meter. Every TFaultKind in the enum has a row, so
    // the front row is only a fallback.
    for (const TFaultChoice& c : FaultChoices())
        if (c.Kind == fault.Kind && (!IsMeter(c.Kind) || c.Meter == fault.Meter)) return c;
    return FaultChoices().front();
}

namespace {

// The words that clear the fault ("rod BV1 stuck", "meter power"); empty for
// one that does not clear.
std::string ClearWords(const TFault& fault) {
    const TFaultChoice& c = ChoiceOf(fault);
    std::string words;
    // The clear keys in the table have no number word, so only ROD needs substituting. Masking Rod
    // with & 3 keeps the RodNames index within 0..3.
    if (c.ClearKey == nullptr) return words;
    for (std::string_view k : Words(c.ClearKey))
        words +=
            (words.empty() ? "" : " ") + (k == "ROD" ? std::string(RodNames[fault.Rod & 3]) : std::string(k));
    return words;
}

} // namespace

std::vector<std::string> EveryClearWords() {
    std::vector<std::string> out;
    for (const TFaultChoice& c : FaultChoices()) {
        // A rod row expands into four entries, one per rod. A meter's stuck and zero rows give the
        // same words, and the find keeps only the first.
        for (int rod = 0; rod < (c.HasRod() ? 4 : 1); ++rod) {
            TFault f;
            f.Kind = c.Kind;
            f.Meter = c.Meter;
            f.Rod = rod;
            const std::string words = ClearWords(f);
            if (!words.empty() && std::find(out.begin(), out.end(), words) == out.end()) out.push_back(words);
        }
    }
    return out;
}

bool FaultClears(TFaultKind kind) {
    for (const TFaultChoice& c : FaultChoices())
        if (c.Kind == kind) return c.ClearKey != nullptr;
    return false;
}

bool SameFaultPart(const TFault& a, const TFault& b) {
    if (a.Kind != b.Kind) return false;
    // Value and Meter are ignored, so a drift of another rate, or the other failure of the same
    // meter, counts as the same part. The rod matters only for the rod kinds.
    return !ChoiceOf(a).HasRod() || a.Rod == b.Rod;
}

std::string FaultWords(const TFault& fault) {
    std::string out;
    for (std::string_view k : Words(ChoiceOf(fault).Key)) {
        if (!out.empty()) out += ' ';
        // The Meter failure appears in the words through the row's key, such as "meter power
        // zero". The number is printed by FormatReal.
        if (k == "ROD")
            out += RodNames[fault.Rod & 3];
        else if (IsNumberWord(k))
            out += FormatReal(fault.Value);
        else
            out += k;
    }
    return out;
}

std::string ParseFault(const std::vector<std::string_view>& w, bool clear, TFault& fault, TTextReason* why) {
    // tell fills why only when it is non-null and returns the English error. The other helpers
    // build on it, so every failure path sets both.
    const auto tell = [&](std::string error, int text, std::vector<std::string> args = {}) {
        if (why != nullptr) *why = {text, std::move(args)};
        return error;
    };
    const auto expected = [&](std::string error, std::string form) {
        return tell(std::move(error), TextReasonExpected, {std::move(form)});
    };
    const auto wrong = [&] { return expected(std::string("expected a fault: ") + FaultForms, FaultForms); };
    const auto outOfBounds = [&](const TFaultChoice& c) {
        // Example: for the drift row the result is "inlet drift takes a rate in degC per minute,
        // not 0, from -10 to 10", with the bound printed by FormatReal.
        const std::string bound = FormatReal(c.Bound);
        const std::vector<std::string_view> k = Words(c.Key);
        std::string what;
        for (std::string_view word : k)
            if (!IsNumberWord(word)) what += (what.empty() ? "" : " ") + std::string(word);
        return tell(what + " takes " + c.ValueWhat + ", not 0, from -" + bound + " to " + bound,
                    TextReasonValueRange, {c.Key, "-" + bound, bound, c.Unit});
    };
    // The reset leaves a default fault behind when the words do not read.
    fault = TFault();
    if (w.empty()) return wrong();
    // A clear names the fault by its clearing words; a fault that does not
    // clear is named as it begins, and refused below.
    const TFaultChoice* found = nullptr;
    std::string_view number;
    for (const TFaultChoice& c : FaultChoices()) {
        int rod = 0;
        // A clear tries the row's ClearKey. Rows without one, the drop and the step, are still
        // matched by their full Key, so that the refusals at the end can name them.
        if (!Matches(clear && c.ClearKey != nullptr ? c.ClearKey : c.Key, w, rod, number)) continue;
        found = &c;
        // Rows without a rod store rod 0, so faults compare equal regardless of what Matches saw.
        fault.Rod = c.HasRod() ? rod : 0;
        break;
    }
    if (found == nullptr) {
        // Near misses, told as what the fault would take.
        for (const TFaultChoice& c : FaultChoices()) {
            // A numbered row whose leading words fit but whose word count is wrong. In a clear,
            // such as "clear inlet drift 0.5", this means a stray number. In a fault line, such as
            // "inlet drift" alone, the number is missing and the bounds message is returned.
            if (c.Bound > 0 && BeginsAsNumbered(c.Key, w)) {
                if (clear && c.ClearKey != nullptr)
                    return expected(std::string("clear ") + c.ClearKey + " takes no " +
                                        Lower(Words(c.Key).back()),
                                    std::string("clear ") + c.ClearKey);
                return outOfBounds(c);
            }
            // Words(c.Key)[1] is "power" or "period". Example: "meter power" in a fault line lacks
            // stuck|zero, and "meter power stuck" in a clear has a word too many.
            if (IsMeter(c.Kind) && w.size() >= 2 && Is(w[0], "meter") &&
                Is(w[1], std::string(Words(c.Key)[1]).c_str())) {
                if (clear)
                    return expected("clear meter takes the meter's name only", "clear meter power|period");
                return expected("expected \"meter power|period stuck|zero\"",
                                "meter power|period stuck|zero");
            }
        }
        return wrong();
    }
    fault.Kind = found->Kind;
    // A clear always stores Stuck, so clearing either failure of a meter yields the same fault.
    fault.Meter = IsMeter(found->Kind) && !clear ? found->Meter : TMeterFailure::Stuck;
    // A number is read only for a row that takes one, and not in a clear made through a ClearKey.
    // A clear of a step still has its number checked before the refusal below. An unreadable
    // number, a zero and a number beyond the bound all give the bounds message; for example,
    // "inlet drift 12" exceeds 10.
    if (found->Bound > 0 && !(clear && found->ClearKey != nullptr)) {
        if (!Number(number, fault.Value) || fault.Value == 0 || std::fabs(fault.Value) > found->Bound)
            return outOfBounds(*found);
    }
    // These refusals come after the number check, so a bad number is reported first.
    if (clear && fault.Kind == TFaultKind::RodDrop)
        return tell("a dropped rod does not clear: it stays in until the operator withdraws it",
                    TextReasonDropNoClear);
    if (clear && fault.Kind == TFaultKind::ReactivityStep)
        return tell("a reactivity step does not clear: the opposite step undoes it", TextReasonStepNoClear);
    return std::string();
}
