#include "desk/SetPointText.h"

#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"

#include <cmath>
#include <iterator>

namespace {

struct TPrefix {
    const char* Text; // UTF-8
    int Exponent;
};
constexpr TPrefix Prefixes[] = {{"p", -12}, {"n", -9}, {"\u00B5", -6}, {"m", -3},
                                {"", 0},    {"k", 3},  {"M", 6},       {"G", 9}};

} // namespace

// Builds the exponential form with five digits, then takes a prefix from that exponent and divides
// the rounded value by the prefix's power.
std::string SetPointText(double watts) {
    // Zero and non-finite values have no exponent to group, so they are printed plainly in watts.
    if (!std::isfinite(watts) || watts == 0.0) return FormatGeneral(watts, 1, 5) + " W";
    // The exponent of the value as five digits show it (999.996 shows as 1000).
    const std::string exp = FormatExp(watts, 1, 5);
    const std::optional<std::int32_t> e = TextToInt(exp.substr(exp.find('E') + 1));
    // The exponent is floored to a multiple of 3. For 7.007E-2 this is floor(-2/3)*3 = -3, which
    // gives 70.07 mW.
    int group = e ? static_cast<int>(std::floor(*e / 3.0)) * 3 : 0;
    // Beyond p or G the end prefix is kept, so the mantissa leaves 1 to 1000.
    if (group < Prefixes[0].Exponent) group = Prefixes[0].Exponent;
    if (group > std::end(Prefixes)[-1].Exponent) group = std::end(Prefixes)[-1].Exponent;
    const TPrefix* prefix = Prefixes;
    while (prefix->Exponent != group) ++prefix;
    // The rounded value is divided, not watts. Otherwise 999.996 would show near 1000 W instead of
    // 1 kW.
    const std::optional<double> rounded = TextToReal(exp);
    const double mantissa = (rounded ? *rounded : watts) / std::pow(10.0, group);
    return FormatGeneral(mantissa, 1, 5) + " " + prefix->Text + "W";
}

std::optional<double> SetPointWatts(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::optional<double> number = TextToReal(text.substr(0, blank));
    if (!number) return std::nullopt;
    const std::string_view unit = text.substr(blank + 1);
    // Only a number, one blank and exactly a prefix plus "W" match. For example, "120.12 W" gives
    // 120.12.
    for (const TPrefix& p : Prefixes)
        if (unit == std::string(p.Text) + "W") return *number * std::pow(10.0, p.Exponent);
    return std::nullopt;
}
