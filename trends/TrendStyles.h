#pragma once
// The looks of the trend plots: colours that stay apart for colour-blind
// readers, the pen of each line for one run and for several, and the pens of
// the marks.

#include "trends/data/TrendStore.h"

#include <QColor>
#include <QPen>

// Colours that stay apart for colour-blind readers (Okabe and Ito).
namespace TrendColours {
inline const QColor Black{0, 0, 0};
inline const QColor Orange{230, 159, 0};
inline const QColor SkyBlue{86, 180, 233};
inline const QColor BluishGreen{0, 158, 115};
inline const QColor Yellow{240, 228, 66};
inline const QColor Blue{0, 114, 178};
inline const QColor Vermillion{213, 94, 0};
inline const QColor ReddishPurple{204, 121, 167};
} // namespace TrendColours

struct TLineStyle {
    QColor Colour;
    Qt::PenStyle Style;
};

// One run: a colour per quantity; dashes part the lines that share a plot and
// could meet.
TLineStyle SingleRunStyle(TTrendChannel channel);
// Several runs: a colour per run, a line style per quantity of a plot.
TLineStyle RunStyle(int run, TTrendChannel channel);

// The colour and the pen of a kind of mark: trips and resets stand out.
QColor TrendMarkColour(TTrendMarkKind kind);
QPen TrendMarkPen(TTrendMarkKind kind);
