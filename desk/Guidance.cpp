#include "desk/Guidance.h"

TBlock NextStepBlock(const TInterlockState& s) {
    if (s.ResetWaiting) return TBlock::ResetWaits;
    if (s.Tripped) return TBlock::Tripped;
    const bool permit = s.Power > 0.001 || s.SourcePos == 0;
    const bool safetyOut = s.StatusBV1 == 2 && s.StatusBV2 == 2;
    // A safety rod that stands fully out can always be driven in: nothing
    // holds a desk whose rods are out.
    if (!permit && !safetyOut) return TBlock::SourceNotIn;
    if (s.StatusBV1 == 1 && s.StatusBV2 != 2) return TBlock::BV2Waits;
    if (s.StatusBV2 == 1 && s.StatusBV1 != 2) return TBlock::BV1Waits;
    if (!safetyOut) return TBlock::SafetyRodsNotOut;
    if (!permit) return TBlock::SourceNotIn;
    return TBlock::None;
}

std::array<bool, WarningCount> TTripWarnings::Update(const TWarningInputs& in) {
    std::array<bool, WarningCount> on{};
    const auto step = [&](TWarning w, bool over, bool back) {
        bool& active = FActive[static_cast<std::size_t>(w)];
        if (!active && over) {
            active = true;
            on[static_cast<std::size_t>(w)] = true;
        } else if (active && back) {
            active = false;
        }
    };
    // No period (too little power, or longer than 1000 s) is a long period.
    const double period = in.PeriodMeasured ? in.Period : 1010.0;
    step(TWarning::Period, period<PeriodOn, period> PeriodOff);
    // Only the manual range can overload; automatic range re-arms the warning.
    step(TWarning::Needle, in.ManualRange && in.Mantissa > NeedleOn,
         !in.ManualRange || in.Mantissa < NeedleOff);
    step(TWarning::Coolant, in.Coolant > CoolantOn, in.Coolant < CoolantOff);
    return on;
}
