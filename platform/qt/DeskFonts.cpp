#include "platform/qt/DeskFonts.h"

#include <cmath>

QString DeskFaceName(TDeskFace face) {
    switch (face) {
    case TDeskFace::Arial:
        return QStringLiteral("Arial");
    case TDeskFace::ArialNarrow:
        return QStringLiteral("Arial Narrow");
    case TDeskFace::MsSansSerif:
        break;
    }
    // MsSansSerif leaves the switch by break, so it and any value outside the enum get this name.
    return QStringLiteral("MS Sans Serif");
}

QStringList DeskFaceFamilies(TDeskFace face) {
    const QString standIn = face == TDeskFace::ArialNarrow ? QStringLiteral("Liberation Sans Narrow")
                                                           : QStringLiteral("Liberation Sans");
    return {DeskFaceName(face), standIn};
}

QFont DeskFont(TDeskFace face, int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(DeskFaceFamilies(face));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

int DeskPixels(int points) {
    // 8 points give 8 × 96 / 72 = 10.67, rounded to 11 pixels.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

int DeskFontPoints(const QFont& font) {
    // Undoes DeskPixels for a font sized in pixels: 11 pixels give 8.25, so 8 points. A font sized
    // in points reports its own size, rounded.
    if (font.pixelSize() > 0) return static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    return static_cast<int>(std::lround(font.pointSizeF()));
}
