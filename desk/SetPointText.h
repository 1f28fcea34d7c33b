#pragma once
// The set-point read-out's text: the power automatic control holds, with
// its unit, in five significant digits and a prefix that keeps the number
// between 1 and 1000 ("120.12 W", "70.07 mW", "1.0049 µW", "100.01 kW"), so
// that every 0.1 % step of the arrows shows. Qt-free; UTF-8.

#include <optional>
#include <string>
#include <string_view>

std::string SetPointText(double watts);

// The watts a text of SetPointText stands for; none for any other text.
std::optional<double> SetPointWatts(std::string_view text);
