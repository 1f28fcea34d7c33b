#pragma once
// The four trend plots on one time-of-day axis: power (W, logarithmic),
// period (s, logarithmic, "no period" as a gap), reactivity ($: rbes and the
// total) and temperatures (°C: fuel, cladding, coolant, inlet), with the marks
// of trips, resets and commands as vertical lines. Each refresh hands the
// plotting library only the points that the visible time span needs, thinned
// to what its pixels can show, so the runs themselves stay in their stores.

#include "trends/data/TrendStore.h"

#include <qcustomplot.h>

#include <QString>

#include <array>
#include <vector>

// One run shown in the plots.
struct TTrendRun {
    const TTrendStore* Store = nullptr;
    QString Name;            // the run's name in the legends when several runs are shown
    bool HasRhoTotal = true; // results files do not hold the total reactivity
    bool HasMeter = false;   // the reactivity meter's line: the desk's run only
};

// Captions of the plots.
struct TTrendPlotTexts {
    std::array<QString, 4> Axes;                   // value axis labels with units, top to bottom
    QString TimeAxis;                              // the shared time axis
    std::array<QString, TrendChannelCount> Lines;  // legend entries, by channel
    QString TripLimit;                             // label of the period trip limit line
    std::array<QString, TrendMarkKindCount> Marks; // kinds of marks: trip, reset, command, other, warning
};

// The texts of the plots from the chosen language.
TTrendPlotTexts TrendPlotTextsFromLanguage();

// Which plot shows a channel: 0 power, 1 period, 2 reactivity, 3 temperatures.
int TrendPlotOf(TTrendChannel channel);
inline constexpr int TrendPlotCount = 4;

class TTrendMarkLayer;
class TMarkLegendItem;

class TTrendPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit TTrendPlot(QWidget* parent = nullptr);
    ~TTrendPlot() override;

    // The runs to show, in legend order; stores must outlive the plot or the
    // next SetRuns. One run is drawn in a colour per quantity; several runs in
    // a colour per run, the quantities of one plot told apart by line style.
    void SetRuns(std::vector<TTrendRun> runs);
    const std::vector<TTrendRun>& Runs() const { return FRuns; }
    void SetTexts(const TTrendPlotTexts& texts);
    // Pen width of the lines, pixels. One pixel by default: a wider pen goes
    // through the stroker and doubles the cost of the window's 10 Hz repaint;
    // a picture drawn once can afford more.
    void SetLineWidth(double width);
    // A time axis label in place of the texts' (empty: the texts').
    void SetTimeAxisLabel(const QString& label);

    // The visible time span; programmatic, so TimeRangeChangedByUser does not
    // fire. A span shorter than MinimumSpan is widened about its middle.
    static constexpr double MinimumSpan = 10.0;
    void SetTimeRange(double lower, double upper);
    QCPRange TimeRange() const;
    // The earliest and latest time of all runs; false when all are empty.
    bool RunSpan(double& first, double& last) const;

    // Hands every line the points of the visible span and rescales the
    // reactivity and temperature axes to them. Call before replot(). While
    // the view stands still, the points that came since go to each line's
    // recent part, on a layer of its own; true when a line was thinned
    // afresh instead, which needs its layer redrawn too.
    bool Refresh();
    // Redraws the lines alone, over the axes and marks of the last replot():
    // for a refresh that moved no axis and brought no mark; the recent parts
    // alone unless whole. (The plotting library replots everything when its
    // buffers are not ready, after a resize.)
    void ReplotLines(bool whole);
    // The ranges of every axis, to tell whether a refresh moved one.
    std::array<QCPRange, TrendPlotCount + 1> AxisRanges() const;

    QCPAxisRect* PlotRect(int plot) const { return FRects[plot]; }
    QCPAxis* TimeAxis(int plot) const { return FRects[plot]->axis(QCPAxis::atBottom); }
    QCPAxis* ValueAxis(int plot) const { return FRects[plot]->axis(QCPAxis::atLeft); }
    // The line of a run's channel (its points up to the last thinning);
    // nullptr when that run has no such line.
    QCPGraph* Line(int run, TTrendChannel channel) const;
    // The line's points since (starting with the line's last point).
    QCPGraph* RecentLine(int run, TTrendChannel channel) const;

    // Time at a pixel column of the plots and back.
    double TimeAtPixel(double x) const;
    double PixelOfTime(double time) const;
    // Marks of the first run within the given pixels of column x, nearest first.
    std::vector<TTrendMark> MarksNear(double x, double pixels) const;

    // The power axis over the fixed decades 1e-6 to 1e6 W, or (by default)
    // over the whole decades that the shown values reach.
    static constexpr double FixedPowerLow = 1e-6, FixedPowerHigh = 1e6;
    void SetFixedPowerAxis(bool fixed);
    bool FixedPowerAxis() const { return FFixedPowerAxis; }

    // A vertical line across the plots at the reading time (NaN: none).
    void SetCursorTime(double time);
    double CursorTime() const { return FCursorTime; }

    // The span marked for a fit, shaded across the plots (NaN: none).
    void SetMarkedSpan(double from, double to);
    double MarkedFrom() const { return FMarkedFrom; }
    double MarkedTo() const { return FMarkedTo; }

    // The value axes' ticks as many as the plots' height leaves room for,
    // so that their labels never overlap (the plot does it as it is resized).
    void FitTicks(int plotHeight);

signals:
    // The operator dragged the time axis.
    void TimeRangeChangedByUser(const QCPRange& range);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLines();
    void SyncTimeAxes(const QCPRange& range, QCPAxis* source);
    bool FillLine(int run, TTrendChannel channel, double& low, double& high);

    // What a line was last handed, so that a refresh of an unmoved view only
    // adds the new points.
    struct TLineState {
        bool Valid = false;
        QCPRange Range;
        int Columns = 0;
        std::uint64_t Generation = 0;
        double LastTime = 0.0;
        double Low = 0.0, High = 0.0; // finite values handed over
        std::size_t Added = 0;        // points added since the line was thinned
    };

    std::array<QCPAxisRect*, TrendPlotCount> FRects{};
    std::array<TTrendMarkLayer*, TrendPlotCount> FMarkLayers{};
    QCPItemStraightLine* FTripLimit = nullptr;
    QCPItemText* FTripLimitLabel = nullptr;
    std::array<QCPLegend*, TrendPlotCount> FLegends{};
    std::vector<TMarkLegendItem*> FMarkItems;
    bool FFixedPowerAxis = false;
    std::vector<TTrendRun> FRuns;
    // FLines[run][channel]; nullptr where the run has no such line.
    std::vector<std::array<QCPGraph*, TrendChannelCount>> FLines;
    std::vector<std::array<TLineState, TrendChannelCount>> FLineStates;
    // The points since each line was last thinned (not in the legends).
    std::vector<std::array<QCPGraph*, TrendChannelCount>> FRecentLines;
    TTrendPlotTexts FTexts;
    QString FTimeAxisLabel;
    double FLineWidth = 1.0;
    std::vector<TTrendPoint> FPoints; // a line's points before they are handed over
    QVector<QCPGraphData> FBuffer;
    bool FSettingRange = false;
    bool FSyncing = false;
    double FCursorTime;
    double FMarkedFrom;
    double FMarkedTo;
    std::array<QCPItemRect*, TrendPlotCount> FMarkedRects{};
};
