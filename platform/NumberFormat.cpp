#include "platform/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// A finite value as sign, significant digits and decimal exponent:
// value = d.ddd x 10^exponent, digits[0] being the digit before the point.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Splits to_chars' scientific text ("-1.2345e+03") into a Decimal.
Decimal ParseScientific(const char* first, const char* last) {
    Decimal d;
    const char* p = first;
    if (p < last && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < last && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    if (p < last) {
        ++p; // 'e'
        if (p < last && *p == '+') ++p;
        std::from_chars(p, last, d.exponent);
    }
    // Zero has no sign on the desk.
    if (d.digits.find_first_not_of('0') == std::string::npos) d.negative = false;
    return d;
}

Decimal Zero() {
    Decimal d;
    d.digits = "0";
    return d;
}

// Rounds the digits to `keep` significant digits, halves away from zero, as the
// desk's formats round; keep <= 0 rounds at or above the leading digit.
void RoundDigits(Decimal& d, int keep) {
    if (d.digits == "0") return;
    if (keep < 0) {
        d = Zero();
        return;
    }
    if (keep == 0) {
        if (d.digits[0] >= '5') {
            d.digits = "1";
            d.exponent += 1;
        } else {
            d = Zero();
        }
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) {
        d.digits.append(keep - d.digits.size(), '0');
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(0, 1, '1');
        d.digits.pop_back();
        d.exponent += 1;
    }
}

// The value to 18 significant digits, the working precision of the rounding:
// a decimal tie (1.2345 written exactly) then rounds up, not to even.
Decimal Exact18(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
    return ParseScientific(buf, res.ptr);
}

// The value rounded to `significant` digits (at least one).
Decimal Rounded(double value, int significant) {
    if (significant < 1) significant = 1;
    Decimal d = Exact18(value);
    RoundDigits(d, significant);
    if (d.digits.find_first_not_of('0') == std::string::npos) d.negative = false;
    return d;
}

// The shortest digits that read back, or 15 significant digits if that needs more.
Decimal Shortest(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    Decimal d = ParseScientific(buf, res.ptr);
    if (d.digits.size() > 15) {
        d = Rounded(value, 15);
    }
    return d;
}

void StripTrailingZeros(std::string& digits) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string PadLeft(std::string text, int width) {
    if (width > 0 && static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Mantissa "d.ddd" from the digits (no point when only one digit).
std::string Mantissa(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += '.';
        text.append(d.digits, 1);
    }
    return text;
}

// Exponent with a sign and at least three digits: "E+003", "E-012".
std::string PaddedExponent(int exponent) {
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::string("E") + (exponent < 0 ? '-' : '+') + digits;
}

// Fixed notation of the digits at their exponent, without trailing zeros after the point.
std::string FixedFromDigits(const Decimal& d) {
    std::string intPart;
    std::string fracPart;
    if (d.exponent >= 0) {
        for (int i = 0; i <= d.exponent; ++i)
            intPart += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
        if (static_cast<int>(d.digits.size()) > d.exponent + 1) fracPart = d.digits.substr(d.exponent + 1);
    } else {
        intPart = "0";
        fracPart = std::string(-d.exponent - 1, '0') + d.digits;
    }
    while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    std::string text = d.negative ? "-" : "";
    text += intPart;
    if (!fracPart.empty()) text += '.' + fracPart;
    return text;
}

} // namespace

std::string FormatExp(double value, int width, int digits) {
    if (!std::isfinite(value)) return PadLeft(NonFinite(value), width);
    Decimal d = Rounded(value, digits);
    return PadLeft(Mantissa(d) + PaddedExponent(d.exponent), width);
}

std::string FormatGeneral(double value, int width, int digits) {
    if (!std::isfinite(value)) return PadLeft(NonFinite(value), width);
    if (digits < 1) digits = 1;
    Decimal d = Rounded(value, digits);
    StripTrailingZeros(d.digits);
    const bool isZero = d.digits == "0";
    if (!isZero && (d.exponent >= digits || d.exponent < -5))
        return PadLeft(Mantissa(d) + PaddedExponent(d.exponent), width);
    if (isZero) d.exponent = 0;
    return PadLeft(FixedFromDigits(d), width);
}

std::string FormatFixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) return PadLeft(NonFinite(value), width);
    if (decimals < 0) decimals = 0;
    Decimal d = Exact18(value);
    if (d.digits.find_first_not_of('0') == std::string::npos) d = Zero();
    RoundDigits(d, d.exponent + 1 + decimals);
    // A value that rounds to zero shows no sign.
    if (d.digits.find_first_not_of('0') == std::string::npos) d = Zero();
    std::string text = d.negative ? "-" : "";
    // Digit i of d weighs 10^(exponent - i).
    auto digitAt = [&d](int weight) {
        const int i = d.exponent - weight;
        return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
    };
    for (int w = std::max(d.exponent, 0); w >= 0; --w) text += digitAt(w);
    if (decimals > 0) {
        text += '.';
        for (int w = -1; w >= -decimals; --w) text += digitAt(w);
    }
    return PadLeft(text, width);
}

std::string FormatInt(std::int64_t value, int width) {
    return PadLeft(std::to_string(value), width);
}

std::string FormatReal(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal d = Shortest(value);
    StripTrailingZeros(d.digits);
    if (d.digits == "0") return "0";
    if (d.exponent > -5 && d.exponent < 15) return FixedFromDigits(d);
    return Mantissa(d) + "E" + std::to_string(d.exponent);
}

void AppendE10_3(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += FormatE10_3(value);
        return;
    }
    // The 18 significant digits that FormatExp rounds from: "[-]d.<17 digits>e<sign><digits>".
    char buf[40];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17).ptr;
    const char* p = buf;
    bool negative = *p == '-';
    if (negative) ++p;
    char d[3] = {p[0], p[2], p[3]};
    const bool up = p[4] >= '5';
    const char* e = p + 19; // 'e'
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (up) {
        int i = 2;
        while (i >= 0 && d[i] == '9') d[i--] = '0';
        if (i >= 0) {
            ++d[i];
        } else {
            d[0] = '1';
            ++exponent;
        }
    }
    // Zero has no sign (the digits cannot round to zero from anything else).
    if (d[0] == '0') negative = false;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const char text[10] = {negative ? '-' : ' ',
                           d[0],
                           '.',
                           d[1],
                           d[2],
                           'E',
                           exponent < 0 ? '-' : '+',
                           static_cast<char>('0' + magnitude / 100),
                           static_cast<char>('0' + magnitude / 10 % 10),
                           static_cast<char>('0' + magnitude % 10)};
    out.append(text, sizeof text);
}
