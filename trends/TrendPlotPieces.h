#pragma once
// The trend plot's own pieces on QCustomPlot: the legend entry of a kind of
// mark, the line drawn in whole polylines, the layers of the marks and of the
// reading line, and the tickers of the time of day and of decades.

#include "trends/data/TrendStore.h"

#include <qcustomplot.h>

#include <QString>

class TTrendPlot;

// A legend entry for a kind of mark: its line, upright, and its name.
class TMarkLegendItem : public QCPAbstractLegendItem {
public:
    TMarkLegendItem(QCPLegend* legend, TTrendMarkKind kind)
        : QCPAbstractLegendItem(legend)
        , FKind(kind) {}
    void SetText(const QString& text) { FText = text; }

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    TTrendMarkKind FKind;
    QString FText;
};

// A trend line drawn as whole polylines between its gaps: one call per piece
// instead of one per segment, and a dashed pen's pattern runs on along the
// line instead of starting again at every point.
class TTrendGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};

// Marks of one plot as vertical lines; on the top plot also a small flag at
// the top edge, so that a mark is found at a glance.
class TTrendMarkLayer : public QCPLayerable {
public:
    TTrendMarkLayer(TTrendPlot* plot, QCPAxisRect* rect, bool flags);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return FRect->rect(); }
    void draw(QCPPainter* painter) override;

private:
    TTrendPlot* FPlot;
    QCPAxisRect* FRect;
    bool FFlags;
};

// The reading line under the mouse, with the lines, so that moving the mouse
// redraws only their layer.
class TTrendCursorLayer : public QCPLayerable {
public:
    explicit TTrendCursorLayer(TTrendPlot* plot);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

private:
    TTrendPlot* FPlot;
};

// The time axis of the time of day: hh:mm, hh:mm:ss or hh:mm:ss.t by zoom,
// past midnight from 00:00 again; ticks 6 hours or more apart on a later day
// than the first are "+Nd hh:mm".
class TTimeOfDayTicker : public QCPAxisTicker {
protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    double FStep = 1.0;
};

// Decades of a logarithmic axis: sub ticks at 2 to 9 times a power of ten
// between labels a decade apart, and at each decade between labels further
// apart, so the sub grid always marks real values.
class TDecadeTicker : public QCPAxisTickerLog {
protected:
    QVector<double> createSubTickVector(int, const QVector<double>& ticks) override;
};
