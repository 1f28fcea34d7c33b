#pragma once
// The words of a lesson's lines, shared by its parser and the fault table's
// grammar: the rods' names, words split at blanks, numbers. Qt-free.

#include "platform/AsciiText.h"
#include "platform/TextToNumber.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace lesson_words {

inline constexpr const char* RodNames[] = {"BV1", "BV2", "MAN", "AUTO"};

inline int RodIndex(std::string_view word) {
    for (int i = 0; i < 4; ++i)
        if (EqualsIgnoreAsciiCase(word, RodNames[i])) return i;
    // The safety rods as the help and the results file name them.
    if (EqualsIgnoreAsciiCase(word, "SR1")) return 0;
    if (EqualsIgnoreAsciiCase(word, "SR2")) return 1;
    return -1;
}

inline bool Is(std::string_view word, const char* what) {
    return EqualsIgnoreAsciiCase(word, what);
}

inline std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A finite number: digits with an optional sign and decimals.
inline bool Number(std::string_view word, double& value) {
    if (word.empty() || !(IsDigit(word.front()) || word.front() == '-' || word.front() == '+')) return false;
    const std::optional<double> v = TextToReal(word.front() == '+' ? word.substr(1) : word);
    if (!v || !std::isfinite(*v)) return false;
    value = *v;
    return true;
}

} // namespace lesson_words
