/*
 * Builds the lab report from one run's results file and its TLabAnalysis, plus CSV rows and
 * summaries over several runs. LabReport writes an HTML body in sections: the stable stretches,
 * then the approach to critical, the rod calibration, the temperature coefficient and each rod
 * drop, each shown only when the analysis has it. It also collects TReportPlot entries, whose file
 * names the HTML's img tags name; drawing them is left to the caller. AppendLabCsv writes one row
 * per fitted stretch under LabCsvHeader's columns, and the two summary functions compare measured
 * and true reactivity across runs. Language-dependent texts come from LangText by number and are
 * filled by Fill: Words leaves them as they are for plots, and HtmlWords escapes them for the
 * report.
 */
#include "lab/LabReportText.h"

#include "lab/LabReportTexts.h"
#include "platform/NumberFormat.h"
#include "texts/LangText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

namespace {

// Indexed 0..3 in the order of a reading's positions.
const char* const RodNames[4] = {"SR1", "SR2", "MAN", "AUTO"};

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    // A text with no comma, quote, CR or LF is returned as it is; otherwise its quotes are doubled
    // and line breaks stay inside the quotes, so a,b becomes "a,b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Escapes the four characters that could end a tag or an attribute value; used for the file's own
// text (file names, identifiers) and for the language texts.
std::string Html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Significant digits for a table, no padding.
std::string Num(double value, int digits = 4) {
    // Infinities show as "inf" or "-inf", and NaN gives an empty cell, since it is neither above
    // nor below zero. The formatter's leading blanks are removed.
    if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "";
    std::string text = FormatGeneral(value, 1, digits);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string Fixed(double value, int decimals) {
    // Any non-finite value, infinite ones included, gives an empty cell here.
    if (!std::isfinite(value)) return "";
    std::string text = FormatFixed(value, 1, decimals);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// text with "%1", "%2"... replaced by values (a "%" before anything else
// stays as it is).
std::string Fill(const std::string& text, std::initializer_list<std::string> args) {
    // Only %1 to %9 are replaced, and only when that many values are given: with two values, "%1
    // of %5" becomes the first value followed by " of %5", and "%10" becomes the first value
    // followed by "0".
    const std::vector<std::string> values(args);
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char next = k + 1 < text.size() ? text[k + 1] : '\0';
        // For a character below '1' this subtraction wraps around as an unsigned value, but the
        // range test on next rules such characters out before index is used.
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (text[k] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            out += values[index];
            ++k;
        } else {
            out += text[k];
        }
    }
    return out;
}

// Text n of the chosen language, filled in: a plot's title or axis, drawn as
// it stands.
std::string Words(int n, std::initializer_list<std::string> args = {}) {
    // Plot titles and axis labels are drawn as plain text, so nothing is escaped here.
    return Fill(LangText(n), args);
}

// The same for the report's HTML: the text escaped (the degree sign as its
// entity), the values put in as they are given (already HTML).
std::string HtmlWords(int n, std::initializer_list<std::string> args = {}) {
    // Escaping comes before filling, so values that are already HTML, such as Html(file name) or
    // entities, are not escaped a second time.
    const std::string escaped = Html(LangText(n));
    std::string text;
    for (std::size_t k = 0; k < escaped.size(); ++k) {
        // The degree sign is the two UTF-8 bytes C2 B0; both are replaced by "&deg;", and k skips
        // the second byte.
        if (escaped.compare(k, 2, "\xC2\xB0") == 0) {
            text += "&deg;";
            ++k;
        } else {
            text += escaped[k];
        }
    }
    return Fill(text, args);
}

std::string Th(int n) {
    return "<th>" + HtmlWords(n) + "</th>";
}

// Seconds of the day of record k's time text; the plots divide it by 3600 for hours.
double Seconds(const TResultsFile& results, std::size_t k) {
    return SecondsOfDay(results.Records[k].TimeText);
}

} // namespace

std::string LabCsvHeader() {
    // The columns are in the same order AppendLabCsv writes them; rho_true is empty for a stretch
    // without a true value.
    return "file,start,end,samples,doubling_s,doubling_sd_s,period_s,period_sd_s,rho_inhour,rho_true\r\n";
}

void AppendLabCsv(std::string& out, const std::string& fileName, const TLabAnalysis& analysis) {
    for (const TStableStretch& s : analysis.Stretches) {
        // Only the file name goes through CsvField; the start and end times are written as they
        // are.
        out += CsvField(fileName) + ',' + s.Start + ',' + s.End + ',' + std::to_string(s.Fit.Samples) + ',';
        out += Num(s.Fit.Doubling, 6) + ',' + Num(s.Fit.DoublingUncertainty, 3) + ',';
        out += Num(s.Fit.Period, 6) + ',' + Num(s.Fit.PeriodUncertainty, 3) + ',';
        out += Fixed(s.RhoInhour, 5) + ',';
        if (s.RhoTrue) out += Fixed(*s.RhoTrue, 5);
        out += "\r\n";
    }
}

TLabReportDocument LabReport(const std::string& fileName, const TResultsFile& results,
                             const TLabAnalysis& analysis, const std::string& plotPrefix) {
    TLabReportDocument doc;
    std::string& h = doc.Html;
    // The identifier comes from the results file, so it is escaped before it goes into the title.
    h += "<h1>" + HtmlWords(TextReportTitle, {Html(results.Identifier)}) + "</h1>\n";
    const std::string records = std::to_string(results.Records.size());
    // With records, the text names the first and last record times; with none it gives only the
    // file name and the count.
    h += "<p>" +
         (results.Records.empty()
              ? HtmlWords(TextReportResults, {Html(fileName), records})
              : HtmlWords(TextReportResultsSpan, {Html(fileName), records, results.Records.front().TimeText,
                                                  results.Records.back().TimeText}));
    // Chooses the wording by whether the run had a lab file, which tells where the data set and
    // generation time come from.
    h += ". " +
         HtmlWords(analysis.HasLabFile ? TextReportDataLab : TextReportDataNoLab,
                   {std::to_string(analysis.Data.DataSet), Num(analysis.Data.Generation)}) +
         "</p>\n";

    // The power over the run, with the stretches that were fitted.
    TReportPlot power;
    power.Name = plotPrefix + "-power.png";
    power.Title = Words(TextReportPowerTitle);
    power.XLabel = Words(TextReportTimeAxis);
    power.TimeOfDayX = true;
    power.YLabel = Words(TextReportPowerAxis);
    // The Y axis is logarithmic, so records with no positive power are left out below. X is in
    // hours: 13:30:00 is 48600 s, plotted at 13.5.
    power.LogY = true;
    TPlotSeries line{"power", {}, {}, false, 0};
    for (std::size_t k = 0; k < results.Records.size(); ++k) {
        if (!(results.Records[k].Power > 0)) continue;
        line.X.push_back(Seconds(results, k) / 3600.0);
        line.Y.push_back(results.Records[k].Power);
    }
    power.Series.push_back(std::move(line));
    // Each stretch becomes its own series over records First..Last inclusive, drawn in style 1
    // over the whole run's line.
    for (const TStableStretch& s : analysis.Stretches) {
        TPlotSeries fit{"fit", {}, {}, false, 1};
        for (std::size_t k = s.First; k <= s.Last; ++k) {
            if (!(results.Records[k].Power > 0)) continue;
            fit.X.push_back(Seconds(results, k) / 3600.0);
            fit.Y.push_back(results.Records[k].Power);
        }
        power.Series.push_back(std::move(fit));
    }
    h += "<h2>" + HtmlWords(TextReportStableHeading) + "</h2>\n<p><img src=\"" + power.Name + "\"></p>\n";
    doc.Plots.push_back(std::move(power));
    if (analysis.Stretches.empty()) {
        h += "<p>" + HtmlWords(TextReportNoStretch) + "</p>\n";
    } else {
        // The difference column is RhoInhour - RhoTrue and stays empty when there is no true
        // value.
        h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>" + Th(TextReportStart) +
             Th(TextReportEnd) + Th(TextReportSamples) + Th(TextReportDoubling) + Th(TextReportPeriod) +
             Th(TextReportRhoInhour) + Th(TextReportRhoTrue) + Th(TextReportDifference) + "</tr>\n";
        for (const TStableStretch& s : analysis.Stretches) {
            h += "<tr><td>" + s.Start + "</td><td>" + s.End + "</td><td>" + std::to_string(s.Fit.Samples) +
                 "</td><td>" + Num(s.Fit.Doubling, 5) + " &plusmn; " + Num(s.Fit.DoublingUncertainty, 2) +
                 "</td><td>" + Num(s.Fit.Period, 5) + " &plusmn; " + Num(s.Fit.PeriodUncertainty, 2) +
                 "</td><td>" + Fixed(s.RhoInhour, 4) + "</td><td>" + (s.RhoTrue ? Fixed(*s.RhoTrue, 4) : "") +
                 "</td><td>" + (s.RhoTrue ? Fixed(s.RhoInhour - *s.RhoTrue, 4) : "") + "</td></tr>\n";
        }
        h += "</table>\n";
    }

    if (!analysis.Approach.empty()) {
        h += "<h2>" + HtmlWords(TextReportApproachHeading) + "</h2>\n";
        // inverse[k] belongs to Approach[k], and the table and the points both read them at the
        // same index.
        const std::vector<double> inverse = InverseMultiplication(analysis.Approach);
        TReportPlot plot;
        plot.Name = plotPrefix + "-approach.png";
        plot.Title = Words(TextReportApproachTitle, {RodNames[analysis.ApproachRod]});
        plot.XLabel = Words(TextReportApproachAxis, {RodNames[analysis.ApproachRod]});
        plot.YLabel = "1/M";
        TPlotSeries points{"1/M", {}, {}, true, 0};
        h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>" + Th(TextReportPosition) +
             Th(TextReportPowerAxis) + "<th>1/M</th>" + Th(TextReportCriticalTwo) +
             Th(TextReportCriticalThree) + "</tr>\n";
        for (std::size_t k = 0; k < analysis.Approach.size(); ++k) {
            const TCriticalExtrapolation& two = analysis.ApproachByTwo[k];
            const TCriticalExtrapolation& three = analysis.ApproachByThree[k];
            h += "<tr><td>" + Num(analysis.Approach[k].Position) + "</td><td>" +
                 Num(analysis.Approach[k].Power) + "</td><td>" + Num(inverse[k]) + "</td><td>" +
                 (two.Ok ? Num(two.Position) : "") + "</td><td>" +
                 (three.Ok && three.Readings == 3 ? Num(three.Position) : "") + "</td></tr>\n";
            points.X.push_back(analysis.Approach[k].Position);
            points.Y.push_back(inverse[k]);
        }
        h += "</table>\n";
        plot.Series.push_back(std::move(points));
        const TCriticalExtrapolation& last = analysis.ApproachByThree.back();
        if (last.Ok) {
            const std::size_t n = analysis.Approach.size();
            // The extrapolation line runs from the earliest of the last three points (the first
            // point when there are fewer) to the predicted critical position at 1/M = 0: with 5
            // points it starts at index 2.
            const std::size_t from = n >= 3 ? n - 3 : 0;
            plot.Series.push_back({"extrapolation",
                                   {analysis.Approach[from].Position, last.Position},
                                   {inverse[from], 0.0},
                                   false,
                                   1});
        }
        h += "<p><img src=\"" + plot.Name + "\"></p>\n";
        doc.Plots.push_back(std::move(plot));
    }

    if (!analysis.WorthSteps.empty()) {
        // CalibratedRod is used directly as an index into RodNames.
        const std::string rod = RodNames[analysis.CalibratedRod];
        h += "<h2>" + HtmlWords(TextReportCalibrationHeading, {rod}) + "</h2>\n";
        h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>" + Th(TextReportFrom) +
             Th(TextReportTo) + Th(TextReportRho) + "</tr>\n";
        for (const TWorthStep& step : analysis.WorthSteps)
            h += "<tr><td>" + Num(step.From) + "</td><td>" + Num(step.To) + "</td><td>" + Fixed(step.Rho, 4) +
                 "</td></tr>\n";
        h +=
            "</table>\n<p>" + HtmlWords(TextReportIntegralTotal, {Fixed(analysis.Worth.Total, 4)}) + "</p>\n";
        TReportPlot differential{plotPrefix + "-differential.png",
                                 Words(TextReportDifferentialTitle, {rod}),
                                 Words(TextReportWorthAxis, {rod}),
                                 Words(TextReportPerStep),
                                 false,
                                 false,
                                 {}};
        TPlotSeries d{"measured", {}, {}, true, 0};
        for (const TWorthPoint& p : analysis.Worth.Differential) {
            d.X.push_back(p.Position);
            d.Y.push_back(p.Worth);
        }
        differential.Series.push_back(std::move(d));
        // The true curve is added only when the analysis has one, and it is drawn in style 1
        // against the measured points.
        if (!analysis.TrueDifferential.empty()) {
            TPlotSeries t{"true", {}, {}, false, 1};
            for (const TWorthPoint& p : analysis.TrueDifferential) {
                t.X.push_back(p.Position);
                t.Y.push_back(p.Worth);
            }
            differential.Series.push_back(std::move(t));
        }
        TReportPlot integral{plotPrefix + "-integral.png",
                             Words(TextReportIntegralTitle, {rod}),
                             Words(TextReportWorthAxis, {rod}),
                             "$",
                             false,
                             false,
                             {}};
        TPlotSeries i{"measured", {}, {}, false, 0};
        for (const TWorthPoint& p : analysis.Worth.Integral) {
            i.X.push_back(p.Position);
            i.Y.push_back(p.Worth);
        }
        integral.Series.push_back(std::move(i));
        // With a true integral, the paragraph gives its total and how far the measured total lies
        // from it.
        if (!analysis.TrueIntegral.empty()) {
            TPlotSeries t{"true", {}, {}, false, 1};
            for (const TWorthPoint& p : analysis.TrueIntegral) {
                t.X.push_back(p.Position);
                t.Y.push_back(p.Worth);
            }
            integral.Series.push_back(std::move(t));
            h += "<p>" +
                 HtmlWords(TextReportIntegralTrue,
                           {Fixed(analysis.TrueIntegral.back().Worth, 4),
                            Fixed(analysis.Worth.Total - analysis.TrueIntegral.back().Worth, 4)}) +
                 "</p>\n";
        }
        h += "<p><img src=\"" + differential.Name + "\"> <img src=\"" + integral.Name + "\"></p>\n";
        doc.Plots.push_back(std::move(differential));
        doc.Plots.push_back(std::move(integral));
    }

    // The temperature section appears only when the coefficient was computed.
    if (analysis.Temperature.Ok) {
        const TTemperatureCoefficient& t = analysis.Temperature;
        h += "<h2>" + HtmlWords(TextReportTemperatureHeading) +
             "</h2>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th></th>" +
             Th(TextReportInlet) + Th(TextReportFuel) + Th(TextReportCoolant) + Th(TextReportAutoWorth) +
             "</tr>\n";
        // name is passed in already as HTML; the temperatures get 2 decimals and the AUTO worth
        // gets 4.
        const auto row = [&](const std::string& name, double inlet, double fuel, double coolant,
                             double worth) {
            h += std::string("<tr><td>") + name + "</td><td>" + Fixed(inlet, 2) + "</td><td>" +
                 Fixed(fuel, 2) + "</td><td>" + Fixed(coolant, 2) + "</td><td>" + Fixed(worth, 4) +
                 "</td></tr>\n";
        };
        row(HtmlWords(TextReportBefore), t.InletBefore, t.FuelBefore, t.CoolantBefore, t.AutoBefore);
        row(HtmlWords(TextReportAfter), t.InletAfter, t.FuelAfter, t.CoolantAfter, t.AutoAfter);
        h += "</table>\n<p>" + HtmlWords(TextReportCoefficient, {Num(t.Coefficient, 4)}) + "</p>\n";
    }

    // Plot names are numbered from 1 in the order of the drops: prefix-drop1.png, prefix-drop2.png
    // and so on.
    for (std::size_t d = 0; d < analysis.Drops.size(); ++d) {
        const TDropMeasurement& m = analysis.Drops[d];
        const std::string rod = RodNames[m.Rod >= 0 && m.Rod < 4 ? m.Rod : 0];
        h += "<h2>" + HtmlWords(TextReportDropHeading, {rod}) + "</h2>\n<p>" +
             HtmlWords(TextReportDropAt,
                       {rod, m.Time, std::to_string(m.From), Num(m.Power0, 5), Fixed(m.SteadyFor, 0)}) +
             "</p>\n";
        // Notes are added when the source was in, or when the power was steady for less than
        // DropSteadySeconds before the drop.
        if (!m.SourceOut) h += "<p>" + HtmlWords(TextReportDropSourceIn) + "</p>\n";
        if (m.SteadyFor < DropSteadySeconds) h += "<p>" + HtmlWords(TextReportDropNotSteady) + "</p>\n";
        h += "<p>" +
             HtmlWords(TextReportDropTrue,
                       {std::to_string(m.From), Fixed(m.TrueWorth, 4), Fixed(m.ModelFall, 4)}) +
             "</p>\n";
        // A drop that is not Ok keeps its heading and true worth but gets no measured values and
        // no plot.
        if (!m.Ok) continue;
        const auto percent = [&](double worth) {
            // The percent is the relative difference from the true worth: 1.05 against a true 1.00
            // gives "5.00". It is empty when the true worth is 0, so nothing is divided by zero.
            return m.TrueWorth != 0 ? Fixed(100.0 * (worth - m.TrueWorth) / m.TrueWorth, 2) : std::string();
        };
        // Without a usable integral, only the integrated seconds are given in place of the
        // integral's figures.
        if (m.IntegralOk)
            h += "<p>" +
                 HtmlWords(TextReportDropIntegral,
                           {Fixed(m.Integrated, 1), Num(m.Integral, 5), Num(m.Tail, 3), Num(m.TailPeriod, 4),
                            Fixed(m.IntegralWorth, 4), Fixed(m.IntegralWorth - m.TrueWorth, 4),
                            percent(m.IntegralWorth)}) +
                 "</p>\n";
        else
            h += "<p>" + HtmlWords(TextReportDropTooShort, {Fixed(m.Integrated, 1)}) + "</p>\n";
        h += "<p>" +
             HtmlWords(TextReportDropPrompt,
                       {Num(m.PromptPower, 5), Fixed(m.PromptWorth, 4), Fixed(m.PromptWorth - m.TrueWorth, 4),
                        percent(m.PromptWorth), Fixed(m.PromptAtEnd, 4)}) +
             "</p>\n<p>" + HtmlWords(TextReportDropWhy, {percent(m.PromptAtEnd)}) + "</p>\n";
        // The first ten seconds after the drop, and the prompt jump's line back to the instant.
        TReportPlot plot{plotPrefix + "-drop" + std::to_string(d + 1) + ".png",
                         Words(TextReportDropPlot, {rod}),
                         "s",
                         Words(TextReportPowerAxis),
                         true,
                         false,
                         {}};
        TPlotSeries power{"power", {}, {}, true, 0};
        for (std::size_t k = 0; k < m.Early.size(); ++k) {
            // Points without positive power are skipped, because the plot's power axis is
            // logarithmic.
            if (!(m.EarlyPower[k] > 0)) continue;
            power.X.push_back(m.Early[k]);
            power.Y.push_back(m.EarlyPower[k]);
        }
        // The prompt jump's line starts at PromptPower at x = 0 and follows
        // PromptPower·exp(PromptSlope·t) up to one second past DropEnd, measured from Instant:
        // PromptPower 10, slope -0.1 and a span of 2 s end at 10·e^-0.2 ≈ 8.19.
        TPlotSeries line{
            "prompt jump",
            {0.0, m.DropEnd + 1.0 - m.Instant},
            {m.PromptPower, m.PromptPower * std::exp((m.DropEnd + 1.0 - m.Instant) * m.PromptSlope)},
            false,
            1};
        plot.Series.push_back(std::move(power));
        plot.Series.push_back(std::move(line));
        h += "<p><img src=\"" + plot.Name + "\"></p>\n";
        doc.Plots.push_back(std::move(plot));
    }
    return doc;
}

namespace {

// Compared counts the stretches that had a true value; Mean and Worst are absolute differences in
// $.
struct TDeviation {
    int Compared = 0;
    double Mean = 0, Worst = 0;
};

// Differences of 0.01 and -0.03 give Compared 2, Mean 0.02 and Worst 0.03; with nothing compared,
// both stay 0.
TDeviation DeviationOf(const TLabAnalysis& analysis) {
    TDeviation d;
    for (const TStableStretch& s : analysis.Stretches) {
        if (!s.RhoTrue) continue;
        const double e = std::abs(s.RhoInhour - *s.RhoTrue);
        d.Mean += e;
        d.Worst = std::max(d.Worst, e);
        ++d.Compared;
    }
    if (d.Compared > 0) d.Mean /= d.Compared;
    return d;
}

} // namespace

// One table row per run; the mean and worst cells stay empty when no stretch of the run had a true
// value.
std::string LabSummaryHtml(const std::vector<TLabRunSummary>& runs) {
    std::string h = "<h1>" + HtmlWords(TextReportSummaryHeading) +
                    "</h1>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>" +
                    Th(TextReportFile) + Th(TextReportIdentifier) + Th(TextReportStretches) +
                    Th(TextReportRhoInhour) + Th(TextReportRhoTrue) +
                    "<th>mean |measured - true|, $</th><th>worst, $</th></tr>\n";
    for (const TLabRunSummary& run : runs) {
        const TDeviation d = DeviationOf(*run.Analysis);
        std::string measured, truth;
        for (const TStableStretch& s : run.Analysis->Stretches) {
            // The measured and true values are listed comma-separated; a stretch without a true
            // value adds nothing to the true list.
            measured += (measured.empty() ? "" : ", ") + Fixed(s.RhoInhour, 4);
            if (s.RhoTrue) truth += (truth.empty() ? "" : ", ") + Fixed(*s.RhoTrue, 4);
        }
        h += "<tr><td>" + Html(run.FileName) + "</td><td>" + Html(run.Identifier) + "</td><td>" +
             std::to_string(run.Analysis->Stretches.size()) + "</td><td>" + measured + "</td><td>" + truth +
             "</td><td>" + (d.Compared ? Fixed(d.Mean, 4) : "") + "</td><td>" +
             (d.Compared ? Fixed(d.Worst, 4) : "") + "</td></tr>\n";
    }
    return h + "</table>\n";
}

// Gives one line per run with its stretch count and deviation, then one line for each drop that is
// Ok, with "-" in place of the integral worth when the integral could not be used.
std::string LabSummaryText(const std::vector<TLabRunSummary>& runs) {
    std::string out;
    for (const TLabRunSummary& run : runs) {
        const TDeviation d = DeviationOf(*run.Analysis);
        out += run.FileName + ": " + std::to_string(run.Analysis->Stretches.size()) + ' ' +
               Words(TextReportStretches);
        if (d.Compared)
            out += ", measured - true: mean " + Fixed(d.Mean, 4) + " $, worst " + Fixed(d.Worst, 4) + " $";
        out += '\n';
        for (const TDropMeasurement& m : run.Analysis->Drops) {
            if (!m.Ok) continue;
            out += run.FileName + ": drop of " + RodNames[m.Rod >= 0 && m.Rod < 4 ? m.Rod : 0] + ", true " +
                   Fixed(m.TrueWorth, 4) + " $, integral " +
                   (m.IntegralOk ? Fixed(m.IntegralWorth, 4) : "-") + " $, prompt jump " +
                   Fixed(m.PromptWorth, 4) + " $\n";
        }
    }
    return out;
}
