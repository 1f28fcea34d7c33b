#include "desk/DeskLook.h"

#include <cmath>

namespace {
QStringList Families(DeskLook::Face face) {
    switch (face) {
    case DeskLook::ArialNarrow:
        return {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow")};
    case DeskLook::MsSansSerif:
        // No Linux face answers to this name; fontconfig would pick any.
        return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")};
    case DeskLook::Arial:
        break;
    }
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
}
} // namespace

QFont DeskLook::Font(Face face, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(Families(face));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

int DeskLook::PointsToPixels(int points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

void SetFace(QWidget* widget, DeskLook::Face face) {
    QFont font = widget->font();
    font.setFamilies(Families(face));
    widget->setFont(font);
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
