#pragma once
// Fonts of the dialogs. The desk was designed with "Arial" and "MS Sans
// Serif"; on Linux the metric-compatible Liberation Sans stands in for Arial,
// and for MS Sans Serif too, which has no Linux equivalent. Sizes are pixels.

#include <QFont>

inline QFont DialogFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
