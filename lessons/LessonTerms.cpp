/*
 * Parses the terms of a lesson's conditions and criteria from words already split from a line, and
 * reads a parsed term back from the readings. ParseTerms walks the words from index i and fills
 * the terms array one entry at a time. A term is one of three forms: "trip" or "auto" followed by
 * on or off; a rod followed by in, out, up or down; or a quantity followed by a comparison and a
 * number. The form "QUANTITY between LOW and HIGH" becomes two terms. Terms are joined by "and",
 * and CompareOf and QuantityOf turn words into enum values. TermValue then picks the reading that
 * each term names.
 */
#include "lessons/LessonTerms.h"

#include "lessons/LessonTexts.h"
#include "lessons/LessonWords.h"
#include "lessons/StateTexts.h"

using namespace lesson_words;

namespace {

// Matches the operator exactly. On no match it leaves compare unchanged and returns false, so the
// caller reports the word.
bool CompareOf(std::string_view op, TCompare& compare) {
    static constexpr std::pair<const char*, TCompare> Ops[] = {
        {"<", TCompare::Less},          {"<=", TCompare::LessEqual}, {">", TCompare::Greater},
        {">=", TCompare::GreaterEqual}, {"=", TCompare::Equal},      {"!=", TCompare::NotEqual}};
    for (const auto& [word, c] : Ops)
        if (op == word) {
            compare = c;
            return true;
        }
    return false;
}

// Rod names are tried first, so "BV1" or "SR2" becomes RodPosition with that rod's index. Other
// words are matched ignoring ASCII case.
bool QuantityOf(std::string_view q, TTerm& t) {
    static constexpr std::pair<const char*, TQuantity> Quantities[] = {
        {"power", TQuantity::Power}, {"period", TQuantity::Period}, {"coolant", TQuantity::Coolant},
        {"fuel", TQuantity::Fuel},   {"inlet", TQuantity::Inlet},   {"time", TQuantity::Time}};
    const int rod = RodIndex(q);
    if (rod >= 0) {
        t.Quantity = TQuantity::RodPosition;
        t.Rod = rod;
        return true;
    }
    for (const auto& [word, quantity] : Quantities)
        if (Is(q, word)) {
            t.Quantity = quantity;
            return true;
        }
    return false;
}

} // namespace

