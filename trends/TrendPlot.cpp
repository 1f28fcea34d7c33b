#include "trends/TrendPlot.h"

#include "lab/LabTexts.h"
#include "texts/LangText.h"
#include "trends/TrendPlotPieces.h"
#include "trends/TrendStyles.h"
#include "trends/TrendTexts.h"
#include "trends/data/TrendColumns.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The power axis follows the shown values by whole decades, at least two
// wide; with no value yet it shows the fixed decades.
constexpr double PowerMinimumDecades = 2;
// The period has fixed decades, so a glance compares any two moments.
constexpr double PeriodLow = 0.1, PeriodHigh = 1000.0;
// The desk trips below this period.
constexpr double PeriodTripLimit = 10.0;

// Rescaled axes never shrink below these spans, so noise does not fill a plot.
constexpr double ReactivityMinimumSpan = 0.2;  // $
constexpr double TemperatureMinimumSpan = 2.0; // °C

// 1, 2 or 5 times a power of ten, at least value.
double NiceStep(double value) {
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= value) return m * decade;
    }
    return 10.0 * decade;
}

// A range that holds [low, high], at least minimumSpan wide, with a margin,
// rounded out to steps so that it keeps still while the values move a little.
QCPRange RoundedRange(double low, double high, double minimumSpan, const QCPRange& fallback) {
    if (!(low <= high)) return fallback;
    if (high - low < minimumSpan) {
        const double middle = (low + high) / 2;
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    const double margin = (high - low) * 0.08;
    low -= margin;
    high += margin;
    const double step = NiceStep((high - low) / 5);
    return QCPRange(std::floor(low / step) * step, std::ceil(high / step) * step);
}

// The whole decades that hold [low, high] (positive values), at least
// PowerMinimumDecades wide, grown upward; the fixed decades with no value.
QCPRange PowerDecades(double low, double high) {
    if (!(low <= high) || !(low > 0) || !std::isfinite(high))
        return QCPRange(TTrendPlot::FixedPowerLow, TTrendPlot::FixedPowerHigh);
    const double from = std::floor(std::log10(low));
    double to = std::ceil(std::log10(high));
    // A value on a decade stands inside the range, not on its edge.
    if (to == std::log10(high)) to += 1;
    to = std::max(to, from + PowerMinimumDecades);
    return QCPRange(std::pow(10.0, from), std::pow(10.0, to));
}

} // namespace

int TrendPlotOf(TTrendChannel channel) {
    switch (channel) {
    case TTrendChannel::Power:
        return 0;
    case TTrendChannel::Period:
        return 1;
    case TTrendChannel::Rbes:
    case TTrendChannel::RhoTotal:
    case TTrendChannel::Meter:
        return 2;
    default:
        return 3;
    }
}

TTrendPlotTexts TrendPlotTextsFromLanguage() {
    TTrendPlotTexts t;
    const int axes[] = {TextTrendPowerAxis, TextTrendPeriodAxis, TextTrendReactivityAxis,
                        TextTrendTemperatureAxis};
    for (int p = 0; p < TrendPlotCount; ++p) t.Axes[p] = QString::fromStdString(LangText(axes[p]));
    t.TimeAxis = QString::fromStdString(LangText(TextTrendTimeAxis));
    for (int c = 0; c < TrendChannelCount; ++c) {
        const bool meter = TrendChannels[c] == TTrendChannel::Meter;
        t.Lines[c] = QString::fromStdString(LangText(meter ? TextLabMeterLine : TextTrendFirstLine + c));
    }
    t.TripLimit = QString::fromStdString(LangText(TextTrendTripLimit));
    for (int k = 0; k < 4; ++k) t.Marks[k] = QString::fromStdString(LangText(TextTrendFirstMark + k));
    t.Marks[static_cast<int>(TTrendMarkKind::Warning)] =
        QString::fromStdString(LangText(TextTrendWarningMark));
    return t;
}

