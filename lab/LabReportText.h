#pragma once
// The lab report's content, Qt-free: the table of stable stretches as CSV,
// and the report as HTML whose plots are described here and drawn by the
// tool (an <img> whose source is the plot's Name). The report's words are the
// chosen language's (texts/LangText.h, lab/LabReportTexts.h); the CSV's
// column names are a data format and do not change with it.

#include "lab/LabAnalysis.h"

#include <string>
#include <vector>

// The CSV header row and one row per stable stretch. Columns: file, start,
// end (time of day), samples, doubling_s, doubling_sd_s, period_s (e-folding),
// period_sd_s, rho_inhour ($), rho_true ($, empty without a lab file).
std::string LabCsvHeader();
void AppendLabCsv(std::string& out, const std::string& fileName, const TLabAnalysis& analysis);

struct TPlotSeries {
    std::string Name;
    std::vector<double> X, Y;
    bool Markers = false; // points, not a line
    int Colour = 0;       // index into the plotter's palette
};
struct TReportPlot {
    std::string Name; // the image's source in the HTML
    std::string Title, XLabel, YLabel;
    bool LogY = false;
    bool TimeOfDayX = false; // X in hours of the day, labelled hh:mm
    std::vector<TPlotSeries> Series;
};

struct TLabReportDocument {
    std::string Html;
    std::vector<TReportPlot> Plots;
};

// One run's report. fileName names the results file; plotPrefix makes the
// plots' names unique within a document.
TLabReportDocument LabReport(const std::string& fileName, const TResultsFile& results,
                             const TLabAnalysis& analysis, const std::string& plotPrefix = "plot");

// The summary of several runs: per file, the stretches and how far the
// measured reactivity lies from the true one.
struct TLabRunSummary {
    std::string FileName;
    std::string Identifier;
    const TLabAnalysis* Analysis = nullptr;
};
std::string LabSummaryHtml(const std::vector<TLabRunSummary>& runs);
// The same as plain text lines, for a terminal.
std::string LabSummaryText(const std::vector<TLabRunSummary>& runs);
