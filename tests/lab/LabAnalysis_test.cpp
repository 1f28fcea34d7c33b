// A run as the results file and the lab file hold it, made by the model:
// the stable stretches are found where the rods stood still, fitted, and
// set against the model's true reactivity.

#include "lab/FitWait.h"
#include "lab/LabAnalysis.h"
#include "lab/LabReportText.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "tests/lab/ModelRun.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string TimeText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}

// As the results file keeps a value: three significant digits.
double AsWritten(double value) {
    return TextToReal(FormatE10_3(value)).value();
}

// A critical reactor at 0.01 W; at 10:01:00 the manual rod steps out by
// step $ (its worth falls by that much), at 10:05:00 it goes back in.
void MakeRun(double step, TResultsFile& results, TLabFile& lab) {
    TModelRun run(0.01);
    run.Step(0.0);
    const int start = 10 * 3600;
    for (int second = 0; second < 600; ++second) {
        const double rho = second >= 60 && second < 300 ? step : 0.0;
        for (int tick = 0; tick < 10; ++tick) run.Step(rho);
        THistoryRec record;
        record.SourcePos = 100; // the source out
        record.TimeText = TimeText(start + second);
        record.WorthBV1 = record.WorthBV2 = 0.0;
        record.WorthMan = AsWritten(1.0 - rho);
        record.WorthAuto = 0.0;
        record.Power = AsWritten(run.Power());
        results.Records.push_back(record);
        lab.Rho.push_back({record.TimeText, run.TrueRho(), run.Power()});
    }
    results.Identifier = "lab-test";
}

TEST(LabAnalysis, FindsTheStableStretchAfterAStepAndItsTrueReactivity) {
    for (const double step : {0.1, 0.25}) {
        TResultsFile results;
        TLabFile lab;
        MakeRun(step, results, lab);
        const TLabAnalysis analysis = AnalyseRun(results, &lab);
        ASSERT_EQ(analysis.Stretches.size(), 1u) << step;
        const TStableStretch& s = analysis.Stretches.front();
        // The window starts after the wait its reactivity asks for and ends
        // before the rod goes in.
        EXPECT_EQ(s.Wait, FitWait(analysis.Data, s.RhoInhour));
        EXPECT_EQ(s.Start, TimeText(10 * 3600 + 60 + static_cast<int>(s.Wait)));
        EXPECT_LE(s.End, "10:04:59");
        ASSERT_TRUE(s.RhoTrue.has_value());
        EXPECT_NEAR(*s.RhoTrue, step, 1e-4);
        EXPECT_NEAR(s.RhoInhour, *s.RhoTrue, 0.01 * step);
        // Without the lab file the stretch is the same, without the truth.
        const TLabAnalysis bare = AnalyseRun(results, nullptr);
        ASSERT_EQ(bare.Stretches.size(), 1u);
        EXPECT_FALSE(bare.Stretches.front().RhoTrue.has_value());

        std::string csv = LabCsvHeader();
        AppendLabCsv(csv, "a,b.txt", analysis);
        EXPECT_TRUE(csv.starts_with("file,start,end,samples,doubling_s,doubling_sd_s,period_s,period_sd_s,"
                                    "rho_inhour,rho_true\r\n\"a,b.txt\"," +
                                    s.Start + "," + s.End + ","));
    }
}

TEST(LabAnalysis, ReadingsGiveTheApproachAndTheCalibration) {
    TResultsFile results;
    TLabFile lab;
    auto reading = [](int man, double power, std::optional<double> rho) {
        TLabReading r;
        r.Time = "11:00:00";
        r.Positions = {600, 600, man, 0};
        r.Power = power;
        r.AverageSeconds = 10;
        r.Rho = rho;
        return r;
    };
    // 1/M falls linearly to 0 at 420; then two steps of 20 from 400.
    for (int man : {100, 200, 300, 380})
        lab.Readings.push_back(reading(man, 1.0 / (420 - man), std::nullopt));
    lab.Readings.push_back(reading(400, 1.0, std::nullopt));
    lab.Readings.push_back(reading(420, 1.0, 0.095));
    lab.Readings.push_back(reading(440, 1.0, 0.095));
    const TLabAnalysis analysis = AnalyseRun(results, &lab);
    EXPECT_EQ(analysis.ApproachRod, 2);
    ASSERT_EQ(analysis.Approach.size(), 5u);
    EXPECT_NEAR(analysis.ApproachByThree[3].Position, 420.0, 1e-6);
    EXPECT_EQ(analysis.CalibratedRod, 2);
    ASSERT_EQ(analysis.WorthSteps.size(), 2u);
    EXPECT_NEAR(analysis.Worth.Total, 0.19, 1e-12);
    // The same run reported in each language: its own headings and plot
    // labels, and no text missing from the language file.
    const struct {
        const char* File;
        const char* Approach;
        const char* Calibration;
        const char* WorthAxis;
    } languages[] = {
        {"English.ini", "<h2>Approach to critical</h2>", "<h2>Calibration of MAN</h2>", "MAN position"},
        {"Magyar.ini", "<h2>Megközelítés a kritikus állapothoz</h2>", "<h2>A(z) MAN kalibrálása</h2>",
         "MAN helyzete"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.File);
        LangFileName = std::string(REACTOR_SOURCE_DIR) + "/languages/" + language.File;
        DiscardLangIni();
        const TLabReportDocument doc = LabReport("x.txt", results, analysis);
        EXPECT_NE(doc.Html.find(language.Approach), std::string::npos);
        EXPECT_NE(doc.Html.find(language.Calibration), std::string::npos);
        EXPECT_EQ(doc.Html.find("None"), std::string::npos);
        EXPECT_EQ(doc.Html.find('%'), std::string::npos); // every value filled in
        ASSERT_EQ(doc.Plots.size(), 4u);
        EXPECT_EQ(doc.Plots[2].XLabel, language.WorthAxis);
    }
    LangFileName.clear();
    DiscardLangIni();
}

} // namespace