TTrendPlot::TTrendPlot(QWidget* parent)
    : QCustomPlot(parent)
    , FCursorTime(NaN)
    , FMarkedFrom(NaN)
    , FMarkedTo(NaN) {
    // Tick labels in the C locale: the point as decimal separator, no grouping.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(c);
    setBackground(Qt::white);
    setNoAntialiasingOnDrag(true);

    // Buffers: the lines as last thinned ("main"), and their recent parts
    // with the reading line ("recent"), so that a tick that moves no axis, or
    // the mouse, redraws only the few newest points (ReplotLines). The marks
    // share the buffer of the axes above: they change when the axes do, or
    // when a mark comes, which is rare. Four buffers in all, each of which
    // the widget blends at every paint.
    addLayer(QStringLiteral("recent"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    addLayer(QStringLiteral("marks"), layer(QStringLiteral("recent")), QCustomPlot::limAbove);
    layer(QStringLiteral("main"))->setMode(QCPLayer::lmBuffered);
    layer(QStringLiteral("recent"))->setMode(QCPLayer::lmBuffered);
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

    plotLayout()->clear();
    plotLayout()->setRowSpacing(4);
    auto* margins = new QCPMarginGroup(this);
    auto ticker = QSharedPointer<TTimeOfDayTicker>::create();
    ticker->setTickCount(8);
    QFont labelFont = font();
    labelFont.setPointSizeF(9);
    for (int p = 0; p < TrendPlotCount; ++p) {
        auto* rect = new QCPAxisRect(this);
        plotLayout()->addElement(p, 0, rect);
        FRects[p] = rect;
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        rect->setRangeDrag(Qt::Horizontal);
        rect->setRangeDragAxes(rect->axis(QCPAxis::atBottom), nullptr);
        QCPAxis* time = rect->axis(QCPAxis::atBottom);
        QCPAxis* value = rect->axis(QCPAxis::atLeft);
        time->setTicker(ticker);
        time->setTickLabels(p == TrendPlotCount - 1);
        time->grid()->setVisible(true);
        value->grid()->setSubGridVisible(false);
        value->setLabelFont(labelFont);
        time->setLabelFont(labelFont);
        // A right axis without labels closes the frame.
        rect->axis(QCPAxis::atRight)->setVisible(true);
        rect->axis(QCPAxis::atRight)->setTickLabels(false);
        rect->axis(QCPAxis::atRight)->setTicks(false);
        rect->axis(QCPAxis::atTop)->setVisible(true);
        rect->axis(QCPAxis::atTop)->setTickLabels(false);
        rect->axis(QCPAxis::atTop)->setTicks(false);
        connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this, time](const QCPRange& range) { SyncTimeAxes(range, time); });

        auto* legend = new QCPLegend;
        rect->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignLeft);
        legend->setLayer(QStringLiteral("legend"));
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setWrap(p == 0 ? 5 : 4);
        legend->setBrush(QColor(255, 255, 255, 220));
        legend->setBorderPen(QPen(QColor(180, 180, 180)));
        QFont legendFont = font();
        legendFont.setPointSizeF(8.5);
        legend->setFont(legendFont);
        legend->setRowSpacing(0);
        legend->setColumnSpacing(10);
        // Taller than the text, so that the text's descent (an underscore) is not cut off.
        legend->setIconSize(22, 14);
        legend->setMargins(QMargins(5, 2, 5, 2));
        FLegends[p] = legend;

        FMarkLayers[p] = new TTrendMarkLayer(this, rect, p == 0);
    }
    new TTrendCursorLayer(this);

    for (int p : {0, 1}) {
        QCPAxis* value = ValueAxis(p);
        value->setScaleType(QCPAxis::stLogarithmic);
        auto log = QSharedPointer<TDecadeTicker>::create();
        value->setTicker(log);
        value->setNumberFormat(QStringLiteral("eb"));
        value->setNumberPrecision(0);
        value->grid()->setSubGridVisible(true);
        value->grid()->setSubGridPen(QPen(QColor(230, 230, 230), 0, Qt::DotLine));
    }
    ValueAxis(0)->setRange(FixedPowerLow, FixedPowerHigh);
    ValueAxis(1)->setRange(PeriodLow, PeriodHigh);
    ValueAxis(2)->setRange(-1, 1);
    ValueAxis(3)->setRange(15, 45);

    // The period trip limit, dashed across the period plot with a label at its right end.
    FTripLimit = new QCPItemStraightLine(this);
    FTripLimit->setClipAxisRect(FRects[1]);
    for (QCPItemPosition* point : {FTripLimit->point1, FTripLimit->point2}) {
        point->setAxes(TimeAxis(1), ValueAxis(1));
        point->setAxisRect(FRects[1]);
    }
    FTripLimit->point1->setCoords(0, PeriodTripLimit);
    FTripLimit->point2->setCoords(1, PeriodTripLimit);
    FTripLimit->setPen(QPen(TrendColours::Vermillion, 1, Qt::DashLine));
    FTripLimitLabel = new QCPItemText(this);
    FTripLimitLabel->setClipAxisRect(FRects[1]);
    FTripLimitLabel->position->setAxes(TimeAxis(1), ValueAxis(1));
    FTripLimitLabel->position->setAxisRect(FRects[1]);
    FTripLimitLabel->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    FTripLimitLabel->position->setTypeY(QCPItemPosition::ptPlotCoords);
    FTripLimitLabel->position->setCoords(0.995, PeriodTripLimit);
    FTripLimitLabel->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
    FTripLimitLabel->setColor(TrendColours::Vermillion);
    QFont small = font();
    small.setPointSizeF(8);
    FTripLimitLabel->setFont(small);

    // The span marked for a fit: a pale band over each plot, hidden until marked.
    for (int p = 0; p < TrendPlotCount; ++p) {
        auto* band = new QCPItemRect(this);
        band->setClipAxisRect(FRects[p]);
        band->setLayer(QStringLiteral("marks"));
        for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) {
            corner->setAxes(TimeAxis(p), ValueAxis(p));
            corner->setAxisRect(FRects[p]);
            corner->setTypeX(QCPItemPosition::ptPlotCoords);
            corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        band->setPen(QPen(QColor(0, 158, 115, 160), 1));
        band->setBrush(QColor(0, 158, 115, 40));
        band->setVisible(false);
        FMarkedRects[p] = band;
    }

    SetTimeRange(0, 600);
}

