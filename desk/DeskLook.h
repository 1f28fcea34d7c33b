#pragma once
// The desk's colours, and small helpers that give a widget its colour
// through its palette and change its face.

#include "platform/qt/DeskFonts.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace DeskLook {

inline const QColor Black{0, 0, 0};
inline const QColor White{255, 255, 255};
inline const QColor Red{255, 0, 0};
inline const QColor Lime{0, 255, 0};
inline const QColor Teal{0, 128, 128};
inline const QColor Maroon{128, 0, 0};
inline const QColor Aqua{0, 255, 255};
inline const QColor Grey{128, 128, 128};
inline const QColor MoneyGreen{192, 220, 192};
inline const QColor ButtonFace{240, 240, 240};

} // namespace DeskLook

// Changes a widget's font face, keeping its size and weight.
void SetFace(QWidget* widget, TDeskFace face);
// One colour of a widget's palette (WindowText for a label's text, Base for
// an edit's background, ...).
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
