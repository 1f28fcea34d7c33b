/*
 * Maps each channel to a line colour and pen style, for one run or for several, and each mark kind
 * to a colour and a pen.
 */
#include "trends/TrendStyles.h"

#include <iterator>

// Power and coolant share solid blue, as do rbes and cladding in orange. By TrendPlotOf's mapping
// they sit on different plots, so no plot holds the same pen twice.
TLineStyle SingleRunStyle(TTrendChannel channel) {
    using namespace TrendColours;
    switch (channel) {
    case TTrendChannel::Power:
        return {Blue, Qt::SolidLine};
    case TTrendChannel::Period:
        return {ReddishPurple, Qt::SolidLine};
    case TTrendChannel::Rbes:
        return {Orange, Qt::SolidLine};
    case TTrendChannel::RhoTotal:
        return {Blue, Qt::DashLine};
    case TTrendChannel::TFuel:
        return {Vermillion, Qt::SolidLine};
    case TTrendChannel::TClad:
        return {Orange, Qt::DashLine};
    case TTrendChannel::TCool:
        return {Blue, Qt::SolidLine};
    case TTrendChannel::TInlet:
        return {SkyBlue, Qt::DashLine};
    case TTrendChannel::Meter:
        return {BluishGreen, Qt::SolidLine};
    }
    // Reached only for a value outside the listed channels.
    return {Black, Qt::SolidLine};
}

// Run colours cycle through seven, so run 7 is blue again like run 0. In the temperature plot the
// lines of one run differ by style: fuel solid, cladding dashed, coolant dotted, inlet dash-dot.
TLineStyle RunStyle(int run, TTrendChannel channel) {
    using namespace TrendColours;
    static const QColor colours[] = {Blue, Vermillion, BluishGreen, ReddishPurple, Orange, SkyBlue, Black};
    const QColor colour = colours[run % static_cast<int>(std::size(colours))];
    switch (channel) {
    case TTrendChannel::RhoTotal:
    case TTrendChannel::TClad:
        return {colour, Qt::DashLine};
    case TTrendChannel::TCool:
        return {colour, Qt::DotLine};
    case TTrendChannel::TInlet:
        return {colour, Qt::DashDotLine};
    default:
        return {colour, Qt::SolidLine};
    }
}

QColor TrendMarkColour(TTrendMarkKind kind) {
    switch (kind) {
    case TTrendMarkKind::Trip:
        return TrendColours::Vermillion;
    case TTrendMarkKind::Reset:
        return TrendColours::BluishGreen;
    case TTrendMarkKind::Command:
        return QColor(110, 110, 110);
    case TTrendMarkKind::Other:
        return QColor(150, 150, 150);
    case TTrendMarkKind::Warning:
        return TrendColours::Orange;
    }
    return TrendColours::Black;
}

// Trips and resets get a 2 px solid pen and warnings a 1 px solid pen. Commands and other marks
// get a 1 px dashed pen.
QPen TrendMarkPen(TTrendMarkKind kind) {
    const bool strong = kind == TTrendMarkKind::Trip || kind == TTrendMarkKind::Reset;
    QPen pen(TrendMarkColour(kind), strong ? 2 : 1);
    pen.setStyle(strong || kind == TTrendMarkKind::Warning ? Qt::SolidLine : Qt::DashLine);
    return pen;
}