TTrendPlot::~TTrendPlot() = default;

void TTrendPlot::SetMarkedSpan(double from, double to) {
    FMarkedFrom = from;
    FMarkedTo = to;
    const bool shown = std::isfinite(from) && std::isfinite(to);
    for (QCPItemRect* band : FMarkedRects) {
        band->setVisible(shown);
        if (!shown) continue;
        band->topLeft->setCoords(std::min(from, to), 0.0);
        band->bottomRight->setCoords(std::max(from, to), 1.0);
    }
}

void TTrendPlot::SetRuns(std::vector<TTrendRun> runs) {
    FRuns = std::move(runs);
    BuildLines();
}

void TTrendPlot::BuildLines() {
    clearGraphs();
    for (QCPLegend* legend : FLegends) legend->clearItems();
    FLines.assign(FRuns.size(), {});
    FRecentLines.assign(FRuns.size(), {});
    FLineStates.assign(FRuns.size(), {});
    const bool several = FRuns.size() > 1;
    for (std::size_t r = 0; r < FRuns.size(); ++r) {
        for (TTrendChannel channel : TrendChannels) {
            if (channel == TTrendChannel::RhoTotal && !FRuns[r].HasRhoTotal) continue;
            if (channel == TTrendChannel::Meter && !FRuns[r].HasMeter) continue;
            const int p = TrendPlotOf(channel);
            QCPGraph* graph = new TTrendGraph(TimeAxis(p), ValueAxis(p));
            const TLineStyle style =
                several ? RunStyle(static_cast<int>(r), channel) : SingleRunStyle(channel);
            QPen pen(style.Colour, FLineWidth, style.Style);
            graph->setPen(pen);
            // A run of one record has no line to draw: it shows as a dot.
            if (FRuns[r].Store->PointCount() == 1) {
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
            }
            graph->setAdaptiveSampling(false); // Refresh thins already
            graph->removeFromLegend();
            graph->addToLegend(FLegends[p]);
            FLines[r][static_cast<int>(channel)] = graph;
            // The points since the last thinning, drawn on a layer of their own.
            QCPGraph* recent = new TTrendGraph(TimeAxis(p), ValueAxis(p));
            recent->setPen(pen);
            recent->setAdaptiveSampling(false);
            recent->removeFromLegend();
            recent->setLayer(QStringLiteral("recent"));
            FRecentLines[r][static_cast<int>(channel)] = recent;
        }
    }
    // The kinds of marks, after the power line(s) of the top plot, all in one row.
    FLegends[0]->setWrap(static_cast<int>(FRuns.size()) + TrendMarkKindCount);
    FMarkItems.clear();
    for (TTrendMarkKind kind : {TTrendMarkKind::Trip, TTrendMarkKind::Reset, TTrendMarkKind::Command,
                                TTrendMarkKind::Other, TTrendMarkKind::Warning}) {
        auto* item = new TMarkLegendItem(FLegends[0], kind);
        FLegends[0]->addItem(item);
        FMarkItems.push_back(item);
    }
    SetTexts(FTexts);
}

