/*
 * Parses decimal integers and reals from text with std::from_chars, which ignores the locale, and
 * tells why a real failed. Leading blanks are skipped, while anything after the number makes the
 * text fail. TextToReal and RealFaultOf share IsRealSyntax, so both agree on what counts as a
 * number.
 */
#include "platform/TextToNumber.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

std::string_view SkipLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// Checks the real-number grammar above, so that from_chars never sees a form
// it would accept but the grammar does not ("inf", "nan", "0x1p3").
bool IsRealSyntax(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // A digit is needed before or after the point: ".5" and "5." pass, "." and "-" do not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        // An e must carry digits, so "1e" and "1e+" fail.
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

} // namespace

std::optional<std::int32_t> TextToInt(std::string_view text) {
    std::string_view s = SkipLeadingBlanks(text);
    // from_chars takes no leading '+'.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Rejects a second sign after the '+', as in "+-5", which from_chars would otherwise read
        // as negative.
        if (s.empty() || !IsDigit(s.front())) return std::nullopt;
    }
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // end must reach the text's end, so "12x" fails. A value beyond int32 sets ec and gives no
    // value.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

std::optional<double> TextToReal(std::string_view text) {
    std::string_view s = SkipLeadingBlanks(text);
    if (!IsRealSyntax(s)) return std::nullopt;
    // The grammar needs a digit, so s is nonempty here.
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

TRealFault RealFaultOf(std::string_view text) {
    std::string_view s = SkipLeadingBlanks(text);
    if (!IsRealSyntax(s)) return TRealFault::NotANumber;
    // Of the grammar, so out of range: the decimal exponent of the first
    // significant digit says which way. The exponent saturates rather than
    // overflows.
    std::size_t i = (s.front() == '+' || s.front() == '-') ? 1 : 0;
    // Zeros before the point that precede any significant digit are not counted. Zeros after the
    // point are counted until the first significant digit.
    long long digitsBeforePoint = 0, leadingZerosAfterPoint = 0;
    bool significant = false, afterPoint = false;
    for (; i < s.size() && (IsDigit(s[i]) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            afterPoint = true;
        } else if (s[i] != '0' || significant) {
            significant = true;
            if (!afterPoint) ++digitsBeforePoint;
        } else if (afterPoint) {
            ++leadingZerosAfterPoint;
        }
    }
    if (!significant) return TRealFault::NotANumber; // all zeros never leave the range
    long long exponent = 0;
    bool negative = false;
    if (i < s.size()) {
        ++i; // the e
        if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
        // The exponent stops at 1e9, so a long run of digits cannot overflow.
        for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000000LL);
    }
    // lead is the power of ten of the first significant digit. "12e400" gives lead 1, sum 401,
    // TooLarge. "0.00012e-400" gives lead -4, sum -404, TooSmall.
    const long long lead = digitsBeforePoint > 0 ? digitsBeforePoint - 1 : -(leadingZerosAfterPoint + 1);
    return (negative ? -exponent : exponent) + lead < 0 ? TRealFault::TooSmall : TRealFault::TooLarge;
}
