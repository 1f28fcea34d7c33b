#pragma once
// What the desk tells its operator beside the message list: what holds the
// next step (an interlock, a trip, a reset that waits) and the warnings that
// come before a trip. Plain logic of the desk's state, no widgets.

#include <array>
#include <cstddef>

// The interlock state that a tick leaves behind.
struct TInterlockState {
    double Power = 0.0; // W
    int SourcePos = 100;
    bool Tripped = false;
    int StatusBV1 = 0, StatusBV2 = 0;
    bool ResetWaiting = false;
};

// What holds the operator's next step, the most pressing first.
enum class TBlock { None, ResetWaits, Tripped, SourceNotIn, BV1Waits, BV2Waits, SafetyRodsNotOut };

TBlock NextStepBlock(const TInterlockState& state);

// The warnings before a trip. Each comes on when its quantity passes its
// limit and goes off only once the quantity is back past a band, so a value
// that wavers about the limit warns once.
enum class TWarning { Period, Needle, Coolant };
inline constexpr std::size_t WarningCount = 3;

struct TWarningInputs {
    double Period = 1010.0; // s; 1010 is no period
    bool PeriodMeasured = false;
    bool ManualRange = false;
    double Mantissa = 0.0; // the power meter's needle
    double Coolant = 20.0; // mean coolant temperature, degC
};

class TTripWarnings {
public:
    static constexpr double PeriodOn = 20.0, PeriodOff = 30.0;
    static constexpr double NeedleOn = 10.0, NeedleOff = 9.0;
    static constexpr double CoolantOn = 75.0, CoolantOff = 73.0;

    // Takes one tick's values; returns the warnings that came on at it.
    std::array<bool, WarningCount> Update(const TWarningInputs& in);
    bool Active(TWarning w) const { return FActive[static_cast<std::size_t>(w)]; }
    bool Any() const { return FActive[0] || FActive[1] || FActive[2]; }
    bool operator==(const TTripWarnings&) const = default;

private:
    std::array<bool, WarningCount> FActive{};
};