void TTrendPlot::SetLineWidth(double width) {
    FLineWidth = width;
    BuildLines();
}

void TTrendPlot::SetTexts(const TTrendPlotTexts& texts) {
    FTexts = texts;
    for (int p = 0; p < TrendPlotCount; ++p) ValueAxis(p)->setLabel(texts.Axes[p]);
    TimeAxis(TrendPlotCount - 1)->setLabel(FTimeAxisLabel.isEmpty() ? texts.TimeAxis : FTimeAxisLabel);
    const bool several = FRuns.size() > 1;
    for (std::size_t r = 0; r < FLines.size(); ++r) {
        for (int c = 0; c < TrendChannelCount; ++c) {
            if (FLines[r][c] == nullptr) continue;
            FLines[r][c]->setName(several ? FRuns[r].Name + QStringLiteral(": ") + texts.Lines[c]
                                          : texts.Lines[c]);
        }
    }
    for (std::size_t k = 0; k < FMarkItems.size(); ++k) FMarkItems[k]->SetText(texts.Marks[k]);
    FTripLimitLabel->setText(texts.TripLimit);
}

void TTrendPlot::SetTimeAxisLabel(const QString& label) {
    FTimeAxisLabel = label;
    SetTexts(FTexts);
}

void TTrendPlot::SetTimeRange(double lower, double upper) {
    if (!(upper - lower >= MinimumSpan)) {
        const double middle = (lower + upper) / 2;
        lower = middle - MinimumSpan / 2;
        upper = middle + MinimumSpan / 2;
    }
    FSettingRange = true;
    TimeAxis(0)->setRange(lower, upper);
    FSettingRange = false;
}

QCPRange TTrendPlot::TimeRange() const {
    return TimeAxis(0)->range();
}

void TTrendPlot::SyncTimeAxes(const QCPRange& range, QCPAxis* source) {
    if (FSyncing) return; // the axes set below report back here
    FSyncing = true;
    for (int p = 0; p < TrendPlotCount; ++p) {
        QCPAxis* axis = TimeAxis(p);
        if (axis != source && axis->range() != range) axis->setRange(range);
    }
    FSyncing = false;
    if (!FSettingRange) emit TimeRangeChangedByUser(range);
}

