#pragma once
// Text to number with failure, independent of the process locale: the point is
// always the decimal separator, whatever LC_NUMERIC the GUI toolkit has set.

#include <cstdint>
#include <optional>
#include <string_view>

// A 32-bit signed decimal integer: optional leading blanks, an optional sign,
// digits, and nothing after them. Out of range or malformed: no value.
std::optional<std::int32_t> TextToInt(std::string_view text);

// A finite real: optional leading blanks, an optional sign, digits with an
// optional point and fraction, an optional exponent (e or E, optional sign,
// digits), and nothing after. "inf", "nan", hex and an overflow give no value.
std::optional<double> TextToReal(std::string_view text);

// Why TextToReal gives no value for text: not of the grammar at all, or of it
// but too large for a double, or so small (1e-400) that it would read as 0.
enum class TRealFault { NotANumber, TooLarge, TooSmall };
TRealFault RealFaultOf(std::string_view text);
