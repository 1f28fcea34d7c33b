#pragma once
// The fonts of the desk, for the instruments, the dialogs and the desk alike.
// The desk was designed with three faces; where a face is missing (on Linux
// all three are), a metric-compatible stand-in takes its place, so that texts
// keep their widths: Liberation Sans for Arial and for MS Sans Serif, which has
// no Linux equivalent, and Liberation Sans Narrow for Arial Narrow.

#include <QFont>
#include <QString>
#include <QStringList>

enum class TDeskFace { Arial, ArialNarrow, MsSansSerif };

// The face as the desk names it: "Arial", "Arial Narrow", "MS Sans Serif".
QString DeskFaceName(TDeskFace face);
// The face and its stand-in, in the order in which they are tried.
QStringList DeskFaceFamilies(TDeskFace face);

// A font of the desk: the face (or its stand-in) at a size in pixels, so that
// it is the same on every screen, and a weight.
QFont DeskFont(TDeskFace face, int pixelSize, QFont::Weight weight = QFont::Normal);

// A size in points of the desk's design (96 dots per inch) in pixels: 8 -> 11,
// 12 -> 16, 14 -> 19.
int DeskPixels(int points);
// The size in points of a font made by DeskFont, as the design gave it.
int DeskFontPoints(const QFont& font);
