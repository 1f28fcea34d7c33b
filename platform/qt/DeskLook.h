#pragma once
// The desk's look, for the instruments, the desk and its dialogs alike: its
// colours, a widget's colour of its palette or another face and a label's
// caption. The fonts themselves come from DeskFonts.h, the texts of the chosen
// language from texts/qt/DeskText.h.

#include "platform/qt/DeskFonts.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

// The desk's colours.
namespace DeskColour {
inline const QColor Black{0, 0, 0};
inline const QColor White{255, 255, 255};
inline const QColor Red{255, 0, 0};
inline const QColor Lime{0, 255, 0};
inline const QColor Silver{192, 192, 192};
inline const QColor Grey{128, 128, 128};
inline const QColor Teal{0, 128, 128};
inline const QColor Maroon{128, 0, 0};
inline const QColor Aqua{0, 255, 255};
inline const QColor MoneyGreen{192, 220, 192};
inline const QColor ButtonFace{240, 240, 240};
inline const QColor Yellow{255, 255, 0};
} // namespace DeskColour

// Changes a widget's font face, keeping its size and weight.
void SetFace(QWidget* widget, TDeskFace face);
// One colour of a widget's palette (WindowText for a label's text, Base for
// an edit's background, ...).
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
// The same for the active and inactive groups only: a disabled widget keeps
// the style's disabled colour and looks disabled.
void SetLiveColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// A label sizes itself to its caption, keeping its place and height.
void SetCaption(QLabel* label, const QString& caption);
