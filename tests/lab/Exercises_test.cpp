// The lab exercises as shipped: their results and lab files measured as the
// guide says, against the model's own values in the same files (the rods'
// inserted worths each second, the true reactivity each second) and the
// model's feedback coefficients.

#include "lab/LabAnalysis.h"
#include "lab/LabFile.h"
#include "lab/LabReportText.h"
#include "model/Fkthfunc.h"
#include "results/ResultsFile.h"
#include "tests/lab/InhourCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const std::string Exercises = std::string(REACTOR_SOURCE_DIR) + "/exercises/";

struct TExercise {
    TResultsFile Results;
    TLabFile Lab;
    TLabAnalysis Analysis;
};

TExercise Load(const std::string& name) {
    TExercise e;
    const std::string path = Exercises + "Pelx2093_" + name + ".txt";
    const TResultsParse results = ReadResultsFile(path, {"Training reactor run of operator "});
    EXPECT_TRUE(results.Ok) << path << ": " << results.Error;
    const TLabParse lab = ReadLabFile(LabFilePath(path));
    EXPECT_TRUE(lab.Ok) << LabFilePath(path) << ": " << lab.Error;
    e.Results = results.File;
    e.Lab = lab.File;
    e.Analysis = AnalyseRun(e.Results, &e.Lab);
    return e;
}

// The record of a reading's second.
const THistoryRec& RecordAt(const TExercise& e, const std::string& time) {
    for (const THistoryRec& rec : e.Results.Records)
        if (rec.TimeText == time) return rec;
    ADD_FAILURE() << "no record at " << time;
    return e.Results.Records.front();
}

double TrueRhoAt(const TExercise& e, const std::string& time) {
    for (const TLabRho& rho : e.Lab.Rho)
        if (rho.Time == time) return rho.Rho;
    ADD_FAILURE() << "no rho line at " << time;
    return NAN;
}

TEST(LabExercises, ApproachToCriticalExtrapolatesWithinFivePercentOfTheTravel) {
    const TExercise e = Load("approach-to-critical");
    const TLabAnalysis& a = e.Analysis;
    ASSERT_EQ(a.ApproachRod, 2); // the manual rod
    ASSERT_GE(a.Approach.size(), 5u);
    ASSERT_TRUE(a.ApproachByThree.back().Ok);
    // The true critical position: the last reading's true reactivity made up
    // by the manual rod's differential worth there, from the inserted worths
    // the model used at the last two readings.
    const auto& readings = e.Lab.Readings;
    const TLabReading& last = readings[readings.size() - 1];
    const TLabReading& before = readings[readings.size() - 2];
    const double worthPerStep = (RecordAt(e, before.Time).WorthMan - RecordAt(e, last.Time).WorthMan) /
                                (last.Positions[2] - before.Positions[2]);
    ASSERT_GT(worthPerStep, 0);
    const double critical = last.Positions[2] - TrueRhoAt(e, last.Time) / worthPerStep;
    EXPECT_NEAR(a.ApproachByThree.back().Position, critical, 0.05 * 600) << "true " << critical;
    // And the true critical position lies ahead of the last reading.
    EXPECT_GT(critical, last.Positions[2]);
}

TEST(LabExercises, RodCalibrationGivesTheManualRodsIntegralWorthWithinThreePercent) {
    const TExercise e = Load("rod-calibration");
    const TLabAnalysis& a = e.Analysis;
    ASSERT_EQ(a.CalibratedRod, 2);
    ASSERT_GE(a.WorthSteps.size(), 4u);
    // The true worth over the travel covered: the model's inserted worth of
    // the manual rod at the first step's start less that at the last's end.
    const auto& readings = e.Lab.Readings;
    double from = 1e9, to = -1e9;
    std::string fromTime, toTime;
    for (const TLabReading& r : readings) {
        if (r.Positions[2] < from) from = r.Positions[2], fromTime = r.Time;
        if (r.Positions[2] > to) to = r.Positions[2], toTime = r.Time;
    }
    const double trueWorth = RecordAt(e, fromTime).WorthMan - RecordAt(e, toTime).WorthMan;
    ASSERT_GT(trueWorth, 0.5);
    EXPECT_NEAR(a.Worth.Total, trueWorth, 0.03 * trueWorth);
    // Each step's inhour reactivity against the true one just before the
    // next reading at critical was taken.
    for (std::size_t r = 1; r < readings.size(); ++r) {
        if (!readings[r].Rho) continue;
        EXPECT_NEAR(*readings[r].Rho, TrueRhoAt(e, readings[r].Time), 0.02 * *readings[r].Rho) << r;
    }
}

