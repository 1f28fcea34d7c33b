#pragma once
// Number to text in the desk's fixed formats, independent of the process locale:
// the point is always the decimal separator. Every real format writes a value
// that is not finite as "INF", "-INF" or "NAN", right-aligned in the width.

#include <cstdint>
#include <string>

// "%W.Pe": scientific with P significant digits (one before the point), a
// capital E, the exponent's sign and at least three exponent digits,
// right-aligned in W characters. FormatExp(1234.5, 10, 3) == " 1.23E+003".
std::string FormatExp(double value, int width, int digits);

// "%W.Pg": at most P significant digits, trailing zeros and a bare point
// dropped; fixed notation while the integer part fits in P digits and
// |value| >= 0.00001, otherwise scientific as FormatExp (E+004 style, trailing
// zeros dropped from the mantissa). Right-aligned in W characters.
std::string FormatGeneral(double value, int width, int digits);

// "%W.Df": fixed notation with D decimals, right-aligned in W characters.
std::string FormatFixed(double value, int width, int decimals);

// "%Wd": a decimal integer right-aligned in W characters.
std::string FormatInt(std::int64_t value, int width);

// The general real format (FloatToStr): the shortest text that reads back to
// the same double, at most 15 significant digits; fixed notation while the
// decimal exponent lies in -5 < e < 15, otherwise mantissa, "E", a minus sign
// only when negative and the exponent's digits: 20 -> "20", 0.1 -> "0.1",
// 1e-5 -> "1E-5", 1e15 -> "1E15". No padding.
std::string FormatReal(double value);

// The formats by the names the desk and the results file use.
inline std::string FormatE10_3(double value) {
    return FormatExp(value, 10, 3);
}
// FormatE10_3(value) appended to out without a heap allocation of its own,
// for the results file's million numbers.
void AppendE10_3(std::string& out, double value);
inline std::string FormatG12_4(double value) {
    return FormatGeneral(value, 12, 4);
}
inline std::string FormatF8_3(double value) {
    return FormatFixed(value, 8, 3);
}
inline std::string FormatF5_1(double value) {
    return FormatFixed(value, 5, 1);
}
inline std::string FormatD10(std::int64_t value) {
    return FormatInt(value, 10);
}