bool TTrendPlot::RunSpan(double& first, double& last) const {
    bool any = false;
    for (const TTrendRun& run : FRuns) {
        if (run.Store->Empty()) continue;
        first = any ? std::min(first, run.Store->FirstTime()) : run.Store->FirstTime();
        last = any ? std::max(last, run.Store->LastTime()) : run.Store->LastTime();
        any = true;
    }
    return any;
}

QCPGraph* TTrendPlot::Line(int run, TTrendChannel channel) const {
    if (run < 0 || run >= static_cast<int>(FLines.size())) return nullptr;
    return FLines[run][static_cast<int>(channel)];
}

QCPGraph* TTrendPlot::RecentLine(int run, TTrendChannel channel) const {
    if (run < 0 || run >= static_cast<int>(FRecentLines.size())) return nullptr;
    return FRecentLines[run][static_cast<int>(channel)];
}

bool TTrendPlot::FillLine(int run, TTrendChannel channel, double& low, double& high) {
    QCPGraph* graph = FLines[run][static_cast<int>(channel)];
    TLineState& state = FLineStates[run][static_cast<int>(channel)];
    const TTrendStore& store = *FRuns[run].Store;
    const bool logarithmic = TrendPlotOf(channel) < 2;
    const QCPRange range = TimeRange();
    const int columns = std::max(1, FRects[TrendPlotOf(channel)]->width());

    // Hands the points over, and notes the extremes of their finite values.
    auto handOver = [&] {
        FBuffer.resize(0);
        for (const TTrendPoint& p : FPoints) {
            FBuffer.append(QCPGraphData(p.Time, p.Value));
            if (std::isfinite(p.Value)) {
                state.Low = std::min(state.Low, p.Value);
                state.High = std::max(state.High, p.Value);
            }
        }
    };
    auto finish = [&] {
        state.LastTime = store.LastTime();
        low = std::min(low, state.Low);
        high = std::max(high, state.High);
    };

    // The view as it was and a store that only grew: the line keeps what it
    // has, and the points from its last one on go to its recent part, as
    // they are (the recent part starts again from its own last point, which
    // may stand one past the view). Once as many points have come as the
    // plot has pixel columns, the line is thinned afresh, so a view left
    // standing does not pile them up.
    QCPGraph* recent = FRecentLines[run][static_cast<int>(channel)];
    if (state.Valid && state.Range == range && state.Columns == columns &&
        state.Generation == store.Generation() && !graph->data()->isEmpty() &&
        state.Added < static_cast<std::size_t>(columns)) {
        if (store.LastTime() != state.LastTime) {
            double from = (graph->data()->constEnd() - 1)->key;
            if (!recent->data()->isEmpty()) {
                from = (recent->data()->constEnd() - 1)->key;
                recent->data()->removeAfter(std::nextafter(from, -INFINITY));
            }
            PointsFrom(store, channel, from, range.upper, logarithmic, FPoints);
            handOver();
            recent->data()->add(FBuffer, true);
            // The first point was there already.
            if (!FBuffer.isEmpty()) state.Added += static_cast<std::size_t>(FBuffer.size() - 1);
        }
        finish();
        return false;
    }

    state = TLineState{true, range, columns, store.Generation(), 0.0, INFINITY, -INFINITY, 0};
    ThinToColumns(store, channel, range.lower, range.upper, columns, logarithmic, FPoints);
    handOver();
    graph->data()->set(FBuffer, true);
    recent->data()->clear();
    finish();
    return true;
}

void TTrendPlot::SetFixedPowerAxis(bool fixed) {
    FFixedPowerAxis = fixed;
}