bool ParseTerms(const std::vector<std::string_view>& w, std::size_t& i, std::array<TTerm, MaxTerms>& terms,
                int& count, const std::string& missing, const std::string& form, std::string& error,
                TTextReason& why) {
    // Fills both the English error and the text reason, and always returns false, so each failure
    // path can simply return its result.
    const auto wrong = [&](std::string what, int text, std::vector<std::string> args) {
        error = std::move(what);
        why = {text, std::move(args)};
        return false;
    };
    const auto expected = [&](const std::string& what, std::string form) {
        return wrong(what, TextReasonExpected, {std::move(form)});
    };
    // Checks that terms more entries still fit. It is called with 1 before each term and with 2
    // before "between", which writes entries count and count + 1.
    const auto room = [&](int terms) {
        return count + terms <= MaxTerms ||
               wrong("at most " + std::to_string(MaxTerms) + " terms joined by and", TextReasonTerms,
                     {std::to_string(MaxTerms)});
    };
    count = 0;
    while (true) {
        if (!room(1)) return false;
        if (i >= w.size()) return expected(missing, form);
        TTerm& t = terms[static_cast<std::size_t>(count)];
        t = TTerm();
        const std::string_view q = w[i];
        const int rod = RodIndex(q);
        // "auto on|off" is automatic control; AUTO with anything else is its rod.
        const bool onOff = i + 1 < w.size() && (Is(w[i + 1], "on") || Is(w[i + 1], "off"));
        if (Is(q, "trip") || (Is(q, "auto") && onOff)) {
            if (!onOff) return expected("expected \"trip on\" or \"trip off\"", "trip on|off");
            t.Quantity = Is(q, "trip") ? TQuantity::Trip : TQuantity::Auto;
            t.Compare = TCompare::Equal;
            t.Value = Is(w[i + 1], "on") ? 1 : 0;
            i += 2;
        } else if (rod >= 0 && i + 1 < w.size() &&
                   (Is(w[i + 1], "in") || Is(w[i + 1], "out") || Is(w[i + 1], "up") ||
                    Is(w[i + 1], "down"))) {
            t.Quantity = TQuantity::RodState;
            t.Rod = rod;
            t.Compare = TCompare::Equal;
            // Encodes in as 0, up as 1, out as 2 and down as -1. TermValue compares these codes
            // against RodStatus.
            t.Value = Is(w[i + 1], "in") ? 0 : Is(w[i + 1], "out") ? 2 : Is(w[i + 1], "up") ? 1 : -1;
            i += 2;
        } else {
            if (!QuantityOf(q, t)) {
                const std::string quantities =
                    "power, period, coolant, fuel, inlet, time, BV1, BV2, MAN, AUTO, trip, auto";
                return wrong("unknown quantity \"" + std::string(q) + "\"; the quantities are " + quantities,
                             TextReasonNotOneOf, {std::string(q), quantities});
            }
            // OP and NUMBER must both exist, so w[i + 2] must be in range.
            if (i + 2 >= w.size())
                return expected("expected \"" + std::string(q) + " OP NUMBER\"",
                                std::string(q) + " OP NUMBER");
            const std::string_view op = w[i + 1];
            const auto number = [&](std::string_view word, double& value) {
                return Number(word, value) || wrong("\"" + std::string(word) + "\" is not a number",
                                                    TextReasonNotNumber, {"\"" + std::string(word) + "\""});
            };
            if (Is(op, "between")) {
                // QUANTITY between LOW and HIGH: two terms, both ends included.
                const std::string form = std::string(q) + " between LOW and HIGH";
                // Needs five words, for example "power between 1 and 5" at i through i + 4.
                if (i + 4 >= w.size() || !Is(w[i + 3], "and"))
                    return expected("expected \"" + form + "\"", form);
                if (!room(2)) return false;
                // The copy is taken before either Compare is set, so the high end keeps the
                // quantity and rod found by QuantityOf.
                TTerm high = t;
                t.Compare = TCompare::GreaterEqual;
                high.Compare = TCompare::LessEqual;
                if (!number(w[i + 2], t.Value) || !number(w[i + 4], high.Value)) return false;
                if (high.Value < t.Value)
                    return expected("expected \"" + form + "\" with LOW at most HIGH", form);
                // High goes to entry count + 1, and the ++count below then runs as well, so count
                // rises by 2 for a between.
                terms[static_cast<std::size_t>(++count)] = high;
                i += 5;
            } else {
                if (!CompareOf(op, t.Compare))
                    return wrong("\"" + std::string(op) + "\" is no comparison; use < <= > >= = !=",
                                 TextReasonNotOneOf, {std::string(op), "< <= > >= = !="});
                if (!number(w[i + 2], t.Value)) return false;
                i += 3;
            }
        }
        ++count;
        // After "and" the loop runs again. A trailing "and" with nothing after it fails with the
        // missing and form texts.
        if (i < w.size() && Is(w[i], "and")) {
            ++i;
            continue;
        }
        return true;
    }
}

double TermValue(const TTerm& t, const TLessonReadings& r) {
    switch (t.Quantity) {
    case TQuantity::Power:
        return r.Power;
    case TQuantity::Period:
        return r.Period;
    case TQuantity::Coolant:
        return r.Coolant;
    case TQuantity::Fuel:
        return r.Fuel;
    case TQuantity::Inlet:
        return r.Inlet;
    case TQuantity::Time:
        // Converts milliseconds to seconds, so 2500 ms reads as 2.5.
        return static_cast<double>(r.TimeMs) / 1000.0;
    case TQuantity::RodPosition:
        // Rod holds 0 to 3, as set from RodIndex by the parser.
        return r.RodPosition[static_cast<std::size_t>(t.Rod)];
    case TQuantity::RodState:
        return r.RodStatus[static_cast<std::size_t>(t.Rod)];
    case TQuantity::Trip:
        return r.Tripped ? 1 : 0;
    case TQuantity::Auto:
        return r.Auto ? 1 : 0;
    }
    // Reached only if Quantity holds a value outside the listed cases.
    return 0.0;
}
