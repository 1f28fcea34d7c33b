// The soak: a short one for several seeds passes every check, and each kind
// of fault that the checks look for is caught, with the desk time.

#include "desk/Main.h"
#include "deskrun/DeskSoak.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace {

TSoakOptions ShortSoak(std::uint64_t seed, double minutes) {
    InitReData(std::string(REACTOR_BIN_DIR) + "/", "");
    TSoakOptions options;
    options.Hours = minutes / 60.0;
    options.Seed = seed;
    return options;
}

class SoakSeedTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(SoakSeedTest, ShortSoakHoldsEveryInvariant) {
    TTestFolder folder;
    TSoakOptions options = ShortSoak(GetParam(), 3);
    options.ResultsPath = folder.Dir() + "soak.txt";
    std::ostringstream out, err;
    const TSoakReport report = Soak(options, out, err);
    EXPECT_TRUE(report.Passed) << err.str() << out.str();
    // Every tick of the three minutes was checked (a wait that runs at the end
    // may add a few), with one record a second.
    // A tick per 100 ms of desk time, the ticks taken back by a backtrack run again.
    EXPECT_GE(report.Ticks, 1800);
    EXPECT_LT(report.Ticks, 1900 + report.TakenBackMs / 100);
    EXPECT_GE(report.Records, 181);
    EXPECT_GT(report.Actions, 0);
    EXPECT_EQ(report.ResultsLines, 2 + report.Records + 1 + report.MessageLines - 1);
    EXPECT_NE(out.str().find("passed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakSeedTest, ::testing::Values(1, 2, 3, 4));

// An operator who changes desk time often: rates, freezes and backtracks,
// with every invariant held in desk time.
TEST(SoakDeskTime, RatesFreezesAndBacktracksHoldEveryInvariant) {
    TTestFolder folder;
    TSoakOptions options = ShortSoak(11, 5);
    options.ResultsPath = folder.Dir() + "soak.txt";
    options.DeskTimePercent = 50;
    std::ostringstream out, err;
    const TSoakReport report = Soak(options, out, err);
    EXPECT_TRUE(report.Passed) << err.str() << out.str();
    EXPECT_GT(report.RateChanges, 0);
    EXPECT_GT(report.Freezes, 0);
    EXPECT_GT(report.Backtracks, 0);
    EXPECT_GT(report.TakenBackMs, 0);
    EXPECT_GE(report.Records, 301);
    EXPECT_EQ(report.ResultsLines, 2 + report.Records + 1 + report.MessageLines - 1);
}

TEST(SoakMalfunctions, RandomFaultsSprungAndClearedKeepEveryInvariant) {
    TTestFolder folder;
    TSoakOptions options = ShortSoak(7, 10);
    options.Faults = true;
    options.ResultsPath = folder.Dir() + "soak.txt";
    std::ostringstream out, err;
    const TSoakReport report = Soak(options, out, err);
    EXPECT_TRUE(report.Passed) << err.str() << out.str();
    EXPECT_GT(report.FaultsSprung, 0);
    // The results file's check counted the instructor's lines among the messages.
    EXPECT_GT(report.ResultsLines, 2 + report.Records + 1 + report.MessageLines - 1);
    EXPECT_NE(out.str().find("malfunctions: "), std::string::npos);
}

struct TFault {
    const char* Name;
    std::function<void(TForm1&)> Make;
    const char* Says;
};

class SoakFaultTest : public ::testing::TestWithParam<TFault> {};

// A fault put in after the 50th tick is the broken invariant, at 5 s.
TEST_P(SoakFaultTest, IsCaughtAtItsTick) {
    const TFault& fault = GetParam();
    TSoakOptions options = ShortSoak(7, 1);
    int ticks = 0;
    options.AfterTick = [&](TForm1& desk) {
        if (++ticks == 50) fault.Make(desk);
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunSoak(options, out, err), 4);
    EXPECT_NE(err.str().find("soak seed 7: broken at desk time 0:00:05.000"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(fault.Says), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("FAILED"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoakFaultTest,
    ::testing::Values(
        TFault{"ReadOutNotFinite", [](TForm1& d) { d.Edit6->setText(QStringLiteral("     nan")); },
               "the coolant temperature read-out reads \"     nan\""},
        TFault{"HistoryValueNotFinite", [](TForm1&) { HistoryList.back().TCool = std::nan(""); },
               "a history value is not finite"},
        TFault{"RecordTwice", [](TForm1&) { HistoryList.push_back(HistoryList.back()); }, "is stamped"},
        TFault{"RecordMissing", [](TForm1&) { HistoryList.pop_back(); }, "records after 5 whole seconds"},
        TFault{"ModelFaulted",
               [](TForm1&) {
                   ++ModelFault.Count;
                   ModelFault.Code = TModelFaultCode::ErrorBoundNotMet;
               },
               "the reactor model faulted: a step did not reach its accuracy"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