bool TTrendPlot::Refresh() {
    std::array<double, TrendPlotCount> low, high;
    low.fill(INFINITY);
    high.fill(-INFINITY);
    bool whole = false;
    for (std::size_t r = 0; r < FRuns.size(); ++r) {
        for (TTrendChannel channel : TrendChannels) {
            if (FLines[r][static_cast<int>(channel)] == nullptr) continue;
            const int p = TrendPlotOf(channel);
            if (FillLine(static_cast<int>(r), channel, low[p], high[p])) whole = true;
        }
    }
    ValueAxis(0)->setRange(FFixedPowerAxis ? QCPRange(FixedPowerLow, FixedPowerHigh)
                                           : PowerDecades(low[0], high[0]));
    ValueAxis(2)->setRange(RoundedRange(low[2], high[2], ReactivityMinimumSpan, QCPRange(-1, 1)));
    ValueAxis(3)->setRange(RoundedRange(low[3], high[3], TemperatureMinimumSpan, QCPRange(15, 45)));
    return whole;
}

std::array<QCPRange, TrendPlotCount + 1> TTrendPlot::AxisRanges() const {
    std::array<QCPRange, TrendPlotCount + 1> ranges;
    for (int p = 0; p < TrendPlotCount; ++p) ranges[p] = ValueAxis(p)->range();
    ranges[TrendPlotCount] = TimeRange();
    return ranges;
}

void TTrendPlot::ReplotLines(bool whole) {
    if (whole) layer(QStringLiteral("main"))->replot();
    layer(QStringLiteral("recent"))->replot();
}

double TTrendPlot::TimeAtPixel(double x) const {
    return TimeAxis(0)->pixelToCoord(x);
}

double TTrendPlot::PixelOfTime(double time) const {
    return TimeAxis(0)->coordToPixel(time);
}

std::vector<TTrendMark> TTrendPlot::MarksNear(double x, double pixels) const {
    std::vector<TTrendMark> found;
    if (FRuns.empty()) return found;
    const TTrendStore& store = *FRuns.front().Store;
    const double from = std::min(TimeAtPixel(x - pixels), TimeAtPixel(x + pixels));
    const double to = std::max(TimeAtPixel(x - pixels), TimeAtPixel(x + pixels));
    const auto& marks = store.Marks();
    for (std::size_t i = store.LowerBoundMark(from); i < marks.size() && marks[i].Time <= to; ++i) {
        found.push_back(marks[i]);
    }
    std::stable_sort(found.begin(), found.end(), [&](const TTrendMark& a, const TTrendMark& b) {
        return std::abs(PixelOfTime(a.Time) - x) < std::abs(PixelOfTime(b.Time) - x);
    });
    return found;
}

void TTrendPlot::SetCursorTime(double time) {
    if (time == FCursorTime || (std::isnan(time) && std::isnan(FCursorTime))) return;
    FCursorTime = time;
    ReplotLines(false);
}

void TTrendPlot::FitTicks(int plotHeight) {
    // The axes share the height with the time axis's labels, the margins
    // and the spacing (about six labels' height together); a tick's label wants its own height and twice as
    // much free again, as a nice step may give a tick or two more than asked for.
    constexpr int MostTicks = 5;
    const int label = QFontMetrics(ValueAxis(0)->tickLabelFont()).height();
    const int each = std::max(0, plotHeight - 6 * label) / TrendPlotCount;
    const int count = std::clamp(each / (3 * label), 1, MostTicks);
    // Short of room, the count is kept to (a readable step may add ticks).
    const auto strategy = count < MostTicks ? QCPAxisTicker::tssMeetTickCount : QCPAxisTicker::tssReadability;
    for (int p = 0; p < TrendPlotCount; ++p) {
        const QSharedPointer<QCPAxisTicker> ticker = ValueAxis(p)->ticker();
        if (ticker->tickCount() != count) ticker->setTickCount(count);
        if (ticker->tickStepStrategy() != strategy) ticker->setTickStepStrategy(strategy);
        // A plot lower than two labels keeps its ticks and shows none of their labels.
        const bool labels = each >= 2 * label;
        if (ValueAxis(p)->tickLabels() != labels) ValueAxis(p)->setTickLabels(labels);
    }
}

void TTrendPlot::resizeEvent(QResizeEvent* event) {
    FitTicks(event->size().height());
    QCustomPlot::resizeEvent(event);
}
