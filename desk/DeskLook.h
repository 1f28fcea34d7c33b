#pragma once
// Small helpers of the desk: its texts, a label's caption, a widget's colour
// of its palette or another face.

#include "platform/qt/DeskFonts.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QFont>
#include <QPalette>
#include <QWidget>

// Changes a widget's font face, keeping its size and weight.
void SetFace(QWidget* widget, TDeskFace face);
// One colour of a widget's palette (WindowText for a label's text, Base for
// an edit's background, ...).
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// Text n of the chosen language.
QString DeskText(int n);
// A label sizes itself to its caption, keeping its place and height.
void SetCaption(QLabel* label, const QString& caption);
