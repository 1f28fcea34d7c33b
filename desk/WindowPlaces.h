#pragma once
// Where the desk's side windows open: plain geometry on the screen's
// available area, apart from any window, so that the rules can be checked.

#include <QRect>
#include <QSize>

// The narrowest the help window is made to stand beside the desk.
inline constexpr int HelpMinWidth = 360;

// The help window's place beside the desk's frame: on the side with more
// room, as wide as it was made or as the room allows; with less room than
// HelpMinWidth on either side, at the right edge of the screen, where it
// covers the control rods' panel and leaves SCRAM in sight. Its top is the
// desk's, moved up where the window would leave the screen.
QRect HelpPlaceBeside(const QRect& desk, const QSize& size, const QRect& available);

// The trend window's place: beside the desk on the side with more room when
// that side holds its minimum width, else below the desk when the room
// there holds its minimum height, sized to that free space (no larger than
// wanted). With room on neither side, wherever it covers the least of the
// desk at its minimum size: against the screen's right or bottom edge.
QRect TrendPlace(const QRect& desk, const QSize& wanted, const QSize& minimum, const QRect& available);
