// The shipped initial conditions opened as a teacher opens them: each is the
// state its name promises, and the desk holds it for minutes afterwards with
// nobody at the controls.

#include "desk/StateFile.h"
#include "tests/desk/DeskFixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

class ShippedStatesTest : public DeskTest {
protected:
    // A new desk started from lessons/<name>.state.
    TDeskState Open(const std::string& name) {
        const TStateRead read = ReadStateFile(std::string(REACTOR_LESSONS_DIR) + name + ".state");
        EXPECT_TRUE(read.Ok) << name << ": " << read.Error();
        EXPECT_TRUE(desk->StartFromState(read.State)) << name;
        return desk->CaptureState();
    }
    // The least and the most power of the history records since the state.
    std::pair<double, double> PowerSpan() const {
        double low = INFINITY, high = -INFINITY;
        for (const THistoryRec& r : HistoryList) {
            low = std::min(low, r.Power);
            high = std::max(high, r.Power);
        }
        return {low, high};
    }
    std::array<int, DeskRodCount> RodPositions(const TDeskState& s) const {
        std::array<int, DeskRodCount> out{};
        for (int i = 0; i < DeskRodCount; ++i) out[static_cast<std::size_t>(i)] = s.Rods[i].Position;
        return out;
    }
};

constexpr int FiveMinutes = 3000; // desk ticks

// Critical at 0.1 W: the model's own reactivity a tiny fraction of beta, the
// source out, the safety rods out, no period; five minutes on, on manual
// control with no rod moving, the power has stayed within 1 %.
TEST_F(ShippedStatesTest, CriticalAt100mWStaysThere) {
    const TDeskState s = Open("critical-100mw");
    EXPECT_LT(std::abs(s.RhoTotal), 1e-5); // $
    EXPECT_NEAR(s.LastState[1], 0.1, 0.003);
    EXPECT_EQ(s.SourcePos, 100);
    EXPECT_EQ(s.SourceNow, 0.0);
    EXPECT_EQ(s.Rods[DeskRodBV1].Position, 600);
    EXPECT_EQ(s.Rods[DeskRodBV2].Position, 600);
    EXPECT_FALSE(s.AutoControl);
    EXPECT_FALSE(s.Tripped);
    EXPECT_GT(std::abs(s.Period), 1000.0);

    Ticks(FiveMinutes);
    const TDeskState later = desk->CaptureState();
    EXPECT_EQ(RodPositions(later), RodPositions(s));
    EXPECT_FALSE(later.Tripped);
    EXPECT_LT(std::abs(later.RhoTotal), 1e-5);
    ASSERT_GE(HistoryList.size(), 299u);
    const auto [low, high] = PowerSpan();
    EXPECT_GT(low, 0.99 * s.LastState[1]);
    EXPECT_LT(high, 1.01 * s.LastState[1]);
    EXPECT_NEAR(later.LastState[1], s.LastState[1], 0.01 * s.LastState[1]);
    EXPECT_GT(std::abs(later.Period), 1000.0);
}

// 100 kW on automatic control with the pump on and no trip; minutes on, the
// regulating rod still steps to hold the set-point and nothing has tripped.
TEST_F(ShippedStatesTest, FullPowerOnAutomaticControlIsHeld) {
    const TDeskState s = Open("full-power-auto");
    EXPECT_NEAR(s.LastState[1], 1e5, 1e3);
    EXPECT_NEAR(s.SetPoint, 1e5, 100.0);
    EXPECT_TRUE(s.AutoControl);
    EXPECT_TRUE(s.PumpOn);
    EXPECT_FALSE(s.Tripped);
    EXPECT_EQ(s.SourcePos, 100);
    EXPECT_LT(s.LastState[10], 80.0); // well below the coolant trip

    int lowestAuto = 600, highestAuto = 0;
    for (int i = 0; i < FiveMinutes; ++i) {
        Ticks(1);
        const int at = desk->AutoRod->Position();
        lowestAuto = std::min(lowestAuto, at);
        highestAuto = std::max(highestAuto, at);
    }
    const TDeskState later = desk->CaptureState();
    EXPECT_FALSE(later.Tripped);
    EXPECT_TRUE(later.AutoControl);
    EXPECT_TRUE(later.PumpOn);
    // The power held near the set-point by the regulating rod's steps.
    EXPECT_LT(lowestAuto, highestAuto);
    const auto [low, high] = PowerSpan();
    EXPECT_GT(low, 0.99 * s.SetPoint);
    EXPECT_LT(high, 1.01 * s.SetPoint);
    // The temperatures had settled: five minutes move the fuel by less than a degree.
    EXPECT_NEAR(later.LastState[8], s.LastState[8], 1.0);
}

} // namespace