// The calibration's fits keep their promise: each stretch lab-report finds
// and each fit marked at the desk gives a period within 1 % of the stable
// period of the true reactivity over it (the inhour equation solved apart
// from the lab's code); the true integral worth is the rod's curve's.
TEST(LabExercises, RodCalibrationFitsAreWithinOnePercentOfTheTruePeriod) {
    const TExercise e = Load("rod-calibration");
    const TLabAnalysis& a = e.Analysis;
    ASSERT_EQ(a.Stretches.size(), 4u);
    for (const TStableStretch& s : a.Stretches) {
        ASSERT_TRUE(s.RhoTrue.has_value());
        const double expected = StablePeriod(1, 7.5e-05, *s.RhoTrue);
        EXPECT_NEAR(s.Fit.Period, expected, 0.01 * expected) << s.Start;
        EXPECT_TRUE(s.LabPower);
    }
    int fits = 0;
    for (const TLabReading& r : e.Lab.Readings) {
        if (!r.Period) continue;
        ++fits;
        const double expected = StablePeriod(1, 7.5e-05, TrueRhoAt(e, r.Time));
        EXPECT_NEAR(*r.Period, expected, 0.01 * expected) << r.Time;
    }
    EXPECT_EQ(fits, 4);
    // 290 to 458 of the manual rod's 1.9 $ over 400 steps.
    ASSERT_FALSE(a.TrueIntegral.empty());
    EXPECT_NEAR(a.TrueIntegral.back().Worth, (458 - 290) * 1.9 / 400, 1e-12);
    for (const TWorthPoint& d : a.TrueDifferential) EXPECT_NEAR(d.Worth, 1.9 / 400, 1e-15);
}

// Each report shows the sections its run has.
TEST(LabExercises, EachReportShowsTheSectionsOfItsRun) {
    const struct {
        const char* Name;
        bool Approach, Calibration, Temperature, Drop;
    } runs[] = {{"approach-to-critical", true, false, false, false},
                {"rod-calibration", false, true, false, false},
                {"temperature-coefficient", false, false, true, false},
                {"rod-drop", false, false, false, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Name);
        const TExercise e = Load(run.Name);
        EXPECT_EQ(!e.Analysis.Approach.empty(), run.Approach);
        EXPECT_EQ(!e.Analysis.WorthSteps.empty(), run.Calibration);
        EXPECT_EQ(e.Analysis.Temperature.Ok, run.Temperature);
        EXPECT_EQ(!e.Analysis.Drops.empty(), run.Drop);
        const std::string html = LabReport("x.txt", e.Results, e.Analysis).Html;
        EXPECT_EQ(html.find("1/M") != std::string::npos, run.Approach);
    }
}

// The drop of SR1 from critical: steady for seven minutes with the source
// out before it; its worth by the integral method within 3 % of the rod's
// true worth and of the fall of the model's true reactivity in the lab file,
// the prompt jump's within 2 %, and larger read at the drop's end.
TEST(LabExercises, RodDropGivesTheSafetyRodsWorthWithinThreePercent) {
    const TExercise e = Load("rod-drop");
    ASSERT_EQ(e.Analysis.Drops.size(), 1u);
    const TDropMeasurement& m = e.Analysis.Drops[0];
    ASSERT_TRUE(m.Ok && m.IntegralOk);
    EXPECT_TRUE(m.SourceOut);
    EXPECT_GE(m.SteadyFor, DropSteadySeconds);
    EXPECT_EQ(m.TrueWorth, 2.3);
    const double before = TrueRhoAt(e, m.Time), after = e.Lab.Rho.back().Rho;
    EXPECT_NEAR(before - after, m.TrueWorth, 1e-4);
    EXPECT_NEAR(m.IntegralWorth / m.TrueWorth, 1.0, 0.03);
    EXPECT_NEAR(m.PromptWorth / m.TrueWorth, 1.0, 0.02);
    EXPECT_GT(m.PromptAtEnd / m.TrueWorth - 1.0, 0.04);
}

TEST(LabExercises, TemperatureCoefficientWithinTenPercentOfTheModels) {
    const TExercise e = Load("temperature-coefficient");
    const TTemperatureCoefficient& t = e.Analysis.Temperature;
    ASSERT_TRUE(t.Ok);
    EXPECT_NEAR(t.InletAfter - t.InletBefore, 40.0, 0.5);
    // The model's own coefficient at that state: its feedback's change over
    // the change of the inlet temperature, the fuel and coolant as they went.
    const double beta = e.Analysis.Data.BetaSum;
    const double model = (FuelTemperatureCoefficient * (t.FuelAfter - t.FuelBefore) +
                          CoolantTemperatureCoefficient * (t.CoolantAfter - t.CoolantBefore)) /
                         beta / (t.InletAfter - t.InletBefore);
    ASSERT_LT(model, 0);
    EXPECT_NEAR(t.Coefficient, model, 0.10 * std::abs(model)) << "model " << model;
}

} // namespace
