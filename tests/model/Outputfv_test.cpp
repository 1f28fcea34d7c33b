#include "ModelFixture.h"

#include "model/Outputfv.h"
#include "platform/VirtualClock.h"
#include "tests/support/FakeDeskReadings.h"

#include <array>

namespace {

class OutpTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        InitOutputfv();
        SetHistorySources(&clock, &desk);
    }
    void TearDown() override {
        InitOutputfv();
        ModelTest::TearDown();
    }

    // One point shown by the integrator; a power that tells the calls apart.
    void Show(double power, double fuel = 40, double clad = 30, double cool = 25) {
        std::array<double, 11> y{}, dery{}, prmt{};
        y[1] = power;
        y[8] = fuel;
        y[9] = clad;
        y[10] = cool;
        y[2] = 7;
        dery.fill(3);
        prmt = {0, 0, 0.1, 0.001, 1e-4, 0};
        const auto yBefore = y, deryBefore = dery, prmtBefore = prmt;
        double x = 0.05;
        Outp(x, y, dery, 0, 10, prmt);
        // Outp changes none of its arguments and never stops the integration.
        EXPECT_EQ(x, 0.05);
        EXPECT_EQ(y, yBefore);
        EXPECT_EQ(dery, deryBefore);
        EXPECT_EQ(prmt, prmtBefore);
    }

    VirtualClock clock{10LL * 3600 * 1000}; // 10:00:00.000
    TFakeDeskReadings desk;
};

TEST_F(OutpTest, FirstCallMakesARecordOfTheDeskAndThePoint) {
    EXPECT_TRUE(LastRecTime.empty());
    desk = {};
    desk.Source = 37;
    desk.BV1 = 1.5;
    desk.BV2 = 1.25;
    desk.Man = 0.75;
    desk.Auto = 0.125;
    PumpOn = true;
    Period = 42.5;
    tin = 21.5;
    Show(1234.5, 45.5, 35.5, 26.5);
    ASSERT_EQ(HistoryList.size(), 1u);
    const THistoryRec& r = HistoryList.front();
    EXPECT_EQ(r.TimeText, "10:00:00");
    EXPECT_EQ(LastRecTime, "10:00:00");
    const std::array<double, 12> fields = {r.SourcePos, r.WorthBV1, r.WorthBV2, r.WorthMan,
                                           r.WorthAuto, r.Pump,     r.Power,    r.Period,
                                           r.TFuel,     r.TClad,    r.TCool,    r.TInlet};
    const std::array<double, 12> expected = {37.0,   1.5,  1.25, 0.75, 0.125, 1.0,
                                             1234.5, 42.5, 45.5, 35.5, 26.5,  21.5};
    EXPECT_EQ(fields, expected);
}

TEST_F(OutpTest, OneRecordPerSecondHoldingTheFirstCallsValues) {
    // A thousand points a second, as the integrator shows them; each call a new power.
    for (int ms = 0; ms < 3000; ++ms) {
        desk.Source = ms;
        Show(ms);
        clock.Advance(1);
    }
    ASSERT_EQ(HistoryList.size(), 3u);
    const char* times[] = {"10:00:00", "10:00:01", "10:00:02"};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(HistoryList[s].TimeText, times[s]);
        EXPECT_EQ(HistoryList[s].Power, 1000.0 * s);
        EXPECT_EQ(HistoryList[s].SourcePos, 1000.0 * s);
    }
    EXPECT_EQ(LastRecTime, "10:00:02");
}

TEST_F(OutpTest, PumpIsOneOrZero) {
    for (bool on : {true, false, true}) {
        PumpOn = on;
        Show(1);
        clock.Advance(1000);
    }
    ASSERT_EQ(HistoryList.size(), 3u);
    EXPECT_EQ(HistoryList[0].Pump, 1.0);
    EXPECT_EQ(HistoryList[1].Pump, 0.0);
    EXPECT_EQ(HistoryList[2].Pump, 1.0);
}

TEST_F(OutpTest, OnlyTheSecondsOfTheTimeCount) {
    Show(1); // 10:00:00
    const struct {
        std::int64_t Pause; // ms since the previous call
        bool Records;
    } cases[] = {
        {2 * 60 * 1000, false},   // a pause of whole minutes: the same seconds, no record
        {3600 * 1000, false},     // an hour too
        {60 * 1000 + 1000, true}, // a minute and a second
        {999, false},             // within that second
        {1, true},                // the next one
        {(24 * 3600 - (11 * 3600 + 3 * 60 + 2)) * 1000LL, true}, // from 11:03:02 to midnight
    };
    std::size_t records = 1;
    for (const auto& c : cases) {
        clock.Advance(c.Pause);
        Show(1);
        records += c.Records ? 1 : 0;
        EXPECT_EQ(HistoryList.size(), records) << "after " << c.Pause << " ms at " << clock.TimeOfDay();
        EXPECT_EQ(HistoryList.back().TimeText, LastRecTime);
    }
    EXPECT_EQ(LastRecTime, "00:00:00");
}

TEST_F(OutpTest, NothingIsRecordedWithoutAClockOrADesk) {
    SetHistorySources(nullptr, &desk);
    Show(1);
    SetHistorySources(&clock, nullptr);
    Show(1);
    EXPECT_TRUE(HistoryList.empty());
    EXPECT_TRUE(LastRecTime.empty());
}

TEST_F(OutpTest, TheStepShowsItsPointsToTheRecorder) {
    // The real step in virtual time: ten 0.1 s steps a second from the desk's timer.
    SetStepOutput(Outp);
    power0 = 100000.0;
    PumpOn = true;
    // The power at the start of the first tick of each second: the first point
    // that the step shows in that second.
    std::vector<double> firstOfSecond;
    std::string second;
    auto timer = StartTimer(clock, 100, [&] {
        if (clock.TimeOfDay() != second) {
            second = clock.TimeOfDay();
            firstOfSecond.push_back(firstOfSecond.empty() ? power0 : LastState[1]);
        }
        FutasStep();
    });
    clock.Advance(3050);
    // Ticks at 0.1 s .. 3.0 s: the ticks at 0.1, 1.0, 2.0 and 3.0 s make the records.
    ASSERT_EQ(HistoryList.size(), 4u);
    ASSERT_EQ(firstOfSecond.size(), 4u);
    const char* times[] = {"10:00:00", "10:00:01", "10:00:02", "10:00:03"};
    for (std::size_t i = 0; i < 4; ++i) {
        const THistoryRec& r = HistoryList[i];
        EXPECT_EQ(r.TimeText, times[i]);
        EXPECT_EQ(r.Power, firstOfSecond[i]) << i;
        EXPECT_GT(r.TFuel, r.TClad);
        EXPECT_GT(r.TClad, r.TCool);
        EXPECT_EQ(r.Pump, 1.0);
    }
    EXPECT_EQ(HistoryList[0].Power, 100000.0);
}

} // namespace
