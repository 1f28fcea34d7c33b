/*
 * Draws the trend plot's own pieces on QCustomPlot from state that TTrendPlot holds. A legend
 * entry draws a mark kind's pen as an upright line beside its name. A graph draws each stretch of
 * finite points as one polyline. One layer per plot draws the stores' marks in the visible span,
 * and another draws the reading line across every plot. Two tickers label the time of day and
 * logarithmic decades. The layers read Runs, CursorTime, PixelOfTime and PlotRect at draw time, so
 * each replot shows whatever the plot holds by then.
 */
#include "trends/TrendPlotPieces.h"

#include "trends/TrendPlot.h"
#include "trends/TrendStyles.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

// The text is measured exactly as in minimumOuterSizeHint, so the drawn entry fits the size it
// asked for. The icon column holds only a vertical line in the mark's pen, at its middle and inset
// one pixel top and bottom.
void TMarkLegendItem::draw(QCPPainter* painter) {
    const QSize icon = mParentLegend->iconSize();
    const QRect text = QFontMetrics(mFont).boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, FText);
    const int height = std::max(text.height(), icon.height());
    painter->setFont(mFont);
    painter->setPen(QPen(mTextColor));
    painter->drawText(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(), text.width(),
                      height, Qt::TextDontClip, FText);
    painter->setPen(TrendMarkPen(FKind));
    const double x = mRect.x() + icon.width() / 2.0;
    painter->drawLine(QLineF(x, mRect.y() + 1, x, mRect.y() + height - 1));
}

// Width is icon, padding, text and both side margins; height is the taller of text and icon, plus
// the top and bottom margins.
QSize TMarkLegendItem::minimumOuterSizeHint() const {
    const QSize icon = mParentLegend->iconSize();
    const QRect text = QFontMetrics(mFont).boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, FText);
    return QSize(icon.width() + mParentLegend->iconTextPadding() + text.width() + mMargins.left() +
                     mMargins.right(),
                 std::max(text.height(), icon.height()) + mMargins.top() + mMargins.bottom());
}

namespace {

// A point with a NaN or infinite coordinate ends a piece of the line, so non-finite values show as
// gaps.
bool Finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// How telling a kind of mark is: of several on one pixel column, the most
// telling is drawn.
int Rank(TTrendMarkKind kind) {
    switch (kind) {
    case TTrendMarkKind::Trip:
        return 4;
    case TTrendMarkKind::Warning:
        return 3;
    case TTrendMarkKind::Reset:
        return 2;
    case TTrendMarkKind::Command:
        return 1;
    case TTrendMarkKind::Other:
        return 0;
    }
    // Reached only for a value outside the listed kinds.
    return 0;
}

} // namespace

// Nothing is drawn for an invisible pen. Each pass skips non-finite points and then takes the
// finite ones that follow. Points A, B, NaN, C, D, E give polylines A–B and C–E. A single finite
// point between gaps is not drawn, since a polyline needs two.
void TTrendGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    const int count = static_cast<int>(lines.size());
    int start = 0;
    while (start < count) {
        while (start < count && !Finite(lines[start])) ++start;
        int end = start;
        while (end < count && Finite(lines[end])) ++end;
        if (end - start > 1) painter->drawPolyline(lines.constData() + start, end - start);
        start = end;
    }
}

// The mark layer goes on the plot's layer named "marks".
TTrendMarkLayer::TTrendMarkLayer(TTrendPlot* plot, QCPAxisRect* rect, bool flags)
    : QCPLayerable(plot, QStringLiteral("marks"))
    , FPlot(plot)
    , FRect(rect)
    , FFlags(flags) {}

// Marks are taken from the index LowerBoundMark gives for the span's start, up to the first mark
// past its end. The loop therefore takes each store's marks as ordered by time.
void TTrendMarkLayer::draw(QCPPainter* painter) {
    const QCPAxis* axis = FRect->axis(QCPAxis::atBottom);
    const QRect area = FRect->rect();
    const QCPRange range = axis->range();
    for (const TTrendRun& run : FPlot->Runs()) {
        const auto& marks = run.Store->Marks();
        // Reset for each run, so marks of different runs on one column are each drawn.
        int lastX = std::numeric_limits<int>::min();
        TTrendMarkKind lastKind = TTrendMarkKind::Other;
        for (std::size_t i = run.Store->LowerBoundMark(range.lower);
             i < marks.size() && marks[i].Time <= range.upper; ++i) {
            const int x = static_cast<int>(std::lround(axis->coordToPixel(marks[i].Time)));
            // Many marks on one pixel column: draw the most telling once.
            if (x == lastX && Rank(marks[i].Kind) <= Rank(lastKind)) continue;
            lastX = x;
            lastKind = marks[i].Kind;
            painter->setPen(TrendMarkPen(marks[i].Kind));
            painter->drawLine(QLineF(x, area.top(), x, area.bottom()));
            // The flag is a triangle 10 px wide hanging 8 px from the top edge. Antialiasing is on
            // only for it and off again, keeping the layer's vertical lines crisp.
            if (FFlags) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(TrendMarkColour(marks[i].Kind));
                const QPointF flag[] = {
                    {x - 5.0, area.top() + 0.0}, {x + 5.0, area.top() + 0.0}, {x + 0.0, area.top() + 8.0}};
                painter->setAntialiasing(true);
                painter->drawPolygon(flag, 3);
                painter->setAntialiasing(false);
            }
        }
    }
}

