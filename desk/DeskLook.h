#pragma once
// Small helpers that give a widget a colour of its palette or another face.

#include "platform/qt/DeskFonts.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

// Changes a widget's font face, keeping its size and weight.
void SetFace(QWidget* widget, TDeskFace face);
// One colour of a widget's palette (WindowText for a label's text, Base for
// an edit's background, ...).
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
