#include "FuzzTargets.h"

#include "lessons/Lesson.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// A fault taken reads back the same from the words it is written as (a
// clear: the words that clear it).
std::string Rewritten(const TFaultAction& a) {
    std::string words = FaultWords(a.Fault);
    if (a.Clear) {
        // The clearing words of its row, with the rod's name for ROD.
        static const char* const rods[] = {"BV1", "BV2", "MAN", "AUTO"};
        const char* key = ChoiceOf(a.Fault).ClearKey;
        words.clear();
        for (std::string_view k : Split(key == nullptr ? "" : key))
            words += (words.empty() ? "" : " ") + std::string(k == "ROD" ? rods[a.Fault.Rod & 3] : k);
    }
    if (words.empty()) return "a clear of a fault that does not clear taken";
    const std::vector<std::string_view> w = Split(words);
    TFault back;
    if (const std::string error = ParseFault(w, a.Clear, back); !error.empty())
        return "\"" + words + "\" does not read back: " + error;
    if (!(back == a.Fault)) return "\"" + words + "\" reads back as another fault";
    return {};
}

} // namespace

std::string FuzzLesson(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TLessonParse parse = ParseLesson(text);
    // Lines as the parser counts them: LF, CR LF and a lone CR each end one.
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    if (!parse.Ok) {
        if (parse.Error.empty()) return "refused without a reason";
        if (parse.Line < 1 || parse.Line > lines) return "refused at a line the lesson does not have";
        return {};
    }
    // The samples' steps, in every order they may come, stay within their bound.
    double sum = 0.0, most = 0.0, least = 0.0, up = 0.0, down = 0.0;
    std::int64_t last = 0;
    for (const TTimedFault& t : parse.Lesson.Timed) {
        if (t.TimeMs < last) return "timed faults out of time order";
        last = t.TimeMs;
        if (std::string broken = Rewritten(t.Action); !broken.empty()) return broken;
        if (t.Action.Clear || t.Action.Fault.Kind != TFaultKind::ReactivityStep) continue;
        sum += t.Action.Fault.Value;
        most = std::max(most, sum);
        least = std::min(least, sum);
    }
    for (const TCondition& c : parse.Lesson.Conditions) {
        if (c.TermCount < 1 || c.TermCount > MaxTerms) return "a condition without its terms";
        if (std::string broken = Rewritten(c.Action); !broken.empty()) return broken;
        if (c.Action.Clear || c.Action.Fault.Kind != TFaultKind::ReactivityStep) continue;
        (c.Action.Fault.Value > 0 ? up : down) += c.Action.Fault.Value;
    }
    if (!SampleReactivityHolds(most + up) || !SampleReactivityHolds(least + down))
        return "the reactivity steps may stack beyond their bound";
    return {};
}