TTrendCursorLayer::TTrendCursorLayer(TTrendPlot* plot)
    : QCPLayerable(plot, QStringLiteral("main"))
    , FPlot(plot) {}

// Clips to the whole viewport so one draw covers all four plots; each line is kept to its own plot
// by the check below.
QRect TTrendCursorLayer::clipRect() const {
    return FPlot->viewport();
}

void TTrendCursorLayer::draw(QCPPainter* painter) {
    if (!std::isfinite(FPlot->CursorTime())) return;
    QPen pen(QColor(40, 40, 40, 170), 1, Qt::SolidLine);
    painter->setPen(pen);
    for (int p = 0; p < TrendPlotCount; ++p) {
        const QRect area = FPlot->PlotRect(p)->rect();
        // Rounded to a whole pixel so the one-pixel line is not smeared over two columns. The line
        // is skipped in a plot where that column falls outside its rect.
        const double x = std::round(FPlot->PixelOfTime(FPlot->CursorTime()));
        if (x < area.left() || x > area.right()) continue;
        painter->drawLine(QLineF(x, area.top(), x, area.bottom()));
    }
}

// The wanted step is the span over the tick count, with the count at least 1. The smallest table
// step at or above it is chosen, else the largest. A 3600 s span with 5 ticks wants 720 s and gets
// 900 s. FStep keeps the choice for getTickLabel.
double TTimeOfDayTicker::getTickStep(const QCPRange& range) {
    static const double steps[] = {0.1,  0.2,   0.5,   1,     2,     5,      10,     15,
                                   30,   60,    120,   300,   600,   900,    1800,   3600,
                                   7200, 10800, 21600, 43200, 86400, 172800, 432000, 864000};
    const double wanted = range.size() / std::max(1, tickCount());
    FStep = steps[std::size(steps) - 1];
    for (double s : steps) {
        if (s >= wanted) {
            FStep = s;
            break;
        }
    }
    return FStep;
}

// Only a step matching a table entry within 1e-9 gets its listed count; any other gets 4. A 900 s
// step has 2 sub ticks, which splits it into 300 s parts.
int TTimeOfDayTicker::getSubTickCount(double tickStep) {
    static const struct {
        double Step;
        int Sub;
    } subs[] = {{0.2, 1}, {2, 1},    {15, 2},   {30, 2},    {120, 1},
                {900, 2}, {1800, 2}, {7200, 1}, {10800, 2}, {21600, 5}};
    for (const auto& s : subs) {
        if (std::abs(s.Step - tickStep) < 1e-9) return s.Sub;
    }
    return 4;
}

QString TTimeOfDayTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    // The second argument is true only for sub-second steps.
    std::string text = TrendTimeText(tick, FStep < 1.0);
    if (FStep >= 60.0) text.resize(5); // hh:mm
    // Ticks hours or days apart on a run of several days: each names its day
    // after the first, or every label of a day's step would read 00:00.
    const auto day = static_cast<long long>(std::floor(tick / 86400.0 + 1e-9));
    if (FStep >= 21600.0 && day > 0) text = "+" + std::to_string(day) + "d " + text;
    return QString::fromStdString(text);
}

// Each pair of neighbouring ticks is handled on its own, with the decades between them rounded
// from log10 of their ratio. Ticks 1 and 10 get sub ticks 2 to 9. Ticks 1e-6 and 1e-3 get 1e-5 and
// 1e-4.
QVector<double> TDecadeTicker::createSubTickVector(int, const QVector<double>& ticks) {
    QVector<double> subs;
    for (int i = 0; i + 1 < ticks.size(); ++i) {
        const double a = ticks[i];
        const int decades = static_cast<int>(std::lround(std::log10(ticks[i + 1] / a)));
        if (decades <= 1) {
            for (int m = 2; m <= 9; ++m) subs.append(a * m);
        } else {
            for (int k = 1; k < decades; ++k) subs.append(a * std::pow(10.0, k));
        }
    }
    return subs;
}
